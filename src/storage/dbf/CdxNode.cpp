/*
 * Converts the 512-byte pages of a tag's B-tree to and from CdxNode and keeps the size count of
 * each leaf. An interior entry is the key followed by a big-endian record number and child offset.
 * A leaf has a row of fixed-width bit-packed fields from byte 24, each holding a record number, a
 * duplicate count and a trailing count, while key bytes fill downward from the page end. Each key
 * stores only the bytes after the prefix it shares with the key before it, minus its trailing pad.
 * insertAt and eraseAt adjust the byte total in place, so fits can tell when a split is needed
 * without encoding the page.
 */
#include "CdxNode.h"

#include "DbfError.h"

#include <algorithm>

namespace kv::dbf::cdx {

namespace {

// Counts significant bits: 1000 gives 10, and 0 gives 0.
int bitsFor(uint64_t v)
{
    int bits = 0;
    for (; v != 0; v >>= 1)
        ++bits;
    return bits;
}

// Shifting a 64-bit value by 64 is undefined in C++, so full width is handled apart, here and in
// shiftDown.
uint64_t lowMask(int bits)
{
    return bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
}
uint64_t shiftDown(uint64_t v, int bits)
{
    return bits >= 64 ? 0 : v >> bits;
}

int sharedPrefix(const uint8_t *a, const uint8_t *b, int limit)
{
    int n = 0;
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// Duplicate count of a key after prev. It never reaches into either key's
// trailing pad: some readers rebuild the previous key's pad with NUL bytes
// whatever the key type, and would copy those into this key.
int dupCount(const uint8_t *prev, int prevTrail, const uint8_t *key, int trail, int keyLength)
{
    // Example with keyLength 10: prev "AB" plus 8 blanks (trail 8) and key "ABC" plus 7 blanks
    // (trail 7) compare only 10 - 8 = 2 bytes. That gives dup 2, and one byte, "C", is stored.
    return sharedPrefix(prev, key, keyLength - std::max(trail, prevTrail));
}

} // namespace

int leafEntryBytes(uint32_t maxRecno, int keyLength)
{
    // The record field plus two count fields, each wide enough to hold keyLength. With maxRecno
    // 1000 and keyLength 240 that is 10 + 2 * 8 = 26 bits, so 4 bytes.
    const int bits = bitsFor(maxRecno) + 2 * bitsFor(uint64_t(keyLength));
    // FoxPro itself never writes fewer than 3 bytes per entry.
    return std::max(3, (bits + 7) / 8);
}

void CdxNode::reset(const KeyOrder &order, uint16_t attributes)
{
    owner = order.owner;
    keyLength = order.keyLength;
    pad = order.pad;
    attr = attributes;
    left = right = kNoPage;
    keys.clear();
    recnos.clear();
    children.clear();
    released = false;
    freeFieldWrong = false;
    storedBytes_ = 0;
    maxRecno_ = 0;
    // An empty node has zero totals, so its size count is already correct.
    sized_ = true;
}

int CdxNode::trailOf(size_t i) const
{
    const uint8_t *k = key(i);
    int t = 0;
    // A key made only of pad bytes gets trail equal to keyLength and stores nothing.
    while (t < keyLength && k[keyLength - 1 - t] == pad)
        ++t;
    return t;
}

int CdxNode::storedLength(size_t i) const
{
    const int trail = trailOf(i);
    if (i == 0)
        return keyLength - trail;
    return keyLength - trail - dupCount(key(i - 1), trailOf(i - 1), key(i), trail, keyLength);
}

void CdxNode::recount() const
{
    sized_ = true;
    storedBytes_ = 0;
    maxRecno_ = 0;
    // Interior entries are not compressed, and usedBytes does not use the totals for them.
    if (!leaf())
        return;
    for (size_t i = 0; i < count(); ++i) {
        storedBytes_ += storedLength(i);
        maxRecno_ = std::max(maxRecno_, recnos[i]);
    }
}

void CdxNode::insertAt(size_t pos, const uint8_t *k, uint32_t recno, uint32_t child)
{
    const size_t kl = size_t(keyLength);
    if (!leaf()) {
        keys.insert(keys.begin() + std::ptrdiff_t(pos * kl), k, k + kl);
        recnos.insert(recnos.begin() + std::ptrdiff_t(pos), recno);
        children.insert(children.begin() + std::ptrdiff_t(pos), child);
        return;
    }
    // The totals must describe the old entries before they are adjusted. The entry now at pos was
    // compressed against pos-1; after the insert it follows the new key, so its old length is
    // taken off and its new one added.
    ensureSized();
    // Only the new entry and the one after it change their compression.
    const int before = pos < count() ? storedLength(pos) : 0;
    keys.insert(keys.begin() + std::ptrdiff_t(pos * kl), k, k + kl);
    recnos.insert(recnos.begin() + std::ptrdiff_t(pos), recno);
    storedBytes_ += storedLength(pos) - before;
    if (pos + 1 < count())
        storedBytes_ += storedLength(pos + 1);
    maxRecno_ = std::max(maxRecno_, recno);
}

void CdxNode::eraseAt(size_t pos)
{
    const size_t kl = size_t(keyLength);
    const uint32_t recno = recnos[pos];
    if (leaf()) {
        ensureSized();
        // The removed entry and its follower both leave the total; the follower comes back after
        // the erase, compressed against its new predecessor.
        storedBytes_ -= storedLength(pos);
        if (pos + 1 < count())
            storedBytes_ -= storedLength(pos + 1);
    }
    keys.erase(keys.begin() + std::ptrdiff_t(pos * kl), keys.begin() + std::ptrdiff_t((pos + 1) * kl));
    recnos.erase(recnos.begin() + std::ptrdiff_t(pos));
    if (!leaf()) {
        children.erase(children.begin() + std::ptrdiff_t(pos));
        return;
    }
    if (pos < count())
        storedBytes_ += storedLength(pos);
    // The maximum is searched again only when the removed record number was the largest.
    if (recno == maxRecno_)
        maxRecno_ = recnos.empty() ? 0 : *std::max_element(recnos.begin(), recnos.end());
}

void CdxNode::setKey(size_t pos, const uint8_t *k, uint32_t recno)
{
    // Does not touch the size count, which covers leaves only.
    std::memcpy(keys.data() + pos * size_t(keyLength), k, size_t(keyLength));
    recnos[pos] = recno;
}

void CdxNode::moveTail(size_t from, CdxNode &other)
{
    const size_t kl = size_t(keyLength);
    other.keys.insert(other.keys.end(), keys.begin() + std::ptrdiff_t(from * kl), keys.end());
    other.recnos.insert(other.recnos.end(), recnos.begin() + std::ptrdiff_t(from), recnos.end());
    keys.resize(from * kl);
    recnos.resize(from);
    if (!leaf()) {
        other.children.insert(other.children.end(), children.begin() + std::ptrdiff_t(from), children.end());
        children.resize(from);
    }
    // Both sides are counted again from scratch, because the moved head entry is now compressed
    // against the other node's last key, or stands alone.
    recount();
    other.recount();
}

int CdxNode::usedBytes() const
{
    if (!leaf())
        return int(count()) * (keyLength + 8);
    if (count() == 0)
        return 0;
    ensureSized();
    // The entry width depends on the largest record number in the leaf, so one high record number
    // widens every entry.
    return int(count()) * leafEntryBytes(maxRecno_, keyLength) + storedBytes_;
}

bool CdxNode::fits() const
{
    return usedBytes() <= (leaf() ? kLeafArea : kInteriorArea);
}

QString decodeNode(const uint8_t *p, uint32_t fileEnd, CdxNode &node)
{
    const size_t kl = size_t(node.keyLength);
    node.attr = le16(p);
    const size_t n = le16(p + 2);
    node.left = le32(p + 4);
    node.right = le32(p + 8);
    node.keys.clear();
    node.recnos.clear();
    node.children.clear();
    node.freeFieldWrong = false;
    if (node.attr > kAttrAll)
        return QStringLiteral("неизвестный тип узла %1").arg(node.attr);

    if (!node.leaf()) {
        // A self-link is refused along with out-of-file links, since following it would never end.
        if (n == 0 || n > size_t(interiorCapacity(node.keyLength)))
            return QStringLiteral("недопустимое число ключей %1 во внутреннем узле").arg(n);
        node.keys.resize(n * kl);
        node.recnos.resize(n);
        node.children.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const uint8_t *e = p + 12 + i * (kl + 8);
            std::memcpy(node.keys.data() + i * kl, e, kl);
            node.recnos[i] = be32(e + kl);
            const uint32_t child = be32(e + kl + 4);
            if (child % kPage != 0 || child < kHeaderSize || uint64_t(child) + kPage > fileEnd || child == node.offset)
                return QStringLiteral("ссылка на узел %1 вне файла").arg(child);
            node.children[i] = child;
        }
        node.forgetSize();
        return {};
    }

