/*
 * Exports one small fixture to plain folders, to USB volumes and through the export window, then
 * checks the files on disk, the messages and the questions asked. init() builds a new editor, a
 * temporary volume and a document with a single channel. A test scripts its answers into
 * m_platform before it starts an export with ChooseExportFile(), DoExport() or a window button,
 * and reads the recorded messages and questions afterwards. DoExport() takes its destination from
 * the workspace's exportFolder, which is empty after a successful export and still set after a
 * failed one.
 */
#include "EditorFixture.h"
#include "db/DBAccessController.h"
#include "edit/FixtureDocument.h"
#include "edit/Workspace.h"
#include "export/ExportCommands.h"
#include "export/WindowExportChooser.h"
#include "export/XmlWriteFixtureType.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Follows from the header texts init() sets: blanks become underscores and "@" joins manufacturer,
// name and mode. Whoever changes those texts has to change this name and the message below with
// it.
const QString kFile = QStringLiteral("Acme_Lights@Spot_575@Mode_1.xml");
// Tests compare the whole message list with this one text, so a second message of any kind fails
// them too.
const QString kSuccess
    = QStringLiteral("Your fixture file Acme_Lights@Spot_575@Mode_1 has been exported");

// Every folder (with a trailing "/") and file below `root`, relative and sorted.
QStringList entriesBelow(const QString &root)
{
    // Expected lists are compared entry by entry, so a temporary file left behind by an export
    // fails a test just as a missing file does.
    QStringList entries;
    QDirIterator it(
        // System lists links that lead nowhere too.
        root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        it.next();
        // isDir() looks through links: a link to a file or to nothing gets no slash, which is how
        // the link tests expect it.
        entries << base.relativeFilePath(it.filePath()) + (it.fileInfo().isDir() ? u"/"_s : u""_s);
    }
    // The iterator promises no order. Sorting goes by character code, so capitals come first:
    // "PYX2/" stands before "trn2/", and "TRN2/" before "pyx2/". Expected lists have to be written
    // in that order.
    entries.sort();
    return entries;
}

// A file that cannot be opened yields "(missing)", which no check for "<?xml" accepts. Two missing
// files would compare equal, so tests that compare both console copies also check how one of them
// begins.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Replaces whatever the file held and reports a short write as false. The file is closed on
// return, so the export that follows finds the full content.
bool writeFile(const QString &path, const QByteArray &content)
{
    // The result needs no check of its own: without the folder the open below fails and the
    // function returns false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

// Qt Test runs init() and cleanup() around each test, and for a test with a _data slot around each
// of its rows, so no row sees the files or answers of another.
class TestExportDestinations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void folderExport();
    void usbLayouts_data();
    void usbLayouts();
    void exportLocationIsStable();
    void existingFileOnlyInPyx2IsReplaced();
    void existingFileInTrn2_data();
    void existingFileInTrn2();
    void folderExportAfterCancelledUsbExport();
    void folderCannotBeCreated();
    void consoleFolderCannotBeCreated();
    void targetIsAFolder();
    void linkIsReplacedNotFollowed_data();
    void linkIsReplacedNotFollowed();
    void failedExportRemovesTheFoldersItMade();
    void failureReplacesNoFile();
    void windowLayoutAndListing();
    void windowWithoutChoice();
    void windowExportsToChosenVolume_data();
    void windowExportsToChosenVolume();
    void windowCancel();

private:
    QString volume() const { return m_volumes->filePath(QStringLiteral("volume")); }
    // Both paths use the lower-case folder names an export creates on an empty volume. Tests for
    // other spellings put their paths together themselves.
    QString trn2File() const { return volume() + QStringLiteral("/trn2/library/") + kFile; }
    QString pyx2File() const { return volume() + QStringLiteral("/pyx2/library/") + kFile; }
    QPushButton *button(const char *name) const;
    QComboBox *popup() const;

    // Removes its folder and everything below it when reset, so paths from volume() are good only
    // between init() and cleanup().
    std::unique_ptr<QTemporaryDir> m_volumes;
    std::unique_ptr<EditorFixture> m_editor;
    // Borrowed from m_editor and valid as long as that lives; init() sets it anew for each test.
    ScriptedPlatform *m_platform = nullptr;
    // Turns null by itself once the window is deleted. The window tests wait for exactly that to
    // see that it has closed.
    QPointer<WindowExportChooser> m_window;
};

