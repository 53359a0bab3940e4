#include "ProgressWindow.h"

#include "App.h"
#include "Recovery.h"
#include "StartUp.h"
#include "core/Platform.h"
#include "db/SqlConnection.h"
#include "db/WorkingCopy.h"
#include "editor/Window1.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

ProgressWindow::ProgressWindow(Platform &platform, OpenEditor openEditor, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_platform(platform)
    , m_openEditor(std::move(openEditor))
    , m_progress(new QProgressBar(this))
    , m_label(new QLabel(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(QStringLiteral("Rigwright"));
    setFixedSize(500, 500);
    setAttribute(Qt::WA_DeleteOnClose);

    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0x33, 0x33, 0x33));
    setPalette(background);
    setAutoFillBackground(true);

    // The backdrop lies beside the shipped database, two levels above the executable.
    const QString resources = QFileInfo(shippedDatabasePath(m_platform.executablePath())).path();
    m_backdrop.load(QDir(resources).filePath(QStringLiteral("IconSplashOrvoLogo500.png")));

    m_progress->setObjectName(QStringLiteral("DemoProgress"));
    m_progress->setGeometry(20, 419, 460, 20);
    m_progress->setMaximum(100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setGeometry(20, 451, 345, 20);
    m_label->setText(QStringLiteral("Initialising defaults..."));
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, QColor(0xba, 0x8c, 0x07));
    m_label->setPalette(labelPalette);
    QFont labelFont = m_label->font();
    labelFont.setPointSize(10);
    m_label->setFont(labelFont);

    m_timer->setObjectName(QStringLiteral("ProgressTimer"));
    m_timer->setInterval(5);
    connect(m_timer, &QTimer::timeout, this, &ProgressWindow::ProgressTimer_Action);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        move(size.width() / 3, size.height() / 3);
    }
    m_progress->setMaximum(100);
    m_progress->setValue(0);
    m_timer->setSingleShot(false);
    m_timer->start();
}

void ProgressWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_backdrop.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), m_backdrop);
}

void ProgressWindow::ProgressTimer_Action()
{
    const int value = m_progress->value();
    if (value == m_progress->maximum()) {
        m_timer->stop();
        // The main window opens before the splash closes, so that the application never
        // finds itself without a window in between. The program's commands come first: they
        // give the window its menu bar.
        App &editor = m_openEditor(std::move(m_connection));
        editor.mainWindow()->show();
        const QString recovery = recoveryFilePath(m_platform.applicationDataFolder());
        editor.startRecovery(recovery);
        // The splash is gone before the import's progress box and messages appear.
        const bool restore = m_restore;
        close();
        if (restore)
            editor.restoreFixture(recovery);
        return;
    }
    if (value == 60) {
        m_label->setText(QStringLiteral("Loading database with attributes and swatchbook..."));
    } else if (value == 80) {
        // Asked before the working copy is replaced, and answered before anything of the
        // fixture is loaded.
        m_restore = askToRestore(m_platform, recoveryFilePath(m_platform.applicationDataFolder()));
        m_connection = initialiseDB(m_platform);
        if (!m_connection) {
            // The program is ending; nothing further of the start-up runs.
            m_timer->stop();
            return;
        }
    }
    m_progress->setValue(value + 1);
}
