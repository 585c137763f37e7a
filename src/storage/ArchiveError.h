#pragma once
// The failures of saving and restoring archives. The message is Russian and
// complete, so a window or the command-line tool shows it as is.
#include <QString>
#include <stdexcept>

namespace kv::storage {

class ArchiveError : public std::runtime_error {
public:
    enum class Kind {
        NoPassword, // the archive is encrypted and no password was given
        WrongPassword, // the password does not open an entry
        Damaged, // truncated, failed checksum, unreadable entry
        NotArchive, // the file is not a ZIP archive or holds no data set
        UnsafeEntry, // an entry would land outside the data root
        Busy, // another workstation has the data open
        Io // the disk refused a read or write
    };

    ArchiveError(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString())
        , kind_(kind)
        , message_(message)
    {
    }

    Kind kind() const { return kind_; }
    const QString &message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

} // namespace kv::storage
