/*
 * Lets the user assemble a list of coloured frames from a searchable gel list and hands it to
 * storeGelString. Search text refills m_gels; a double-click notes the row in mRowColorPicker,
 * from which AddFrame copies the gel into m_frames. Clicks in the frame list note their row in
 * mRowSlotList, which removeFrame uses later, so both members must be set before the actions that
 * read them. Frame numbers are only display text, rewritten after moves and removals, while the
 * order of the rows is what gets stored.
 */
#include "WindowScollerWizard.h"

#include "ColourRowList.h"
#include "core/Platform.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "genericSearch.h"
#include "widgets/Controls.h"
#include "widgets/EditorHost.h"
#include "widgets/ListBoxView.h"
#include "wizard/commands/GelStringCommands.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

namespace GelColumn {
// These values index the cells of a row, so they must follow the order of the headings and widths
// passed in the constructor; the same goes for FrameColumn.
enum : int { Swatch = 0, Number = 1, Name = 2, Colour = 3 };
}
namespace FrameColumn {
enum : int { Frame = 0, Name = 1, Colour = 2 };
}

// A `pointSize` of 0 leaves the button in the font that makeButton gave it.
QPushButton *makeWizardButton(QWidget *parent, const char *name, const QString &caption,
    const QRect &geometry, const QString &help = QString(), int pointSize = 0)
{
    QPushButton *button = makeButton(parent, name, caption, geometry, help);
    if (pointSize > 0) {
        QFont font = button->font();
        font.setPointSize(pointSize);
        button->setFont(font);
    }
    // A click leaves the focus where it was: the frame list keeps it, and with it the
    // "Remove Frame" button its selection enabled.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

bool isWithin(const QWidget *widget, const QWidget *container)
{
    // focusChanged passes null when no widget has the focus, for instance after a switch to
    // another application; that counts as outside. The ancestor test covers the in-place editor,
    // which is a descendant of the list.
    return widget && (widget == container || container->isAncestorOf(widget));
}

} // namespace

WindowScollerWizard *WindowScollerWizard::showForCurrentChannel(EditorHost &host)
{
    const FixtureDocument &document = host.workspace().document();
    if (!s_instance) {
        s_instance = new WindowScollerWizard(host);
        s_instance->m_scrollerUid = document.mUIDCurrent;
        // Both lists are built from the database as the window opens.
        s_instance->PopulateSwatchList(QString());
        s_instance->LoadFromWheelsDB();
    } else {
        // The button that brings it back stands for the current scroller channel: a new
        // scroller made meanwhile takes the frames already chosen.
        s_instance->m_scrollerUid = document.mUIDCurrent;
    }
    // A window that is already visible stays where the user put it. A new one is centred: with the
    // main window's centre at (960, 540) and a size of 826 by 450, whose centre is (412, 224), it
    // goes to (548, 316).
    if (!s_instance->isVisible()) {
        // It opens over the main window, as the windows it came from do.
        if (const QWidget *main = s_instance->parentWidget())
            s_instance->move(main->geometry().center() - s_instance->rect().center());
    }
    // show() alone does not bring an already open window to the front, hence the two calls after
    // it.
    s_instance->show();
    s_instance->raise();
    s_instance->activateWindow();
    return s_instance;
}

