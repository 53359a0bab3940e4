#pragma once

#include "core/Platform.h"

#include <QPoint>
#include <QString>

#include <memory>

class FixtureDocument;
class FixtureEdits;
class SqlConnection;

// One fixture type being edited and everything that lives as long as it: the connection to the
// working copy, the document, the edit path, the channel identities handed out and what the
// editor remembers between dialogs. The editor and the command-line tool each make one and hand
// it down to whatever needs it; nothing looks it up.
class Workspace
{
public:
    Workspace(Platform &platform, std::unique_ptr<SqlConnection> connection);
    ~Workspace();
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    Platform &platform() const { return m_platform; }
    SqlConnection &connection() const { return *m_connection; }
    FixtureDocument &document() const { return *m_document; }
    FixtureEdits &edits() const { return *m_edits; }

    // A channel identity no channel has had in this run: the first is 1001.
    QString newChannelUid();
    // A file read gave its channels identities up to `uid`; later ones follow it.
    void channelUidsUsedUpTo(qint32 uid);
    // The last channel identity handed out or read: 1000 before the first.
    qint32 lastChannelUid() const { return m_lastChannelUid; }

    // Where the channel and channel set dialogs open next.
    QPoint dialogPosition = kDialogPosition;
    // The feature group the channel dialog reopens on.
    QString channelDialogTab = kChannelDialogTab;
    // The export destination the user chose.
    QString exportFolder;

    // The state a fresh run starts in, on the same connection: no fixture, empty working
    // tables, nothing remembered. For tools that read one fixture after another.
    void startAfresh();

private:
    static constexpr QPoint kDialogPosition {400, 400};
    static inline const QString kChannelDialogTab = QStringLiteral("DIMMER");

    Platform &m_platform;
    std::unique_ptr<SqlConnection> m_connection;
    std::unique_ptr<FixtureDocument> m_document;
    std::unique_ptr<FixtureEdits> m_edits;
    qint32 m_lastChannelUid = 1000;
};
