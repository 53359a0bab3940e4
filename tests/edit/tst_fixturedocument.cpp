/*
 * Checks the editor's in-memory document and its two list tables without a view. Most tests build
 * a FixtureDocument on the connection held by m_editor, write cells, header fields or selections
 * through its setters, and read the outcome back through getters, item roles or signal spies. The
 * tables are linked through the document: selecting a DMX channel replaces the rows of the set
 * table, so a test that fills both has to mind the order.
 */
#include "EditorFixture.h"
#include "edit/FixtureDocument.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestFixtureDocument : public QObject
{
    Q_OBJECT

private slots:
    // Selecting a channel reads its sets from a working copy.
    void init()
    {
        // QtTest calls init before each test function and again for each data row, so no rows or
        // header texts carry over. If the check below fails, the test body is skipped.
        m_editor = std::make_unique<EditorFixture>();
        QVERIFY(m_editor->isValid());
    }
    void cleanup() { m_editor.reset(); }

    void tableShapes();
    void insertRow_data();
    void insertRow();
    void cellAddressing();
    void outOfRangeCells();
    void selection();
    void moveRow();
    void changesAreAnnounced();
    void resetRestoresOpeningState();
    void tagsAsRoles();
    void viewTicksOnlyAsk();
    void moveRowsKeepsTheContract();
    void beamIntensityWithinTheSlider_data();
    void beamIntensityWithinTheSlider();
    void headerReactions();
    void intensitySnapping_data();
    void intensitySnapping();

private:
    std::unique_ptr<EditorFixture> m_editor;
};

// Name and manufacturer drive derived fields. The short form drops the spaces and keeps the first
// eight characters: "Super Spot 2000" becomes SuperSpot2000 and then SuperSpo.
void TestFixtureDocument::headerReactions()
{
    FixtureDocument doc(m_editor->connection());
    QVERIFY(!doc.isFileNamePreviewShown());
    doc.setHeaderText(HeaderField::ShortName, QStringLiteral("Mine"));
    QVERIFY(!doc.isFileNamePreviewShown()); // short name changes have no follow-up
    doc.setHeaderText(HeaderField::Name, QStringLiteral("Super Spot 2000"));
    QCOMPARE(doc.headerText(HeaderField::ShortName), QStringLiteral("SuperSpo"));
    QVERIFY(doc.isFileNamePreviewShown());
    // Spaces turn into underscores and the three parts are joined with @. Manufacturer and mode
    // have not been set yet, so the placeholders manufacturer and 00 take their places.
    QCOMPARE(doc.fileNamePreview(), QStringLiteral("manufacturer@Super_Spot_2000@00.xml"));

    // A hand-made short name is overwritten by the next name change.
    doc.setHeaderText(HeaderField::ShortName, QStringLiteral("Mine"));
    doc.setHeaderText(HeaderField::Name, QStringLiteral("Wash 1"));
    QCOMPARE(doc.headerText(HeaderField::ShortName), QStringLiteral("Wash1"));

    doc.setHeaderText(HeaderField::Manufacturer, QStringLiteral("Acme Lights"));
    QCOMPARE(doc.headerText(HeaderField::ShortManufacturer), QStringLiteral("AcmeLigh"));
    doc.setHeaderText(HeaderField::Mode, QStringLiteral("Mode 1"));
    QCOMPARE(doc.fileNamePreview(), QStringLiteral("Acme_Lights@Wash_1@Mode_1.xml"));
}

// Intensities snap to the nearest thousand, with a half going up. 14500 and 12500 tell this from
// rounding to the even thousand, which would give 14000 and 12000.
void TestFixtureDocument::intensitySnapping_data()
{
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("snapped");
    QTest::newRow("14499") << 14499 << 14000;
    QTest::newRow("14500 rounds up") << 14500 << 15000;
    QTest::newRow("12500 rounds up") << 12500 << 13000;
    QTest::newRow("minimum") << 5000 << 5000;
    QTest::newRow("maximum") << 20000 << 20000;
    QTest::newRow("19999") << 19999 << 20000;
}

