/*
 * Reads one CSV row per call, character by character: outside quotes a comma ends a field and a
 * newline ends the row, while inside quotes everything, newlines included, is kept and a doubled
 * quote gives one quote. line_ counts every newline consumed, those inside quoted fields too.
 */
#include "CsvReader.h"

#include <string>

bool CsvReader::next(QStringList &row)
{
    row.clear();
    std::string field;
    bool quoted = false;
    bool any = false;
    char c;
    while (in_.get(c)) {
        any = true;
        if (quoted) {
            if (c == '"') {
                if (in_.peek() == '"') {
                    in_.get(c);
                    field.push_back('"');
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n')
                    ++line_;
                field.push_back(c);
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << QString::fromUtf8(field.data(), qsizetype(field.size()));
            field.clear();
        } else if (c == '\n') {
            ++line_;
            if (!field.empty() && field.back() == '\r')
                field.pop_back();
            row << QString::fromUtf8(field.data(), qsizetype(field.size()));
            return true;
        } else {
            field.push_back(c);
        }
    }
    // A last row with no closing newline is still returned; false comes only once no characters at
    // all are left.
    if (!any)
        return false;
    if (!field.empty() && field.back() == '\r')
        field.pop_back();
    row << QString::fromUtf8(field.data(), qsizetype(field.size()));
    ++line_;
    return true;
}