void TestExportDestinations::init()
{
    m_editor = std::make_unique<EditorFixture>();
    m_platform = &m_editor->platform();
    m_volumes = std::make_unique<QTemporaryDir>();
    QVERIFY(m_editor->isValid());
    QVERIFY(QDir().mkpath(volume()));
    // One volume is on offer unless a test replaces the list, so entry 1 of the window's list is
    // "USB Stick".
    m_platform->volumes = {{QStringLiteral("USB Stick"), volume()}};

    FixtureDocument &doc = m_editor->document();
    doc.reset();
    doc.setHeaderText(HeaderField::Manufacturer, QStringLiteral("Acme Lights"));
    doc.setHeaderText(HeaderField::Name, QStringLiteral("Spot 575"));
    doc.setHeaderText(HeaderField::Mode, QStringLiteral("Mode 1"));
    // The controller's fields describe one record, and CommitToDB() stores it. All values have to
    // be set before that call.
    DBAccessController db(m_editor->connection());
    // The same number stands as text in the UID cell of the DMX row below; the two belong to one
    // channel and have to change together.
    db.ACTUAL_UID = 1001;
    db.CHANNELTYPE_ATTRIBUTE_NAME = db.CHANNELFUNCTION_ATTRIBUTE_NAME = QStringLiteral("DIM");
    db.CHANNELFUNCTION_SUBATTRIBUTE = QStringLiteral("DIM");
    db.CHANNELTYPE_COARSE_VALUE = GivenNumber(1);
    db.CHANNELSET_NAME = QStringLiteral("Open");
    db.CommitToDB();
    ListTable &dmx = doc.ListBoxDMXChannels();
    // The document was reset above, so this row has index 0, which the cell calls below rely on.
    dmx.addRow(QStringLiteral("1"));
    dmx.setCellText(0, DmxColumn::UID, QStringLiteral("1001"));
    dmx.setCellType(0, DmxColumn::StartAddr, ListTable::CellType::CheckBox);
    dmx.setCellCheck(0, DmxColumn::StartAddr, true);
}

// The window was made for the editor's workspace, so it goes before the editor. Deleting is
// harmless when no window was opened or it has already gone, as the guarded pointer is null then.
void TestExportDestinations::cleanup()
{
    delete m_window.data();
    m_volumes.reset();
    m_editor.reset();
}

QPushButton *TestExportDestinations::button(const char *name) const
{
    // Looks the control up by object name, not by caption, and gives null once the window is gone.
    // The window keeps ownership of what is returned.
    return m_window ? m_window->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
}

QComboBox *TestExportDestinations::popup() const
{
    return m_window ? m_window->findChild<QComboBox *>(QStringLiteral("PopupMenu1")) : nullptr;
}

