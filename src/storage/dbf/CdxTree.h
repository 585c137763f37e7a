#pragma once
// B-tree operations on one tree of the file (a tag or the directory of tags):
// search, insert with node splits, delete with removal of emptied nodes, and
// walks. Interior entries carry the last key and record number of their child.
#include "CdxPageCache.h"

#include <functional>
#include <vector>

namespace kv::dbf::cdx {

class CdxTree {
public:
    CdxTree(CdxPageCache &cache, const KeyOrder &order, uint32_t root);

    // The root moves when it splits or when a one-child root is folded.
    uint32_t root() const { return root_; }

    // Adds the entry; an entry already there is left alone.
    void insert(const uint8_t *key, uint32_t recno);
    // false when the entry is not in the tree.
    bool erase(const uint8_t *key, uint32_t recno);

    // A place in a leaf; leaf == kNoPage stands for "no entry".
    struct Pos {
        uint32_t leaf = kNoPage;
        size_t index = 0;
        bool valid() const { return leaf != kNoPage; }
    };
    // Tells whether an entry is at or after the place sought; must be
    // monotone along the tree's order.
    using Bound = std::function<bool(const uint8_t *key, uint32_t recno)>;
    // The first entry for which atOrAfter holds.
    Pos lowerBound(const Bound &atOrAfter);
    Pos first();
    Pos last();
    Pos next(Pos p);
    Pos prev(Pos p);
    const CdxNode &leafAt(Pos p);
    // Entries from a to b, both included (0 when b comes before a). Only
    // the leaves of a and b are decoded: of those between, the page head
    // gives the entry count and the link to the next.
    uint64_t countBetween(Pos a, Pos b);
    // The entry n places after `from` (before it when backwards), found the
    // same way; invalid when the tree ends first.
    Pos advance(Pos from, uint64_t n, bool backwards);

    // Every entry in order, found through the child links.
    void forEach(const std::function<void(const uint8_t *key, uint32_t recno)> &visit);

private:
    struct Step {
        CdxNode *node;
        size_t index;
    };
    using Path = std::vector<Step>;

    struct LeafHead {
        bool valid = false;
        uint32_t count = 0;
        uint32_t left = kNoPage;
        uint32_t right = kNoPage;
    };
    // Reads the heads of the leaves a walk along the leaf links passes.
    class HeadReader {
    public:
        HeadReader(CdxTree &tree, bool forward)
            : tree_(tree)
            , forward_(forward)
        {
        }
        // Invalid for kNoPage; throws when the link leads outside the leaves.
        LeafHead at(uint32_t offset);

    private:
        CdxTree &tree_;
        bool forward_;
        std::vector<uint8_t> block_;
        uint32_t blockStart_ = 0;
        uint32_t steps_ = 0;
    };

    CdxNode &load(uint32_t offset);
    CdxNode &childOf(const CdxNode &parent, size_t i, size_t depth);
    Path descend(const uint8_t *key, uint32_t recno);
    // Copies a node's last entry into its parents while it is their last.
    void updateHighKeys(Path &path, size_t level);
    void splitIfNeeded(Path &path, size_t level, bool appended);
    std::vector<size_t> chooseCuts(const CdxNode &node, bool appended) const;
    void removeNode(Path &path, size_t level);
    void foldRoot();
    // First entry at or after the leaf at offset, walking right siblings;
    // after is the leaf it is reached from, whose entries must come before.
    Pos firstFrom(uint32_t offset, const CdxNode *after);
    Pos lastFrom(uint32_t offset, const CdxNode *before);
    [[noreturn]] void corrupt(const QString &detail) const;

    CdxPageCache &cache_;
    KeyOrder order_;
    uint32_t root_;
};

} // namespace kv::dbf::cdx
