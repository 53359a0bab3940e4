#include "EditorFixture.h"
#include "ListLookups.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "edit/FixtureDocument.h"
#include "edit/WheelSlot.h"
#include "edit/Workspace.h"

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kUid = u"1003"_s;

// One gel frame of a scroller's gel string: its name and colour ("r g b").
struct Gel
{
    QString name;
    QString rgb;
};

// Fills the slot as the scroller wizard does for frame `index` of a gel string of `total`.
void fillScrollerFrame(WheelSlot &slot, int index, int total, const Gel &gel)
{
    slot.WHEEL_PRESETTYPE_NAME = u"COLOR"_s;
    slot.WHEEL_FEATURE_NAME = u"COLORALL"_s;
    slot.WHEEL_ATTRIBUTE_NAME = u"SCROLLER"_s;
    slot.WHEEL_SUBATTRIBUTE = u"SCROLLERSELECT"_s;
    slot.WHEEL_NUMBER = u"1"_s;
    slot.TotalFrames = total;
    slot.Index = index;
    slot.WHEEL_SLOT_INDEX = QString::number(index);
    const QStringList colour = gel.rgb.split(u' ');
    slot.WHEEL_SLOT_MEDIA_RED = colour.value(0);
    slot.WHEEL_SLOT_MEDIA_GREEN = colour.value(1);
    slot.WHEEL_SLOT_MEDIA_BLUE = colour.value(2);
    slot.WHEEL_SLOT_MEDIA_NAME = gel.name;
}

// The wizard's sequence over a whole gel string; the results of the inserts, frame by frame.
QList<SqlResult> storeGelString(WheelSlot &slot, const QList<Gel> &gels)
{
    QList<SqlResult> inserts;
    slot.FlushExistingRecords();
    for (int i = 0; i < gels.size(); ++i) {
        fillScrollerFrame(slot, i, int(gels.size()), gels.at(i));
        slot.CalcFromDmx();
        inserts << slot.CommitToDB();
        slot.AddRowToChanSets();
    }
    return inserts;
}

// Every stored wheel record as "index|sub|attribute|feature|preset|slot|r|g|b|name".
QStringList storedWheel(SqlConnection &db)
{
    return db.column(
        u"SELECT WHEEL_INDEX || '|' || WHEEL_SUBATTRIBUTE || '|' || WHEEL_ATTRIBUTE_NAME || '|' "
        "|| WHEEL_FEATURE_NAME || '|' || WHEEL_PRESETTYPE_NAME || '|' || WHEEL_SLOT_INDEX || '|' "
        "|| WHEEL_SLOT_MEDIA_RED || '|' || WHEEL_SLOT_MEDIA_GREEN || '|' || "
        "WHEEL_SLOT_MEDIA_BLUE || '|' || WHEEL_SLOT_MEDIA_NAME FROM wheel_table ORDER BY rowid"_s);
}

QStringList storedNames(SqlConnection &db)
{
    return db.column(u"SELECT WHEEL_SLOT_MEDIA_NAME FROM wheel_table ORDER BY rowid"_s);
}

} // namespace

// The slots of a wheel: their DMX ranges, their wheel records and their rows in the channel
// set list, as the scroller wizard makes them for a gel string. No window is opened.
class TestWheelSlot : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_editor = std::make_unique<EditorFixture>();
        QVERIFY(m_editor->isValid());
        doc().mUIDCurrent = kUid;
    }
    void cleanup() { m_editor.reset(); }

    void slotRange_data();
    void slotRange();
    void slotsShareTheChannelWithoutGapOrOverlap_data();
    void slotsShareTheChannelWithoutGapOrOverlap();
    void wheelIndexCountsFromZero_data();
    void wheelIndexCountsFromZero();
    void gelStringFillsTheWheelAndTheList();
    void mediumNameIsStoredAsTyped_data();
    void mediumNameIsStoredAsTyped();
    void flushRemovesOnlyScrollerSlots();
    void refusedFrameIsReportedAndTheNextOneStored_data();
    void refusedFrameIsReportedAndTheNextOneStored();
    void flushFailureIsReported();

private:
    FixtureDocument &doc() { return m_editor->document(); }

    std::unique_ptr<EditorFixture> m_editor;
};

