/*
 * Stores channels, functions, sets and wheel slots in the editor's database, exports them and
 * compares the XML that results. commit() and addSlot() write the records, while addDmxRow() lists
 * a channel in the document under the same UID. exportToFolder() then runs the writer on a
 * temporary folder and returns the file's text, or a text no test expects if file and writer
 * disagree. describe() and firstElement() reduce that text to the elements or attributes a test is
 * about. Each test starts from a new editor with an empty document, so it has to store its data
 * before it exports.
 */
#include "EditorFixture.h"
#include "TestDatabase.h"
#include "core/FileNames.h"
#include "db/DBAccessController.h"
#include "db/SqlConnection.h"
#include "edit/FixtureDocument.h"
#include "edit/Workspace.h"
#include "export/XmlWriteFixtureType.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One channel-set record of the working table as a test describes it.
struct Record
{
    // Gives the function the same attribute as its channel; a test that needs them to differ
    // changes functionAttribute afterwards. The other defaults describe a function over the whole
    // DMX range with one set "Open". Numbers are kept as text so that tests can store "abc", "007"
    // or nothing.
    Record(const QString &uidText, const QString &channelAttribute, const QString &sub)
        : uid(uidText)
        , attribute(channelAttribute)
        , subattribute(sub)
        , functionAttribute(channelAttribute)
    { }

    // commit() turns this into a number, so it has to consist of digits and match the UID of a row
    // added with addDmxRow().
    QString uid;
    QString attribute;
    QString subattribute;
    QString functionAttribute;
    QString feature;
    QString preset;
    QString functionFeature;
    QString functionPreset;
    QString coarse = QStringLiteral("1");
    // Fine, highlight and default start out empty, and the export leaves out such values
    // altogether.
    QString fine;
    QString highlight;
    QString defaultValue;
    QString minDmx = QStringLiteral("0");
    // The highest value of 24 bits, 2 to the power of 24 minus 1.
    QString maxDmx = QStringLiteral("16777215");
    QString from = QStringLiteral("0");
    QString to = QStringLiteral("100");
    QString physFrom = QStringLiteral("0");
    QString physTo = QStringLiteral("100");
    QString setName = QStringLiteral("Open");
    // A set counts in steps of one byte, 0 to 255, while the function around it counts in 24 bits.
    // Clearing both ends makes the record the placeholder for a function without sets.
    QString setFrom = QStringLiteral("0");
    QString setTo = QStringLiteral("255");
    // The dash stands for "no slot". The export then leaves out the slot range and auto_create as
    // well, even if they are filled.
    QString slot = QStringLiteral("-");
    QString slotFrom;
    QString slotTo;
    // Empty counts as true; the text "false" is what switches it off in commit().
    QString autoCreate;
};

// The elements named in `names`, one line each in document order: the name and the attributes
// in file order, indented two spaces for every enclosing element that is listed too.
QStringList describe(const QString &xml, const QStringList &names)
{
    QXmlStreamReader reader(xml);
    QStringList lines;
    // Holds one entry for each element that is open, listed or not. The closing tag takes its own
    // entry off again and so knows whether the depth has to go down.
    QList<bool> listed;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const bool wanted = names.contains(reader.name().toString());
            if (wanted) {
                // Depth counts listed elements alone. With kChannelTree a ChannelFunction gets two
                // blanks and a ChannelSet four, however deep they lie in the file.
                QString line = QString(depth * 2, u' ') + reader.name().toString();
                for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                    line += QStringLiteral(" %1=\"%2\"")
                                .arg(attribute.name().toString(), attribute.value().toString());
                }
                lines << line;
                // Raised after the line is built, so the element stands at its parent's depth and
                // its children one step further in.
                ++depth;
            }
            // Unwanted elements are recorded too; without them a closing tag would take the entry
            // of an element further out.
            listed << wanted;
        } else if (reader.isEndElement() && listed.takeLast()) {
            --depth;
        }
    }
    // A broken or empty text ends the loop early. The extra line keeps such a result from matching
    // an expected list, even an empty one.
    if (reader.hasError())
        lines << QStringLiteral("XML error: ") + reader.errorString();
    return lines;
}

// The first element called `element`: its attributes, and its text under the key "#text".
QHash<QString, QString> firstElement(const QString &xml, const QString &element)
{
    QXmlStreamReader reader(xml);
    // readNextStartElement() returns false at the end of the enclosing element. The second
    // condition keeps the walk going from there, so the search covers the whole document and not
    // just the first branch.
    while (reader.readNextStartElement() || !reader.atEnd()) {
        if (!reader.isStartElement() || reader.name() != element)
            continue;
        QHash<QString, QString> values;
        // Attributes are collected before the text is read, because reading the text moves the
        // reader on to the closing tag, where they are no longer available.
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            values.insert(attribute.name().toString(), attribute.value().toString());
        // The key cannot clash with an attribute, as "#" is not allowed in XML names. Child
        // elements are included since an element such as ChannelFunction has some, and the default
        // mode would treat them as an error.
        values.insert(QStringLiteral("#text"),
            reader.readElementText(QXmlStreamReader::IncludeChildElements));
        return values;
    }
    // Nothing found: each look-up in the empty result gives an empty text, so a comparison with a
    // real value fails.
    return {};
}

// These three lie inside one another, so describe() shows them as a tree with indents of 0, 2 and
// 4 blanks.
const QStringList kChannelTree = {
    QStringLiteral("ChannelType"), QStringLiteral("ChannelFunction"), QStringLiteral("ChannelSet")};

} // namespace

// Qt Test calls init() and cleanup() around each test and each data row, so records stored for one
// row are gone for the next.
class TestXmlWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyFixtureSkeleton();
    void optionalChannelValues_data();
    void optionalChannelValues();
    void givenSpellingsComeBack();
    void partOnlyAfterTheFirstBreak();
    void channelSets_data();
    void channelSets();
    void functionsInOrderAndWithoutSets();
    void functionsKeepTheirChannelAndRanges();
    void catalogueNames_data();
    void catalogueNames();
    void beamAngle_data();
    void beamAngle();
    void markupSurvives();
    void wheelsInStoredOrder();
    void wheelsNeitherMergeNorSplit_data();
    void wheelsNeitherMergeNorSplit();
    void databaseErrorWritesNothing_data();
    void databaseErrorWritesNothing();
    void exportKeepsTheFileItWorksIn();
    void plainDocumentAfterTheBuild();

