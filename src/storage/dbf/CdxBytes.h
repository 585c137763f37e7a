#pragma once
// Sizes and byte-order helpers of the compact compound index file.
#include <cstdint>

namespace kv::dbf::cdx {

constexpr uint32_t kPage = 512; // every node is one page
constexpr uint32_t kHeaderSize = 1024; // the directory and each tag start with a header this long
constexpr uint32_t kNoPage = 0xFFFFFFFFu; // "no sibling" in node links
constexpr int kLeafArea = 488; // bytes after the 24-byte leaf header
constexpr int kInteriorArea = 500; // bytes after the 12-byte interior header
constexpr int kMaxKeyLength = 240;
constexpr int kNameLength = 10; // key length of the directory: tag names
constexpr int kMaxDepth = 64; // deeper than this only through a cycle

constexpr uint16_t kAttrRoot = 1;
constexpr uint16_t kAttrLeaf = 2;
// Visual FoxPro sets a third bit on some nodes; it is kept as read and
// carries no meaning for the tree.
constexpr uint16_t kAttrAll = 7;

inline uint16_t le16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t le32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint32_t be32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void putLe16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void putLe32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline void putBe32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (24 - 8 * i));
}

} // namespace kv::dbf::cdx