void TestFixtureDocument::intensitySnapping()
{
    QFETCH(int, moved);
    QFETCH(int, snapped);
    QCOMPARE(FixtureDocument::snappedBeamIntensity(moved), snapped);
}

// Pins the layout that the column enums rely on. A column added or moved shifts the indexes after
// it, so headings, widths and enum values have to change together. Columns of width 0, such as
// UID, still count and stay addressable.
void TestFixtureDocument::tableShapes()
{
    FixtureDocument doc(m_editor->connection());
    const ListTable &dmx = doc.ListBoxDMXChannels();
    QCOMPARE(dmx.headings(),
        (QStringList {
            u"Coarse"_s, u"Fine"_s, u"Attribute"_s, u"UID"_s, u"StartAddr"_s, u"Highlight"_s}));
    QCOMPARE(dmx.columnWidths(), (QList<double> {0.5, 0.5, 1.5, 0.0, 0.7, 0.7}));
    QCOMPARE(dmx.selectionMode(), ListTable::SelectionMode::Single);
    QCOMPARE(dmx.headings().at(DmxColumn::UID), QStringLiteral("UID"));
    QCOMPARE(dmx.headings().at(DmxColumn::StartAddr), QStringLiteral("StartAddr"));

    const ListTable &sets = doc.ListBoxChannelSets();
    QCOMPARE(sets.headings(),
        (QStringList {u"3D Subattribute"_s, u"Label"_s, u"DmxFrom"_s, u"DmxTo"_s, u"Slot"_s,
            u"Auto-Create"_s, u"Default"_s, u"UID"_s, u"FunctionID"_s, u"SetID"_s}));
    QCOMPARE(sets.columnWidths(), (QList<double> {4, 4, 1.8, 1.5, 1.2, 2.2, 1.5, 0, 0, 0}));
    QCOMPARE(sets.selectionMode(), ListTable::SelectionMode::Multiple);
    QCOMPARE(sets.headings().at(SetColumn::Default), QStringLiteral("Default"));
}

// Each row gives the texts already in column 0, the index asked for, the texts expected afterwards
// and the index the new row really got. An index outside the table is clamped to the range from 0
// to the row count rather than refused.
void TestFixtureDocument::insertRow_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("lastAdded");

    // The add command inserts at mRowDmxChannels; on an empty list that is 0, the row count.
    QTest::newRow("empty list, index 0") << QStringList {} << 0 << QStringList {u"new"_s} << 0;
    QTest::newRow("index equals row count appends")
        << QStringList {u"a"_s, u"b"_s} << 2 << QStringList {u"a"_s, u"b"_s, u"new"_s} << 2;
    // With two rows the index 7 is cut to 2, and lastAddedRowIndex reports 2, not the 7 asked for.
    QTest::newRow("index past the end appends")
        << QStringList {u"a"_s, u"b"_s} << 7 << QStringList {u"a"_s, u"b"_s, u"new"_s} << 2;
    QTest::newRow("inside inserts before")
        << QStringList {u"a"_s, u"b"_s} << 1 << QStringList {u"a"_s, u"new"_s, u"b"_s} << 1;
    QTest::newRow("front") << QStringList {u"a"_s, u"b"_s} << 0
                           << QStringList {u"new"_s, u"a"_s, u"b"_s} << 0;
    QTest::newRow("negative index goes to the front")
        << QStringList {u"a"_s} << -3 << QStringList {u"new"_s, u"a"_s} << 0;
}

void TestFixtureDocument::insertRow()
{
    QFETCH(QStringList, existing);
    QFETCH(int, index);
    QFETCH(QStringList, expected);
    QFETCH(int, lastAdded);

    FixtureDocument doc(m_editor->connection());
    ListTable &dmx = doc.ListBoxDMXChannels();
    for (const QString &text : existing)
        dmx.addRow(text);
    dmx.insertRow(index, QStringLiteral("new"));
    QCOMPARE(dmx.lastAddedRowIndex(), lastAdded);
    QStringList column0;
    for (int row = 0; row < dmx.rowCount(); ++row)
        column0 << dmx.cellText(row, DmxColumn::Coarse);
    QCOMPARE(column0, expected);
    // The other cells of a new row are empty.
    for (int column = 1; column < dmx.columnCount(); ++column)
        QVERIFY(dmx.cellText(lastAdded, column).isEmpty());
}

