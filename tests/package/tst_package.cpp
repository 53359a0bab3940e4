/*
 * Builds the Debian package with cpack, unpacks it into a temporary folder and checks its control
 * fields, its files and its two programs running from there. initTestCase() does the building and
 * unpacking and sets m_package and m_root, which the other tests read; when it fails, Qt Test runs
 * none of them. Command-line tools go through run(), which waits for the program and collects its
 * output, while the editor is started directly because it has to keep running. The editor's test
 * takes write permission away from the unpacked data folder, and cleanupTestCase() gives it back
 * so that the temporary folder can be deleted.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Base name of the installed desktop entry, metainfo file and icons.
const QString kAppId = u"org.rigwright.Rigwright"_s;

// An exit code of -1 with no output is the state before a run; run() also returns it when a
// program cannot start or takes too long, so a comparison with 0 covers those cases too.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the program ends or the timeout in milliseconds passes; the default is four
// minutes. On a timeout the output collected so far is dropped.
Run run(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
    int timeout = 240000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    // This is also false when the program could not be started. After kill() a second wait lets
    // the process end before the QProcess is destroyed.
    if (!process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // exitCode() means something only after a normal exit, so a crash is mapped to -1 and cannot
    // pass for success.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// A file that cannot be read and an empty one both give an empty array. installedCliRoundTrip()
// therefore checks for content before it compares two results.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString describe(const Run &r)
{
    // Both outputs go in with a single arg() call, which fills the two places in one pass, so a
    // percent sign and digit in a program's output is not taken for a place marker.
    return u"exit %1\n%2%3"_s.arg(r.exitCode).arg(r.out, r.err);
}

} // namespace

// The Debian package built from this tree, unpacked into a scratch root as dpkg would install
// it under /, and its programs run from there.
class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void controlFields();
    void contents();
    void installedCliRoundTrip();
    void validatorsAccept_data();
    void validatorsAccept();
    void installedEditorCopiesReadOnlyDatabase();

private:
    // Takes a path without a leading slash: QDir::filePath() returns an absolute path unchanged,
    // which would point into the real system.
    QString root(const QString &path) const { return QDir(m_root).filePath(path); }
    QString importWith(const QString &cli, const QString &file, const QString &folder);

    QTemporaryDir m_dir;
    QString m_package;
    QString m_root;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString output = m_dir.filePath(u"package"_s);
    // cpack first brings the build up to date and strips the programs, which takes minutes in
    // a sanitizer build on a busy machine.
    const Run cpack = run(QStringLiteral(RIGWRIGHT_CPACK),
        {u"-G"_s, u"DEB"_s, u"--config"_s, QStringLiteral(RIGWRIGHT_CPACK_CONFIG), u"-B"_s, output},
        QProcessEnvironment::systemEnvironment(), 840000);
    QVERIFY2(cpack.exitCode == 0, qPrintable(describe(cpack)));

    // The package's file name ends in the architecture dpkg reports, so it is asked for and not
    // fixed here.
    const Run arch = run(u"dpkg"_s, {u"--print-architecture"_s});
    QCOMPARE(arch.exitCode, 0);
    const QString name
        = u"rigwright_%1_%2.deb"_s.arg(QStringLiteral(RIGWRIGHT_VERSION), arch.out.trimmed());
    // Comparing the whole listing checks the name and also that cpack made exactly one package.
    QCOMPARE(QDir(output).entryList({u"*.deb"_s}, QDir::Files), QStringList {name});
    m_package = QDir(output).filePath(name);

    m_root = m_dir.filePath(u"root"_s);
    // With -x the files are only extracted: nothing is registered with the system and no
    // maintainer script runs, so the test needs no root rights.
    const Run unpack = run(QStringLiteral(RIGWRIGHT_DPKG_DEB), {u"-x"_s, m_package, m_root});
    QVERIFY2(unpack.exitCode == 0, qPrintable(describe(unpack)));
}

void TestPackage::cleanupTestCase()
{
    // The editor's test leaves the data folder read-only; the scratch root must be removable.
    QFile::setPermissions(root(u"usr/share/rigwright"_s),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestPackage::controlFields()
{
    const Run fields = run(QStringLiteral(RIGWRIGHT_DPKG_DEB),
        {u"-f"_s, m_package, u"Package"_s, u"Version"_s, u"Depends"_s});
    QVERIFY2(fields.exitCode == 0, qPrintable(describe(fields)));
    // The line break in the pattern ends the value, so a package name that merely begins with
    // "rigwright" does not match.
    QVERIFY2(fields.out.contains(u"Package: rigwright\n"_s), qPrintable(fields.out));
    QVERIFY2(fields.out.contains(u"Version: %1\n"_s.arg(QStringLiteral(RIGWRIGHT_VERSION))),
        qPrintable(fields.out));
    // The libraries the programs link and the windowing plugins the editor loads at run time.
    for (const QString &dependency :
        {u"libqt6core6"_s, u"libqt6widgets6"_s, u"libsqlcipher"_s, u"qt6-qpa-plugins"_s}) {
        // Looks for part of the text, so version bounds and longer package names that contain the
        // given one pass too.
        QVERIFY2(fields.out.contains(dependency), qPrintable(dependency + u" in\n"_s + fields.out));
    }
}

void TestPackage::contents()
{
    // Only the two programs: the database generator, tests and benchmarks stay in the build.
    QCOMPARE(QDir(root(u"usr/bin"_s)).entryList(QDir::Files, QDir::Name),
        QStringList({u"rigwright"_s, u"rigwright-cli"_s}));
    // The shipped database must be byte for byte the one the build made.
    QCOMPARE(fileBytes(root(u"usr/share/rigwright/rigwrightdata.sqlite"_s)),
        fileBytes(QStringLiteral(RIGWRIGHT_DATABASE_FILE)));
    const QStringList files = {
        u"usr/share/rigwright/IconSplashOrvoLogo500.png"_s,
        u"usr/share/applications/%1.desktop"_s.arg(kAppId),
        u"usr/share/metainfo/%1.metainfo.xml"_s.arg(kAppId),
        u"usr/share/icons/hicolor/scalable/apps/%1.svg"_s.arg(kAppId),
        u"usr/share/man/man1/rigwright.1.gz"_s,
        u"usr/share/man/man1/rigwright-cli.1.gz"_s,
    };
    for (const QString &file : files)
        QVERIFY2(QFileInfo(root(file)).isFile(), qPrintable(file));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString icon = u"usr/share/icons/hicolor/%1x%1/apps/%2.png"_s.arg(size).arg(kAppId);
        // An icon that is missing or cannot be read loads as a null image of size 0 x 0, so this
        // one comparison covers presence and size. The path repeats the size, as in 16x16.
        QCOMPARE(QImage(root(icon)).size(), QSize(size, size));
    }
}

// Imports the file with the given program and takes what it prints, less the line end, as the path
// of the export. On failure it logs the program's output and returns a null string, which callers
// have to check for.
QString TestPackage::importWith(const QString &cli, const QString &file, const QString &folder)
{
    const Run r = run(cli, {u"import"_s, file, u"--export-folder"_s, folder});
    if (r.exitCode != 0) {
        qWarning("%s", qPrintable(describe(r)));
        return QString();
    }
    return r.out.trimmed();
}

void TestPackage::installedCliRoundTrip()
{
    // The installed program finds the installed database beside its own folder, wherever the
    // tree was unpacked, and exports what the build tree's program exports.
    const QString installed = root(u"usr/bin/rigwright-cli"_s);
    const Run version = run(installed, {u"--version"_s});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, u"rigwright-cli %1\n"_s.arg(QStringLiteral(RIGWRIGHT_VERSION)));

    // The two programs export into separate folders, so neither can overwrite the other's file
    // before they are compared.
    const QString fromInstalled
        = importWith(installed, QStringLiteral(RIGWRIGHT_FIXTURE), m_dir.filePath(u"installed"_s));
    const QString fromBuilt = importWith(QStringLiteral(RIGWRIGHT_CLI),
        QStringLiteral(RIGWRIGHT_FIXTURE), m_dir.filePath(u"built"_s));
    QVERIFY(!fromInstalled.isEmpty());
    QVERIFY(!fromBuilt.isEmpty());
    const QByteArray exported = fileBytes(fromInstalled);
    QVERIFY(!exported.isEmpty());
    QCOMPARE(exported, fileBytes(fromBuilt));

    // Importing the export and exporting it again must give the same bytes, so nothing is lost or
    // reordered on the way through the database.
    const QString again = importWith(installed, fromInstalled, m_dir.filePath(u"again"_s));
    QVERIFY(!again.isEmpty());
    QCOMPARE(fileBytes(again), exported);
}

// Qt Test calls this after initTestCase(), so root() already points into the unpacked tree when
// the rows are built.
void TestPackage::validatorsAccept_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    const QString desktop = root(u"usr/share/applications/%1.desktop"_s.arg(kAppId));
    const QString metainfo = root(u"usr/share/metainfo/%1.metainfo.xml"_s.arg(kAppId));
    QTest::newRow("desktop entry") << u"desktop-file-validate"_s << QStringList {desktop};
    QTest::newRow("metainfo") << u"appstreamcli"_s
                              << QStringList {u"validate"_s, u"--no-net"_s, metainfo};
    // The metainfo, the desktop entry it launches and the icons, as software centres find them.
    QTest::newRow("installed tree")
        << u"appstreamcli"_s << QStringList {u"validate-tree"_s, u"--no-net"_s, m_root};
    // With -l, man formats the given file instead of searching the installed pages, and --warnings
    // makes it report formatting problems.
    for (const QString &page : {u"rigwright"_s, u"rigwright-cli"_s}) {
        QTest::newRow(qPrintable(page + u" manual page"_s))
            << u"man"_s
            << QStringList {
                   u"--warnings"_s, u"-l"_s, root(u"usr/share/man/man1/%1.1.gz"_s.arg(page))};
    }
}

void TestPackage::validatorsAccept()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    // The validators are optional tools: a machine without one skips the row instead of failing
    // it.
    if (QStandardPaths::findExecutable(program).isEmpty())
        QSKIP(qPrintable(program + u" is not installed"_s));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With cat as pager man does not wait for a key, and a fixed width keeps line-breaking
    // warnings independent of the terminal.
    environment.insert(u"MANPAGER"_s, u"cat"_s);
    environment.insert(u"MANWIDTH"_s, u"80"_s);
    const Run r = run(program, arguments, environment);
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    // Infos and pedantic notes are fine; warnings and errors are not.
    const QString report = program == u"man"_s ? r.err : r.out + r.err;
    // man writes the formatted page to standard output, so its report is standard error alone; for
    // the other tools both streams count.
    for (const QString &line : report.split(u'\n', Qt::SkipEmptyParts)) {
        // appstreamcli marks its lines by severity, and W: and E: are the ones refused. From the
        // other two programs any line at all is a complaint.
        const bool complaint = program == u"appstreamcli"_s
            ? line.startsWith(u"W:"_s) || line.startsWith(u"E:"_s)
            : true;
        QVERIFY2(!complaint, qPrintable(report));
    }
}

void TestPackage::installedEditorCopiesReadOnlyDatabase()
{
    // Installed data belongs to root and cannot be written by the user; the editor's working
    // copy must still be writable.
    const QString shipped = root(u"usr/share/rigwright/rigwrightdata.sqlite"_s);
    QVERIFY(QFile::setPermissions(
        shipped, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Without write permission on the folder no new file can be made beside the database, just as
    // for an ordinary user of an installed package.
    QVERIFY(QFile::setPermissions(root(u"usr/share/rigwright"_s),
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther));

    // Sending the data folder into the scratch directory keeps the user's own working copy out of
    // the test and guarantees that the editor starts without one.
    const QString dataHome = m_dir.filePath(u"data"_s);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the editor open its window on a machine without a display.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"XDG_DATA_HOME"_s, dataHome);
    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.start(root(u"usr/bin/rigwright"_s), {});
    QVERIFY(editor.waitForStarted());

    const QString working = QDir(dataHome).filePath(u"Rigwright/rigwrightdata.sqlite"_s);
    // The copy appears some time after the start, so it is polled for up to a minute. A file that
    // does not exist yet has no permissions, so the check simply stays false until then.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::permissions(working) & QFileDevice::WriteOwner, 60000);
    QCOMPARE(fileBytes(working), fileBytes(shipped));
    // Past the start-up, the editor keeps running with its window open.
    QTest::qWait(2000);
    QCOMPARE(editor.state(), QProcess::Running);
    // Asks the editor to quit and kills it if it has not ended after ten seconds, so the process
    // does not outlive the test.
    editor.terminate();
    if (!editor.waitForFinished(10000)) {
        editor.kill();
        editor.waitForFinished();
    }
}

// A QCoreApplication is enough: QImage needs no GUI application, and the editor brings its own in
// a separate process.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