private:
    FixtureDocument &doc() { return m_editor->document(); }
    // Stores one channel-set record in the working table.
    void commit(const Record &r);
    // A row of the DMX channel list for the channel `uid`.
    void addDmxRow(const QString &uid, bool startAddress = false);
    // Runs a prepared insert with every value bound as text.
    bool insertRow(const QString &sql, const QStringList &values);
    // A saved version of a function's ranges, as the sub-attribute panel or an import stores
    // it: sub-attribute, attribute, from, to, physfrom, physto, min, max, wheel number.
    bool saveRanges(const QStringList &values);
    // One wheel slot: wheel index, sub-attribute, attribute, feature, preset, slot index, red,
    // green, blue, media name.
    bool addSlot(const QStringList &values);
    // Works the path out from the current header texts, so it has to be called after a test has
    // set them.
    QString outputFile() const;
    // Exports to the test's output folder and returns the file's text.
    QString exportToFolder();

    std::unique_ptr<QTemporaryDir> m_out;
    std::unique_ptr<EditorFixture> m_editor;
    // Belongs to m_editor and is valid as long as that is.
    ScriptedPlatform *m_platform = nullptr;
};

void TestXmlWriter::init()
{
    m_editor = std::make_unique<EditorFixture>();
    m_platform = &m_editor->platform();
    m_out = std::make_unique<QTemporaryDir>();
    QVERIFY(m_editor->isValid());
    doc().reset();
}

void TestXmlWriter::cleanup()
{
    m_out.reset();
    m_editor.reset();
}

void TestXmlWriter::commit(const Record &r)
{
    // Each call uses a new controller on the same connection, so no field of an earlier record
    // carries over. Records that share UID and sub-attribute become further sets of one function.
    DBAccessController db(m_editor->connection());
    db.ACTUAL_UID = r.uid.toLongLong();
    db.CHANNELTYPE_ATTRIBUTE_NAME = r.attribute;
    db.CHANNELTYPE_FEATURE_NAME = r.feature;
    db.CHANNELTYPE_PRESETTYPE_NAME = r.preset;
    // fromText() takes the text as a file would give it. givenSpellingsComeBack() shows what
    // becomes of spellings such as "007" and "3abc" on the way to the export.
    db.CHANNELTYPE_COARSE_VALUE = GivenNumber::fromText(r.coarse);
    db.CHANNELTYPE_FINE_VALUE = GivenNumber::fromText(r.fine);
    db.CHANNELTYPE_HIGHLIGHT_VALUE = GivenNumber::fromText(r.highlight);
    db.CHANNELTYPE_DEFAULT = GivenNumber::fromText(r.defaultValue);
    db.CHANNELFUNCTION_SUBATTRIBUTE = r.subattribute;
    db.CHANNELFUNCTION_ATTRIBUTE_NAME = r.functionAttribute;
    db.CHANNELFUNCTION_FEATURE_NAME = r.functionFeature;
    db.CHANNELFUNCTION_PRESETTYPE_NAME = r.functionPreset;
    // The ranges go in as plain text without conversion, so "0.5" or even a text full of markup is
    // stored as it stands.
    db.CHANNELFUNCTION_FROM = r.from;
    db.CHANNELFUNCTION_TO = r.to;
    db.CHANNELFUNCTION_PHYSFROM = r.physFrom;
    db.CHANNELFUNCTION_PHYSTO = r.physTo;
    db.CHANNELFUNCTION_MIN_DMX_24 = GivenNumber::fromText(r.minDmx);
    db.CHANNELFUNCTION_MAX_DMX_24 = GivenNumber::fromText(r.maxDmx);
    db.CHANNELSET_NAME = r.setName;
    db.CHANNELSET_FROM_DMX = GivenNumber::fromText(r.setFrom);
    db.CHANNELSET_TO_DMX = GivenNumber::fromText(r.setTo);
    db.CHANNELSET_SLOT_INDEX = ChannelRecord::optionalNumber(r.slot);
    db.CHANNELSET_SLOT_FROM = r.slotFrom;
    db.CHANNELSET_SLOT_TO = r.slotTo;
    db.CHANNELSET_AUTO_CREATE = r.autoCreate != u"false"_s;
    // One call stores one record; until then the fields exist in the controller alone.
    db.CommitToDB();
}

void TestXmlWriter::addDmxRow(const QString &uid, bool startAddress)
{
    ListTable &dmx = m_editor->document().ListBoxDMXChannels();
    dmx.addRow(QStringLiteral("1"));
    // The index is asked for and not assumed to be 0, because several tests add one row after
    // another.
    const int row = dmx.lastAddedRowIndex();
    dmx.setCellText(row, DmxColumn::UID, uid);
    dmx.setCellType(row, DmxColumn::StartAddr, ListTable::CellType::CheckBox);
    // A ticked box marks the row where a new DMX break begins, which decides the part number in
    // the export.
    dmx.setCellCheck(row, DmxColumn::StartAddr, startAddress);
}

// Returns false if the statement cannot be prepared or does not run through, so a test can wrap
// the call in QVERIFY and stop at bad test data.
bool TestXmlWriter::insertRow(const QString &sql, const QStringList &values)
{
    SqlStatement insert = m_editor->connection().prepare(sql);
    if (!insert.isValid())
        return false;
    // Parameters are counted from 1 but the list from 0, so value i goes to parameter i + 1.
    for (int i = 0; i < values.size(); ++i)
        insert.bindText(i + 1, values.at(i));
    // An insert returns no rows, so a single step has to finish it.
    return insert.step() == SqlStatement::Step::Done;
}

