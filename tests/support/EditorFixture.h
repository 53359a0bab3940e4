#pragma once

#include "ScriptedPlatform.h"
#include "channel/commands/ChannelInput.h"

#include <QByteArray>
#include <QObject>
#include <QTemporaryDir>

#include <memory>

class App;
class FixtureDocument;
class QDialog;
class FixtureEdits;
class QWidget;
class SqlConnection;
class Window1;
class Workspace;

// What one test of the editor starts from: a scripted platform, a fresh working copy of the
// shipped database in a temporary folder and a workspace on it with an empty document. Made in
// a test's init() and dropped in its cleanup(); the program's commands and the main window,
// when a test opens them, are closed (answering the close question) and deleted with it.
class EditorFixture
{
public:
    EditorFixture();
    ~EditorFixture();
    EditorFixture(const EditorFixture &) = delete;
    EditorFixture &operator=(const EditorFixture &) = delete;

    // Whether the working copy is connected; check with QVERIFY in init().
    bool isValid() const { return m_workspace != nullptr; }
    ScriptedPlatform &platform() { return *m_platform; }
    Workspace &workspace() { return *m_workspace; }
    FixtureEdits &edits();
    FixtureDocument &document();
    SqlConnection &connection();
    // A temporary folder of the test's own, for files it writes.
    QString folder() const { return m_files.path(); }
    QString filePath(const QString &name) const { return m_files.filePath(name); }

    // The channel dialog's Save for the row "+" has just added, with `attribute` typed, on the
    // coarse channel the add suggested (and the next one as its fine channel when 16 bit).
    static ChannelInput newChannelInput(
        const AddedChannel &added, const QString &attribute, bool sixteenBit = false);
    // "+" and that Save through the edit path: the UID of the channel stored, empty when either
    // failed.
    QString storeChannel(const QString &attribute, bool sixteenBit = false);

    // The file Export to Folder writes now (into a folder of its own, so nothing is asked);
    // its message of success is taken off the messages, anything else stays for the test.
    QByteArray exported();

#ifdef RIGWRIGHT_WITH_WIDGETS
    // The program's commands on the workspace, made on first use.
    App &app();
    // The main window, made and shown on first use; nullptr when it did not appear.
    Window1 *openMainWindow();

    // How a technician ends the visit of a channel or channel set dialog: its own Save or
    // Cancel, or a command that replaces or empties the fixture under it (the import reads
    // one ZOOM channel).
    enum class VisitEnd { Save, Cancel, Import, NewFixtureType, StartAgain };
    // Every way, with the name a data row gives it.
    static QList<QPair<const char *, VisitEnd>> visitEnds();
    // Ends the visit of `dialog`, answering the questions on the way as the technician who
    // goes on would (Delete All, Overwrite).
    void endVisit(QDialog &dialog, VisitEnd end);
#endif

private:
    std::unique_ptr<ScriptedPlatform> m_platform;
    QTemporaryDir m_database;
    QTemporaryDir m_files;
    std::unique_ptr<Workspace> m_workspace;
    // The program's commands (an App), when a test of the windows made them.
    std::unique_ptr<QObject> m_app;
};

#ifdef RIGWRIGHT_WITH_WIDGETS
Q_DECLARE_METATYPE(EditorFixture::VisitEnd)
#endif

// A test class whose every function starts from its own EditorFixture: made, and its working
// copy checked connected, before each function; dropped after it.
class EditorTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<EditorFixture> m_editor;

private slots:
    void init();
    void cleanup();
};
