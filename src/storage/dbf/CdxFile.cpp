/*
 * Opens, creates, reads and changes a compact compound index file: a directory tree that maps
 * blank-padded tag names to tag header offsets, plus one tree per tag. Impl keeps the path, the
 * page cache, the directory header and three parallel vectors (infos, headers, headerDirty)
 * indexed by tag number, filled by loadTags. Changes go through CdxTree on the cache and raise
 * generation so cursors relocate. flush writes dirty nodes, then dirty tag headers, then the
 * directory header with a raised counter. refresh compares that counter with the disk to see other
 * processes' writes.
 */
#include "CdxFile.h"
#include "CdxKeyList.h"

#include "CdxBuild.h"
#include "CdxCheck.h"
#include "CdxError.h"
#include "CdxImpl.h"
#include "CdxTree.h"
#include "DbfError.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kv::dbf {

using namespace cdx;

namespace {

// 2^32 minus 512: the largest whole number of pages whose offsets all fit in 32 bits.
constexpr uint64_t kMaxFileSize = 0xFFFFFE00u; // offsets are 32-bit

// Only ASCII letters are folded, so names compare case-insensitively only in Latin letters.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

// Directory keys are tag names padded with blanks.
std::array<uint8_t, kNameLength> nameKey(const std::string &name)
{
    // A name longer than ten bytes would be cut, but createTagFromKeys rejects such names first.
    // For example, ORD becomes ORD followed by seven blanks.
    std::array<uint8_t, kNameLength> key;
    key.fill(' ');
    std::memcpy(key.data(), name.data(), std::min(name.size(), key.size()));
    return key;
}

std::string nameOfKey(const uint8_t *key)
{
    // Trailing blanks and zero bytes are both trimmed, so names padded either way read the same.
    size_t n = kNameLength;
    while (n > 0 && (key[n - 1] == ' ' || key[n - 1] == 0))
        --n;
    return std::string(reinterpret_cast<const char *>(key), n);
}

uint8_t padFor(char keyType)
{
    // Character keys pad with blanks and every other type with zero bytes. The pad byte is part of
    // KeyOrder, which is why setKeyType cares only whether it changes.
    return keyType == 'C' ? ' ' : 0;
}

QString text(const std::string &s)
{
    // Latin-1 maps each byte to one character, so any name can appear in a message.
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// What a tag's header says of it.
CdxTagInfo tagInfoFromHeader(const std::string &name, const CdxHeader &h, uint32_t headerOffset)
{
    // keyType is not taken from the header; loadTags carries it over from an earlier entry of the
    // same name.
    CdxTagInfo info;
    info.name = name;
    info.keyExpr = h.keyExpr();
    info.forExpr = h.forExpr();
    info.keyLength = h.keyLength();
    info.descending = h.descending();
    info.unique = h.options() & kOptUnique;
    info.headerOffset = headerOffset;
    return info;
}

} // namespace

// ---- Impl -------------------------------------------------------------------

KeyOrder CdxFile::Impl::directoryOrder() const
{
    KeyOrder o;
    o.keyLength = kNameLength;
    o.pad = ' ';
    // Owner 0 is the directory header's own offset, just as each tag's owner is its header offset.
    o.owner = 0;
    return o;
}

KeyOrder CdxFile::Impl::order(int tag) const
{
    const CdxTagInfo &info = infos[size_t(tag)];
    KeyOrder o;
    o.keyLength = info.keyLength;
    o.pad = padFor(info.keyType);
    // The order a tree walks in is its physical order, found by probing, not the descending flag
    // of its header.
    o.descending = info.storedDescending;
    o.owner = info.headerOffset;
    return o;
}

void CdxFile::Impl::checkTag(int tag) const
{
    if (tag < 0 || size_t(tag) >= infos.size())
        throwUsage(path, QStringLiteral("нет тега с номером %1").arg(tag));
}

void CdxFile::Impl::requireWritable() const
{
    if (readOnly)
        throwUsage(path, QStringLiteral("файл открыт только для чтения"));
}

uint32_t CdxFile::Impl::fileSize() const
{
    // The size is checked before anything is decoded. A 1500-byte file, for example, fails the
    // page test because 1500 % 512 = 476.
    const uint64_t size = indexIo(path, QStringLiteral("прочитать"), [this] { return file.size(); });
    if (size < kHeaderSize)
        throwCorrupt(path, QStringLiteral("длина файла %1 байт меньше заголовка").arg(size));
    if (size % kPage != 0)
        throwCorrupt(path, QStringLiteral("длина файла %1 байт не кратна 512").arg(size));
    if (size > kMaxFileSize)
        throwCorrupt(path, QStringLiteral("файл длиннее 4 ГБ"));
    return uint32_t(size);
}

void CdxFile::Impl::loadTags()
{
    std::vector<std::pair<std::string, uint32_t>> found;
    CdxTree directory(*cache, directoryOrder(), dir.root());
    // All directory entries are gathered first, in directory order, and checked afterwards.
    directory.forEach([&found](const uint8_t *key, uint32_t recno) { found.emplace_back(nameOfKey(key), recno); });

    const uint32_t end = cache->end();
    for (size_t i = 0; i < found.size(); ++i) {
        const auto &[name, offset] = found[i];
        const QString shown = text(name);
        if (name.empty())
            throwCorrupt(path, QStringLiteral("пустое имя тега в каталоге тегов"));
        // Two entries with the same name, case-insensitively, or the same header offset make the
        // file corrupt.
        for (size_t j = 0; j < i; ++j)
            if (sameName(found[j].first, name) || found[j].second == offset)
                throwCorrupt(path, QStringLiteral("тег %1 записан в каталоге тегов дважды").arg(shown));
        // A tag header must be page-aligned, lie past the directory header, and fit whole inside
        // the file. The 64-bit sum cannot wrap near the 4 GB limit.
        if (offset % kPage != 0 || offset < kHeaderSize || uint64_t(offset) + kHeaderSize > end)
            throwCorrupt(path, QStringLiteral("заголовок тега %1 вне файла").arg(shown));
        CdxHeader h;
        cache->read(offset, h.raw.data(), kHeaderSize);
        const QString problem = h.problem(end, false);
        if (!problem.isEmpty())
            throwCorrupt(path, QStringLiteral("тег %1: %2").arg(shown, problem));

        CdxTagInfo info = tagInfoFromHeader(name, h, offset);
        // Matching by name keeps a keyType set through setKeyType across a refresh. A new name is
        // appended as the next tag number.
        int index = -1;
        for (size_t t = 0; t < infos.size(); ++t)
            if (sameName(infos[t].name, name))
                index = int(t);
        if (index >= 0) {
            info.keyType = infos[size_t(index)].keyType;
            infos[size_t(index)] = info;
            headers[size_t(index)] = h;
            headerDirty[size_t(index)] = false;
        } else {
            index = int(infos.size());
            infos.push_back(info);
            headers.push_back(h);
            headerDirty.push_back(false);
        }
        // Decoding the root catches a header that points at something else.
        cache->node(h.root(), order(index));
        // Only a tag whose header declares descending order is probed for its physical order.
        if (info.descending)
            infos[size_t(index)].storedDescending = storedDescending(index);
    }
}

// For example, if a walk in ascending order meets B first and A last, B compares above A, so the
// tree is stored descending.
bool CdxFile::Impl::storedDescending(int tag)
{
    // A tree in ascending order has its smallest entry first; one whose
    // first entry is the larger was written in descending order. A tag of
    // one key (or none) reads the same either way and counts as ascending.
    KeyOrder ascending = order(tag);
    // Comparing in ascending order makes first and last simply the two physical ends of the tree.
    ascending.descending = false;
    CdxTree tree(*cache, ascending, headers[size_t(tag)].root());
    const CdxTree::Pos first = tree.first();
    const CdxTree::Pos last = tree.last();
    // An empty tree has no ends and counts as ascending.
    if (!first.valid() || !last.valid())
        return false;
    const CdxNode &a = tree.leafAt(first);
    // The first entry is copied before the second leaf is fetched, so only b has to stay live
    // during the comparison.
    const std::string firstKey(a.keyView(first.index));
    const uint32_t firstRecno = a.recnos[first.index];
    const CdxNode &b = tree.leafAt(last);
    return ascending.compare(
               reinterpret_cast<const uint8_t *>(firstKey.data()), firstRecno, b.key(last.index), b.recnos[last.index])
        > 0;
}

// ---- CdxFile ------------------------------------------------------------------

CdxFile::CdxFile()
    : d(std::make_unique<Impl>())
{
}

CdxFile::~CdxFile()
{
    try {
        flush();
    } catch (...) {
        // A destructor cannot report; the caller who cares calls flush() first.
    }
}

std::unique_ptr<CdxFile> CdxFile::open(const QString &path, bool readOnly)
{
    std::unique_ptr<CdxFile> file(new CdxFile);
    Impl &d = *file->d;
    d.path = path;
    d.readOnly = readOnly;
    d.file = indexIo(path, QStringLiteral("открыть"),
        [&] { return PosixFile::open(path, readOnly ? PosixFile::Access::ReadOnly : PosixFile::Access::ReadWrite); });
    // The size is checked before the cache is built on it. The directory header is then validated
    // against that size before loadTags walks any tree.
    const uint32_t size = d.fileSize();
    d.cache = std::make_unique<CdxPageCache>(d.file, size);
    d.cache->read(0, d.dir.raw.data(), kHeaderSize);
    const QString problem = d.dir.problem(size, true);
    if (!problem.isEmpty())
        throwCorrupt(path, QStringLiteral("каталог тегов: %1").arg(problem));
    d.loadTags();
    return file;
}

// Best effort on a damaged file: returns the tag definitions readable before the first DbfError,
// each with headerOffset 0.
std::vector<CdxTagInfo> CdxFile::survivingTags(const QString &path)
{
    std::vector<CdxTagInfo> out;
    try {
        CdxFile file;
        Impl &d = *file.d;
        d.path = path;
        d.readOnly = true;
        d.file = PosixFile::open(path, PosixFile::Access::ReadOnly);
        const uint64_t size = d.file.size();
        if (size < kHeaderSize || size > kMaxFileSize)
            return out;
        // The size is rounded down to whole pages; 5000 bytes, for example, gives 4608.
        const uint32_t end = uint32_t(size / kPage * kPage);
        d.cache = std::make_unique<CdxPageCache>(d.file, end);
        d.cache->read(0, d.dir.raw.data(), kHeaderSize);
        if (!d.dir.problem(end, true).isEmpty())
            return out;
        std::vector<std::pair<std::string, uint32_t>> found;
        try {
            CdxTree directory(*d.cache, d.directoryOrder(), d.dir.root());
            directory.forEach(
                [&found](const uint8_t *key, uint32_t recno) { found.emplace_back(nameOfKey(key), recno); });
        } catch (const DbfError &) {
            // What the directory gave before its damage is kept.
        }
        // Unlike loadTags, a bad entry is skipped instead of thrown.
        for (const auto &[name, offset] : found) {
            if (name.empty() || offset % kPage != 0 || offset < kHeaderSize || uint64_t(offset) + kHeaderSize > end)
                continue;
            CdxHeader h;
            d.cache->read(offset, h.raw.data(), kHeaderSize);
            // The definition is what counts; a root lost with the tree is not.
            if (!h.problem(0xFFFFFFFFu, false).isEmpty())
                continue;
            const CdxTagInfo info = tagInfoFromHeader(name, h, 0);
            // The first entry of a name wins, and later entries with the same name are dropped.
            bool twice = false;
            for (const CdxTagInfo &seen : out)
                twice = twice || sameName(seen.name, name);
            if (!twice)
                out.push_back(info);
        }
    } catch (const DbfError &) {
    }
    return out;
}

std::unique_ptr<CdxFile> CdxFile::create(const QString &path)
{
    std::unique_ptr<CdxFile> file(new CdxFile);
    Impl &d = *file->d;
    d.path = path;
    d.file = indexIo(path, QStringLiteral("создать"), [&] { return PosixFile::openOrCreate(path); });
    // Carry the change counter over a rebuild, so a process that cached the
    // old file sees that it changed.
    uint8_t old[12];
    const size_t got = indexIo(path, QStringLiteral("прочитать"), [&] { return d.file.readSome(0, old, sizeof old); });
    // The counter sits in bytes 8 to 11, little-endian. An old counter of 7 becomes 8, and a file
    // shorter than 12 bytes starts at 1.
    const uint32_t counter = got == sizeof old ? le32(old + 8) + 1 : 1;
    indexIo(path, QStringLiteral("записать"), [&] { d.file.truncate(0); });
    // A fresh directory header whose root is one empty leaf.
    d.dir = CdxHeader::make(kNameLength, kOptCompact | kOptCompound | kOptDirectory, false, {}, {});
    d.dir.setCounter(counter);
    d.cache = std::make_unique<CdxPageCache>(d.file, kHeaderSize);
    d.dir.setRoot(d.cache->allocate(d.directoryOrder(), kAttrRoot | kAttrLeaf).offset);
    // The nodes are written before the header that points to them, and both are synced before the
    // file is returned.
    d.cache->writeDirty();
    d.cache->write(0, d.dir.raw.data(), kHeaderSize);
    indexIo(path, QStringLiteral("записать"), [&] { d.file.sync(); });
    return file;
}

const QString &CdxFile::path() const
{
    return d->path;
}

const std::vector<CdxTagInfo> &CdxFile::tags() const
{
    return d->infos;
}

int CdxFile::findTag(std::string_view name) const
{
    // The first tag matching case-insensitively, or -1 when none does.
    for (size_t i = 0; i < d->infos.size(); ++i)
        if (sameName(d->infos[i].name, name))
            return int(i);
    return -1;
}

void CdxFile::setKeyType(int tag, char keyType)
{
    d->checkTag(tag);
    CdxTagInfo &info = d->infos[size_t(tag)];
    // Only a change of pad byte matters. The tag's cached nodes are dropped and cursors relocate,
    // which is refused while unwritten nodes of this tag would be lost.
    if (padFor(info.keyType) != padFor(keyType)) {
        // Nodes decoded with the other pad byte hold wrong keys.
        if (d->cache->hasDirty(info.headerOffset))
            throwUsage(
                d->path, QStringLiteral("тип ключа тега %1 меняется при незаписанных изменениях").arg(text(info.name)));
        d->cache->dropOwner(info.headerOffset);
        ++d->generation;
    }
    info.keyType = keyType;
}

void CdxFile::createTag(CdxTagInfo info, std::vector<CdxEntry> entries, const std::function<void(int)> &progress)
{
    CdxKeyList keys(info.keyLength);
    keys.reserve(entries.size());
    for (const CdxEntry &e : entries)
        keys.add(e.key, e.recno);
    // Swapping with an empty vector frees the entries' memory before the tree is built.
    std::vector<CdxEntry>().swap(entries);
    createTagFromKeys(std::move(info), keys, progress);
}

void CdxFile::createTagFromKeys(CdxTagInfo info, const CdxKeyList &keys, const std::function<void(int)> &progress)
{
    d->requireWritable();
    // The name is normalized first: trailing blanks removed, then upper-cased. For example, "ord "
    // becomes ORD. It must then be 1 to 10 bytes with no blank or zero byte inside.
    while (!info.name.empty() && info.name.back() == ' ')
        info.name.pop_back();
    for (char &c : info.name)
        c = upper(c);
    if (info.name.empty() || info.name.size() > size_t(kNameLength)
        || info.name.find_first_of(std::string_view(" \0", 2)) != std::string::npos)
        throwUsage(d->path, QStringLiteral("недопустимое имя тега «%1»").arg(text(info.name)));
    if (info.keyLength < 1 || info.keyLength > kMaxKeyLength)
        throwUsage(
            d->path, QStringLiteral("недопустимая длина ключа %1 тега %2").arg(info.keyLength).arg(text(info.name)));
    if (!CdxHeader::poolFits(info.keyExpr, info.forExpr))
        throwUsage(d->path, QStringLiteral("выражения тега %1 слишком длинные").arg(text(info.name)));
    // Any key added with a wrong length is reported through badLength; otherwise the list's own
    // length must equal the tag's.
    if (keys.badLength() >= 0 || keys.keyLength() != info.keyLength)
        throwUsage(d->path,
            QStringLiteral("длина ключа %1 не равна длине ключа тега %2 (%3)")
                .arg(keys.badLength() >= 0 ? keys.badLength() : long(keys.keyLength()))
                .arg(text(info.name))
                .arg(info.keyLength));
    d->cache->trim();
    // buildTag writes the tree in ascending physical order, so a rebuilt descending tag no longer
    // walks backwards.
    info.storedDescending = false;

    uint32_t headerOffset = 0;
    // The directory is changed only after the new tree exists. A tag being replaced has its old
    // entry erased and the new offset inserted.
    const CdxHeader header = buildTag(*d->cache, info, keys, progress, headerOffset);
    info.headerOffset = headerOffset;

    CdxTree directory(*d->cache, d->directoryOrder(), d->dir.root());
    const auto key = nameKey(info.name);
    const int existing = findTag(info.name);
    // A known tag missing from the directory means the directory and infos disagree, which is
    // treated as corruption.
    if (existing >= 0 && !directory.erase(key.data(), d->infos[size_t(existing)].headerOffset))
        throwCorrupt(d->path, QStringLiteral("тега %1 нет в каталоге тегов").arg(text(info.name)));
    directory.insert(key.data(), headerOffset);
    // The directory root may move on a split. The directory header reaches disk only in flush.
    d->dir.setRoot(directory.root());
    if (existing >= 0) {
        d->infos[size_t(existing)] = info;
        d->headers[size_t(existing)] = header;
        d->headerDirty[size_t(existing)] = false;
    } else {
        d->infos.push_back(info);
        d->headers.push_back(header);
        d->headerDirty.push_back(false);
    }
    // changed makes the next flush run even when no node is dirty, so the counter is raised.
    d->changed = true;
    ++d->generation;
}

void CdxFile::insertKey(int tag, std::string_view key, uint32_t recno)
{
    d->requireWritable();
    d->checkTag(tag);
    const CdxTagInfo &info = d->infos[size_t(tag)];
    // A wrong length is an error here, while deleteKey simply answers false.
    if (key.size() != size_t(info.keyLength))
        throwUsage(d->path,
            QStringLiteral("длина ключа %1 не равна длине ключа тега %2 (%3)")
                .arg(key.size())
                .arg(text(info.name))
                .arg(info.keyLength));
    d->cache->trim();
    CdxHeader &header = d->headers[size_t(tag)];
    CdxTree tree(*d->cache, d->order(tag), header.root());
    // Generation and changed are raised before the tree is touched, so cursors relocate even if
    // the insert throws partway.
    ++d->generation;
    d->changed = true;
    tree.insert(reinterpret_cast<const uint8_t *>(key.data()), recno);
    // A split of the root gives the tree a new root. Only then is the tag header marked for
    // writing.
    if (tree.root() != header.root()) {
        header.setRoot(tree.root());
        d->headerDirty[size_t(tag)] = true;
    }
}

bool CdxFile::deleteKey(int tag, std::string_view key, uint32_t recno)
{
    d->requireWritable();
    d->checkTag(tag);
    if (key.size() != size_t(d->infos[size_t(tag)].keyLength))
        return false;
    d->cache->trim();
    CdxHeader &header = d->headers[size_t(tag)];
    CdxTree tree(*d->cache, d->order(tag), header.root());
    // A missing entry changes nothing: neither generation nor changed is raised.
    if (!tree.erase(reinterpret_cast<const uint8_t *>(key.data()), recno))
        return false;
    ++d->generation;
    d->changed = true;
    if (tree.root() != header.root()) {
        header.setRoot(tree.root());
        d->headerDirty[size_t(tag)] = true;
    }
    return true;
}

void CdxFile::flush()
{
    // Nothing is written without a cache, in a read-only file, or when nothing has changed.
    if (!d->cache || d->readOnly || (!d->changed && !d->cache->hasDirty()))
        return;
    // Nodes first, then tag headers, the directory header last: until it is
    // written with its new counter, other processes keep their caches.
    d->cache->writeDirty();
    for (size_t i = 0; i < d->infos.size(); ++i) {
        if (d->headerDirty[i]) {
            d->cache->write(d->infos[i].headerOffset, d->headers[i].raw.data(), kHeaderSize);
            d->headerDirty[i] = false;
        }
    }
    // Every flush that writes raises the counter by one, and refresh in other processes compares
    // against it.
    d->dir.setCounter(d->dir.counter() + 1);
    d->cache->write(0, d->dir.raw.data(), kHeaderSize);
    indexIo(d->path, QStringLiteral("записать"), [this] { d->file.sync(); });
    d->changed = false;
}

void CdxFile::refresh()
{
    // An unchanged counter keeps the cache and only grows its end to the current file size. A
    // changed counter drops every cached page and reloads the tags, unless local changes are still
    // unwritten.
    CdxHeader fresh;
    d->cache->read(0, fresh.raw.data(), kHeaderSize);
    const uint32_t size = d->fileSize();
    if (fresh.counter() == d->dir.counter()) {
        d->cache->growEnd(size);
        return;
    }
    if (d->changed || d->cache->hasDirty())
        throwUsage(d->path, QStringLiteral("изменения не записаны, а файл тем временем изменил другой процесс"));
    const QString problem = fresh.problem(size, true);
    if (!problem.isEmpty())
        throwCorrupt(d->path, QStringLiteral("каталог тегов: %1").arg(problem));
    d->dir = fresh;
    d->cache->dropAll(size);
    ++d->generation;
    d->loadTags();
}

std::vector<QString> CdxFile::check()
{
    d->cache->trim();
    std::vector<CheckedTree> trees;
    // Offset 0 is the directory header; each tag's header offset is added below.
    std::vector<uint32_t> headers {0};
    trees.push_back({QStringLiteral("Каталог тегов"), d->directoryOrder(), d->dir.root()});
    for (size_t i = 0; i < d->infos.size(); ++i) {
        trees.push_back({QStringLiteral("Тег %1").arg(text(d->infos[i].name)), d->order(int(i)), d->headers[i].root()});
        headers.push_back(d->infos[i].headerOffset);
    }
    return checkTrees(*d->cache, trees, headers);
}

std::vector<CdxEntry> CdxFile::entries(int tag)
{
    d->checkTag(tag);
    d->cache->trim();
    std::vector<CdxEntry> out;
    const size_t kl = size_t(d->infos[size_t(tag)].keyLength);
    CdxTree tree(*d->cache, d->order(tag), d->headers[size_t(tag)].root());
    tree.forEach([&out, kl](const uint8_t *key, uint32_t recno) {
        out.push_back({std::string(reinterpret_cast<const char *>(key), kl), recno});
    });
    // forEach follows the tree's physical order, so a tree that walks backwards is reversed to
    // give tag order.
    if (d->walksBackwards(tag))
        std::reverse(out.begin(), out.end());
    return out;
}

// Bytes are compared over the shorter length, and the result is reduced to -1, 0 or 1 and negated
// for a descending tag. For example, AB against ABC gives 0 as a prefix, -1 otherwise, and 1 when
// descending.
int CdxFile::compareKeys(const CdxTagInfo &tag, std::string_view a, std::string_view b, bool prefix)
{
    const size_t n = std::min(a.size(), b.size());
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c == 0 && !prefix)
        c = a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return tag.descending ? -c : c;
}

} // namespace kv::dbf
