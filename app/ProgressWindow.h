#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// The splash window: a progress bar that prepares the working database on the way and opens
// the main window at its end.
class ProgressWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    QProgressBar *DemoProgress() const { return m_progress; }
    QLabel *Label1() const { return m_label; }
    QTimer *ProgressTimer() const { return m_timer; }

    // One tick of the timer; exactly one step runs per tick.
    void ProgressTimer_Action();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QProgressBar *m_progress;
    QLabel *m_label;
    QTimer *m_timer;
    QPixmap m_backdrop;
    bool m_opened = false;
    // The user chose to restore the fixture left by a run that did not close.
    bool m_restore = false;
};
