#pragma once
// State of an open index file, shared by CdxFile and its cursors.
#include "CdxFile.h"
#include "CdxHeader.h"
#include "CdxPageCache.h"
#include "PosixFile.h"

#include <memory>
#include <vector>

namespace kv::dbf {

struct CdxFile::Impl {
    QString path;
    PosixFile file; // before the cache, which refers to it
    bool readOnly = false;
    std::unique_ptr<cdx::CdxPageCache> cache;
    cdx::CdxHeader dir; // the directory's header
    std::vector<CdxTagInfo> infos; // tag numbers stay put for the life of the object
    std::vector<cdx::CdxHeader> headers; // one per tag
    std::vector<bool> headerDirty;
    bool changed = false; // something awaits flush()
    uint64_t generation = 0; // bumped by every change of any tree

    cdx::KeyOrder directoryOrder() const;
    // The order of the tag's tree as stored (ascending unless an older
    // descending layout was found).
    cdx::KeyOrder order(int tag) const;
    // Whether the tag's order runs against the tree's: a descending tag
    // stored ascending.
    bool walksBackwards(int tag) const
    {
        const CdxTagInfo &info = infos[size_t(tag)];
        return info.descending && !info.storedDescending;
    }
    bool storedDescending(int tag);
    void checkTag(int tag) const;
    void requireWritable() const;
    uint32_t fileSize() const;
    // Reads the directory's tree and every tag header. Tags already known
    // (by name) keep their numbers and key types; new ones are appended.
    void loadTags();
};

} // namespace kv::dbf