void TestWheelSlot::slotRange_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("index");
    // The current channel's fine channel: a number above 0 makes it a 16-bit channel.
    QTest::addColumn<QString>("fine");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("slotFrom");
    QTest::addColumn<QString>("slotTo");

    QTest::newRow("three frames 8-bit, first")
        << 3 << 0 << QString() << 0 << 63 << u"0"_s << u"0.50"_s;
    QTest::newRow("three frames 8-bit, middle")
        << 3 << 1 << QString() << 64 << 191 << u"-0.50"_s << u"0.50"_s;
    QTest::newRow("three frames 8-bit, last")
        << 3 << 2 << QString() << 192 << 255 << u"-0.50"_s << u"0"_s;
    QTest::newRow("two frames 8-bit, first")
        << 2 << 0 << QString() << 0 << 127 << u"0"_s << u"0.50"_s;
    QTest::newRow("two frames 8-bit, second")
        << 2 << 1 << QString() << 128 << 255 << u"-0.50"_s << u"0"_s;
    QTest::newRow("two frames 16-bit, first")
        << 2 << 0 << u"2"_s << 0 << 32767 << u"0"_s << u"0.50"_s;
    QTest::newRow("two frames 16-bit, second")
        << 2 << 1 << u"2"_s << 32768 << 65535 << u"-0.50"_s << u"0"_s;
    QTest::newRow("fine channel 0 is 8-bit")
        << 2 << 1 << u"0"_s << 128 << 255 << u"-0.50"_s << u"0"_s;
    // A wheel of a single frame: the slot takes the whole range and reaches no neighbour.
    QTest::newRow("one frame 8-bit") << 1 << 0 << QString() << 0 << 255 << u"0"_s << u"0"_s;
    QTest::newRow("one frame 16-bit") << 1 << 0 << u"2"_s << 0 << 65535 << u"0"_s << u"0"_s;
    QTest::newRow("no frames") << 0 << 0 << QString() << 0 << 255 << u"0"_s << u"0"_s;
    QTest::newRow("negative frame count") << -2 << 0 << u"2"_s << 0 << 65535 << u"0"_s << u"0"_s;
}

void TestWheelSlot::slotRange()
{
    QFETCH(int, frames);
    QFETCH(int, index);
    QFETCH(QString, fine);

    doc().mAttributeFineDmxChannels = fine;
    WheelSlot slot(doc());
    slot.TotalFrames = frames;
    slot.Index = index;
    slot.CalcFromDmx();
    QTEST(slot.DmxFrom, "from");
    QTEST(slot.DmxTo, "to");
    QTEST(slot.WHEEL_SLOT_FROM(), "slotFrom");
    QTEST(slot.WHEEL_SLOT_TO(), "slotTo");
}

void TestWheelSlot::slotsShareTheChannelWithoutGapOrOverlap_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("sixteenBit");

    for (int frames : {2, 5, 12, 24, 100, 256})
        QTest::addRow("%d frames 8-bit", frames) << frames << false;
    for (int frames : {2, 7, 24, 100, 1000})
        QTest::addRow("%d frames 16-bit", frames) << frames << true;
}

void TestWheelSlot::slotsShareTheChannelWithoutGapOrOverlap()
{
    QFETCH(int, frames);
    QFETCH(bool, sixteenBit);

    // Every DMX value of the channel selects exactly one slot, so a scroller never stops
    // between two frames and no value is claimed by two.
    doc().mAttributeFineDmxChannels = sixteenBit ? u"2"_s : QString();
    WheelSlot slot(doc());
    slot.TotalFrames = frames;
    int nextFree = 0;
    for (int index = 0; index < frames; ++index) {
        slot.Index = index;
        slot.CalcFromDmx();
        QVERIFY2(slot.DmxFrom == nextFree && slot.DmxFrom <= slot.DmxTo,
            qPrintable(u"slot %1: %2-%3 after %4"_s.arg(index)
                           .arg(slot.DmxFrom)
                           .arg(slot.DmxTo)
                           .arg(nextFree - 1)));
        nextFree = slot.DmxTo + 1;
    }
    QCOMPARE(nextFree - 1, sixteenBit ? 65535 : 255);
}

void TestWheelSlot::wheelIndexCountsFromZero_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("index");

    QTest::newRow("first wheel") << u"1"_s << u"0"_s;
    QTest::newRow("second wheel") << u"2"_s << u"1"_s;
    QTest::newRow("number with blanks") << u" 3"_s << u"2"_s;
}