// Both lists are children of the window and are deleted with it. The widths are relative shares:
// Swatch gets 0.75 of 3.25, about 23 percent of the gel list. No gel cell can be edited, while a
// frame's name can.
WindowScollerWizard::WindowScollerWizard(EditorHost &host)
    : QWidget(host.hostWindow(),
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
            | Qt::WindowCloseButtonHint)
    , m_workspace(host.workspace())
    , m_document(m_workspace.document())
    , m_gels(new ColourRowList({QStringLiteral("Swatch"), QStringLiteral("Number"),
                                   QStringLiteral("Name"), QStringLiteral("RGB")},
          {0.75, 0.5, 1.5, 0.5}, GelColumn::Colour, -1, this))
    , m_frames(new ColourRowList(
          {QStringLiteral("Frame"), QStringLiteral("Name"), QStringLiteral("RGB")},
          {0.35, 1.0, 0.3}, FrameColumn::Colour, FrameColumn::Name, this))
{
    setObjectName(QStringLiteral("WindowScollerWizard"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Scroller Wizard"));
    // Controls stand where they were placed; a smaller window would cut them off.
    setMinimumSize(kDesignSize);
    resize(kDesignSize);
    buildControls();
}

// Left to itself the connection would end only in the QObject destructor, after this class's
// members are gone.
WindowScollerWizard::~WindowScollerWizard()
{
    // Closing the window moves the focus while its controls are being taken down; this part of
    // it is gone by then and must not hear of it.
    disconnect(m_focusWatch);
}

void WindowScollerWizard::buildControls()
{
    m_search = new genericSearch(this);
    m_search->setObjectName(QStringLiteral("genericSearch1"));
    m_search->setGeometry(118, 20, 144, 37);

    m_gelList = new ListBoxView(*m_gels, this);
    m_gelList->setObjectName(QStringLiteral("ListboxColourPicker"));
    m_gelList->setGeometry(20, 61, 463, 286);
    m_gelList->setDragDropMode(QAbstractItemView::NoDragDrop);
    // One line per gel; a colour too wide for its column is cut short with "…" rather than
    // wrapped onto a second line that the row has no room for.
    m_gelList->setWordWrap(false);

    auto *hint = new QLabel(QStringLiteral("(Double-click a row to add a new frame)"), this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setGeometry(29, 359, 444, 20);
    hint->setAlignment(Qt::AlignCenter);

    m_frameList = new ListBoxView(*m_frames, this);
    m_frameList->setObjectName(QStringLiteral("ListboxSlots"));
    m_frameList->setGeometry(519, 20, 287, 327);
    m_frameList->setDragEnabled(true);
    m_frameList->setAcceptDrops(true);
    m_frameList->setDragDropMode(QAbstractItemView::InternalMove);
    m_frameList->setDefaultDropAction(Qt::MoveAction);
    m_frameList->setDropIndicatorShown(true);
    m_frameList->setWordWrap(false);

    m_removeFrame = makeWizardButton(this, "PushButtonRemove", QStringLiteral("Remove Frame"),
        {519, 354, 106, 20}, QStringLiteral("Remove current selected row"), 9);
    // Enabled by a click on a frame, and disabled again when the focus leaves the list or a frame
    // has been removed, so that mRowSlotList is fresh whenever the button can be used.
    m_removeFrame->setEnabled(false);
    QPushButton *removeAll = makeWizardButton(this, "PushButtonRemove1",
        QStringLiteral("Remove All"), {645, 354, 106, 20}, QStringLiteral("Start again"), 9);
    QPushButton *doneButton
        = makeWizardButton(this, "PushButton1", QStringLiteral("Done"), {694, 410, 112, 20});

    // The gel list is queried again at each change of the text, not just when typing ends.
    connect(m_search, &genericSearch::textChanged, this, &WindowScollerWizard::PopulateSwatchList);
    connect(m_gelList, &ListBoxView::cellClicked, this,
        [this](int row, int) { mRowColorPicker = row; });
    connect(m_gelList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        // AddFrame takes no argument and reads this member, so it has to be set first.
        mRowColorPicker = index.row();
        AddFrame();
    });
    connect(m_frameList, &ListBoxView::cellClicked, this, &WindowScollerWizard::frameCellClicked);
    // The slot takes no arguments, so Qt drops the two selections the signal carries; here the
    // signal serves only as an occasion to renumber.
    connect(m_frames->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &WindowScollerWizard::RefreshFrameNumber);
    // The move follows once the view has finished its drag.
    connect(m_frames, &ListTable::moveRequested, this, [this](int from, int to) {
        // The rows are captured by value because the lambda runs after this signal has returned.
        // With the window as context, the call is dropped if the window is deleted first.
        QTimer::singleShot(0, this, [this, from, to] { frameDropped(from, to); });
    });
    // Focus that moves into the list's own editor stays within the list.
    m_focusWatch
        = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
              if (isWithin(old, m_frameList) && !isWithin(now, m_frameList))
                  m_removeFrame->setEnabled(false);
          });
    connect(m_removeFrame, &QPushButton::clicked, this, &WindowScollerWizard::removeFrame);
    connect(removeAll, &QPushButton::clicked, this, &WindowScollerWizard::removeAllFrames);
    connect(doneButton, &QPushButton::clicked, this, &WindowScollerWizard::done);
}

void WindowScollerWizard::PopulateSwatchList(const QString &search)
{
    // Replaces the whole gel list but leaves mRowColorPicker alone. That row may then lie past the
    // end of a shorter list, which AddFrame checks for.
    const QList<GelString::Gel> found = GelString::gelsMatching(m_workspace.connection(), search);
    m_gels->removeAllRows();
    QList<ListTable::Row> rows;
    rows.reserve(found.size());
    for (const GelString::Gel &gel : found) {
        ListTable::Row row(m_gels->columnCount());
        row[GelColumn::Swatch].text = gel.swatchBook;
        row[GelColumn::Number].text = gel.number;
        row[GelColumn::Name].text = gel.name;
        row[GelColumn::Colour].text = gel.colour;
        row[GelColumn::Colour].tag = gel.colour;
        rows.append(std::move(row));
    }
    // The rows go in as one batch, not one call for each gel.
    m_gels->appendRows(rows);
}

void WindowScollerWizard::LoadFromWheelsDB()
{
    // Emptied first, so that calling this again replaces the frames instead of doubling them.
    m_frames->removeAllRows();
    const QList<GelString::Frame> stored = GelString::storedFrames(m_workspace.connection());
    QList<ListTable::Row> rows;
    rows.reserve(stored.size());
    for (const GelString::Frame &frame : stored) {
        ListTable::Row row(m_frames->columnCount());
        // `rows` does not yet hold this frame, so the first one sees a size of 0 and gets number
        // 1.
        row[FrameColumn::Frame].text = QString::number(rows.size() + 1);
        row[FrameColumn::Name].text = frame.name;
        row[FrameColumn::Colour].text = frame.colour;
        rows.append(std::move(row));
    }
    m_frames->appendRows(rows);
}

