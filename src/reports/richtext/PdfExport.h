#pragma once
// The document as a PDF file, laid out with a PageSetup.
#include "PageSetup.h"
#include <QString>

class QTextDocument;

namespace kv::reports {

class PdfExport {
public:
    static bool write(const QTextDocument &doc, const PageSetup &setup, const QString &path, QString *error);
};

} // namespace kv::reports
