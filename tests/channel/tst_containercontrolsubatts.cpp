/*
 * Runs the sub-attribute panel of the main window against a small imported fixture and follows a
 * value from the field on screen into the two working tables and on into the exported file. A test
 * selects a channel, clicks the box that unlocks the fields, types and leaves the field, then
 * reads the places back. The order counts: the fields stay disabled until the box is clicked, and
 * a value is stored when its field loses focus. Other tests check that nothing is written when a
 * field is locked, merely passed through, or shown for a function the channel lacks.
 */
#include "ListLookups.h"
#include "MainWindowTest.h"
#include "channel/ContainerControlSubAtts.h"
#include "channel/commands/ChannelCommands.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "edit/ChannelSetList.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "editor/Window1.h"
#include "export/XmlWriteFixtureType.h"
#include "import/ImportCommand.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// DIM on 8 bit with a function starting half way (8388608 shows as 127 and would come back as
// 8355711), PAN on 16 bit, and two DUMMY channels whose functions share one sub-attribute and
// attribute; the first of them carries the names a console shows for it.
const QByteArray kFixture = R"(<ORVO><FixtureType name="Panel" mode="1"><Modules><Module>
 <ChannelType attribute="DIM" coarse="1"><ChannelFunction subattribute="DIM" attribute="DIM"
   from="0" to="100" physfrom="0" physto="1" min_dmx_24="8388608" max_dmx_24="16777215">
   <ChannelSet index="0" name="Half" from_dmx="128" to_dmx="255"/></ChannelFunction></ChannelType>
 <ChannelType attribute="PAN" coarse="2" fine="3"><ChannelFunction subattribute="PAN" attribute="PAN"
   from="-270" to="270" physfrom="-270" physto="270" min_dmx_24="0" max_dmx_24="16777215">
   <ChannelSet index="0" name="All" from_dmx="0" to_dmx="65535"/></ChannelFunction></ChannelType>
 <ChannelType attribute="DUMMY" coarse="4"><ChannelFunction subattribute="DUMMY" attribute="DUMMY"
   from="0" to="100" physfrom="0" physto="1" min_dmx_24="0" max_dmx_24="16777215"
   subattribute_user_name="Left" preset_user_name="Spare">
   <ChannelSet index="0" name="A" from_dmx="0" to_dmx="255"/></ChannelFunction></ChannelType>
 <ChannelType attribute="DUMMY" coarse="5"><ChannelFunction subattribute="DUMMY" attribute="DUMMY"
   from="0" to="100" physfrom="0" physto="1" min_dmx_24="0" max_dmx_24="16777215">
   <ChannelSet index="0" name="B" from_dmx="0" to_dmx="255"/></ChannelFunction></ChannelType>
</Module></Modules></FixtureType></ORVO>)";

// Row numbers in the channel list, in the order of the fixture's ChannelType elements. They are
// not DMX numbers: PAN takes coarse 2 and fine 3, so FirstDummy is row 2 but coarse 4, and
// SecondDummy is row 3 but coarse 5.
enum Row { Dim, Pan, FirstDummy, SecondDummy };

// Both working tables as text, to see that nothing was written.
QStringList storedTables(SqlConnection &db)
{
    // quote() turns NULL into the word NULL. Without it one NULL would make the whole joined text
    // NULL and hide changes in the other columns of that row. The fixed sort orders make two
    // snapshots comparable, and an added or removed row shows as well because the lists then
    // differ in length. The physical range is compared in the first table only.
    return db.column(u"SELECT quote(CHANNELFUNCTION_FROM) || quote(CHANNELFUNCTION_TO) "
                     "|| quote(CHANNELFUNCTION_PHYSFROM) || quote(CHANNELFUNCTION_PHYSTO) "
                     "|| quote(CHANNELFUNCTION_MIN_DMX_24) || "
                     "quote(CHANNELFUNCTION_MAX_DMX_24) FROM channeltype_table "
                     "ORDER BY rowid"_s)
        + db.column(u"SELECT quote(CFT_CHANNELFUNCTION_FROM) || "
                    "quote(CFT_CHANNELFUNCTION_TO) || "
                    "quote(CFT_CHANNELFUNCTION_MIN_DMX_24) || "
                    "quote(CFT_CHANNELFUNCTION_MAX_DMX_24) FROM channelfunction_table "
                    "ORDER BY P_KEY"_s);
}

} // namespace

