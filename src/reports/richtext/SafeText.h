#pragma once
// Text from a file goes into a QTextDocument only through here: characters
// that QTextDocument reads as block or frame boundaries would change the
// document's structure, so they become line separators or are dropped.
#include <QString>

namespace kv::reports {

inline QString safeText(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n' || c == u'\r' || c == 0x2029)
            text[i] = QChar(0x2028);
        else if (c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC)
            text[i] = QChar(0xFFFD);
    }
    return text;
}

} // namespace kv::reports
