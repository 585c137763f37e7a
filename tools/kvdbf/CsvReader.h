#pragma once
// Reads UTF-8 CSV: comma-separated, fields in double quotes may hold commas,
// quotes (doubled) and line breaks.
#include <QString>
#include <QStringList>
#include <istream>

class CsvReader {
public:
    explicit CsvReader(std::istream &in)
        : in_(in)
    {
    }
    // The next row; false at the end of the input.
    bool next(QStringList &row);
    int line() const { return line_; }

private:
    std::istream &in_;
    int line_ = 0;
};
