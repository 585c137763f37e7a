// Tables on pages: column widths from the table's constraints, row heights
// from the cells' paragraphs, rows kept whole (rows joined by a merged cell
// stay together), the heading rows repeated at the top of each page the
// table continues on. Separate borders frame the table and each cell with
// the table's border width (a cell in its own colour when it has one) and
// keep the cell spacing between them, and the frame's padding inside it;
// collapsed borders share one grid line between neighbours, as wide as
// the wider of the two cell sides.
#include "PageFlow.h"
#include "TableFramePadding.h"

#include <QTextDocument>
#include <QTextTable>
#include <algorithm>

namespace kv::reports {

namespace {

enum Side { Top, Left, Bottom, Right };

struct CellBorder {
    double width = 0;
    QBrush brush;
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_None;
};

struct Cell {
    QTextTableCell cell;
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    QTextTableCellFormat format;
    double pad[4] = {0, 0, 0, 0};
    CellBorder border[4];
    std::vector<BlockPiece> pieces;
    double height = 0; // content and padding
};

double padding(const QTextTableCellFormat &f, QTextFormat::Property p, double table)
{
    return f.hasProperty(p) ? f.doubleProperty(p) : table;
}

class TableLayout {
public:
    TableLayout(PageFlow &flow, const std::vector<const QTextTable *> &pieces)
        : flow_(flow)
        , pieces_(pieces)
        , format_(pieces.front()->format())
        , rows_(rowsOf(pieces))
        , cols_(pieces.front()->columns())
    {
    }

    void place();

private:
    void collectCells();
    void gridLines();
    void columnWidths();
    double fixedWidth(int col, double width) const;
    void layOutCells();
    void rowHeights();
    double topMargin() const { return std::max(0.0, format_.topMargin()); }
    double cellWidth(const Cell &c) const
    {
        return colX_[c.col + c.colSpan - 1] + widths_[c.col + c.colSpan - 1] - colX_[c.col];
    }
    double spanHeight(const Cell &c) const
    {
        return rowY_[c.row + c.rowSpan - 1] + heights_[c.row + c.rowSpan - 1] - rowY_[c.row];
    }
    void drawRows(int first, int last, double shift);
    void drawFrame(double top, double bottom);
    void drawCellBorders(const Cell &c, const QRectF &r);

    static int rowsOf(const std::vector<const QTextTable *> &pieces)
    {
        int rows = 0;
        for (const QTextTable *t : pieces)
            rows += t->rows();
        return rows;
    }
    // The cell at row r of the whole table, and the row within its piece.
    QTextTableCell cellAt(int r, int c, int *pieceRow = nullptr) const;

