/*
 * Draws a DMX channel as a strip, with a thin band of its functions above a wider row of its
 * channel sets, and marks uncovered and overlapping values. showChannel() copies the channel and
 * works out segments, overlaps and gaps once; painting, hit tests and tooltips then read these
 * results. The segments refer to functions and sets by index into the copied channel, so both must
 * be replaced together. spanRect() is the one place that maps values to pixels, which keeps clicks
 * in line with what is drawn.
 */
#include "RangeStrip.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

const QColor kUncovered(190, 190, 190);
const QColor kOverlap(220, 30, 30);
const QColor kOutline(60, 60, 60);
// Sets without a slot colour, alternating so that neighbours stay apart.
const QColor kSetColours[] = {QColor(96, 140, 200), QColor(130, 170, 220)};
// The functions' bands, alternating; a continuous function's values are reachable, not gaps.
const QColor kBandColours[] = {QColor(70, 90, 120), QColor(120, 140, 170)};
const QColor kContinuous(214, 224, 238);
constexpr int kBandHeight = 6;

using Run = QPair<qint64, qint64>;

// The values of [0, maximum] that none of `runs` covers.
QList<Run> uncovered(QList<Run> runs, qint64 maximum)
{
    // Sorting by start lets one pass find the gaps. For runs 0-9 and 20-29 with maximum 31, `next`
    // goes to 10, then 30, giving the gaps 10-19 and 30-31.
    std::sort(runs.begin(), runs.end());
    QList<Run> gaps;
    qint64 next = 0;
    for (const Run &run : std::as_const(runs)) {
        if (run.first > next)
            gaps.append({next, std::min(run.first - 1, maximum)});
        // The maximum keeps a short run inside a longer one from moving `next` back.
        next = std::max(next, run.second + 1);
        if (next > maximum)
            break;
    }
    if (next <= maximum)
        gaps.append({next, maximum});
    return gaps;
}

// The values that two of `runs` share.
QList<Run> shared(QList<Run> runs)
{
    std::sort(runs.begin(), runs.end());
    QList<Run> overlaps;
    // The highest value reached by the runs so far; -1 means none yet, so a first run from 0 does
    // not count as shared.
    qint64 reach = -1;
    for (const Run &run : std::as_const(runs)) {
        if (reach >= run.first) {
            const Run overlap {run.first, std::min(reach, run.second)};
            // Overlaps that touch or intersect are merged. Runs 0-10, 5-20 and 8-9 give 5-10
            // first, and 8-9 is then absorbed into it.
            if (!overlaps.isEmpty() && overlaps.last().second + 1 >= overlap.first)
                overlaps.last().second = std::max(overlaps.last().second, overlap.second);
            else
                overlaps.append(overlap);
        }
        reach = std::max(reach, run.second);
    }
    return overlaps;
}

// Puts the ends in order, so that a span given as 200 to 100 becomes the run 100 to 200.
Run ordered(qint64 a, qint64 b)
{
    return {std::min(a, b), std::max(a, b)};
}

} // namespace

RangeStrip::RangeStrip(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setToolTip(QString());
}

// Takes a copy, so the caller's channel need not outlive the call. Null stands for no channel and
// leaves only the empty frame to paint.
void RangeStrip::showChannel(const Checks::Channel *channel, const QList<Checks::Wheel> &wheels)
{
    m_hasChannel = channel != nullptr;
    m_channel = channel ? *channel : Checks::Channel();
    m_wheels.wheels = wheels;
    m_maximum = Checks::channelMaximum(m_channel);
    m_segments.clear();
    m_overlaps.clear();
    QList<Run> covered;
    for (int f = 0; f < m_channel.functions.size(); ++f) {
        const Checks::Function &function = m_channel.functions.at(f);
        QList<Run> runs;
        for (int s = 0; s < function.sets.size(); ++s) {
            const Checks::Set &set = function.sets.at(s);
            const auto [from, to] = Checks::setRange(set);
            const Run run {from, to};
            m_segments.append({f, s, run.first, run.second});
            runs << run;
        }
        // Overlaps are sought within one function at a time, whereas `covered` gathers the sets of
        // all functions, since a value counts as a gap only if none of them reaches it.
        m_overlaps << shared(runs);
        covered << runs;
        if (Checks::isContinuous(function)) {
            covered << ordered(
                Checks::functionFrom(m_channel, function), Checks::functionTo(m_channel, function));
        }
    }
    m_gaps = m_hasChannel ? uncovered(covered, m_maximum) : QList<Run>();
    update();
}

