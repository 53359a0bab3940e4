#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class App;
class Platform;
class SqlConnection;
class QLabel;
class QProgressBar;
class QTimer;

// The splash window: a progress bar that prepares the working database on the way and opens
// the main window at its end.
class ProgressWindow : public QWidget
{
    Q_OBJECT

public:
    // Makes the editor's commands on the working copy behind the connection, once it is there.
    using OpenEditor = std::function<App &(std::unique_ptr<SqlConnection> connection)>;

    ProgressWindow(Platform &platform, OpenEditor openEditor, QWidget *parent = nullptr);
    ~ProgressWindow() override;

    QProgressBar *DemoProgress() const { return m_progress; }
    QLabel *Label1() const { return m_label; }
    QTimer *ProgressTimer() const { return m_timer; }

    // One tick of the timer; exactly one step runs per tick.
    void ProgressTimer_Action();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Platform &m_platform;
    OpenEditor m_openEditor;
    // The working copy, from its connection to the opening of the editor.
    std::unique_ptr<SqlConnection> m_connection;
    QProgressBar *m_progress;
    QLabel *m_label;
    QTimer *m_timer;
    QPixmap m_backdrop;
    bool m_opened = false;
    // The user chose to restore the fixture left by a run that did not close.
    bool m_restore = false;
};