// Expects nine values, one for each question mark and in the order of the columns. An empty text
// stands for no wheel number.
bool TestXmlWriter::saveRanges(const QStringList &values)
{
    return insertRow(
        QStringLiteral("INSERT INTO channelfunction_table (CFT_CHANNELFUNCTION_SUBATTRIBUTE, "
                       "CFT_CHANNELFUNCTION_ATTRIBUTE_NAME, CFT_CHANNELFUNCTION_FROM, "
                       "CFT_CHANNELFUNCTION_TO, CFT_CHANNELFUNCTION_PHYSFROM, "
                       "CFT_CHANNELFUNCTION_PHYSTO, CFT_CHANNELFUNCTION_MIN_DMX_24, "
                       "CFT_CHANNELFUNCTION_MAX_DMX_24, CFT_CHANNELFUNCTION_WHEEL_NUMBER) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        values);
}

// Expects ten values in the order of the columns. Slots are stored one call at a time, and that
// order of calls is what the wheel tests rely on.
bool TestXmlWriter::addSlot(const QStringList &values)
{
    return insertRow(
        QStringLiteral("INSERT INTO wheel_table (WHEEL_INDEX, WHEEL_SUBATTRIBUTE, "
                       "WHEEL_ATTRIBUTE_NAME, WHEEL_FEATURE_NAME, "
                       "WHEEL_PRESETTYPE_NAME, WHEEL_SLOT_INDEX, WHEEL_SLOT_MEDIA_RED, "
                       "WHEEL_SLOT_MEDIA_GREEN, WHEEL_SLOT_MEDIA_BLUE, "
                       "WHEEL_SLOT_MEDIA_NAME) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        values);
}

QString TestXmlWriter::outputFile() const
{
    return m_out->filePath(
        GenerateFileName(m_editor->document().headerText(HeaderField::Manufacturer),
            m_editor->document().headerText(HeaderField::Name),
            m_editor->document().headerText(HeaderField::Mode))
        + QStringLiteral(".xml"));
}

// Runs one export from start to finish. It returns an empty text if no file was written and a
// fixed notice if the file differs from the writer's own copy, so each test that compares the
// result checks that agreement too.
QString TestXmlWriter::exportToFolder()
{
    XmlWriteFixtureType writer(m_editor->workspace());
    // Both console locations point to the same folder, so there is one file to read back.
    writer.exportLocationTrn2 = m_out->path();
    writer.exportLocationPyx2 = m_out->path();
    writer.writeFixtureFile();
    QFile file(outputFile());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(file.readAll());
    return text == writer.xmlDataToExport ? text : QStringLiteral("xmlDataToExport differs");
}

void TestXmlWriter::emptyFixtureSkeleton()
{
    // The whole text is compared, so order, indentation and line ends count as well. Without any
    // channel the Modules element holds the main module alone, and the Wheels element is empty.
    const QString expected = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ORVO major_vers=\"3\" minor_vers=\"0\" stream_vers=\"0\">\n"
        "  <Info datetime=\"2014-04-05T22:30:00\" showfile=\"rigwright\"/>\n"
        "  <FixtureType index=\"1\" name=\"\" mode=\"\">\n"
        "    <InfoItems>\n"
        "      <Info>Created using Rigwright version v1.1</Info>\n"
        "    </InfoItems>\n"
        "    <short_name/>\n"
        "    <manufacturer/>\n"
        "    <short_manufacturer/>\n"
        "    <Modules index=\"0\">\n"
        "      <Module index=\"0\" name=\"Main Module\" class=\"Headmover\" beamtype=\"Spot\" "
        "beam_angle=\"19\" beam_intensity=\"12000\">\n"
        "        <Body>\n"
        "          <Size x=\"0.5\" y=\"0.5\" z=\"0.5\"/>\n"
        "        </Body>\n"
        "      </Module>\n"
        "    </Modules>\n"
        "    <Instances index=\"1\">\n"
        "      <Instance index=\"0\" module_index=\"0\"/>\n"
        "    </Instances>\n"
        "    <Wheels index=\"2\"/>\n"
        "  </FixtureType>\n"
        "</ORVO>\n");
    QCOMPARE(exportToFolder(), expected);
    // Each empty header text is replaced in the file name, although the attributes and elements in
    // the file stay empty.
    QVERIFY(outputFile().endsWith(QStringLiteral("/manufacturer@name@00.xml")));
    QCOMPARE(m_platform->messages,
        QStringList {QStringLiteral("Your fixture file manufacturer@name@00 has been exported")});
    QVERIFY(m_platform->questions.isEmpty());
}

// A value is written if it is a number above zero. Zero, nothing, a word and a negative number
// each have to leave the attribute out instead of writing it empty or as 0.
void TestXmlWriter::optionalChannelValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("written");
    QTest::newRow("zero") << u"0"_s << false;
    QTest::newRow("empty") << u""_s << false;
    QTest::newRow("not a number") << u"abc"_s << false;
    QTest::newRow("negative") << u"-5"_s << false;
    QTest::newRow("ten") << u"10"_s << true;
}

void TestXmlWriter::optionalChannelValues()
{
    QFETCH(QString, value);
    QFETCH(bool, written);
    Record dim(u"1001"_s, u"DIM"_s, u"DIM"_s);
    dim.feature = dim.preset = u"DIMMER"_s;
    // One value goes into three channel fields, and further down into the function's wheel number,
    // so one row tests all four attributes.
    dim.fine = dim.defaultValue = dim.highlight = value;
    commit(dim);
    addDmxRow(u"1001"_s, true);
    // The record has no field for the wheel number, so it is set afterwards on the stored function
    // with this sub-attribute and attribute.
    DBAccessController(m_editor->connection())
        .UpdateSubattributeData(u"DIM"_s, u"DIM"_s, u"CHANNELFUNCTION_WHEEL_NUMBER"_s, value);

    // The three attributes appear together or not at all. For "10" the line ends in fine="10"
    // default="10" highlight_value="10".
    const QString optionalType
        = written ? u" fine=\"%1\" default=\"%1\" highlight_value=\"%1\""_s.arg(value) : QString();
    // The wheel number has its place between max_dmx_24 and subattribute.
    const QString wheel = written ? u" wheel=\"%1\""_s.arg(value) : QString();
    const QStringList expected = {
        u"ChannelType index=\"0\" attribute=\"DIM\" feature=\"DIMMER\" preset=\"DIMMER\" "
        "coarse=\"1\""_s
            + optionalType,
        u"  ChannelFunction index=\"0\" from=\"0\" to=\"100\" physfrom=\"0\" physto=\"100\" "
        "min_dmx_24=\"0\" max_dmx_24=\"16777215\""_s
            + wheel
            + u" subattribute=\"DIM\" attribute=\"DIM\" feature=\"DIMMER\" preset=\"DIMMER\""_s,
        u"    ChannelSet index=\"0\" name=\"Open\" from_dmx=\"0\" to_dmx=\"255\""_s,
    };
    QCOMPARE(describe(exportToFolder(), kChannelTree), expected);
}

// A whole number a file spelled otherwise than plainly ("007", "+12") goes back out as it came;
// a column of whole numbers holds the number itself; text that is no whole number goes out as
// the number the checks read from it, never as the text.
void TestXmlWriter::givenSpellingsComeBack()
{
    Record dim(u"1001"_s, u"DIM"_s, u"DIM"_s);
    dim.feature = dim.preset = u"DIMMER"_s;
    // Text with a number in front is cut down to that number: "3abc" becomes 3 here, and "12abc"
    // below becomes 12.
    dim.coarse = u"3abc"_s;
    // Coarse, fine and the ends of a set come back as bare numbers, so "004" is written as 4 and
    // "0255" as 255. Default and highlight keep their spelling, "007" and "+12".
    dim.fine = u"004"_s;
    dim.defaultValue = u"007"_s;
    dim.highlight = u"+12"_s;
    dim.setFrom = u"12abc"_s;
    dim.setTo = u"0255"_s;
    commit(dim);
    addDmxRow(u"1001"_s, true);
    const QStringList expected = {
        u"ChannelType index=\"0\" attribute=\"DIM\" feature=\"DIMMER\" preset=\"DIMMER\" "
        "coarse=\"3\" fine=\"4\" default=\"007\" highlight_value=\"+12\""_s,
        u"  ChannelFunction index=\"0\" from=\"0\" to=\"100\" physfrom=\"0\" physto=\"100\" "
        "min_dmx_24=\"0\" max_dmx_24=\"16777215\" subattribute=\"DIM\" attribute=\"DIM\" "
        "feature=\"DIMMER\" preset=\"DIMMER\""_s,
        u"    ChannelSet index=\"0\" name=\"Open\" from_dmx=\"12\" to_dmx=\"255\""_s,
    };
    QCOMPARE(describe(exportToFolder(), kChannelTree), expected);
}

void TestXmlWriter::partOnlyAfterTheFirstBreak()
{
    // Counting the ticked rows gives the breaks 1, 1, 2, 3, 3. The first break is not written, so
    // the expected parts are two empty texts, then 2, 3 and 3.
    const QList<bool> startsBreak = {true, false, true, true, false};
    for (int n = 0; n < startsBreak.size(); ++n) {
        const QString uid = QString::number(1001 + n);
        // The names are invented and differ from row to row, so that each row has a channel of its
        // own.
        commit(Record(uid, QStringLiteral("ATTR%1").arg(n), QStringLiteral("SUB%1").arg(n)));
        addDmxRow(uid, startsBreak.at(n));
    }
    const QString xml = exportToFolder();
    QStringList parts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        // A missing attribute reads as an empty text, which is how the test sees that no part was
        // written.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"ChannelType")
            parts << reader.attributes().value(QStringLiteral("part")).toString();
    }
    QCOMPARE(parts, (QStringList {u""_s, u""_s, u"2"_s, u"3"_s, u"3"_s}));
    // Where it is written it stands between preset and coarse.
    QVERIFY(xml.contains(QStringLiteral("preset=\"\" part=\"2\" coarse=\"1\"")));
}

// An empty "line" marks a row whose record must not appear in the file. The other rows share one
// beginning and differ in what follows to_dmx.
void TestXmlWriter::channelSets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("line");
    const QString plain = QStringLiteral("ChannelSet index=\"0\" name=\"Gobo\" from_dmx=\"10\" "
                                         "to_dmx=\"20\"");
    // The record counts slots from 1 and the file from 0, so 3 becomes slot_index="2". The range
    // text "-0.50" goes out as it is, with its trailing zero.
    QTest::newRow("slot 3 is the file's slot 2")
        << u"Gobo"_s << u"3"_s
        << plain + u" slot_index=\"2\" slot_from=\"-0.50\" slot_to=\"0\" auto_create=\"false\""_s;
    QTest::newRow("slot 1 is the file's slot 0")
        << u"Gobo"_s << u"1"_s
        << plain + u" slot_index=\"0\" slot_from=\"-0.50\" slot_to=\"0\" auto_create=\"false\""_s;
    // Slot "-" and slot "0" both mean none. The slot range and auto_create vanish with the index,
    // although the record still carries them.
    QTest::newRow("no slot") << u"Gobo"_s << u"-"_s << plain;
    QTest::newRow("slot 0") << u"Gobo"_s << u"0"_s << plain;
    // The reader's record for a function without sets has no DMX range; its name is not what
    // makes it one.
    QTest::newRow("placeholder") << u"none defined"_s << u"-"_s << u""_s;
    QTest::newRow("unnamed placeholder") << u""_s << u"-"_s << u""_s;
    // This record has a DMX range from 10 to 20, so it is a real set and is written in spite of
    // its name.
    QTest::newRow("set named like the placeholder")
        << u"None Defined"_s << u"-"_s << QString(plain).replace(u"Gobo"_s, u"None Defined"_s);
}

