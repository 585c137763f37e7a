#pragma once
// The look record from a definition, the text styles of the output
// document and the page margins.
#include "ReportDefine.h"

#include <QColor>
#include <QMarginsF>
#include <QTextCharFormat>
#include <map>

namespace kv::dbf {
class Table;
}

namespace kv::reports {

class ReportLook {
public:
    // The look of the current record of a MASSOT handle, with the colour
    // defaults (silver lines, black text, white fill) where a group of
    // colours is all zero.
    static ReportDefine SetReport(const kv::dbf::Table &massot);
    static void applyColourDefaults(ReportDefine &look);
    // A stored colour: red in the low byte.
    static QColor color(int64_t stored);
    // Text styles of the output document by number: 0 body, 1 headings,
    // 2 totals, 8 title lines, 10 date/sheet line, 11 bold underlined.
    static std::map<int, QTextCharFormat> DefineSrift(const ReportDefine &look);
    // Margins in millimetres (top, bottom, left, right in QMarginsF's
    // left, top, right, bottom order).
    static QMarginsF DefMargin(const ReportDefine &look);
};

} // namespace kv::reports