// Cells are written through the column enums and first read back through plain numbers, which pins
// the enum values as well as the storage: Attribute is 2, UID is 3 and StartAddr is 4.
void TestFixtureDocument::cellAddressing()
{
    FixtureDocument doc(m_editor->connection());
    ListTable &dmx = doc.ListBoxDMXChannels();
    dmx.addRow(QStringLiteral("1"));
    dmx.addRow(QStringLiteral("2"));
    dmx.setCellText(1, DmxColumn::Attribute, QStringLiteral("PAN"));
    dmx.setCellText(1, DmxColumn::UID, QStringLiteral("1002"));
    dmx.setCellType(1, DmxColumn::StartAddr, ListTable::CellType::CheckBox);
    dmx.setCellCheck(1, DmxColumn::StartAddr, true);
    dmx.setCellTag(1, DmxColumn::StartAddr, QStringLiteral("2"));
    dmx.setCellDuplicate(0, DmxColumn::Coarse, true);

    QCOMPARE(dmx.cellText(1, 2), QStringLiteral("PAN"));
    QCOMPARE(dmx.cellText(1, 3), QStringLiteral("1002"));
    QCOMPARE(dmx.cellType(1, 4), ListTable::CellType::CheckBox);
    QCOMPARE(dmx.cellType(0, 4), ListTable::CellType::Plain);
    QVERIFY(dmx.cellCheck(1, 4));
    QVERIFY(!dmx.cellCheck(0, 4));
    QCOMPARE(dmx.cellTag(1, 4), QStringLiteral("2"));
    QVERIFY(dmx.cellDuplicate(0, 0));
    QVERIFY(dmx.cellTag(0, 0).isEmpty());
    QVERIFY(!dmx.cellDuplicate(1, 0));
    // Text, tag and check state of one cell are independent.
    QVERIFY(dmx.cellText(1, 4).isEmpty());

    // Removing row 0 moves row 1 up together with its text and check state, so a row index kept
    // from before a removal is stale.
    dmx.removeRow(0);
    QCOMPARE(dmx.rowCount(), 1);
    QCOMPARE(dmx.cellText(0, DmxColumn::UID), QStringLiteral("1002"));
    QVERIFY(dmx.cellCheck(0, DmxColumn::StartAddr));
    QCOMPARE(doc.ListBoxChannelSets().rowCount(), 0);

    dmx.removeAllRows();
    QCOMPARE(dmx.rowCount(), 0);
    QCOMPARE(dmx.lastAddedRowIndex(), -1);
}

// Writes outside the table are dropped, and reads outside it give an empty text or an unchecked
// box. The set table has columns 0 to 9 and one row here, so row 1 and column 10 are the first
// indexes out of range.
void TestFixtureDocument::outOfRangeCells()
{
    FixtureDocument doc(m_editor->connection());
    ListTable &sets = doc.ListBoxChannelSets();
    sets.addRow(QStringLiteral("GOBO1"));
    // Created after addRow, so a dataChanged counted here could only come from the rejected calls.
    QSignalSpy changed(&sets, &ListTable::dataChanged);
    sets.setCellText(1, 0, QStringLiteral("x"));
    sets.setCellText(0, 10, QStringLiteral("x"));
    sets.setCellText(-1, 0, QStringLiteral("x"));
    sets.setCellCheck(0, -1, true);
    sets.removeRow(5);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(sets.rowCount(), 1);
    QVERIFY(sets.cellText(3, 0).isEmpty());
    QVERIFY(sets.cellTag(0, 99).isEmpty());
    QVERIFY(!sets.cellCheck(-1, 5));
}

