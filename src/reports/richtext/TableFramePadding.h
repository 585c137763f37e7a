#pragma once
// The space between a table's frame and its cells, which report tables
// give apart for the sides (left and right) and for the top and bottom.
// Qt keeps one padding for all four; it holds the sides' value, and the
// top and bottom value travels as a property of its own, which the page
// composer reads and the native format keeps.
#include <QTextFormat>

namespace kv::reports {

constexpr int kTableFramePaddingV = QTextFormat::UserProperty + 0x4B57;

inline void setFramePadding(QTextFrameFormat &format, double sides, double topBottom)
{
    format.setPadding(sides);
    if (topBottom != sides)
        format.setProperty(kTableFramePaddingV, topBottom);
    else
        format.clearProperty(kTableFramePaddingV);
}

inline double framePaddingTopBottom(const QTextFrameFormat &format)
{
    return format.hasProperty(kTableFramePaddingV) ? format.doubleProperty(kTableFramePaddingV) : format.padding();
}

} // namespace kv::reports
