#pragma once
// A file of the exchange with the bank that cannot be written or read: the
// message names the line, element, order or field at fault, in Russian.
#include <QString>
#include <stdexcept>

namespace kv::bank {

class ExchangeError : public std::runtime_error {
public:
    explicit ExchangeError(const QString &message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    const QString &message() const { return message_; }

private:
    QString message_;
};

} // namespace kv::bank
