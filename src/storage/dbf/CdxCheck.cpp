/*
 * Walks every tree of the index file and collects fault messages instead of throwing. checkTrees
 * first claims both pages of each 1024-byte header, then runs one Checker over the trees in turn.
 * The set of seen pages lasts across all trees, so a page reached from two trees, or from a tree
 * into a header, is reported. run resets the rest of the state for each tree. visit goes
 * depth-first and records every node's offset by depth, and checkSiblings afterwards compares that
 * left-to-right order with each node's own links.
 */
#include "CdxCheck.h"

#include "DbfError.h"

#include <optional>
#include <string>
#include <unordered_set>

namespace kv::dbf::cdx {

namespace {

// Once a tree reaches this many faults, visit and checkSiblings stop early and later faults are
// dropped.
constexpr int kFaultsPerTree = 100; // a wrecked tree would otherwise list every node

struct Entry {
    std::string key;
    uint32_t recno;
};

class Checker {
public:
    Checker(CdxPageCache &cache, std::vector<QString> &faults)
        : cache_(cache)
        , faults_(faults)
    {
    }

    // Marks a page as used without visiting it. checkTrees claims both 512-byte halves of each
    // header this way.
    void claim(uint32_t offset) { seen_.insert(offset); }

    void run(const CheckedTree &tree)
    {
        // seen_ is deliberately not cleared here. Only the per-tree state is reset.
        tree_ = &tree;
        levels_.clear();
        prev_.reset();
        leafDepth_ = -1;
        faultCount_ = 0;
        visit(tree.root, 0);
        checkSiblings();
    }

private:
    void fault(const QString &text)
    {
        // The counter keeps rising past the limit so givenUp stays true, but only the first
        // kFaultsPerTree messages are kept, each led by the tree's label.
        if (++faultCount_ <= kFaultsPerTree)
            faults_.push_back(tree_->label + QStringLiteral(": ") + text);
    }
    bool givenUp() const { return faultCount_ >= kFaultsPerTree; }

    bool same(const Entry &e, const CdxNode &n, size_t i) const
    {
        // An interior entry must carry both the key bytes and the record number of its child's
        // last entry.
        return e.recno == n.recnos[i] && e.key.compare(0, e.key.size(), n.keyView(i)) == 0;
    }

    // Returns the last entry of the subtree, none when it is empty or broken.
    std::optional<Entry> visit(uint32_t offset, size_t depth)
    {
        if (givenUp())
            return {};
        if (depth > size_t(kMaxDepth)) {
            fault(QStringLiteral("дерево глубже %1 уровней").arg(kMaxDepth));
            return {};
        }
        // Insertion fails for a page met before, whether from this tree, an earlier tree or a
        // claimed header.
        if (!seen_.insert(offset).second) {
            fault(QStringLiteral("узел %1 использован дважды").arg(offset));
            return {};
        }
        const CdxNode *n = nullptr;
        // A page that cannot be decoded becomes one fault, and its subtree counts as broken, so
        // the parent skips its high-key test.
        try {
            n = &cache_.node(offset, tree_->order);
        } catch (const DbfError &e) {
            fault(e.message());
            return {};
        }
        // The depth-first, left-to-right walk appends each level's nodes in their left-to-right
        // order.
        if (levels_.size() <= depth)
            levels_.resize(depth + 1);
        levels_[depth].push_back(offset);
        if (n->isRoot() != (depth == 0))
            fault(depth == 0 ? QStringLiteral("у корневого узла %1 нет признака корня").arg(offset)
                             : QStringLiteral("узел %1 отмечен как корень").arg(offset));
        if (n->leaf())
            return visitLeaf(*n, depth);

        const KeyOrder &order = tree_->order;
        // Interior keys must rise strictly under the tree's order, which also compares record
        // numbers. Each child's last entry must equal the key at the same index.
        for (size_t i = 0; i < n->count(); ++i) {
            if (i > 0 && order.compare(n->key(i - 1), n->recnos[i - 1], n->key(i), n->recnos[i]) >= 0)
                fault(QStringLiteral("ключи не по порядку во внутреннем узле %1").arg(offset));
            const std::optional<Entry> last = visit(n->children[i], depth + 1);
            if (last && !same(*last, *n, i))
                fault(QStringLiteral("ключ %1 узла %2 не равен последнему ключу узла %3")
                          .arg(i)
                          .arg(offset)
                          .arg(n->children[i]));
        }
        // The last entry returned comes from this node's own last key, so the parent tests what
        // this node claims even when a child was broken.
        const size_t last = n->count() - 1;
        return Entry {std::string(n->keyView(last)), n->recnos[last]};
    }

