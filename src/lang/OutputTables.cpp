#include "OutputTables.h"

#include "ERuntimeError.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTableFormat>

namespace kv::lang {

OutputTables::OutputTables() = default;
OutputTables::~OutputTables() = default;

void OutputTables::setDocument(QTextDocument *document)
{
    external_ = document;
    tables_.clear();
}

QTextDocument *OutputTables::document()
{
    if (external_)
        return external_;
    if (!own_) {
        own_ = std::make_unique<QTextDocument>();
        own_->setUndoRedoEnabled(false); // a work document: nothing to undo
    }
    return own_.get();
}

void OutputTables::spendCells(qint64 cells)
{
    if (budget_ < 0)
        return;
    if (cells > budget_)
        throw ERuntimeError::limit(QStringLiteral("Превышено допустимое число ячеек таблиц"));
    budget_ -= cells;
}

int OutputTables::create(int rows, int columns)
{
    spendCells(qint64(rows) * columns);
    QTextDocument *doc = document();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    QTextTableFormat format;
    // Border width 1, grey outer border and black cell borders, no padding
    // and no spacing between cells.
    format.setBorder(1);
    format.setBorderBrush(QColor(Qt::gray));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellPadding(0);
    format.setCellSpacing(0);
    format.setBorderCollapse(true);
    QTextTable *t = cursor.insertTable(rows, columns, format);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            QTextTableCellFormat cf = t->cellAt(r, c).format().toTableCellFormat();
            cf.setBorder(1);
            cf.setBorderBrush(QColor(Qt::black));
            t->cellAt(r, c).setFormat(cf);
        }
    }
    tables_.emplace_back(t);
    return int(tables_.size());
}

QTextTable *OutputTables::table(int n) const
{
    if (n < 1 || n > int(tables_.size()))
        return nullptr;
    return tables_[size_t(n - 1)].data();
}

void OutputTables::clear()
{
    tables_.clear();
    // Tables of the list's own document go with the list; the engine's
    // document is the engine's to clear.
    if (own_)
        own_->clear();
}

} // namespace kv::lang