void TestWheelSlot::wheelIndexCountsFromZero()
{
    QFETCH(QString, number);

    WheelSlot slot(doc());
    slot.WHEEL_NUMBER = number;
    QTEST(slot.WHEEL_INDEX(), "index");
}

void TestWheelSlot::gelStringFillsTheWheelAndTheList()
{
    WheelSlot slot(doc());
    const QList<SqlResult> inserts = storeGelString(slot,
        {{u"Red"_s, u"255 0 0"_s}, {u"Lavender"_s, u"180 160 255"_s},
            {u"White"_s, u"255 255 255"_s}});
    for (const SqlResult &insert : inserts)
        QVERIFY2(insert.ok, qPrintable(insert.message));

    QCOMPARE(storedWheel(m_editor->connection()),
        QStringList({u"0|SCROLLERSELECT|SCROLLER|COLORALL|COLOR|0|255|0|0|Red"_s,
            u"0|SCROLLERSELECT|SCROLLER|COLORALL|COLOR|1|180|160|255|Lavender"_s,
            u"0|SCROLLERSELECT|SCROLLER|COLORALL|COLOR|2|255|255|255|White"_s}));

    // The slot cell counts from 1 while the wheel record counts from 0; the colour rides in
    // the slot cell's tag, the slot's reach in the range cells' tags.
    const ListTable &sets = doc().ListBoxChannelSets();
    QCOMPARE(sets.rowCount(), 3);
    QCOMPARE(rowCells(sets, 0),
        QStringList({u"SCROLLERSELECT||plain"_s, u"Red||plain"_s, u"0|0|plain"_s,
            u"63|0.50|plain"_s, u"1|255 0 0|plain"_s, u"||ticked"_s, u"||clear"_s, u"1003||plain"_s,
            u"||plain"_s, u"||plain"_s}));
    QCOMPARE(rowCells(sets, 1),
        QStringList({u"SCROLLERSELECT||plain"_s, u"Lavender||plain"_s, u"64|-0.50|plain"_s,
            u"191|0.50|plain"_s, u"2|180 160 255|plain"_s, u"||ticked"_s, u"||clear"_s,
            u"1003||plain"_s, u"||plain"_s, u"||plain"_s}));
    QCOMPARE(rowCells(sets, 2),
        QStringList({u"SCROLLERSELECT||plain"_s, u"White||plain"_s, u"192|-0.50|plain"_s,
            u"255|0|plain"_s, u"3|255 255 255|plain"_s, u"||ticked"_s, u"||clear"_s,
            u"1003||plain"_s, u"||plain"_s, u"||plain"_s}));
    // What the list paints: the white frame's swatch is white.
    QCOMPARE(
        sets.data(sets.index(2, SetColumn::Slot), ListTable::SlotColourRole).toUInt(), 0xFFFFFFu);
}

void TestWheelSlot::mediumNameIsStoredAsTyped_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("single quote") << u"Lee 'Moss' Green"_s;
    QTest::newRow("apostrophe") << u"Chocolate's Tint"_s;
    QTest::newRow("only quotes") << u"''"_s;
    QTest::newRow("statement text") << u"Red'); DELETE FROM wheel_table; --"_s;
    QTest::newRow("accented") << u"Rosé Pink"_s;
}

