/*
 * Keeps a fixture and its findings in memory and brings them up to date after an edit by reading
 * again only the channels the edit can have affected. A full check fills the fixture, the number
 * of functions per key (sub-attribute and attribute) and the findings; later calls compare against
 * these. A channel is read again when it was touched, is new, or shares a key whose count crossed
 * between one and several. When a read fails, everything held except the beam angle is dropped,
 * and the next channel check becomes a full one.
 */
#include "LiveChecks.h"

#include "CheckedFixtureReader.h"
#include "export/FixtureTypeBuilder.h"

namespace {

using Key = QPair<QString, QString>;

// Adds to what `counts` already holds, so one hash can total several channels; a channel with two
// functions of the same key adds 2 to it.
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

// Replaces everything held with a fresh read. On failure the new beam angle is still stored, after
// forget() has put the old one back, so a later retry uses it.
bool LiveChecks::checkAll(const QString &beamAngle)
{
    std::optional<Checks::Fixture> fixture = readCheckedFixture(beamAngle);
    if (!fixture) {
        forget();
        m_fixture.beamAngle = beamAngle;
        return false;
    }
    m_fixture = std::move(*fixture);
    m_keyCounts = functionsPerKey();
    checkHeld();
    m_known = true;
    m_failure.clear();
    return true;
}

// `listOrder` decides which channels remain and in what order; a held channel it leaves out is
// dropped. A UID listed twice leads to a full check, because the lookups below go by UID and need
// each to be unique.
bool LiveChecks::checkChannels(const QSet<qint64> &touched, const QList<qint64> &listOrder)
{
    if (!m_known)
        return checkAll(m_fixture.beamAngle);

    // These positions point into the channel list as it is before the update, which is why
    // m_fixture.channels is replaced only after the merge below.
    QHash<qint64, int> held;
    for (int i = 0; i < m_fixture.channels.size(); ++i)
        held.insert(m_fixture.channels.at(i).uid, i);
    const QSet<qint64> listed(listOrder.cbegin(), listOrder.cend());
    if (listed.size() != listOrder.size())
        return checkAll(m_fixture.beamAngle);

    QList<qint64> toRead;
    for (const qint64 uid : listOrder) {
        if (touched.contains(uid) || !held.contains(uid))
            toRead << uid;
    }
    QSet<qint64> readAgainUids(toRead.cbegin(), toRead.cend());
    // The functions of the channels read again (or gone), by key: what the others share is
    // the count held less these.
    QHash<Key, int> removed;
    for (const Checks::Channel &channel : std::as_const(m_fixture.channels)) {
        if (!listed.contains(channel.uid) || readAgainUids.contains(channel.uid))
            countFunctions(channel, removed, 1);
    }

    QHash<qint64, Checks::Channel> fresh;
    QHash<Key, int> added;
    const auto readAgain
        = [this, &fresh, &added](const QList<qint64> &uids, const QHash<Key, int> &leaving) {
              FixtureTreeScope scope;
              scope.channels = uids;
              scope.functionsElsewhere
                  = [this, &leaving](const QString &subattribute, const QString &attribute) {
                        const Key key {subattribute, attribute};
                        // With a key held 3 times and 1 of those in a channel being read again, 2
                        // are elsewhere. m_keyCounts must still include the leaving functions
                        // here, so applyCounts runs only after the read.
                        return m_keyCounts.value(key) - leaving.value(key);
                    };
              const std::optional<QList<Checks::Channel>> channels = readCheckedChannels(&scope);
              if (!channels)
                  return false;
              for (const Checks::Channel &channel : *channels) {
                  fresh.insert(channel.uid, channel);
                  countFunctions(channel, added, 1);
              }
              return true;
          };
    if (!readAgain(toRead, removed)) {
        forget();
        return false;
    }

    // A key that more functions share now, or fewer, changes which saved ranges the functions
    // of other channels take: those are read again too.
    QSet<Key> flipped;
    const auto applyCounts = [this, &removed, &added, &flipped] {
        QSet<Key> keys;
        for (auto it = removed.cbegin(); it != removed.cend(); ++it)
            keys.insert(it.key());
        for (auto it = added.cbegin(); it != added.cend(); ++it)
            keys.insert(it.key());
        for (const Key &key : std::as_const(keys)) {
            const int before = m_keyCounts.value(key);
            const int after = before - removed.value(key) + added.value(key);
            // Going from 1 to 2 or from 2 to 1 flips a key; from 2 to 3 does not, as it was shared
            // before and still is.
            if ((before > 1) != (after > 1))
                flipped.insert(key);
            if (after > 0)
                m_keyCounts.insert(key, after);
            else
                m_keyCounts.remove(key);
        }
        // Emptied because the second round below collects its own counts in the same two hashes;
        // leftovers would be applied twice.
        removed.clear();
        added.clear();
    };
    applyCounts();
    if (!flipped.isEmpty()) {
        QList<qint64> sharing;
        for (const Checks::Channel &channel : std::as_const(m_fixture.channels)) {
            if (listed.contains(channel.uid) && !readAgainUids.contains(channel.uid)
                && usesAnyKey(channel, flipped)) {
                sharing << channel.uid;
                readAgainUids.insert(channel.uid);
                countFunctions(channel, removed, 1);
            }
        }
        if (!sharing.isEmpty()) {
            if (!readAgain(sharing, removed)) {
                // The counts already include the first round while m_fixture still has the old
                // channels, so the two no longer match and neither can be kept.
                forget();
                return false;
            }
            flipped.clear();
            applyCounts();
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
            // The position is taken before the append, so it is the one the channel is about to
            // get. The empty findings list keeps m_channelFindings parallel to the channels until
            // the check fills it.
            toCheck << int(channels.size());
            channels << *read;
            findings << QList<Checks::Finding>();
        } else if (!readAgainUids.contains(uid) && held.contains(uid)) {
            const int i = held.value(uid);
            channels << m_fixture.channels.at(i);
            findings << m_channelFindings.at(i);
        }
        // A listed channel without records (a row still being added) has nothing to check.
    }
    m_fixture.channels = std::move(channels);
    m_channelFindings = std::move(findings);
    if (wheelsChanged) {
        // Each channel is checked against the whole fixture, wheels included, so findings kept
        // from the old wheels may no longer hold.
        checkHeld();
    } else {
        for (const int i : std::as_const(toCheck))
            m_channelFindings[i] = Checks::checkChannel(m_fixture.channels.at(i), m_fixture);
        // Worked out again even when the wheels are the same, since an edited set can start or
        // stop using a slot.
        m_wheelFindings = Checks::checkUnusedWheelSlots(m_fixture);
    }
    m_failure.clear();
    return true;
}

// Checks only the ZOOM channels again and keeps the other findings. Before a successful full check
// there is nothing to check, so the angle is just stored for the next one.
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
    // checkChannels hands this very member to checkAll by reference, so it has to be restored
    // before checkAll reads its argument again.
    m_fixture.beamAngle = beamAngle;
    m_channelFindings.clear();
    m_wheelFindings.clear();
    m_keyCounts.clear();
    m_known = false;
    m_failure.clear();
}

// Channel findings come first, in the order of the held channels, followed by those about unused
// wheel slots.
QList<Checks::Finding> LiveChecks::findings() const
{
    QList<Checks::Finding> all;
    for (const QList<Checks::Finding> &found : m_channelFindings)
        all << found;
    all << m_wheelFindings;
    return all;
}

// The pointer leads into the held list, so it is good only until the next check or forget()
// replaces that list; look the channel up again afterwards. An unknown UID gives null.
const Checks::Channel *LiveChecks::channel(qint64 uid) const
{
    for (const Checks::Channel &channel : m_fixture.channels) {
        if (channel.uid == uid)
            return &channel;
    }
    return nullptr;
}

// Needs the channels and wheels in m_fixture to be final, as both checks read the whole fixture.
// Starting from an empty list gives one entry per channel, at the same position.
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