    PageFlow &flow_;
    const std::vector<const QTextTable *> &pieces_;
    std::vector<int> pieceFirstRow_;
    const QTextTableFormat format_;
    const int rows_, cols_;
    bool collapse_ = false;
    double border_ = 0, spacing_ = 0, framePadding_ = 0, framePaddingV_ = 0, margin_ = 0;
    std::vector<Cell> cells_;
    std::vector<std::vector<int>> cellsByRow_; // origin cells starting in each row
    std::vector<double> vGap_, hGap_; // before column/row k; the last one closes the table
    std::vector<double> widths_, colX_, heights_, rowY_;
    double x_ = 0; // the table's left edge
    double tableWidth_ = 0;
};

QTextTableCell TableLayout::cellAt(int r, int c, int *pieceRow) const
{
    const auto after = std::upper_bound(pieceFirstRow_.begin(), pieceFirstRow_.end(), r);
    const size_t piece = size_t(after - pieceFirstRow_.begin()) - 1;
    const int local = r - pieceFirstRow_[piece];
    if (pieceRow)
        *pieceRow = local;
    return pieces_[piece]->cellAt(local, c);
}

void TableLayout::collectCells()
{
    collapse_ = format_.borderCollapse();
    border_ = format_.border();
    spacing_ = collapse_ ? 0 : format_.cellSpacing();
    framePadding_ = format_.padding();
    framePaddingV_ = framePaddingTopBottom(format_);
    margin_ = format_.leftMargin();
    const double cellPadding = format_.cellPadding();
    const CellBorder tableSide {border_, format_.borderBrush(), format_.borderStyle()};
    cellsByRow_.assign(rows_, {});
    pieceFirstRow_.clear();
    for (int r = 0; const QTextTable *t : pieces_) {
        pieceFirstRow_.push_back(r);
        r += t->rows();
    }
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) {
            int pieceRow = 0;
            const QTextTableCell tc = cellAt(r, c, &pieceRow);
            if (!tc.isValid() || tc.row() != pieceRow || tc.column() != c)
                continue;
            Cell cell;
            cell.cell = tc;
            cell.row = r;
            cell.col = c;
            cell.rowSpan = std::clamp(tc.rowSpan(), 1, rows_ - r);
            cell.colSpan = std::clamp(tc.columnSpan(), 1, cols_ - c);
            cell.format = tc.format().toTableCellFormat();
            const auto &f = cell.format;
            cell.pad[Top] = padding(f, QTextFormat::TableCellTopPadding, cellPadding);
            cell.pad[Left] = padding(f, QTextFormat::TableCellLeftPadding, cellPadding);
            cell.pad[Bottom] = padding(f, QTextFormat::TableCellBottomPadding, cellPadding);
            cell.pad[Right] = padding(f, QTextFormat::TableCellRightPadding, cellPadding);
            const QTextFormat::Property width[4] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
                QTextFormat::TableCellBottomBorder, QTextFormat::TableCellRightBorder};
            const QTextFormat::Property style[4]
                = {QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellLeftBorderStyle,
                    QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellRightBorderStyle};
            const QTextFormat::Property brush[4]
                = {QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellLeftBorderBrush,
                    QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellRightBorderBrush};
            for (int s = 0; s < 4; ++s) {
                CellBorder b = tableSide;
                // A cell's own colour counts in both modes; width and style
                // only where the grid is shared.
                if (f.hasProperty(brush[s]))
                    b.brush = f.brushProperty(brush[s]);
                if (collapse_) {
                    if (f.hasProperty(width[s]))
                        b.width = f.doubleProperty(width[s]);
                    if (f.hasProperty(style[s]))
                        b.style = QTextFrameFormat::BorderStyle(f.intProperty(style[s]));
                    if (b.style == QTextFrameFormat::BorderStyle_None)
                        b.width = 0;
                }
                cell.border[s] = b;
            }
            cellsByRow_[r].push_back(int(cells_.size()));
            cells_.push_back(std::move(cell));
        }
}

void TableLayout::gridLines()
{
    vGap_.assign(cols_ + 1, 0);
    hGap_.assign(rows_ + 1, 0);
    if (!collapse_) {
        const double inner = 2 * border_ + spacing_;
        std::fill(vGap_.begin(), vGap_.end(), inner);
        std::fill(hGap_.begin(), hGap_.end(), inner);
        vGap_.front() = vGap_.back() = border_ + framePadding_ + spacing_ + border_;
        hGap_.front() = hGap_.back() = border_ + framePaddingV_ + spacing_ + border_;
    } else {
        for (const Cell &c : cells_) {
            vGap_[c.col] = std::max(vGap_[c.col], c.border[Left].width);
            vGap_[c.col + c.colSpan] = std::max(vGap_[c.col + c.colSpan], c.border[Right].width);
            hGap_[c.row] = std::max(hGap_[c.row], c.border[Top].width);
            hGap_[c.row + c.rowSpan] = std::max(hGap_[c.row + c.rowSpan], c.border[Bottom].width);
        }
    }
    vGap_.front() += margin_;
    vGap_.back() += format_.rightMargin();
    // A negative top margin pulls a continuation up over a seam on screen;
    // on paper the pieces are joined, and nothing may overlap.
    hGap_.front() += topMargin();
    hGap_.back() += format_.bottomMargin();
}