    const int declaredFree = le16(p + 12);
    const int recBits = p[20], dupBits = p[21], trailBits = p[22], bytes = p[23];
    // A width of 1 to 8 bytes keeps each packed field inside a uint64_t, and the three bit counts
    // must fit that width.
    if (bytes < 1 || bytes > 8 || dupBits > 16 || trailBits > 16 || recBits + dupBits + trailBits > 8 * bytes)
        return QStringLiteral("неверное описание записей листа");
    // This bounds the field row before any field is read, so the loop stays inside the page.
    if (n * size_t(bytes) > size_t(kLeafArea))
        return QStringLiteral("недопустимое число ключей %1 в листе").arg(n);
    const size_t infoEnd = 24 + n * size_t(bytes);
    size_t keyPos = kPage;
    node.keys.resize(n * kl);
    node.recnos.resize(n);
    for (size_t i = 0; i < n; ++i) {
        uint64_t v = 0;
        for (int b = 0; b < bytes; ++b)
            v |= uint64_t(p[24 + i * size_t(bytes) + size_t(b)]) << (8 * b);
        const uint64_t recno = v & lowMask(recBits);
        const size_t dup = size_t(shiftDown(v, recBits) & lowMask(dupBits));
        const size_t trail = size_t(shiftDown(v, recBits + dupBits) & lowMask(trailBits));
        // A first entry has no predecessor to copy from. dup + trail over the key length would
        // make stored negative.
        if (recno > 0xFFFFFFFFu || (i == 0 && dup != 0) || dup + trail > kl)
            return QStringLiteral("неверная запись %1 в листе").arg(i);
        const size_t stored = kl - dup - trail;
        // Key bytes may not run down into the field row.
        if (keyPos < infoEnd + stored)
            return QStringLiteral("ключи не помещаются в лист");
        keyPos -= stored;
        uint8_t *dest = node.keys.data() + i * kl;
        if (dup)
            std::memcpy(dest, dest - kl, dup);
        std::memcpy(dest + dup, p + keyPos, stored);
        // The pad byte follows the tag's key type, so a tag read before setKeyType rebuilds its
        // pad as blanks.
        std::memset(dest + dup + stored, node.pad, trail);
        node.recnos[i] = uint32_t(recno);
    }
    // A wrong free-space field is only noted; the keys are still used.
    node.freeFieldWrong = size_t(declaredFree) != keyPos - infoEnd;
    // The size count is built lazily on the first change, so a node that is only searched never
    // pays for it.
    node.forgetSize();
    return {};
}

void encodeNode(const CdxNode &node, uint8_t *p)
{
    // Zeroing first leaves every unused byte and the gap between fields and keys as 0.
    std::memset(p, 0, kPage);
    const size_t n = node.count();
    const int kl = node.keyLength;
    putLe16(p, node.attr);
    putLe16(p + 2, uint16_t(n));
    putLe32(p + 4, node.left);
    putLe32(p + 8, node.right);
    if (!node.leaf()) {
        for (size_t i = 0; i < n; ++i) {
            uint8_t *e = p + 12 + i * size_t(kl + 8);
            std::memcpy(e, node.key(i), size_t(kl));
            putBe32(e + kl, node.recnos[i]);
            putBe32(e + kl + 4, node.children[i]);
        }
        return;
    }
    const uint32_t maxRecno = n ? *std::max_element(node.recnos.begin(), node.recnos.end()) : 0;
    int bytes = leafEntryBytes(maxRecno, kl);
    const int countBits = bitsFor(uint64_t(kl));
    // A leaf packed tighter than 3 bytes per entry by another writer can overflow at our width.
    // The size at the tight width is tried instead: 100 entries dropping from 3 bytes to 2 save
    // 100 bytes.
    if (node.usedBytes() > kLeafArea) {
        // A leaf read from another writer's file may pack its entries
        // tighter than the 3 bytes we write; it is written back as packed
        // as it came.
        const int tight = (bitsFor(maxRecno) + 2 * countBits + 7) / 8;
        if (node.usedBytes() - int(n) * (bytes - tight) > kLeafArea)
            throw DbfError(DbfError::Kind::IndexCorrupt,
                QStringLiteral("Ключи не помещаются в лист индекса (узел %1)").arg(node.offset));
        bytes = tight;
    }
    // The record field takes every bit left after the two count fields, which can be more than
    // maxRecno needs.
    const int recBits = 8 * bytes - 2 * countBits;
    putLe32(p + 14, uint32_t(lowMask(std::min(recBits, 32))));
    p[18] = uint8_t(lowMask(countBits));
    p[19] = uint8_t(lowMask(countBits));
    p[20] = uint8_t(recBits);
    p[21] = uint8_t(countBits);
    p[22] = uint8_t(countBits);
    p[23] = uint8_t(bytes);
    size_t keyPos = kPage;
    const size_t infoEnd = 24 + n * size_t(bytes);
    int prevTrail = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t *k = node.key(i);
        int trail = 0;
        while (trail < kl && k[kl - 1 - trail] == node.pad)
            ++trail;
        // The same rule as storedLength, so the bytes written match what usedBytes predicted.
        const int dup = i == 0 ? 0 : dupCount(node.key(i - 1), prevTrail, k, trail, kl);
        const size_t stored = size_t(kl - dup - trail);
        if (keyPos < infoEnd + stored)
            throw DbfError(DbfError::Kind::IndexCorrupt,
                QStringLiteral("Ключи не помещаются в лист индекса (узел %1)").arg(node.offset));
        keyPos -= stored;
        std::memcpy(p + keyPos, k + dup, stored);
        // Record number in the low bits, then the duplicate count, then the trailing count, stored
        // little-endian below.
        const uint64_t v
            = uint64_t(node.recnos[i]) | (uint64_t(dup) << recBits) | (uint64_t(trail) << (recBits + countBits));
        for (int b = 0; b < bytes; ++b)
            p[24 + i * size_t(bytes) + size_t(b)] = uint8_t(v >> (8 * b));
        prevTrail = trail;
    }
    // Free bytes between the field row and the lowest key; decodeNode compares this value when the
    // page is read.
    putLe16(p + 12, uint16_t(keyPos - infoEnd));
}

} // namespace kv::dbf::cdx