class TestContainerControlSubAtts : public MainWindowTest
{
    Q_OBJECT

protected:
    void prepared() override;

private slots:
    // Qt Test pairs a test with its data by the _data suffix and runs the test once for each row
    // added there, so both names have to change together.
    void showsTheChannelsResolution_data();
    void showsTheChannelsResolution();
    void lockedUntilEditingIsAllowed();
    void typedValuesAreStored_data();
    void typedValuesAreStored();
    void passingThroughStoresNothing();
    void anEditChangesThisChannelOnly();
    void unknownFunctionStoresNothing();
    void userNamesAreShownAndEdited();

private:
    FixtureDocument &doc() { return m_editor->document(); }
    ContainerControlSubAtts *panel() const { return m_window->subAttributePanel(); }
    QLineEdit *field(const char *name) const
    {
        // The name must be the object name of a line edit inside the panel. findChild() gives null
        // for anything else, and the tests use the result without checking it.
        return panel()->findChild<QLineEdit *>(QLatin1String(name));
    }
    QCheckBox *allowEditing() const { return panel()->findChild<QCheckBox *>(u"CheckBox1"_s); }
    void selectChannel(int row) { selectAfresh(doc().ListBoxDMXChannels(), row); }
    // Types into a field as the user does and leaves it for the next one.
    void typeAndLeave(QLineEdit *edit, const QString &text)
    {
        // Real key events go through the same input checks as a user's typing, which setText()
        // would pass by. The old text is selected and deleted first, so an empty text leaves the
        // field empty; the user name test removes a name that way. The Tab at the end moves the
        // focus on, and losing the focus is what stores the value.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // The file an export to a folder writes.
    QByteArray exported()
    {
        // A fresh numbered folder for each call keeps earlier exports out of the way, so the one
        // file found below is the one just written.
        const QString out = m_editor->filePath(u"export%1"_s.arg(++m_exports));
        const QString trn2 = out + u"/trn2"_s;
        const QString pyx2 = out + u"/pyx2"_s;
        // Both target folders have to exist before the writer runs, though only the file in the
        // first one is read back.
        if (!QDir().mkpath(trn2) || !QDir().mkpath(pyx2))
            return {};
        XmlWriteFixtureType writer(m_editor->workspace());
        writer.exportLocationTrn2 = trn2;
        writer.exportLocationPyx2 = pyx2;
        writer.writeFixtureFile();
        const QStringList files = QDir(trn2).entryList(QDir::Files);
        // No file, or more than one, gives an empty result instead of a guess. Searches for text
        // in it then fail, but two empty results would compare as equal, so a test that compares
        // exports should first look for known content.
        if (files.size() != 1)
            return {};
        QFile file(QDir(trn2).filePath(files.first()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Counts the exports of this test object and so names their folders: export1, export2 and so
    // on.
    int m_exports = 0;
};

void TestContainerControlSubAtts::prepared()
{
    // The fixture goes in through the import, so the tests work on the records an import makes and
    // not on rows written by hand. A failed check returns from here before the window is
    // refreshed.
    QVERIFY(importFixture(m_editor->workspace(), kFixture).ok);
    m_window->WarningTimerAction();
}

void TestContainerControlSubAtts::showsTheChannelsResolution_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("title");
    // One 8-bit step is 16777215 / 255 = 65793. The lower end, 8388608 / 65793, is about 127.5 and
    // shows as 127 with the fraction dropped; the upper end gives exactly 255.
    QTest::newRow("8 bit") << int(Dim)
                           << QStringList {u"0"_s, u"100"_s, u"0"_s, u"1"_s, u"127"_s, u"255"_s}
                           << u"(0-255) 8-bit"_s << u"Subattribute: DIM"_s;
    // With a fine channel the same 24-bit range of 0 to 16777215 is shown as 0 to 65535. The
    // encoder and physical values are not scaled.
    QTest::newRow("16 bit") << int(
        Pan) << QStringList {u"-270"_s, u"270"_s, u"-270"_s, u"270"_s, u"0"_s, u"65535"_s}
                            << u"(0-65535) 16-bit"_s << u"Subattribute: PAN"_s;
}

void TestContainerControlSubAtts::showsTheChannelsResolution()
{
    QFETCH(int, row);
    QFETCH(QStringList, shown);
    QFETCH(QString, range);
    QFETCH(QString, title);
    selectChannel(row);
    QStringList texts;
    // The order of these names has to match the order of the texts in the data rows: encoder
    // range, physical range, then DMX range, each from before to.
    for (const char *name : {"TextFieldFeatureFrom", "TextFieldFeatureTo",
             "TextFieldFeaturePhysicalFrom", "TextFieldFeaturePhysicalTo",
             "TextFieldFeatureDmxRangeFrom", "TextFieldFeatureDmxRangeTo"})
        texts << field(name)->text();
    QCOMPARE(texts, shown);
    QCOMPARE(panel()->findChild<QLabel *>(u"LabelFeatureDmxRange"_s)->text(), range);
    // The label holds the bare name, so the part of the title after the first space is compared:
    // "Subattribute: DIM" gives "DIM".
    QCOMPARE(panel()->findChild<QLabel *>(u"LabelSubAttributeCurrent"_s)->text(),
        title.section(u' ', 1));
    // The label keeps the name but stays hidden; what the user sees is the title of the group box
    // in the main window.
    QVERIFY(!panel()->findChild<QLabel *>(u"LabelSubAttributeCurrent"_s)->isVisible());
    QCOMPARE(m_window->findChild<QGroupBox *>(u"GroupBox1"_s)->title(), title);
    QCOMPARE(panel()->mBitSize, row == Pan ? 16 : 8);
}

void TestContainerControlSubAtts::lockedUntilEditingIsAllowed()
{
    selectChannel(Dim);
    QLineEdit *to = field("TextFieldFeatureTo");
    QVERIFY(!to->isEnabled());
    QVERIFY(allowEditing()->isEnabled());
    QVERIFY(!allowEditing()->isChecked());
    // A locked field takes no focus and stores nothing.
    const QStringList before = storedTables(m_editor->connection());
    to->setFocus();
    QVERIFY(!to->hasFocus());
    // A disabled field cannot lose focus, so the handler is called directly to show that it
    // refuses by itself. The typed 42 differs from the stored 100, so a write would show up in the
    // tables.
    panel()->LostFocusUpdate(u"TextFieldFeatureTo"_s, u"42"_s);
    QCOMPARE(storedTables(m_editor->connection()), before);

    allowEditing()->click();
    // The one box unlocks every line edit of the panel, the user name fields included.
    for (QLineEdit *edit : panel()->findChildren<QLineEdit *>())
        QVERIFY(edit->isEnabled());

    // With no channel left there is nothing to edit: the box is cleared and the fields lock.
    QVERIFY(m_editor->edits().startAgain().ok);
    // The refresh is called by hand, so the checks below can follow at once without waiting for
    // events.
    m_window->WarningTimerAction();
    QVERIFY(!allowEditing()->isEnabled());
    QVERIFY(!allowEditing()->isChecked());
    QVERIFY(!to->isEnabled());
    QVERIFY(to->text().isEmpty());
}

void TestContainerControlSubAtts::typedValuesAreStored_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    // The name serves three times: as a column of channeltype_table, with CFT_ in front as a
    // column of channelfunction_table, and as a key of the attribute map in the test. A new data
    // row needs a name that works in all three.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // 128 * 65793 = 8421504. This value comes back as 128, because it is a whole number of 8-bit
    // steps.
    QTest::newRow("8-bit DMX to") << int(Dim) << u"TextFieldFeatureDmxRangeTo"_s << u"128"_s
                                  << u"CHANNELFUNCTION_MAX_DMX_24"_s << u"8421504"_s << u"128"_s;
    // 300 is above the 8-bit limit, so it is cut to 255 before scaling, and the field shows the
    // corrected value after it is left.
    QTest::newRow("8-bit DMX past full")
        << int(Dim) << u"TextFieldFeatureDmxRangeTo"_s << u"300"_s
        << u"CHANNELFUNCTION_MAX_DMX_24"_s << u"16777215"_s << u"255"_s;
    // The top of the 16-bit range must reach the full 24-bit value, 16777215. A plain shift by
    // eight bits would stop at 16776960.
    QTest::newRow("16-bit DMX from")
        << int(Pan) << u"TextFieldFeatureDmxRangeFrom"_s << u"65535"_s
        << u"CHANNELFUNCTION_MIN_DMX_24"_s << u"16777215"_s << u"65535"_s;
    // The minus key has no effect in a DMX field, so the keys "-5" leave 5, stored as 5 * 65793 =
    // 328965.
    QTest::newRow("minus refused in DMX")
        << int(Dim) << u"TextFieldFeatureDmxRangeFrom"_s << u"-5"_s
        << u"CHANNELFUNCTION_MIN_DMX_24"_s << u"328965"_s << u"5"_s;
    // Encoder and physical values are stored as typed, with their sign and without scaling to the
    // channel's resolution.
    QTest::newRow("encoder as typed") << int(Dim) << u"TextFieldFeatureFrom"_s << u"-270"_s
                                      << u"CHANNELFUNCTION_FROM"_s << u"-270"_s << u"-270"_s;
    QTest::newRow("physical as typed") << int(Pan) << u"TextFieldFeaturePhysicalTo"_s << u"315"_s
                                       << u"CHANNELFUNCTION_PHYSTO"_s << u"315"_s << u"315"_s;
}

void TestContainerControlSubAtts::typedValuesAreStored()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    selectChannel(row);
    allowEditing()->click();
    QLineEdit *edit = field(name.toLatin1().constData());
    typeAndLeave(edit, typed);
    const QString uid = doc().ListBoxDMXChannels().cellText(row, DmxColumn::UID);
    // DISTINCT folds the channel's records into one row when they agree. If the edit reached only
    // some of them, two rows would come back and the comparison would fail. The column name is
    // joined into the text because SQL cannot bind a name, while the UID is bound.
    const SqlRows rows = guardedRead(m_editor->connection(),
        u"SELECT DISTINCT "_s + column + u" FROM channeltype_table WHERE ACTUAL_UID = ?"_s,
        {uid.toLongLong()});
    QCOMPARE(rows.rows, QList<QStringList> {{stored}});
    // What the user gave the function is what the next new function of its pair starts with;
    // the file has it too.
    const SqlRows saved = guardedRead(m_editor->connection(),
        u"SELECT CFT_"_s + column
            + u" FROM channelfunction_table WHERE "
              "CFT_CHANNELFUNCTION_ATTRIBUTE_NAME = ? ORDER BY P_KEY DESC LIMIT 1"_s,
        {doc().ListBoxDMXChannels().cellText(row, DmxColumn::Attribute)});
    QCOMPARE(saved.rows, QList<QStringList> {{stored}});
    QCOMPARE(edit->text(), shown);
    // Maps the table columns used in the data rows to the attribute names in the exported file. A
    // column missing here would give an empty name and a search that finds nothing.
    const QMap<QString, QString> fileAttribute {{u"CHANNELFUNCTION_FROM"_s, u"from"_s},
        {u"CHANNELFUNCTION_PHYSTO"_s, u"physto"_s},
        {u"CHANNELFUNCTION_MIN_DMX_24"_s, u"min_dmx_24"_s},
        {u"CHANNELFUNCTION_MAX_DMX_24"_s, u"max_dmx_24"_s}};
    // Checked before the export, so a message found here comes from the steps up to and including
    // the edit.
    QVERIFY(m_editor->platform().messages.isEmpty());
    // The leading space makes the match start at the beginning of an attribute name: without it,
    // from="0" would also be found inside physfrom="0".
    QVERIFY(exported().contains(
        (u" "_s + fileAttribute.value(column) + u"=\""_s + stored + u'"').toUtf8()));
}

void TestContainerControlSubAtts::passingThroughStoresNothing()
{
    const QByteArray before = exported();
    // Shows that the export worked and carries the exact value. Without this check two failed,
    // empty exports would pass the comparison at the end.
    QVERIFY(before.contains("min_dmx_24=\"8388608\""));
    const QStringList tables = storedTables(m_editor->connection());
    selectChannel(Dim);
    allowEditing()->click();
    // Into every field and out again without a key typed: 8388608 shows as 127 and would come
    // back as 8355711 if a passage stored what it shows.
    for (const char *name : {"TextFieldFeatureFrom", "TextFieldFeatureTo",
             "TextFieldFeaturePhysicalFrom", "TextFieldFeaturePhysicalTo",
             "TextFieldFeatureDmxRangeFrom", "TextFieldFeatureDmxRangeTo"}) {
        QLineEdit *edit = field(name);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Tab);
        // Passes the handler the text the field already shows, so leaving without a change is
        // tested even if the focus event did not arrive.
        panel()->LostFocusUpdate(edit->objectName(), edit->text());
    }
    QCOMPARE(storedTables(m_editor->connection()), tables);
    QCOMPARE(exported(), before);
}

