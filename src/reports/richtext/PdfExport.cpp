/*
 * Writes the paginated document at 300 dpi to a temporary file next to the target, then replaces
 * the target with it. An empty temporary file, or one that cannot be renamed, means failure.
 */
#include "PdfExport.h"

#include "PrintLayout.h"
#include <QFile>
#include <QPdfWriter>
#include <QTextDocument>

namespace kv::reports {

bool PdfExport::write(const QTextDocument &doc, const PageSetup &setup, const QString &path, QString *error)
{
    const auto pages = PrintLayout::paginate(doc, setup);
    const QString temp = path + QStringLiteral(".part");
    {
        QPdfWriter writer(temp);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Kamvel"));
        writer.setTitle(doc.metaInformation(QTextDocument::DocumentTitle));
        PrintLayout::prepareDevice(writer, setup);
        pages->print(writer);
    }
    QFile::remove(path);
    if (QFile(temp).size() == 0 || !QFile::rename(temp, path)) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("Не удается записать файл ") + path;
        return false;
    }
    return true;
}

} // namespace kv::reports
