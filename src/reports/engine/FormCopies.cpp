#include "FormCopies.h"
#include "DocumentMerge.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <algorithm>

namespace kv::reports {

namespace {

// Layout units of a document without a paint device are screen points of
// 96 to the inch; sizes are compared in millimetres.
constexpr double kUnitsPerMm = 96.0 / 25.4;
// Space between two copies on one sheet.
constexpr double kGapMm = 10.0 / kUnitsPerMm;

} // namespace

FormCopies::FormCopies(QTextDocument &output, int perSheet, bool byHeight, const PageSetup &page)
    : output_(output)
    , perSheet_(std::max(perSheet, 1))
    , byHeight_(byHeight)
    , page_(page)
{
}

bool FormCopies::fits(QTextDocument &copy, double &height)
{
    if (!byHeight_)
        return onSheet_ < perSheet_;
    const QRectF paint = page_.pageLayout().paintRect(QPageLayout::Millimeter);
    copy.setTextWidth(paint.width() * kUnitsPerMm);
    height = copy.documentLayout()->documentSize().height() / kUnitsPerMm;
    return paint.height() - usedMm_ - height >= 0;
}

void FormCopies::place(QTextDocument &copy)
{
    double height = 0;
    const bool first = copies_ == 0;
    const bool newSheet = !first && !fits(copy, height);
    if (first)
        fits(copy, height);
    DocumentMerge::append(output_, copy, newSheet);
    if (first || newSheet) {
        ++sheets_;
        onSheet_ = 0;
        usedMm_ = 0;
    }
    ++onSheet_;
    usedMm_ += height + kGapMm;
    ++copies_;
}

} // namespace kv::reports
