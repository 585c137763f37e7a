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
        const CdxTree::Pos p = tree.lowerBound(
            [&](const uint8_t *e, uint32_t er) { return order.compare(e, er, k, r) >= 0; });
        exact = false;
        if (p.valid()) {
            const CdxNode &leaf = tree.leafAt(p);
            exact = leaf.recnos[p.index] == r && std::memcmp(leaf.key(p.index), k, key.size()) == 0;
        }
        return p;
    }

    // Compares the first key.size() bytes of an entry with key in tag order.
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

CdxFile::Cursor::Cursor(CdxFile &file, int tag) : d(std::make_unique<State>())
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
    return d->land(tree, tree.first());
}

bool CdxFile::Cursor::last()
{
    CdxTree tree = d->tree();
    return d->land(tree, tree.last());
}

bool CdxFile::Cursor::next()
{
    if (!d->valid)
        return false;
    CdxTree tree = d->tree();
    if (d->current())
        return d->land(tree, tree.next(d->pos));
    bool exact = false;
    const CdxTree::Pos p = d->relocate(tree, exact);
    // Gone: the first entry after it is the next one.
    if (!exact)
        return d->land(tree, p);
    return d->land(tree, tree.next(p));
}

bool CdxFile::Cursor::prev()
{
    if (!d->valid)
        return false;
    CdxTree tree = d->tree();
    if (d->current())
        return d->land(tree, tree.prev(d->pos));
    bool exact = false;
    const CdxTree::Pos p = d->relocate(tree, exact);
    return d->land(tree, p.valid() ? tree.prev(p) : tree.last());
}

bool CdxFile::Cursor::seek(std::string_view key)
{
    CdxTree tree = d->tree();
    const KeyOrder order = d->file->d->order(d->tag);
    key = key.substr(0, size_t(order.keyLength));
    return d->land(tree, tree.lowerBound(State::prefixBound(order, key, false)));
}

bool CdxFile::Cursor::seekLast(std::string_view key)
{
    CdxTree tree = d->tree();
    const KeyOrder order = d->file->d->order(d->tag);
    key = key.substr(0, size_t(order.keyLength));
    const CdxTree::Pos after = tree.lowerBound(State::prefixBound(order, key, true));
    return d->land(tree, after.valid() ? tree.prev(after) : tree.last());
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
    return d->land(tree, exact ? p : CdxTree::Pos{});
}

bool CdxFile::Cursor::valid() const { return d->valid; }

const std::string &CdxFile::Cursor::key() const
{
    static const std::string none;
    return d->valid ? d->key : none;
}

uint32_t CdxFile::Cursor::recno() const { return d->valid ? d->recno : 0; }

int CdxFile::Cursor::tag() const { return d->tag; }

} // namespace kv::dbf