void TestWheelSlot::mediumNameIsStoredAsTyped()
{
    QFETCH(QString, name);

    // A gobo wheel stored before: a name that could end the statement must not reach it.
    QVERIFY(m_editor->connection().exec(
        u"INSERT INTO wheel_table (WHEEL_ATTRIBUTE_NAME, WHEEL_SLOT_MEDIA_NAME) "
        "VALUES ('GOBO', 'Breakup')"_s));
    WheelSlot slot(doc());
    fillScrollerFrame(slot, 0, 2, {name, u"10 20 30"_s});
    slot.CalcFromDmx();
    const SqlResult insert = slot.CommitToDB();
    QVERIFY2(insert.ok, qPrintable(insert.message));
    slot.AddRowToChanSets();

    QCOMPARE(storedNames(m_editor->connection()), QStringList({u"Breakup"_s, name}));
    QCOMPARE(doc().ListBoxChannelSets().cellText(0, SetColumn::Label), name);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestWheelSlot::flushRemovesOnlyScrollerSlots()
{
    QVERIFY(m_editor->connection().exec(
        u"INSERT INTO wheel_table (WHEEL_INDEX, WHEEL_SUBATTRIBUTE, WHEEL_ATTRIBUTE_NAME, "
        "WHEEL_SLOT_INDEX, WHEEL_SLOT_MEDIA_NAME) VALUES "
        "(0, 'SCROLLERSELECT', 'SCROLLER', 0, 'Red'), "
        "(0, 'GOBO1', 'GOBO', 0, 'Breakup'), "
        "(0, 'SCROLLERSELECT', 'SCROLLER', 1, 'Blue'), "
        "(1, 'COLOR1', 'COLOR', 0, 'Amber')"_s));

    // The slot at hand belongs to a gobo wheel; the flush still takes the scroller's slots.
    WheelSlot slot(doc());
    slot.WHEEL_ATTRIBUTE_NAME = u"GOBO"_s;
    const SqlResult flush = slot.FlushExistingRecords();
    QVERIFY2(flush.ok, qPrintable(flush.message));
    QCOMPARE(storedNames(m_editor->connection()), QStringList({u"Breakup"_s, u"Amber"_s}));

    // A new gel string replaces the old one.
    storeGelString(slot, {{u"Green"_s, u"0 255 0"_s}});
    QCOMPARE(
        storedNames(m_editor->connection()), QStringList({u"Breakup"_s, u"Amber"_s, u"Green"_s}));
}

void TestWheelSlot::refusedFrameIsReportedAndTheNextOneStored_data()
{
    QTest::addColumn<bool>("insideCommand");

    QTest::newRow("on its own") << false;
    QTest::newRow("inside a command's transaction") << true;
}

void TestWheelSlot::refusedFrameIsReportedAndTheNextOneStored()
{
    QFETCH(bool, insideCommand);

    QVERIFY(m_editor->connection().exec(
        u"CREATE TEMP TRIGGER refuse_gel BEFORE INSERT ON main.wheel_table "
        "WHEN NEW.WHEEL_SLOT_MEDIA_NAME = 'Refused' "
        "BEGIN SELECT RAISE(ABORT, 'gel refused'); END"_s));
    const QString failure = u"Error: gel refused"_s;
    const QList<Gel> gels
        = {{u"Red"_s, u"255 0 0"_s}, {u"Refused"_s, u"0 0 255"_s}, {u"White"_s, u"255 255 255"_s}};

    WheelSlot slot(doc());
    QList<SqlResult> inserts;
    QStringList collected;
    if (insideCommand) {
        SqlErrorScope errors(m_editor->connection());
        SqlTransaction command(m_editor->connection());
        inserts = storeGelString(slot, gels);
        QVERIFY(command.commit());
        collected = errors.messages();
        // The command shows its failures once it is over, not while the frames are stored.
        QVERIFY(m_editor->platform().messages.isEmpty());
    } else {
        inserts = storeGelString(slot, gels);
        collected = m_editor->platform().messages;
    }

    QCOMPARE(inserts.size(), 3);
    QVERIFY(inserts.at(0).ok);
    QVERIFY(!inserts.at(1).ok);
    QCOMPARE(inserts.at(1).message, failure);
    QVERIFY(inserts.at(2).ok);
    QCOMPARE(collected, QStringList {failure});
    // The refused frame leaves nothing behind and takes neither neighbour with it.
    QCOMPARE(storedNames(m_editor->connection()), QStringList({u"Red"_s, u"White"_s}));
    QVERIFY(!m_editor->connection().inTransaction());
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 3);
}

void TestWheelSlot::flushFailureIsReported()
{
    QVERIFY(m_editor->connection().exec(u"DROP TABLE wheel_table"_s));
    WheelSlot slot(doc());
    const SqlResult flush = slot.FlushExistingRecords();
    QVERIFY(!flush.ok);
    const QString failure = u"Error: no such table: wheel_table"_s;
    QCOMPARE(flush.message, failure);
    QCOMPARE(m_editor->platform().messages, QStringList {failure});
}

QTEST_GUILESS_MAIN(TestWheelSlot)
#include "tst_wheelslot.moc"