void TestContainerControlSubAtts::anEditChangesThisChannelOnly()
{
    selectChannel(SecondDummy);
    allowEditing()->click();
    typeAndLeave(field("TextFieldFeatureTo"), u"50"_s);
    // A reference, not a copy, so the lookups below read the list as it stands after the edit.
    const ListTable &dmx = doc().ListBoxDMXChannels();
    // Reads the encoder end from the records of one channel, found by its UID. The sub-attribute
    // would not do as a key here, since both DUMMY channels share it.
    const auto storedTo = [this, &dmx](int row) {
        return guardedRead(m_editor->connection(),
            u"SELECT DISTINCT CHANNELFUNCTION_TO FROM channeltype_table WHERE "
            "ACTUAL_UID = ?"_s,
            {dmx.cellText(row, DmxColumn::UID).toLongLong()})
            .rows;
    };
    QCOMPARE(storedTo(SecondDummy), QList<QStringList> {{u"50"_s}});
    QCOMPARE(storedTo(FirstDummy), QList<QStringList> {{u"100"_s}});
    // The edit is what the next new DUMMY function starts with; no existing function reads it.
    QCOMPARE(
        m_editor->connection().column(u"SELECT CFT_CHANNELFUNCTION_TO FROM channelfunction_table "
                                      "WHERE CFT_CHANNELFUNCTION_SUBATTRIBUTE = 'DUMMY' "
                                      "ORDER BY P_KEY DESC LIMIT 1"_s),
        QStringList {u"50"_s});

    // The other channel shows and exports its own; this one its edit.
    selectChannel(FirstDummy);
    QCOMPARE(field("TextFieldFeatureTo")->text(), u"100"_s);
    selectChannel(SecondDummy);
    QCOMPARE(field("TextFieldFeatureTo")->text(), u"50"_s);
    const QString file = QString::fromUtf8(exported());
    const qsizetype first = file.indexOf(u"coarse=\"4\""_s);
    const qsizetype second = file.indexOf(u"coarse=\"5\""_s);
    // indexOf() gives -1 when the text is missing. Both positions must be found, and in this
    // order, before they can cut the file into the two channels' parts.
    QVERIFY(first > 0 && second > first);
    // The stretch between the two coarse numbers belongs to the first DUMMY channel and keeps 100;
    // the rest, from coarse 5 on, belongs to the second and has 50.
    QVERIFY(file.mid(first, second - first).contains(u"from=\"0\" to=\"100\""_s));
    QVERIFY(file.mid(second).contains(u"from=\"0\" to=\"50\""_s));
}

