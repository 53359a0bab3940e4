#pragma once

#include "ScriptedPlatform.h"

#include <QByteArray>
#include <QObject>
#include <QTemporaryDir>

#include <memory>

class FixtureDocument;
class QWidget;

// What one test of the editor starts from: a scripted platform, a fresh working copy of the
// shipped database in a temporary folder, the program's globals at their start values and an
// empty document. Made in a test's init() and dropped in its cleanup(); the main window, when a
// test opens it, is closed (answering the close question) and deleted with it.
class EditorFixture
{
public:
    EditorFixture();
    ~EditorFixture();
    EditorFixture(const EditorFixture &) = delete;
    EditorFixture &operator=(const EditorFixture &) = delete;

    // Whether the working copy is connected; check with QVERIFY in init().
    bool isValid() const { return m_connected; }
    ScriptedPlatform &platform() { return *m_platform; }
    FixtureDocument &document();
    // A temporary folder of the test's own, for files it writes.
    QString folder() const { return m_files.path(); }
    QString filePath(const QString &name) const { return m_files.filePath(name); }

    // The file Export to Folder writes now (into a folder of its own, so nothing is asked);
    // its message of success is taken off the messages, anything else stays for the test.
    QByteArray exported();

    // Opens the main window and waits until it is shown; nullptr when it did not appear.
    QWidget *openMainWindow();

private:
    std::unique_ptr<ScriptedPlatform> m_platform;
    QTemporaryDir m_database;
    QTemporaryDir m_files;
    bool m_connected = false;
};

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