void TableLayout::columnWidths()
{
    double total = flow_.width();
    const QTextLength tw = format_.width();
    if (tw.type() == QTextLength::FixedLength)
        total = tw.rawValue();
    else if (tw.type() == QTextLength::PercentageLength)
        total = flow_.width() * tw.rawValue() / 100.0;
    double available = total;
    for (double g : vGap_)
        available -= g;
    available = std::max(available, 1.0 * cols_);

    const QList<QTextLength> constraints = format_.columnWidthConstraints();
    widths_.assign(cols_, 0);
    std::vector<bool> variable(cols_, false);
    double used = 0;
    for (int c = 0; c < cols_; ++c) {
        const QTextLength l = c < constraints.size() ? constraints[c] : QTextLength();
        if (l.type() == QTextLength::FixedLength)
            widths_[c] = fixedWidth(c, l.rawValue());
        else if (l.type() == QTextLength::PercentageLength)
            widths_[c] = available * l.rawValue() / 100.0;
        else
            variable[c] = true;
        used += widths_[c];
    }
    if (std::find(variable.begin(), variable.end(), true) != variable.end()) {
        // Variable columns take their widest cell, shrunk together when
        // the rest of the width is too small, stretched when the table has
        // a width of its own.
        double natural = 0;
        for (const Cell &cell : cells_) {
            if (cell.colSpan != 1 || !variable[cell.col])
                continue;
            double widest = 0;
            for (auto it = cell.cell.begin(); !it.atEnd(); ++it) {
                if (it.currentFrame())
                    throw NotComposable {};
                widest = std::max(widest, flow_.naturalWidth(it.currentBlock()));
            }
            widths_[cell.col] = std::max(widths_[cell.col], widest + cell.pad[Left] + cell.pad[Right] + 1);
        }
        for (int c = 0; c < cols_; ++c)
            if (variable[c])
                natural += widths_[c];
        const double rest = std::max(0.0, available - used);
        const bool stretch = tw.type() != QTextLength::VariableLength && natural < rest;
        if ((natural > rest || stretch) && natural > 0)
            for (int c = 0; c < cols_; ++c)
                if (variable[c])
                    widths_[c] = std::max(1.0, widths_[c] * rest / natural);
    }
    for (double &w : widths_)
        w = std::max(w, 1.0);

    tableWidth_ = 0;
    for (double w : widths_)
        tableWidth_ += w;
    for (double g : vGap_)
        tableWidth_ += g;
    x_ = flow_.left();
    const Qt::Alignment align = format_.alignment() & Qt::AlignHorizontal_Mask;
    if (tableWidth_ < flow_.width()) {
        if (align & Qt::AlignHCenter)
            x_ += (flow_.width() - tableWidth_) / 2;
        else if (align & Qt::AlignRight)
            x_ += flow_.width() - tableWidth_;
    }
    colX_.assign(cols_, 0);
    double x = x_ + vGap_[0];
    for (int c = 0; c < cols_; ++c) {
        colX_[c] = x;
        x += widths_[c] + vGap_[c + 1];
    }
}

// A fixed width of a table whose cells share their borders is the
// distance between the column's boundaries, the lines on them included, as
// a word processor draws it: an inner line takes half its width from each
// neighbour, an outer line its whole width from the column it closes, so
// the table is exactly as wide as its columns say.
double TableLayout::fixedWidth(int col, double width) const
{
    if (!collapse_)
        return width;
    const double left = vGap_[col] - (col == 0 ? margin_ : 0);
    const double right = vGap_[col + 1] - (col + 1 == cols_ ? format_.rightMargin() : 0);
    return std::max(1.0, width - (col == 0 ? left : left / 2) - (col + 1 == cols_ ? right : right / 2));
}

void TableLayout::layOutCells()
{
    for (Cell &cell : cells_) {
        const QTextTableCell &tc = cell.cell;
        const double width = std::max(1.0, cellWidth(cell) - cell.pad[Left] - cell.pad[Right]);
        cell.height = cell.pad[Top] + flow_.stackBlocks(tc.begin(), tc.end(), width, cell.pieces) + cell.pad[Bottom];
    }
}

