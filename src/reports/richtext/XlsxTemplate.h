#pragma once
// Fills cells of an .xlsx workbook in place: each assignment names a
// worksheet by its position (from 1, in the workbook's order), a cell
// address such as "B5" and a value text. Numbers are written as numbers,
// other texts as inline strings; each cell keeps its style, and the rest
// of the workbook (other sheets, formulas, styles) is copied unchanged.
// Formulas are recalculated when the workbook is next opened.
#include <QList>
#include <QString>

namespace kv::reports {

struct CellAssignment {
    int sheet = 1;
    QString cell;
    QString value;
};

class XlsxTemplate {
public:
    // Reads `path`, fills the cells and writes the result over `path`
    // (through a temporary file). False with a message when the workbook
    // cannot be read, a sheet number or cell address is wrong, or the
    // file cannot be written; the file is then as it was.
    static bool fill(const QString &path, const QList<CellAssignment> &cells, QString *error);
    // "B5" → column 2, row 5; false for anything else.
    static bool parseCell(const QString &address, int &column, int &row);
};

} // namespace kv::reports
