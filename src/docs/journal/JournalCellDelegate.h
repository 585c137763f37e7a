#pragma once
// Paints the journal's cells with the looks the colour rules gave them
// (the model's background, font colour and font), except on the selected
// row, which keeps the grid's own highlight and font. Marked rows are bold
// in the mark colour, on the selected row too, whatever the rules say.
#include <QStyledItemDelegate>

namespace kv::docs {

class JournalCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace kv::docs
