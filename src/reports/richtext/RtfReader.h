#pragma once
// Reads RTF into a QTextDocument, replacing what it held.
#include "PageSetup.h"
#include <QByteArray>

class QTextDocument;

namespace kv::reports {

class RtfReader {
public:
    // True when the bytes start like an RTF file ("{\rtf", leading blanks allowed).
    static bool looksLikeRtf(const QByteArray &data);
    // Throws RichTextError with a message in Russian when the data is not
    // RTF or is damaged beyond reading; the document is then left as it was.
    // The paper, margins and orientation the file states go to pageSetup.
    static void read(const QByteArray &data, QTextDocument &doc, PageSetup *pageSetup = nullptr);
};

} // namespace kv::reports
