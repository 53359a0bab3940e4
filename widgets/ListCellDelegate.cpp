#include "ListCellDelegate.h"

#include "edit/ListTable.h"

#include <QPainter>

namespace {
const QColor kEvenRowShade(241, 244, 247);
const QColor kCollisionText(255, 40, 40);
const QColor kBreakLine(90, 90, 90);
// The slot number stays readable left of the swatch.
constexpr int kSwatchInset = 20;
// The selection of a row that shows its own colour.
constexpr int kSelectionBand = 3;
} // namespace

void ListCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(ListTable::CollisionRole).toBool()) {
        option->palette.setColor(QPalette::Text, kCollisionText);
        option->palette.setColor(QPalette::HighlightedText, kCollisionText);
    }
    // A dark row colour takes white text, so a deep blue gel stays readable.
    if (index.data(ListTable::LightTextRole).toBool())
        option->palette.setColor(QPalette::Text, Qt::white);
    // A set's DMX values stand centred in their cells.
    if (index.data(ListTable::SlotFromRole).isValid()
        || index.data(ListTable::SlotToRole).isValid())
        option->displayAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
}

void ListCellDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant rowColour = index.data(ListTable::RowColourRole);
    if (rowColour.isValid()) {
        // The colour is what the row shows, selected or not: the selection is a band along
        // its edges instead of the usual fill, which would hide the colour just chosen.
        painter->fillRect(option.rect, QColor::fromRgb(QRgb(rowColour.toUInt())));
        QStyleOptionViewItem unselected = option;
        unselected.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, unselected, index);
        if (option.state & QStyle::State_Selected) {
            const QColor band = option.palette.color(QPalette::Highlight);
            const QRect r = option.rect;
            painter->fillRect(QRect(r.left(), r.top(), r.width(), kSelectionBand), band);
            painter->fillRect(
                QRect(r.left(), r.bottom() - kSelectionBand + 1, r.width(), kSelectionBand), band);
        }
        return;
    }
    if (index.row() % 2 == 0)
        painter->fillRect(option.rect, kEvenRowShade);
    const QVariant swatch = index.data(ListTable::SlotColourRole);
    if (swatch.isValid()) {
        QRect area = option.rect;
        area.setLeft(area.left() + kSwatchInset);
        if (area.width() > 0)
            painter->fillRect(area, QColor::fromRgb(QRgb(swatch.toUInt())));
    }
    QStyledItemDelegate::paint(painter, option, index);
    if (index.data(ListTable::TopBorderRole).toInt() == ListTable::BorderDoubleThin) {
        painter->save();
        painter->setPen(QPen(kBreakLine, 1));
        const int top = option.rect.top();
        painter->drawLine(option.rect.left(), top, option.rect.right(), top);
        painter->drawLine(option.rect.left(), top + 2, option.rect.right(), top + 2);
        painter->restore();
    }
}