// Covers the export to a plain folder: the file lands directly in it, without the console folders
// a USB export creates.
void TestExportDestinations::folderExport()
{
    // Cancelled folder dialog: nothing happens.
    ChooseExportFile(m_editor->workspace());
    // No folder answer was queued for this call. The exact message list further down shows once
    // more that it left nothing behind.
    QVERIFY(m_platform->messages.isEmpty());

    QTemporaryDir folder;
    m_platform->folderAnswers << folder.path();
    ChooseExportFile(m_editor->workspace());
    QCOMPARE(entriesBelow(folder.path()), QStringList {kFile});
    QVERIFY(
        readAll(folder.filePath(kFile)).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    QCOMPARE(m_platform->messages, QStringList {kSuccess});
    QVERIFY(m_platform->questions.isEmpty());
    // The USB volume is on offer the whole time, yet an export to a folder must not touch it.
    QCOMPARE(entriesBelow(volume()), QStringList());
}

// Each row makes the folders in "existing", lets the volume list give "chosen" as the root, and
// expects exactly "entries" afterwards. The last two columns say in which folders the two copies
// lie, relative to the volume.
void TestExportDestinations::usbLayouts_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("libraryTrn2");
    QTest::addColumn<QString>("libraryPyx2");

    const QStringList standard = {u"pyx2/"_s, u"pyx2/library/"_s, u"pyx2/library/"_s + kFile,
        u"trn2/"_s, u"trn2/library/"_s, u"trn2/library/"_s + kFile};
    QTest::newRow("volume without console folders")
        << QStringList() << u""_s << standard << u"trn2/library"_s << u"pyx2/library"_s;
    // The chosen root is itself called trn2, so the export has to step up one level. Otherwise
    // trn2/trn2 would appear and pyx2 would end up inside trn2.
    QTest::newRow("volume folder named trn2") << QStringList {u"trn2"_s} << u"trn2"_s << standard
                                              << u"trn2/library"_s << u"pyx2/library"_s;
    // Here the way up is two levels, from trn2/library to the folder that holds both console
    // folders.
    QTest::newRow("library folder inside trn2")
        << QStringList {u"trn2/library"_s} << u"trn2/library"_s << standard << u"trn2/library"_s
        << u"pyx2/library"_s;
    // The folder that exists keeps its capitals, while the missing one is made in lower case.
    QTest::newRow("volume folder named PYX2")
        << QStringList {u"PYX2"_s} << u"PYX2"_s
        << QStringList {u"PYX2/"_s, u"PYX2/library/"_s, u"PYX2/library/"_s + kFile, u"trn2/"_s,
               u"trn2/library/"_s, u"trn2/library/"_s + kFile}
        << u"trn2/library"_s << u"PYX2/library"_s;
    // Existing folders are found whatever their case. On a file system that tells cases apart, a
    // second trn2 in lower case would show up in the listing.
    QTest::newRow("console folders in capitals")
        << QStringList {u"TRN2/Library"_s} << u""_s
        << QStringList {u"TRN2/"_s, u"TRN2/Library/"_s, u"TRN2/Library/"_s + kFile, u"pyx2/"_s,
               u"pyx2/library/"_s, u"pyx2/library/"_s + kFile}
        << u"TRN2/Library"_s << u"pyx2/library"_s;
    // All three levels are climbed, so the copies go to the outer folders. The inner
    // trn2/trn2/library stays but receives no file.
    QTest::newRow("library inside trn2 inside trn2")
        << QStringList {u"trn2/trn2/library"_s} << u"trn2/trn2/library"_s
        << QStringList {u"pyx2/"_s, u"pyx2/library/"_s, u"pyx2/library/"_s + kFile, u"trn2/"_s,
               u"trn2/library/"_s, u"trn2/library/"_s + kFile, u"trn2/trn2/"_s,
               u"trn2/trn2/library/"_s}
        << u"trn2/library"_s << u"pyx2/library"_s;
}

void TestExportDestinations::usbLayouts()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, chosen);
    QFETCH(QStringList, entries);
    QFETCH(QString, libraryTrn2);
    QFETCH(QString, libraryPyx2);
    for (const QString &folder : existing)
        QVERIFY(QDir(volume()).mkpath(folder));
    // The wanted volume stands second, after one that leads elsewhere. An export that took the
    // first entry would leave this volume without its files.
    m_platform->volumes = {{QStringLiteral("Other"), m_editor->folder()},
        {QStringLiteral("USB Stick"), QDir(volume()).filePath(chosen)}};

    // The name is given in lower case on purpose: the volume called "USB Stick" has to be found
    // all the same.
    QVERIFY(SetChosenUSBDrive(m_editor->workspace(), QStringLiteral("usb stick")));
    DoExport(m_editor->workspace());

    QCOMPARE(entriesBelow(volume()), entries);
    const QByteArray written = readAll(volume() + u'/' + libraryTrn2 + u'/' + kFile);
    QVERIFY(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORVO"));
    // Six blanks are three levels of two: Module lies in Modules, in FixtureType, in ORVO. This
    // shows that the written file is indented.
    QVERIFY(written.contains("\n      <Module index=\"0\""));
    QCOMPARE(readAll(volume() + u'/' + libraryPyx2 + u'/' + kFile), written);
    QCOMPARE(m_platform->messages, QStringList {kSuccess});
    QVERIFY(m_platform->questions.isEmpty());
    // A finished export drops the chosen destination, so the next one has to be given its own.
    QVERIFY(m_editor->workspace().exportFolder.isEmpty());
}

