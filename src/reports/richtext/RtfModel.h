#pragma once
// What the RTF reader collects before it builds a QTextDocument. RTF states
// a table's cell boundaries row by row, and a nested table's row properties
// only after its cells, so the whole table is gathered before it is laid on
// a column grid.
#include "PageSetup.h"
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QTextFormat>
#include <QTextListFormat>
#include <memory>
#include <optional>

namespace kv::reports {

struct RtfTable;

struct RtfInline {
    QString text;
    QTextCharFormat format;
    QImage image; // set for a picture; then text is empty
    QSizeF imageSize; // shown size in pixels
};

struct RtfParagraph {
    QTextBlockFormat format;
    QTextCharFormat markFormat; // the format of the paragraph mark
    QList<RtfInline> inlines;
    QTextListFormat::Style listStyle = QTextListFormat::ListStyleUndefined;
    int listId = 0; // paragraphs with the same id belong to one list
    int listLevel = 0; // 0 for the outermost level
};

struct RtfBlock {
    std::optional<RtfParagraph> paragraph;
    std::shared_ptr<RtfTable> table;
};

struct RtfBorder {
    bool present = false;
    double widthTwips = 0;
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_None;
    QColor color;
};

struct RtfCellDef {
    int right = 0; // right boundary in twips
    bool hMergeFirst = false;
    bool hMergeNext = false;
    bool vMergeFirst = false;
    bool vMergeNext = false;
    QColor background;
    RtfBorder borders[4]; // top, left, bottom, right
    Qt::Alignment vAlign = Qt::AlignTop;
};

struct RtfRowDef {
    int left = 0;
    int gap = 0;
    int height = 0;
    std::optional<int> paddingTwips;
    Qt::Alignment align = Qt::AlignLeft;
    bool header = false; // \trhdr: repeated at the top of each page
    RtfBorder borders[4]; // row defaults for cells that give none
    QList<RtfCellDef> cells;
};

struct RtfCell {
    QList<RtfBlock> blocks;
};

struct RtfRow {
    RtfRowDef def;
    QList<RtfCell> cells;
};

struct RtfTable {
    QList<RtfRow> rows;
    bool pageBreakBefore = false;
};

struct RtfModel {
    QList<RtfBlock> body;
    std::optional<PageSetup> pageSetup;
    QString defaultFont; // the family of \deff
};

} // namespace kv::reports
