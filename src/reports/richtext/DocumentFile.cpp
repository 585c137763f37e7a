/*
 * Moves documents between files, bytes and DocumentKind. encode and decode pick the RTF, native or
 * plain-text codec. load reads the whole file and turns a RichTextError from decode into a message
 * that starts with the quoted path. save writes through QSaveFile, except for XLSX and PDF, whose
 * exporters take the path themselves. decode checks the content's own kind before any reader runs,
 * so a mislabelled file fails with a message naming both kinds.
 */
#include "DocumentFile.h"

#include "NativeReader.h"
#include "NativeWriter.h"
#include "PdfExport.h"
#include "PlainTextExport.h"
#include "RichTextError.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "XlsxExport.h"
#include <QFile>
#include <QSaveFile>
#include <QTextDocument>

namespace kv::reports {

namespace {

// Puts the path between guillemets in the decode error messages, ahead of the colon and the
// reason.
QString quoted(const QString &path)
{
    return QStringLiteral("\u00AB") + path + QStringLiteral("\u00BB");
}

} // namespace

QByteArray DocumentFile::encode(const QTextDocument &doc, DocumentKind kind, const std::optional<PageSetup> &page)
{
    // XLSX, PDF and Unknown fall to the default and give an empty array; save returns before
    // calling this for them.
    switch (kind) {
    case DocumentKind::Rtf:
        return RtfWriter::write(doc, page);
    case DocumentKind::Native:
        return NativeWriter::write(doc, page);
    case DocumentKind::Text1251:
        return PlainTextExport::encode(PlainTextExport::text(doc), PlainTextExport::Encoding::Windows1251);
    case DocumentKind::TextUnicode:
        return PlainTextExport::encode(PlainTextExport::text(doc), PlainTextExport::Encoding::Unicode);
    default:
        return QByteArray();
    }
}

void DocumentFile::decode(const QByteArray &data, DocumentKind kind, QTextDocument &doc, PageSetup *page)
{
    // Only the head is sniffed. A Native request holding RTF throws the message naming both kinds,
    // and a Native request with unrecognised bytes throws the second. Text, XLSX and PDF requests
    // are never read: they end in the mismatch message or the last one.
    const DocumentKind actual = kindOfContent(data.left(16));
    if (kind == DocumentKind::Rtf && actual == DocumentKind::Rtf)
        RtfReader::read(data, doc, page);
    else if (kind == DocumentKind::Native && actual == DocumentKind::Native)
        NativeReader::read(data, doc, page);
    else if (actual != DocumentKind::Unknown && actual != kind)
        throw RichTextError(QStringLiteral("Файл записан в формате %1, а не %2").arg(kindName(actual), kindName(kind)));
    else if (kind == DocumentKind::Rtf || kind == DocumentKind::Native)
        throw RichTextError(QStringLiteral("Файл не является документом %1: формат не опознан").arg(kindName(kind)));
    else
        throw RichTextError(QStringLiteral("Документы формата %1 не читаются").arg(kindName(kind)));
}

bool DocumentFile::load(const QString &path, QTextDocument &doc, QString *error, PageSetup *page)
{
    return load(path, kindForExtension(path), doc, error, page);
}

bool DocumentFile::load(const QString &path, DocumentKind kind, QTextDocument &doc, QString *error, PageSetup *page)
{
    QFile file(path);
    // An open failure gives a message with the bare path, and decode is not tried.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Не удается открыть файл ") + path;
        return false;
    }
    const QByteArray data = file.readAll();
    try {
        decode(data, kind, doc, page);
    } catch (const RichTextError &e) {
        if (error)
            *error = quoted(path) + QStringLiteral(": ") + e.message();
        return false;
    }
    return true;
}

bool DocumentFile::save(const QString &path, DocumentKind kind, const QTextDocument &doc, QString *error,
    const std::optional<PageSetup> &page)
{
    // The XLSX and PDF exporters write to the path themselves, outside the QSaveFile below; PDF
    // gets a default PageSetup when none is given.
    if (kind == DocumentKind::Xlsx)
        return XlsxExport::write(doc, path, error);
    if (kind == DocumentKind::Pdf)
        return PdfExport::write(doc, page.value_or(PageSetup()), path, error);
    if (kind == DocumentKind::Unknown) {
        if (error)
            *error = QStringLiteral("Неизвестный формат файла ") + path;
        return false;
    }
    QSaveFile file(path);
    // Short-circuit order: a failed open skips the write, and a negative write result skips the
    // commit. A QSaveFile that is not committed drops its temporary file, so the target file is
    // left as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(doc, kind, page)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("Не удается записать файл ") + path;
        return false;
    }
    return true;
}

bool DocumentFile::saveByExtension(
    const QString &path, const QTextDocument &doc, QString *error, const std::optional<PageSetup> &page)
{
    const DocumentKind kind = kindForExtension(path);
    if (kind != DocumentKind::Rtf && kind != DocumentKind::Native)
        return true;
    return save(path, kind, doc, error, page);
}

} // namespace kv::reports
