#pragma once
// The look of the window tab strip as the settings record gives it: the
// shape of the tabs, soft corners, coloured tabs, the bold current tab and
// the window colour; the width rule and the outline of one tab.
#include <QColor>
#include <QPainterPath>
#include <QRect>

namespace kv::app {

enum class TabStyle { Rectangle = 0, LeftCut = 1, RightCut = 2, BothCut = 3 };

struct TabStripLook {
    TabStyle style = TabStyle::Rectangle;
    bool softCorners = false; // CORNERS
    bool coloured = false; // COLORBUT
    bool boldCurrent = false; // MSGBOLD
    QColor color; // the window colour (COLORWIN)

    static constexpr qint64 kDefaultWindowColor = 11458559; // hexadecimal AED7FF

    // PANELVIEW 0..3 gives the style; any other value keeps the previous.
    static TabStyle styleFor(qint64 panelView, TabStyle previous);
    // COLORWIN as a colour: 0 means the default window colour.
    static QColor windowColor(qint64 colorWin);
    // The width of each tab: a fifth of the screen for 1..4 tabs, a
    // seventh for 5..9, a ninth for 10..14, an eleventh for 15..19 and a
    // thirteenth from 20 on; 0 without tabs.
    static int tabWidth(int tabs, int screenWidth);
    // The outline of a tab hanging from the top of its rectangle: the free
    // lower corners are cut by the style and rounded when soft.
    static QPainterPath tabOutline(const QRectF &rect, TabStyle style, bool soft);
};

} // namespace kv::app
