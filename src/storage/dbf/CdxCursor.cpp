#include "CdxFile.h"

#include "CdxImpl.h"
#include "CdxTree.h"

#include <cstring>

namespace kv::dbf {

using namespace cdx;

// The cursor remembers its entry by value. While the file's generation is
// the one it saw, its leaf and index are still right and moves step from
// there; after any change it finds its entry (or the place it had) again.
struct CdxFile::Cursor::State {
    CdxFile *file;
    int tag;
    bool valid = false;
    std::string key;
    uint32_t recno = 0;
    uint64_t generation = 0;
    CdxTree::Pos pos;

    CdxTree tree()
    {
        CdxFile::Impl &d = *file->d;
        d.checkTag(tag);
        d.cache->trim();
        return CdxTree(*d.cache, d.order(tag), d.headers[size_t(tag)].root());
    }
    bool current() const { return valid && generation == file->d->generation; }

    bool land(CdxTree &tree, CdxTree::Pos p)
    {
        valid = p.valid();
        if (!valid)
            return false;
        const CdxNode &leaf = tree.leafAt(p);
        key.assign(leaf.keyView(p.index));
        recno = leaf.recnos[p.index];
        pos = p;
        generation = file->d->generation;
        return true;
    }

    // Place of the remembered entry, or of the first entry after it when it
    // is gone; exact tells which.
    CdxTree::Pos relocate(CdxTree &tree, bool &exact)
    {
        const KeyOrder order = file->d->order(tag);
        const auto *k = reinterpret_cast<const uint8_t *>(key.data());
        const uint32_t r = recno;
        const CdxTree::Pos p
            = tree.lowerBound([&](const uint8_t *e, uint32_t er) { return order.compare(e, er, k, r) >= 0; });
        exact = false;
        if (p.valid()) {
            const CdxNode &leaf = tree.leafAt(p);
            exact = leaf.recnos[p.index] == r && std::memcmp(leaf.key(p.index), k, key.size()) == 0;
        }
        return p;
    }

    bool backwards() const { return file->d->walksBackwards(tag); }

    // One entry on in the tree's own order.
    bool stepUp(CdxTree &tree)
    {
        if (current())
            return land(tree, tree.next(pos));
        bool exact = false;
        const CdxTree::Pos p = relocate(tree, exact);
        // Gone: the first entry after it is the next one.
        if (!exact)
            return land(tree, p);
        return land(tree, tree.next(p));
    }

    // One entry back in the tree's own order.
    bool stepDown(CdxTree &tree)
    {
        if (current())
            return land(tree, tree.prev(pos));
        bool exact = false;
        const CdxTree::Pos p = relocate(tree, exact);
        return land(tree, p.valid() ? tree.prev(p) : tree.last());
    }

    // In the tree's order: the first entry whose prefix does not come before
    // key, and the last whose prefix does not come after it.
    bool firstNotBefore(CdxTree &tree, const KeyOrder &order, std::string_view key)
    {
        return land(tree, tree.lowerBound(prefixBound(order, key, false)));
    }
    bool lastNotAfter(CdxTree &tree, const KeyOrder &order, std::string_view key)
    {
        const CdxTree::Pos after = tree.lowerBound(prefixBound(order, key, true));
        return land(tree, after.valid() ? tree.prev(after) : tree.last());
    }

