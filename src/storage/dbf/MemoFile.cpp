#include "MemoFile.h"

#include "DbfError.h"

#include <algorithm>
#include <cstring>

namespace kv::dbf {

namespace {

constexpr uint32_t kHeaderSize = 512;
constexpr uint32_t kTypePicture = 0; // binary contents
constexpr uint32_t kTypeText = 1;
constexpr uint32_t kMaxMemo = 256u * 1024u * 1024u;
// Collected memos are written once they pass this size.
constexpr size_t kTailLimit = 1u << 20;
// The first read of a memo takes this much: its header and, for most
// memos, its whole text in one call.
constexpr size_t kFirstRead = 512;

uint32_t be32(const unsigned char *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void putBe32(unsigned char *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

[[noreturn]] void corrupt(const QString &path, const QString &why)
{
    throw DbfError(DbfError::Kind::Corrupt, QStringLiteral("Мемо-файл %1 поврежден: %2").arg(path, why));
}

} // namespace

MemoFile MemoFile::open(const QString &path, Format format, bool writable)
{
    MemoFile m;
    m.format_ = format;
    m.file_ = PosixFile::open(path, writable ? PosixFile::Access::ReadWrite : PosixFile::Access::ReadOnly);
    unsigned char header[22] = {};
    if (m.file_.readSome(0, header, sizeof header) < 8)
        corrupt(path, QStringLiteral("нет заголовка"));
    if (format == Format::Dbt) {
        m.blockSize_ = 512;
        return m;
    }
    if (format == Format::Dbt4) {
        // dBase IV keeps its block size at byte 20; older writers leave it 0.
        const uint32_t size = uint32_t(header[20]) | uint32_t(header[21]) << 8;
        m.blockSize_ = size >= 64 && size % 64 == 0 ? size : 512;
        return m;
    }
    m.blockSize_ = uint32_t(header[6]) << 8 | header[7];
    if (m.blockSize_ == 0)
        m.blockSize_ = 1; // FoxPro's SET BLOCKSIZE TO 0 means single bytes
    return m;
}

void MemoFile::create(const QString &path, uint32_t blockSize)
{
    PosixFile f = PosixFile::create(path);
    unsigned char header[kHeaderSize];
    std::memset(header, 0, sizeof header);
    const uint32_t firstFree = (kHeaderSize + blockSize - 1) / blockSize;
    putBe32(header, firstFree);
    header[6] = uint8_t(blockSize >> 8);
    header[7] = uint8_t(blockSize);
    f.writeExact(0, header, sizeof header);
}

uint32_t MemoFile::nextFreeBlock() const
{
    if (holds_ > 0 && nextFreeKnown_)
        return nextFree_;
    unsigned char b[4];
    file_.readExact(0, b, 4);
    nextFree_ = be32(b);
    nextFreeKnown_ = holds_ > 0;
    return nextFree_;
}

uint64_t MemoFile::fileSize() const
{
    if (holds_ > 0 && sizeKnown_)
        return size_;
    size_ = file_.size();
    sizeKnown_ = holds_ > 0;
    return size_;
}

void MemoFile::readAt(uint64_t at, void *buffer, size_t n) const
{
    char *out = static_cast<char *>(buffer);
    if (!tail_.empty() && at + n > tailAt_) {
        // The part before the collected memos comes from the file.
        if (at < tailAt_) {
            const size_t head = size_t(tailAt_ - at);
            file_.readExact(at, out, head);
            out += head;
            n -= head;
            at = tailAt_;
        }
        if (at + n > tailAt_ + tail_.size())
            corrupt(file_.path(), QStringLiteral("чтение за концом файла"));
        std::memcpy(out, tail_.data() + (at - tailAt_), n);
        return;
    }
    file_.readExact(at, out, n);
}

void MemoFile::writeAt(uint64_t at, const char *data, size_t n)
{
    if (!tail_.empty() && at + n > tailAt_) {
        if (at < tailAt_) {
            const size_t head = size_t(tailAt_ - at);
            file_.writeExact(at, data, head);
            data += head;
            n -= head;
            at = tailAt_;
        }
        std::memcpy(tail_.data() + (at - tailAt_), data, n);
        return;
    }
    file_.writeExact(at, data, n);
}

void MemoFile::hold()
{
    ++holds_;
}

void MemoFile::release()
{
    if (holds_ == 0 || --holds_ > 0)
        return;
    // What could not be flushed is dropped with the records that would
    // have pointed to it.
    tail_.clear();
    nextFreeDirty_ = false;
    sizeKnown_ = nextFreeKnown_ = false;
}

void MemoFile::flush()
{
    if (!tail_.empty()) {
        file_.writeExact(tailAt_, tail_.data(), tail_.size());
        tail_.clear();
    }
    if (nextFreeDirty_) {
        unsigned char b[4];
        putBe32(b, nextFree_);
        file_.writeExact(0, b, 4);
        nextFreeDirty_ = false;
    }
}

std::string MemoFile::read(uint32_t block) const
{
    if (block == 0)
        return {};
    if (format_ != Format::Fpt)
        return readDbt(block);
    const uint64_t size = fileSize();
    const uint64_t at = uint64_t(block) * blockSize_;
    if (at + 8 > size)
        corrupt(file_.path(), QStringLiteral("ссылка на блок %1 за концом файла").arg(block));
    // The header and the start of the text in one read.
    unsigned char first[kFirstRead];
    const size_t got = size_t(std::min<uint64_t>(kFirstRead, size - at));
    readAt(at, first, got);
    const uint32_t length = be32(first + 4);
    if (length > kMaxMemo || at + 8 + length > size)
        corrupt(file_.path(), QStringLiteral("длина мемо в блоке %1 выходит за конец файла").arg(block));
    std::string out(length, '\0');
    const size_t have = std::min<size_t>(length, got - 8);
    std::memcpy(out.data(), first + 8, have);
    if (have < length)
        readAt(at + 8 + have, out.data() + have, length - have);
    return out;
}

std::string MemoFile::readDbt(uint32_t block) const
{
    const uint64_t size = fileSize();
    uint64_t at = uint64_t(block) * blockSize_;
    if (at >= size)
        corrupt(file_.path(), QStringLiteral("ссылка на блок %1 за концом файла").arg(block));
    // dBase IV: FF FF 08 00 and the length, those 8 bytes included.
    unsigned char head[8];
    if (format_ == Format::Dbt4 && file_.readSome(at, head, 8) == 8 && head[0] == 0xFF && head[1] == 0xFF
        && head[2] == 0x08 && head[3] == 0x00) {
        const uint32_t length
            = uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 | uint32_t(head[7]) << 24;
        if (length < 8 || length - 8 > kMaxMemo || at + length > size)
            corrupt(file_.path(), QStringLiteral("длина мемо в блоке %1 выходит за конец файла").arg(block));
        std::string out(length - 8, '\0');
        if (!out.empty())
            file_.readExact(at + 8, out.data(), out.size());
        return out;
    }
    // dBase III: text runs until the first 0x1A byte.
    std::string out;
    char buf[512];
    while (at < size && out.size() < kMaxMemo) {
        const size_t n = file_.readSome(at, buf, sizeof buf);
        if (n == 0)
            break;
        const void *end = std::memchr(buf, 0x1A, n);
        if (end) {
            out.append(buf, size_t(static_cast<const char *>(end) - buf));
            break;
        }
        out.append(buf, n);
        at += n;
    }
    return out;
}

uint32_t MemoFile::write(const std::string &bytes, bool binary)
{
    if (format_ != Format::Fpt)
        throw DbfError(DbfError::Kind::Usage,
            QStringLiteral("Запись в мемо-файл %1 формата dBASE не поддерживается").arg(file_.path()));
    if (bytes.empty())
        return 0;
    if (bytes.size() > kMaxMemo)
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Слишком длинный текст мемо-поля"));
    const uint32_t needBlocks = uint32_t((8 + bytes.size() + blockSize_ - 1) / blockSize_);
    const uint64_t size = fileSize();
    // New text always goes to blocks no committed record uses: written over
    // the old text, a process killed before the record is written would
    // leave the committed record pointing at text it never had. The old
    // blocks are left as unused space.
    // The free-block pointer is trusted only where it is the end of the
    // file: below it would overwrite stored memos, beyond it (damage) it
    // would leave a gap as large as the number claims.
    const uint32_t minBlock = (kHeaderSize + blockSize_ - 1) / blockSize_;
    const uint64_t endBlock = std::max<uint64_t>(minBlock, (size + blockSize_ - 1) / blockSize_);
    if (endBlock + needBlocks > 0xFFFFFFFFu)
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Мемо-файл %1 переполнен").arg(file_.path()));
    const uint32_t target = uint32_t(endBlock);
    std::string block(size_t(needBlocks) * blockSize_, '\0');
    putBe32(reinterpret_cast<unsigned char *>(block.data()), binary ? kTypePicture : kTypeText);
    putBe32(reinterpret_cast<unsigned char *>(block.data()) + 4, uint32_t(bytes.size()));
    std::memcpy(block.data() + 8, bytes.data(), bytes.size());
    const uint64_t at = uint64_t(target) * blockSize_;
    if (holds_ == 0) {
        file_.writeExact(at, block.data(), block.size());
        unsigned char b[4];
        putBe32(b, target + needBlocks);
        file_.writeExact(0, b, 4);
        return target;
    }
    // Held: the new blocks join the memos collected at the end of the file.
    if (tail_.empty())
        tailAt_ = size;
    tail_.append(size_t(at - (tailAt_ + tail_.size())), '\0');
    tail_.append(block);
    size_ = at + block.size();
    sizeKnown_ = true;
    nextFree_ = target + needBlocks;
    nextFreeKnown_ = nextFreeDirty_ = true;
    if (tail_.size() >= kTailLimit)
        flush();
    return target;
}

uint32_t MemoFile::endOf(uint32_t block) const
{
    if (block == 0 || format_ != Format::Fpt)
        return block;
    const uint64_t at = uint64_t(block) * blockSize_;
    if (!tail_.empty() && at >= tailAt_) {
        // A collected memo: it is complete by construction.
        unsigned char h[8];
        if (at + 8 > tailAt_ + tail_.size())
            return block;
        readAt(at, h, 8);
        return uint32_t(std::min<uint64_t>(
            0xFFFFFFFFu, block + (8 + std::min<uint64_t>(be32(h + 4), kMaxMemo) + blockSize_ - 1) / blockSize_));
    }
    unsigned char head[8];
    if (at < kHeaderSize || file_.readSome(at, head, 8) != 8)
        return block;
    const uint64_t length = std::min<uint64_t>(be32(head + 4), kMaxMemo);
    return uint32_t(std::min<uint64_t>(0xFFFFFFFFu, block + (8 + length + blockSize_ - 1) / blockSize_));
}

bool MemoFile::cutFrom(uint32_t endBlock)
{
    if (format_ != Format::Fpt)
        return false;
    flush();
    const uint32_t minBlock = (kHeaderSize + blockSize_ - 1) / blockSize_;
    endBlock = std::max(endBlock, minBlock);
    const uint64_t end = uint64_t(endBlock) * blockSize_;
    const bool longer = fileSize() > end;
    if (!longer && nextFreeBlock() <= endBlock)
        return false;
    if (longer) {
        file_.truncate(end);
        size_ = end;
    }
    unsigned char b[4];
    putBe32(b, endBlock);
    file_.writeExact(0, b, 4);
    nextFree_ = endBlock;
    return true;
}

} // namespace kv::dbf