void TestXmlWriter::channelSets()
{
    QFETCH(QString, name);
    QFETCH(QString, slot);
    QFETCH(QString, line);
    Record gobo(u"1001"_s, u"GOBO1"_s, u"GOBO1"_s);
    gobo.setName = name;
    // Whether the expected line is empty decides whether the record gets a DMX range, so the table
    // needs no column for it.
    const bool placeholder = line.isEmpty();
    gobo.setFrom = placeholder ? QString() : u"10"_s;
    gobo.setTo = placeholder ? QString() : u"20"_s;
    gobo.slot = slot;
    gobo.slotFrom = u"-0.50"_s;
    gobo.slotTo = u"0"_s;
    gobo.autoCreate = u"false"_s;
    commit(gobo);
    addDmxRow(u"1001"_s, true);
    const QStringList sets = describe(exportToFolder(), {u"ChannelSet"_s});
    QCOMPARE(sets, line.isEmpty() ? QStringList() : QStringList {line});
    // Leaving out the placeholder is no error: the export still has to end with its success
    // message.
    QVERIFY(m_platform->messages.last().startsWith(QLatin1String("Your fixture file ")));
}

void TestXmlWriter::functionsInOrderAndWithoutSets()
{
    // Stored out of order: the renumbering sorts functions by their DMX start and sets by
    // theirs, and the file follows that order.
    Record spin(u"1001"_s, u"GOBO1"_s, u"GOBO1_SPIN"_s);
    // Half of the 24-bit range, 2 to the power of 23. The shake function below starts at a
    // quarter, 4194304, and the third at 0, so the expected order is the reverse of the stored
    // one.
    spin.minDmx = u"8388608"_s;
    spin.setName = u"none defined"_s;
    spin.setFrom.clear();
    spin.setTo.clear();
    Record shake(u"1001"_s, u"GOBO1"_s, u"GOBO1_SHAKE"_s);
    shake.minDmx = u"4194304"_s;
    shake.setName = u"Shake"_s;
    shake.setFrom = u"128"_s;
    // This record and the next share sub-attribute and DMX start, so they form one function with
    // two sets. Stored with the later set first, they have to come out as 0, then 10.
    Record second(u"1001"_s, u"GOBO1"_s, u"GOBO1"_s);
    second.setName = u"Gobo 1"_s;
    second.setFrom = u"10"_s;
    Record first(u"1001"_s, u"GOBO1"_s, u"GOBO1"_s);
    for (const Record &r : {spin, shake, second, first})
        commit(r);
    // With a second channel the test also shows that function and set numbers begin at 0 again for
    // each channel.
    commit(Record(u"1002"_s, u"DIM"_s, u"DIM"_s));
    addDmxRow(u"1001"_s, true);
    addDmxRow(u"1002"_s);

    // The records carry no feature or preset of their own for the functions, so the names filled
    // in here have to come from the catalogue. The channel's own feature and preset stay empty.
    const QString function = QStringLiteral(
        "  ChannelFunction index=\"%1\" from=\"0\" to=\"100\" physfrom=\"0\" physto=\"100\" "
        "min_dmx_24=\"%2\" max_dmx_24=\"16777215\" subattribute=\"%3\" attribute=\"%4\" "
        "feature=\"%5\" preset=\"%6\"");
    const QStringList expected = {
        u"ChannelType index=\"0\" attribute=\"GOBO1\" feature=\"\" preset=\"\" coarse=\"1\""_s,
        function.arg(u"0"_s, u"0"_s, u"GOBO1"_s, u"GOBO1"_s, u"GOBO1"_s, u"GOBO"_s),
        u"    ChannelSet index=\"0\" name=\"Open\" from_dmx=\"0\" to_dmx=\"255\""_s,
        u"    ChannelSet index=\"1\" name=\"Gobo 1\" from_dmx=\"10\" to_dmx=\"255\""_s,
        function.arg(u"1"_s, u"4194304"_s, u"GOBO1_SHAKE"_s, u"GOBO1"_s, u"GOBO1"_s, u"GOBO"_s),
        u"    ChannelSet index=\"0\" name=\"Shake\" from_dmx=\"128\" to_dmx=\"255\""_s,
        function.arg(u"2"_s, u"8388608"_s, u"GOBO1_SPIN"_s, u"GOBO1"_s, u"GOBO1"_s, u"GOBO"_s),
        u"ChannelType index=\"1\" attribute=\"DIM\" feature=\"\" preset=\"\" coarse=\"1\""_s,
        function.arg(u"0"_s, u"0"_s, u"DIM"_s, u"DIM"_s, u"DIMMER"_s, u"DIMMER"_s),
        u"    ChannelSet index=\"0\" name=\"Open\" from_dmx=\"0\" to_dmx=\"255\""_s,
    };
    const QString xml = exportToFolder();
    QCOMPARE(describe(xml, kChannelTree), expected);
    // The function without sets is an empty element.
    QVERIFY(xml.contains(QStringLiteral("subattribute=\"GOBO1_SPIN\" attribute=\"GOBO1\" "
                                        "feature=\"GOBO1\" preset=\"GOBO\"/>")));
}

