#pragma once
// Colour numbers as the colour rules store them: RGB with red in the low
// byte; a negative number names a system colour by its index in the low
// byte, shown here through the application palette's matching role.
#include <QColor>
#include <QPalette>

namespace kv::docs {

class ColourNumber {
public:
    static QColor toColour(qint64 number);
    // The RGB number of a colour (never a system colour).
    static qint64 fromColour(const QColor &colour);
    // The palette role standing in for a system colour index (0..30).
    static QPalette::ColorRole systemRole(int index);
    // The number to store for `colour`: `stored` while it still shows as
    // `colour`, else the colour's RGB number.
    static qint64 keepOrReplace(qint64 stored, const QColor &colour);
};

} // namespace kv::docs
