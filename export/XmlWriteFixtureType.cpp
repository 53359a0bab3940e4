#include "XmlWriteFixtureType.h"

#include "FileNames.h"
#include "XmlElement.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "app/StartUp.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/TextNumber.h"
#include "editor/FixtureDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSaveFile>

#include <memory>
#include <vector>

namespace {

const QString kTrn2 = QStringLiteral("trn2");
const QString kPyx2 = QStringLiteral("pyx2");
const QString kLibrary = QStringLiteral("library");

// Columns of the channel walk, in the order the statement selects them.
enum ChannelColumn : int {
    Uid,
    TypeIndex,
    TypeAttribute,
    TypeFeature,
    TypePreset,
    TypePart,
    TypeCoarse,
    TypeFine,
    TypeDefault,
    TypeHighlight,
    FunctionIndex,
    FunctionFrom,
    FunctionTo,
    FunctionPhysFrom,
    FunctionPhysTo,
    FunctionMinDmx24,
    FunctionMaxDmx24,
    FunctionWheel,
    FunctionSubattribute,
    FunctionAttribute,
    FunctionFeature,
    FunctionPreset,
    SetIndex,
    SetName,
    SetFromDmx,
    SetToDmx,
    SetSlotIndex,
    SetSlotFrom,
    SetSlotTo,
    SetAutoCreate,
};

// Every record of every numbered channel, in file order. Only channels with a UID above 0 are
// written: the renumbering numbers exactly those, and a record outside that set keeps whatever
// channel index it last had, which may be a live channel's, so it would be written into that
// channel. The UID and the sub-attribute break ties, so that even a half-finished renumbering
// never interleaves the records of two channels or two functions.
const QString kChannelWalk = QStringLiteral(
    "SELECT ACTUAL_UID, CHANNELTYPE_INDEX, CHANNELTYPE_ATTRIBUTE_NAME, CHANNELTYPE_FEATURE_NAME, "
    "CHANNELTYPE_PRESETTYPE_NAME, CHANNELTYPE_PART, CHANNELTYPE_COARSE_VALUE, "
    "CHANNELTYPE_FINE_VALUE, CHANNELTYPE_DEFAULT, CHANNELTYPE_HIGHLIGHT_VALUE, "
    "CHANNELFUNCTION_INDEX, CHANNELFUNCTION_FROM, CHANNELFUNCTION_TO, CHANNELFUNCTION_PHYSFROM, "
    "CHANNELFUNCTION_PHYSTO, CHANNELFUNCTION_MIN_DMX_24, CHANNELFUNCTION_MAX_DMX_24, "
    "CHANNELFUNCTION_WHEEL_NUMBER, CHANNELFUNCTION_SUBATTRIBUTE, CHANNELFUNCTION_ATTRIBUTE_NAME, "
    "CHANNELFUNCTION_FEATURE_NAME, CHANNELFUNCTION_PRESETTYPE_NAME, CHANNELSET_INDEX, "
    "CHANNELSET_NAME, CHANNELSET_FROM_DMX, CHANNELSET_TO_DMX, CHANNELSET_SLOT_INDEX, "
    "CHANNELSET_SLOT_FROM, CHANNELSET_SLOT_TO, CHANNELSET_AUTO_CREATE "
    "FROM channeltype_table WHERE ACTUAL_UID > 0 "
    "ORDER BY CHANNELTYPE_INDEX, ACTUAL_UID, CHANNELFUNCTION_INDEX, CHANNELFUNCTION_SUBATTRIBUTE, "
    "CHANNELSET_INDEX, rowid");

// Columns of the saved function ranges, in the order the statement selects them.
enum SavedColumn : int {
    SavedSubattribute,
    SavedAttribute,
    SavedFrom,
    SavedTo,
    SavedPhysFrom,
    SavedPhysTo,
    SavedMinDmx24,
    SavedMaxDmx24,
    SavedWheel,
};

// Oldest first, so that the newest saved version of a function is the one that stays.
const QString kSavedRanges = QStringLiteral(
    "SELECT CFT_CHANNELFUNCTION_SUBATTRIBUTE, CFT_CHANNELFUNCTION_ATTRIBUTE_NAME, "
    "CFT_CHANNELFUNCTION_FROM, CFT_CHANNELFUNCTION_TO, CFT_CHANNELFUNCTION_PHYSFROM, "
    "CFT_CHANNELFUNCTION_PHYSTO, CFT_CHANNELFUNCTION_MIN_DMX_24, CFT_CHANNELFUNCTION_MAX_DMX_24, "
    "CFT_CHANNELFUNCTION_WHEEL_NUMBER FROM channelfunction_table ORDER BY P_KEY");

enum WheelColumn : int {
    WheelIndex,
    WheelSubattribute,
    WheelAttribute,
    WheelFeature,
    WheelPreset,
    WheelSlotIndex,
    WheelMediaName,
    WheelRed,
    WheelGreen,
    WheelBlue,
};

// In the order the slots were stored.
const QString kWheelSlots = QStringLiteral(
    "SELECT WHEEL_INDEX, WHEEL_SUBATTRIBUTE, WHEEL_ATTRIBUTE_NAME, WHEEL_FEATURE_NAME, "
    "WHEEL_PRESETTYPE_NAME, WHEEL_SLOT_INDEX, WHEEL_SLOT_MEDIA_NAME, WHEEL_SLOT_MEDIA_RED, "
    "WHEEL_SLOT_MEDIA_GREEN, WHEEL_SLOT_MEDIA_BLUE FROM wheel_table ORDER BY rowid");

// A function's DMX, encoder and physical ranges and its wheel.
struct FunctionRanges
{
    QString from;
    QString to;
    QString physFrom;
    QString physTo;
    QString minDmx24;
    QString maxDmx24;
    QString wheel;