void TestXmlWriter::functionsKeepTheirChannelAndRanges()
{
    // An imported shutter channel whose strobe function carries an attribute of its own: it
    // stays in its channel with the ranges its records carry, and the next channel keeps its
    // function. Saved versions only propose ranges for functions yet to be made: none of them
    // is written.
    Record open(u"1001"_s, u"SHUTTER"_s, u"SHUTTER"_s);
    open.to = u"2"_s;
    open.physTo = u"2"_s;
    // One below 8388608, where the strobe function starts, so the two functions meet without a gap
    // or an overlap.
    open.maxDmx = u"8388607"_s;
    Record slow(u"1001"_s, u"SHUTTER"_s, u"STROBE"_s);
    // The export writes the attribute SHUTTER for this function, the catalogue's name for STROBE.
    // The differing name must not move the function out of its channel.
    slow.functionAttribute = u"STROBEFX"_s;
    slow.from = u"1"_s;
    slow.to = u"25"_s;
    slow.physFrom = u"0.5"_s;
    slow.physTo = u"25"_s;
    slow.minDmx = u"8388608"_s;
    slow.setName = u"Slow"_s;
    slow.setFrom = u"128"_s;
    // A copy with another name and start is a second set of the same function. It is stored before
    // "Slow" but has to follow it in the file, since 200 comes after 128.
    Record fast = slow;
    fast.setName = u"Fast"_s;
    fast.setFrom = u"200"_s;
    Record dim(u"1002"_s, u"DIM"_s, u"DIM"_s);
    dim.from = u"5"_s;
    dim.to = u"95"_s;
    dim.physFrom = u"1"_s;
    dim.physTo = u"99"_s;
    dim.maxDmx = u"16000000"_s;
    for (const Record &r : {open, fast, slow, dim})
        commit(r);
    addDmxRow(u"1001"_s, true);
    addDmxRow(u"1002"_s);
    // Each saved version differs from the record it resembles, here in an end of 1 instead of 2.
    // Had the export taken its ranges from these rows, the difference would show.
    QVERIFY(saveRanges(
        {u"SHUTTER"_s, u"SHUTTER"_s, u"0"_s, u"1"_s, u"0"_s, u"1"_s, u"0"_s, u"8388607"_s, u""_s}));
    QVERIFY(saveRanges({u"STROBE"_s, u"STROBEFX"_s, u"1"_s, u"26"_s, u"0.5"_s, u"26"_s,
        u"8388608"_s, u"16777215"_s, u""_s}));
    // This version matches the attribute that is written, not the stored one. Its nines, and a
    // wheel="3", would give it away in the file.
    QVERIFY(saveRanges(
        {u"STROBE"_s, u"SHUTTER"_s, u"9"_s, u"9"_s, u"9"_s, u"9"_s, u"9"_s, u"9"_s, u"3"_s}));

    const QStringList expected = {
        u"ChannelType index=\"0\" attribute=\"SHUTTER\" feature=\"\" preset=\"\" coarse=\"1\""_s,
        u"  ChannelFunction index=\"0\" from=\"0\" to=\"2\" physfrom=\"0\" physto=\"2\" "
        "min_dmx_24=\"0\" max_dmx_24=\"8388607\" subattribute=\"SHUTTER\" attribute=\"SHUTTER\" "
        "feature=\"SHUTTER\" preset=\"BEAM\""_s,
        u"    ChannelSet index=\"0\" name=\"Open\" from_dmx=\"0\" to_dmx=\"255\""_s,
        u"  ChannelFunction index=\"1\" from=\"1\" to=\"25\" physfrom=\"0.5\" physto=\"25\" "
        "min_dmx_24=\"8388608\" max_dmx_24=\"16777215\" subattribute=\"STROBE\" "
        "attribute=\"SHUTTER\" feature=\"SHUTTER\" preset=\"BEAM\""_s,
        u"    ChannelSet index=\"0\" name=\"Slow\" from_dmx=\"128\" to_dmx=\"255\""_s,
        u"    ChannelSet index=\"1\" name=\"Fast\" from_dmx=\"200\" to_dmx=\"255\""_s,
        u"ChannelType index=\"1\" attribute=\"DIM\" feature=\"\" preset=\"\" coarse=\"1\""_s,
        u"  ChannelFunction index=\"0\" from=\"5\" to=\"95\" physfrom=\"1\" physto=\"99\" "
        "min_dmx_24=\"0\" max_dmx_24=\"16000000\" subattribute=\"DIM\" attribute=\"DIM\" "
        "feature=\"DIMMER\" preset=\"DIMMER\""_s,
        u"    ChannelSet index=\"0\" name=\"Open\" from_dmx=\"0\" to_dmx=\"255\""_s,
    };
    QCOMPARE(describe(exportToFolder(), kChannelTree), expected);
}

