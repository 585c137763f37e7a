#pragma once
// A structural index in FoxPro's compact compound format (.cdx): a directory
// of tags, each a B-tree of fixed-length byte keys with record numbers,
// 512-byte nodes, compressed leaves. Knows nothing of records or expressions:
// the table computes the keys.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv::dbf {

struct CdxTagInfo {
    std::string name; // tag name as stored (upper case, at most 10 characters)
    std::string keyExpr; // key expression text as stored
    std::string forExpr; // FOR expression text, empty when none
    int keyLength = 0; // 1..240
    bool descending = false; // walked from the highest key down (flag of the tag header)
    // The keys of a descending tag stand in ascending order in the tree, as
    // other FoxPro-compatible engines keep them, and cursors walk it
    // backwards. Earlier versions of this program wrote them in descending
    // order; such a tag is recognised on opening by its first and last keys,
    // read and maintained as it is, and rewritten ascending by a rebuild.
    bool storedDescending = false;
    bool unique = false;
    char keyType = 'C'; // 'C': pad byte is a blank; 'N' (numbers, dates): pad byte is 0
    uint32_t headerOffset = 0;
};

struct CdxEntry {
    std::string key; // exactly keyLength bytes
    uint32_t recno = 0;
};

class CdxKeyList;

class CdxFile {
public:
    ~CdxFile();
    CdxFile(const CdxFile &) = delete;
    CdxFile &operator=(const CdxFile &) = delete;

    // Opens an existing file and checks its directory and every tag header.
    // Throws DbfError (Kind::IndexCorrupt) naming the file when it is damaged
    // or not a compact compound index; Kind::Io when it cannot be read.
    static std::unique_ptr<CdxFile> open(const QString &path, bool readOnly);
    // The tag definitions of a damaged file that can still be read: the
    // directory's entries whose headers are sound, their trees not looked
    // at. Empty when even the directory is lost. Never throws for damage.
    static std::vector<CdxTagInfo> survivingTags(const QString &path);
    // Creates (or truncates) a file holding an empty directory.
    static std::unique_ptr<CdxFile> create(const QString &path);

    const QString &path() const;
    const std::vector<CdxTagInfo> &tags() const;
    // Tag number by name, letter case ignored; -1 when there is none.
    int findTag(std::string_view name) const;

    // Builds a tag from its entries (in any order) and adds it to the
    // directory; a tag of the same name is replaced. progress(0..100) is
    // called while the tree is written. A unique tag keeps, of entries with
    // equal keys, the one with the lowest record number.
    void createTag(CdxTagInfo info, std::vector<CdxEntry> entries, const std::function<void(int)> &progress = {});
    // The same from keys collected side by side, as a rebuild does.
    void createTagFromKeys(CdxTagInfo info, const CdxKeyList &keys, const std::function<void(int)> &progress = {});
    // The file does not record whether a tag's keys are characters or
    // numbers, which decides the pad byte of compressed keys: tags read from
    // a file count as 'C' until the table, which knows the type of the key
    // expression, sets it here. Call before using the tag.
    void setKeyType(int tag, char keyType);
    void insertKey(int tag, std::string_view key, uint32_t recno);
    // false when the entry is not in the tag.
    bool deleteKey(int tag, std::string_view key, uint32_t recno);

    // Writes changed nodes and headers to the file.
    void flush();
    // Re-reads the directory header; drops cached nodes when another process
    // changed the file since they were read. Call after taking the table lock.
    void refresh();
    // Walks every tag: order of keys, node links, counts. Returns the faults
    // found, in Russian, empty when the file is sound.
    std::vector<QString> check();
    // All entries of a tag in tag order (for checks and tests).
    std::vector<CdxEntry> entries(int tag);
    // The number of entries whose key, cut to the length of the bound, lies
    // from low to high in tag order; an empty bound leaves that end open.
    // Costs two descents and a read of the leaf heads in between.
    uint64_t countRange(int tag, std::string_view low, std::string_view high);

    // A position in one tag. Moves re-find their place when the index changed
    // since the last move, so a cursor stays valid across edits.
    class Cursor {
    public:
        Cursor(CdxFile &file, int tag);
        ~Cursor();
        Cursor(Cursor &&) noexcept;
        Cursor &operator=(Cursor &&) noexcept;

        // Each returns whether the cursor now stands on an entry.
        bool first();
        bool last();
        bool next();
        bool prev();
        // First entry, in tag order, whose key does not come before the given
        // (possibly shorter) key: for an ascending tag key[0..n) >= k, for a
        // descending one key[0..n) <= k.
        bool seek(std::string_view key);
        // Last entry whose key[0..n) does not come after k.
        bool seekLast(std::string_view key);
        // The entry with this key and record number exactly.
        bool seekEntry(std::string_view key, uint32_t recno);
        // Entries in tag order from the first whose key does not come
        // before `low` (the first entry when empty) up to this one, this one
        // not counted: the entry's place in that range. Read from the leaf
        // heads as countRange does. 0 when the cursor stands on no entry.
        uint64_t position(std::string_view low);
        // Stands on the entry at that place of the range begun by `low`;
        // false past the end.
        bool seekPosition(std::string_view low, uint64_t place);

        bool valid() const;
        const std::string &key() const;
        uint32_t recno() const;
        int tag() const;

    private:
        friend class CdxFile;
        struct State;
        std::unique_ptr<State> d;
    };

    // Compares two keys in the order of a tag: < 0 when a comes first.
    // Only the first min(a.size(), b.size()) bytes take part when prefix is set.
    static int compareKeys(const CdxTagInfo &tag, std::string_view a, std::string_view b, bool prefix);

private:
    CdxFile();
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class Cursor;
};

} // namespace kv::dbf
