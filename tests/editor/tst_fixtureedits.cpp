#include "EditorFixture.h"
#include "app/Module1.h"
#include "db/SqlConnection.h"
#include "editor/FixtureEdits.h"

#include <QtTest>

namespace {

const QByteArray kTwoBreaks = R"(<ORVO><FixtureType name="Spot" mode="1"><Modules><Module>
   <ChannelType attribute="DIM" coarse="1"><ChannelFunction subattribute="DIM" attribute="DIM">
     <ChannelSet index="0" name="Open" from_dmx="0" to_dmx="255"/></ChannelFunction></ChannelType>
   <ChannelType attribute="PAN" coarse="2" fine="1"><ChannelFunction subattribute="PAN" attribute="PAN"/></ChannelType>
   <ChannelType attribute="TILT" part="2" coarse="1"><ChannelFunction subattribute="TILT" attribute="TILT"/></ChannelType>
</Module></Modules></FixtureType></ORVO>)";

QString one(const char *sql)
{
    return Module1::myDB->column(QLatin1String(sql)).value(0);
}

} // namespace

// The edit path run as the command-line tool and the tests run it: without any window.
class TestFixtureEdits : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_editor = std::make_unique<EditorFixture>();
        QVERIFY(m_editor->isValid());
    }
    void cleanup() { m_editor.reset(); }

    void importRunsTheDerivedPassOnce();
    void newFixtureTypeEmptiesEverything();
    void failuresComeBackInTheResult();

private:
    FixtureDocument &doc() { return m_editor->document(); }
    std::unique_ptr<EditorFixture> m_editor;
};

void TestFixtureEdits::importRunsTheDerivedPassOnce()
{
    QSignalSpy changed(&fixtureEdits(), &FixtureEdits::fixtureChanged);
    QSignalSpy warnings(&doc(), &FixtureDocument::warningsChanged);
    const EditResult result = fixtureEdits().importFixture(kTwoBreaks);
    QVERIFY(result.ok);
    QCOMPARE(changed.count(), 1);
    ListTable &dmx = doc().ListBoxDMXChannels();
    QCOMPARE(dmx.rowCount(), 3);
    // Stamped, renumbered and checked: the rows show their breaks, PAN's fine 1 collides with
    // DIM's coarse 1, and the flag is up.
    QCOMPARE(dmx.cellTag(2, DmxColumn::StartAddr), QStringLiteral("2"));
    QCOMPARE(dmx.cellTag(0, DmxColumn::Coarse), QStringLiteral("Duplicate"));
    QCOMPARE(dmx.cellTag(1, DmxColumn::Fine), QStringLiteral("Duplicate"));
    QVERIFY(doc().WarningDuplicateChannel());
    QCOMPARE(warnings.count(), 1);
    QCOMPARE(dmx.cellBorderTop(2, 0), int(ListTable::BorderDoubleThin));
    QCOMPARE(one("SELECT count(DISTINCT CHANNELTYPE_INDEX) FROM channeltype_table"),
        QStringLiteral("3"));
    // The channel shown is the one selected.
    QCOMPARE(dmx.listIndex(), 2);
    QCOMPARE(doc().mUIDCurrent, dmx.cellText(2, DmxColumn::UID));
    QCOMPARE(
        doc().ListBoxChannelSets().cellText(0, SetColumn::SubAttribute), QStringLiteral("TILT"));
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestFixtureEdits::newFixtureTypeEmptiesEverything()
{
    QVERIFY(fixtureEdits().importFixture(kTwoBreaks).ok);
    QSignalSpy changed(&fixtureEdits(), &FixtureEdits::fixtureChanged);
    QVERIFY(fixtureEdits().newFixtureType().ok);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(doc().ListBoxDMXChannels().rowCount(), 0);
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 0);
    QCOMPARE(one("SELECT count(*) FROM channeltype_table"), QStringLiteral("0"));
    QVERIFY(!doc().WarningDuplicateChannel());
    QVERIFY(doc().subAttributeCurrent().isEmpty());
    QVERIFY(doc().headerText(HeaderField::Name).isEmpty());
    QCOMPARE(doc().headerText(HeaderField::ShortName), QStringLiteral("Spot"));
}

void TestFixtureEdits::failuresComeBackInTheResult()
{
    QVERIFY(Module1::myDB->exec(QStringLiteral("DROP TABLE wheel_table")));
    const EditResult result = fixtureEdits().newFixtureType();
    QVERIFY(!result.ok);
    QCOMPARE(result.messages, QStringList {QStringLiteral("Error: no such table: wheel_table")});
    // Nothing is shown until the edge reports it.
    QVERIFY(m_editor->platform().messages.isEmpty());
    result.report();
    QCOMPARE(m_editor->platform().messages, result.messages);
}

QTEST_GUILESS_MAIN(TestFixtureEdits)
#include "tst_fixtureedits.moc"
