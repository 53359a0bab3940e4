// The undo history of the edit path: how commands become steps, and how a step is undone and
// redone.

#include "FixtureEdits.h"

#include "Workspace.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "db/TableChangeLog.h"

#include <QUndoCommand>

// A step being recorded: the fixture before it, and what its commands did so far.
struct FixtureEdits::OpenStep
{
    FixtureDocument::Snapshot before;
    StoredChannels storedBefore;
    LiveChecks checksBefore;
    // The batch of table changes; 0 until a command writes.
    qint64 batch = 0;
    QString name;
    // A header field's run of typing merges into one step: the field and the run.
    int mergeKey = -1;
    quint64 typingRun = 0;
};

// One step of the history. The document is kept whole before and after (cheap: the lists are
// shared until they change); the tables only as the rows the step touched, in the change log.
class FixtureStep : public QUndoCommand
{
public:
    FixtureStep(FixtureEdits &edits, FixtureEdits::OpenStep &&open, FixtureDocument::Snapshot after,
        StoredChannels storedAfter, LiveChecks checksAfter)
        : m_edits(edits)
        , m_before(std::move(open.before))
        , m_after(std::move(after))
        , m_storedBefore(std::move(open.storedBefore))
        , m_storedAfter(std::move(storedAfter))
        , m_checksBefore(std::move(open.checksBefore))
        , m_checksAfter(std::move(checksAfter))
        , m_toBefore(open.batch)
        , m_mergeKey(open.mergeKey)
        , m_typingRun(open.typingRun)
    {
        setText(open.name);
    }

    ~FixtureStep() override
    {
        for (const qint64 batch : {m_toBefore, m_toAfter}) {
            if (batch > 0)
                forgetBatch(m_edits, batch);
        }
    }

    void undo() override { m_edits.applyStep(*this, true); }
    void redo() override
    {
        // Pushed once the command has run: the first redo has nothing to do.
        if (m_pushed)
            m_edits.applyStep(*this, false);
        m_pushed = true;
    }
    int id() const override { return m_mergeKey; }
    bool mergeWith(const QUndoCommand *command) override
    {
        const auto *next = static_cast<const FixtureStep *>(command);
        if (next->m_typingRun != m_typingRun || m_toBefore != 0 || next->m_toBefore != 0)
            return false;
        m_after = next->m_after;
        m_storedAfter = next->m_storedAfter;
        m_checksAfter = next->m_checksAfter;
        return true;
    }

    // Forgetting writes to the log, never to the working tables: a mirror that agreed with the
    // tables before still does after, and the next command may still follow its edit.
    static void forgetBatch(FixtureEdits &edits, qint64 batch)
    {
        const bool mirrorAgreed = edits.trustedMirror().usable();
        TableChangeLog::forget(edits.m_db, batch);
        if (mirrorAgreed)
            edits.m_passChanges = edits.m_db.totalChanges();
    }

    FixtureEdits &m_edits;
    FixtureDocument::Snapshot m_before;
    FixtureDocument::Snapshot m_after;
    StoredChannels m_storedBefore;
    StoredChannels m_storedAfter;
    // The findings before and after, as cheap copies: an undo needs no check of its own.
    LiveChecks m_checksBefore;
    LiveChecks m_checksAfter;
    // The recorded table changes that lead back to before the step (recorded by its commands;
    // 0 when they changed no table) and forward to after it (recorded by its first undo).
    qint64 m_toBefore;
    qint64 m_toAfter = 0;
    int m_mergeKey;
    quint64 m_typingRun;
    bool m_pushed = false;
};

