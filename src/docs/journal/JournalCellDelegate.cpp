#include "JournalCellDelegate.h"

#include <QWidget>

namespace kv::docs {

void JournalCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected))
        return;
    option->backgroundBrush = QBrush();
    if (option->widget)
        option->font = option->widget->font();
}

} // namespace kv::docs
