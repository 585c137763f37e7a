/*
 * Implements B-tree search, insert, delete and walks over nodes from the shared page cache, where
 * each interior entry holds the last key and record number of its child. An update calls descend()
 * to record a Path of node-and-index steps, changes the leaf, then climbs that Path to refresh
 * high keys, split overfull nodes into fresh pages or remove emptied ones. After a delete, a root
 * left with one child is folded. Walks follow leaf sibling links, and countBetween and advance
 * read only page heads through HeadReader. Each link followed is bounded by a depth or step limit,
 * so cycles in a damaged file throw instead of looping.
 */
#include "CdxTree.h"

#include "CdxError.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace kv::dbf::cdx {

CdxTree::CdxTree(CdxPageCache &cache, const KeyOrder &order, uint32_t root)
    : cache_(cache)
    , order_(order)
    , root_(root)
{
}

void CdxTree::corrupt(const QString &detail) const
{
    throwCorrupt(cache_.path(), detail);
}

CdxNode &CdxTree::load(uint32_t offset)
{
    return cache_.node(offset, order_);
}

CdxNode &CdxTree::childOf(const CdxNode &parent, size_t i, size_t depth)
{
    // depth counts the levels already taken; going past kMaxDepth means the child links form a
    // cycle.
    if (depth >= size_t(kMaxDepth))
        corrupt(QStringLiteral("дерево глубже %1 уровней: ссылки узлов зациклены").arg(kMaxDepth));
    return load(parent.children[i]);
}

