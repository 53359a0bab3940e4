/*
 * Shows the findings of the checks in a dock, one line each, and reports by signal which one the
 * user clicks or activates. Each item carries its finding's position in the list last shown, and
 * the signals pass on that number. The lines for "No findings" and for a failure carry none, so
 * clicks and keys on them emit nothing. Each new set of findings rebuilds the list and tries to
 * keep the user's choice.
 */
#include "ChecksPanel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeWidget>

namespace {

// The finding's line number, kept on its item; none on the "No findings" line.
constexpr int kLineRole = Qt::UserRole + 1;

} // namespace

ChecksPanel::ChecksPanel(QWidget *parent)
    : QDockWidget(parent)
    , m_list(new QTreeWidget(this))
{
    // QMainWindow saves and restores a dock's place by its object name, so changing the name loses
    // the saved layout.
    setObjectName(QStringLiteral("DockChecks"));
    // It can float off a small screen, but never be closed for good: the window has no menu
    // entry to bring it back.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
    m_list->setObjectName(QStringLiteral("ListChecks"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels(
        {QStringLiteral("Severity"), QStringLiteral("What"), QStringLiteral("Where")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 90);
    m_list->setColumnWidth(1, 520);
    // Keeps room for about four lines, the header among them, however small the dock is made.
    m_list->setMinimumHeight(m_list->header()->sizeHint().height() * 4);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Key presses in the list pass through eventFilter first, which makes Enter activate a
    // finding.
    m_list->installEventFilter(this);
    setWidget(m_list);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QVariant line = item->data(0, kLineRole);
        if (line.isValid())
            emit findingClicked(line.toInt());
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QVariant line = item->data(0, kLineRole);
        if (line.isValid())
            emit findingActivated(line.toInt());
    });
    // Starts the panel with its "No findings" line and a count of 0.
    showFindings({});
}

void ChecksPanel::showFindings(const QList<Checks::Finding> &findings, const QString &failure)
{
    m_findings = findings;
    setWindowTitle(QStringLiteral("Checks (%1)").arg(findings.size()));
    // The finding the user was on stays chosen while it is still found.
    const QTreeWidgetItem *current = m_list->currentItem();
    // The texts are copied because clear() deletes the items, and `current` with them. Without a
    // chosen finding the list stays empty, so a run with no findings or a failure in between
    // forgets the choice.
    const QStringList chosen = current && current->data(0, kLineRole).isValid()
        ? QStringList {current->text(1), current->text(2)}
        : QStringList();
    m_list->clear();
    if (!failure.isEmpty()) {
        // Drops the count, so that a failed run does not look like one that found nothing.
        setWindowTitle(QStringLiteral("Checks"));
        auto *failed = new QTreeWidgetItem(m_list,
            {QStringLiteral("error"),
                QStringLiteral("The checks could not read the fixture: ") + failure});
        failed->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxCritical));
        // Enabled but not selectable, as the line stands for no finding.
        failed->setFlags(Qt::ItemIsEnabled);
        return;
    }
    if (findings.isEmpty()) {
        auto *none = new QTreeWidgetItem(m_list, {QString(), QStringLiteral("No findings")});
        none->setFlags(Qt::ItemIsEnabled);
        return;
    }
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    const QIcon note = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    QList<QTreeWidgetItem *> items;
    items.reserve(findings.size());
    for (int line = 0; line < findings.size(); ++line) {
        const Checks::Finding &finding = findings.at(line);
        auto *item = new QTreeWidgetItem(
            {Checks::severityText(finding.severity), finding.text, finding.where});
        item->setIcon(0, finding.severity == Checks::Severity::Warning ? warning : note);
        // The position in `findings`, valid until the next call replaces the list.
        item->setData(0, kLineRole, line);
        item->setToolTip(1, finding.text);
        item->setToolTip(2, finding.where);
        items << item;
    }
    m_list->addTopLevelItems(items);
    for (QTreeWidgetItem *item : std::as_const(items)) {
        // Matched by text and place, since positions shift between runs. Of several equal findings
        // the first is chosen.
        if (!chosen.isEmpty() && item->text(1) == chosen.at(0) && item->text(2) == chosen.at(1)) {
            // Keeps the list from signalling a change of current item that the user did not make.
            const QSignalBlocker quiet(m_list);
            m_list->setCurrentItem(item);
            break;
        }
    }
}

bool ChecksPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        QTreeWidgetItem *item = m_list->currentItem();
        // Qt reports the main key as Key_Return and the one on the keypad as Key_Enter.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && item
            && item->data(0, kLineRole).isValid()) {
            emit findingActivated(item->data(0, kLineRole).toInt());
            // The key is used up here, so the list does not handle it as well; all other keys go
            // on to it and still move the selection.
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}
