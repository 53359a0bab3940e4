#pragma once

#include "EditorFixture.h"

#include <QObject>
#include <QPointer>

#include <memory>

class Window1;

// A test class of the windows: before each function its own EditorFixture with the main window
// open and shown (m_window); the window, the commands and the working copy are dropped after
// it. A test that needs more before each function (a fixture imported, a dialog open) does it
// in prepared(), and what must go before the window in finishing().
class MainWindowTest : public QObject
{
    Q_OBJECT

protected:
    virtual void prepared() { }
    virtual void finishing() { }

    std::unique_ptr<EditorFixture> m_editor;
    QPointer<Window1> m_window;

private slots:
    void init();
    void cleanup();
};
