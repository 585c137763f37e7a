#pragma once
// Errors of the data services that the application must handle itself.
#include <QString>
#include <stdexcept>

namespace kv::storage {

// A table file is missing: the message is "Не нахожу файл " and the table
// name; the application shows it and ends.
class MissingTableError : public std::runtime_error {
public:
    explicit MissingTableError(const QString &table)
        : std::runtime_error(("Не нахожу файл " + table).toStdString())
        , table_(table)
    {
    }
    QString message() const { return QStringLiteral("Не нахожу файл ") + table_; }
    const QString &table() const { return table_; }

private:
    QString table_;
};

} // namespace kv::storage
