/*
 * Computes the balloon's shape and placement from the body size and the BalloonGeometry constants:
 * outline and region give the painted shape and the window mask, while positionForTip, centredOn
 * and keptOnScreen choose the window's top-left corner.
 */
#include "BalloonGeometry.h"

#include <QPolygonF>
#include <algorithm>

namespace kv::common {

QSize BalloonGeometry::windowSize(const QSize &body, bool withTail)
{
    return withTail ? QSize(body.width(), body.height() + kTailHeight) : body;
}

QPainterPath BalloonGeometry::outline(const QSize &body, bool withTail)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, body.width(), body.height()), kRadius, kRadius);
    if (withTail) {
        // The base overlaps the body by a pixel so the union has no seam.
        QPainterPath tail;
        const qreal y = body.height() - 1;
        // A right triangle with its vertical edge at x = kTailStart: the base runs to x 50, and
        // the tip lies straight below at height + 20.
        tail.addPolygon(QPolygonF({QPointF(kTailStart, y), QPointF(kTailStart + kTailBase, y),
            QPointF(kTailStart, body.height() + kTailHeight), QPointF(kTailStart, y)}));
        path = path.united(tail);
    }
    return path.simplified();
}

QRegion BalloonGeometry::region(const QSize &body, bool withTail)
{
    return QRegion(outline(body, withTail).toFillPolygon().toPolygon(), Qt::WindingFill);
}

QPoint BalloonGeometry::positionForTip(const QPoint &tip, const QSize &body)
{
    // The tip sits at (40, height + 20) inside the window, so a body 80 high with its tip at (500,
    // 300) gives a window at (460, 200).
    return tip - QPoint(kTailStart, body.height() + kTailHeight);
}

QPoint BalloonGeometry::centredOn(const QRect &area, const QSize &window)
{
    return area.center() - QPoint(window.width() / 2, window.height() / 2);
}

QPoint BalloonGeometry::keptOnScreen(const QPoint &pos, const QSize &window, const QRect &screen)
{
    if (screen.isEmpty())
        return pos;
    // The max keeps the upper bound no lower than the lower one, so a window wider than the screen
    // goes to the screen's left edge; on a screen of x 0-1919, a window 300 wide at x 1800 moves
    // to 1620.
    const int x = std::clamp(pos.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - window.width()));
    const int y = std::clamp(pos.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - window.height()));
    return QPoint(x, y);
}

} // namespace kv::common