void TestFixtureDocument::selection()
{
    FixtureDocument doc(m_editor->connection());
    ListTable &dmx = doc.ListBoxDMXChannels();
    ListTable &sets = doc.ListBoxChannelSets();
    for (int i = 0; i < 3; ++i) {
        dmx.addRow();
        sets.addRow();
    }
    // The set rows are checked before a channel is selected, because that selection replaces the
    // contents of the set table.
    sets.setSelected(0, true);
    sets.setSelected(2, true);
    QCOMPARE(sets.selectedRows(), (QList<int> {0, 2}));
    QCOMPARE(sets.listIndex(), 0);
    // setListIndex replaces the whole selection, so rows 0 and 2 go and 1 alone remains. Passing
    // -1 clears it.
    sets.setListIndex(1);
    QCOMPARE(sets.selectedRows(), QList<int> {1});
    sets.setListIndex(-1);
    QVERIFY(sets.selectedRows().isEmpty());

    QCOMPARE(dmx.listIndex(), -1);
    // The three set rows added above are still there at this point. They go once a channel is
    // selected, as these channels have no stored sets.
    dmx.setSelected(0, true);
    dmx.setSelected(2, true); // single selection: the first is deselected
    QCOMPARE(dmx.selectedRows(), QList<int> {2});
    QCOMPARE(dmx.listIndex(), 2);
    // The selected channel is the current one, and the set list shows its sets (none here).
    QCOMPARE(doc.mRowDmxChannels, 2);
    QCOMPARE(sets.rowCount(), 0);
}

// The second argument is the final index of the row, not the row to insert before: moving a from 0
// to 2 gives b, c, a, d, where inserting before row 2 would give b, a, c, d.
void TestFixtureDocument::moveRow()
{
    FixtureDocument doc(m_editor->connection());
    ListTable &dmx = doc.ListBoxDMXChannels();
    for (const char *text : {"a", "b", "c", "d"})
        dmx.addRow(QString::fromLatin1(text));
    dmx.moveRow(0, 2);
    QStringList order;
    for (int row = 0; row < dmx.rowCount(); ++row)
        order << dmx.cellText(row, 0);
    QCOMPARE(order, (QStringList {u"b"_s, u"c"_s, u"a"_s, u"d"_s}));
}

void TestFixtureDocument::changesAreAnnounced()
{
    FixtureDocument doc(m_editor->connection());
    ListTable &dmx = doc.ListBoxDMXChannels();
    QSignalSpy inserted(&dmx, &ListTable::rowsInserted);
    QSignalSpy changed(&dmx, &ListTable::dataChanged);
    QSignalSpy removed(&dmx, &ListTable::rowsRemoved);
    QSignalSpy reset(&dmx, &ListTable::modelReset);
    // Qt's own checker watches every change for the model contract.
    QAbstractItemModelTester tester(&dmx, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy header(&doc, &FixtureDocument::headerTextChanged);
    QSignalSpy panel(&doc, &FixtureDocument::panelTextChanged);

    dmx.addRow(QStringLiteral("1"));
    dmx.insertRow(0, QStringLiteral("2"));
    QCOMPARE(inserted.count(), 2);
    // rowsInserted carries the parent, the first row and the last row, so argument 1 of the second
    // emission is the row where the insertion began.
    QCOMPARE(inserted.at(1).at(1).toInt(), 0);
    dmx.setCellText(0, DmxColumn::Attribute, QStringLiteral("DIM"));
    dmx.setCellText(0, DmxColumn::Attribute, QStringLiteral("DIM")); // unchanged: no signal
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().column(), int(DmxColumn::Attribute));
    dmx.removeRow(1);
    QCOMPARE(removed.count(), 1);
    // Clearing is announced as a model reset, so a listener that follows only rowsRemoved cannot
    // rely on hearing of it.
    dmx.removeAllRows();
    QCOMPARE(reset.count(), 1);

    doc.setHeaderText(HeaderField::Name, QStringLiteral("Super Spot"));
    QCOMPARE(header.count(), 2); // the name and the short name it proposes
    QCOMPARE(doc.headerText(HeaderField::Name), QStringLiteral("Super Spot"));
    doc.setPanelText(PanelField::PhysicalTo, QStringLiteral("540"));
    QCOMPARE(panel.count(), 1);
}