void WindowScollerWizard::AddFrame()
{
    const int gelRow = mRowColorPicker;
    // The row starts at 0 and may be left over from an earlier search, so an empty or shortened
    // gel list ends here without adding anything.
    if (gelRow < 0 || gelRow >= m_gels->rowCount())
        return;
    // The cells are given in the field order of GelString::Gel. The frame receives copies of the
    // texts, so a later search that empties the gel list does not affect it.
    const GelString::Gel gel {m_gels->cellText(gelRow, GelColumn::Swatch),
        m_gels->cellText(gelRow, GelColumn::Number), m_gels->cellText(gelRow, GelColumn::Name),
        m_gels->cellText(gelRow, GelColumn::Colour)};
    ListTable::Row row(m_frames->columnCount());
    // Taken before the append: with three frames in the list the new one is numbered 4 and lands
    // in row 3.
    row[FrameColumn::Frame].text = QString::number(m_frames->rowCount() + 1);
    row[FrameColumn::Name].text = GelString::frameName(gel);
    row[FrameColumn::Colour].text = gel.colour;
    m_frames->appendRows({row});
    const int added = m_frames->rowCount() - 1;
    m_frameList->scrollTo(m_frames->index(added, 0));
    // The next gel number can be typed at once.
    m_search->focusAndSelectAll();
}

void WindowScollerWizard::RefreshFrameNumber()
{
    // Only the number column is written. It lies left of the colour column, so ColourRowList does
    // not answer these changes with a repaint of the whole row.
    for (int row = 0; row < m_frames->rowCount(); ++row)
        m_frames->setCellText(row, FrameColumn::Frame, QString::number(row + 1));
}

QString WindowScollerWizard::GetIndividualRgbValue(const QString &colour, const QString &component)
{
    return GelString::GetIndividualRgbValue(colour, component);
}

QString WindowScollerWizard::StripLettersAndZeros(const QString &text, bool stripLeadingZero)
{
    return GelString::StripLettersAndZeros(text, stripLeadingZero);
}

QList<GelString::Frame> WindowScollerWizard::frameRows() const
{
    // The number column is left out because the position in the list carries it: storeGelString
    // uses the index of each frame as its slot index.
    QList<GelString::Frame> rows;
    rows.reserve(m_frames->rowCount());
    for (int row = 0; row < m_frames->rowCount(); ++row) {
        rows.append({m_frames->cellText(row, FrameColumn::Name),
            m_frames->cellText(row, FrameColumn::Colour)});
    }
    return rows;
}

void WindowScollerWizard::frameCellClicked(int row, int column)
{
    // Remembered for removeFrame, which runs from a button and is told no row.
    mRowSlotList = row;
    m_removeFrame->setEnabled(true);
    if (column == FrameColumn::Name)
        m_frameList->edit(m_frames->index(row, column));
    else if (column == FrameColumn::Colour)
        chooseFrameColour(row);
}

void WindowScollerWizard::chooseFrameColour(int row)
{
    // The dialog starts from the frame's present colour; if the user cancels, the text stays
    // untouched.
    RgbColour colour = GelString::colourFromText(m_frames->cellText(row, FrameColumn::Colour));
    if (!m_workspace.platform().chooseColour(QStringLiteral("Select a Colour"), &colour))
        return;
    // Stored as text again, since that text is what the row's fill is worked out from.
    m_frames->setCellText(row, FrameColumn::Colour, GelString::colourText(colour));
}

void WindowScollerWizard::frameDropped(int from, int to)
{
    // The move has to come before the renumbering, which goes by the new order.
    m_frames->moveRow(from, to);
    RefreshFrameNumber();
    // Keeps the remembered row at the drop position and inside the list: with four frames, a drop
    // at 4 becomes row 3.
    mRowSlotList = qBound(0, to, m_frames->rowCount() - 1);
}

void WindowScollerWizard::removeFrame()
{
    m_frames->removeRow(mRowSlotList);
    // The remembered row now belongs to the next frame, or to none if the last was removed. A new
    // click is needed before another removal.
    m_removeFrame->setEnabled(false);
    // The frames after it move up, and their numbers with them.
    RefreshFrameNumber();
}

void WindowScollerWizard::removeAllFrames()
{
    // Affects the list alone. "Done" on the emptied list merely closes the window, so this does
    // not delete a gel string stored earlier.
    m_frames->removeAllRows();
}

void WindowScollerWizard::done()
{
    // Without frames there is nothing to store, so the command is not run.
    if (m_frames->rowCount() == 0) {
        close();
        return;
    }
    DoneButton();
}

void WindowScollerWizard::DoneButton()
{
    // The channel is passed by its UID rather than as the current one, because the selection in
    // the main window can change while the wizard is open. The command looks it up again and
    // refuses if it is gone.
    const EditResult result = storeGelString(m_workspace.edits(), m_scrollerUid, frameRows());
    // Called whatever the outcome, and before the window closes.
    result.report(m_workspace.platform());
    // After a refusal or a failure the frames stay, so nothing chosen is lost.
    if (result.ok)
        close();
}
