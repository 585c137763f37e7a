#pragma once
// Writing a whole tag at once: entries sorted, leaves packed full, interior
// levels above them, all on fresh pages at the end of the file, so nothing
// another reader can reach changes until the directory points to the tag.
#include "CdxFile.h"
#include "CdxHeader.h"
#include "CdxKeyList.h"
#include "CdxPageCache.h"

#include <functional>
#include <vector>

namespace kv::dbf::cdx {

// Writes the tag described by info (its keyLength, keyType, descending,
// unique, expressions) and returns its header, whose offset is headerOffset.
// Keys, in any order, must be keyLength long.
CdxHeader buildTag(CdxPageCache &cache, const CdxTagInfo &info, const CdxKeyList &entries,
    const std::function<void(int)> &progress, uint32_t &headerOffset);

} // namespace kv::dbf::cdx
