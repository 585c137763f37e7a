#pragma once
// The file kinds a document is read from or written to.
#include <QByteArray>
#include <QString>

namespace kv::reports {

enum class DocumentKind { Rtf, Native, Text1251, TextUnicode, Xlsx, Pdf, Unknown };

// By extension, compared without regard to case: ".rtf", ".rvf", ".txt"
// (Windows-1251 text), ".xlsx", ".pdf".
DocumentKind kindForExtension(const QString &path);
// By the first bytes of a file: RTF or the native format, else Unknown.
DocumentKind kindOfContent(const QByteArray &head);
// "RTF", "RVF" and so on, for messages.
QString kindName(DocumentKind kind);

} // namespace kv::reports