void TestContainerControlSubAtts::unknownFunctionStoresNothing()
{
    // The panel on a sub-attribute the channel has no records of: nothing it types can be
    // stored for this channel, and a DMX value is not turned into 0 somewhere else.
    selectChannel(Dim);
    // The sub-attribute is set in the document directly, because no channel of the fixture has
    // ZOOM and so none could be selected to get there. The panel is then filled from the document.
    doc().mSubAttributeChannelSets = u"ZOOM"_s;
    populateSubAttContainer(doc());
    // Without a function there is no resolution to take, so the size is 0 and a typed DMX value
    // has no scale.
    QCOMPARE(panel()->mBitSize, 0);
    QVERIFY(!doc().panelUserNamesEditable());
    const QStringList keptBefore = m_editor->connection().column(
        u"SELECT KEPT_OWNER_ID || KEPT_NAME || KEPT_VALUE FROM kept_table ORDER BY rowid"_s);
    // The commands are called without the panel, as its name fields are not editable in this
    // state. An ok result means that nothing failed, not that something was stored: the kept rows
    // must be the same before and after.
    QVERIFY(ChannelCommands(m_editor->edits()).setFunctionUserName(0, u"Zoom"_s).ok);
    QCOMPARE(
        m_editor->connection().column(
            u"SELECT KEPT_OWNER_ID || KEPT_NAME || KEPT_VALUE FROM kept_table ORDER BY rowid"_s),
        keptBefore);
    const QStringList before = storedTables(m_editor->connection());
    // One field whose value would need scaling and one whose value is stored as typed, since the
    // two are converted differently.
    for (PanelField field : {PanelField::DmxRangeTo, PanelField::EncoderFrom}) {
        const EditResult result
            = ChannelCommands(m_editor->edits()).setFunctionRange(field, u"128"_s);
        QVERIFY(result.ok);
    }
    QCOMPARE(storedTables(m_editor->connection()), before);
}

