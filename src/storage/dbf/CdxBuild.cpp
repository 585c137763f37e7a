#include "CdxBuild.h"

#include <algorithm>
#include <cstring>

namespace kv::dbf::cdx {

namespace {

// Sort record: 8 key bytes as a number, so comparisons stay on integers
// instead of chasing every key through memory.
struct SortItem {
    uint64_t head; // 8 key bytes from the current offset, big-endian
    uint32_t rank; // record number, inverted for descending order
    uint32_t index; // entry number: its key is at index * keyLength
};

// Sorts items[begin, end) by the key bytes from offset on, then by record
// number: by 8 bytes at a time, descending into runs that tie.
void sortByChunks(std::vector<SortItem> &items, size_t begin, size_t end, size_t offset, const uint8_t *keys,
    size_t keyLength, bool descending)
{
    for (size_t i = begin; i < end; ++i) {
        const uint8_t *key = keys + size_t(items[i].index) * keyLength;
        uint64_t head = 0;
        for (size_t b = offset; b < offset + 8; ++b)
            head = (head << 8) | (b < keyLength ? key[b] : 0);
        items[i].head = descending ? ~head : head;
    }
    std::sort(items.begin() + std::ptrdiff_t(begin), items.begin() + std::ptrdiff_t(end),
        [](const SortItem &a, const SortItem &b) { return a.head != b.head ? a.head < b.head : a.rank < b.rank; });
    if (offset + 8 >= keyLength)
        return;
    const size_t rest = offset + 8;
    for (size_t run = begin; run < end;) {
        size_t next = run + 1;
        while (next < end && items[next].head == items[run].head)
            ++next;
        // A run of wholly equal keys is in order already, by record number:
        // common with long keys mostly blank, and costly to sort level by level.
        const uint8_t *first = keys + size_t(items[run].index) * keyLength + rest;
        bool equal = true;
        for (size_t k = run + 1; k < next && equal; ++k)
            equal = std::memcmp(keys + size_t(items[k].index) * keyLength + rest, first, keyLength - rest) == 0;
        if (!equal)
            sortByChunks(items, run, next, rest, keys, keyLength, descending);
        run = next;
    }
}

// Reports whole percents only when they change.
class Progress {
public:
    explicit Progress(const std::function<void(int)> &report)
        : report_(report)
    {
    }
    void operator()(int percent)
    {
        if (report_ && percent > last_) {
            last_ = percent;
            report_(percent);
        }
    }

private:
    const std::function<void(int)> &report_;
    int last_ = -1;
};

// Pages of one level as they are packed, with the last entry of each for
// the level above.
struct Level {
    std::vector<uint8_t> keys;
    std::vector<uint32_t> recnos;
    std::vector<uint32_t> offsets;
};

class Writer {
public:
    Writer(uint32_t base, const KeyOrder &order)
        : base_(base)
        , order_(order)
    {
    }

    // Appends one node as the next page, linked after the previous node of
    // its level (prevIndex, or -1 for the first).
    uint32_t append(CdxNode &node, long prevIndex, Level &up)
    {
        const size_t index = pages_.size() / kPage;
        const uint32_t offset = base_ + kHeaderSize + uint32_t(index) * kPage;
        node.offset = offset;
        node.left = prevIndex < 0 ? kNoPage : pageOffset(size_t(prevIndex));
        node.right = kNoPage;
        pages_.resize(pages_.size() + kPage);
        encodeNode(node, pages_.data() + index * kPage);
        if (prevIndex >= 0)
            putLe32(pages_.data() + size_t(prevIndex) * kPage + 8, offset);
        if (node.count()) {
            const size_t last = node.count() - 1;
            up.keys.insert(up.keys.end(), node.key(last), node.key(last) + order_.keyLength);
            up.recnos.push_back(node.recnos[last]);
            up.offsets.push_back(offset);
        }
        return offset;
    }
    void markRoot(uint32_t offset)
    {
        uint8_t *p = pages_.data() + (offset - base_ - kHeaderSize);
        putLe16(p, uint16_t(le16(p) | kAttrRoot));
    }
    size_t pageCount() const { return pages_.size() / kPage; }
    const std::vector<uint8_t> &bytes() const { return pages_; }

private:
    uint32_t pageOffset(size_t index) const { return base_ + kHeaderSize + uint32_t(index) * kPage; }

