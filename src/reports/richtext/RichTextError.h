#pragma once
// The one error of the rich-text layer: a message in Russian, ready to show.
// Readers throw it on damaged input; the file services catch it and hand the
// message to the caller, so a bad file never takes the program down.
#include <QString>
#include <stdexcept>

namespace kv::reports {

class RichTextError : public std::runtime_error {
public:
    explicit RichTextError(const QString &message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    const QString &message() const { return message_; }

private:
    QString message_;
};

} // namespace kv::reports
