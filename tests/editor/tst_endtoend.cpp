#include "EditorFixture.h"
#include "app/App.h"
#include "app/Module1.h"
#include "channel/ContainerControlAttributePicker.h"
#include "channel/WindowDmxAdd.h"
#include "editor/FixtureDocument.h"
#include "editor/ListBoxView.h"
#include "editor/Window1.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Where the check box of a cell is drawn, as the view's style lays it out.
QPoint checkBoxCentre(QAbstractItemView *view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.widget = view;
    return view->style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view)
        .center();
}

// Replaces a field's text the way the user does: focus, select everything, type.
void typeInto(QLineEdit *field, const QString &text)
{
    QVERIFY(field);
    QVERIFY(field->isVisible());
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
}

QStringList lines(const QByteArray &text)
{
    return QString::fromUtf8(text).remove(u'\r').split(u'\n');
}

} // namespace

// One fixture type made from nothing through the windows the user sees, and exported.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fromEmptyWindowToExportedFile();

private:
    template <typename T> T *inDialog(const char *name) const
    {
        WindowDmxAdd *dialog = WindowDmxAdd::existingInstance();
        return dialog ? dialog->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    template <typename T> T *inWindow(const char *name) const
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }
    WindowDmxAdd *openedDialog() const
    {
        WindowDmxAdd *dialog = WindowDmxAdd::existingInstance();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    FixtureDocument &doc() { return m_window->document(); }
    QStringList column(int which)
    {
        QStringList texts;
        const ListTable &dmx = doc().ListBoxDMXChannels();
        for (int row = 0; row < dmx.rowCount(); ++row)
            texts << dmx.cellText(row, which);
        return texts;
    }
    QStringList breaks()
    {
        QStringList parts;
        const ListTable &dmx = doc().ListBoxDMXChannels();
        for (int row = 0; row < dmx.rowCount(); ++row)
            parts << dmx.cellTag(row, DmxColumn::StartAddr);
        return parts;
    }
    // "+" in the main window: the channel dialog in add mode.
    WindowDmxAdd *pressAdd();
    // A click on the channel's row in the list, then "…": the channel dialog in edit mode.
    WindowDmxAdd *pressEdit(int row);
    void pressSave();

    std::unique_ptr<EditorFixture> m_editor;
    ScriptedPlatform *m_platform = nullptr;
    QPointer<Window1> m_window;
};

void TestEndToEnd::init()
{
    m_editor = std::make_unique<EditorFixture>();
    m_platform = &m_editor->platform();
    QVERIFY(m_editor->isValid());
    m_window = qobject_cast<Window1 *>(m_editor->openMainWindow());
    QVERIFY(m_window);
}

void TestEndToEnd::cleanup()
{
    m_editor.reset();
}

WindowDmxAdd *TestEndToEnd::pressAdd()
{
    auto *add = inWindow<QPushButton>("PushButtonAddRow");
    if (!add || !add->isEnabled())
        return nullptr;
    add->click();
    WindowDmxAdd *dialog = openedDialog();
    return dialog && dialog->windowTitle() == u"Add Dmx Channel"_s ? dialog : nullptr;
}

WindowDmxAdd *TestEndToEnd::pressEdit(int row)
{
    ListBoxView *view = m_window->ListBoxDMXChannels();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
        view->visualRect(view->model()->index(row, DmxColumn::Attribute)).center());
    if (doc().ListBoxDMXChannels().listIndex() != row)
        return nullptr;
    inWindow<QPushButton>("PushButtonEditRow")->click();
    WindowDmxAdd *dialog = openedDialog();
    return dialog && dialog->windowTitle() == u"Edit Dmx Channel"_s ? dialog : nullptr;
}

void TestEndToEnd::pressSave()
{
    auto *save = inDialog<QPushButton>("PushButtonUpdate");
    QVERIFY(save);
    save->click();
    QVERIFY2(!openedDialog(), qPrintable(m_platform->messages.join(u'\n')));
}

