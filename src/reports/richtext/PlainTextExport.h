#pragma once
// Plain text of a document, in Windows-1251 or in Unicode (UTF-16 with a
// byte-order mark, as Windows writes "Unicode Text"), lines ended by CR LF.
// Centred and right-aligned paragraphs and horizontal rules are laid out on
// a line of 80 characters; table rows become lines with tab-separated cells.
#include <QByteArray>
#include <QString>

class QTextDocument;

namespace kv::reports {

class PlainTextExport {
public:
    enum class Encoding { Windows1251, Unicode };
    static constexpr int kLineWidth = 80;

    static QString text(const QTextDocument &doc, int lineWidth = kLineWidth);
    static QByteArray encode(const QString &text, Encoding encoding);
};

} // namespace kv::reports
