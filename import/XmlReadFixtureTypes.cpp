#include "XmlReadFixtureTypes.h"

#include "core/TextNumber.h"
#include "db/GuardedSql.h"
#include "db/Schema.h"
#include "edit/ChannelSetList.h"
#include "edit/FixtureDocument.h"

#include <QBuffer>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace {

bool isElement(const QString &name, QLatin1String wanted)
{
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// The entry of `entries` that `value` names in any letter case; the empty text when none does.
QString entryNamed(const QStringList &entries, const QString &value)
{
    for (const QString &entry : entries) {
        if (entry.compare(value, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

// Whitespace and punctuation between elements must not overwrite a header value: only text
// with a letter or digit (A-Z, a-z, 0-9) counts.
bool hasLetterOrDigit(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    });
}

// A value the format gives as a whole number, as the tables hold it. The blanks around it are
// no part of it ("  " is no value at all): kept, they would make the number a text that sorts
// after every number, while the export writes the number, and a second import would order the
// sets otherwise than the first.
GivenNumber wholeNumber(const QString &text)
{
    return GivenNumber::fromText(storableIntegerText(text.trimmed()));
}

QString attribute(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return attributes.value(name).toString();
}

// The attributes the editor reads (or writes itself) on each element it reads; every other
// attribute is kept and written back after them.
bool isModelledAttribute(Kept::Owner owner, QStringView name)
{
    static const QHash<int, QSet<QString>> modelled = [] {
        const auto set = [](std::initializer_list<const char *> names) {
            QSet<QString> out;
            for (const char *attribute : names)
                out.insert(QLatin1String(attribute));
            return out;
        };
        QHash<int, QSet<QString>> byOwner;
        byOwner.insert(
            int(Kept::Owner::Document), set({"major_vers", "minor_vers", "stream_vers"}));
        byOwner.insert(int(Kept::Owner::FixtureType), set({"index", "name", "mode"}));
        byOwner.insert(int(Kept::Owner::InfoItems), {});
        byOwner.insert(int(Kept::Owner::Modules), set({"index"}));
        byOwner.insert(int(Kept::Owner::Module),
            set({"index", "class", "beamtype", "beam_angle", "beam_intensity"}));
        byOwner.insert(int(Kept::Owner::Channel),
            set({"index", "attribute", "feature", "preset", "part", "coarse", "fine", "default",
                "highlight_value"}));
        byOwner.insert(int(Kept::Owner::Function),
            set({"index", "from", "to", "physfrom", "physto", "min_dmx_24", "max_dmx_24", "wheel",
                "subattribute", "attribute", "feature", "preset"}));
        byOwner.insert(int(Kept::Owner::Set),
            set({"index", "name", "from_dmx", "to_dmx", "slot_index", "slot_from", "slot_to",
                "auto_create"}));
        byOwner.insert(int(Kept::Owner::Wheels), set({"index"}));
        byOwner.insert(int(Kept::Owner::Wheel),
            set({"index", "subattribute", "attribute", "feature", "preset"}));
        byOwner.insert(int(Kept::Owner::Slot), set({"index", "media_name", "r", "g", "b"}));
        return byOwner;
    }();
    return modelled.value(int(owner)).contains(name.toString());
}

// The editor's own line among a file's notes: the export adds it again after them.
bool isOwnNote(const QString &xml)
{
    return xml.startsWith(QLatin1String("<Info>Created using Rigwright version "))
        && xml.endsWith(QLatin1String("</Info>"));
}

} // namespace

XmlReadFixtureTypes::XmlReadFixtureTypes(FixtureDocument &document)
    : Output(&document.ListBoxDMXChannels())
    , m_document(document)
{ }

void XmlReadFixtureTypes::setProgressCallback(ProgressCallback callback, int elementsBetweenCalls)
{
    m_progress = std::move(callback);
    m_elementsBetweenCalls = std::max(1, elementsBetweenCalls);
}

bool XmlReadFixtureTypes::parse(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return parse(&buffer);
}

bool XmlReadFixtureTypes::parse(QIODevice *device)
{
    m_errorString.clear();
    QXmlStreamReader xml(device);
    // Names are read as the file spells them: what is kept goes back with its own prefixes.
    xml.setNamespaceProcessing(false);
    const qint64 totalBytes = device ? device->size() : 0;
    // One transaction for the whole file: a failing insert is still undone on its own and
    // reported, the others stay. Inside the import command's transaction it is part of that
    // one.
    SqlTransaction transaction(m_document.connection(), SqlTransaction::Nesting::Join);

    // Character data can arrive in pieces (CDATA sections, comments, entity references); the
    // handler gets the joined text of each run between two tags.
    QString pendingText;
    bool textPending = false;
    const auto flushText = [&] {
        if (!textPending)
            return;
        Event_Characters(pendingText);
        pendingText.clear();
        textPending = false;
    };

    // The first write the database refuses ends the read: the rest of the file could only be
    // refused the same way, and the import is whole or nothing.
    SqlErrorScope writes(m_document.connection());
    int elementsSinceCall = 0;
    while (!xml.atEnd() && !writes.failed()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            flushText();
            const QString name = xml.name().toString();
            if (!readsElement(name)) {
                keepWholeElement(xml);
                break;
            }
            startElement(name, xml.attributes());
            enterElement(name, xml);
            if (m_progress && ++elementsSinceCall >= m_elementsBetweenCalls) {
                elementsSinceCall = 0;
                // The screen changes with the channel: loading the sets of a channel still
                // being read again and again would make a channel of many sets take the
                // square of its sets.
                if (m_uidAtLastEnd != m_uidShown)
                    showChannelBeingRead();
                m_progress(device ? device->pos() : 0, totalBytes);
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            flushText();
            Event_EndElement(xml.name().toString());
            if (!m_open.empty())
                m_open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            pendingText += xml.text();
            textPending = true;
            break;
        default: break;
        }
    }
    flushText();

    const bool ok = !xml.hasError();
    if (!ok) {
        m_errorString = QStringLiteral("%1 (line %2, column %3)")
                            .arg(xml.errorString())
                            .arg(xml.lineNumber())
                            .arg(xml.columnNumber());
    }
    if (!writes.failed())
        finishRead();
    transaction.commit();
    writes.passOn();
    if (m_progress)
        m_progress(totalBytes, totalBytes);
    return ok;
}

namespace {

// The elements the reader reads below the root, by their name in lower case, each with the
// kind of element a file's unmodelled attributes and children are kept under (none for the
// text elements, whose parent keeps what stands around them).
const QHash<QString, std::optional<Kept::Owner>> &readElements()
{
    static const QHash<QString, std::optional<Kept::Owner>> elements = {
        {QStringLiteral("fixturetype"), Kept::Owner::FixtureType},
        {QStringLiteral("infoitems"), Kept::Owner::InfoItems},
        {QStringLiteral("modules"), Kept::Owner::Modules},
        {QStringLiteral("module"), Kept::Owner::Module},
        {QStringLiteral("channeltype"), Kept::Owner::Channel},
        {QStringLiteral("channelfunction"), Kept::Owner::Function},
        {QStringLiteral("channelset"), Kept::Owner::Set},
        {QStringLiteral("wheels"), Kept::Owner::Wheels},
        {QStringLiteral("wheel"), Kept::Owner::Wheel},
        {QStringLiteral("slot"), Kept::Owner::Slot},
        {QStringLiteral("short_name"), std::nullopt},
        {QStringLiteral("manufacturer"), std::nullopt},
        {QStringLiteral("short_manufacturer"), std::nullopt},
    };
    return elements;
}

} // namespace

bool XmlReadFixtureTypes::readsElement(const QString &name) const
{
    // The root is read whatever its name; below it, the elements the editor models, wherever
    // they stand (a set after its function's end tag is still a set).
    if (m_open.empty())
        return true;
    const QString lower = name.toLower();
    // The root's Info is the stamp of the program that wrote the file, which the export
    // writes anew; an Info anywhere else is a note of the file's, kept.
    return readElements().contains(lower) || (lower == QLatin1String("info") && m_open.size() == 1);
}

void XmlReadFixtureTypes::enterElement(const QString &name, const QXmlStreamReader &xml)
{
    QString anchor = name.toLower();
    const std::optional<Kept::Owner> kind
        = m_open.empty() ? Kept::Owner::Document : readElements().value(anchor);
    OpenElement open;
    open.owner = kind.has_value();
    open.kind = kind.value_or(Kept::Owner::Document);
    // The identity the start of the element has just given it (0 for the elements a fixture
    // has one of).
    switch (open.kind) {
    case Kept::Owner::Channel: open.id = ACTUAL_UID; break;
    case Kept::Owner::Function: open.id = CHANNELFUNCTION_ID.value_or(0); break;
    case Kept::Owner::Set: open.id = CHANNELSET_ID.value_or(0); break;
    case Kept::Owner::Wheel: open.id = m_wheelId; break;
    case Kept::Owner::Slot: open.id = m_slotId; break;
    default: break;
    }
    if (open.owner && open.id != 0)
        anchor = QString::number(open.id);
    // What the parent keeps after this element is written after it.
    if (!m_open.empty())
        m_open.back().anchor = anchor;
    if (open.owner) {
        // The export writes a set's auto_create with its wheel slot only: a set on no slot
        // keeps the file's own.
        const bool onSlot = !xml.attributes().value(QLatin1String("slot_index")).isEmpty();
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            const bool ownAutoCreate = open.kind == Kept::Owner::Set && !onSlot
                && attribute.qualifiedName() == QLatin1String("auto_create");
            // The name the export gives a module when the file gives none.
            const bool defaultName = open.kind == Kept::Owner::Module
                && attribute.qualifiedName() == QLatin1String("name")
                && attribute.value() == QLatin1String("Main Module");
            if (defaultName)
                continue;
            if (ownAutoCreate || !isModelledAttribute(open.kind, attribute.qualifiedName()))
                keepAttribute(
                    open, attribute.qualifiedName().toString(), attribute.value().toString());
        }
    }
    m_open.push_back(open);
}

void XmlReadFixtureTypes::keepAttribute(
    const OpenElement &open, const QString &name, const QString &value)
{
    SqlConnection &db = m_document.connection();
    // The file has one element of this kind for the editor (a second FixtureType or Module is
    // read into the first): its attribute is written once, with the value read last.
    if (open.id == 0) {
        const QString key = QString::number(static_cast<int>(open.kind)) + u' ' + name;
        if (m_singleAttributes.contains(key)) {
            guardedWrite(db,
                QStringLiteral("UPDATE kept_table SET KEPT_VALUE = ? WHERE KEPT_OWNER = ? AND "
                               "KEPT_OWNER_ID = 0 AND KEPT_ANCHOR IS NULL AND KEPT_NAME = ?"),
                {value, static_cast<int>(open.kind), name});
            return;
        }
        m_singleAttributes.insert(key);
    }
    Kept::keepAttribute(db, open.kind, open.id, m_keptOrder++, name, value);
}

void XmlReadFixtureTypes::keepWholeElement(QXmlStreamReader &xml)
{
    const QString name = xml.qualifiedName().toString();
    QString text;
    QXmlStreamWriter out(&text);
    int depth = 0;
    int elementsSinceCall = 0;
    // For the checks: its child elements (a collection's macros) and the attributes it names.
    int parts = 0;
    QStringList refers;
    QSet<QString> referred;
    // Character data comes in pieces (entity references, CDATA): a run between two tags is
    // kept whole unless all of it is the indentation between elements, the writer's to make.
    QString run;
    const auto flushRun = [&] {
        if (!run.trimmed().isEmpty())
            out.writeCharacters(run);
        run.clear();
    };
    while (!xml.hasError()) {
        if (xml.tokenType() != QXmlStreamReader::Characters)
            flushRun();
        switch (xml.tokenType()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // As the file spells it: prefixes, and namespace declarations as attributes.
            out.writeStartElement(xml.qualifiedName().toString());
            if (depth == 2)
                ++parts;
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                out.writeAttribute(
                    attribute.qualifiedName().toString(), attribute.value().toString());
                if (attribute.name().compare(QLatin1String("attribute"), Qt::CaseInsensitive) == 0
                    && !attribute.value().isEmpty()) {
                    const QString named = attribute.value().toString();
                    if (!referred.contains(named)) {
                        referred.insert(named);
                        refers << named;
                    }
                }
            }
            // A 3D model may be most of the file: the window keeps showing progress.
            if (m_progress && ++elementsSinceCall >= m_elementsBetweenCalls * 20) {
                elementsSinceCall = 0;
                m_progress(xml.device() ? xml.device()->pos() : 0,
                    xml.device() ? xml.device()->size() : 0);
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            out.writeEndElement();
            break;
        case QXmlStreamReader::Characters: run += xml.text(); break;
        default:
            // Comments and processing instructions are not kept.
            break;
        }
        if (depth == 0 || xml.atEnd())
            break;
        xml.readNext();
    }
    // An element cut off by an error is not kept: the import reports the error.
    if (xml.hasError() || depth != 0)
        return;
    const auto owner = std::find_if(
        m_open.rbegin(), m_open.rend(), [](const OpenElement &open) { return open.owner; });
    if (owner == m_open.rend())
        return;
    if (owner->kind == Kept::Owner::InfoItems && isOwnNote(text))
        return;
    Kept::keepElement(m_document.connection(), owner->kind, owner->id, m_keptOrder++, owner->anchor,
        name, text, parts, refers);
}

void XmlReadFixtureTypes::finishRead()
{
    // The last function and channel are complete when their elements ended; one cut off by an
    // error is left as far as it was read.
    finishFunction();
    if (m_channelEnded) {
        clearChannelFunction();
        storeChannelWithoutFunctions();
    }
    // What was kept for a function or set the reader did not store would never be written.
    Kept::forgetWhatNoElementHas(m_document.connection());
    showChannelBeingRead();
}

void XmlReadFixtureTypes::showChannelBeingRead()
{
    // The screen follows end elements: before the first one nothing has been shown yet.
    if (!m_anyElementEnded)
        return;
    m_uidShown = m_uidAtLastEnd;
    m_document.mUIDCurrent = m_uidAtLastEnd > 0 ? QString::number(m_uidAtLastEnd) : QString();
    PopulateChannelSetListbox(m_document);
    populateSubAttContainer(m_document);
}

void XmlReadFixtureTypes::Event_Characters(const QString &text)
{
    if (!hasLetterOrDigit(text))
        return;
    if (isElement(m_currentElement, QLatin1String("short_name")))
        m_document.setHeaderText(HeaderField::ShortName, text);
    else if (isElement(m_currentElement, QLatin1String("manufacturer")))
        m_document.setHeaderText(HeaderField::Manufacturer, text);
    else if (isElement(m_currentElement, QLatin1String("short_manufacturer")))
        m_document.setHeaderText(HeaderField::ShortManufacturer, text);
}

void XmlReadFixtureTypes::Event_EndElement(const QString &name)
{
    if (isElement(name, QLatin1String("ChannelFunction"))) {
        m_functionEnded = true;
    } else if (isElement(name, QLatin1String("ChannelSet"))) {
        // A set without a DMX range, which the export does not write, is kept only for a
        // function that is one without it: in a function without values (or outside any
        // function) it would make a function the export writes without a single value.
        if (!CHANNELSET_FROM_DMX.isEmpty() || !CHANNELSET_TO_DMX.isEmpty() || functionHasValues())
            storeChannelRow(CHANNELSET_NAME, CHANNELSET_SLOT_INDEX);
        clearChannelSet();
    } else if (isElement(name, QLatin1String("Slot"))) {
        storeWheelSlot();
    } else if (isElement(name, QLatin1String("ChannelType"))) {
        m_channelEnded = true;
    }
    m_uidAtLastEnd = ACTUAL_UID;
    m_anyElementEnded = true;
}

void XmlReadFixtureTypes::startElement(const QString &name, const QXmlStreamAttributes &attributes)
{
    m_currentElement = name;
    const auto value = [&attributes](const char *attributeName) {
        return attribute(attributes, QLatin1String(attributeName));
    };

    if (isElement(name, QLatin1String("FixtureType"))) {
        m_document.setHeaderText(HeaderField::Name, value("name"));
        m_document.setHeaderText(HeaderField::Mode, value("mode"));
    } else if (isElement(name, QLatin1String("Module"))) {
        startModule(attributes);
    } else if (isElement(name, QLatin1String("ChannelType"))) {
        startChannelType(attributes);
    } else if (isElement(name, QLatin1String("ChannelFunction"))) {
        finishFunction();
        // Functions and sets are numbered afresh: the file's numbers are not read.
        CHANNELFUNCTION_FROM = value("from");
        CHANNELFUNCTION_TO = value("to");
        CHANNELFUNCTION_PHYSFROM = value("physfrom");
        CHANNELFUNCTION_PHYSTO = value("physto");
        CHANNELFUNCTION_MIN_DMX_24 = wholeNumber(value("min_dmx_24"));
        CHANNELFUNCTION_MAX_DMX_24 = wholeNumber(value("max_dmx_24"));
        CHANNELFUNCTION_SUBATTRIBUTE = value("subattribute");
        CHANNELFUNCTION_ATTRIBUTE_NAME = value("attribute");
        CHANNELFUNCTION_FEATURE_NAME = value("feature");
        CHANNELFUNCTION_PRESETTYPE_NAME = value("preset");
        CHANNELFUNCTION_WHEEL_NUMBER = ChannelRecord::optionalNumber(value("wheel").trimmed());
        // Every function of the file is one of its own, however many share its sub-attribute.
        CHANNELFUNCTION_ID = m_document.newIdentity();
        zChannelSetExists = false;
    } else if (isElement(name, QLatin1String("ChannelSet"))) {
        CHANNELSET_NAME = value("name");
        // The set's identity from its start, so that what the file keeps with it is filed
        // under it.
        CHANNELSET_ID = m_document.newIdentity();
        CHANNELSET_FROM_DMX = wholeNumber(value("from_dmx"));
        CHANNELSET_TO_DMX = wholeNumber(value("to_dmx"));
        CHANNELSET_SLOT_FROM = value("slot_from");
        CHANNELSET_SLOT_TO = value("slot_to");
        CHANNELSET_AUTO_CREATE
            = value("auto_create").compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
        // The file counts wheel slots from 0, the tables from 1; "-" marks a set on no slot.
        const QString slotIndex = value("slot_index");
        if (slotIndex.isEmpty()) {
            CHANNELSET_SLOT_INDEX.reset();
        } else {
            const qint64 slot = numberFromText(slotIndex);
            CHANNELSET_SLOT_INDEX = slot < std::numeric_limits<qint64>::max() ? slot + 1 : slot;
        }
        zChannelSetExists = true;
    } else if (isElement(name, QLatin1String("Wheel"))) {
        m_wheelId = m_document.newIdentity();
        WHEEL_INDEX = value("index");
        WHEEL_SUBATTRIBUTE = value("subattribute");
        WHEEL_ATTRIBUTE = value("attribute");
        WHEEL_FEATURE = value("feature");
        WHEEL_PRESET = value("preset");
    } else if (isElement(name, QLatin1String("Slot"))) {
        m_slotId = m_document.newIdentity();
        WHEELSLOT_INDEX = value("index");
        WHEELSLOT_MEDIA_NAME = value("media_name");
        WHEELSLOT_R = value("r");
        WHEELSLOT_G = value("g");
        WHEELSLOT_B = value("b");
    }
}

void XmlReadFixtureTypes::startModule(const QXmlStreamAttributes &attributes)
{
    // An entry of its pop-up in the pop-up's spelling; any other name ("None") as the file
    // gives it, which the pop-up shows as an entry of its own and the export writes back. An
    // empty one leaves the pop-up as it was.
    const auto popupValue = [](const QStringList &entries, const QString &value) {
        const QString entry = entryNamed(entries, value);
        return entry.isEmpty() ? value : entry;
    };
    const QString moduleClass = popupValue(
        FixtureDocument::moduleClasses(), attribute(attributes, QLatin1String("class")));
    if (!moduleClass.trimmed().isEmpty())
        m_document.setHeaderText(HeaderField::FixtureClass, moduleClass);
    const QString beamType = popupValue(
        FixtureDocument::beamTypes(), attribute(attributes, QLatin1String("beamtype")));
    if (!beamType.trimmed().isEmpty())
        m_document.setHeaderText(HeaderField::BeamType, beamType);
    // A whole number as the file gives it, even outside the slider's range; anything else (no
    // value, "123 lm") within the slider, as a number it begins with.
    const QString intensity = attribute(attributes, QLatin1String("beam_intensity"));
    bool whole = false;
    const int value = intensity.trimmed().toInt(&whole);
    if (whole)
        m_document.setBeamIntensityAsRead(value);
    else
        m_document.setBeamIntensity(intFromText(intensity));
    m_document.setHeaderText(
        HeaderField::BeamAngle, attribute(attributes, QLatin1String("beam_angle")));
}

void XmlReadFixtureTypes::startChannelType(const QXmlStreamAttributes &attributes)
{
    const auto value = [&attributes](const char *attributeName) {
        return attribute(attributes, QLatin1String(attributeName));
    };

    // The function and the channel before are complete, even when this channel starts inside
    // them; a new channel has no function yet.
    finishFunction();
    clearChannelFunction();
    storeChannelWithoutFunctions();
    ++actualUIDCounter;
    ACTUAL_UID = actualUIDCounter;
    m_channelHasRecords = false;
    m_channelEnded = false;
    m_functionOfLastRecord.reset();
    CHANNELFUNCTION_INDEX = 0;
    m_nextSet = 0;
    // The file's index is not read: channels take the order in which they appear.
    // Channel numbers as the tables will hold them, so that the list, the check and the export
    // read the same number.
    CHANNELTYPE_COARSE_VALUE = wholeNumber(value("coarse"));
    CHANNELTYPE_FINE_VALUE = wholeNumber(value("fine"));
    CHANNELTYPE_ATTRIBUTE_NAME = value("attribute");
    CHANNELTYPE_FEATURE_NAME = value("feature");
    CHANNELTYPE_PRESETTYPE_NAME = value("preset");

    // A channel starts a DMX break where its break number differs from the channel before.
    // The file's own spelling of the break tells breaks apart; the number is given afresh.
    const QString previousBreak = m_fileBreak;
    const QString part = storableIntegerText(value("part"));
    m_fileBreak = part.isEmpty() ? QStringLiteral("1") : part;
    const bool startsBreak = previousBreak.compare(m_fileBreak, Qt::CaseInsensitive) != 0;
    // The records leave with the numbers the renumbering after the import gives them (the
    // position, the break, the channel, function and set numbers): for a file in the order an
    // export writes, it then only reads. Whatever it counts otherwise it writes.
    if (startsBreak)
        ++m_breaks;
    DMX_BREAK_FLAG = startsBreak;
    CHANNELTYPE_DMX_BREAK = m_breaks;
    CHANNELTYPE_INDEX = ++m_channels;
    CHANNELTYPE_HIGHLIGHT_VALUE = wholeNumber(value("highlight_value"));
    CHANNELTYPE_DEFAULT = wholeNumber(value("default"));

    if (!Output)
        return;
    Output->addRow(CHANNELTYPE_COARSE_VALUE.text());
    const int row = Output->lastAddedRowIndex();
    LISTBOX_INDEX = row;
    Output->setCellText(row, DmxColumn::Fine, CHANNELTYPE_FINE_VALUE.text());
    Output->setCellText(row, DmxColumn::Attribute, CHANNELTYPE_ATTRIBUTE_NAME);
    Output->setCellText(row, DmxColumn::UID, QString::number(ACTUAL_UID));
    Output->setCellType(row, DmxColumn::StartAddr, ListTable::CellType::CheckBox);
    Output->setCellCheck(row, DmxColumn::StartAddr, startsBreak);
    Output->setCellTag(row, DmxColumn::StartAddr, m_fileBreak);
    Output->setCellText(row, DmxColumn::Highlight, CHANNELTYPE_HIGHLIGHT_VALUE.text());
}

void XmlReadFixtureTypes::storeFunction()
{
    static const QString sql
        = Schema::insertStatement(Schema::kChannelFunctionTable, Schema::kChannelFunctionColumns);
    // In the order of Schema::kChannelFunctionColumns.
    guardedWrite(m_document.connection(), sql,
        {CHANNELFUNCTION_INDEX, CHANNELFUNCTION_FROM, CHANNELFUNCTION_TO,
            CHANNELFUNCTION_MIN_DMX_24.bound(), CHANNELFUNCTION_MAX_DMX_24.bound(),
            CHANNELFUNCTION_PHYSFROM, CHANNELFUNCTION_PHYSTO, CHANNELFUNCTION_SUBATTRIBUTE,
            CHANNELFUNCTION_ATTRIBUTE_NAME, CHANNELFUNCTION_FEATURE_NAME,
            CHANNELFUNCTION_PRESETTYPE_NAME});
}

void XmlReadFixtureTypes::storeChannelRow(
    const QString &setName, const std::optional<qint64> &slotIndex)
{
    // Functions and sets before the first channel belong to no channel: records without a UID
    // would reach the export as a channel of their own that the DMX list does not show.
    if (ACTUAL_UID == 0)
        return;
    // Counted as the renumbering counts them, in the order the file brings them: functions in
    // the channel, sets with a range in the function.
    if (m_channelHasRecords && CHANNELFUNCTION_ID != m_functionOfLastRecord)
        ++CHANNELFUNCTION_INDEX;
    if (!m_channelHasRecords || CHANNELFUNCTION_ID != m_functionOfLastRecord)
        m_nextSet = 0;
    m_functionOfLastRecord = CHANNELFUNCTION_ID;
    ChannelRecord record = *this;
    record.CHANNELSET_INDEX = m_nextSet;
    if (!CHANNELSET_FROM_DMX.isEmpty() || !CHANNELSET_TO_DMX.isEmpty())
        ++m_nextSet;
    record.CHANNELSET_NAME = setName;
    record.CHANNELSET_SLOT_INDEX = slotIndex;
    // A set read has its identity from its start; a placeholder takes one of its own.
    if (!record.CHANNELSET_ID)
        record.CHANNELSET_ID = m_document.newIdentity();
    // The list position is left to the next stamping.
    record.insert(m_document.connection());
    m_channelHasRecords = true;
}

bool XmlReadFixtureTypes::functionHasValues() const
{
    // What the export writes of a function besides its sets. Its feature and preset go with an
    // attribute: without one the function is named after its channel.
    const std::array<const QString *, 6> values = {&CHANNELFUNCTION_FROM, &CHANNELFUNCTION_TO,
        &CHANNELFUNCTION_PHYSFROM, &CHANNELFUNCTION_PHYSTO, &CHANNELFUNCTION_SUBATTRIBUTE,
        &CHANNELFUNCTION_ATTRIBUTE_NAME};
    return !CHANNELFUNCTION_MIN_DMX_24.isEmpty() || !CHANNELFUNCTION_MAX_DMX_24.isEmpty()
        || std::any_of(
            values.cbegin(), values.cend(), [](const QString *value) { return !value->isEmpty(); });
}

void XmlReadFixtureTypes::finishFunction()
{
    // A function is stored once no set can come for it any more (the next function or channel
    // starts, or the file ends): a file may bring sets after the function's end tag. Without
    // sets it has one record, the "none defined" placeholder; stored at the end tag, that
    // placeholder would stand beside the late sets and take a set number that no set in the
    // export carries.
    //
    // A function without sets that brings neither a range, a sub-attribute nor an attribute of
    // its own is no function and leaves no trace, not even saved ranges that would stand in for
    // another function's of the same sub-attribute and attribute. The export would write it
    // without a value, and read back that is the record of a channel without functions, which
    // the export does not write as a function. The file's function index says nothing:
    // functions are numbered afresh.
    if (!m_functionEnded)
        return;
    m_functionEnded = false;
    if (ACTUAL_UID == 0 || (!zChannelSetExists && !functionHasValues()))
        return;
    // The placeholder first: it gives the function its number, which its saved version
    // carries.
    if (!zChannelSetExists)
        storeChannelRow(QStringLiteral("none defined"), std::nullopt);
    storeFunction();
}

void XmlReadFixtureTypes::storeChannelWithoutFunctions()
{
    // A channel without functions still needs a record: without one it would vanish from the
    // working tables, from the next export and from the DMX break count of the channels after
    // it. The record carries the channel and no function. It waits until no function or set
    // can come for the channel any more (the next channel starts, or the file ends): a file may
    // bring them after the channel's end tag, and this record beside records of the channel's
    // own would export a function that is not there.
    if (ACTUAL_UID == 0 || m_channelHasRecords)
        return;
    storeChannelRow(QStringLiteral("none defined"), std::nullopt);
}

void XmlReadFixtureTypes::storeWheelSlot()
{
    static const QString sql = [] {
        std::array<const char *, Schema::kWheelColumns.size() + 2> columns {};
        std::copy(Schema::kWheelColumns.cbegin(), Schema::kWheelColumns.cend(), columns.begin());
        std::copy(Schema::kWheelIdentityColumns.cbegin(), Schema::kWheelIdentityColumns.cend(),
            columns.begin() + Schema::kWheelColumns.size());
        return Schema::insertStatement(Schema::kWheelTable, columns);
    }();
    // In the order of Schema::kWheelColumns, then the identities.
    guardedWrite(m_document.connection(), sql,
        {WHEEL_INDEX, WHEEL_SUBATTRIBUTE, WHEEL_ATTRIBUTE, WHEEL_FEATURE, WHEEL_PRESET,
            WHEELSLOT_INDEX, WHEELSLOT_R, WHEELSLOT_G, WHEELSLOT_B, WHEELSLOT_MEDIA_NAME,
            m_wheelId ? QVariant(m_wheelId) : QVariant(),
            m_slotId ? QVariant(m_slotId) : QVariant()});
}

void XmlReadFixtureTypes::clearChannelFunction()
{
    for (QString *value :
        {&CHANNELFUNCTION_FROM, &CHANNELFUNCTION_TO, &CHANNELFUNCTION_PHYSFROM,
            &CHANNELFUNCTION_PHYSTO, &CHANNELFUNCTION_SUBATTRIBUTE, &CHANNELFUNCTION_ATTRIBUTE_NAME,
            &CHANNELFUNCTION_FEATURE_NAME, &CHANNELFUNCTION_PRESETTYPE_NAME})
        value->clear();
    CHANNELFUNCTION_MIN_DMX_24 = {};
    CHANNELFUNCTION_MAX_DMX_24 = {};
    CHANNELFUNCTION_WHEEL_NUMBER.reset();
    CHANNELFUNCTION_WHEEL_INDEX.reset();
    CHANNELFUNCTION_ID.reset();
}

void XmlReadFixtureTypes::clearChannelSet()
{
    CHANNELSET_INDEX = 0;
    CHANNELSET_NAME.clear();
    CHANNELSET_FROM_DMX = {};
    CHANNELSET_TO_DMX = {};
    CHANNELSET_SLOT_INDEX.reset();
    CHANNELSET_SLOT_FROM.clear();
    CHANNELSET_SLOT_TO.clear();
    CHANNELSET_ID.reset();
    CHANNELSET_AUTO_CREATE = true;
}
