#pragma once
// One 512-byte node of a tag's B-tree, decoded: keys stored whole, so
// inserts and deletes work on plain arrays and the page is encoded only when
// it is written. Leaves track their encoded size as they change, which tells
// when a leaf must split without encoding it.
#include "CdxBytes.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace kv::dbf::cdx {

// The order of one tree: bytes compared unsigned, ties by record number;
// a descending tag keeps the whole order reversed.
struct KeyOrder {
    int keyLength = 0;
    uint8_t pad = ' '; // byte that trailing-count compression stands for
    bool descending = false;
    uint32_t owner = 0; // header offset of the tree: tells its nodes from another tree's

    int compare(const uint8_t *a, uint32_t ra, const uint8_t *b, uint32_t rb) const
    {
        int c = std::memcmp(a, b, size_t(keyLength));
        if (c == 0)
            c = ra < rb ? -1 : (ra > rb ? 1 : 0);
        else
            c = c < 0 ? -1 : 1;
        return descending ? -c : c;
    }
};

// Bytes per leaf entry needed for record numbers up to maxRecno.
int leafEntryBytes(uint32_t maxRecno, int keyLength);
// Entries an interior node holds.
inline int interiorCapacity(int keyLength)
{
    return kInteriorArea / (keyLength + 8);
}

struct CdxNode {
    uint32_t offset = 0;
    uint32_t owner = 0;
    uint16_t attr = 0;
    uint32_t left = kNoPage;
    uint32_t right = kNoPage;
    int keyLength = 0;
    uint8_t pad = ' ';
    std::vector<uint8_t> keys; // count * keyLength bytes
    std::vector<uint32_t> recnos;
    std::vector<uint32_t> children; // interior nodes only
    bool dirty = false;
    bool released = false; // page no longer in any tree
    bool freeFieldWrong = false; // leaf as read declared other free space than it has

    bool leaf() const { return attr & kAttrLeaf; }
    bool isRoot() const { return attr & kAttrRoot; }
    size_t count() const { return recnos.size(); }
    const uint8_t *key(size_t i) const { return keys.data() + i * size_t(keyLength); }
    std::string_view keyView(size_t i) const { return {reinterpret_cast<const char *>(key(i)), size_t(keyLength)}; }

    // Start over as an empty node of the given tree.
    void reset(const KeyOrder &order, uint16_t attributes);
    void insertAt(size_t pos, const uint8_t *key, uint32_t recno, uint32_t child = 0);
    void eraseAt(size_t pos);
    // Interior nodes: replace the high key of entry pos.
    void setKey(size_t pos, const uint8_t *key, uint32_t recno);
    // Moves entries [from, count) to the end of other.
    void moveTail(size_t from, CdxNode &other);
    bool fits() const;
    // Leaves: bytes the entries take in the page; interior nodes: entries * entry size.
    int usedBytes() const;
    // Bytes stored for entry i's key after sharing a prefix with entry i-1.
    int storedLength(size_t i) const;
    // Bytes stored for entry i's key when it opens a leaf.
    int storedAlone(size_t i) const { return keyLength - trailOf(i); }
    // Recomputes the size bookkeeping from scratch.
    void recount() const;
    // Size bookkeeping is due again (the entries were replaced wholesale).
    void forgetSize() { sized_ = false; }

private:
    int trailOf(size_t i) const;
    void ensureSized() const
    {
        if (!sized_)
            recount();
    }
    // Leaves: sum of storedLength over all entries, and the largest record
    // number. Worked out on the first change, not on reading: a node that is
    // only searched never needs it.
    mutable int storedBytes_ = 0;
    mutable uint32_t maxRecno_ = 0;
    mutable bool sized_ = true;
};

// Decodes a page into node (whose keyLength and pad are set). fileEnd bounds
// child offsets. Returns what is wrong, empty on success; never reads outside
// the page.
QString decodeNode(const uint8_t *page, uint32_t fileEnd, CdxNode &node);
// Encodes a node that fits() into a 512-byte page.
void encodeNode(const CdxNode &node, uint8_t *page);

} // namespace kv::dbf::cdx
