/*
 * Lays a gathered RtfModel into the QTextDocument given at construction. build clears the document
 * and passes the body to emitBlocks, which hands paragraphs to emitParagraph and tables to
 * emitTable; emitTable calls emitBlocks again, with a cursor of its own, for each cell. List
 * membership carries across paragraphs through lists_, keyed by list id and level, and through
 * lastListId_; both are reset on entering and leaving a table. A table is placed on one column
 * grid built from every boundary its rows name, then inserted as a series of QTextTables of whole
 * rows.
 */
#include "RtfModelBuilder.h"

#include "ImageNames.h"
#include "SafeText.h"
#include "TableChunks.h"

#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <map>
#include <set>

namespace kv::reports {

namespace {

// 1440 twips an inch at 96 pixels an inch: 15 twips make one pixel.
constexpr double kTwipsPerPixel = 15.0;
// When the boundaries give more columns than this, cells are placed by their index in the row
// instead of by their boundaries.
constexpr int kMaxGridColumns = 256;

// Where one RTF cell lands on the table grid.
struct Placed {
    // Top-left grid position and span. contents starts with the origin cell; merged-in cells that
    // show something are appended after it, in reading order.
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    const RtfCellDef *def = nullptr;
    QList<const RtfCell *> contents;
};

// Side follows RtfCellDef::borders: 0 top, 1 left, 2 bottom, any other value right. An absent
// border leaves that side as Qt has it. Style None gives width 0; any other style is at least one
// pixel, so 10 twips (0.67 px) draws 1 px and 45 twips draws 3 px. A border without a colour is
// black.
void applyBorder(QTextTableCellFormat &f, int side, const RtfBorder &b)
{
    if (!b.present)
        return;
    const double width
        = b.style == QTextFrameFormat::BorderStyle_None ? 0 : std::max(1.0, b.widthTwips / kTwipsPerPixel);
    const QBrush brush(b.color.isValid() ? b.color : QColor(Qt::black));
    switch (side) {
    case 0:
        f.setTopBorder(width), f.setTopBorderStyle(b.style), f.setTopBorderBrush(brush);
        break;
    case 1:
        f.setLeftBorder(width), f.setLeftBorderStyle(b.style), f.setLeftBorderBrush(brush);
        break;
    case 2:
        f.setBottomBorder(width), f.setBottomBorderStyle(b.style), f.setBottomBorderBrush(brush);
        break;
    default:
        f.setRightBorder(width), f.setRightBorderStyle(b.style), f.setRightBorderBrush(brush);
        break;
    }
}

// A nested table, a picture or non-blank text counts. A merged-away cell adds its blocks to the
// origin cell only if this holds, so empty merged cells add no blank paragraphs.
bool hasText(const RtfCell &cell)
{
    for (const RtfBlock &b : cell.blocks) {
        if (b.table)
            return true;
        if (b.paragraph)
            for (const RtfInline &i : b.paragraph->inlines)
                if (!i.image.isNull() || !i.text.trimmed().isEmpty())
                    return true;
    }
    return false;
}

} // namespace

void RtfModelBuilder::build(const RtfModel &model)
{
    // Clearing first means each build replaces what the document held; the default font is 12
    // points in the \deff family.
    doc_.clear();
    if (!model.defaultFont.isEmpty())
        doc_.setDefaultFont(QFont(model.defaultFont, 12));
    QTextCursor cursor(&doc_);
    // One edit block makes the whole build a single undo step.
    cursor.beginEditBlock();
    emitBlocks(cursor, model.body, false);
    cursor.endEditBlock();
}

void RtfModelBuilder::emitBlocks(QTextCursor &cursor, const QList<RtfBlock> &blocks, bool inCell)
{
    // The cursor stands in an empty block that the first paragraph takes
    // over; a table always has a block before and after it.
    bool fresh = true;
    for (const RtfBlock &b : blocks) {
        if (b.table) {
            emitTable(cursor, *b.table);
            fresh = true;
        } else if (b.paragraph) {
            // Only the list's very first element is passed as first in a cell, compared by
            // address; after a table, fresh is set again so the next paragraph takes over the
            // empty block Qt leaves after the table.
            emitParagraph(cursor, *b.paragraph, fresh, inCell && &b == &blocks.first());
            fresh = false;
        }
    }
}

void RtfModelBuilder::emitParagraph(QTextCursor &cursor, const RtfParagraph &p, bool freshBlock, bool firstInCell)
{
    // A fresh block is reused by setting its formats; otherwise a new block is inserted with the
    // paragraph format and the mark's char format.
    if (freshBlock) {
        cursor.setBlockFormat(p.format);
        // A cell's first block carries the cell format as its char format.
        if (!firstInCell)
            cursor.setBlockCharFormat(p.markFormat);
    } else {
        cursor.insertBlock(p.format, p.markFormat);
    }
    for (const RtfInline &in : p.inlines) {
        if (!in.image.isNull()) {
            // The picture is stored as a document resource under a name made from its pixel bytes,
            // and the image format refers to that name with the paragraph's shown size.
            const QString name = imageNameFor(
                QByteArray::fromRawData(reinterpret_cast<const char *>(in.image.constBits()), in.image.sizeInBytes()));
            doc_.addResource(QTextDocument::ImageResource, QUrl(name), in.image);
            QTextImageFormat f;
            f.merge(in.format);
            f.setName(name);
            f.setWidth(in.imageSize.width());
            f.setHeight(in.imageSize.height());
            cursor.insertImage(f);
        } else {
            cursor.insertText(safeText(in.text), in.format);
        }
    }
    // A paragraph outside any list ends a run of old-style numbered paragraphs.
    if (p.listStyle == QTextListFormat::ListStyleUndefined) {
        lastListId_ = 0;
        return;
    }
    // Each level of a list is one QTextList, numbered on its own. Its items
    // run on across other paragraphs, as in Word; an item of a higher level
    // starts the levels below it anew (1. a. b. 2. a.). Paragraphs numbered
    // the old way carry no list of their own: they form one while they follow
    // each other.
    const auto key = [](int id, int level) { return qint64(id) * 16 + level; };
    // Dropping the deeper levels makes their next item start a new QTextList, numbered from 1
    // again.
    for (int level = p.listLevel + 1; level < 9; ++level)
        lists_.remove(key(p.listId, level));
    // Old-style paragraphs all carry id -1; unless the previous paragraph was one too, every level
    // is dropped, so each unbroken run is its own list.
    if (p.listId < 0 && lastListId_ != p.listId)
        for (int level = 0; level < 9; ++level)
            lists_.remove(key(p.listId, level));
    QTextList *list = lists_.value(key(p.listId, p.listLevel));
    // A stored list with another style is not reused: a new list replaces it under the same key.
    if (list && list->format().style() == p.listStyle) {
        list->add(cursor.block());
    } else {
        QTextListFormat lf;
        lf.setStyle(p.listStyle);
        lf.setIndent(p.listLevel + 1);
        // createList turns the current block into the first item of the new list.
        list = cursor.createList(lf);
        lists_[key(p.listId, p.listLevel)] = list;
    }
    lastListId_ = p.listId;
}

void RtfModelBuilder::emitTable(QTextCursor &cursor, const RtfTable &table)
{
    // Clearing before the cells are emitted keeps a list outside the table from taking items
    // inside it.
    lastListId_ = 0;
    lists_.clear(); // a list does not reach into a table or out of it
    // Column grid: every boundary any row names.
    std::set<int> edges;
    QList<QList<std::pair<int, int>>> spans; // per row, per cell: left and right boundary
    for (const RtfRow &row : table.rows) {
        QList<std::pair<int, int>> cells;
        int left = row.def.left;
        int prev = left;
        edges.insert(left);
        // Cells beyond the row's last boundary share the last bounded
        // cell's width with it, so the row keeps its width on the page.
        const qsizetype bounded = std::min(row.def.cells.size(), row.cells.size());
        const qsizetype sharing = bounded > 0 ? row.cells.size() - bounded + 1 : 1;
        int shareLeft = 0, shareWidth = 0;
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            int right;
            if (i < bounded - 1 || sharing == 1) {
                right = i < bounded ? row.def.cells[i].right : prev + 1440;
            } else {
                if (i == bounded - 1) {
                    shareLeft = prev;
                    shareWidth = std::max(0, row.def.cells[i].right - prev);
                }
                right = shareLeft + int(shareWidth * (i - bounded + 2) / sharing);
            }
            // Boundaries must rise strictly; a zero or backward width becomes 15 twips, one pixel.
            if (right <= prev)
                right = prev + 15;
            cells.append({prev, right});
            edges.insert(right);
            prev = right;
        }
        spans.append(cells);
    }
    // The grid has one column fewer than it has boundaries, hence the + 1.
    const bool byIndex = edges.size() > size_t(kMaxGridColumns) + 1;
    std::vector<int> grid(edges.begin(), edges.end());
    // Every boundary is in the grid, so lower_bound finds it exactly and returns its column.
    auto column
        = [&](int boundary) { return int(std::lower_bound(grid.begin(), grid.end(), boundary) - grid.begin()); };

