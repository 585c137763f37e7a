#include "CdxBuild.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace kv::dbf::cdx {

namespace {

// Sort record: key bytes packed into a number, so comparisons stay on
// integers instead of chasing every key through memory.
struct SortItem {
    uint64_t head; // the key's columns of the current chunk, packed
    uint32_t rank; // record number, inverted for descending order
    uint32_t index; // entry number: its key is at index * keyLength
};

// Runs shorter than this are sorted by comparison.
constexpr size_t kRadixFrom = 1024;

// A byte position of the keys that differs between entries, with its
// smallest value and the bits its values need above it. Positions where
// every key holds the same byte order nothing and are left out, so keys
// such as "    3" + year + number (mostly blanks and a few digits) fit
// one 64-bit head and sort in one pass.
struct Column {
    size_t pos;
    uint8_t min;
    int bits;
};

// Consecutive columns whose bits fit in one head.
struct Chunk {
    size_t first, last; // columns [first, last)
    int bits = 0;
};

struct SortPlan {
    std::vector<Column> columns;
    std::vector<Chunk> chunks;
};

SortPlan planSort(const uint8_t *keys, size_t count, size_t keyLength)
{
    std::vector<uint8_t> low(keyLength, 0xFF), high(keyLength, 0);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *key = keys + i * keyLength;
        for (size_t b = 0; b < keyLength; ++b) {
            low[b] = std::min(low[b], key[b]);
            high[b] = std::max(high[b], key[b]);
        }
    }
    SortPlan plan;
    for (size_t b = 0; b < keyLength; ++b)
        if (count > 0 && high[b] > low[b])
            plan.columns.push_back({b, low[b], int(std::bit_width(unsigned(high[b] - low[b])))});
    int bits = 64;
    for (size_t c = 0; c < plan.columns.size(); ++c) {
        if (bits + plan.columns[c].bits > 64) {
            plan.chunks.push_back({c, c});
            bits = 0;
        }
        bits += plan.columns[c].bits;
        plan.chunks.back().last = c + 1;
        plan.chunks.back().bits = bits;
    }
    return plan;
}

// Sorts items by head, keeping the order of items with equal heads: one
// pass a byte of the head's low `bits`, skipping bytes every item shares.
// Fewer moves than a comparison sort on the millions of keys of a rebuild.
void radixSortByHead(SortItem *items, size_t n, int bits, std::vector<SortItem> &scratch)
{
    if (scratch.size() < n)
        scratch.resize(n);
    SortItem *from = items;
    SortItem *to = scratch.data();
    for (int shift = 0; shift < bits; shift += 8) {
        size_t offsets[256] = {};
        for (size_t i = 0; i < n; ++i)
            ++offsets[(from[i].head >> shift) & 0xFF];
        if (offsets[(from[0].head >> shift) & 0xFF] == n)
            continue;
        size_t sum = 0;
        for (size_t &offset : offsets)
            sum += std::exchange(offset, sum);
        for (size_t i = 0; i < n; ++i)
            to[offsets[(from[i].head >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != items)
        std::copy(from, from + n, items);
}

// Sorts items[begin, end) by the key columns from chunk `level` on, then by
// record number: by one head at a time, descending into runs that tie.
void sortByChunks(std::vector<SortItem> &items, size_t begin, size_t end, size_t level, const uint8_t *keys,
    size_t keyLength, const SortPlan &plan, bool descending, std::vector<SortItem> &scratch)
{
    const auto byHeadThenRank
        = [](const SortItem &a, const SortItem &b) { return a.head != b.head ? a.head < b.head : a.rank < b.rank; };
    if (level >= plan.chunks.size()) {
        // Every key alike: the record number alone orders them.
        for (size_t i = begin; i < end; ++i)
            items[i].head = 0;
        std::sort(items.begin() + std::ptrdiff_t(begin), items.begin() + std::ptrdiff_t(end), byHeadThenRank);
        return;
    }
    const Chunk &chunk = plan.chunks[level];
    const uint64_t mask = chunk.bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << chunk.bits) - 1;
    for (size_t i = begin; i < end; ++i) {
        const uint8_t *key = keys + size_t(items[i].index) * keyLength;
        uint64_t head = 0;
        for (size_t c = chunk.first; c < chunk.last; ++c) {
            const Column &column = plan.columns[c];
            head = (head << column.bits) | uint64_t(key[column.pos] - column.min);
        }
        items[i].head = descending ? ~head & mask : head;
    }
    // Items in rank order (records read in turn, or a run of the level
    // above) need only a stable sort by head.
    const bool byRank = std::is_sorted(items.begin() + std::ptrdiff_t(begin), items.begin() + std::ptrdiff_t(end),
        [](const SortItem &a, const SortItem &b) { return a.rank < b.rank; });
    if (byRank && end - begin >= kRadixFrom)
        radixSortByHead(items.data() + begin, end - begin, chunk.bits, scratch);
    else
        std::sort(items.begin() + std::ptrdiff_t(begin), items.begin() + std::ptrdiff_t(end), byHeadThenRank);
    if (level + 1 >= plan.chunks.size())
        return;
    const size_t rest = plan.columns[plan.chunks[level + 1].first].pos;
    for (size_t run = begin; run < end;) {
        size_t next = run + 1;
        while (next < end && items[next].head == items[run].head)
            ++next;
        // A run of wholly equal keys is in order already, by record number:
        // costly to sort level by level.
        const uint8_t *first = keys + size_t(items[run].index) * keyLength + rest;
        bool equal = true;
        for (size_t k = run + 1; k < next && equal; ++k)
            equal = std::memcmp(keys + size_t(items[k].index) * keyLength + rest, first, keyLength - rest) == 0;
        if (!equal)
            sortByChunks(items, run, next, level + 1, keys, keyLength, plan, descending, scratch);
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

CdxHeader buildTag(CdxPageCache &cache, const CdxTagInfo &info, const CdxKeyList &entries,
    const std::function<void(int)> &progress, uint32_t &headerOffset)
{
    Progress report(progress);
    report(0);
    KeyOrder order;
    order.keyLength = info.keyLength;
    order.pad = info.keyType == 'C' ? ' ' : 0;
    order.descending = info.storedDescending;
    const size_t kl = size_t(info.keyLength);

    // The keys lie side by side: reading them in sorted order costs one
    // cache miss each.
    const uint8_t *keys = entries.size() > 0 ? entries.key(0) : nullptr;
    std::vector<SortItem> items(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        items[i] = {0, info.storedDescending ? ~entries.recno(i) : entries.recno(i), uint32_t(i)};
    std::vector<SortItem> scratch;
    sortByChunks(
        items, 0, items.size(), 0, keys, kl, planSort(keys, entries.size(), kl), info.storedDescending, scratch);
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
            __builtin_prefetch(keys + size_t(items[i + kAhead].index) * kl);
        const uint8_t *key = keys + size_t(items[i].index) * kl;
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