void TableLayout::rowHeights()
{
    heights_.assign(rows_, 0);
    for (const Cell &c : cells_)
        if (c.rowSpan == 1)
            heights_[c.row] = std::max(heights_[c.row], c.height);
    // A merged cell taller than its rows makes its last row taller.
    std::vector<const Cell *> spanning;
    for (const Cell &c : cells_)
        if (c.rowSpan > 1)
            spanning.push_back(&c);
    std::sort(spanning.begin(), spanning.end(),
        [](const Cell *a, const Cell *b) { return a->row + a->rowSpan < b->row + b->rowSpan; });
    for (const Cell *c : spanning) {
        double span = 0;
        for (int r = c->row; r < c->row + c->rowSpan; ++r)
            span += heights_[r] + (r > c->row ? hGap_[r] : 0);
        if (c->height > span)
            heights_[c->row + c->rowSpan - 1] += c->height - span;
    }
    rowY_.assign(rows_, 0);
    double y = hGap_[0];
    for (int r = 0; r < rows_; ++r) {
        rowY_[r] = y;
        y += heights_[r] + hGap_[r + 1];
    }
}

void TableLayout::drawFrame(double top, double bottom)
{
    ComposedPage &page = flow_.page();
    const QRectF outer(x_ + margin_, top, tableWidth_ - margin_ - format_.rightMargin(), bottom - top);
    if (format_.background().style() != Qt::NoBrush)
        page.fills.push_back({outer, format_.background()});
    if (collapse_ || border_ <= 0 || format_.borderStyle() == QTextFrameFormat::BorderStyle_None)
        return;
    const QBrush brush = format_.borderBrush();
    const double b = border_;
    page.borders.push_back({QRectF(outer.left(), outer.top(), outer.width(), b), brush});
    page.borders.push_back({QRectF(outer.left(), outer.bottom() - b, outer.width(), b), brush});
    page.borders.push_back({QRectF(outer.left(), outer.top(), b, outer.height()), brush});
    page.borders.push_back({QRectF(outer.right() - b, outer.top(), b, outer.height()), brush});
}

void TableLayout::drawCellBorders(const Cell &c, const QRectF &r)
{
    ComposedPage &page = flow_.page();
    if (!collapse_) {
        const CellBorder &b = c.border[Top];
        if (b.width <= 0 || b.style == QTextFrameFormat::BorderStyle_None)
            return;
        const double w = b.width;
        page.borders.push_back({QRectF(r.left() - w, r.top() - w, r.width() + 2 * w, w), b.brush});
        page.borders.push_back({QRectF(r.left() - w, r.bottom(), r.width() + 2 * w, w), b.brush});
        page.borders.push_back({QRectF(r.left() - w, r.top(), w, r.height()), b.brush});
        page.borders.push_back({QRectF(r.right(), r.top(), w, r.height()), b.brush});
        return;
    }
    // Each side is centred on its grid line and reaches over the crossing
    // vertical lines, so corners close.
    const double lineTop = hGap_[c.row], lineBottom = hGap_[c.row + c.rowSpan];
    const double lineLeft = vGap_[c.col] - (c.col == 0 ? margin_ : 0);
    const double lineRight = vGap_[c.col + c.colSpan] - (c.col + c.colSpan == cols_ ? format_.rightMargin() : 0);
    const double left = r.left() - lineLeft, right = r.right() + lineRight;
    const double top = r.top() - lineTop, bottom = r.bottom() + lineBottom;
    auto side = [&](const CellBorder &b, const QRectF &rect) {
        if (b.width > 0 && b.style != QTextFrameFormat::BorderStyle_None)
            page.borders.push_back({rect, b.brush});
    };
    const CellBorder *b = c.border;
    side(b[Top], QRectF(left, top + (lineTop - b[Top].width) / 2, right - left, b[Top].width));
    side(b[Bottom], QRectF(left, r.bottom() + (lineBottom - b[Bottom].width) / 2, right - left, b[Bottom].width));
    side(b[Left], QRectF(left + (lineLeft - b[Left].width) / 2, top, b[Left].width, bottom - top));
    side(b[Right], QRectF(r.right() + (lineRight - b[Right].width) / 2, top, b[Right].width, bottom - top));
}

