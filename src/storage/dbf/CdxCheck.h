#pragma once
// Full walk of the file's trees for CdxFile::check(): order of keys, high
// keys of interior entries, node attributes, sibling links, pages used twice.
#include "CdxPageCache.h"

#include <QString>
#include <vector>

namespace kv::dbf::cdx {

struct CheckedTree {
    QString label; // "Тег NAME" or the directory's name, put before each fault
    KeyOrder order;
    uint32_t root = 0;
};

// headers: offsets of the 1024-byte headers (directory and tags), which no
// node may occupy. Returns the faults found, empty when all is sound.
std::vector<QString> checkTrees(
    CdxPageCache &cache, const std::vector<CheckedTree> &trees, const std::vector<uint32_t> &headers);

} // namespace kv::dbf::cdx
