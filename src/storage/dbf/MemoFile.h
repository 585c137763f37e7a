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
    // Stores the bytes and returns the block that now holds them: the old
    // place when they fit into the blocks the memo had, otherwise new blocks
    // at the end. Empty bytes give 0. Call with the table's write lock held.
    uint32_t write(uint32_t oldBlock, const std::string &bytes, bool binary);

    // The block after the last one of the memo that starts at block; block
    // itself when nothing readable is there.
    uint32_t endOf(uint32_t block) const;
    // Drops every block from endBlock on (never the header's): the memos of
    // records that were never committed. Returns whether anything was cut.
    bool cutFrom(uint32_t endBlock);

private:
    uint32_t nextFreeBlock() const;
    std::string readDbt(uint32_t block) const;

    PosixFile file_;
    Format format_ = Format::Fpt;
    uint32_t blockSize_ = kDefaultBlockSize;
};

} // namespace kv::dbf
