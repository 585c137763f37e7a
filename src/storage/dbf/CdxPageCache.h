#pragma once
// Pages of one index file: decoded nodes kept in memory, read on first use, changed in memory and written together by
// writeDirty(). New pages come from pages released in this session or from the end of the file.
#include "CdxNode.h"
#include "PosixFile.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kv::dbf::cdx {

class CdxPageCache {
public:
    // The file stays the caller's and must outlive the cache.
    CdxPageCache(PosixFile &file, uint32_t fileEnd);

    const QString &path() const { return file_.path(); }
    // First byte past the file and every page allocated since.
    uint32_t end() const { return end_; }

    // The node at offset, read and decoded on first use. Throws IndexCorrupt
    // when the offset is impossible, the page does not decode, or the node
    // belongs to another tree.
    CdxNode &node(uint32_t offset, const KeyOrder &order);
    CdxNode &allocate(const KeyOrder &order, uint16_t attr);
    // The node at offset when it is in memory (it may be newer than the
    // page on disk), else null.
    const CdxNode *cached(uint32_t offset) const
    {
        const auto it = nodes_.find(offset);
        return it == nodes_.end() || it->second->released ? nullptr : it->second.get();
    }
    // The page left every tree: it is not written and may be reused.
    void release(CdxNode &node);
    void touch(CdxNode &node);
    // Space at the end of the file for pages written directly (tag builds).
    uint32_t reserve(uint32_t bytes);

    void read(uint64_t offset, void *buffer, size_t size) const;
    void write(uint64_t offset, const void *buffer, size_t size);

    bool hasDirty() const { return !dirty_.empty(); }
    bool hasDirty(uint32_t owner) const;
    void writeDirty();
    // Forgets every node, e.g. after another process changed the file.
    // fileEnd is the file's size now.
    void dropAll(uint32_t fileEnd);
    // The file grew by pages no tree of ours refers to yet.
    void growEnd(uint32_t fileEnd) { end_ = std::max(end_, fileEnd); }
    // Forgets the clean nodes of one tree.
    void dropOwner(uint32_t owner);
    // Evicts clean nodes when they take too much memory. Only between
    // operations: references to nodes die.
    void trim();

private:
    PosixFile &file_;
    uint32_t end_;
    std::unordered_map<uint32_t, std::unique_ptr<CdxNode>> nodes_;
    std::vector<uint32_t> dirty_; // offsets touched since the last write, unsorted
    std::vector<uint32_t> released_; // pages free for reuse
    size_t loadedBytes_ = 0; // memory of the nodes read since the last trim, roughly
    size_t trimAt_;
};

} // namespace kv::dbf::cdx
