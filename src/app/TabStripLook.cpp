#include "TabStripLook.h"

#include "ReportMenuModel.h"

#include <QLineF>
#include <QPolygonF>
#include <cmath>

namespace kv::app {

TabStyle TabStripLook::styleFor(qint64 panelView, TabStyle previous)
{
    if (panelView < 0 || panelView > 3)
        return previous;
    return TabStyle(int(panelView));
}

QColor TabStripLook::windowColor(qint64 colorWin)
{
    QColor c = ReportMenuModel::storedColor(colorWin == 0 ? kDefaultWindowColor : colorWin);
    return c.isValid() ? c : ReportMenuModel::storedColor(kDefaultWindowColor);
}

int TabStripLook::tabWidth(int tabs, int screenWidth)
{
    if (tabs <= 0)
        return 0;
    const int parts = tabs < 5 ? 5 : tabs < 10 ? 7 : tabs < 15 ? 9 : tabs < 20 ? 11 : 13;
    return screenWidth / parts;
}

QPainterPath TabStripLook::tabOutline(const QRectF &r, TabStyle style, bool soft)
{
    const qreal cut = std::min(r.height() * 0.7, r.width() / 4);
    const bool left = style == TabStyle::LeftCut || style == TabStyle::BothCut;
    const bool right = style == TabStyle::RightCut || style == TabStyle::BothCut;
    // Top-left, top-right, bottom-right, bottom-left: only the lower
    // corners are free, the upper ones meet the strip's edge.
    const QPointF tl = r.topLeft(), tr = r.topRight();
    const QPointF br = right ? QPointF(r.right() - cut, r.bottom()) : r.bottomRight();
    const QPointF bl = left ? QPointF(r.left() + cut, r.bottom()) : r.bottomLeft();
    QPainterPath path(tl);
    path.lineTo(tr);
    const qreal radius = soft ? std::min<qreal>(6, r.height() / 3) : 0;
    const auto corner = [&](const QPointF &from, const QPointF &at, const QPointF &to) {
        if (radius <= 0) {
            path.lineTo(at);
            return;
        }
        const QLineF in(at, from), out(at, to);
        const qreal a = std::min(radius, in.length() / 2), b = std::min(radius, out.length() / 2);
        path.lineTo(in.pointAt(a / in.length()));
        path.quadTo(at, out.pointAt(b / out.length()));
    };
    corner(tr, br, bl);
    corner(br, bl, tl);
    path.lineTo(tl);
    path.closeSubpath();
    return path;
}

} // namespace kv::app