// Looks at the folder choice alone, without writing a file: what it returns, which folders it
// creates and what it leaves in the workspace.
void TestExportDestinations::exportLocationIsStable()
{
    // The workspace is new and has no export folder. The choice then reports false, leaves both
    // locations empty and creates nothing.
    XmlWriteFixtureType unset(m_editor->workspace());
    QVERIFY(!unset.chooseExportFolder());
    QVERIFY(unset.exportLocationTrn2.isEmpty() && unset.exportLocationPyx2.isEmpty());
    QCOMPARE(entriesBelow(volume()), QStringList());

    m_editor->workspace().exportFolder = volume();
    const QDir root(volume());
    // The first round starts from the volume and leaves exportFolder at its pyx2 folder; the
    // second starts from there. It has to reach the same two places and not pyx2/pyx2/library.
    for (int run = 0; run < 2; ++run) {
        // A new writer in each round means that the workspace alone carries state from the first
        // to the second.
        XmlWriteFixtureType writer(m_editor->workspace());
        QVERIFY(writer.chooseExportFolder());
        QCOMPARE(writer.exportLocationTrn2, root.filePath(u"trn2/library"_s));
        QCOMPARE(writer.exportLocationPyx2, root.filePath(u"pyx2/library"_s));
        QCOMPARE(m_editor->workspace().exportFolder, root.filePath(u"pyx2"_s));
    }
    QCOMPARE(entriesBelow(volume()),
        (QStringList {u"pyx2/"_s, u"pyx2/library/"_s, u"trn2/"_s, u"trn2/library/"_s}));
    QVERIFY(m_platform->messages.isEmpty());
}

// Asking depends on the copy in trn2. A file found only in pyx2 is overwritten without a question,
// and both copies are equal afterwards.
void TestExportDestinations::existingFileOnlyInPyx2IsReplaced()
{
    QVERIFY(writeFile(pyx2File(), "old"));
    m_editor->workspace().exportFolder = volume();
    DoExport(m_editor->workspace());
    QVERIFY(m_platform->questions.isEmpty());
    QVERIFY(readAll(pyx2File()).startsWith("<?xml"));
    QCOMPARE(readAll(pyx2File()), readAll(trn2File()));
    QCOMPARE(m_platform->messages, QStringList {kSuccess});
}

void TestExportDestinations::existingFileInTrn2_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Overwrite") << Answer::Action << true;
    QTest::newRow("Cancel") << Answer::Cancel << false;
    // Closing the box in any other way has to count as a refusal, just like Cancel.
    QTest::newRow("box closed otherwise") << Answer::Closed << false;
}

void TestExportDestinations::existingFileInTrn2()
{
    QFETCH(Answer, answer);
    QFETCH(bool, replaced);
    // The two old contents differ, so a refused export that touched or swapped either file would
    // be noticed.
    QVERIFY(writeFile(trn2File(), "old trn2"));
    QVERIFY(writeFile(pyx2File(), "old pyx2"));
    m_platform->answers << answer;
    m_editor->workspace().exportFolder = volume();
    DoExport(m_editor->workspace());

    // Both files exist, but one question covers the pair.
    QCOMPARE(m_platform->questions.size(), 1);
    const ScriptedPlatform::Question &question = m_platform->questions.first();
    QCOMPARE(question.message, QString(u"FixtureType file: "_s + kFile + u" already exists"_s));
    QCOMPARE(question.actionCaption, QStringLiteral("Overwrite"));
    QCOMPARE(question.cancelCaption, QStringLiteral("Cancel"));
    QCOMPARE(question.alternateCaption, QStringLiteral("FALSE>>>>"));
    // The third button has a caption yet must stay hidden, so caption and visibility are checked
    // separately.
    QCOMPARE(question.showAlternate, false);
    if (replaced) {
        QVERIFY(readAll(trn2File()).startsWith("<?xml"));
        QCOMPARE(readAll(pyx2File()), readAll(trn2File()));
        QCOMPARE(m_platform->messages, QStringList {kSuccess});
        QVERIFY(m_editor->workspace().exportFolder.isEmpty());
    } else {
        QCOMPARE(readAll(trn2File()), QByteArray("old trn2"));
        QCOMPARE(readAll(pyx2File()), QByteArray("old pyx2"));
        QVERIFY(m_platform->messages.isEmpty());
    }
}