// The opening values are checked first and then changed, along with the tables and the plain
// members, so a value found after reset is known to have been restored and not just left alone.
void TestFixtureDocument::resetRestoresOpeningState()
{
    FixtureDocument doc(m_editor->connection());
    QCOMPARE(doc.headerText(HeaderField::FixtureClass), QStringLiteral("Headmover"));
    QCOMPARE(doc.headerText(HeaderField::BeamType), QStringLiteral("Spot"));
    QCOMPARE(doc.beamIntensity(), 12000);

    doc.ListBoxDMXChannels().addRow(QStringLiteral("1"));
    doc.ListBoxChannelSets().addRow(QStringLiteral("DIM"));
    doc.setHeaderText(HeaderField::Manufacturer, QStringLiteral("L'Amp & Co"));
    doc.setHeaderText(HeaderField::FixtureClass, QStringLiteral("LED"));
    doc.setBeamIntensity(15000);
    doc.setPanelText(PanelField::EncoderFrom, QStringLiteral("0"));
    doc.mUIDCurrent = QStringLiteral("1001");
    doc.mRowDmxChannels = 3;
    doc.setWarningDuplicateChannel(true);
    doc.isOpenOtherWindow = true;

    doc.reset();
    QCOMPARE(doc.ListBoxDMXChannels().rowCount(), 0);
    QCOMPARE(doc.ListBoxChannelSets().rowCount(), 0);
    QVERIFY(doc.headerText(HeaderField::Manufacturer).isEmpty());
    QCOMPARE(doc.headerText(HeaderField::FixtureClass), QStringLiteral("Headmover"));
    QCOMPARE(doc.beamIntensity(), 12000);
    QVERIFY(doc.panelText(PanelField::EncoderFrom).isEmpty());
    QVERIFY(doc.mUIDCurrent.isEmpty());
    QCOMPARE(doc.mRowDmxChannels, 0);
    QVERIFY(!doc.WarningDuplicateChannel());
    QVERIFY(!doc.isOpenOtherWindow);
}

// Tags are stored as text, and the model turns them into role data by column: a break number on
// StartAddr, a colour on Slot, values on DmxFrom and Default.
void TestFixtureDocument::tagsAsRoles()
{
    FixtureDocument doc(m_editor->connection());
    ListTable &dmx = doc.ListBoxDMXChannels();
    dmx.addRow(QStringLiteral("1"));
    dmx.setCellDuplicate(0, DmxColumn::Coarse, true);
    dmx.setCellTag(0, DmxColumn::StartAddr, QStringLiteral("3"));
    QCOMPARE(dmx.index(0, DmxColumn::Coarse).data(ListTable::CollisionRole).toBool(), true);
    QCOMPARE(dmx.index(0, DmxColumn::Fine).data(ListTable::CollisionRole).toBool(), false);
    QCOMPARE(dmx.index(0, DmxColumn::StartAddr).data(ListTable::BreakNumberRole).toInt(), 3);
    // A role belongs to its column: the break number is no collision mark.
    QVERIFY(!dmx.index(0, DmxColumn::StartAddr).data(ListTable::CollisionRole).isValid());

    ListTable &sets = doc.ListBoxChannelSets();
    // A slot tag holds red, green and blue in decimal, and the colour is packed as 0xRRGGBB. Parts
    // are limited to 0 to 255 and an unreadable part counts as 0, so "300 -5 x" becomes 255, 0, 0.
    // Blank tags and "0 0 0" give an invalid QVariant, which means no colour rather than black.
    const struct
    {
        const char *tag;
        QVariant colour;
    } cases[]
        = {{"255 0 0", QVariant(0xff0000u)}, {"0 128 255", QVariant(0x0080ffu)}, {"  ", QVariant()},
            {"", QVariant()}, {"0 0 0", QVariant()}, {"300 -5 x", QVariant(0xff0000u)}};
    for (const auto &slot : cases) {
        sets.addRow(QStringLiteral("GOBO1"));
        const int row = sets.lastAddedRowIndex();
        sets.setCellTag(row, SetColumn::Slot, QLatin1String(slot.tag));
        QCOMPARE(sets.index(row, SetColumn::Slot).data(ListTable::SlotColourRole), slot.colour);
    }
    sets.setCellTag(0, SetColumn::DmxFrom, QStringLiteral("12"));
    sets.setCellTag(0, SetColumn::Default, QStringLiteral("128"));
    QCOMPARE(sets.index(0, SetColumn::DmxFrom).data(ListTable::SlotFromRole).toString(),
        QStringLiteral("12"));
    QCOMPARE(sets.index(0, SetColumn::Default).data(ListTable::DefaultValueRole).toString(),
        QStringLiteral("128"));
}

