#include "Workspace.h"

#include "FixtureDocument.h"
#include "FixtureEdits.h"
#include "db/GuardedSql.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"

#include <algorithm>

Workspace::Workspace(Platform &platform, std::unique_ptr<SqlConnection> connection)
    : m_platform(platform)
    , m_connection(std::move(connection))
{
    Q_ASSERT(m_connection);
    // A failure no command collects is shown as it happens.
    m_connection->guard().showFailure
        = [this](const QString &message) { m_platform.showMessage(message); };
    m_document = std::make_unique<FixtureDocument>(*m_connection);
    m_edits = std::make_unique<FixtureEdits>(*this);
}

Workspace::~Workspace()
{
    // The edit path lets go of what it installed on the connection before the connection goes.
    m_edits.reset();
    m_document.reset();
}

QString Workspace::newChannelUid()
{
    return QString::number(++m_lastChannelUid);
}

void Workspace::channelUidsUsedUpTo(qint32 uid)
{
    m_lastChannelUid = std::max(m_lastChannelUid, uid);
}

void Workspace::startAfresh()
{
    // The program's own command empties its lists and tables and lets go of what it keeps about
    // them; the tables named as working tables are emptied after it in any case.
    m_edits->discardFixture();
    {
        SqlTransaction transaction(*m_connection);
        for (const char *table : Schema::kWorkingTables)
            m_connection->exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        transaction.commit();
    }
    m_lastChannelUid = 1000;
    dialogPosition = kDialogPosition;
    channelDialogTab = kChannelDialogTab;
    exportFolder.clear();
    m_document->reset();
}
