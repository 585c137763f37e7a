#pragma once
// The files a program opened with FCREATE: name and handle, in order. The
// list is emptied whenever an analyzer is created; the files it still holds
// are closed then.
#include <QString>
#include <QStringList>
#include <vector>

namespace kv::lang {

class OpenFileList {
public:
    // A report writes a handful of files; a program that opens hundreds is
    // running away and would exhaust the process's descriptors.
    static constexpr int kMaxOpen = 256;

    OpenFileList() = default;
    OpenFileList(const OpenFileList &) = delete;
    OpenFileList &operator=(const OpenFileList &) = delete;
    ~OpenFileList();

    // The handle of a name already in the list, or -1.
    int handleOf(const QString &name) const;
    // Creates the file anew (an existing one is replaced) and appends it;
    // the new handle, or -1 when it cannot be created or kMaxOpen files
    // are open.
    int create(const QString &name);
    bool known(int handle) const;
    // Writes bytes at the current position; the count written or -1.
    qint64 write(int handle, const QByteArray &bytes);
    // Moves the position (origin 0 start, 1 current, 2 end); the new
    // position or -1.
    qint64 seek(int handle, qint64 offset, int origin);
    bool close(int handle);
    // Entries named `from` take the name `to` (after a rename).
    void rename(const QString &from, const QString &to);
    int count() const { return int(entries_.size()); }
    // The names in list order (the report's copy window offers them).
    QStringList names() const;
    int openCount() const;
    void clear();

private:
    struct Entry {
        QString name;
        int fd = -1;
    };
    std::vector<Entry> entries_;
};

} // namespace kv::lang
