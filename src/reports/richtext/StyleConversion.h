#pragma once
// Character formatting through the document's style list: each run of the
// selection gets its style with one property changed, found in the list
// or appended to it. Without a selection the change goes to the format of
// what is typed next.
#include <QTextCursor>
#include <functional>

namespace kv::reports {

class TextStyleList;

class StyleConversion {
public:
    using Change = std::function<void(QTextCharFormat &)>;
    // Returns the format now current at the cursor.
    static QTextCharFormat apply(QTextCursor &cursor, TextStyleList &styles, const Change &change);
};

} // namespace kv::reports