// A refused USB export must not steer the next export: that one goes to the folder picked in the
// dialog, not to the volume.
void TestExportDestinations::folderExportAfterCancelledUsbExport()
{
    QVERIFY(writeFile(trn2File(), "old"));
    m_platform->answers << Answer::Cancel;
    m_editor->workspace().exportFolder = volume();
    DoExport(m_editor->workspace());
    QVERIFY(m_platform->messages.isEmpty());

    QTemporaryDir folder;
    m_platform->folderAnswers << folder.path();
    ChooseExportFile(m_editor->workspace());
    QCOMPARE(entriesBelow(folder.path()), QStringList {kFile});
    QCOMPARE(m_platform->messages, QStringList {kSuccess});
    QCOMPARE(readAll(trn2File()), QByteArray("old"));
    // The one question comes from the first export. The new folder held no file of that name, so
    // the second had nothing to ask.
    QCOMPARE(m_platform->questions.size(), 1);
}

void TestExportDestinations::folderCannotBeCreated()
{
    // A file stands where a folder on the way to the destination should be; permissions would
    // not do, as tests may run with rights that ignore them.
    const QString blocker = m_volumes->filePath(u"blocker"_s);
    QVERIFY(writeFile(blocker, "a file"));
    // The chosen folder would lie below a regular file, so creating it fails whatever rights the
    // test runs with.
    m_platform->folderAnswers << blocker + u"/fixtures"_s;
    ChooseExportFile(m_editor->workspace());
    QCOMPARE(m_platform->messages.size(), 1);
    const QString message = m_platform->messages.first();
    QVERIFY2(message.contains(kFile) && message.contains(QDir::toNativeSeparators(blocker))
            && message.contains(QLatin1String("is a file")),
        qPrintable(message));
    QVERIFY(QFileInfo(blocker).isFile());
}

void TestExportDestinations::consoleFolderCannotBeCreated()
{
    QVERIFY(writeFile(volume() + u"/trn2"_s, "a file"));
    m_editor->workspace().exportFolder = volume();
    DoExport(m_editor->workspace());
    QCOMPARE(m_platform->messages.size(), 1);
    const QString message = m_platform->messages.first();
    QVERIFY2(message.contains(kFile) && message.contains(QLatin1String("trn2"))
            && message.contains(QLatin1String("is a file")),
        qPrintable(message));
    // After the failure the destination stays as it was given, not moved to a console folder.
    QCOMPARE(m_editor->workspace().exportFolder, volume());
    // The entry has no slash, so trn2 is still the file, and no pyx2 folder remains beside it.
    QCOMPARE(entriesBelow(volume()), QStringList {u"trn2"_s});
}

void TestExportDestinations::targetIsAFolder()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(kFile));
    m_platform->folderAnswers << folder.path();
    ChooseExportFile(m_editor->workspace());
    // A folder cannot be overwritten by the export: nothing to ask, a failure that names it.
    QVERIFY(m_platform->questions.isEmpty());
    QCOMPARE(m_platform->messages,
        QStringList {u"Could not export "_s + kFile + u": "_s
            + QDir::toNativeSeparators(folder.filePath(kFile)) + u" is a folder."_s});
    QVERIFY(QFileInfo(folder.filePath(kFile)).isDir());
}