    // The same six ranges (the wheel is not part of a function's own record).
    bool sameRanges(const FunctionRanges &other) const
    {
        return from == other.from && to == other.to && physFrom == other.physFrom
               && physTo == other.physTo && minDmx24 == other.minDmx24
               && maxDmx24 == other.maxDmx24;
    }
};

using FunctionKey = QPair<QString, QString>; // sub-attribute, attribute

// The catalogue's names for a sub-attribute.
struct CatalogueNames
{
    QString attribute;
    QString feature;
    QString preset;
};

bool isChannelWithoutFunctions(const QStringList &row)
{
    for (int column : {FunctionFrom, FunctionTo, FunctionPhysFrom, FunctionPhysTo,
                       FunctionMinDmx24, FunctionMaxDmx24, FunctionWheel, FunctionSubattribute,
                       FunctionAttribute, FunctionFeature, FunctionPreset}) {
        if (!row.at(column).isEmpty())
            return false;
    }
    return row.at(SetName).compare(QLatin1String("none defined"), Qt::CaseInsensitive) == 0;
}

bool isPositive(const QString &text)
{
    return numberFromText(text) > 0;
}

void setIfPositive(XmlElement &element, const QString &name, const QString &value)
{
    if (isPositive(value))
        element.setAttribute(name, value);
}

bool isConsoleFolderName(const QString &name)
{
    return name.compare(kTrn2, Qt::CaseInsensitive) == 0
        || name.compare(kPyx2, Qt::CaseInsensitive) == 0;
}

QString folderName(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString parentFolder(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

void reportExportFailure(const QString &fileName, const QString &detail)
{
    platform().showMessage(
        QStringLiteral("Could not export ") + fileName + QStringLiteral(": ") + detail + u'.');
}

// Why `path` cannot become a folder, judged from the nearest part of it that exists.
QString folderFailureReason(const QString &path)
{
    QFileInfo existing(path);
    while (!existing.exists() && existing.absolutePath() != existing.absoluteFilePath())
        existing = QFileInfo(existing.absolutePath());
    const QString shown = QDir::toNativeSeparators(existing.absoluteFilePath());
    if (existing.exists() && !existing.isDir())
        return shown + QStringLiteral(" is a file, not a folder");
    if (existing.exists() && !existing.isWritable())
        return shown + QStringLiteral(" is read-only");
    return QStringLiteral("the system refused");
}

// Makes sure `path` is a folder, creating it and any missing folders above it.
bool ensureFolder(const QString &path, const QString &fileName)
{
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return true;
    reportExportFailure(fileName,
        QStringLiteral("the folder ") + QDir::toNativeSeparators(path)
            + QStringLiteral(" cannot be created (") + folderFailureReason(path) + u')');
    return false;
}

// The child folder `name` of `parent`. A folder of that name in any letter case counts, as it
// does on the consoles' own volumes; a missing one is created in lower case. The empty text
// when it cannot be created (the user has been told).
QString consoleChildFolder(const QString &parent, const QString &name, const QString &fileName)
{
    const QDir dir(parent);
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isDir())
        return exact;
    const QStringList folders
        = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &folder : folders) {
        if (folder.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(folder);
    }
    return ensureFolder(exact, fileName) ? exact : QString();
}

} // namespace

XmlWriteFixtureType::XmlWriteFixtureType()
    : m_document(fixtureDocument())
{ }

XmlWriteFixtureType::XmlWriteFixtureType(FixtureDocument &document)
    : m_document(document)
{ }

QString XmlWriteFixtureType::fileName() const
{
    return GenerateFileName(m_document) + QStringLiteral(".xml");
}

void XmlWriteFixtureType::writeXMLData01()
{
    const QString connectionError = reconnectWorkingDatabase();
    if (!connectionError.isEmpty())
        platform().showMessage(QStringLiteral("Connection error: ") + connectionError);
    {
        DBAccessController records(m_document);
        records.UpdateAllDmxRows();
        records.UpdateIndex01Type();
    }

    XmlElement root(QStringLiteral("ORVO"));
    if (!buildDocument(root))
        return;
    xmlDataToExport = QString::fromUtf8(root.toDocument(false));
    writeXMLData03ExportXMLFiles(root);
}

bool XmlWriteFixtureType::buildDocument(XmlElement &root)
{
    const FixtureDocument &doc = m_document;
    root.setAttribute(QStringLiteral("major_vers"), QStringLiteral("3"))
        .setAttribute(QStringLiteral("minor_vers"), QStringLiteral("0"))
        .setAttribute(QStringLiteral("stream_vers"), QStringLiteral("0"));
    root.appendChild(QStringLiteral("Info"))
        .setAttribute(QStringLiteral("datetime"), QStringLiteral("2014-04-05T22:30:00"))
        .setAttribute(QStringLiteral("showfile"), QStringLiteral("rigwright"));

    XmlElement &fixtureType = root.appendChild(QStringLiteral("FixtureType"));
    fixtureType.setAttribute(QStringLiteral("index"), QStringLiteral("1"))
        .setAttribute(QStringLiteral("name"), doc.headerText(HeaderField::Name))
        .setAttribute(QStringLiteral("mode"), doc.headerText(HeaderField::Mode));
    fixtureType.appendChild(QStringLiteral("InfoItems"))
        .appendChild(QStringLiteral("Info"))
        .setText(QStringLiteral("Created using Rigwright version v1.1"));
    fixtureType.appendChild(QStringLiteral("short_name"))
        .setText(doc.headerText(HeaderField::ShortName));
    fixtureType.appendChild(QStringLiteral("manufacturer"))
        .setText(doc.headerText(HeaderField::Manufacturer));
    fixtureType.appendChild(QStringLiteral("short_manufacturer"))
        .setText(doc.headerText(HeaderField::ShortManufacturer));

    // A zoom channel tells the visualiser the beam angle itself.
    QString beamAngle = doc.headerText(HeaderField::BeamAngle);
    if (DBAccessController(m_document).LookupZoomExists())
        beamAngle = QStringLiteral("1");
    else if (beamAngle.isEmpty())
        beamAngle = QStringLiteral("19");

    XmlElement &modules = fixtureType.appendChild(QStringLiteral("Modules"));
    modules.setAttribute(QStringLiteral("index"), QStringLiteral("0"));
    XmlElement &module = modules.appendChild(QStringLiteral("Module"));
    module.setAttribute(QStringLiteral("index"), QStringLiteral("0"))
        .setAttribute(QStringLiteral("name"), QStringLiteral("Main Module"))
        .setAttribute(QStringLiteral("class"), doc.headerText(HeaderField::FixtureClass))
        .setAttribute(QStringLiteral("beamtype"), doc.headerText(HeaderField::BeamType))
        .setAttribute(QStringLiteral("beam_angle"), beamAngle)
        .setAttribute(QStringLiteral("beam_intensity"), QString::number(doc.beamIntensity()));
    module.appendChild(QStringLiteral("Body"))
        .appendChild(QStringLiteral("Size"))
        .setAttribute(QStringLiteral("x"), QStringLiteral("0.5"))
        .setAttribute(QStringLiteral("y"), QStringLiteral("0.5"))
        .setAttribute(QStringLiteral("z"), QStringLiteral("0.5"));
    if (!appendChannelTree(module))
        return false;

    XmlElement &instances = fixtureType.appendChild(QStringLiteral("Instances"));
    instances.setAttribute(QStringLiteral("index"), QStringLiteral("1"));
    instances.appendChild(QStringLiteral("Instance"))
        .setAttribute(QStringLiteral("index"), QStringLiteral("0"))
        .setAttribute(QStringLiteral("module_index"), QStringLiteral("0"));

    XmlElement &wheels = fixtureType.appendChild(QStringLiteral("Wheels"));
    wheels.setAttribute(QStringLiteral("index"), QStringLiteral("2"));
    return appendWheels(wheels);
}

bool XmlWriteFixtureType::appendChannelTree(XmlElement &module)
{
    // The saved ranges of every function, oldest first. A function is known by its
    // sub-attribute and its own attribute, so a function whose attribute differs from its
    // channel's (as imported files have them) still finds its ranges.
    const SqlRows saved = guardedRead(kSavedRanges);
    if (!saved.ok)
        return false;
    QHash<FunctionKey, QList<FunctionRanges>> savedRanges;
    savedRanges.reserve(saved.rowCount());
    for (const QStringList &row : saved.rows) {
        savedRanges[{row.at(SavedSubattribute), row.at(SavedAttribute)}].append(
            {row.at(SavedFrom), row.at(SavedTo), row.at(SavedPhysFrom), row.at(SavedPhysTo),
             row.at(SavedMinDmx24), row.at(SavedMaxDmx24), row.at(SavedWheel)});
    }

    const SqlRows records = guardedRead(kChannelWalk);
    if (!records.ok)
        return false;

    const auto functionKeyOf = [](const QStringList &row) -> FunctionKey {
        const bool ownNames = !row.at(FunctionAttribute).isEmpty();
        return {row.at(FunctionSubattribute),
                ownNames ? row.at(FunctionAttribute) : row.at(TypeAttribute)};
    };
    // The (sub-attribute, attribute) pairs that more than one function uses: several DUMMY
    // channels, or a shutter that opens before and after its strobe.
    QHash<FunctionKey, QString> firstFunctionOfKey;
    QSet<FunctionKey> sharedKeys;
    for (const QStringList &row : records.rows) {
        const QString function = row.at(Uid) + u'/' + row.at(FunctionIndex);
        const FunctionKey key = functionKeyOf(row);
        const auto first = firstFunctionOfKey.constFind(key);
        if (first == firstFunctionOfKey.constEnd())
            firstFunctionOfKey.insert(key, function);
        else if (*first != function)
            sharedKeys.insert(key);
    }

    // The catalogue is reference data: one look-up per sub-attribute is enough.
    DBAccessController catalogue(m_document);
    QHash<QString, CatalogueNames> catalogueNames;
    auto namesOf = [&](const QString &subattribute) -> const CatalogueNames & {
        auto it = catalogueNames.find(subattribute);
        if (it == catalogueNames.end()) {
            CatalogueNames names;
            names.attribute = catalogue.FindAttributeName(subattribute);
            if (!names.attribute.isEmpty()) {
                names.feature = catalogue.FindFeatureName(names.attribute);
                names.preset = catalogue.FindPresetTypeName(names.attribute);
            }
            it = catalogueNames.insert(subattribute, names);
        }
        return *it;
    };

    XmlElement *channelType = nullptr;
    XmlElement *channelFunction = nullptr;
    QString channelUid;
    QString functionSubattribute;
    for (const QStringList &row : records.rows) {
        const qint32 typeIndex = intFromText(row.at(TypeIndex));
        const qint32 functionIndex = intFromText(row.at(FunctionIndex));
        mCurrentChanSetIndex = intFromText(row.at(SetIndex));

        // A channel opens with its first record and a function with its first record in that
        // channel, whatever their set numbers: a function whose sets were all deleted, or
        // whose first set is a placeholder, must still appear in its own channel.
        const bool opensChannel
            = !channelType || typeIndex != mCurrentChanTypeIndex || row.at(Uid) != channelUid;
        if (opensChannel) {
            mCurrentChanTypeIndex = typeIndex;
            channelUid = row.at(Uid);
            channelType = &module.appendChild(QStringLiteral("ChannelType"));
            channelType->setAttribute(QStringLiteral("index"), row.at(TypeIndex))
                .setAttribute(QStringLiteral("attribute"), row.at(TypeAttribute))
                .setAttribute(QStringLiteral("feature"), row.at(TypeFeature))
                .setAttribute(QStringLiteral("preset"), row.at(TypePreset));
            // Break 1 is where every fixture starts; only later breaks are named.
            if (numberFromText(row.at(TypePart)) > 1)
                channelType->setAttribute(QStringLiteral("part"), row.at(TypePart));
            channelType->setAttribute(QStringLiteral("coarse"), row.at(TypeCoarse));
            setIfPositive(*channelType, QStringLiteral("fine"), row.at(TypeFine));
            setIfPositive(*channelType, QStringLiteral("default"), row.at(TypeDefault));
            setIfPositive(*channelType, QStringLiteral("highlight_value"), row.at(TypeHighlight));
        }

        // A channel read from a file without any function is one record that carries the
        // channel only: the channel is written, without functions.
        if (opensChannel && isChannelWithoutFunctions(row))
            continue;

        const bool opensFunction = opensChannel || functionIndex != mCurrentChanFunctionIndex
            || row.at(FunctionSubattribute) != functionSubattribute;
        if (opensFunction) {
            mCurrentChanFunctionIndex = functionIndex;
            functionSubattribute = row.at(FunctionSubattribute);

            // The function's own names; records that never had them take the channel's.
            const bool ownNames = !row.at(FunctionAttribute).isEmpty();
            const CatalogueNames stored {
                ownNames ? row.at(FunctionAttribute) : row.at(TypeAttribute),
                ownNames ? row.at(FunctionFeature) : row.at(TypeFeature),
                ownNames ? row.at(FunctionPreset) : row.at(TypePreset)};

            // The newest saved version holds the function's ranges; a function never saved
            // keeps its record's own. Where several functions share the pair, each takes the
            // newest saved version that matches its own record, so that none of them takes
            // another's ranges.
            const FunctionKey key{functionSubattribute, stored.attribute};
            const FunctionRanges own{row.at(FunctionFrom), row.at(FunctionTo),
                row.at(FunctionPhysFrom), row.at(FunctionPhysTo), row.at(FunctionMinDmx24),
                row.at(FunctionMaxDmx24), row.at(FunctionWheel)};
            FunctionRanges ranges = own;
            const auto versions = savedRanges.constFind(key);
            if (versions != savedRanges.constEnd() && !versions->isEmpty()) {
                ranges = versions->constLast();
                if (sharedKeys.contains(key)) {
                    for (auto it = versions->crbegin(); it != versions->crend(); ++it) {
                        if (it->sameRanges(own)) {
                            ranges = *it;
                            break;
                        }
                    }
                }
            }

            // A sub-attribute the catalogue does not know (from an imported file) keeps the
            // names it was stored with rather than losing them.
            const CatalogueNames &known = namesOf(functionSubattribute);
            const CatalogueNames &names = known.attribute.isEmpty() ? stored : known;

            channelFunction = &channelType->appendChild(QStringLiteral("ChannelFunction"));
            channelFunction->setAttribute(QStringLiteral("index"), row.at(FunctionIndex))
                .setAttribute(QStringLiteral("from"), ranges.from)
                .setAttribute(QStringLiteral("to"), ranges.to)
                .setAttribute(QStringLiteral("physfrom"), ranges.physFrom)
                .setAttribute(QStringLiteral("physto"), ranges.physTo)
                .setAttribute(QStringLiteral("min_dmx_24"), ranges.minDmx24)
                .setAttribute(QStringLiteral("max_dmx_24"), ranges.maxDmx24);
            setIfPositive(*channelFunction, QStringLiteral("wheel"), ranges.wheel);
            channelFunction->setAttribute(QStringLiteral("subattribute"), functionSubattribute)
                .setAttribute(QStringLiteral("attribute"), names.attribute)
                .setAttribute(QStringLiteral("feature"), names.feature)
                .setAttribute(QStringLiteral("preset"), names.preset);
        }

        // The placeholder record of a function without sets, and records not numbered as a
        // set, are no sets.
        if (mCurrentChanSetIndex < 0
            || row.at(SetName).compare(QLatin1String("none defined"), Qt::CaseInsensitive) == 0)
            continue;
        XmlElement &set = channelFunction->appendChild(QStringLiteral("ChannelSet"));
        set.setAttribute(QStringLiteral("index"), row.at(SetIndex))
            .setAttribute(QStringLiteral("name"), row.at(SetName))
            .setAttribute(QStringLiteral("from_dmx"), row.at(SetFromDmx))
            .setAttribute(QStringLiteral("to_dmx"), row.at(SetToDmx));
        // The table counts wheel slots from 1, the file from 0.
        const qint64 slot = numberFromText(row.at(SetSlotIndex));
        if (slot > 0) {
            set.setAttribute(QStringLiteral("slot_index"), QString::number(slot - 1))
                .setAttribute(QStringLiteral("slot_from"), row.at(SetSlotFrom))
                .setAttribute(QStringLiteral("slot_to"), row.at(SetSlotTo))
                .setAttribute(QStringLiteral("auto_create"), row.at(SetAutoCreate));
        }
    }
    return true;
}

bool XmlWriteFixtureType::appendWheels(XmlElement &wheels)
{
    const SqlRows slotRows = guardedRead(kWheelSlots);
    if (!slotRows.ok)
        return false;
    XmlElement *wheel = nullptr;
    for (const QStringList &row : slotRows.rows) {
        // A wheel begins with its slot 0. A slot stored before any slot 0 (only a damaged table
        // holds one) opens its wheel itself: the row names its wheel, and dropping it would
        // lose the slot and leave the function's wheel number pointing at nothing.
        if (!wheel || numberFromText(row.at(WheelSlotIndex)) == 0) {
            wheel = &wheels.appendChild(QStringLiteral("Wheel"));
            wheel->setAttribute(QStringLiteral("index"), row.at(WheelIndex))
                .setAttribute(QStringLiteral("subattribute"), row.at(WheelSubattribute))
                .setAttribute(QStringLiteral("attribute"), row.at(WheelAttribute))
                .setAttribute(QStringLiteral("feature"), row.at(WheelFeature))
                .setAttribute(QStringLiteral("preset"), row.at(WheelPreset));
        }
        wheel->appendChild(QStringLiteral("Slot"))
            .setAttribute(QStringLiteral("index"), row.at(WheelSlotIndex))
            .setAttribute(QStringLiteral("media_name"), row.at(WheelMediaName))
            .setAttribute(QStringLiteral("r"), row.at(WheelRed))
            .setAttribute(QStringLiteral("g"), row.at(WheelGreen))
            .setAttribute(QStringLiteral("b"), row.at(WheelBlue));
    }
    return true;
}

bool XmlWriteFixtureType::writeXMLData02SetExportLocation()
{
    if (Module1::chosenFolder.isEmpty())
        return false;
    const QString file = fileName();
    const QString volumeFolder
        = QDir::cleanPath(QFileInfo(Module1::chosenFolder).absoluteFilePath());

    // The folder that holds (or will hold) both console folders. A volume chosen inside a
    // console folder, or as one, leads back to the folder that holds it.
    QString base = volumeFolder;
    if (!QDir(volumeFolder).isRoot()) {
        const QString parent = parentFolder(volumeFolder);
        if (isConsoleFolderName(folderName(parent)))
            base = parentFolder(parent);
        else if (isConsoleFolderName(folderName(volumeFolder)))
            base = parent;
    }
    // A base that is itself a console folder (a volume chosen as …/trn2/trn2/library) would put
    // the other family's folder inside it, and the next run, starting from that folder, would
    // come out elsewhere. The folder that holds it is the base.
    while (!QDir(base).isRoot() && isConsoleFolderName(folderName(base)))
        base = parentFolder(base);

    const QString trn2 = consoleChildFolder(base, kTrn2, file);
    const QString trn2Library
        = trn2.isEmpty() ? QString() : consoleChildFolder(trn2, kLibrary, file);
    if (trn2Library.isEmpty())
        return false;
    const QString pyx2 = consoleChildFolder(base, kPyx2, file);
    const QString pyx2Library
        = pyx2.isEmpty() ? QString() : consoleChildFolder(pyx2, kLibrary, file);
    if (pyx2Library.isEmpty())
        return false;

    exportLocationTrn2 = trn2Library;
    exportLocationPyx2 = pyx2Library;
    Module1::chosenFolder = pyx2;
    return true;
}

bool XmlWriteFixtureType::writeXMLData03ExportXMLFiles(const XmlElement &document)
{
    if (usbExport && !writeXMLData02SetExportLocation())
        return false;
    if (exportLocationTrn2.isEmpty() || exportLocationPyx2.isEmpty())
        return false;

    const QString name = GenerateFileName(m_document);
    const QString file = name + QStringLiteral(".xml");
    const QString mainTarget = QDir(exportLocationTrn2).filePath(file);
    if (QFileInfo::exists(mainTarget)) {
        // Only an explicit "Overwrite" replaces the file; a box closed any other way keeps it.
        const QString answer = Module1::displayDialogBox(
            QStringLiteral("FixtureType file: ") + file + QStringLiteral(" already exists"),
            QStringLiteral("Overwrite"), QStringLiteral("Cancel"), QStringLiteral("FALSE>>>>"),
            false);
        if (answer != QLatin1String("actionPressed"))
            return false;
    }

    const QByteArray text = document.toDocument(true);
    xmlDataToExport = QString::fromUtf8(text);

    // A folder export names the same file twice; it is written once.
    QStringList targets {mainTarget};
    const QString secondTarget = QDir(exportLocationPyx2).filePath(file);
    if (QDir::cleanPath(QFileInfo(secondTarget).absoluteFilePath())
        != QDir::cleanPath(QFileInfo(mainTarget).absoluteFilePath()))
        targets << secondTarget;

    // Each file is written beside its target and only then put in its place, so a failure
    // never leaves a cut-off file, and no file is replaced until every one has been written.
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (const QString &target : targets) {
        if (!ensureFolder(QFileInfo(target).absolutePath(), file))
            return false;
        auto saveFile = std::make_unique<QSaveFile>(target);
        if (!saveFile->open(QIODevice::WriteOnly) || saveFile->write(text) != text.size()) {
            reportExportFailure(file,
                QStringLiteral("cannot write ") + QDir::toNativeSeparators(target)
                    + QStringLiteral(" (") + saveFile->errorString() + u')');
            return false;
        }
        files.push_back(std::move(saveFile));
    }
    for (const auto &saveFile : files) {
        if (!saveFile->commit()) {
            reportExportFailure(file,
                QStringLiteral("cannot write ") + QDir::toNativeSeparators(saveFile->fileName())
                    + QStringLiteral(" (") + saveFile->errorString() + u')');
            return false;
        }
    }

    platform().showMessage(
        QStringLiteral("Your fixture file ") + name + QStringLiteral(" has been exported"));
    Module1::chosenFolder.clear();
    return true;
}