FixtureEdits::FixtureEdits(Workspace &workspace, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_document(workspace.document())
    , m_db(workspace.connection())
{ }

FixtureEdits::~FixtureEdits()
{
    // The steps forget their batches while the connection is still there.
    m_history.clear();
}

void FixtureEdits::setHistoryKept(bool kept)
{
    m_historyKept = kept;
    if (kept)
        return;
    m_history.clear();
    m_step.reset();
    // Without steps the log's triggers would only slow every write down.
    TableChangeLog::uninstall(m_db);
}

StoredChannels FixtureEdits::trustedMirror() const
{
    StoredChannels mirror = m_stored;
    if (m_db.totalChanges() != m_passChanges)
        mirror.forget();
    return mirror;
}

void FixtureEdits::beginStep()
{
    if (m_stepDepth++ > 0 || !m_historyKept)
        return;
    m_step = std::make_unique<OpenStep>();
    m_step->before = m_document.snapshot();
    m_step->storedBefore = trustedMirror();
    m_step->checksBefore = m_checks;
}

void FixtureEdits::nameStep(const QString &name, bool refine)
{
    if (!m_step)
        return;
    if (m_step->name.isEmpty() || (refine && name.startsWith(m_step->name)))
        m_step->name = name;
}

void FixtureEdits::mergeStepAs(int key)
{
    if (!m_step)
        return;
    m_step->mergeKey = key;
    m_step->typingRun = m_typingRun;
}

void FixtureEdits::recordInStep()
{
    if (!m_step)
        return;
    SqlConnection &db = m_db;
    if (m_step->batch == 0) {
        QString error;
        // Without the log (a table is missing) no step can be undone faithfully: the
        // command still runs and reports its own failures, but the history ends here.
        if (!TableChangeLog::install(db, &error)) {
            m_step.reset();
            m_history.clear();
            return;
        }
        m_step->batch = TableChangeLog::newBatch(db);
    }
    TableChangeLog::record(db, m_step->batch);
}

void FixtureEdits::fillEmptiedTables(const std::function<void()> &fill)
{
    SqlConnection &db = m_db;
    const qint64 batch = m_step ? m_step->batch : 0;
    // Rows that were there before would be changed unrecorded: only empty tables are filled
    // so.
    if (batch == 0 || !TableChangeLog::isInstalled(db) || !TableChangeLog::tablesEmpty(db)) {
        fill();
        return;
    }
    QString error;
    // A step that could not note the point could not be undone: it fails as a write does.
    if (!TableChangeLog::noteEmptied(db, batch, &error)) {
        reportSqlFailure(db, QStringLiteral("Error: ") + error);
        return;
    }
    // Undoing the step empties the tables whatever the filling wrote: the triggers need not
    // note each row it writes.
    TableChangeLog::stopRecording(db);
    fill();
    TableChangeLog::record(db, batch);
}

void FixtureEdits::endStep()
{
    if (m_stepDepth == 0 || --m_stepDepth > 0 || !m_step)
        return;
    const std::unique_ptr<OpenStep> step = std::move(m_step);
    FixtureDocument::Snapshot after = m_document.snapshot();
    const bool tablesChanged = step->batch > 0 && TableChangeLog::batchSize(m_db, step->batch) > 0;
    if (!tablesChanged && FixtureDocument::sameFixture(step->before, after)) {
        if (step->batch > 0)
            FixtureStep::forgetBatch(*this, step->batch);
        return;
    }
    if (!tablesChanged && step->batch > 0) {
        FixtureStep::forgetBatch(*this, step->batch);
        step->batch = 0;
    }
    m_history.push(
        new FixtureStep(*this, std::move(*step), std::move(after), trustedMirror(), m_checks));
}

void FixtureEdits::applyStep(FixtureStep &step, bool before)
{
    SqlErrorScope errors(m_db);
    // The batch that leads where the step is going; none for a redo after an undo that failed
    // and left the tables as after the step.
    const qint64 batch = before ? step.m_toBefore : step.m_toAfter;
    if (batch > 0) {
        SqlConnection &db = m_db;
        SqlTransaction transaction(db);
        QString error;
        // The first undo records the way forward; later ones replay what is recorded.
        const bool firstUndo = before && step.m_toAfter == 0;
        const qint64 recordInto = firstUndo ? TableChangeLog::newBatch(db) : 0;
        if (firstUndo && recordInto == 0)
            reportSqlFailure(db, QStringLiteral("Error: ") + db.lastError());
        else if (!TableChangeLog::revert(db, batch, recordInto, &error))
            reportSqlFailure(db, QStringLiteral("Error: ") + error);
        else if (transaction.commit() && firstUndo)
            step.m_toAfter = recordInto;
    }
    // The tables could not be put back: the document stays with them.
    if (!errors.failed()) {
        m_document.restore(before ? step.m_before : step.m_after);
        m_stored = before ? step.m_storedBefore : step.m_storedAfter;
        // The numbers settled since the step was recorded may have been put back with its
        // rows.
        m_stored.recordsPutBack();
        m_checks = before ? step.m_checksBefore : step.m_checksAfter;
    } else {
        m_checks.failed(errors.messages().join(u' '));
    }
    m_passChanges = m_db.totalChanges();
    if (errors.failed())
        m_stored.forget();
    errors.report();
    emit fixtureChanged();
}