// The names of a function come from the first source that has them: the catalogue by
// sub-attribute, then the function's own record, then the channel.
void TestXmlWriter::catalogueNames_data()
{
    QTest::addColumn<QString>("subattribute");
    QTest::addColumn<QStringList>("functionNames");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("known sub-attribute: the catalogue's names")
        << u"PAN_ROTATE"_s << QStringList {u"MYPAN"_s, u"MYFEAT"_s, u"MYPRESET"_s}
        << QStringList {u"PAN"_s, u"POSITION"_s, u"POSITION"_s};
    QTest::newRow("unknown sub-attribute: the function's stored names")
        << u"VENDOR_MACRO"_s << QStringList {u"VENDORFN"_s, u"VFEATURE"_s, u"VPRESET"_s}
        << QStringList {u"VENDORFN"_s, u"VFEATURE"_s, u"VPRESET"_s};
    QTest::newRow("unknown sub-attribute without names of its own: the channel's")
        << u"VENDOR_MACRO"_s << QStringList {u""_s, u""_s, u""_s}
        << QStringList {u"VENDORCH"_s, u"VCHFEATURE"_s, u"VCHPRESET"_s};
}

void TestXmlWriter::catalogueNames()
{
    QFETCH(QString, subattribute);
    QFETCH(QStringList, functionNames);
    QFETCH(QStringList, written);
    Record r(u"1001"_s, u"VENDORCH"_s, subattribute);
    r.feature = u"VCHFEATURE"_s;
    r.preset = u"VCHPRESET"_s;
    r.functionAttribute = functionNames.at(0);
    r.functionFeature = functionNames.at(1);
    r.functionPreset = functionNames.at(2);
    // Committed twice with different sets, so the names are also checked for a function made of
    // several records.
    commit(r);
    r.setName = u"Second"_s;
    r.setFrom = u"100"_s;
    commit(r);
    addDmxRow(u"1001"_s, true);
    // The element is the first ChannelFunction. Both records belong to it, as they differ in their
    // sets alone.
    const QHash<QString, QString> function = firstElement(exportToFolder(), u"ChannelFunction"_s);
    QCOMPARE((QStringList {function.value(u"attribute"_s), function.value(u"feature"_s),
                 function.value(u"preset"_s)}),
        written);
    QCOMPARE(function.value(u"subattribute"_s), subattribute);
}

// A zoom channel decides the angle by itself: 1 is written even if the field says 25. Without one
// the field counts, and 19 stands in for an empty field.
void TestXmlWriter::beamAngle_data()
{
    QTest::addColumn<bool>("zoomChannel");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("zoom channel, field 25") << true << u"25"_s << u"1"_s;
    QTest::newRow("zoom channel, field empty") << true << u""_s << u"1"_s;
    QTest::newRow("no zoom, field empty") << false << u""_s << u"19"_s;
    QTest::newRow("no zoom, field 25") << false << u"25"_s << u"25"_s;
}

void TestXmlWriter::beamAngle()
{
    QFETCH(bool, zoomChannel);
    QFETCH(QString, field);
    QFETCH(QString, written);
    // The rows without zoom still get a channel, FOCUS, so the outcome depends on the kind of
    // channel and not on whether there is one.
    commit(Record(
        u"1001"_s, zoomChannel ? u"ZOOM"_s : u"FOCUS"_s, zoomChannel ? u"ZOOM"_s : u"FOCUS"_s));
    addDmxRow(u"1001"_s, true);
    doc().setHeaderText(HeaderField::BeamAngle, field);
    QCOMPARE(firstElement(exportToFolder(), u"Module"_s).value(u"beam_angle"_s), written);
}

