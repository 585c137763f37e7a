/*
 * Keeps decoded index nodes in a map keyed by file offset. node() reads and decodes a page on
 * first use and throws when the offset lies outside the file or when a second tree reaches the
 * same node. allocate() reuses released pages before it grows end_, and touch() queues a node in
 * dirty_. writeDirty() sorts that queue and writes neighbouring pages in batched calls. Released
 * nodes stay in the map so later lookups of them fail, and trim() evicts only clean, unreleased
 * nodes, so it must run between operations while no caller holds node references.
 */
#include "CdxPageCache.h"

#include "CdxError.h"

#include <algorithm>

namespace kv::dbf::cdx {

namespace {
// Memory for decoded nodes; a decoded leaf can be far larger than its page
// when its keys compress well, so the budget counts bytes, not nodes.
constexpr size_t kBudget = size_t(24) << 20;
constexpr size_t kWriteRun = 256; // pages per pwrite when writing neighbours together

// Gives a rough memory figure for one node: the struct size plus a fixed overhead plus the key
// bytes, and four bytes for each record-number and child slot. Both the loadedBytes_ counter and
// the full total in trim() use it.
size_t memoryOf(const CdxNode &n)
{
    return sizeof(CdxNode) + 64 + n.keys.capacity() + 4 * (n.recnos.capacity() + n.children.capacity());
}
} // namespace

CdxPageCache::CdxPageCache(PosixFile &file, uint32_t fileEnd)
    : file_(file)
    , end_(fileEnd)
    , trimAt_(kBudget)
{
}

void CdxPageCache::read(uint64_t offset, void *buffer, size_t size) const
{
    const size_t got
        = indexIo(path(), QStringLiteral("прочитать"), [&] { return file_.readSome(offset, buffer, size); });
    // A short read means the range runs past the real end of the file. It is reported at the first
    // offset not read: asking for 512 bytes at 1024 and getting 100 reports 1124.
    if (got < size)
        throwCorrupt(path(), QStringLiteral("смещение %1 за концом файла").arg(offset + got));
}

void CdxPageCache::write(uint64_t offset, const void *buffer, size_t size)
{
    indexIo(path(), QStringLiteral("записать"), [&] { file_.writeExact(offset, buffer, size); });
}

CdxNode &CdxPageCache::node(uint32_t offset, const KeyOrder &order)
{
    auto it = nodes_.find(offset);
    if (it != nodes_.end()) {
        CdxNode &n = *it->second;
        // A page released in this session stays in the map, so a link that still points at it
        // fails here instead of reading stale contents.
        if (n.released)
            throwCorrupt(path(), QStringLiteral("ссылка на освобожденный узел %1").arg(offset));
        // The same page reached with a different owner or key length means two trees share it.
        if (n.owner != order.owner || n.keyLength != order.keyLength)
            throwCorrupt(path(), QStringLiteral("узел %1 входит в два дерева").arg(offset));
        return n;
    }
    // The offset must be page aligned, lie past the header, and have the whole page fit below end_
    // before any read happens.
    if (offset % kPage != 0 || offset < kHeaderSize || uint64_t(offset) + kPage > end_)
        throwCorrupt(path(), QStringLiteral("ссылка на узел %1 вне файла").arg(offset));
    uint8_t page[kPage];
    read(offset, page, kPage);
    auto n = std::make_unique<CdxNode>();
    // The node is reset with the caller's order first; decodeNode then fills it from the page, and
    // an empty problem string means success.
    n->reset(order, 0);
    n->offset = offset;
    const QString problem = decodeNode(page, end_, *n);
    if (!problem.isEmpty())
        throwCorrupt(path(), QStringLiteral("узел %1: %2").arg(offset).arg(problem));
    CdxNode &ref = *n;
    // Only nodes read from disk count toward the trim threshold; allocate() adds nothing here.
    loadedBytes_ += memoryOf(ref);
    nodes_.emplace(offset, std::move(n));
    return ref;
}

CdxNode &CdxPageCache::allocate(const KeyOrder &order, uint16_t attr)
{
    uint32_t offset;
    // Pages released in this session are reused last in, first out, before the file grows.
    if (!released_.empty()) {
        offset = released_.back();
        released_.pop_back();
    } else {
        offset = reserve(kPage);
    }
    // operator[] finds the map entry a released page left behind, which still holds the old node
    // object. reset clears that node, and touch marks it dirty again because release cleared the
    // flag.
    auto &slot = nodes_[offset];
    if (!slot)
        slot = std::make_unique<CdxNode>();
    slot->reset(order, attr);
    slot->offset = offset;
    touch(*slot);
    return *slot;
}

void CdxPageCache::release(CdxNode &node)
{
    // Clearing dirty stops writeDirty() from writing the page, even though its offset may still
    // sit in dirty_.
    node.released = true;
    node.dirty = false;
    released_.push_back(node.offset);
}

void CdxPageCache::touch(CdxNode &node)
{
    // The flag keeps repeated touches from growing dirty_. A node that is released and then
    // reallocated can still be listed twice, which writeDirty() removes.
    if (!node.dirty) {
        node.dirty = true;
        dirty_.push_back(node.offset);
    }
}

uint32_t CdxPageCache::reserve(uint32_t bytes)
{
    const uint32_t offset = end_;
    // When this throws, end_ is left unchanged.
    if (uint64_t(end_) + bytes > 0xFFFFFE00u)
        throwUsage(path(), QStringLiteral("индексный файл превысил 4 ГБ"));
    end_ += bytes;
    return offset;
}

bool CdxPageCache::hasDirty(uint32_t owner) const
{
    // Each node's flag is checked rather than dirty_ alone, because released nodes can remain
    // listed there.
    for (uint32_t offset : dirty_) {
        auto it = nodes_.find(offset);
        if (it != nodes_.end() && it->second->dirty && it->second->owner == owner)
            return true;
    }
    return false;
}

void CdxPageCache::writeDirty()
{
    // Sorting brings neighbouring pages together so runs can be found. Without the dedup step a
    // duplicated offset would be encoded and written twice.
    std::sort(dirty_.begin(), dirty_.end());
    dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
    std::vector<CdxNode *> pending;
    pending.reserve(dirty_.size());
    for (uint32_t offset : dirty_) {
        auto it = nodes_.find(offset);
        if (it != nodes_.end() && it->second->dirty)
            pending.push_back(it->second.get());
    }
    // Neighbouring pages go out in one call: a big rebuild writes long runs.
    std::vector<uint8_t> run;
    size_t i = 0;
    while (i < pending.size()) {
        size_t j = i + 1;
        // A run continues while each offset is exactly one page past the previous one and the run
        // is shorter than kWriteRun pages. For example, pages at P, P+kPage, P+2·kPage and
        // P+5·kPage give one write of three pages and one write of a single page.
        while (j < pending.size() && j - i < kWriteRun && pending[j]->offset == pending[j - 1]->offset + kPage)
            ++j;
        run.resize((j - i) * kPage);
        for (size_t k = i; k < j; ++k)
            encodeNode(*pending[k], run.data() + (k - i) * kPage);
        write(pending[i]->offset, run.data(), run.size());
        i = j;
    }
    // Flags are cleared only after every write succeeds. If a write throws, the nodes stay dirty
    // and stay listed in dirty_, so a later call writes them again.
    for (CdxNode *n : pending)
        n->dirty = false;
    dirty_.clear();
}

void CdxPageCache::dropAll(uint32_t fileEnd)
{
    // Node objects are destroyed outright: every reference into the cache dies, and changes not
    // yet written are lost.
    nodes_.clear();
    dirty_.clear();
    released_.clear();
    end_ = fileEnd;
    loadedBytes_ = 0;
    trimAt_ = kBudget;
}

void CdxPageCache::dropOwner(uint32_t owner)
{
    for (auto it = nodes_.begin(); it != nodes_.end();) {
        // Dirty nodes are kept so their changes still reach the file, and released nodes are kept
        // so later links to them still fail.
        if (it->second->owner == owner && !it->second->dirty && !it->second->released)
            it = nodes_.erase(it);
        else
            ++it;
    }
}

void CdxPageCache::trim()
{
    // Reading is what fills the cache; edits grow nodes only a little.
    if (loadedBytes_ <= trimAt_)
        return;
    size_t total = 0;
    for (const auto &[offset, n] : nodes_)
        total += memoryOf(*n);
    // Leaves go first: interior nodes are few and on every path.
    for (int pass = 0; pass < 2 && total > kBudget * 3 / 4; ++pass) {
        for (auto it = nodes_.begin(); it != nodes_.end() && total > kBudget * 3 / 4;) {
            const CdxNode &n = *it->second;
            if (!n.dirty && !n.released && (pass == 1 || n.leaf())) {
                total -= memoryOf(n);
                it = nodes_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // What is left may be dirty and cannot go: look again once as much more is read.
    loadedBytes_ = total;
    // The next trim waits until loaded bytes reach the budget or twice what remains. For example,
    // 20 MiB of dirty nodes left over puts the threshold at 40 MiB.
    trimAt_ = std::max(kBudget, total * 2);
}

} // namespace kv::dbf::cdx