    std::optional<Entry> visitLeaf(const CdxNode &n, size_t depth)
    {
        // The first leaf met fixes the depth that every other leaf must share.
        if (leafDepth_ < 0)
            leafDepth_ = int(depth);
        else if (leafDepth_ != int(depth))
            fault(QStringLiteral("лист %1 лежит на другой глубине, чем остальные").arg(n.offset));
        // An empty leaf is accepted only as the root of an empty tree.
        if (n.count() == 0 && depth > 0)
            fault(QStringLiteral("пустой лист %1").arg(n.offset));
        if (n.freeFieldWrong)
            fault(QStringLiteral("в листе %1 неверно указано свободное место").arg(n.offset));
        const KeyOrder &order = tree_->order;
        for (size_t i = 0; i < n.count(); ++i) {
            // A leaf's first key is compared with the last key of the leaf visited before it, so
            // order is checked across leaf boundaries as well. Equal entries count as disorder.
            const bool disorder = i == 0 ? prev_
                    && order.compare(
                           reinterpret_cast<const uint8_t *>(prev_->key.data()), prev_->recno, n.key(0), n.recnos[0])
                        >= 0
                                         : order.compare(n.key(i - 1), n.recnos[i - 1], n.key(i), n.recnos[i]) >= 0;
            if (disorder) {
                fault(QStringLiteral("ключи не по порядку в листе %1").arg(n.offset));
                // Only one order fault is reported per leaf.
                break;
            }
        }
        // An empty leaf leaves prev_ unchanged, so the next leaf is compared with the one before
        // it.
        if (n.count() == 0)
            return {};
        prev_ = Entry {std::string(n.keyView(n.count() - 1)), n.recnos[n.count() - 1]};
        return prev_;
    }

    // Nodes of one level, left to right, must link to each other and to nothing else.
    void checkSiblings()
    {
        // For a level holding A, B, C: A must link left to kNoPage and right to B, B to A and C,
        // and C to B and kNoPage.
        for (const auto &level : levels_) {
            for (size_t i = 0; i < level.size() && !givenUp(); ++i) {
                const CdxNode &n = cache_.node(level[i], tree_->order);
                const uint32_t left = i > 0 ? level[i - 1] : kNoPage;
                const uint32_t right = i + 1 < level.size() ? level[i + 1] : kNoPage;
                if (n.left != left || n.right != right)
                    fault(QStringLiteral("неверные ссылки на соседей у узла %1").arg(level[i]));
            }
        }
    }

    CdxPageCache &cache_;
    std::vector<QString> &faults_;
    std::unordered_set<uint32_t> seen_; // across trees: a page belongs to one tree
    const CheckedTree *tree_ = nullptr;
    // Node offsets per depth, filled by visit for checkSiblings.
    std::vector<std::vector<uint32_t>> levels_;
    // Last entry of the most recently visited non-empty leaf of the current tree.
    std::optional<Entry> prev_;
    int leafDepth_ = -1;
    int faultCount_ = 0;
};

} // namespace

// Headers are claimed before any walk, so a node link that points into a header is reported as a
// page used twice.
std::vector<QString> checkTrees(
    CdxPageCache &cache, const std::vector<CheckedTree> &trees, const std::vector<uint32_t> &headers)
{
    std::vector<QString> faults;
    Checker checker(cache, faults);
    for (uint32_t h : headers) {
        checker.claim(h);
        checker.claim(h + kPage);
    }
    for (const CheckedTree &t : trees)
        checker.run(t);
    return faults;
}

} // namespace kv::dbf::cdx
