/*
 * Maps a file to a DocumentKind in two ways, by its extension and by its leading bytes, and names
 * the kinds for messages. DocumentFile compares the two results to catch mislabelled files.
 */
#include "DocumentKind.h"

#include "NativeFormat.h"
#include "RtfReader.h"
#include <QFileInfo>

namespace kv::reports {

DocumentKind kindForExtension(const QString &path)
{
    // suffix() is the text after the last dot, so "a.tar.rtf" gives RTF and a name without a dot
    // gives Unknown. No extension maps to TextUnicode.
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext == QLatin1String("RTF"))
        return DocumentKind::Rtf;
    if (ext == QLatin1String("RVF"))
        return DocumentKind::Native;
    if (ext == QLatin1String("TXT"))
        return DocumentKind::Text1251;
    if (ext == QLatin1String("XLSX"))
        return DocumentKind::Xlsx;
    if (ext == QLatin1String("PDF"))
        return DocumentKind::Pdf;
    return DocumentKind::Unknown;
}

DocumentKind kindOfContent(const QByteArray &head)
{
    // The native check runs before the RTF one, so the first test that accepts the head decides.
    if (native::looksNative(head))
        return DocumentKind::Native;
    if (RtfReader::looksLikeRtf(head))
        return DocumentKind::Rtf;
    if (head.startsWith("PK\x03\x04"))
        return DocumentKind::Xlsx;
    if (head.startsWith("%PDF"))
        return DocumentKind::Pdf;
    return DocumentKind::Unknown;
}

QString kindName(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Rtf:
        return QStringLiteral("RTF");
    case DocumentKind::Native:
        return QStringLiteral("RVF");
    case DocumentKind::Text1251:
    case DocumentKind::TextUnicode:
        return QStringLiteral("текст");
    case DocumentKind::Xlsx:
        return QStringLiteral("ZIP (XLSX, DOCX)");
    case DocumentKind::Pdf:
        return QStringLiteral("PDF");
    default:
        return QStringLiteral("неизвестный");
    }
}

} // namespace kv::reports