// The mark is kept as a pair of indexes and looked up when painting; a pair with no segment simply
// draws nothing.
void RangeStrip::markSet(int function, int set)
{
    if (m_marked == qMakePair(function, set))
        return;
    m_marked = {function, set};
    update();
}

QRect RangeStrip::bandRow() const
{
    return QRect(1, 1, width() - 2, kBandHeight);
}

// Starts one pixel below the function band and stops short of the frame: at a height of 40 the
// band fills rows 1 to 6 and the sets rows 8 to 38.
QRect RangeStrip::setRow() const
{
    return QRect(1, kBandHeight + 2, width() - 2, height() - kBandHeight - 3);
}

QRect RangeStrip::spanRect(qint64 from, qint64 to, const QRect &row) const
{
    // The channel has m_maximum + 1 values, as 0 counts too. At 256 pixels and maximum 255 each
    // value is one pixel wide.
    const double perValue = double(row.width()) / double(m_maximum + 1);
    const qint64 low = std::clamp<qint64>(from, 0, m_maximum);
    const qint64 high = std::clamp<qint64>(to, 0, m_maximum);
    const int left = row.left() + int(low * perValue);
    // Using high + 1 makes neighbours meet without a hole: in that example 0-127 ends where
    // 128-255 begins.
    const int right = row.left() + int((high + 1) * perValue);
    // A single value of a 16-bit channel is far narrower than a pixel: it still shows.
    return QRect(left, row.top(), std::max(right - left, 2), row.height());
}

QRect RangeStrip::segmentRect(int function, int set) const
{
    for (const Segment &segment : m_segments) {
        if (segment.function == function && segment.set == set)
            return spanRect(segment.from, segment.to, setRow());
    }
    return QRect();
}

// Tests the same rectangles that are painted, including the two-pixel minimum, so a very narrow
// set can still be hit. Points in the function band give {-1, -1}.
QPair<int, int> RangeStrip::setAt(const QPoint &point) const
{
    const QRect row = setRow();
    if (!row.contains(point))
        return {-1, -1};
    // The last painted lies on top.
    for (auto it = m_segments.crbegin(); it != m_segments.crend(); ++it) {
        if (spanRect(it->from, it->to, row).contains(point))
            return {it->function, it->set};
    }
    return {-1, -1};
}

void RangeStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_hasChannel)
        return;
    const QRect bands = bandRow();
    const QRect sets = setRow();

    // The whole row starts grey and is painted over layer by layer, so whatever neither a set nor
    // a continuous function covers stays grey. The order matters: functions, sets, overlaps, then
    // the mark on top.
    painter.fillRect(sets, kUncovered);
    QList<Run> functionRuns;
    for (int f = 0; f < m_channel.functions.size(); ++f) {
        const Checks::Function &function = m_channel.functions.at(f);
        const Run run = ordered(
            Checks::functionFrom(m_channel, function), Checks::functionTo(m_channel, function));
        functionRuns << run;
        painter.fillRect(spanRect(run.first, run.second, bands), kBandColours[f % 2]);
        if (Checks::isContinuous(function))
            painter.fillRect(spanRect(run.first, run.second, sets), kContinuous);
    }
    // Functions that share values: the console cannot tell which one a value means.
    for (const Run &overlap : shared(functionRuns))
        painter.fillRect(spanRect(overlap.first, overlap.second, bands), kOverlap);

    int shade = 0;
    for (const Segment &segment : std::as_const(m_segments)) {
        const Checks::Function &function = m_channel.functions.at(segment.function);
        const Checks::Set &set = function.sets.at(segment.set);
        // The shade advances with every segment, even when a wheel colour replaces it below.
        QColor colour = kSetColours[shade++ % 2];
        // A colour known for the set's wheel slot takes precedence over the alternating shades.
        if (const Checks::Wheel *wheel = Checks::wheelOf(function, m_wheels)) {
            const auto rgb = wheel->colours.constFind(set.slot);
            if (rgb != wheel->colours.constEnd())
                colour = QColor::fromRgb(QRgb(*rgb));
        }
        const QRect area = spanRect(segment.from, segment.to, sets);
        painter.fillRect(area, colour);
        painter.setPen(kOutline);
        painter.drawLine(area.topLeft(), area.bottomLeft());
        // The name where there is room for it, in a colour that reads on the segment.
        if (area.width() > 24) {
            // Light segments get black text: the shade (96, 140, 200) has lightness 148, above the
            // limit of 140. The 5 pixels taken off the text width are the 3 and 2 of the insets.
            painter.setPen(colour.lightness() > 140 ? Qt::black : Qt::white);
            painter.drawText(area.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                painter.fontMetrics().elidedText(set.name, Qt::ElideRight, area.width() - 5));
        }
    }
    for (const Run &overlap : std::as_const(m_overlaps)) {
        const QRect area = spanRect(overlap.first, overlap.second, sets);
        // The wash and the hatching let the colours of the sets below show through.
        painter.fillRect(area, QColor(255, 255, 255, 90));
        painter.fillRect(area, QBrush(kOverlap, Qt::BDiagPattern));
        painter.setPen(kOverlap);
        // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's size, hence
        // the adjustment.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
    const QRect marked = segmentRect(m_marked.first, m_marked.second);
    if (marked.isValid()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(marked.adjusted(1, 1, -1, -1));
    }
}