void TestXmlWriter::markupSurvives()
{
    // Contains all five characters that have a meaning in XML: both quotation marks, both angle
    // brackets and the ampersand. The tests read the file back with a parser, so a text that
    // equals this one was escaped correctly and only once.
    const QString tricky = QStringLiteral("Rosco's \"Deep\" <Blue> & Co");
    for (HeaderField field : {HeaderField::Name, HeaderField::Mode, HeaderField::ShortName,
             HeaderField::Manufacturer, HeaderField::ShortManufacturer, HeaderField::FixtureClass,
             HeaderField::BeamType, HeaderField::BeamAngle})
        doc().setHeaderText(field, tricky);
    // Lies below the permitted range, so the export has to carry the lowest value, 5000.
    doc().setBeamIntensity(-3000);
    // The sub-attribute is one the catalogue knows, so the function's names come from there. The
    // marked-up text therefore is looked for in the channel's names and in the function's physto.
    Record r(u"1001"_s, tricky, u"COLOR1"_s);
    r.feature = tricky;
    r.preset = tricky;
    r.physTo = tricky;
    r.setName = tricky;
    // A slot has to be given, because without one slot_from is left out and its text could not be
    // checked.
    r.slot = u"1"_s;
    r.slotFrom = tricky;
    commit(r);
    addDmxRow(u"1001"_s, true);
    // The wheel's attribute, feature and preset are written as stored, so they too have to survive
    // the markup.
    QVERIFY(addSlot(
        {u"0"_s, u"COLOR1"_s, tricky, tricky, tricky, u"0"_s, u"1"_s, u"2"_s, u"3"_s, tricky}));

    const QString xml = exportToFolder();
    QVERIFY(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    const auto fixture = firstElement(xml, u"FixtureType"_s);
    QCOMPARE(fixture.value(u"name"_s), tricky);
    QCOMPARE(fixture.value(u"mode"_s), tricky);
    for (const char *element : {"short_name", "manufacturer", "short_manufacturer"})
        QCOMPARE(firstElement(xml, QLatin1String(element)).value(u"#text"_s), tricky);
    const auto module = firstElement(xml, u"Module"_s);
    QCOMPARE(module.value(u"class"_s), tricky);
    QCOMPARE(module.value(u"beamtype"_s), tricky);
    QCOMPARE(module.value(u"beam_angle"_s), tricky);
    QCOMPARE(module.value(u"beam_intensity"_s), QStringLiteral("5000")); // within the slider
    const auto type = firstElement(xml, u"ChannelType"_s);
    QCOMPARE((QStringList {
                 type.value(u"attribute"_s), type.value(u"feature"_s), type.value(u"preset"_s)}),
        (QStringList {tricky, tricky, tricky}));
    QCOMPARE(firstElement(xml, u"ChannelFunction"_s).value(u"physto"_s), tricky);
    const auto set = firstElement(xml, u"ChannelSet"_s);
    QCOMPARE(set.value(u"name"_s), tricky);
    QCOMPARE(set.value(u"slot_from"_s), tricky);
    const auto wheel = firstElement(xml, u"Wheel"_s);
    QCOMPARE((QStringList {
                 wheel.value(u"attribute"_s), wheel.value(u"feature"_s), wheel.value(u"preset"_s)}),
        (QStringList {tricky, tricky, tricky}));
    QCOMPARE(firstElement(xml, u"Slot"_s).value(u"media_name"_s), tricky);
}

void TestXmlWriter::wheelsInStoredOrder()
{
    // Each run of slots stored under one wheel index and sub-attribute is one wheel, its slots
    // in the order they were stored, whatever their numbers.
    QVERIFY(addSlot({u"4"_s, u"GOBO2"_s, u"GOBO2"_s, u"GOBO2"_s, u"GOBO"_s, u"2"_s, u"0"_s, u"0"_s,
        u"0"_s, u"Stray"_s}));
    QVERIFY(addSlot({u"0"_s, u"COLOR1"_s, u"COLOR1"_s, u"COLOR1"_s, u"COLOR"_s, u"0"_s, u"255"_s,
        u"255"_s, u"255"_s, u"Open"_s}));
    QVERIFY(addSlot({u"0"_s, u"COLOR1"_s, u"COLOR1"_s, u"COLOR1"_s, u"COLOR"_s, u"2"_s, u"0"_s,
        u"0"_s, u"255"_s, u"Blue"_s}));
    // Slot 1 is stored after slot 2. The expected list keeps the order 0, 2, 1, which sorting
    // would change.
    QVERIFY(addSlot({u"0"_s, u"COLOR1"_s, u"COLOR1"_s, u"COLOR1"_s, u"COLOR"_s, u"1"_s, u"255"_s,
        u"0"_s, u"0"_s, u"Red"_s}));
    // Sub-attribute, attribute and feature all differ here, and so do the three colour values, so
    // swapped columns would show.
    QVERIFY(addSlot({u"1"_s, u"SCROLLERSELECT"_s, u"SCROLLER"_s, u"COLORALL"_s, u"COLOR"_s, u"0"_s,
        u"1"_s, u"2"_s, u"3"_s, u"L201"_s}));
    QVERIFY(addSlot({u"1"_s, u"SCROLLERSELECT"_s, u"SCROLLER"_s, u"COLORALL"_s, u"COLOR"_s, u"1"_s,
        u"4"_s, u"5"_s, u"6"_s, u"L202"_s}));
    const QStringList expected = {
        u"Wheel index=\"4\" subattribute=\"GOBO2\" attribute=\"GOBO2\" feature=\"GOBO2\" "
        "preset=\"GOBO\""_s,
        u"  Slot index=\"2\" media_name=\"Stray\" r=\"0\" g=\"0\" b=\"0\""_s,
        u"Wheel index=\"0\" subattribute=\"COLOR1\" attribute=\"COLOR1\" feature=\"COLOR1\" "
        "preset=\"COLOR\""_s,
        u"  Slot index=\"0\" media_name=\"Open\" r=\"255\" g=\"255\" b=\"255\""_s,
        u"  Slot index=\"2\" media_name=\"Blue\" r=\"0\" g=\"0\" b=\"255\""_s,
        u"  Slot index=\"1\" media_name=\"Red\" r=\"255\" g=\"0\" b=\"0\""_s,
        u"Wheel index=\"1\" subattribute=\"SCROLLERSELECT\" attribute=\"SCROLLER\" "
        "feature=\"COLORALL\" preset=\"COLOR\""_s,
        u"  Slot index=\"0\" media_name=\"L201\" r=\"1\" g=\"2\" b=\"3\""_s,
        u"  Slot index=\"1\" media_name=\"L202\" r=\"4\" g=\"5\" b=\"6\""_s,
    };
    QCOMPARE(describe(exportToFolder(), {u"Wheel"_s, u"Slot"_s}), expected);
}

void TestXmlWriter::wheelsNeitherMergeNorSplit_data()
{
    // Each slot: wheel index, sub-attribute, slot index. The expected wheels list their slots.
    QTest::addColumn<QList<QStringList>>("stored");
    QTest::addColumn<QStringList>("wheels");
    // Neither wheel has a slot 0, so the start of a new wheel can be told by its index and
    // sub-attribute, not by the slot number.
    QTest::newRow("two wheels with slots from 1") << QList<QStringList> {
        {u"0"_s, u"GOBO1"_s, u"1"_s}, {u"0"_s, u"GOBO1"_s, u"2"_s}, {u"1"_s, u"GOBO2"_s, u"1"_s},
        {u"1"_s, u"GOBO2"_s, u"2"_s}} << QStringList {u"0 GOBO1: 1 2"_s, u"1 GOBO2: 1 2"_s};
    // Three slots without a number stay in one wheel. Each adds a blank and an empty index, which
    // makes the three blanks after the colon.
    QTest::newRow("slots without index") << QList<QStringList> {{u"0"_s, u"COLOR1"_s, u""_s},
        {u"0"_s, u"COLOR1"_s, u""_s}, {u"0"_s, u"COLOR1"_s, u""_s}}
                                         << QStringList {u"0 COLOR1:   "_s};
    QTest::newRow("same index, other sub-attribute")
        << QList<QStringList> {{u"0"_s, u"GOBO1"_s, u"0"_s}, {u"0"_s, u"GOBO2"_s, u"0"_s}}
        << QStringList {u"0 GOBO1: 0"_s, u"0 GOBO2: 0"_s};
}

void TestXmlWriter::wheelsNeitherMergeNorSplit()
{
    QFETCH(QList<QStringList>, stored);
    QFETCH(QStringList, wheels);
    for (const QStringList &slot : std::as_const(stored)) {
        // A row gives three values. The sub-attribute fills the attribute and the feature as well,
        // and the rest is the same for every slot.
        QVERIFY(addSlot({slot.at(0), slot.at(1), slot.at(1), slot.at(1), u"GOBO"_s, slot.at(2),
            u"0"_s, u"0"_s, u"0"_s, u"M"_s}));
    }
    QStringList written;
    for (const QString &line : describe(exportToFolder(), {u"Wheel"_s, u"Slot"_s})) {
        // Takes a value out of a line made by describe(). In 'Slot index="2"' the key starts at
        // position 5 and is 7 characters long, so the value starts at 12 and ends before the
        // quotation mark at 13.
        const auto value = [&line](const char *name) {
            const QString key = QLatin1String(name) + QStringLiteral("=\"");
            const int at = line.indexOf(key) + int(key.size());
            return line.mid(at, line.indexOf(u'"', at) - at);
        };
        // A Wheel line opens a new entry, and each Slot line adds to the latest one. This works
        // because describe() lists a wheel before the slots inside it.
        if (line.startsWith(QLatin1String("Wheel ")))
            written << value("index") + u' ' + value("subattribute") + u':';
        else
            written.last() += u' ' + value("index");
    }
    QCOMPARE(written, wheels);
}

void TestXmlWriter::databaseErrorWritesNothing_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("messages");
    // Each row names a table to drop and the messages that follow. All messages are compared in
    // order, so an extra report from a later step would fail the row.
    QTest::newRow("wheels") << u"wheel_table"_s
                            << QStringList {u"DB Error: no such table: wheel_table"_s};
    // Every catalogue look-up fails; the names would be missing from the file.
    QTest::newRow("catalogue") << u"presettypes_table"_s
                               << QStringList {u"DB Error: no such table: presettypes_table"_s};
    // The stamping writes fail before the walk does.
    QTest::newRow("records") << u"channeltype_table"_s
                             << QStringList {u"Error: no such table: channeltype_table"_s,
                                    u"DB Error: no such table: channeltype_table"_s};
}

