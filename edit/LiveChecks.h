#pragma once

#include "core/FixtureChecks.h"

#include <QHash>
#include <QList>
#include <QSet>

class SqlConnection;

// The findings on the fixture type being edited, kept up to date after every command. An import
// or a whole pass reads the whole fixture; after a command that wrote only some channels, only
// those are read and checked again, and the others keep what they had. A copy is cheap: undo
// keeps one per step.
class LiveChecks
{
public:
    // Reads and checks the whole fixture, its channels in file order (which the pass makes the
    // list's). False, knowing nothing, when a query failed.
    bool checkAll(SqlConnection &db, const QString &beamAngle);
    // Reads and checks again the channels `touched` and whatever they change for others (a
    // wheel, a function key more channels now share), keeping the channels in `listOrder` (the
    // DMX list's UIDs, top to bottom); channels no longer listed go. Reads the whole fixture
    // when nothing is known yet.
    bool checkChannels(
        SqlConnection &db, const QSet<qint64> &touched, const QList<qint64> &listOrder);
    // The header's beam angle changed: the ZOOM channels are checked again.
    void setBeamAngle(const QString &beamAngle);
    // Nothing is known (the tables could not be read, or were replaced).
    void forget();
    bool known() const { return m_known; }
    // The tables could not be read for the checks: nothing is known, and `why` says so.
    void failed(const QString &why)
    {
        forget();
        m_failure = why;
    }
    // Why the last look failed; empty after one that worked.
    QString failure() const { return m_failure; }

    // Every finding: channel by channel in list order, then the wheels', then what is kept
    // from the file.
    QList<Checks::Finding> findings() const;
    // The channel of `uid` as last read; nullptr when it is not known.
    const Checks::Channel *channel(qint64 uid) const;
    const QList<Checks::Wheel> &wheels() const { return m_fixture.wheels; }

private:
    // Checks every channel again from what is held, and the wheels.
    void checkHeld();

    Checks::Fixture m_fixture;
    // Parallel to m_fixture.channels.
    QList<QList<Checks::Finding>> m_channelFindings;
    QList<Checks::Finding> m_wheelFindings;
    // On what the fixture keeps from its file: read with the whole fixture (only an import or
    // a whole pass changes it), checked again after every command (a channel it names may be
    // gone).
    QList<Checks::Finding> m_keptFindings;
    bool m_known = false;
    QString m_failure;
};
