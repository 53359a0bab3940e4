/*
 * Gives each test a private editor: a workspace on its own database copy, with scripted answers in
 * place of a user. The workspace is the shared state: storeChannel() edits it, exported() writes
 * from it and app() puts the program's commands on it. Teardown runs from the outside in, window
 * first, then commands, then workspace. EditorTest makes one such fixture before a test function
 * and drops it afterwards.
 */
#include "EditorFixture.h"

#include "FixtureXml.h"
#include "TestDatabase.h"
#include "channel/commands/ChannelCommands.h"
#include "db/SqlConnection.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "export/XmlWriteFixtureType.h"

#include <QDir>
#include <QTest>

#ifdef RIGWRIGHT_WITH_WIDGETS
#include "app/App.h"
#include "editor/Window1.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#endif

EditorFixture::EditorFixture()
    : m_platform(std::make_unique<ScriptedPlatform>())
{
    // Without a connection m_workspace stays null, which is what isValid() reports; the accessors
    // below dereference it unchecked, so a test has to check first.
    if (std::unique_ptr<SqlConnection> connection = connectFreshWorkingCopy(m_database))
        m_workspace = std::make_unique<Workspace>(*m_platform, std::move(connection));
}

EditorFixture::~EditorFixture()
{
#ifdef RIGWRIGHT_WITH_WIDGETS
    if (Window1 *window = Window1::existingInstance()) {
        // Closing may ask a question, so the answer is queued before close(). Assigning the list
        // drops answers the test left over, which would otherwise be taken first.
        m_platform->answers = {Answer::Action};
        window->close();
        delete window;
    }
#endif
    // The commands go before the fixture type they act on.
    m_app.reset();
    // The workspace took over the connection and was built on m_platform, so it goes while the
    // platform and the temporary folders still exist.
    m_workspace.reset();
}

FixtureEdits &EditorFixture::edits()
{
    return m_workspace->edits();
}

FixtureDocument &EditorFixture::document()
{
    return m_workspace->document();
}

SqlConnection &EditorFixture::connection()
{
    return m_workspace->connection();
}

ChannelInput EditorFixture::newChannelInput(
    const AddedChannel &added, const QString &attribute, bool sixteenBit)
{
    ChannelInput input;
    input.coarse = added.suggestedCoarse;
    input.sixteenBit = sixteenBit;
    // The fine channel is the next number up: a suggested coarse of 5 gives fine 6. Without
    // sixteenBit, fine is not set here.
    if (sixteenBit)
        input.fine = QString::number(added.suggestedCoarse.toInt() + 1);
    input.attribute = attribute;
    input.uid = added.uid;
    input.newChannel = true;
    return input;
}

QString EditorFixture::storeChannel(const QString &attribute, bool sixteenBit)
{
    AddedChannel added;
    if (!ChannelCommands(edits()).addChannel(&added).ok)
        return {};
    if (!ChannelCommands(edits()).saveChannel(newChannelInput(added, attribute, sixteenBit)).ok)
        return {};
    return added.uid;
}

QByteArray EditorFixture::exported()
{
    XmlWriteFixtureType writer(*m_workspace);
    const QString folder = filePath(QStringLiteral("export"));
    // Files of an earlier call go first, so a second export finds nothing to overwrite.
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

#ifdef RIGWRIGHT_WITH_WIDGETS
App &EditorFixture::app()
{
    if (!m_app)
        m_app = std::make_unique<App>(*m_workspace);
    // m_app is held as a QObject, whose virtual destructor lets the header do without the full App
    // type; the cast holds because only an App is stored there.
    return static_cast<App &>(*m_app);
}

Window1 *EditorFixture::openMainWindow()
{
    // The window as the program opens it: with the menu bar of the program's commands.
    Window1 *window = app().mainWindow();
    window->show();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

QList<QPair<const char *, EditorFixture::VisitEnd>> EditorFixture::visitEnds()
{
    return {{"Save", VisitEnd::Save}, {"Cancel", VisitEnd::Cancel}, {"Import", VisitEnd::Import},
        {"New FixtureType", VisitEnd::NewFixtureType}, {"Start again", VisitEnd::StartAgain}};
}

void EditorFixture::endVisit(QDialog &dialog, VisitEnd end)
{
    const QString source = filePath(QStringLiteral("visit-end.xml"));
    QFile file(source);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(FixtureXml(QStringLiteral("Z")).channel(QStringLiteral("ZOOM"), 1));
        file.close();
    }
    // Both lists are replaced, not extended: the first question gets Action, a second one would
    // get Closed, and only one file choice finds the source.
    m_platform->answers = {Answer::Action};
    m_platform->fileAnswers = {source};
    const auto button = [&dialog](const char *name) {
        return dialog.findChild<QPushButton *>(QLatin1String(name));
    };
    switch (end) {
    case VisitEnd::Save: button("PushButtonUpdate")->click(); break;
    case VisitEnd::Cancel: button("PushButtonCancel")->click(); break;
    case VisitEnd::Import: app().action(QStringLiteral("FileImport"))->trigger(); break;
    case VisitEnd::NewFixtureType:
        app().action(QStringLiteral("FileNewFixtureType"))->trigger();
        break;
    case VisitEnd::StartAgain: app().mainWindow()->startAgain(); break;
    }
}
#endif

void EditorTest::init()
{
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
}

void EditorTest::cleanup()
{
    m_editor.reset();
}
