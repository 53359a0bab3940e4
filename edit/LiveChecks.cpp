/*
 * Keeps the checked fixture in memory beside its findings, so that a command costs a new look at
 * only the channels it wrote. A whole pass fills the held fixture and checks all of it; later
 * passes splice the channels read again into the held ones and fall back to the whole pass when
 * nothing is known or the list repeats a UID. A failed read drops everything except the beam
 * angle, which the next whole pass needs.
 */
#include "LiveChecks.h"

#include "CheckedFixtureReader.h"
#include "db/FixtureTree.h"

bool LiveChecks::checkAll(SqlConnection &db, const QString &beamAngle)
{
    std::optional<Checks::Fixture> fixture = readCheckedFixture(db, beamAngle);
    if (!fixture) {
        forget();
        // forget() keeps the previous angle, so the requested one is stored after it for the next
        // attempt.
        m_fixture.beamAngle = beamAngle;
        return false;
    }
    m_fixture = std::move(*fixture);
    checkHeld();
    m_known = true;
    m_failure.clear();
    return true;
}

bool LiveChecks::checkChannels(
    SqlConnection &db, const QSet<qint64> &touched, const QList<qint64> &listOrder)
{
    if (!m_known)
        return checkAll(db, m_fixture.beamAngle);

    // Positions in the old channel list; they hold only until that list is replaced below.
    QHash<qint64, int> held;
    for (int i = 0; i < m_fixture.channels.size(); ++i)
        held.insert(m_fixture.channels.at(i).uid, i);
    const QSet<qint64> listed(listOrder.cbegin(), listOrder.cend());
    if (listed.size() != listOrder.size())
        return checkAll(db, m_fixture.beamAngle);

    // With 5 and 7 held, 7 touched and the list 5, 7, 9, channels 7 and 9 are read and 5 is kept;
    // toCheck then becomes 1, 2.
    QList<qint64> toRead;
    for (const qint64 uid : listOrder) {
        if (touched.contains(uid) || !held.contains(uid))
            toRead << uid;
    }
    // A channel exports what its own records hold: only the channels read again can change.
    QHash<qint64, Checks::Channel> fresh;
    FixtureTreeScope scope;
    scope.channels = toRead;
    if (!toRead.isEmpty()) {
        const std::optional<QList<Checks::Channel>> read = readCheckedChannels(db, &scope);
        if (!read) {
            forget();
            return false;
        }
        for (const Checks::Channel &channel : *read)
            fresh.insert(channel.uid, channel);
    }

    std::optional<QList<Checks::Wheel>> wheels = readCheckedWheels(db);
    if (!wheels) {
        forget();
        return false;
    }
    const bool wheelsChanged = *wheels != m_fixture.wheels;
    m_fixture.wheels = std::move(*wheels);

    // The channels in list order: those read again, the others as they were.
    QList<Checks::Channel> channels;
    QList<QList<Checks::Finding>> findings;
    channels.reserve(listOrder.size());
    findings.reserve(listOrder.size());
    // Positions in the new list, not the old one.
    QList<int> toCheck;
    for (const qint64 uid : listOrder) {
        const auto read = fresh.constFind(uid);
        if (read != fresh.constEnd()) {
            toCheck << int(channels.size());
            channels << *read;
            // An empty place keeps the findings parallel to the channels until the check fills it.
            findings << QList<Checks::Finding>();
        } else if (!touched.contains(uid) && held.contains(uid)) {
            const int i = held.value(uid);
            channels << m_fixture.channels.at(i);
            findings << m_channelFindings.at(i);
        }
        // A listed channel without records (a row still being added) has nothing to check.
    }
    // The new channels must be in place before any check, since each check is given the whole
    // fixture.
    m_fixture.channels = std::move(channels);
    m_channelFindings = std::move(findings);
    // Changed wheels can alter the findings of channels that were not read again, so all are
    // checked.
    if (wheelsChanged) {
        checkHeld();
    } else {
        for (const int i : std::as_const(toCheck))
            m_channelFindings[i] = Checks::checkChannel(m_fixture.channels.at(i), m_fixture);
        m_wheelFindings = Checks::checkWheels(m_fixture);
        m_keptFindings = Checks::checkKept(m_fixture);
    }
    m_failure.clear();
    return true;
}

void LiveChecks::setBeamAngle(const QString &beamAngle)
{
    if (m_fixture.beamAngle == beamAngle)
        return;
    // Stored even when nothing is known, because checkChannels() passes it to the whole pass.
    m_fixture.beamAngle = beamAngle;
    if (!m_known)
        return;
    for (int i = 0; i < m_fixture.channels.size(); ++i) {
        if (m_fixture.channels.at(i).attribute == QLatin1String("ZOOM"))
            m_channelFindings[i] = Checks::checkChannel(m_fixture.channels.at(i), m_fixture);
    }
}

void LiveChecks::forget()
{
    const QString beamAngle = m_fixture.beamAngle;
    m_fixture = Checks::Fixture();
    m_fixture.beamAngle = beamAngle;
    m_channelFindings.clear();
    m_wheelFindings.clear();
    m_keptFindings.clear();
    m_known = false;
    m_failure.clear();
}

QList<Checks::Finding> LiveChecks::findings() const
{
    QList<Checks::Finding> all;
    for (const QList<Checks::Finding> &found : m_channelFindings)
        all << found;
    all << m_wheelFindings << m_keptFindings;
    return all;
}

// The pointer leads into the held list, so it must not be kept across a later check or forget().
const Checks::Channel *LiveChecks::channel(qint64 uid) const
{
    for (const Checks::Channel &channel : m_fixture.channels) {
        if (channel.uid == uid)
            return &channel;
    }
    return nullptr;
}

// Leaves m_known alone; checkAll() sets it afterwards.
void LiveChecks::checkHeld()
{
    m_channelFindings.clear();
    m_channelFindings.reserve(m_fixture.channels.size());
    for (const Checks::Channel &channel : std::as_const(m_fixture.channels))
        m_channelFindings << Checks::checkChannel(channel, m_fixture);
    m_wheelFindings = Checks::checkWheels(m_fixture);
    m_keptFindings = Checks::checkKept(m_fixture);
}
