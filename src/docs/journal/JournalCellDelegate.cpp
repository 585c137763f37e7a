#include "JournalCellDelegate.h"

#include "JournalListModel.h"

#include <QWidget>

namespace kv::docs {

namespace {

// Marked rows stand out as in file managers: dark red text, yellow on the
// highlight of the current row.
const QColor kMarkColour(0x99, 0x00, 0x00);
const QColor kMarkOnHighlight(0xff, 0xff, 0x00);

} // namespace

void JournalCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool marked = index.data(JournalListModel::MarkedRole).toBool();
    if (option->state & QStyle::State_Selected) {
        option->backgroundBrush = QBrush();
        if (option->widget)
            option->font = option->widget->font();
    }
    if (!marked)
        return;
    option->font.setBold(true);
    if (option->state & QStyle::State_Selected)
        option->palette.setColor(QPalette::HighlightedText, kMarkOnHighlight);
    else
        option->palette.setColor(QPalette::Text, kMarkColour);
}

} // namespace kv::docs
