#include "EditorFixture.h"
#include "FixtureXml.h"
#include "channel/commands/ChannelCommands.h"
#include "db/SqlConnection.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "import/ImportCommand.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kSmall = FixtureXml()
                              .channel(u"DIM"_s, 1)
                              .function(u"DIM"_s)
                              .set(u"Open"_s, 0, 255)
                              .channel(u"PAN"_s, 2, uR"(fine="3")"_s)
                              .function(u"PAN"_s);

// A fixture of `channels` DIMMER-like channels with a few sets each: far more than the pages
// the small one leaves free.
QByteArray largeFixture(int channels)
{
    FixtureXml file(u"Big"_s);
    for (int c = 0; c < channels; ++c) {
        file.channel(u"DUMMY"_s, c + 1).function(u"DUMMY"_s);
        for (int s = 0; s < 4; ++s)
            file.set(u"Step "_s + QString::number(s), s * 64, s * 64 + 63);
    }
    return file;
}

// The working copy cannot grow any more: the engine answers every write that needs a new page
// with "database or disk is full", as it does when the disk under it is full.
void fillTheDisk(SqlConnection &db)
{
    const QString pages = db.column(u"PRAGMA page_count"_s).value(0);
    QVERIFY(!pages.isEmpty());
    QVERIFY(db.exec(u"PRAGMA max_page_count = "_s + pages));
}

QStringList channelRows(const FixtureDocument &document)
{
    QStringList rows;
    const ListTable &dmx = document.ListBoxDMXChannels();
    for (int row = 0; row < dmx.rowCount(); ++row) {
        rows << dmx.cellText(row, DmxColumn::Coarse) + u' '
                + dmx.cellText(row, DmxColumn::Attribute);
    }
    return rows;
}

} // namespace

// What the editor does when the working copy cannot store a change: nothing of the change
// stays, and the fixture is the one from before it.
class TestStorageFailures : public EditorTest
{
    Q_OBJECT

private slots:
    void importThatCannotBeStoredLeavesTheFixture();
    void editThatCannotBeStoredLeavesTheFixture();
    void writesAfterTheEngineGaveUpAreRefused();
};

void TestStorageFailures::importThatCannotBeStoredLeavesTheFixture()
{
    QVERIFY(importFixture(m_editor->workspace(), kSmall).ok);
    const QByteArray before = m_editor->exported();
    const QStringList rowsBefore = channelRows(m_editor->document());
    const int steps = m_editor->edits().history().count();
    fillTheDisk(m_editor->connection());

    const EditResult result
        = importFixture(m_editor->workspace(), largeFixture(1000), {}, nullptr, {}, u"big.xml"_s);
    QVERIFY(!result.ok);
    QVERIFY(result.undone);
    QCOMPARE(result.messages,
        QStringList {u"\"big.xml\" could not be imported: database or disk is full."_s});
    // The fixture on screen, the tables and the history are those from before the import.
    QCOMPARE(channelRows(m_editor->document()), rowsBefore);
    QCOMPARE(m_editor->edits().history().count(), steps);
    QCOMPARE(m_editor->exported(), before);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestStorageFailures::editThatCannotBeStoredLeavesTheFixture()
{
    QVERIFY(importFixture(m_editor->workspace(), largeFixture(40)).ok);
    const QByteArray before = m_editor->exported();
    fillTheDisk(m_editor->connection());
    // New channels until one no longer fits: each "+" and Save either is stored whole or
    // leaves the fixture as it was.
    EditResult result;
    for (int added = 0; added < 200 && result.ok; ++added) {
        const QStringList rowsBefore = channelRows(m_editor->document());
        AddedChannel channel;
        result = ChannelCommands(m_editor->edits()).addChannel(&channel);
        if (result.ok) {
            ChannelInput input;
            input.coarse = channel.suggestedCoarse;
            input.attribute = u"DUMMY"_s;
            input.uid = channel.uid;
            input.newChannel = true;
            result = ChannelCommands(m_editor->edits()).saveChannel(input);
        }
        if (!result.ok) {
            QVERIFY2(result.undone, qPrintable(result.messages.join(u' ')));
            QVERIFY2(result.messages.join(u' ').contains(u"database or disk is full"_s),
                qPrintable(result.messages.join(u' ')));
            // A failed Save leaves at most the row "+" added, as Cancel would remove it.
            QVERIFY(channelRows(m_editor->document()).mid(0, rowsBefore.size()) == rowsBefore);
        }
    }
    QVERIFY2(!result.ok, "the working copy never filled up");
    // What was stored is whole: the export reads every channel with its sets.
    QVERIFY(m_editor->connection().exec(u"PRAGMA max_page_count = 1073741823"_s));
    const QByteArray after = m_editor->exported();
    QVERIFY(!after.isEmpty());
    QVERIFY(after.size() >= before.size());
}

void TestStorageFailures::writesAfterTheEngineGaveUpAreRefused()
{
    QVERIFY(importFixture(m_editor->workspace(), kSmall).ok);
    const QByteArray before = m_editor->exported();
    // The engine ends the transaction under the command (as it may on a full disk); the
    // command's later writes must not each be kept on their own.
    const EditResult result = importFixture(
        m_editor->workspace(), largeFixture(200), [&db = m_editor->connection()](qint64, qint64) {
            if (db.inTransaction())
                db.exec(u"ROLLBACK"_s);
        });
    QVERIFY(!result.ok);
    QVERIFY(result.undone);
    QCOMPARE(m_editor->exported(), before);
}

QTEST_MAIN(TestStorageFailures)
#include "tst_storagefailures.moc"
