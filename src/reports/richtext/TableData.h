#pragma once
// A table as the report engine fills it: rows of cells with text, format,
// alignment, colour and spans, kept in memory and laid into the document
// in one step. Building a QTextTable row by row rebuilds its cell grid on
// every row; inserting it whole keeps large reports linear.
#include <QColor>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextFrameFormat>
#include <memory>

namespace kv::reports {

class TableData;

struct CellData {
    QString text;
    // A small table standing in the cell after its text.
    std::shared_ptr<const TableData> inner;
    QTextCharFormat format;
    Qt::Alignment align = Qt::AlignLeft;
    QColor background;
    QColor borderColor; // the cell's own lines; invalid: the table's frame colour
    int rowSpan = 1;
    int colSpan = 1;
};

class TableData {
public:
    // Column widths in document pixels.
    explicit TableData(QList<double> columnWidths)
        : widths_(std::move(columnWidths))
    {
    }

    int columns() const { return int(widths_.size()); }
    int rows() const { return int(rows_.size()); }
    const QList<double> &columnWidths() const { return widths_; }
    // Appends an empty row and returns its index.
    int addRow();
    CellData &cell(int row, int column) { return rows_[row][column]; }
    const CellData &cell(int row, int column) const { return rows_[row][column]; }
    // Merges a block of cells into its top-left cell.
    void merge(int row, int column, int rowSpan, int colSpan);

    double border = 1;
    QTextFrameFormat::BorderStyle borderStyle = QTextFrameFormat::BorderStyle_Solid;
    QColor borderColor = Qt::black;
    double cellSpacing = 0;
    // Space between the frame and the cells: left and right, top and bottom.
    double framePaddingH = 0, framePaddingV = 0;
    QColor background;
    double cellPadding = 2;
    bool pageBreakBefore = false;
    int headerRows = 0; // the first rows, repeated at the top of each page the table continues on

private:
    QList<double> widths_;
    QList<QList<CellData>> rows_;
};

} // namespace kv::reports
