#include "ColourNumber.h"

#include <QGuiApplication>

namespace kv::docs {

QPalette::ColorRole ColourNumber::systemRole(int index)
{
    // Indexes of the system colours (scroll bar, desktop, captions, menu,
    // window, ...) and the palette role that plays the same part here.
    static const QPalette::ColorRole roles[] = {
        QPalette::Button, // 0 scroll bar
        QPalette::Window, // 1 desktop
        QPalette::Highlight, // 2 active caption
        QPalette::Mid, // 3 inactive caption
        QPalette::Window, // 4 menu
        QPalette::Base, // 5 window
        QPalette::Shadow, // 6 window frame
        QPalette::WindowText, // 7 menu text
        QPalette::Text, // 8 window text
        QPalette::HighlightedText, // 9 caption text
        QPalette::Button, // 10 active border
        QPalette::Button, // 11 inactive border
        QPalette::Dark, // 12 application workspace
        QPalette::Highlight, // 13 highlight
        QPalette::HighlightedText, // 14 highlighted text
        QPalette::Button, // 15 button face
        QPalette::Dark, // 16 button shadow
        QPalette::PlaceholderText, // 17 grey text
        QPalette::ButtonText, // 18 button text
        QPalette::WindowText, // 19 inactive caption text
        QPalette::Light, // 20 button highlight
        QPalette::Shadow, // 21 3-D dark shadow
        QPalette::Midlight, // 22 3-D light
        QPalette::ToolTipText, // 23 info text
        QPalette::ToolTipBase, // 24 info background
        QPalette::Base, // 25 unused
        QPalette::Link, // 26 hot light
        QPalette::Highlight, // 27 gradient of the active caption
        QPalette::Mid, // 28 gradient of the inactive caption
        QPalette::Highlight, // 29 menu highlight
        QPalette::Window, // 30 menu bar
    };
    if (index < 0 || index >= int(std::size(roles)))
        return QPalette::Base;
    return roles[index];
}

QColor ColourNumber::toColour(qint64 number)
{
    if (number < 0)
        return QGuiApplication::palette().color(QPalette::Active, systemRole(int(number & 0xFF)));
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

qint64 ColourNumber::fromColour(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return qint64(rgb.red()) | qint64(rgb.green()) << 8 | qint64(rgb.blue()) << 16;
}

qint64 ColourNumber::keepOrReplace(qint64 stored, const QColor &colour)
{
    if (toColour(stored).rgb() == colour.toRgb().rgb())
        return stored;
    return fromColour(colour);
}

} // namespace kv::docs