void TestContainerControlSubAtts::userNamesAreShownAndEdited()
{
    const auto names = [this] {
        QStringList shown;
        for (const char *name : {"TextFieldUserNameFunction", "TextFieldUserNameAttribute",
                 "TextFieldUserNameFeature", "TextFieldUserNamePreset"})
            shown << field(name)->text();
        return shown;
    };
    // The function element of the channel on `coarse` as exported, up to its first set.
    const auto exportedFunction = [this](int coarse) {
        // Finds the channel by its coarse number, then the next ChannelFunction element after it,
        // and returns the text up to but without the closing bracket. That lets the checks below
        // use endsWith() on the last attributes. If either is missing, the result is empty.
        const QString file = QString::fromUtf8(exported());
        const qsizetype channel = file.indexOf(u"coarse=\"%1\""_s.arg(coarse));
        const qsizetype from = file.indexOf(u"<ChannelFunction"_s, channel);
        return channel < 0 || from < 0 ? QString()
                                       : file.mid(from, file.indexOf(u'>', from) - from);
    };
    selectChannel(FirstDummy);
    QCOMPARE(names(), QStringList({u"Left"_s, QString(), QString(), u"Spare"_s}));
    QVERIFY(!field("TextFieldUserNameFunction")->isEnabled());
    selectChannel(SecondDummy);
    QCOMPARE(names(), QStringList({QString(), QString(), QString(), QString()}));

    // The second DUMMY function gets a name; the first, on the same sub-attribute, keeps its.
    allowEditing()->click();
    typeAndLeave(field("TextFieldUserNameFunction"), u"Right"_s);
    // SecondDummy is the selected channel and has coarse 5; coarse 4 is FirstDummy, which must
    // keep both names in their order.
    QVERIFY(exportedFunction(5).endsWith(u"subattribute_user_name=\"Right\""_s));
    QVERIFY(exportedFunction(4).endsWith(
        u"subattribute_user_name=\"Left\" preset_user_name=\"Spare\""_s));

    // A changed name stays in its place, an emptied one goes, a new one follows the others.
    selectChannel(FirstDummy);
    // Kept for the end of the test, where undoing has to bring back this exact text, the order of
    // the attributes included.
    const QString before = exportedFunction(4);
    typeAndLeave(field("TextFieldUserNameFunction"), u"Far left"_s);
    // Typing nothing after the delete leaves the field empty, which removes the name instead of
    // storing an empty one.
    typeAndLeave(field("TextFieldUserNamePreset"), QString());
    typeAndLeave(field("TextFieldUserNameAttribute"), u"Aux"_s);
    QCOMPARE(names(), QStringList({u"Far left"_s, u"Aux"_s, QString(), QString()}));
    // The function name keeps first place with its new text, the preset name is gone, and the
    // attribute name is added at the end although its field comes before the preset field in the
    // panel.
    QVERIFY(exportedFunction(4).endsWith(
        u"subattribute_user_name=\"Far left\" attribute_user_name=\"Aux\""_s));
    QVERIFY(exportedFunction(5).endsWith(u"subattribute_user_name=\"Right\""_s));

    // Each edit is a step of its own.
    for (int step = 0; step < 3; ++step)
        m_editor->edits().history().undo();
    // Three undo steps take back the three edits on this channel. The channel is not selected
    // again, so the panel has to follow the undo by itself.
    QCOMPARE(names(), QStringList({u"Left"_s, QString(), QString(), u"Spare"_s}));
    QCOMPARE(exportedFunction(4), before);
}

// The class is declared in this source file, so the code moc generates for it has to be included
// here, after the class is complete.
QTEST_MAIN(TestContainerControlSubAtts)
#include "tst_containercontrolsubatts.moc"