void TestXmlWriter::databaseErrorWritesNothing()
{
    QFETCH(QString, table);
    QFETCH(QStringList, messages);
    commit(Record(u"1001"_s, u"DIM"_s, u"DIM"_s));
    addDmxRow(u"1001"_s, true);
    // Dropped after the channel has been stored, so the failure happens during the export and not
    // while the data is prepared.
    QVERIFY(m_editor->connection().exec(QStringLiteral("DROP TABLE ") + table));
    // The writer is used directly because exportToFolder() would discard it, and its text and its
    // "written" flag are checked afterwards.
    XmlWriteFixtureType writer(m_editor->workspace());
    writer.exportLocationTrn2 = writer.exportLocationPyx2 = m_out->path();
    writer.writeFixtureFile();
    QCOMPARE(m_platform->messages, messages);
    // Neither a partial nor an empty file may remain, and the writer must not hold a half-built
    // document.
    QVERIFY(QDir(m_out->path()).isEmpty());
    QVERIFY(writer.xmlDataToExport.isEmpty());
    QVERIFY(!writer.written);
}

void TestXmlWriter::exportKeepsTheFileItWorksIn()
{
    // Another program replacing the working copy's file (as a second editor used to) must not
    // change what this editor exports: it never reconnects while its connection is alive.
    commit(Record(u"1001"_s, u"DIM"_s, u"DIM"_s));
    addDmxRow(u"1001"_s, true);
    const QString path = m_editor->connection().path();
    // The file is replaced under its path while the connection stays open. A connection opened
    // anew would read the copy and not the records stored above.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::copy(builtShippedDatabase(), path));
    exportToFolder();
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY(m_platform->messages.first().startsWith(QStringLiteral("Your fixture file ")));
    QFile file(outputFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The channel was stored through the old connection before the swap, so finding it in the
    // output shows where the data came from.
    QVERIFY(file.readAll().contains("<ChannelType index=\"0\" attribute=\"DIM\""));
}

void TestXmlWriter::plainDocumentAfterTheBuild()
{
    commit(Record(u"1001"_s, u"DIM"_s, u"DIM"_s));
    addDmxRow(u"1001"_s, true);
    // The first export supplies the indented text with which the plain one is compared later; the
    // channel data stays the same in between.
    const QString indented = exportToFolder();
    QVERIFY(!indented.isEmpty());

    // Declined: nothing is written, and the writer still holds the document as built.
    m_platform->messages.clear();
    m_platform->answers << Answer::Cancel;
    // The exported file makes way for one that reads "old", so any write after the refusal would
    // be visible in its content.
    QFile::remove(outputFile());
    QFile placeholder(outputFile());
    QVERIFY(placeholder.open(QIODevice::WriteOnly));
    placeholder.write("old");
    placeholder.close();
    XmlWriteFixtureType writer(m_editor->workspace());
    writer.exportLocationTrn2 = writer.exportLocationPyx2 = m_out->path();
    writer.writeFixtureFile();
    // The existing file leads to one question, and the queued Cancel ends the export without a
    // message.
    QCOMPARE(m_platform->questions.size(), 1);
    QVERIFY(m_platform->messages.isEmpty());
    QVERIFY(placeholder.open(QIODevice::ReadOnly));
    QCOMPARE(placeholder.readAll(), QByteArray("old"));

    QString plain = indented;
    // Removes each line break and the blanks after it where they stand between two tags, including
    // the break after the XML declaration. The last line break has no tag behind it and stays.
    plain.replace(QRegularExpression(QStringLiteral(">\\n *<")), QStringLiteral("><"));
    // A refused export leaves the writer with the text before indentation. After a finished one
    // the writer's text equals the file, which exportToFolder() checks.
    QCOMPARE(writer.xmlDataToExport, plain);
    QCOMPARE(writer.xmlDataToExport.count(u'\n'), 1); // the one that ends the text
}

// No widgets are used here, so the tests run with a core application and need no display.
QTEST_GUILESS_MAIN(TestXmlWriter)
#include "tst_xmlwriter.moc"
