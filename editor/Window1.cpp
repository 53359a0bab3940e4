#include "Window1.h"

#include "FixtureDocument.h"

#include <QGuiApplication>
#include <QScreen>

QPointer<Window1> Window1::s_instance;

Window1 *Window1::instance()
{
    if (!s_instance)
        s_instance = new Window1(fixtureDocument());
    return s_instance;
}

Window1::Window1(FixtureDocument &document) : m_document(&document)
{
    setObjectName(QStringLiteral("Window1"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(996, 599);
    setCentralWidget(new QWidget(this));
}

void Window1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        move(size.width() / 4, size.height() / 4);
    }
    setWindowTitle(QStringLiteral("Rigwright [v1.1]"));
    m_document->reset();
}
