// Output tables built by programs in the output document.
#include "AppFunctions.h"
#include "ERuntimeError.h"
#include "LangRuntime.h"
#include "OutputTables.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>

namespace kv::lang::appfn {

namespace {

OutputTables &tables(const FunctionArgs &a)
{
    return a.runtime().tables();
}

// Windows colour numbers: red + 256 × green + 65536 × blue.
QColor colourOf(const FunctionArgs &a, int i)
{
    // The integer is read as unsigned, so only its low three bytes matter: 255 + 256 × 128 = 33023
    // gives red 255, green 128, blue 0.
    const quint32 c = quint32(a.integer(i));
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The cell of table, row, column (arguments 0, 1, 2); invalid when any is
// out of range.
QTextTableCell cellOf(const FunctionArgs &a)
{
    // A missing table and any out-of-range index both give the default invalid cell, which callers
    // turn into a result of 0.
    QTextTable *t = tables(a).table(a.integer(0));
    if (!t)
        return QTextTableCell();
    const int row = a.integer(1);
    const int col = a.integer(2);
    if (row < 0 || col < 0 || row >= t->rows() || col >= t->columns())
        return QTextTableCell();
    return t->cellAt(row, col);
}

Value done(bool ok)
{
    // Success is logical true and failure the integer 0, the same 0 the functions return for a
    // missing table or cell.
    return ok ? Value::logical(true) : Value::integer(0);
}

} // namespace

Value createtable(const FunctionArgs &a)
{
    const int rows = a.integer(0);
    const int cols = a.integer(1);
    // A table of a report has at most some thousands of cells; far larger
    // sizes are a runaway program, not a layout.
    if (rows < 1 || cols < 1)
        return Value::integer(0);
    // Checked only after sizes are known positive; the product is taken in 64 bits, so 400 × 300 =
    // 120000 cells is refused while 1000 × 100 = 100000 passes.
    if (rows > 100000 || cols > 1000 || qint64(rows) * cols > 100000)
        throw ERuntimeError::limit(QStringLiteral("Таблица %1 x %2 слишком велика").arg(rows).arg(cols));
    return Value::integer(tables(a).create(rows, cols));
}

Value setwidthcolumns(const FunctionArgs &a)
{
    QTextTable *t = tables(a).table(a.integer(0));
    if (!t)
        return Value::integer(0);
    QTextTableFormat f = t->format();
    QList<QTextLength> widths = f.columnWidthConstraints();
    // Constraints are padded up to the column count so every column index can be written; padded
    // entries keep the default QTextLength.
    while (widths.size() < t->columns())
        widths << QTextLength();
    int applied = 0;
    // Arguments after the table number set widths from column 0 onward; arguments beyond the
    // column count are ignored, and the result is the number of columns set.
    for (int i = 1; i < a.count() && applied < t->columns(); ++i, ++applied)
        widths[applied] = QTextLength(QTextLength::FixedLength, a.number(i));
    f.setColumnWidthConstraints(widths);
    t->setFormat(f);
    return Value::integer(applied);
}

Value insertrows(const FunctionArgs &a)
{
    QTextTable *t = tables(a).table(a.integer(0));
    if (!t)
        return Value::integer(0);
    const int count = a.integer(2);
    if (count < 1)
        return done(true);
    // The same 100000-cell limit as createtable, counted over the table as it would be after the
    // insert.
    if (count > 100000 || qint64(t->rows() + count) * t->columns() > 100000)
        throw ERuntimeError::limit(QStringLiteral("Таблица слишком велика"));
    // spendCells gets the number of cells being added, count × columns, before the table is
    // changed.
    tables(a).spendCells(qint64(count) * t->columns());
    // A position past the end is clamped to rows(), which appends; a negative one inserts at the
    // top.
    const int at = std::clamp(a.integer(1), 0, t->rows());
    // The model row is row 1 when the table has at least two rows, otherwise row 0.
    const int model = t->rows() > 1 ? 1 : 0;
    t->insertRows(at, count);
    // New rows take the cell formats of row 1.
    const int source = model >= at ? model + count : model;
    for (int r = at; r < at + count; ++r) {
        for (int c = 0; c < t->columns(); ++c)
            t->cellAt(r, c).setFormat(t->cellAt(source, c).format());
    }
    return done(true);
}

Value setvaluecell(const FunctionArgs &a)
{
    QTextTableCell cell = cellOf(a);
    if (!cell.isValid())
        return Value::integer(0);
    // A positive size is stored in the tables object and read back below, so a later call without
    // a size uses the size last set.
    const int size = a.given(4) ? a.integer(4) : 0;
    if (size > 0)
        tables(a).setTextSize(size);
    QTextCharFormat format;
    if (tables(a).textSize() > 0)
        format.setFontPointSize(tables(a).textSize());
    if (a.given(5) && a.logical(5))
        format.setFontWeight(QFont::Bold);
    // Text is inserted at the end of the cell, after whatever it already holds, not in its place.
    QTextCursor cursor = cell.lastCursorPosition();
    cursor.insertText(a[3].isEmpty() ? QString() : a[3].toText(), format);
    return done(true);
}

namespace {

Value align(const FunctionArgs &a, bool vertical)
{
    QTextTableCell cell = cellOf(a);
    if (!cell.isValid())
        return Value::integer(0);
    // Code 1 means centre, 2 means bottom or right, and any other value means top or left.
    const int how = a.integer(3);
    if (vertical) {
        QTextCharFormat f = cell.format();
        f.setVerticalAlignment(how == 1 ? QTextCharFormat::AlignMiddle
                : how == 2              ? QTextCharFormat::AlignBottom
                                        : QTextCharFormat::AlignTop);
        cell.setFormat(f);
        return done(true);
    }
    QTextCursor cursor = cell.firstCursorPosition();
    // The selection spans the whole cell, so the alignment reaches every paragraph in it.
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QTextBlockFormat block;
    block.setAlignment(how == 1 ? Qt::AlignHCenter : how == 2 ? Qt::AlignRight : Qt::AlignLeft);
    cursor.mergeBlockFormat(block);
    return done(true);
}

} // namespace

Value setaligncell(const FunctionArgs &a)
{
    return align(a, false);
}

Value setvaligncell(const FunctionArgs &a)
{
    return align(a, true);
}

Value setfontcell(const FunctionArgs &a)
{
    QTextTableCell cell = cellOf(a);
    if (!cell.isValid())
        return Value::integer(0);
    QTextCharFormat f = cell.format();
    // Argument 3 is a colour number, and it becomes the cell's background.
    f.setBackground(colourOf(a, 3));
    cell.setFormat(f);
    return done(true);
}

Value setcolorborder(const FunctionArgs &a)
{
    QTextTable *t = tables(a).table(a.integer(0));
    if (!t)
        return Value::integer(0);
    const QColor colour = colourOf(a, 1);
    QTextTableFormat f = t->format();
    f.setBorderBrush(colour);
    t->setFormat(f);
    // The colour is set on the table format and also on each cell's own format, so cells with
    // their own border brush change too.
    for (int r = 0; r < t->rows(); ++r) {
        for (int c = 0; c < t->columns(); ++c) {
            QTextTableCellFormat cf = t->cellAt(r, c).format().toTableCellFormat();
            cf.setBorderBrush(colour);
            t->cellAt(r, c).setFormat(cf);
        }
    }
    return done(true);
}

Value mergecells(const FunctionArgs &a)
{
    QTextTable *t = tables(a).table(a.integer(0));
    if (!t)
        return Value::integer(0);
    const int row = a.integer(1);
    const int col = a.integer(2);
    const int cols = a.integer(3);
    const int rows = a.integer(4);
    // Argument 3 is the column span and argument 4 the row span; the sums are widened to 64 bits,
    // and a block that runs past the table returns 0.
    if (row < 0 || col < 0 || rows < 1 || cols < 1 || qint64(row) + rows > t->rows()
        || qint64(col) + cols > t->columns())
        return done(false);
    t->mergeCells(row, col, rows, cols);
    return done(true);
}

Value deletetables(const FunctionArgs &a)
{
    tables(a).clear();
    return Value::logical(true);
}

} // namespace kv::lang::appfn
