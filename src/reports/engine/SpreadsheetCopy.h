#pragma once
// The first copy of a spreadsheet totals template in doc/: an .xlsx file
// is copied as it is; a legacy .xls file is converted to .xlsx by
// LibreOffice when it is installed, else a message says what is missing.
#include <QString>

namespace kv::reports {

class SpreadsheetCopy {
public:
    static bool make(const QString &templatePath, const QString &target, QString *error);
};

} // namespace kv::reports
