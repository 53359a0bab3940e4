#include "EditorFixture.h"

#include "TestDatabase.h"
#include "edit/FixtureDocument.h"
#include "edit/Module1.h"
#include "export/XmlWriteFixtureType.h"

#include <QDir>
#include <QTest>

#ifdef RIGWRIGHT_WITH_WIDGETS
#include "app/App.h"
#include "editor/Window1.h"
#endif

EditorFixture::EditorFixture()
    : m_platform(std::make_unique<ScriptedPlatform>())
{
    Module1::resetGlobals();
    m_connected = connectFreshWorkingCopy(m_database);
    fixtureDocument().reset();
}

EditorFixture::~EditorFixture()
{
#ifdef RIGWRIGHT_WITH_WIDGETS
    if (Window1 *window = Window1::existingInstance()) {
        m_platform->answers = {Answer::Action};
        window->close();
        delete window;
    }
#endif
    fixtureDocument().reset();
    Module1::resetGlobals();
}

FixtureDocument &EditorFixture::document()
{
    return fixtureDocument();
}

QByteArray EditorFixture::exported()
{
    XmlWriteFixtureType writer;
    const QString folder = filePath(QStringLiteral("export"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    writer.exportLocationTrn2 = folder;
    writer.exportLocationPyx2 = folder;
    writer.writeFixtureFile();
    m_platform->messages.removeIf([](const QString &message) {
        return message.startsWith(QLatin1String("Your fixture file "))
            && message.endsWith(QLatin1String(" has been exported"));
    });
    return writer.xmlDataToExport.toUtf8();
}

QWidget *EditorFixture::openMainWindow()
{
#ifdef RIGWRIGHT_WITH_WIDGETS
    // The window as the program opens it: with the menu bar of the program's commands.
    App::instance();
    Window1 *window = Window1::instance();
    window->show();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
#else
    return nullptr;
#endif
}

void EditorTest::init()
{
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
}

void EditorTest::cleanup()
{
    m_editor.reset();
}
