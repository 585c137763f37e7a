#pragma once
// The outline of a message balloon and where it stands: a rounded
// rectangle, with a triangular tail under it when the balloon points at a
// control. The tail's tip is the point the balloon is anchored to.
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

namespace kv::common {

class BalloonGeometry {
public:
    static constexpr int kRadius = 20; // corner radius of the body
    static constexpr int kTailStart = 40; // tail base begins this far from the left
    static constexpr int kTailBase = 10; // width of the tail's base
    static constexpr int kTailHeight = 20; // tip below the body

    // Window size for a body of the given size.
    static QSize windowSize(const QSize &body, bool withTail);
    // The closed outline in window coordinates.
    static QPainterPath outline(const QSize &body, bool withTail);
    // The window mask: every pixel the outline covers.
    static QRegion region(const QSize &body, bool withTail);

    // The point a balloon points at: the anchor's top-left corner moved
    // right by dx and up by dy.
    static QPoint tipFor(const QPoint &anchorTopLeft, int dx, int dy) { return anchorTopLeft + QPoint(dx, -dy); }
    // Top-left of the window whose tail tip lands on `tip`.
    static QPoint positionForTip(const QPoint &tip, const QSize &body);
    // Top-left of a window centred on an area.
    static QPoint centredOn(const QRect &area, const QSize &window);
    // Moves a window position so that the whole window lies on the screen.
    static QPoint keptOnScreen(const QPoint &pos, const QSize &window, const QRect &screen);
};

} // namespace kv::common
