#include "LiveChecks.h"

#include "CheckedFixtureReader.h"
#include "export/FixtureTypeBuilder.h"

namespace {

using Key = QPair<QString, QString>;

void countFunctions(const Checks::Channel &channel, QHash<Key, int> &counts, int by)
{
    // Functions without a sub-attribute never take saved ranges, whatever they share.
    for (const Checks::Function &function : channel.functions) {
        if (!function.subattribute.isEmpty())
            counts[{function.subattribute, function.attribute}] += by;
    }
}

bool usesAnyKey(const Checks::Channel &channel, const QSet<Key> &keys)
{
    for (const Checks::Function &function : channel.functions) {
        if (keys.contains({function.subattribute, function.attribute}))
            return true;
    }
    return false;
}

} // namespace

bool LiveChecks::checkAll(const QString &beamAngle)
{
    std::optional<Checks::Fixture> fixture = readCheckedFixture(beamAngle);
    if (!fixture) {
        forget();
        m_fixture.beamAngle = beamAngle;
        return false;
    }
    m_fixture = std::move(*fixture);
    checkHeld();
    m_known = true;
    m_failure.clear();
    return true;
}

bool LiveChecks::checkChannels(const QSet<qint64> &touched, const QList<qint64> &listOrder)
{
    if (!m_known)
        return checkAll(m_fixture.beamAngle);

    QHash<qint64, int> held;
    for (int i = 0; i < m_fixture.channels.size(); ++i)
        held.insert(m_fixture.channels.at(i).uid, i);
    const QSet<qint64> listed(listOrder.cbegin(), listOrder.cend());
    if (listed.size() != listOrder.size())
        return checkAll(m_fixture.beamAngle);

    // What the held channels share before the command, and what the channels not read again
    // share among themselves.
    const QHash<Key, int> before = functionsPerKey();
    QList<qint64> toRead;
    for (const qint64 uid : listOrder) {
        if (touched.contains(uid) || !held.contains(uid))
            toRead << uid;
    }
    QHash<Key, int> elsewhere = before;
    for (const Checks::Channel &channel : std::as_const(m_fixture.channels)) {
        if (!listed.contains(channel.uid) || toRead.contains(channel.uid))
            countFunctions(channel, elsewhere, -1);
    }

    QHash<qint64, Checks::Channel> fresh;
    const auto readAgain = [&fresh, &elsewhere](const QList<qint64> &uids) {
        FixtureTreeScope scope;
        scope.channels = uids;
        scope.functionsElsewhere
            = [&elsewhere](const QString &subattribute, const QString &attribute) {
                  return elsewhere.value({subattribute, attribute});
              };
        const std::optional<QList<Checks::Channel>> channels = readCheckedChannels(&scope);
        if (!channels)
            return false;
        for (const Checks::Channel &channel : *channels)
            fresh.insert(channel.uid, channel);
        return true;
    };
    if (!readAgain(toRead)) {
        forget();
        return false;
    }

    // A key that more functions share now, or fewer, changes which saved ranges the functions
    // of other channels take: those are read again too.
    QHash<Key, int> after = elsewhere;
    for (const Checks::Channel &channel : std::as_const(fresh))
        countFunctions(channel, after, 1);
    QSet<Key> flipped;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if ((it.value() > 1) != (before.value(it.key()) > 1))
            flipped.insert(it.key());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.value() > 1 && after.value(it.key()) <= 1)
            flipped.insert(it.key());
    }
    if (!flipped.isEmpty()) {
        QList<qint64> sharing;
        for (const Checks::Channel &channel : std::as_const(m_fixture.channels)) {
            if (listed.contains(channel.uid) && !fresh.contains(channel.uid)
                && !toRead.contains(channel.uid) && usesAnyKey(channel, flipped))
                sharing << channel.uid;
        }
        for (const qint64 uid : std::as_const(sharing)) {
            countFunctions(m_fixture.channels.at(held.value(uid)), elsewhere, -1);
            toRead << uid;
        }
        // The channels read first count as elsewhere now.
        for (const Checks::Channel &channel : std::as_const(fresh))
            countFunctions(channel, elsewhere, 1);
        if (!sharing.isEmpty() && !readAgain(sharing)) {
            forget();
            return false;
        }
    }

    std::optional<QList<Checks::Wheel>> wheels = readCheckedWheels();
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
    QList<int> toCheck;
    for (const qint64 uid : listOrder) {
        const auto read = fresh.constFind(uid);
        if (read != fresh.constEnd()) {
            toCheck << int(channels.size());
            channels << *read;
            findings << QList<Checks::Finding>();
        } else if (!toRead.contains(uid) && held.contains(uid)) {
            const int i = held.value(uid);
            channels << m_fixture.channels.at(i);
            findings << m_channelFindings.at(i);
        }
        // A listed channel without records (a row still being added) has nothing to check.
    }
    m_fixture.channels = std::move(channels);
    m_channelFindings = std::move(findings);
    if (wheelsChanged) {
        checkHeld();
    } else {
        for (const int i : std::as_const(toCheck))
            m_channelFindings[i] = Checks::checkChannel(m_fixture.channels.at(i), m_fixture);
        m_wheelFindings = Checks::checkUnusedWheelSlots(m_fixture);
    }
    m_failure.clear();
    return true;
}

void LiveChecks::setBeamAngle(const QString &beamAngle)
{
    if (m_fixture.beamAngle == beamAngle)
        return;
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
    m_known = false;
    m_failure.clear();
}

QList<Checks::Finding> LiveChecks::findings() const
{
    QList<Checks::Finding> all;
    for (const QList<Checks::Finding> &found : m_channelFindings)
        all << found;
    all << m_wheelFindings;
    return all;
}

const Checks::Channel *LiveChecks::channel(qint64 uid) const
{
    for (const Checks::Channel &channel : m_fixture.channels) {
        if (channel.uid == uid)
            return &channel;
    }
    return nullptr;
}

void LiveChecks::checkHeld()
{
    m_channelFindings.clear();
    m_channelFindings.reserve(m_fixture.channels.size());
    for (const Checks::Channel &channel : std::as_const(m_fixture.channels))
        m_channelFindings << Checks::checkChannel(channel, m_fixture);
    m_wheelFindings = Checks::checkUnusedWheelSlots(m_fixture);
}

QHash<Key, int> LiveChecks::functionsPerKey() const
{
    QHash<Key, int> counts;
    for (const Checks::Channel &channel : m_fixture.channels)
        countFunctions(channel, counts, 1);
    return counts;
}