// A tick made in a view is a request. The model keeps its state, returns false and emits
// checkToggleRequested with the wanted state as argument 2; the box itself changes through a call
// such as setCellCheck.
void TestFixtureDocument::viewTicksOnlyAsk()
{
    FixtureDocument doc(m_editor->connection());
    ListTable &dmx = doc.ListBoxDMXChannels();
    dmx.addRow(QStringLiteral("1"));
    dmx.setCellType(0, DmxColumn::StartAddr, ListTable::CellType::CheckBox);
    dmx.setCellCheck(0, DmxColumn::StartAddr, true);
    QSignalSpy asked(&dmx, &ListTable::checkToggleRequested);
    // What a view does when the user clears the box.
    QVERIFY(!dmx.setData(dmx.index(0, DmxColumn::StartAddr), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(dmx.cellCheck(0, DmxColumn::StartAddr));
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.first().at(2).toBool(), false);
    // Plain cells are no check boxes.
    QVERIFY(!dmx.setData(dmx.index(0, DmxColumn::Coarse), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(asked.count(), 1);
}

// Covers Qt's own move call, whose last argument is the row to insert before, unlike that of
// moveRow.
void TestFixtureDocument::moveRowsKeepsTheContract()
{
    FixtureDocument doc(m_editor->connection());
    ListTable &sets = doc.ListBoxChannelSets();
    QAbstractItemModelTester tester(&sets, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Each row gives just its first cell. The table still has ten columns, so cells left out must
    // not shrink it.
    sets.appendRows({{{QStringLiteral("a")}}, {{QStringLiteral("b")}}, {{QStringLiteral("c")}}});
    QCOMPARE(sets.rowCount(), 3);
    QCOMPARE(sets.columnCount(), 10);
    QVERIFY(sets.moveRows(QModelIndex(), 2, 1, QModelIndex(), 0));
    // Before row 1 is where row 0 already stands. Qt's beginMoveRows refuses such a move, so the
    // model has to turn it down and return false.
    QVERIFY(!sets.moveRows(QModelIndex(), 0, 1, QModelIndex(), 1)); // onto itself
    QStringList order;
    for (int row = 0; row < sets.rowCount(); ++row)
        order << sets.cellText(row, 0);
    QCOMPARE(order, (QStringList {u"c"_s, u"a"_s, u"b"_s}));
    QVERIFY(sets.flags(sets.index(0, 0)) & Qt::ItemIsDragEnabled);
    QCOMPARE(sets.supportedDropActions(), Qt::MoveAction);
}

// setBeamIntensity limits the value to the range from 5000 to 20000 but does not snap it: 14321 is
// held as given, though snappedBeamIntensity would make it 14000.
void TestFixtureDocument::beamIntensityWithinTheSlider_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("held");
    QTest::newRow("missing in a file") << 0 << 5000;
    QTest::newRow("below") << 1000 << 5000;
    QTest::newRow("inside") << 14321 << 14321;
    QTest::newRow("above") << 25000 << 20000;
}

void TestFixtureDocument::beamIntensityWithinTheSlider()
{
    QFETCH(int, given);
    QFETCH(int, held);
    FixtureDocument doc(m_editor->connection());
    doc.setBeamIntensity(given);
    QCOMPARE(doc.beamIntensity(), held);
}

// APPLESS runs the tests without an application object, so nothing here may depend on an event
// loop or on widgets.
QTEST_APPLESS_MAIN(TestFixtureDocument)
#include "tst_fixturedocument.moc"
