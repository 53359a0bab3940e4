#include "app/QtPlatform.h"
#include "core/Volumes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the test does to the open question box: click the button with this caption, or one of
// these gestures.
const QString kEscapeKey = QStringLiteral("<Escape key>");
const QString kReturnKey = QStringLiteral("<Return key>");
const QString kWindowClosed = QStringLiteral("<window closed>");

QMessageBox *openQuestionBox()
{
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        return box;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Every button the user can see in the box, whether or not the box lists it as its own.
QList<QAbstractButton *> visibleButtons(const QMessageBox *box)
{
    QList<QAbstractButton *> visible;
    const QList<QAbstractButton *> buttons = box->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->isVisible())
            visible << button;
    }
    return visible;
}

} // namespace

class TestQtPlatform : public QObject
{
    Q_OBJECT

private slots:
    void askQuestion_data();
    void askQuestion();
    void mountedVolumes();
    void fileDialogsStartWhereTheUserWas();
};

void TestQtPlatform::askQuestion_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("alternate");
    QTest::addColumn<bool>("showAlternate");
    QTest::addColumn<QStringList>("visible"); // sorted captions
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<Answer>("answer");

    // The close question of the main window and the overwrite question of the export keep
    // their alternate button hidden.
    const QStringList closeButtons = {QStringLiteral("Cancel"), QStringLiteral("Close")};
    QTest::newRow("close question, Close")
        << "Close"
        << "Cancel"
        << "NOT VISIBLE--->" << false << closeButtons << "Close" << Answer::Action;
    QTest::newRow("close question, Cancel")
        << "Close"
        << "Cancel"
        << "NOT VISIBLE--->" << false << closeButtons << "Cancel" << Answer::Cancel;
    QTest::newRow("close question, Escape")
        << "Close"
        << "Cancel"
        << "NOT VISIBLE--->" << false << closeButtons << kEscapeKey << Answer::Cancel;
    QTest::newRow("close question, Return")
        << "Close"
        << "Cancel"
        << "NOT VISIBLE--->" << false << closeButtons << kReturnKey << Answer::Action;
    QTest::newRow("close question, window closed")
        << "Close"
        << "Cancel"
        << "NOT VISIBLE--->" << false << closeButtons << kWindowClosed << Answer::Cancel;
    QTest::newRow("overwrite question, Overwrite")
        << "Overwrite"
        << "Cancel"
        << "FALSE>>>>" << false
        << QStringList {QStringLiteral("Cancel"), QStringLiteral("Overwrite")} << "Overwrite"
        << Answer::Action;

    const QStringList threeButtons
        = {QStringLiteral("Cancel"), QStringLiteral("Discard"), QStringLiteral("Save")};
    QTest::newRow("alternate shown, action")
        << "Save"
        << "Cancel"
        << "Discard" << true << threeButtons << "Save" << Answer::Action;
    QTest::newRow("alternate shown, alternate")
        << "Save"
        << "Cancel"
        << "Discard" << true << threeButtons << "Discard" << Answer::AlternateAction;
    QTest::newRow("alternate shown, cancel")
        << "Save"
        << "Cancel"
        << "Discard" << true << threeButtons << "Cancel" << Answer::Cancel;
    QTest::newRow("alternate shown, Escape")
        << "Save"
        << "Cancel"
        << "Discard" << true << threeButtons << kEscapeKey << Answer::Cancel;
}

// The real message box: which buttons it shows and what each way of answering returns.
void TestQtPlatform::askQuestion()
{
    QFETCH(QString, action);
    QFETCH(QString, cancel);
    QFETCH(QString, alternate);
    QFETCH(bool, showAlternate);
    QFETCH(QStringList, visible);
    QFETCH(QString, gesture);
    QFETCH(Answer, answer);

    const QString message = QStringLiteral("Do you want to close the fixture?");
    bool seen = false;
    QString seenMessage;
    QStringList seenButtons;
    bool gestureDone = false;

    // The box is modal: it is answered from inside its own event loop.
    QTimer poll;
    poll.setInterval(10);
    QElapsedTimer waited;
    waited.start();
    connect(&poll, &QTimer::timeout, this, [&] {
        QMessageBox *box = openQuestionBox();
        if (!box) {
            if (waited.elapsed() < 5000)
                return;
            // No box to be found: end whatever the platform opened so that the test fails
            // instead of waiting for ever.
            poll.stop();
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget *window : windows) {
                if (auto *hidden = qobject_cast<QMessageBox *>(window))
                    hidden->done(QDialog::Rejected);
            }
            return;
        }
        poll.stop();
        seen = true;
        seenMessage = box->text();
        const QList<QAbstractButton *> buttons = visibleButtons(box);
        for (const QAbstractButton *button : buttons)
            seenButtons << button->text();
        seenButtons.sort();

        if (gesture == kEscapeKey) {
            QTest::keyClick(box, Qt::Key_Escape);
            gestureDone = true;
        } else if (gesture == kReturnKey) {
            QTest::keyClick(box, Qt::Key_Return);
            gestureDone = true;
        } else if (gesture == kWindowClosed) {
            gestureDone = box->close();
        } else {
            for (QAbstractButton *button : buttons) {
                if (button->text() == gesture) {
                    button->click();
                    gestureDone = true;
                    break;
                }
            }
        }
        // A box the gesture did not end must not keep the test waiting.
        QTimer::singleShot(1000, box, [box] { box->done(QDialog::Rejected); });
    });
    poll.start();

    QtPlatform desktop;
    const Answer result = desktop.askQuestion(message, action, cancel, alternate, showAlternate);

    QVERIFY(seen);
    QCOMPARE(seenMessage, message);
    QCOMPARE(seenButtons, visible);
    QVERIFY2(gestureDone, qPrintable(gesture));
    QCOMPARE(result, answer);
    QVERIFY(!openQuestionBox());
}

