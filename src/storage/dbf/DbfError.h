#pragma once
// The one exception type of the table engine. Messages are in Russian and
// name the file or the expression at fault, so callers can show them as is.
#include <QString>
#include <stdexcept>

namespace kv::dbf {

class DbfError : public std::runtime_error {
public:
    enum class Kind {
        Io, // the operating system refused a read or write
        Corrupt, // a file contradicts its own format
        Locked, // another process holds the table in a conflicting mode
        Expression, // an expression does not compile or cannot be evaluated
        Usage, // the caller asked for something the table cannot do
        IndexCorrupt // the structural index is damaged: a rebuild repairs it
    };

    // osError: the errno of a refused read or write, 0 for the rest.
    DbfError(Kind kind, const QString &message, int osError = 0)
        : std::runtime_error(message.toStdString())
        , kind_(kind)
        , message_(message)
        , osError_(osError)
    {
    }

    Kind kind() const { return kind_; }
    const QString &message() const { return message_; }
    int osError() const { return osError_; }

private:
    Kind kind_;
    QString message_;
    int osError_;
};

} // namespace kv::dbf