void TableLayout::drawRows(int first, int last, double shift)
{
    ComposedPage &page = flow_.page();
    for (int r = first; r <= last; ++r)
        for (int index : cellsByRow_[r]) {
            const Cell &c = cells_[index];
            const QRectF rect(colX_[c.col], shift + rowY_[c.row], cellWidth(c), spanHeight(c));
            if (c.format.background().style() != Qt::NoBrush)
                page.fills.push_back({rect, c.format.background()});
            drawCellBorders(c, rect);
            double offset = 0;
            if (c.format.verticalAlignment() == QTextCharFormat::AlignMiddle)
                offset = (rect.height() - c.height) / 2;
            else if (c.format.verticalAlignment() == QTextCharFormat::AlignBottom)
                offset = rect.height() - c.height;
            const double left = rect.left() + c.pad[Left];
            const double top = rect.top() + c.pad[Top] + std::max(0.0, offset);
            for (const BlockPiece &p : c.pieces) {
                const QRectF area(left + p.x, top + p.y, p.width, p.height);
                if (p.background.style() != Qt::NoBrush)
                    page.fills.push_back({area, p.background});
                if (p.paragraph >= 0) {
                    page.texts.push_back({p.paragraph, area.topLeft(), -1e9, 1e9});
                } else {
                    page.images.push_back({p.imageRect(area.left(), area.top()), p.image});
                }
            }
        }
}

void TableLayout::place()
{
    if (rows_ < 1 || cols_ < 1)
        return;
    collectCells();
    gridLines();
    columnWidths();
    layOutCells();
    rowHeights();

    // Groups of rows that must share a page: a merged cell binds its rows.
    std::vector<int> groupEnd(rows_);
    for (int r = 0; r < rows_; ++r)
        groupEnd[r] = r;
    for (const Cell &c : cells_)
        groupEnd[c.row] = std::max(groupEnd[c.row], c.row + c.rowSpan - 1);
    int header = std::clamp(format_.headerRowCount(), 0, rows_);
    for (int r = 0; r < header; ++r)
        if (groupEnd[r] >= header)
            header = 0;
    const double closing = hGap_[rows_];

    if (format_.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        flow_.newPage();
    // The rows of the table on one page: `shift` takes the table's own y
    // (0 at the top of its margin) to the page.
    struct Segment {
        int first = 0;
        double shift = 0;
        bool withHeader = false;
    } segment {0, flow_.y(), false};
    auto close = [&](int last) {
        if (last < segment.first)
            return;
        const double top = segment.withHeader || segment.first > 0 ? flow_.pageTop() : segment.shift;
        drawFrame(top + topMargin(), segment.shift + rowY_[last] + heights_[last] + closing - format_.bottomMargin());
        if (segment.withHeader)
            drawRows(0, header - 1, flow_.pageTop());
        drawRows(segment.first, last, segment.shift);
    };
    for (int r = 0; r < rows_;) {
        int end = r;
        for (int k = r; k <= end; ++k)
            end = std::max(end, groupEnd[k]);
        // A row fits when its cells do; the closing border may reach into
        // the bottom margin.
        const double bottom = segment.shift + rowY_[end] + heights_[end];
        const bool rowsAbove = r > segment.first;
        const bool contentAbove = r == 0 && segment.shift > flow_.pageTop() + 0.5;
        if (bottom > flow_.pageBottom() + 0.01 && !rowsAbove && !contentAbove)
            throw NotComposable {}; // rows taller than a page
        if (bottom > flow_.pageBottom() + 0.01) {
            close(r - 1);
            flow_.newPage();
            segment.first = r;
            segment.withHeader = header > 0 && r >= header;
            segment.shift = flow_.pageTop() + rowY_[segment.withHeader ? header : 0] - rowY_[r];
            if (segment.shift + rowY_[end] + heights_[end] > flow_.pageBottom() + 0.01)
                throw NotComposable {}; // rows taller than a page
        }
        r = end + 1;
    }
    close(rows_ - 1);
    flow_.setY(segment.shift + rowY_[rows_ - 1] + heights_[rows_ - 1] + closing);
    if (format_.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
        flow_.newPage();
}

} // namespace

void composeTable(PageFlow &flow, const std::vector<const QTextTable *> &pieces)
{
    TableLayout(flow, pieces).place();
}

} // namespace kv::reports