// The rows pair both states of the link, leading to a file or to nothing, with both answers.
void TestExportDestinations::linkIsReplacedNotFollowed_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("dangling link, overwrite") << false << Answer::Action;
    QTest::newRow("live link, overwrite") << true << Answer::Action;
    QTest::newRow("dangling link, cancel") << false << Answer::Cancel;
    QTest::newRow("live link, cancel") << true << Answer::Cancel;
}

void TestExportDestinations::linkIsReplacedNotFollowed()
{
    QFETCH(bool, targetExists);
    QFETCH(Answer, answer);
    // Link and target lie in separate folders, so anything written through the link would turn up
    // outside the export folder.
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(u"outside.xml"_s);
    if (targetExists)
        QVERIFY(writeFile(outside, "outside"));
    const QString link = folder.filePath(kFile);
    QVERIFY(QFile::link(outside, link));
    m_platform->folderAnswers << folder.path();
    m_platform->answers << answer;
    ChooseExportFile(m_editor->workspace());

    // A link of the file's name counts as a file there, even one leading nowhere.
    QCOMPARE(m_platform->questions.size(), 1);
    // Nothing is ever written through the link.
    QCOMPARE(QFileInfo::exists(outside), targetExists);
    if (targetExists)
        QCOMPARE(readAll(outside), QByteArray("outside"));
    // Built after the export, so it describes what now stands under the name: a regular file after
    // overwriting, the untouched link after Cancel.
    const QFileInfo written(link);
    if (answer == Answer::Action) {
        QCOMPARE(m_platform->messages, QStringList {kSuccess});
        QVERIFY(!written.isSymLink());
        QVERIFY(readAll(link).startsWith("<?xml"));
    } else {
        QVERIFY(m_platform->messages.isEmpty());
        QCOMPARE(written.symLinkTarget(), outside);
    }
    QCOMPARE(entriesBelow(folder.path()), QStringList {kFile});
}

void TestExportDestinations::failedExportRemovesTheFoldersItMade()
{
    // A name too long for the file system: the console folders the export made on an empty
    // volume go again, and the volume looks as it did.
    m_editor->document().setHeaderText(HeaderField::Name, QString(300, u'S'));
    // 300 letters are more than the 255 common file systems allow in one name, so the folders can
    // be made but the file cannot.
    m_editor->workspace().exportFolder = volume();
    DoExport(m_editor->workspace());
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY2(m_platform->messages.first().startsWith(u"Could not export Acme_Lights@"_s)
            && m_platform->messages.first().contains(u"File name too long"_s),
        qPrintable(m_platform->messages.first()));
    QCOMPARE(entriesBelow(volume()), QStringList {});

    // Folders that were there before stay.
    QVERIFY(QDir().mkpath(volume() + u"/trn2/library"_s));
    m_platform->messages.clear();
    // Set again so that the second run starts from the volume's root, whatever the first one left
    // in the workspace.
    m_editor->workspace().exportFolder = volume();
    DoExport(m_editor->workspace());
    QCOMPARE(m_platform->messages.size(), 1);
    // The pyx2 folder this run had to make is gone again, while trn2/library, which it found,
    // remains.
    QCOMPARE(entriesBelow(volume()), (QStringList {u"trn2/"_s, u"trn2/library/"_s}));
}

void TestExportDestinations::failureReplacesNoFile()
{
    // The second file cannot be written: the first keeps its old content, no success is
    // reported and the export volume stays chosen.
    QVERIFY(writeFile(trn2File(), "old trn2"));
    // Makes a folder at the path of the second file itself, which no file can then replace.
    QVERIFY(QDir().mkpath(pyx2File()));
    // Overwriting is allowed, so the old content of the first file survives because of the
    // failure, not because of a refusal.
    m_platform->answers << Answer::Action;
    m_editor->workspace().exportFolder = volume();
    DoExport(m_editor->workspace());
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY2(m_platform->messages.first().contains(QDir::toNativeSeparators(pyx2File())),
        qPrintable(m_platform->messages.first()));
    QCOMPARE(readAll(trn2File()), QByteArray("old trn2"));
    QVERIFY(!m_editor->workspace().exportFolder.isEmpty());
    // No temporary file may be left beside the old one.
    QCOMPARE(entriesBelow(volume() + u"/trn2/library"_s), QStringList {kFile});
}