    uint32_t base_;
    KeyOrder order_;
    std::vector<uint8_t> pages_;
};

} // namespace

CdxHeader buildTag(CdxPageCache &cache, const CdxTagInfo &info, const std::vector<CdxEntry> &entries,
    const std::function<void(int)> &progress, uint32_t &headerOffset)
{
    Progress report(progress);
    report(0);
    KeyOrder order;
    order.keyLength = info.keyLength;
    order.pad = info.keyType == 'C' ? ' ' : 0;
    order.descending = info.storedDescending;
    const size_t kl = size_t(info.keyLength);

    // Keys side by side: reading them in sorted order then costs one cache
    // miss each, not two through every string.
    std::vector<uint8_t> keys(entries.size() * kl);
    std::vector<SortItem> items(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        std::memcpy(keys.data() + i * kl, entries[i].key.data(), kl);
        items[i] = {0, info.storedDescending ? ~entries[i].recno : entries[i].recno, uint32_t(i)};
    }
    sortByChunks(items, 0, items.size(), 0, keys.data(), kl, info.storedDescending);
    report(10);

    const uint32_t base = cache.end();
    Writer out(base, order);
    Level up;
    CdxNode leaf;
    leaf.reset(order, kAttrLeaf);
    long prevLeaf = -1;
    auto recnoOf = [&info](const SortItem &item) { return info.storedDescending ? ~item.rank : item.rank; };
    const uint8_t *prevKey = nullptr;
    uint32_t prevRecno = 0;
    constexpr size_t kAhead = 8; // keys fetched ahead of their turn
    for (size_t i = 0; i < items.size(); ++i) {
        if (i + kAhead < items.size())
            __builtin_prefetch(keys.data() + size_t(items[i + kAhead].index) * kl);
        const uint8_t *key = keys.data() + size_t(items[i].index) * kl;
        const uint32_t recno = recnoOf(items[i]);
        // A repeated entry is kept once. A unique tag keeps the lowest record
        // of each key: first of its run when ascending, last when descending.
        if (prevKey && std::memcmp(prevKey, key, kl) == 0) {
            if (recno == prevRecno)
                continue;
            if (info.unique) {
                if (recno < prevRecno) {
                    leaf.eraseAt(leaf.count() - 1);
                    leaf.insertAt(leaf.count(), key, recno);
                    prevRecno = recno;
                }
                continue;
            }
        }
        prevKey = key;
        prevRecno = recno;
        leaf.insertAt(leaf.count(), key, recno);
        if (!leaf.fits()) {
            leaf.eraseAt(leaf.count() - 1);
            out.append(leaf, prevLeaf, up);
            prevLeaf = long(out.pageCount()) - 1;
            leaf.reset(order, kAttrLeaf);
            leaf.insertAt(0, key, recno);
        }
        if ((i & 0xFFFF) == 0)
            report(10 + int(80 * i / items.size()));
    }
    uint32_t root = out.append(leaf, prevLeaf, up);
    size_t levelNodes = size_t(prevLeaf + 2);

    // Interior levels until one node holds the rest.
    const size_t cap = size_t(interiorCapacity(info.keyLength));
    while (levelNodes > 1) {
        Level next;
        CdxNode node;
        long prev = -1;
        levelNodes = 0;
        for (size_t i = 0; i < up.recnos.size(); i += cap) {
            node.reset(order, 0);
            for (size_t j = i; j < std::min(i + cap, up.recnos.size()); ++j)
                node.insertAt(node.count(), up.keys.data() + j * kl, up.recnos[j], up.offsets[j]);
            root = out.append(node, prev, next);
            prev = long(out.pageCount()) - 1;
            ++levelNodes;
        }
        up = std::move(next);
    }
    out.markRoot(root);
    report(95);

    CdxHeader header = CdxHeader::make(info.keyLength,
        uint8_t(kOptCompact | kOptCompound | (info.unique ? kOptUnique : 0) | (info.forExpr.empty() ? 0 : kOptFor)),
        info.descending, info.keyExpr, info.forExpr);
    header.setRoot(root);
    headerOffset = cache.reserve(uint32_t(kHeaderSize + out.bytes().size()));
    cache.write(headerOffset, header.raw.data(), header.raw.size());
    cache.write(uint64_t(headerOffset) + kHeaderSize, out.bytes().data(), out.bytes().size());
    report(100);
    return header;
}

} // namespace kv::dbf::cdx
