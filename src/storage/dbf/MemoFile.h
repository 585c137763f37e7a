#pragma once
// Memo files: FoxPro .fpt (read and write) and dBase III and IV .dbt (read).
// A memo is addressed by its first block number; 0 means no memo.
#include "PosixFile.h"

#include <QString>
#include <cstdint>
#include <string>

namespace kv::dbf {

class MemoFile {
public:
    enum class Format { Fpt, Dbt, Dbt4 }; // Dbt4: dBase IV, a length before each memo
    static constexpr uint32_t kDefaultBlockSize = 64;

    // Throws DbfError (Io, Corrupt) naming the file.
    static MemoFile open(const QString &path, Format format, bool writable);
    static void create(const QString &path, uint32_t blockSize = kDefaultBlockSize);

    MemoFile() = default;
    MemoFile(MemoFile &&) = default;
    MemoFile &operator=(MemoFile &&) = default;

    bool isOpen() const { return file_.isOpen(); }
    const QString &path() const { return file_.path(); }
    uint32_t blockSize() const { return blockSize_; }

    // The stored bytes of the memo starting at this block; empty for block 0.
    // A block outside the file or a length past its end is damage (Corrupt).
    std::string read(uint32_t block) const;
    // Stores the bytes in new blocks at the end of the file and returns the
    // first of them; the blocks of a memo it replaces are never written, so
    // a record is whole until it points to the new ones. Empty bytes give 0.
    // Call with the table's write lock held.
    uint32_t write(const std::string &bytes, bool binary);

    // The block after the last one of the memo that starts at block; block
    // itself when nothing readable is there.
    uint32_t endOf(uint32_t block) const;
    // Drops every block from endBlock on (never the header's): the memos of
    // records that were never committed. Returns whether anything was cut.
    bool cutFrom(uint32_t endBlock);

    // While the file is held no one else writes it (the table is open
    // exclusively, or its write lock is held): its size and free-block
    // pointer are known without asking the kernel, and new memos collect in
    // memory until flush(). Holds nest; flush before the last release,
    // which forgets what was known.
    void hold();
    void release();
    // Writes the memos collected in memory and the free-block pointer.
    // Call before a record that may point to them is written.
    void flush();

private:
    uint32_t nextFreeBlock() const;
    std::string readDbt(uint32_t block) const;
    uint64_t fileSize() const;
    // Reads and writes by offset, the collected memos included.
    void readAt(uint64_t at, void *buffer, size_t n) const;
    void writeAt(uint64_t at, const char *data, size_t n);

    PosixFile file_;
    Format format_ = Format::Fpt;
    uint32_t blockSize_ = kDefaultBlockSize;
    int holds_ = 0;
    mutable uint64_t size_ = 0; // while held: the size, collected memos included
    mutable bool sizeKnown_ = false;
    mutable uint32_t nextFree_ = 0;
    mutable bool nextFreeKnown_ = false;
    bool nextFreeDirty_ = false;
    uint64_t tailAt_ = 0; // where the collected memos go in the file
    std::string tail_;
};

} // namespace kv::dbf