    // Compares the first key.size() bytes of an entry with key in the tree's order.
    static CdxTree::Bound prefixBound(const KeyOrder &order, std::string_view key, bool after)
    {
        return [descending = order.descending, key, after](const uint8_t *e, uint32_t) {
            int c = key.empty() ? 0 : std::memcmp(e, key.data(), key.size());
            if (descending)
                c = -c;
            return after ? c > 0 : c >= 0;
        };
    }
};

CdxFile::Cursor::Cursor(CdxFile &file, int tag)
    : d(std::make_unique<State>())
{
    d->file = &file;
    d->tag = tag;
}

CdxFile::Cursor::~Cursor() = default;
CdxFile::Cursor::Cursor(Cursor &&) noexcept = default;
CdxFile::Cursor &CdxFile::Cursor::operator=(Cursor &&) noexcept = default;

bool CdxFile::Cursor::first()
{
    CdxTree tree = d->tree();
    return d->land(tree, d->backwards() ? tree.last() : tree.first());
}

bool CdxFile::Cursor::last()
{
    CdxTree tree = d->tree();
    return d->land(tree, d->backwards() ? tree.first() : tree.last());
}

bool CdxFile::Cursor::next()
{
    if (!d->valid)
        return false;
    CdxTree tree = d->tree();
    return d->backwards() ? d->stepDown(tree) : d->stepUp(tree);
}

bool CdxFile::Cursor::prev()
{
    if (!d->valid)
        return false;
    CdxTree tree = d->tree();
    return d->backwards() ? d->stepUp(tree) : d->stepDown(tree);
}

bool CdxFile::Cursor::seek(std::string_view key)
{
    CdxTree tree = d->tree();
    const KeyOrder order = d->file->d->order(d->tag);
    key = key.substr(0, size_t(order.keyLength));
    // Walking backwards, the first entry in tag order not above the key is
    // the tree's last one not above it.
    return d->backwards() ? d->lastNotAfter(tree, order, key) : d->firstNotBefore(tree, order, key);
}

bool CdxFile::Cursor::seekLast(std::string_view key)
{
    CdxTree tree = d->tree();
    const KeyOrder order = d->file->d->order(d->tag);
    key = key.substr(0, size_t(order.keyLength));
    return d->backwards() ? d->firstNotBefore(tree, order, key) : d->lastNotAfter(tree, order, key);
}

bool CdxFile::Cursor::seekEntry(std::string_view key, uint32_t recno)
{
    CdxTree tree = d->tree();
    if (key.size() != size_t(d->file->d->infos[size_t(d->tag)].keyLength)) {
        d->valid = false;
        return false;
    }
    d->key.assign(key);
    d->recno = recno;
    bool exact = false;
    const CdxTree::Pos p = d->relocate(tree, exact);
    return d->land(tree, exact ? p : CdxTree::Pos {});
}

uint64_t CdxFile::Cursor::position(std::string_view low)
{
    if (!d->valid)
        return 0;
    CdxTree tree = d->tree();
    if (!d->current()) {
        bool exact = false;
        const CdxTree::Pos p = d->relocate(tree, exact);
        if (!d->land(tree, p))
            return 0;
    }
    Cursor from(*d->file, d->tag);
    if (!(low.empty() ? from.first() : from.seek(low)))
        return 0;
    const uint64_t n = d->backwards() ? tree.countBetween(d->pos, from.d->pos) : tree.countBetween(from.d->pos, d->pos);
    return n > 0 ? n - 1 : 0;
}

bool CdxFile::Cursor::seekPosition(std::string_view low, uint64_t place)
{
    Cursor from(*d->file, d->tag);
    if (!(low.empty() ? from.first() : from.seek(low))) {
        d->valid = false;
        return false;
    }
    CdxTree tree = d->tree();
    return d->land(tree, tree.advance(from.d->pos, place, d->backwards()));
}

bool CdxFile::Cursor::valid() const
{
    return d->valid;
}

const std::string &CdxFile::Cursor::key() const
{
    static const std::string none;
    return d->valid ? d->key : none;
}

uint32_t CdxFile::Cursor::recno() const
{
    return d->valid ? d->recno : 0;
}

int CdxFile::Cursor::tag() const
{
    return d->tag;
}

uint64_t CdxFile::countRange(int tag, std::string_view low, std::string_view high)
{
    Cursor from(*this, tag);
    Cursor to(*this, tag);
    const CdxTagInfo &info = d->infos[size_t(tag)];
    if (!(low.empty() ? from.first() : from.seek(low)) || !(high.empty() ? to.last() : to.seekLast(high)))
        return 0;
    // The first entry not before low lies after high: nothing in between.
    if (!high.empty() && compareKeys(info, from.key(), high, true) > 0)
        return 0;
    CdxTree tree = from.d->tree();
    return d->walksBackwards(tag) ? tree.countBetween(to.d->pos, from.d->pos)
                                  : tree.countBetween(from.d->pos, to.d->pos);
}

} // namespace kv::dbf