CdxTree::Path CdxTree::descend(const uint8_t *key, uint32_t recno)
{
    Path path;
    CdxNode *n = &load(root_);
    for (;;) {
        // First entry not before the target.
        size_t lo = 0, hi = n->count();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (order_.compare(n->key(mid), n->recnos[mid], key, recno) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (n->leaf()) {
            path.push_back({n, lo});
            return path;
        }
        // Past every high key: the last child takes it and its high key grows.
        if (lo == n->count())
            lo = n->count() - 1;
        path.push_back({n, lo});
        n = &childOf(*n, lo, path.size());
    }
}

void CdxTree::insert(const uint8_t *key, uint32_t recno)
{
    Path path = descend(key, recno);
    const Step s = path.back();
    CdxNode &leaf = *s.node;
    // The same key and record number are already present, so nothing changes and the tree never
    // holds a duplicate entry.
    if (s.index < leaf.count() && order_.compare(leaf.key(s.index), leaf.recnos[s.index], key, recno) == 0)
        return;
    leaf.insertAt(s.index, key, recno);
    cache_.touch(leaf);
    // An entry added at the end of a leaf changes the leaf's last key. The parents' high keys must
    // follow before a split reads them.
    const bool appended = s.index + 1 == leaf.count();
    const size_t level = path.size() - 1;
    if (appended)
        updateHighKeys(path, level);
    splitIfNeeded(path, level, appended);
}

bool CdxTree::erase(const uint8_t *key, uint32_t recno)
{
    Path path = descend(key, recno);
    const Step s = path.back();
    CdxNode &leaf = *s.node;
    // descend stops at the first entry not before the target, so the entry exists only if that
    // slot compares equal.
    if (s.index >= leaf.count() || order_.compare(leaf.key(s.index), leaf.recnos[s.index], key, recno) != 0)
        return false;
    const bool wasLast = s.index + 1 == leaf.count();
    leaf.eraseAt(s.index);
    cache_.touch(leaf);
    const size_t level = path.size() - 1;
    // An emptied leaf below the root is unlinked and freed, while an emptied root leaf stays as
    // the empty tree.
    if (leaf.count() == 0) {
        if (level > 0)
            removeNode(path, level);
    } else {
        if (level > 0 && wasLast)
            updateHighKeys(path, level);
        // A leaf another writer packed tighter than we write may still not
        // fit after losing an entry (its neighbours share other prefixes now).
        splitIfNeeded(path, level, false);
    }
    // A removal can leave the root with a single child, which foldRoot collapses.
    foldRoot();
    return true;
}

void CdxTree::updateHighKeys(Path &path, size_t level)
{
    // The climb continues only while the changed entry is its parent's last entry. Once a parent
    // already holds the key, or the step is not the parent's last entry, higher levels cannot
    // change.
    for (size_t l = level; l > 0; --l) {
        const CdxNode &child = *path[l].node;
        // An empty child has no last key to copy; removeNode deals with it.
        if (child.count() == 0)
            return;
        const size_t last = child.count() - 1;
        const Step up = path[l - 1];
        CdxNode &parent = *up.node;
        if (order_.compare(parent.key(up.index), parent.recnos[up.index], child.key(last), child.recnos[last]) == 0)
            return;
        parent.setKey(up.index, child.key(last), child.recnos[last]);
        cache_.touch(parent);
        if (up.index + 1 != parent.count())
            return;
    }
}

void CdxTree::splitIfNeeded(Path &path, size_t level, bool appended)
{
    CdxNode &node = *path[level].node;
    if (node.fits())
        return;
    // Cuts are the indices where the node's tail moves to new pieces, and the node keeps the
    // entries before the first cut.
    const std::vector<size_t> cuts = chooseCuts(node, appended);
    // Pieces take the node's type flags without the root flag.
    const uint16_t attr = uint16_t(node.attr & ~kAttrRoot);
    std::vector<CdxNode *> pieces(cuts.size());
    // Cuts are applied from the last one backwards, so each earlier index still points into the
    // shrinking node. With 10 entries and cuts {4, 7}, entries 7..9 go to piece 1, then 4..6 go to
    // piece 0, and the node keeps 0..3.
    for (size_t k = cuts.size(); k-- > 0;) {
        CdxNode &piece = cache_.allocate(order_, attr);
        node.moveTail(cuts[k], piece);
        pieces[k] = &piece;
    }
    // New nodes go right of the old one in the sibling chain.
    const uint32_t oldRight = node.right;
    CdxNode *prev = &node;
    for (CdxNode *p : pieces) {
        prev->right = p->offset;
        p->left = prev->offset;
        prev = p;
    }
    prev->right = oldRight;
    // The former right neighbour must point back at the last piece, or leftward walks would skip
    // the pieces.
    if (oldRight != kNoPage) {
        CdxNode &r = load(oldRight);
        r.left = prev->offset;
        cache_.touch(r);
    }
    cache_.touch(node);

    if (level == 0) {
        // The root split: a new root above the pieces, one level taller.
        node.attr = attr;
        CdxNode &top = cache_.allocate(order_, kAttrRoot);
        auto addChild = [&top](const CdxNode &c) {
            const size_t last = c.count() - 1;
            top.insertAt(top.count(), c.key(last), c.recnos[last], c.offset);
        };
        addChild(node);
        for (const CdxNode *p : pieces)
            addChild(*p);
        root_ = top.offset;
        // Putting the new root at the front keeps path[level] matching the depth. The recursive
        // call then splits the new root too if its entries for many pieces do not fit.
        path.insert(path.begin(), Step {&top, 0});
        splitIfNeeded(path, 0, false);
        return;
    }
    const Step up = path[level - 1];
    CdxNode &parent = *up.node;
    const size_t last = node.count() - 1;
    // The parent entry now covers only the entries the node kept, so its key drops to the node's
    // new last key. The pieces are inserted right after it, in order.
    parent.setKey(up.index, node.key(last), node.recnos[last]);
    for (size_t k = 0; k < pieces.size(); ++k) {
        const CdxNode &p = *pieces[k];
        const size_t pl = p.count() - 1;
        parent.insertAt(up.index + 1 + k, p.key(pl), p.recnos[pl], p.offset);
    }
    cache_.touch(parent);
    // The append hint goes up only when the pieces landed at the end of the parent, so loading
    // keys in order keeps filling the left nodes at every level.
    const bool atEnd = appended && up.index + 1 + pieces.size() == parent.count();
    splitIfNeeded(path, level - 1, atEnd);
}

std::vector<size_t> CdxTree::chooseCuts(const CdxNode &node, bool appended) const
{
    const size_t n = node.count();
    if (!node.leaf()) {
        // Interior entries have a fixed size. Up to twice the capacity gives one cut: at cap when
        // appending, else at the midpoint. Above that, there is a cut every cap entries. With cap
        // 10, 15 entries split 8/7, or 10/5 when appending, and 21 entries give cuts 10 and 20.
        const size_t cap = size_t(interiorCapacity(node.keyLength));
        if (n <= 2 * cap)
            return {appended ? cap : (n + 1) / 2};
        std::vector<size_t> cuts;
        for (size_t c = cap; c < n; c += cap)
            cuts.push_back(c);
        return cuts;
    }
    // Leaf sizes of [a, b): the first key of a leaf shares nothing.
    std::vector<int> alone(n);
    std::vector<long> linked(n + 1, 0); // linked[i]: stored bytes of entries 1..i-1 after their predecessor
    std::vector<uint32_t> maxBefore(n + 1, 0), maxFrom(n + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        alone[i] = node.storedAlone(i);
        linked[i + 1] = linked[i] + (i == 0 ? 0 : node.storedLength(i));
        maxBefore[i + 1] = std::max(maxBefore[i], node.recnos[i]);
    }
    for (size_t i = n; i-- > 0;)
        maxFrom[i] = std::max(maxFrom[i + 1], node.recnos[i]);
    auto size = [&](size_t a, size_t b, uint32_t maxRecno) {
        // Size of a leaf holding [a, b): the full size of entry a, the compressed sizes of
        // a+1..b-1, and fixed bytes per entry. For a=2 and b=5, linked[5]-linked[3] is
        // storedLength(3)+storedLength(4).
        return long(alone[a]) + (linked[b] - linked[a + 1]) + long(b - a) * leafEntryBytes(maxRecno, node.keyLength);
    };
    // Appending (keys arriving in order) leaves the left leaf full; else halves.
    size_t best = 0;
    long bestScore = 0;
    for (size_t k = 1; k < n; ++k) {
        const long left = size(0, k, maxBefore[k]);
        const long right = size(k, n, maxFrom[k]);
        if (left > kLeafArea || right > kLeafArea)
            continue;
        // When appending, a score of -k favours the largest cut that fits, so the left leaf ends
        // up fullest. Otherwise the smallest size difference wins, and best == 0 means no cut has
        // fitted yet.
        const long score = appended ? -long(k) : std::labs(left - right);
        if (best == 0 || score < bestScore) {
            best = k;
            bestScore = score;
        }
    }
    if (best != 0)
        return {best};
    // No two leaves hold it (long keys losing their shared prefix): as many as it takes.
    std::vector<size_t> cuts;
    size_t start = 0;
    while (start < n) {
        size_t end = start + 1;
        uint32_t maxRecno = node.recnos[start];
        while (end < n) {
            const uint32_t m = std::max(maxRecno, node.recnos[end]);
            if (size(start, end + 1, m) > kLeafArea)
                break;
            maxRecno = m;
            ++end;
        }
        if (end < n)
            cuts.push_back(end);
        start = end;
    }
    return cuts;
}

void CdxTree::removeNode(Path &path, size_t level)
{
    CdxNode &node = *path[level].node;
    // The node is unlinked from its siblings before release, so leaf walks never reach the freed
    // page.
    if (node.left != kNoPage) {
        CdxNode &l = load(node.left);
        l.right = node.right;
        cache_.touch(l);
    }
    if (node.right != kNoPage) {
        CdxNode &r = load(node.right);
        r.left = node.left;
        cache_.touch(r);
    }
    cache_.release(node);
    const Step up = path[level - 1];
    CdxNode &parent = *up.node;
    const bool wasLast = up.index + 1 == parent.count();
    parent.eraseAt(up.index);
    cache_.touch(parent);
    // An emptied parent is removed in turn, while an emptied root becomes an empty leaf root.
    if (parent.count() == 0) {
        if (level - 1 > 0)
            removeNode(path, level - 1);
        else
            parent.reset(order_, kAttrRoot | kAttrLeaf); // the tree is empty
        return;
    }
    // Erasing the parent's last entry changes its last key, so the levels above must follow.
    if (wasLast && level - 1 > 0)
        updateHighKeys(path, level - 1);
}

void CdxTree::foldRoot()
{
    // The loop is bounded by kMaxDepth so a cycle of single-child roots cannot run forever.
    for (int guard = 0; guard < kMaxDepth; ++guard) {
        CdxNode &top = load(root_);
        if (top.leaf() || top.count() != 1)
            return;
        CdxNode &only = load(top.children[0]);
        // The single child becomes the root: it gets the root flag and loses its sibling links,
        // and the old root page is released.
        only.attr |= kAttrRoot;
        only.left = only.right = kNoPage;
        cache_.touch(only);
        cache_.release(top);
        root_ = only.offset;
    }
}

CdxTree::Pos CdxTree::lowerBound(const Bound &atOrAfter)
{
    // Binary search for the first entry the monotone predicate accepts, giving count() when none
    // does.
    auto firstTrue = [&atOrAfter](const CdxNode &n) {
        size_t lo = 0, hi = n.count();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (atOrAfter(n.key(mid), n.recnos[mid]))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    CdxNode *n = &load(root_);
    size_t depth = 0;
    while (!n->leaf()) {
        size_t j = firstTrue(*n);
        // As in descend, a bound past every high key takes the last child. The leaf search there
        // finds nothing and the walk goes on to the right.
        if (j == n->count())
            j = n->count() - 1;
        n = &childOf(*n, j, ++depth);
    }
    const size_t i = firstTrue(*n);
    if (i < n->count())
        return {n->offset, i};
    // firstFrom also steps over empty leaves and returns an invalid Pos at the end of the tree.
    return firstFrom(n->right, n);
}

CdxTree::Pos CdxTree::first()
{
    CdxNode *n = &load(root_);
    for (size_t depth = 1; !n->leaf(); ++depth)
        n = &childOf(*n, 0, depth);
    // An empty leaf, such as the root of an empty tree, continues along its right link, and with
    // no link the result is an invalid Pos.
    return n->count() ? Pos {n->offset, 0} : firstFrom(n->right, n);
}

CdxTree::Pos CdxTree::last()
{
    CdxNode *n = &load(root_);
    for (size_t depth = 1; !n->leaf(); ++depth)
        n = &childOf(*n, n->count() - 1, depth);
    return n->count() ? Pos {n->offset, n->count() - 1} : lastFrom(n->left, n);
}

CdxTree::LeafHead CdxTree::HeadReader::at(uint32_t offset)
{
    if (offset == kNoPage)
        return {};
    // Every call counts a step; more steps than there are pages in the file means the links form a
    // cycle.
    if (++steps_ > tree_.cache_.end() / kPage)
        tree_.corrupt(QStringLiteral("ссылки между листами зациклены"));
    if (offset % kPage != 0 || offset < kHeaderSize || uint64_t(offset) + kPage > tree_.cache_.end())
        tree_.corrupt(QStringLiteral("ссылка на узел %1 вне файла").arg(offset));
    // A node in memory may be newer than its page on disk, so its count and links win over the
    // file's bytes.
    if (const CdxNode *c = tree_.cache_.cached(offset)) {
        if (!c->leaf())
            tree_.corrupt(QStringLiteral("ссылка с листа на внутренний узел %1").arg(offset));
        return {true, uint32_t(c->count()), c->left, c->right};
    }
    // Leaves built together lie side by side: read their heads in blocks,
    // ahead in the direction of the walk.
    constexpr uint32_t kBlock = 64 * 1024;
    // The loaded block is reused while the 12 head bytes lie inside it. Otherwise up to kBlock
    // bytes are read, starting at the page when walking right or ending at the page's end when
    // walking left. The block never starts before the header or runs past end().
    if (block_.empty() || offset < blockStart_ || offset + 12 > blockStart_ + block_.size()) {
        const uint32_t end = tree_.cache_.end();
        blockStart_ = forward_ ? offset
                               : std::max<uint32_t>(kHeaderSize, offset + kPage > kBlock ? offset + kPage - kBlock : 0);
        block_.resize(std::min<uint32_t>(kBlock, end - blockStart_));
        tree_.cache_.read(blockStart_, block_.data(), block_.size());
    }
    const uint8_t *head = block_.data() + (offset - blockStart_);
    if (!(le16(head) & kAttrLeaf))
        tree_.corrupt(QStringLiteral("ссылка с листа на внутренний узел %1").arg(offset));
    // Bytes 0, 2, 4 and 8 of the head, little-endian, hold the attribute flags, the entry count,
    // the left link and the right link.
    return {true, le16(head + 2), le32(head + 4), le32(head + 8)};
}

uint64_t CdxTree::countBetween(Pos a, Pos b)
{
    if (!a.valid() || !b.valid())
        return 0;
    // Both ends count, so indices 3 and 7 in one leaf give 5.
    if (a.leaf == b.leaf)
        return b.index >= a.index ? b.index - a.index + 1 : 0;
    const CdxNode &start = load(a.leaf);
    uint64_t n = start.count() - a.index;
    HeadReader heads(*this, true);
    // Head counts of the leaves strictly between a and b are summed, then b's entries up to
    // b.index are added. With a at index 2 of a 10-entry leaf, one middle leaf of 8 and b.index 4,
    // the result is 8 + 8 + 5 = 21.
    for (uint32_t offset = start.right; offset != b.leaf;) {
        const LeafHead head = heads.at(offset);
        if (!head.valid)
            return 0; // b is not to the right of a
        n += head.count;
        offset = head.right;
    }
    return n + b.index + 1;
}

CdxTree::Pos CdxTree::advance(Pos from, uint64_t n, bool backwards)
{
    if (!from.valid())
        return {};
    const CdxNode &start = load(from.leaf);
    HeadReader heads(*this, !backwards);
    if (!backwards) {
        if (from.index + n < start.count())
            return {from.leaf, size_t(from.index + n)};
        // The rest is spent leaf by leaf. From index 7 of 10 with n 5, 3 places remain after this
        // leaf's last entry is passed, and a following 4-entry leaf gives index 2.
        n -= start.count() - from.index;
        for (uint32_t offset = start.right;;) {
            const LeafHead head = heads.at(offset);
            if (!head.valid)
                return {};
            if (n < head.count)
                return {offset, size_t(n)};
            n -= head.count;
            offset = head.right;
        }
    }
    if (n <= from.index)
        return {from.leaf, size_t(from.index - n)};
    // After the first from.index + 1 places are used, n counts back from the left neighbour's last
    // entry. From index 2 with n 5, 2 remain, and a 4-entry leaf gives index 1.
    n -= from.index + 1;
    for (uint32_t offset = start.left;;) {
        const LeafHead head = heads.at(offset);
        if (!head.valid)
            return {};
        if (n < head.count)
            return {offset, size_t(head.count - 1 - n)};
        n -= head.count;
        offset = head.left;
    }
}

const CdxNode &CdxTree::leafAt(Pos p)
{
    const CdxNode &n = load(p.leaf);
    // A Pos kept across edits can go stale; a page that is no longer a leaf or is now too short
    // throws instead of reading past its entries.
    if (!n.leaf() || p.index >= n.count())
        corrupt(QStringLiteral("узел %1 изменился без ведома индекса").arg(p.leaf));
    return n;
}

CdxTree::Pos CdxTree::next(Pos p)
{
    const CdxNode &n = leafAt(p);
    if (p.index + 1 < n.count())
        return {p.leaf, p.index + 1};
    return firstFrom(n.right, &n);
}

CdxTree::Pos CdxTree::prev(Pos p)
{
    const CdxNode &n = leafAt(p);
    if (p.index > 0)
        return {p.leaf, p.index - 1};
    return lastFrom(n.left, &n);
}

CdxTree::Pos CdxTree::firstFrom(uint32_t offset, const CdxNode *after)
{
    const uint8_t *refKey = nullptr;
    uint32_t refRecno = 0;
    if (after && after->count()) {
        refKey = after->key(after->count() - 1);
        refRecno = after->recnos[after->count() - 1];
    }
    // Each step must go forward in key order, so a cycle of links is caught.
    for (uint32_t steps = 0; offset != kNoPage; ++steps) {
        // Empty leaves have no key to compare, so a loop through them is bounded by the page count
        // instead.
        if (steps > cache_.end() / kPage)
            corrupt(QStringLiteral("ссылки между листами зациклены"));
        const CdxNode &n = load(offset);
        if (!n.leaf())
            corrupt(QStringLiteral("сосед листа — не лист (узел %1)").arg(offset));
        if (n.count()) {
            // The first non-empty leaf found must start strictly after the leaf the walk came
            // from.
            if (refKey && order_.compare(n.key(0), n.recnos[0], refKey, refRecno) <= 0)
                corrupt(QStringLiteral("лист %1 связан с соседом не по порядку ключей").arg(offset));
            return {offset, 0};
        }
        offset = n.right;
    }
    return {};
}

CdxTree::Pos CdxTree::lastFrom(uint32_t offset, const CdxNode *before)
{
    const uint8_t *refKey = nullptr;
    uint32_t refRecno = 0;
    if (before && before->count()) {
        refKey = before->key(0);
        refRecno = before->recnos[0];
    }
    for (uint32_t steps = 0; offset != kNoPage; ++steps) {
        if (steps > cache_.end() / kPage)
            corrupt(QStringLiteral("ссылки между листами зациклены"));
        const CdxNode &n = load(offset);
        if (!n.leaf())
            corrupt(QStringLiteral("сосед листа — не лист (узел %1)").arg(offset));
        if (n.count()) {
            const size_t last = n.count() - 1;
            // Walking left, the found leaf's last entry must come strictly before the starting
            // leaf's first entry.
            if (refKey && order_.compare(n.key(last), n.recnos[last], refKey, refRecno) >= 0)
                corrupt(QStringLiteral("лист %1 связан с соседом не по порядку ключей").arg(offset));
            return {offset, last};
        }
        offset = n.left;
    }
    return {};
}

void CdxTree::forEach(const std::function<void(const uint8_t *, uint32_t)> &visit)
{
    // seen records every offset visited, so a node reached from two parents, or a cycle, throws.
    std::unordered_set<uint32_t> seen;
    // Depth first through child links; a node met twice means a damaged tree.
    std::vector<std::pair<uint32_t, size_t>> stack {{root_, 0}};
    while (!stack.empty()) {
        const auto [offset, depth] = stack.back();
        stack.pop_back();
        if (depth > size_t(kMaxDepth) || !seen.insert(offset).second)
            corrupt(QStringLiteral("узел %1 встречается в дереве дважды").arg(offset));
        const CdxNode &n = load(offset);
        if (n.leaf()) {
            for (size_t i = 0; i < n.count(); ++i)
                visit(n.key(i), n.recnos[i]);
            continue;
        }
        // Children are pushed in reverse so the leftmost is popped first, which yields entries in
        // key order.
        for (size_t i = n.count(); i-- > 0;)
            stack.push_back({n.children[i], depth + 1});
    }
}

} // namespace kv::dbf::cdx
