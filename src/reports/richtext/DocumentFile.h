#pragma once
// Loading and saving documents by file kind. Every failure comes back as a
// message in Russian; nothing here throws. Saving goes through a temporary
// file, so a failed save leaves the old file whole.
#include "DocumentKind.h"
#include "PageSetup.h"
#include <QString>
#include <optional>

class QTextDocument;

namespace kv::reports {

class DocumentFile {
public:
    // Reads an ".rtf" file as RTF and an ".rvf" file in the native format
    // into a fresh document (the caller swaps it in when this succeeds). A
    // file whose content is of another kind than its extension says is
    // reported by what it really is and not loaded.
    static bool load(const QString &path, QTextDocument &doc, QString *error, PageSetup *page = nullptr);
    static bool load(
        const QString &path, DocumentKind kind, QTextDocument &doc, QString *error, PageSetup *page = nullptr);
    // Writes the document in the given kind.
    static bool save(const QString &path, DocumentKind kind, const QTextDocument &doc, QString *error,
        const std::optional<PageSetup> &page = std::nullopt);
    // Writes by the file's extension, ".RTF" or ".RVF" only; any other
    // extension writes nothing and is not an error.
    static bool saveByExtension(const QString &path, const QTextDocument &doc, QString *error,
        const std::optional<PageSetup> &page = std::nullopt);
    // Bytes of the document in a kind (RTF, native, text); empty for others.
    static QByteArray encode(
        const QTextDocument &doc, DocumentKind kind, const std::optional<PageSetup> &page = std::nullopt);
    // Fills a fresh document from bytes of a kind; throws RichTextError.
    static void decode(const QByteArray &data, DocumentKind kind, QTextDocument &doc, PageSetup *page = nullptr);
};

} // namespace kv::reports
