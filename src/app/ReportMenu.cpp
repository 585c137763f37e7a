/*
 * Repaints menu items that were given their own colours, on top of the normal menu painting.
 * setItemColours records the colours of each action and drops the entry when that action is
 * destroyed. paintEvent first lets QMenu draw everything, then redraws each coloured item in the
 * exposed area with its palette overridden, except the highlighted item and separators.
 */
#include "ReportMenu.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace kv::app {

void ReportMenu::setItemColours(QAction *item, const QColor &text, const QColor &background)
{
    // The destroyed connection is made only once per action, so setting colours again does not
    // stack handlers.
    if (!colours_.contains(item))
        connect(item, &QObject::destroyed, this, [this, item] { colours_.remove(item); });
    colours_.insert(item, {text, background});
}

void ReportMenu::paintEvent(QPaintEvent *event)
{
    QMenu::paintEvent(event);
    QPainter p(this);
    for (QAction *a : actions()) {
        const Colours colours = colours_.value(a);
        const QColor &text = colours.text;
        const QColor &back = colours.background;
        // An action with no entry gets invalid default colours and stays as QMenu drew it; the
        // highlighted item keeps the style's selection look.
        if ((!text.isValid() && !back.isValid()) || a == activeAction() || a->isSeparator())
            continue;
        QStyleOptionMenuItem opt;
        initStyleOption(&opt, a);
        opt.rect = actionGeometry(a);
        if (!event->rect().intersects(opt.rect))
            continue;
        if (back.isValid()) {
            // The fill paints the background directly, and the palette roles carry the same colour
            // into the style's drawing of the item.
            p.fillRect(opt.rect, back);
            opt.palette.setColor(QPalette::Window, back);
            opt.palette.setColor(QPalette::Button, back);
            opt.palette.setColor(QPalette::Base, back);
        }
        if (text.isValid()) {
            opt.palette.setColor(QPalette::Text, text);
            opt.palette.setColor(QPalette::WindowText, text);
            opt.palette.setColor(QPalette::ButtonText, text);
        }
        style()->drawControl(QStyle::CE_MenuItem, &opt, &p, this);
    }
}

} // namespace kv::app
