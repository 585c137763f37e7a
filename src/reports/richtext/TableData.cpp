/*
 * Grows the table a row at a time and records each merge as spans on the block's top-left cell,
 * clamped to the grid.
 */
#include "TableData.h"

#include <algorithm>

namespace kv::reports {

int TableData::addRow()
{
    rows_.append(QList<CellData>(widths_.size()));
    return int(rows_.size()) - 1;
}

void TableData::merge(int row, int column, int rowSpan, int colSpan)
{
    if (row < 0 || column < 0 || row >= rows() || column >= columns())
        return;
    CellData &c = rows_[row][column];
    // Clamping keeps spans inside the table: merge(3, 0, 5, 1) on four rows gives rowSpan 1.
    c.rowSpan = std::clamp(rowSpan, 1, rows() - row);
    c.colSpan = std::clamp(colSpan, 1, columns() - column);
}

} // namespace kv::reports