void TestExportDestinations::windowLayoutAndListing()
{
    m_platform->volumes = {{QStringLiteral("Macintosh HD"), m_editor->folder()},
        {QStringLiteral("USB Stick"), volume()}};
    m_window = WindowExportChooser::instance(m_editor->workspace());
    // While the window is open, asking again returns the same one and does not build a second.
    QCOMPARE(WindowExportChooser::instance(m_editor->workspace()), m_window.data());
    QCOMPARE(m_window->objectName(), QStringLiteral("WindowExportChooser"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Export"));
    QCOMPARE(m_window->size(), QSize(376, 138));

    struct Control
    {
        const char *name;
        QString text;
        // The height is given as 0 and not compared, since it may depend on the platform's style;
        // position and width have to match.
        QRect place; // left, top, width
    };
    const Control controls[] = {
        {"Label1", u"Choose USB-Stick:"_s, QRect(20, 21, 120, 0)},
        {"PopupMenu1", u""_s, QRect(152, 20, 206, 0)},
        {"PushButton2", u"Refresh"_s, QRect(276, 52, 80, 0)},
        {"PushButton3", u"Cancel"_s, QRect(152, 98, 96, 0)},
        {"PushButton1", u"Save to USB"_s, QRect(260, 98, 96, 0)},
    };
    for (const Control &control : controls) {
        auto *widget = m_window->findChild<QWidget *>(QLatin1String(control.name));
        QVERIFY2(widget, control.name);
        QCOMPARE(widget->geometry().topLeft(), control.place.topLeft());
        QCOMPARE(widget->width(), control.place.width());
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            QCOMPARE(label->text(), control.text);
            QVERIFY(label->alignment() & Qt::AlignRight);
        } else if (auto *push = qobject_cast<QPushButton *>(widget)) {
            QCOMPARE(push->text(), control.text);
        }
    }
    // Makes the return key save.
    QVERIFY(button("PushButton1")->isDefault());

    // Reads the list afresh on each call, so it serves before and after the refresh.
    auto items = [this] {
        QStringList texts;
        for (int i = 0; i < popup()->count(); ++i)
            texts << popup()->itemText(i);
        return texts;
    };
    // Each volume shows its root folder beside its name; the choice is the plain name.
    QCOMPARE(items(),
        (QStringList {u"Select USB device"_s, u"Macintosh HD  ("_s + m_editor->folder() + u")"_s,
            u"USB Stick  ("_s + volume() + u")"_s}));
    QCOMPARE(popup()->currentIndex(), 0);
    QCOMPARE(m_window->mPopupValue, QString());
    // Entry 0 is the prompt, so entry 2 is the second volume. The stored value leaves out the root
    // folder that the caption shows.
    popup()->setCurrentIndex(2);
    QCOMPARE(m_window->mPopupValue, QStringLiteral("USB Stick"));

    m_platform->volumes = {{QStringLiteral("Backup"), volume()}};
    // Refreshing builds the list from the current volumes and falls back to the prompt. The
    // earlier choice has to be forgotten with it, as that volume is gone.
    button("PushButton2")->click();
    QCOMPARE(items(), (QStringList {u"Select USB device"_s, u"Backup  ("_s + volume() + u")"_s}));
    QCOMPARE(popup()->currentIndex(), 0);
    QCOMPARE(m_window->mPopupValue, QString());
    QVERIFY(m_platform->messages.isEmpty());
}

void TestExportDestinations::windowWithoutChoice()
{
    m_window = WindowExportChooser::instance(m_editor->workspace());
    m_window->show();
    button("PushButton1")->click();
    QCOMPARE(m_platform->messages, QStringList {u"You haven't chosen a drive"_s});
    // Saving without a choice must not close the window, so the user can still pick a volume.
    QVERIFY(m_window && m_window->isVisible());
    QVERIFY(m_editor->workspace().exportFolder.isEmpty());
    QCOMPARE(entriesBelow(volume()), QStringList());
}

void TestExportDestinations::windowExportsToChosenVolume_data()
{
    QTest::addColumn<QStringList>("names"); // "" names a volume by its root folder
    QTest::addColumn<int>("chosen"); // entry of the list; 0 is "Select USB device"
    QTest::addColumn<QString>("caption"); // %1: the chosen volume's root folder

    const QStringList two = {u"Macintosh HD"_s, u"USB Stick"_s};
    QTest::newRow("second of two volumes") << two << 2 << u"USB Stick  (%1)"_s;
    QTest::newRow("first of two volumes") << two << 1 << u"Macintosh HD  (%1)"_s;
    // Names that contain brackets or begin alike must not be confused, although the caption itself
    // puts the root folder in brackets.
    QTest::newRow("name with brackets beside a shorter name")
        << QStringList {u"STICK (2)"_s, u"STICK"_s} << 1 << u"STICK (2)  (%1)"_s;
    QTest::newRow("shorter name after a name with brackets")
        << QStringList {u"STICK (2)"_s, u"STICK"_s} << 2 << u"STICK  (%1)"_s;
    // A volume whose name is its root folder shows that path once, not a second time in brackets.
    QTest::newRow("volume named by its root folder") << QStringList {u""_s} << 1 << u"%1"_s;
}

// The list shows each volume with its root folder, and the export goes to the root of the
// chosen volume and nowhere else.
void TestExportDestinations::windowExportsToChosenVolume()
{
    QFETCH(QStringList, names);
    QFETCH(int, chosen);
    QFETCH(QString, caption);

    QStringList roots;
    m_platform->volumes.clear();
    // Creates "root 1", "root 2" and so on, one for each name, and lists a volume without a name
    // under its path.
    for (int i = 0; i < names.size(); ++i) {
        const QString root = m_volumes->filePath(u"root "_s + QString::number(i + 1));
        QVERIFY(QDir().mkpath(root));
        roots << root;
        m_platform->volumes.append({names.at(i).isEmpty() ? root : names.at(i), root});
    }
    // The prompt takes entry 0, so entry 2 belongs to the root at position 1, which is "root 2".
    const QString chosenRoot = roots.at(chosen - 1);

    m_window = WindowExportChooser::instance(m_editor->workspace());
    m_window->show();
    popup()->setCurrentIndex(chosen);
    QCOMPARE(popup()->currentText(), caption.arg(chosenRoot));
    button("PushButton1")->click();
    QCOMPARE(m_platform->messages, QStringList {kSuccess});
    const QString trn2 = chosenRoot + u"/trn2/library/"_s + kFile;
    QVERIFY(readAll(trn2).startsWith("<?xml"));
    QCOMPARE(readAll(chosenRoot + u"/pyx2/library/"_s + kFile), readAll(trn2));
    for (const QString &root : std::as_const(roots)) {
        if (root != chosenRoot)
            QCOMPARE(entriesBelow(root), QStringList());
    }
    QVERIFY(m_editor->workspace().exportFolder.isEmpty());
    // The window may go only once events are processed. The macro keeps running the event loop
    // until the pointer is null or its time is up.
    QTRY_VERIFY(m_window.isNull());
}

void TestExportDestinations::windowCancel()
{
    m_window = WindowExportChooser::instance(m_editor->workspace());
    m_window->show();
    // A volume is picked first, so the empty export folder at the end shows that Cancel does not
    // pass the choice on.
    popup()->setCurrentIndex(1);
    button("PushButton3")->click();
    QTRY_VERIFY(m_window.isNull());
    QVERIFY(m_platform->messages.isEmpty());
    QVERIFY(m_editor->workspace().exportFolder.isEmpty());
    QCOMPARE(entriesBelow(volume()), QStringList());
}

// The window tests need widgets, so this program runs with a full application object. The included
// moc file is required because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TestExportDestinations)
#include "tst_exportdestinations.moc"