void TestEndToEnd::fromEmptyWindowToExportedFile()
{
    QCOMPARE(doc().ListBoxDMXChannels().rowCount(), 0);
    QVERIFY(!inWindow<QPushButton>("PushButtonDeleteAllRows")->isEnabled());

    // The header names the file the export writes.
    typeInto(inWindow<QLineEdit>("TextFieldFixTypeName"), u"Endtoend Spot"_s);
    typeInto(inWindow<QLineEdit>("TextFieldManufacturer"), u"Testworks"_s);
    typeInto(inWindow<QLineEdit>("TextFieldFixTypeMode"), u"Std"_s);

    // DIM on the first channel.
    WindowDmxAdd *dialog = pressAdd();
    QVERIFY(dialog);
    ContainerControlAttributePicker *picker = dialog->picker();
    QCOMPARE(picker->coarseText(), u"1"_s);
    picker->setAttributeText(u"DIM"_s);
    pressSave();

    // PAN, 16 bit, over 540 degrees.
    dialog = pressAdd();
    QVERIFY(dialog);
    QCOMPARE(picker->coarseText(), u"2"_s);
    picker->setAttributeText(u"PAN"_s);
    inDialog<QCheckBox>("CheckBox16Bit")->click();
    QVERIFY(picker->is16Bit());
    QCOMPARE(picker->fineText(), u"3"_s);
    typeInto(inDialog<QLineEdit>("TextFieldPhysEntry1"), u"540"_s);
    QCOMPARE(picker->physicalEntry1Text(), u"540"_s);
    pressSave();

    // TILT, 8 bit.
    dialog = pressAdd();
    QVERIFY(dialog);
    QCOMPARE(picker->coarseText(), u"4"_s);
    picker->setAttributeText(u"TILT"_s);
    pressSave();

    // COLORRGB1 through the cyan shortcut of the colour tab, which mixes subtractively.
    dialog = pressAdd();
    QVERIFY(dialog);
    QCOMPARE(picker->coarseText(), u"5"_s);
    inDialog<QTabWidget>("TabPanel1")->setCurrentIndex(3);
    auto *cyan = inDialog<QPushButton>("PushButton1");
    QVERIFY(cyan);
    QCOMPARE(cyan->text(), u"Cyan"_s);
    QVERIFY(cyan->isVisible());
    QVERIFY(cyan->isEnabled());
    cyan->click();
    QCOMPARE(picker->attributeText(), u"COLORRGB1"_s);
    pressSave();

    // DUMMY from the control tab.
    dialog = pressAdd();
    QVERIFY(dialog);
    QCOMPARE(picker->coarseText(), u"6"_s);
    inDialog<QTabWidget>("TabPanel1")->setCurrentIndex(6);
    picker->setAttributeText(u"DUMMY"_s);
    pressSave();

    QCOMPARE(column(DmxColumn::Attribute),
        (QStringList {u"DIM"_s, u"PAN"_s, u"TILT"_s, u"COLORRGB1"_s, u"DUMMY"_s}));
    QCOMPARE(column(DmxColumn::Coarse), (QStringList {u"1"_s, u"2"_s, u"4"_s, u"5"_s, u"6"_s}));
    QCOMPARE(column(DmxColumn::Fine), (QStringList {QString(), u"3"_s, {}, {}, {}}));
    QCOMPARE(breaks(), (QStringList {u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s}));
    QVERIFY(m_platform->messages.isEmpty());

    // TILT's highlight, through "…".
    dialog = pressEdit(2);
    QVERIFY(dialog);
    QCOMPARE(picker->attributeText(), u"TILT"_s);
    QCOMPARE(picker->coarseText(), u"4"_s);
    QVERIFY(picker->highlightText().isEmpty());
    typeInto(inDialog<QLineEdit>("TextFieldHighlight"), u"200"_s);
    pressSave();
    QCOMPARE(doc().ListBoxDMXChannels().cellText(2, DmxColumn::Highlight), u"200"_s);

    // DUMMY dragged above COLORRGB1: the drop asks, the move follows on the timer.
    ListTable &dmx = doc().ListBoxDMXChannels();
    QMimeData *dragged = dmx.mimeData({dmx.index(4, 0)});
    QVERIFY(dragged);
    QVERIFY(!dmx.dropMimeData(dragged, Qt::MoveAction, 3, 0, QModelIndex()));
    delete dragged;
    QTRY_COMPARE(column(DmxColumn::Attribute),
        (QStringList {u"DIM"_s, u"PAN"_s, u"TILT"_s, u"DUMMY"_s, u"COLORRGB1"_s}));
    QCOMPARE(column(DmxColumn::Coarse), (QStringList {u"1"_s, u"2"_s, u"4"_s, u"6"_s, u"5"_s}));

    // DUMMY starts the second DMX break: ticked in the view.
    ListBoxView *view = m_window->ListBoxDMXChannels();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
        checkBoxCentre(view, view->model()->index(3, DmxColumn::StartAddr)));
    QTRY_VERIFY(dmx.cellCheck(3, DmxColumn::StartAddr));
    QCOMPARE(breaks(), (QStringList {u"1"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s}));

    // The second break counts from 1 again; DIM's 1 is in the other break, so no collision.
    dialog = pressEdit(3);
    QVERIFY(dialog);
    QCOMPARE(picker->attributeText(), u"DUMMY"_s);
    QVERIFY(inDialog<QCheckBox>("CheckBoxDmxBreak")->isChecked());
    typeInto(inDialog<QLineEdit>("TextFieldDmxCoarse"), u"1"_s);
    pressSave();
    QVERIFY(dmx.cellCheck(3, DmxColumn::StartAddr));
    QVERIFY(!doc().WarningDuplicateChannel());

    // COLORRGB1 on DUMMY's channel in the same break collides.
    dialog = pressEdit(4);
    QVERIFY(dialog);
    QCOMPARE(picker->attributeText(), u"COLORRGB1"_s);
    QVERIFY(!inDialog<QCheckBox>("CheckBoxDmxBreak")->isChecked());
    typeInto(inDialog<QLineEdit>("TextFieldDmxCoarse"), u"1"_s);
    pressSave();
    QVERIFY(doc().WarningDuplicateChannel());
    QCOMPARE(dmx.cellTag(3, DmxColumn::Coarse), u"Duplicate"_s);
    QCOMPARE(dmx.cellTag(4, DmxColumn::Coarse), u"Duplicate"_s);
    QVERIFY(dmx.cellTag(0, DmxColumn::Coarse).isEmpty());

    // The export is refused and no folder is asked for.
    const QString out = m_editor->filePath(u"out"_s);
    QVERIFY(QDir().mkpath(out));
    m_platform->folderAnswers = {out};
    App::instance()->action(u"FileExportToFolder"_s)->trigger();
    QCOMPARE(m_platform->messages,
        QStringList {u"Please fix warnings before trying to create a fixturetype"_s});
    QCOMPARE(m_platform->folderAnswers, QStringList {out});
    QVERIFY(QDir(out).isEmpty());
    m_platform->messages.clear();

    // Resolved by moving COLORRGB1 on to the next channel.
    dialog = pressEdit(4);
    QVERIFY(dialog);
    typeInto(inDialog<QLineEdit>("TextFieldDmxCoarse"), u"2"_s);
    pressSave();
    QVERIFY(!doc().WarningDuplicateChannel());
    QVERIFY(dmx.cellTag(3, DmxColumn::Coarse).isEmpty());
    QVERIFY(dmx.cellTag(4, DmxColumn::Coarse).isEmpty());
    QCOMPARE(column(DmxColumn::Coarse), (QStringList {u"1"_s, u"2"_s, u"4"_s, u"1"_s, u"2"_s}));
    QCOMPARE(breaks(), (QStringList {u"1"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s}));

    App::instance()->action(u"FileExportToFolder"_s)->trigger();
    QVERIFY(m_platform->folderAnswers.isEmpty());
    QCOMPARE(m_platform->messages,
        QStringList {u"Your fixture file Testworks@Endtoend_Spot@Std has been exported"_s});
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList {u"Testworks@Endtoend_Spot@Std.xml"_s});

    QFile written(QDir(out).filePath(u"Testworks@Endtoend_Spot@Std.xml"_s));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray actual = written.readAll();
    QFile expectedFile(QStringLiteral(RIGWRIGHT_TEST_DATA) + u"/endtoend_expected.xml"_s);
    QVERIFY2(expectedFile.open(QIODevice::ReadOnly), qPrintable(expectedFile.fileName()));
    const QStringList expected = lines(expectedFile.readAll());
    const QStringList got = lines(actual);
    // Line by line first, so a difference names the line it is on.
    for (int line = 0; line < qMin(expected.size(), got.size()); ++line)
        QCOMPARE(u"%1: %2"_s.arg(line + 1).arg(got.at(line)),
            u"%1: %2"_s.arg(line + 1).arg(expected.at(line)));
    QCOMPARE(got.size(), expected.size());
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
