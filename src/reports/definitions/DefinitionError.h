#pragma once
// A report definition whose stored texts cannot be read: a number where a
// whole number belongs, a block that never closes, more fields or
// parameters than a run holds. The message is for the user, in Russian.
#include <QString>
#include <stdexcept>

namespace kv::reports {

class DefinitionError : public std::runtime_error {
public:
    explicit DefinitionError(const QString &message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    const QString &message() const { return message_; }

private:
    QString message_;
};

} // namespace kv::reports