void RangeStrip::mousePressEvent(QMouseEvent *event)
{
    const QPair<int, int> hit = setAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit.first >= 0)
        emit setClicked(hit.first, hit.second);
    QWidget::mousePressEvent(event);
}

bool RangeStrip::event(QEvent *event)
{
    // Handled here because the text depends on the point under the mouse, not on the widget as a
    // whole. An empty text hides a tooltip left from another point.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

QString RangeStrip::toolTipAt(const QPoint &point) const
{
    if (!m_hasChannel)
        return QString();
    const QRect sets = setRow();
    // A strip without width would make perValue zero or negative, and it is a divisor below.
    if (sets.width() <= 0)
        return QString();
    const double perValue = double(sets.width()) / double(m_maximum + 1);
    // Reverses spanRect(): in a row of 256 pixels, offset 100 is value 100 on a channel up to 255,
    // but 25600 on one up to 65535, where a pixel spans 256 values.
    const qint64 value
        = std::clamp<qint64>(qint64((point.x() - sets.left()) / perValue), 0, m_maximum);
    const auto inRun
        = [value](const Run &run) { return run.first <= value && value <= run.second; };
    QStringList lines;
    const QPair<int, int> hit = setAt(point);
    if (hit.first >= 0) {
        const Checks::Function &function = m_channel.functions.at(hit.first);
        const Checks::Set &set = function.sets.at(hit.second);
        lines << QStringLiteral("%1 \u203a %2 (%3)")
                     .arg(function.subattribute,
                         set.name.isEmpty() ? QStringLiteral("(no name)") : set.name,
                         Checks::rangeText(std::min(set.from, set.to), std::max(set.from, set.to)));
    } else {
        // Away from any set, as over the function band or a gap, the functions holding the value
        // are named instead.
        for (const Checks::Function &function : m_channel.functions) {
            const qint64 from = Checks::functionFrom(m_channel, function);
            const qint64 to = Checks::functionTo(m_channel, function);
            if (from <= value && value <= to)
                lines << QStringLiteral("%1 (%2)").arg(
                    function.subattribute, Checks::rangeText(from, to));
        }
    }
    // Overlap and gap lines are added after either branch, so a set's own line can be followed by
    // the overlap it takes part in.
    for (const Run &overlap : m_overlaps) {
        if (inRun(overlap))
            lines << QStringLiteral("Sets overlap at DMX %1")
                         .arg(Checks::rangeText(overlap.first, overlap.second));
    }
    for (const Run &gap : m_gaps) {
        if (inRun(gap))
            lines << QStringLiteral("No set covers DMX %1")
                         .arg(Checks::rangeText(gap.first, gap.second));
    }
    return lines.join(u'\n');
}
