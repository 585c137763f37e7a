#pragma once
// A file descriptor with exact reads and writes and open-file-description
// locks. OFD locks belong to this open file, not to the process: closing
// another descriptor of the same file does not drop them, and two opens in
// one process conflict just as two processes do.
#include <QString>
#include <cstdint>
#include <string>

namespace kv::dbf {

class PosixFile {
public:
    enum class Access { ReadOnly, ReadWrite };
    enum class LockType { Read, Write };

    PosixFile() = default;
    ~PosixFile();
    PosixFile(PosixFile &&other) noexcept;
    PosixFile &operator=(PosixFile &&other) noexcept;
    PosixFile(const PosixFile &) = delete;
    PosixFile &operator=(const PosixFile &) = delete;

    // Throws DbfError (Io) naming the file.
    static PosixFile open(const QString &path, Access access);
    // Opens read-write, or read-only when the file may not be written.
    static PosixFile openBest(const QString &path, bool &writable);
    static PosixFile create(const QString &path); // truncates
    static PosixFile openOrCreate(const QString &path); // read-write, keeps what is there

    bool isOpen() const { return fd_ >= 0; }
    const QString &path() const { return path_; }
    void close();

    uint64_t size() const;
    // Reads exactly n bytes; fewer means the file is shorter than its
    // structure claims, which is reported as damage.
    void readExact(uint64_t offset, void *buffer, size_t n) const;
    // Reads up to n bytes, returns how many were read.
    size_t readSome(uint64_t offset, void *buffer, size_t n) const;
    void writeExact(uint64_t offset, const void *buffer, size_t n);
    void truncate(uint64_t size);
    // Waits until what was written is on the disk.
    void sync();

    // Non-blocking: false when another open holds a conflicting lock.
    bool tryLock(uint64_t offset, LockType type);
    // Waits until the lock is granted.
    void lock(uint64_t offset, LockType type);
    void unlock(uint64_t offset);

private:
    int fd_ = -1;
    QString path_;
};

} // namespace kv::dbf
