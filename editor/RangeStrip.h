#pragma once

#include "core/FixtureChecks.h"

#include <QWidget>

// A picture of one channel across its whole DMX range (0-255, or 0-65535 with a fine byte):
// each function a band along the top, each set a segment below it in its slot's colour, the
// values no set covers grey and the values two sets of one function share hatched red. A
// technician reads overlaps and gaps here at a glance; the set list holds the numbers.
class RangeStrip : public QWidget
{
    Q_OBJECT

public:
    explicit RangeStrip(QWidget *parent = nullptr);

    // Shows `channel` (nothing for none), with the wheels its sets' slots are on.
    void showChannel(const Checks::Channel *channel, const QList<Checks::Wheel> &wheels);
    // Outlines the set at `set` of the function at `function` (the set selected in the list).
    void markSet(int function, int set);
    QPair<int, int> markedSet() const { return m_marked; }

    // The function and set (positions in the channel) whose segment lies under `point`, the
    // one painted last where sets overlap; {-1, -1} for none.
    QPair<int, int> setAt(const QPoint &point) const;
    // Where the segment of a set is drawn, for those who click it.
    QRect segmentRect(int function, int set) const;

signals:
    // A set's segment was clicked.
    void setClicked(int function, int set);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Segment
    {
        int function;
        int set;
        qint64 from;
        qint64 to;
    };
    // The value range [from, to] as pixels across the set row.
    QRect spanRect(qint64 from, qint64 to, const QRect &row) const;
    QRect bandRow() const;
    QRect setRow() const;
    QString toolTipAt(const QPoint &point) const;

    bool m_hasChannel = false;
    Checks::Channel m_channel;
    // The wheels alone, as the look-up of a set's slot needs them.
    Checks::Fixture m_wheels;
    QList<Segment> m_segments;
    // Values that two sets of one function share, and those that no set covers, each as
    // [from, to] runs.
    QList<QPair<qint64, qint64>> m_overlaps;
    QList<QPair<qint64, qint64>> m_gaps;
    qint64 m_maximum = 255;
    QPair<int, int> m_marked {-1, -1};
};