    int columns = 0;
    QList<Placed> placed;
    // Holds the cell that starts at each row and column, and also each row a vertical merge
    // reaches, so a chain of merged rows finds its origin.
    std::map<std::pair<int, int>, int> origin; // (row, column) -> index in placed, for vertical merges
    // A cell beyond the row's definitions takes this default: no merge, no borders, top alignment.
    static const RtfCellDef emptyDef;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const RtfRow &row = table.rows[r];
        int lastPlaced = -1;
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            const RtfCellDef *def = i < row.def.cells.size() ? &row.def.cells[i] : &emptyDef;
            int c0 = byIndex ? int(i) : column(spans[r][i].first);
            int c1 = byIndex ? int(i) + 1 : column(spans[r][i].second);
            // In index mode, cells past the limit all land in the last column.
            if (byIndex && c0 >= kMaxGridColumns)
                c0 = kMaxGridColumns - 1, c1 = kMaxGridColumns;
            // lastPlaced is -1 at the start of each row, so a horizontal continuation that opens a
            // row is placed as a cell of its own.
            if (def->hMergeNext && lastPlaced >= 0) {
                Placed &p = placed[lastPlaced];
                p.colSpan = std::max(p.colSpan, c1 - p.col);
                if (hasText(row.cells[i]))
                    p.contents.append(&row.cells[i]);
                continue;
            }
            // Example: a cell opened at row 2 and continued at rows 3 and 4 ends with rowSpan 3.
            // Without a cell above at the same column, the continuation is placed as a new cell.
            if (def->vMergeNext && r > 0) {
                const auto above = origin.find({int(r) - 1, c0});
                if (above != origin.end()) {
                    Placed &p = placed[above->second];
                    p.rowSpan = int(r) - p.row + 1;
                    origin[{int(r), c0}] = above->second;
                    if (hasText(row.cells[i]))
                        p.contents.append(&row.cells[i]);
                    continue;
                }
            }
            Placed p;
            p.row = int(r);
            p.col = c0;
            p.colSpan = std::max(1, c1 - c0);
            p.def = def;
            p.contents.append(&row.cells[i]);
            placed.append(p);
            lastPlaced = int(placed.size()) - 1;
            origin[{int(r), c0}] = lastPlaced;
            columns = std::max(columns, c0 + p.colSpan);
        }
    }
    // Counted again because horizontal merges can widen a cell after it was placed.
    for (const Placed &p : placed)
        columns = std::max(columns, p.col + p.colSpan);
    // Nothing is inserted for a table without rows or columns.
    if (columns == 0 || table.rows.isEmpty())
        return;

    QTextTableFormat tf;
    tf.setBorderCollapse(true);
    tf.setCellSpacing(0);
    tf.setBorder(0);
    const RtfRowDef &first = table.rows.first().def;
    // The first row sets padding for the whole table: \trpaddl when given, else \trgaph.
    const int padding = first.paddingTwips.value_or(first.gap);
    tf.setCellPadding(padding / kTwipsPerPixel);
    tf.setAlignment(first.align);
    // The heading rows are the table's first rows marked as such.
    int header = 0;
    while (header < table.rows.size() && table.rows[header].def.header)
        ++header;
    // Headers are set only if a non-header row follows; a table of header rows alone has none.
    if (header > 0 && header < table.rows.size())
        tf.setHeaderRowCount(header);
    // Grid gaps become fixed widths in pixels; columns past the grid get variable widths. In index
    // mode Qt sizes every column itself.
    if (!byIndex) {
        QList<QTextLength> widths;
        for (size_t i = 1; i < grid.size() && int(widths.size()) < columns; ++i)
            widths.append(QTextLength(QTextLength::FixedLength, (grid[i] - grid[i - 1]) / kTwipsPerPixel));
        while (widths.size() < columns)
            widths.append(QTextLength(QTextLength::VariableLength, 0));
        tf.setColumnWidthConstraints(widths);
    }
    bool breakBefore = table.pageBreakBefore;
    // A \pagebb in the first cell's first paragraph breaks the page before the table.
    if (!placed.isEmpty() && !placed.first().contents.isEmpty()) {
        const auto &blocks = placed.first().contents.first()->blocks;
        if (!blocks.isEmpty() && blocks.first().paragraph
            && blocks.first().paragraph->format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            breakBefore = true;
    }
    if (breakBefore)
        tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);

    // A long table goes into the document in pieces of whole rows (see
    // TableChunks.h); a merged cell keeps its rows in one piece.
    const int rows = int(table.rows.size());
    // For each row, the last row any merged cell starting there reaches.
    std::vector<int> groupEnd(rows);
    for (int r = 0; r < rows; ++r)
        groupEnd[r] = r;
    for (const Placed &p : placed)
        groupEnd[p.row] = std::max(groupEnd[p.row], p.row + p.rowSpan - 1);
    auto topBorder = [&](const Placed &p) {
        const RtfBorder &b = p.def->borders[0].present ? p.def->borders[0] : table.rows[p.row].def.borders[0];
        return !b.present || b.style == QTextFrameFormat::BorderStyle_None
            ? 0.0
            : std::max(1.0, b.widthTwips / kTwipsPerPixel);
    };
    qsizetype next = 0; // placed cells come row by row
    for (int from = 0; from < rows;) {
        // The piece grows while a row inside it starts a cell that reaches past its end; since r <
        // to is checked again after each step, a cell pulled in this way can extend it further.
        int to = std::min(rows, from + kTableChunkRows);
        for (int r = from; r < to; ++r)
            to = std::min(rows, std::max(to, groupEnd[r] + 1));
        const qsizetype begin = next;
        // Placed cells are in row order, so the cells of this piece are those from begin to next.
        while (next < placed.size() && placed[next].row < to)
            ++next;
        QTextTableFormat piece = tf;
        if (from > 0) {
            // Qt draws the collapsed borders at a table's edge in full on
            // both tables: the seam is twice the widest top border.
            double seam = 0;
            for (qsizetype i = begin; i < next && placed[i].row == from; ++i)
                seam = std::max(seam, 2 * topBorder(placed[i]));
            markContinuation(piece, seam);
        } else if (header >= to) {
            piece.clearProperty(QTextFormat::TableHeaderRowCount);
        }
        // The table is inserted after the text of the current block.
        cursor.movePosition(QTextCursor::EndOfBlock);
        QTextTable *t = cursor.insertTable(to - from, columns, piece);
        for (qsizetype i = begin; i < next; ++i) {
            const Placed &p = placed[i];
            if (p.rowSpan > 1 || p.colSpan > 1)
                t->mergeCells(
                    p.row - from, p.col, std::min(p.rowSpan, to - p.row), std::min(p.colSpan, columns - p.col));
        }
        for (qsizetype i = begin; i < next; ++i) {
            const Placed &p = placed[i];
            QTextTableCell cell = t->cellAt(p.row - from, p.col);
            // Skipped when Qt gives no cell at the origin position.
            if (!cell.isValid())
                continue;
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            if (p.def->background.isValid())
                cf.setBackground(p.def->background);
            const RtfRowDef &rowDef = table.rows[p.row].def;
            for (int side = 0; side < 4; ++side)
                applyBorder(cf, side, p.def->borders[side].present ? p.def->borders[side] : rowDef.borders[side]);
            if (p.def->vAlign == Qt::AlignVCenter)
                cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            else if (p.def->vAlign == Qt::AlignBottom)
                cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
            cell.setFormat(cf);
            QTextCursor cc = cell.firstCursorPosition();
            QList<RtfBlock> blocks;
            for (const RtfCell *c : p.contents)
                blocks += c->blocks;
            // The table format carries the break; the copied first paragraph loses its own so the
            // page does not break twice. The model is not changed.
            if (breakBefore && i == 0 && !blocks.isEmpty() && blocks.first().paragraph) {
                auto &f = blocks.first().paragraph->format;
                f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
                f.clearProperty(QTextFormat::PageBreakPolicy);
            }
            emitBlocks(cc, blocks, true);
        }
        // One past the table's last position is the block Qt places after it, where the next piece
        // or paragraph goes.
        cursor.setPosition(t->lastPosition() + 1);
        from = to;
    }
    lastListId_ = 0;
    // Cleared again so lists begun inside cells do not continue after the table.
    lists_.clear();
}

} // namespace kv::reports