// The export window lists exactly the volumes of this machine that can take a file.
void TestQtPlatform::mountedVolumes()
{
    QtPlatform desktop;
    const QList<Volume> listed = desktop.mountedVolumes();
    QStringList listedRoots;
    for (const Volume &volume : listed) {
        QVERIFY(!volume.name.isEmpty());
        const QStorageInfo storage(volume.rootPath);
        QCOMPARE(storage.rootPath(), volume.rootPath);
        QVERIFY2(isExportableVolume(storage.fileSystemType(), storage.isReadOnly(),
                     storage.isReady(), storage.rootPath()),
            qPrintable(volume.rootPath + u' ' + QString::fromLatin1(storage.fileSystemType())));
        listedRoots << volume.rootPath;
    }
    const QList<QStorageInfo> mounted = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &storage : mounted) {
        if (storage.isValid()
            && isExportableVolume(storage.fileSystemType(), storage.isReadOnly(), storage.isReady(),
                storage.rootPath())) {
            QVERIFY2(listedRoots.contains(storage.rootPath()), qPrintable(storage.rootPath()));
        }
    }
}

// A file dialog opens where the user last was in one. A dialog that starts in a folder of its
// own (the installed QLC+ library) remembers its own way through it and does not send the next
// export into that read-only library.
void TestQtPlatform::fileDialogsStartWhereTheUserWas()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir top(root.path());
    QVERIFY(top.mkpath(QStringLiteral("library/Maker")) && top.mkpath(QStringLiteral("shows")));
    const QString library = top.filePath(QStringLiteral("library"));
    const QString maker = top.filePath(QStringLiteral("library/Maker"));
    const QString definition = top.filePath(QStringLiteral("library/Maker/spot.qxf"));
    QFile file(definition);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // Opens the next dialog, notes the folder it showed, then moves to `folder`, picks `pick`
    // there and accepts; an empty pick cancels.
    QString shown;
    const auto answer = [&](const QString &folder, const QString &pick) {
        shown.clear();
        QTimer::singleShot(0, this, [&shown, folder, pick] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = dialog->directory().absolutePath();
            if (pick.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(folder);
            dialog->selectFile(pick);
            // Through QDialog, whose accept is public; the file dialog's own runs.
            static_cast<QDialog *>(dialog)->accept();
        });
    };

    QtPlatform desktop;
    const QString filter = QStringLiteral("QLC+ Fixture Definition (*.qxf)");
    answer(maker, QStringLiteral("spot.qxf"));
    QCOMPARE(desktop.chooseOpenFile(QStringLiteral("Import"), filter, library), definition);
    QCOMPARE(shown, library);

    answer(root.path(), QStringLiteral("shows"));
    QCOMPARE(desktop.chooseFolder(QStringLiteral("Export"), QStringLiteral("Save To Folder")),
        top.filePath(QStringLiteral("shows")));
    QCOMPARE(shown, QDir::currentPath());

    answer(QString(), QString());
    QCOMPARE(desktop.chooseFolder(QStringLiteral("Export"), QStringLiteral("Save To Folder")),
        QString());
    QCOMPARE(shown, root.path());

    answer(QString(), QString());
    QCOMPARE(desktop.chooseOpenFile(QStringLiteral("Import"), QStringLiteral("*.xml"), QString()),
        QString());
    QCOMPARE(shown, root.path());

    answer(QString(), QString());
    QCOMPARE(desktop.chooseOpenFile(QStringLiteral("Import"), filter, library), QString());
    QCOMPARE(shown, maker);
}

QTEST_MAIN(TestQtPlatform)
#include "tst_qtplatform.moc"
