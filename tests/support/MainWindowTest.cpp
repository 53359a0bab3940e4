/*
 * Brackets each test with an open window; a failed check in init() returns before prepared() runs.
 */
#include "MainWindowTest.h"

#include "editor/Window1.h"

#include <QTest>

void MainWindowTest::init()
{
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
    m_window = m_editor->openMainWindow();
    QVERIFY(m_window);
    prepared();
}

void MainWindowTest::cleanup()
{
    finishing();
    m_window = nullptr;
    m_editor.reset();
}
