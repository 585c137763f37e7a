#pragma once
// The document as a spreadsheet (Office Open XML, ".xlsx"): paragraphs
// become one-cell rows, tables keep their cells, merges, column widths,
// bold text and cell colours. Numbers written the way reports write sums
// become numeric cells; codes with leading zeros and long account numbers
// stay text.
#include <QString>

class QTextDocument;

namespace kv::reports {

class XlsxExport {
public:
    static bool write(const QTextDocument &doc, const QString &path, QString *error);
};

} // namespace kv::reports
