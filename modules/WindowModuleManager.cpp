#include "WindowModuleManager.h"

#include "core/KeyFilters.h"
#include "core/TextNumber.h"
#include "widgets/Controls.h"
#include "widgets/KeyFilterGui.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>
#include <limits>

namespace {

const QColor kCheckerShade(241, 244, 247);
constexpr int kInitialGridSize = 5;

// Shades every other cell, the top-left one first, so rows and columns can be told apart in a
// grid without lines; the style paints the text and the selection on top.
class CheckerboardDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        if (index.row() % 2 == index.column() % 2)
            painter->fillRect(option.rect, kCheckerShade);
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// The window's captions stand right-aligned before their fields.
QLabel *makeCaption(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    return makeLabel(parent, name, text, geometry, Qt::AlignRight | Qt::AlignVCenter);
}

QLineEdit *makeNumberField(
    QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(geometry);
    KeyFilterGuard::install(field, AllowOnlyNumeric);
    return field;
}

// The grid size a field asks for, between 0 and the cap. A larger number is replaced in the
// field by the cap, so the field always shows the size the grid was given.
int gridSizeFromField(QLineEdit *field)
{
    const qint64 asked = numberFromText(field->text());
    if (asked > WindowModuleManager::kMaxGridSize) {
        const QSignalBlocker quiet(field);
        field->setText(QString::number(WindowModuleManager::kMaxGridSize));
        return WindowModuleManager::kMaxGridSize;
    }
    return int(std::max<qint64>(asked, 0));
}

} // namespace

WindowModuleManager *WindowModuleManager::instance()
{
    if (!s_instance)
        s_instance = new WindowModuleManager();
    return s_instance;
}

WindowModuleManager::WindowModuleManager()
    : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("WindowModuleManager"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
    resize(kDesignSize);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("ListboxArrangement"));
    m_grid->setGeometry(408, 20, 458, 336);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // The columns share the grid's width, as a list box's columns do.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Cells change only by being clicked.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->setShowGrid(false);
    m_grid->setWordWrap(false);
    m_grid->setItemDelegate(new CheckerboardDelegate(m_grid));
    m_grid->setColumnCount(kInitialGridSize);
    m_grid->setRowCount(kInitialGridSize);
    connect(m_grid, &QTableWidget::cellClicked, this,
        &WindowModuleManager::ListboxArrangement_CellClick);

    makeCaption(this, "Label1", QStringLiteral("Next click is:"), QRect(408, 368, 100, 20));
    m_nextNumber = makeNumberField(
        this, "TextFieldNextNumber", QStringLiteral("1"), QRect(516, 367, 38, 22));

    makeCaption(this, "Label2", QStringLiteral("Columns:"), QRect(224, 63, 100, 20));
    m_columns = makeNumberField(
        this, "TextFieldColumns", QString::number(kInitialGridSize), QRect(336, 63, 38, 22));
    connect(m_columns, &QLineEdit::textChanged, this,
        &WindowModuleManager::TextFieldColumns_TextChange);

    makeCaption(this, "Label3", QStringLiteral("Rows"), QRect(224, 95, 100, 20));
    m_rows = makeNumberField(
        this, "TextFieldRows", QString::number(kInitialGridSize), QRect(336, 95, 38, 22));
    connect(m_rows, &QLineEdit::textChanged, this, &WindowModuleManager::TextFieldRows_TextChange);

    auto *clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("PushButton1"));
    clear->setGeometry(581, 368, 80, 20);
    connect(clear, &QPushButton::clicked, this, &WindowModuleManager::PushButton1_Action);
}

void WindowModuleManager::closeEvent(QCloseEvent *event)
{
    // The window is deleted later; an opening before that must already get a fresh one.
    if (s_instance == this)
        s_instance = nullptr;
    QWidget::closeEvent(event);
}

void WindowModuleManager::ListboxArrangement_CellClick(int row, int column)
{
    // The field's text goes in as it stands ("007" stays "007"); counting goes on from its
    // number.
    const QString stamped = m_nextNumber->text();
    QTableWidgetItem *cell = m_grid->item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        m_grid->setItem(row, column, cell);
    }
    cell->setText(stamped);
    const qint64 value = numberFromText(stamped);
    // At the top of the number range the counter stays put instead of wrapping round.
    const qint64 next = value < std::numeric_limits<qint64>::max() ? value + 1 : value;
    m_nextNumber->setText(QString::number(next));
    m_grid->clearSelection();
}

void WindowModuleManager::TextFieldColumns_TextChange()
{
    m_grid->setColumnCount(gridSizeFromField(m_columns));
}

void WindowModuleManager::TextFieldRows_TextChange()
{
    // Rows are only ever added here, so a smaller number keeps what has been numbered.
    const int rows = gridSizeFromField(m_rows);
    if (m_grid->rowCount() < rows)
        m_grid->setRowCount(rows);
}

void WindowModuleManager::PushButton1_Action()
{
    // Empties the cells and keeps the grid's size.
    m_grid->clearContents();
    m_nextNumber->setText(QStringLiteral("1"));
}
