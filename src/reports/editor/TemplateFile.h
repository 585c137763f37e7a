#pragma once
// Template and material files as the windows reach them: a stored path
// ("\" or "/", relative to the program directory, letter case ignored)
// made a full path, checked for its existence and format, and a chosen
// file's path made relative to the program directory again.
#include <QString>

namespace kv::reports {

class TemplateFile {
public:
    enum class Kind { Missing, WrongFormat, RichText, Native, Spreadsheet };

    // A stored path as a full path under programDir (a full path stays).
    static QString fullPath(const QString &stored, const QString &programDir);
    // The kind of the file at a full path; spreadsheets count only when
    // allowed, else they are of a wrong format.
    static Kind kindOf(const QString &path, bool spreadsheetAllowed);
    // A chosen file's path relative to programDir: ".." steps for a file
    // outside it, "\" as separator as the stored texts write it.
    static QString relativePath(const QString &path, const QString &programDir);

    static QString missingMessage(const QString &path);
    // formats: "rtf, rvs, xls", "rtf, rvf" or "rtf, rvs", as each place says.
    static QString formatMessage(const QString &path, const QString &formats);
};

} // namespace kv::reports
