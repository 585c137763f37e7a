// The structural index file: reading a file FoxPro wrote, files of ours read
// by another program (Perl's XBase index_dump), B-tree upkeep against a model,
// cursors across edits, and damaged files.
#include "CdxFile.h"
#include "CdxNode.h"
#include "DbfError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace kv::dbf;

namespace {

// A compound index written by FoxPro, kept among the test fixtures.
const QString kRooms = QStringLiteral(KV_FIXTURES "/xbase/rooms.cdx");

// With the defaulted equality, vectors of rows can be compared directly in expectations.
struct Row {
    std::string key;
    uint32_t recno;
    bool operator==(const Row &) const = default;
};

// Strips only trailing pad characters; leading blanks, as in " None", are kept.
std::string rtrim(std::string s, char pad = ' ')
{
    while (!s.empty() && s.back() == pad)
        s.pop_back();
    return s;
}

// The trimmed form is what the hand-written tables and index_dump's lines are compared against.
// The untrimmed form compares exact stored keys.
std::vector<Row> rows(const std::vector<CdxEntry> &entries, bool trim)
{
    std::vector<Row> out;
    for (const CdxEntry &e : entries)
        out.push_back({trim ? rtrim(e.key) : e.key, e.recno});
    return out;
}

// Pads or cuts to exactly length bytes, because tags take keys of their full fixed length.
std::string padded(std::string s, int length, char pad = ' ')
{
    s.resize(size_t(length), pad);
    return s;
}

// Numeric keys as the table layer builds them: big-endian double, sign bit
// set for positives, every byte inverted for negatives.
std::string numberKey(double v)
{
    // Byte order then follows numeric order. For example, 1.0 becomes 0xBFF0 followed by zeros,
    // -1.0 becomes 0x400F followed by 0xFF bytes, and -2.0 becomes 0x3FFF…, so -2 < -1 < 1 as
    // bytes. -0.0 passes the v >= 0 test and encodes like 0.0.
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits = v >= 0 ? bits | (uint64_t(1) << 63) : ~bits;
    std::string key(8, '\0');
    for (int i = 0; i < 8; ++i)
        key[size_t(i)] = char(bits >> (56 - 8 * i));
    return key;
}

// True when the shell finds index_dump. Tests without it skip only the cross-check.
bool haveIndexDump()
{
    return std::system("command -v index_dump >/dev/null 2>&1") == 0;
}

// Lines index_dump prints for a tag ("key recno"), or the tag list without one.
std::vector<std::string> indexDump(const QString &file, const std::string &type, const std::string &tag)
{
    // The file path is quoted for the shell, and stderr is merged so error text shows up as
    // unparsable lines.
    const std::string cmd = "index_dump --type " + type + " '" + file.toStdString() + "' " + tag + " 2>&1";
    std::vector<std::string> lines;
    FILE *pipe = ::popen(cmd.c_str(), "r");
    if (!pipe)
        return lines;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    ::pclose(pipe);
    return lines;
}

// Splits each line at its last space, so keys may contain spaces: "Bay  1 2" gives key "Bay  1"
// and record 2. A line without a space becomes one row carrying its text, so the comparison fails
// and shows the line.
std::vector<Row> dumpRows(const std::vector<std::string> &lines)
{
    std::vector<Row> out;
    for (const std::string &l : lines) {
        const size_t space = l.rfind(' ');
        if (space == std::string::npos)
            return {{"unparsable line: " + l, 0}};
        out.push_back({l.substr(0, space), uint32_t(std::stoul(l.substr(space + 1)))});
    }
    return out;
}

// Passes only when the action throws an index-corrupt error whose message names the damaged file.
void expectCorrupt(const std::function<void()> &action, const QString &path)
{
    try {
        action();
        ADD_FAILURE() << "no error for a damaged file";
    } catch (const DbfError &e) {
        EXPECT_EQ(e.kind(), DbfError::Kind::IndexCorrupt) << e.what();
        EXPECT_TRUE(e.message().contains(path)) << e.what();
    }
}

std::vector<uint8_t> readBytes(const QString &path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const QString &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t le32At(const std::vector<uint8_t> &b, size_t at)
{
    return cdx::le32(&b[at]);
}

// The key expression is derived from the name; by default a tag is character-typed and ascending.
CdxTagInfo tagInfo(const std::string &name, int keyLength, char keyType = 'C', bool descending = false)
{
    CdxTagInfo t;
    t.name = name;
    t.keyExpr = "KEY_" + name;
    t.keyLength = keyLength;
    t.keyType = keyType;
    t.descending = descending;
    return t;
}

// ---- A file FoxPro wrote ------------------------------------------------------

TEST(CdxRealFile, ListsTagsWithTheirExpressions)
{
    // Tags come back in name order and are found regardless of case, so "audio" finds AUDIO.
    auto file = CdxFile::open(kRooms, true);
    std::vector<std::string> names;
    for (const CdxTagInfo &t : file->tags())
        names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string> {"AUDIO", "FACILITY", "FILM", "MAIN", "ROOMNAME"}));
    const CdxTagInfo &audio = file->tags()[size_t(file->findTag("audio"))];
    EXPECT_EQ(audio.keyExpr, "roomname");
    EXPECT_EQ(audio.forExpr, "TRIM(UPPER(facility))==\"AUDIO\"");
    EXPECT_EQ(audio.keyLength, 10);
    EXPECT_FALSE(audio.descending);
    const CdxTagInfo &facility = file->tags()[size_t(file->findTag("FACILITY"))];
    EXPECT_EQ(facility.keyExpr, "facility");
    // A tag without a filter has an empty forExpr, and an unknown name gives -1.
    EXPECT_EQ(facility.forExpr, "");
    EXPECT_EQ(file->findTag("NOSUCH"), -1);
    EXPECT_TRUE(file->check().empty());
}

TEST(CdxRealFile, RoomnameEntriesMatchIndexDump)
{
    // index_dump --type char rooms.cdx ROOMNAME
    const std::vector<Row> expected {
        {"", 42},
        {" None", 1},
        {"ADR-Foley", 23},
        {"AVID", 40},
        {"BAY 7", 41},
        {"Bay  1", 2},
        {"Bay  2", 4},
        {"Bay  3", 8},
        {"Bay  4", 9},
        {"Bay  5", 5},
        {"Bay  6", 7},
        {"Bay  8", 11},
        {"Bay 10", 10},
        {"Bay 11", 6},
        {"Bay 12", 13},
        {"Bay 14", 3},
        {"Bay 15", 14},
        {"Bay 16", 15},
        {"Bay 17", 16},
        {"Bay 18", 17},
        {"Bay 19", 26},
        {"BullPen", 36},
        {"Celco", 37},
        {"Dub", 27},
        {"FILM 1", 29},
        {"FILM 2", 30},
        {"FILM 3", 31},
        {"Flambe", 28},
        {"Gigapix", 12},
        {"MacGrfx", 38},
        {"Mach Rm", 24},
        {"Mix A", 18},
        {"Mix B", 19},
        {"Mix C", 20},
        {"Mix D", 21},
        {"Mix E", 22},
        {"Mix F", 33},
        {"Mix G", 34},
        {"Mix H", 35},
        {"Mix J", 39},
        {"SCANNING", 32},
        {"Transfer", 25},
    };
    // Keys follow byte order, with space before capitals before lower case. So " None" precedes
    // "ADR-Foley" and "BAY 7" precedes "Bay  1". Record 42's key is all blanks and trims to empty.
    auto file = CdxFile::open(kRooms, true);
    EXPECT_EQ(rows(file->entries(file->findTag("ROOMNAME")), true), expected);
    if (haveIndexDump()) {
        EXPECT_EQ(dumpRows(indexDump(kRooms, "char", "ROOMNAME")), expected);
    }
}

TEST(CdxRealFile, CursorSeeksPartialKeys)
{
    auto file = CdxFile::open(kRooms, true);
    CdxFile::Cursor c(*file, file->findTag("ROOMNAME"));
    struct Case {
        const char *key;
        bool last;
        const char *found; // trimmed key, nullptr when none
        uint32_t recno;
    };
    // seek finds the first key at or after the text, and seekLast the last key at or before it,
    // both compared over the text's length. "Mo" falls between "Mix J" and "SCANNING", and "Z" is
    // past every key. "" matches all keys, so seekLast gives the final one. "0" sorts after a
    // space but before letters, so seekLast stops on " None".
    const Case cases[] = {
        {"Bay", false, "Bay  1", 2},
        {"Bay", true, "Bay 19", 26},
        {"Mix", false, "Mix A", 18},
        {"Mix", true, "Mix J", 39},
        {"Mo", false, "SCANNING", 32},
        {"Mo", true, "Mix J", 39},
        {"Z", false, nullptr, 0},
        {"Z", true, "Transfer", 25},
        {"", false, "", 42},
        {"", true, "Transfer", 25},
        {" ", true, " None", 1},
        {"0", true, " None", 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.key) + (k.last ? " seekLast" : " seek"));
        const bool on = k.last ? c.seekLast(k.key) : c.seek(k.key);
        // A case without a found key requires the seek to report no position.
        ASSERT_EQ(on, k.found != nullptr);
        if (on) {
            EXPECT_EQ(rtrim(c.key()), k.found);
            EXPECT_EQ(c.recno(), k.recno);
        }
    }
}

// Re-encoding the decoded pages of the directory and of a tag gives FoxPro's
// own bytes: record, duplicate and trailing fields laid out as FoxPro does.
TEST(CdxRealFile, LeafEncodingReproducesFoxProPages)
{
    // Each page is decoded and encoded again, and the result must equal all 512 original bytes.
    const std::vector<uint8_t> bytes = readBytes(kRooms);
    for (uint32_t offset : {1024u, 2560u, 4096u}) {
        SCOPED_TRACE(offset);
        ASSERT_LE(offset + 512, bytes.size());
        // Every page checked here uses 10-byte keys.
        cdx::KeyOrder order;
        order.keyLength = 10;
        cdx::CdxNode node;
        node.reset(order, 0);
        node.offset = offset;
        ASSERT_TRUE(cdx::decodeNode(&bytes[offset], uint32_t(bytes.size()), node).isEmpty());
        // fits() must hold before the node is encoded into a single 512-byte page.
        ASSERT_TRUE(node.fits());
        uint8_t page[512];
        cdx::encodeNode(node, page);
        EXPECT_EQ(std::memcmp(page, &bytes[offset], 512), 0);
    }
}

// ---- Files of ours read by index_dump -----------------------------------------

class CdxRoundTrip : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("T.cdx")); }
};

TEST_F(CdxRoundTrip, IndexDumpReadsOurTagsInOurOrder)
{
    // A fixed seed makes the random names and numbers repeat on every run.
    std::mt19937 rng(7);
    // Names sharing prefixes and trailing blanks, enough for interior levels.
    std::vector<CdxEntry> names;
    // The words share prefixes (Pet and Petrov, Ivanov and Ivanova), and one is empty, which
    // padded to 16 gives a key of blanks only.
    const char *words[] = {"Иванов", "Ivanov", "Ivanova", "Petrov", "Pet", "A", "", "Sidorov Ltd"};
    for (uint32_t r = 1; r <= 3000; ++r) {
        std::string w = words[rng() % 8];
        if (rng() % 2)
            w += " " + std::to_string(rng() % 500);
        names.push_back({padded(w, 16), r});
    }
    std::vector<CdxEntry> numbers;
    for (uint32_t r = 1; r <= 2000; ++r)
        numbers.push_back({numberKey(double(int(rng() % 4001) - 2000) * 0.25), r});

    {
        auto file = CdxFile::create(path());
        std::vector<int> seen;
        // Progress starts at 0, ends at 100 and never goes down.
        file->createTag(tagInfo("NAME", 16), names, [&seen](int p) { seen.push_back(p); });
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 100);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        file->createTag(tagInfo("NAMEDESC", 16, 'C', true), names);
        file->createTag(tagInfo("AMOUNT", 8, 'N'), numbers);
        // A tag grown by inserts in random order, not built at once.
        file->createTag(tagInfo("GROWN", 16), {});
        std::vector<CdxEntry> shuffled = names;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        const int grown = file->findTag("GROWN");
        for (const CdxEntry &e : shuffled)
            file->insertKey(grown, e.key, e.recno);
        file->flush();
        EXPECT_TRUE(file->check().empty());
    }

    auto file = CdxFile::open(path(), true);
    // The reopened file is told that AMOUNT holds numeric keys before any check or comparison.
    file->setKeyType(file->findTag("AMOUNT"), 'N');
    EXPECT_TRUE(file->check().empty());
    // Expected order is by key bytes, then record number, both reversed for a descending tag.
    auto sorted = [](std::vector<CdxEntry> v, bool descending) {
        std::sort(v.begin(), v.end(), [descending](const CdxEntry &a, const CdxEntry &b) {
            const int c = a.key.compare(b.key);
            if (c != 0)
                return descending ? c > 0 : c < 0;
            return descending ? a.recno > b.recno : a.recno < b.recno;
        });
        return v;
    };
    EXPECT_EQ(rows(file->entries(file->findTag("NAME")), false), rows(sorted(names, false), false));
    EXPECT_EQ(rows(file->entries(file->findTag("NAMEDESC")), false), rows(sorted(names, true), false));
    EXPECT_EQ(rows(file->entries(file->findTag("GROWN")), false), rows(sorted(names, false), false));
    EXPECT_EQ(rows(file->entries(file->findTag("AMOUNT")), false), rows(sorted(numbers, false), false));

    if (!haveIndexDump())
        GTEST_SKIP() << "index_dump (libdbd-xbase-perl) is not installed";
    // With no tag named, index_dump lists the tag names, sorted.
    EXPECT_EQ(indexDump(path(), "char", ""), (std::vector<std::string> {"AMOUNT", "GROWN", "NAME", "NAMEDESC"}));
    for (const char *tag : {"NAME", "NAMEDESC", "GROWN"}) {
        SCOPED_TRACE(tag);
        std::vector<Row> ours = rows(file->entries(file->findTag(tag)), true);
        // A descending tag keeps its keys ascending in the tree, which index_dump lists.
        if (file->tags()[size_t(file->findTag(tag))].descending)
            std::reverse(ours.begin(), ours.end());
        EXPECT_EQ(dumpRows(indexDump(path(), "char", tag)), ours);
    }
    // Numbers come back as values: compare them, not their spelling.
    const std::vector<Row> dumped = dumpRows(indexDump(path(), "num", "AMOUNT"));
    const std::vector<CdxEntry> ours = file->entries(file->findTag("AMOUNT"));
    ASSERT_EQ(dumped.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        ASSERT_EQ(numberKey(std::stod(dumped[i].key)), ours[i].key) << "line " << i << ": " << dumped[i].key;
        ASSERT_EQ(dumped[i].recno, ours[i].recno);
    }
}

TEST_F(CdxRoundTrip, ManyTagsSpillTheDirectoryOverSeveralNodes)
{
    std::vector<std::string> names;
    {
        auto file = CdxFile::create(path());
        for (int i = 0; i < 120; ++i) {
            // 37 shares no factor with 120, so (i * 37) % 120 gives every number from 0 to 119
            // once, in scrambled order. 120 tags overflow one directory node.
            const std::string name = "T" + std::to_string((i * 37) % 120) + "X";
            names.push_back(name);
            file->createTag(tagInfo(name, 4), {{padded(std::to_string(i), 4), uint32_t(i + 1)}});
        }
        // Replacing a tag keeps its number and points the directory at the new tree.
        file->createTag(tagInfo("t5x", 4), {{"new ", 9}, {"abc ", 8}});
        EXPECT_EQ(file->findTag("T5X"), int(std::find(names.begin(), names.end(), "T5X") - names.begin()));
        EXPECT_EQ(file->tags().size(), names.size());
        file->flush();
    }
    const std::vector<uint8_t> bytes = readBytes(path());
    // Offset 0 holds the directory root's offset, and bit 2 of a node's first byte marks a leaf. A
    // clear bit shows the directory gained an interior level.
    ASSERT_FALSE(bytes[le32At(bytes, 0)] & 2) << "the directory's root should be an interior node";
    auto file = CdxFile::open(path(), true);
    std::sort(names.begin(), names.end());
    std::vector<std::string> listed;
    for (const CdxTagInfo &t : file->tags())
        listed.push_back(t.name);
    EXPECT_EQ(listed, names);
    EXPECT_TRUE(file->check().empty());
    // The replaced tag holds only its two new entries, in key order.
    EXPECT_EQ(rows(file->entries(file->findTag("T5X")), true), (std::vector<Row> {{"abc", 8}, {"new", 9}}));
    if (haveIndexDump()) {
        EXPECT_EQ(indexDump(path(), "char", ""), names);
    }
}

TEST_F(CdxRoundTrip, UniqueTagKeepsLowestRecordOfEachKey)
{
    auto file = CdxFile::create(path());
    CdxTagInfo info = tagInfo("U", 2);
    info.unique = true;
    // For each key the lowest record stays: aa keeps 3 of 9 and 3, bb keeps 2 of 5, 2 and 4, and
    // cc keeps 7.
    file->createTag(info, {{"bb", 5}, {"aa", 9}, {"bb", 2}, {"aa", 3}, {"cc", 7}, {"bb", 4}});
    info.name = "UD";
    info.descending = true;
    file->createTag(info, {{"bb", 5}, {"aa", 9}, {"bb", 2}, {"aa", 3}, {"cc", 7}});
    EXPECT_EQ(rows(file->entries(0), false), (std::vector<Row> {{"aa", 3}, {"bb", 2}, {"cc", 7}}));
    // The descending unique tag lists keys from cc down, still keeping the lowest record of each.
    EXPECT_EQ(rows(file->entries(1), false), (std::vector<Row> {{"cc", 7}, {"bb", 2}, {"aa", 3}}));
    file->flush();
    // The unique flag is written to the file and read back on open.
    EXPECT_TRUE(CdxFile::open(path(), true)->tags()[0].unique);
}

TEST_F(CdxRoundTrip, UsageErrors)
{
    auto file = CdxFile::create(path());
    file->createTag(tagInfo("A", 4), {});
    auto usage = [](const std::function<void()> &f) {
        try {
            f();
            ADD_FAILURE() << "accepted";
        } catch (const DbfError &e) {
            EXPECT_EQ(e.kind(), DbfError::Kind::Usage) << e.what();
        }
    };
    // The rejected calls, in order: a 7-byte key for a 4-byte tag, a tag number that does not
    // exist, an eleven-character tag name, a key length of 241, a 3-byte entry for a 4-byte tag,
    // and an insert into a read-only file.
    usage([&] { file->insertKey(0, "toolong", 1); });
    usage([&] { file->insertKey(3, "abcd", 1); });
    usage([&] { file->createTag(tagInfo("ELEVENCHARS", 4), {}); });
    usage([&] { file->createTag(tagInfo("B", 241), {}); });
    usage([&] { file->createTag(tagInfo("B", 4), {{"abc", 1}}); });
    file->flush();
    auto readOnly = CdxFile::open(path(), true);
    usage([&] { readOnly->insertKey(0, "abcd", 1); });
}

// ---- B-tree upkeep against a model ----------------------------------------------

struct ModelCase {
    const char *name;
    int keyLength;
    char keyType;
    bool descending;
    uint32_t maxRecno;
    int operations;
    // With few letters, random keys often coincide or share prefixes, which stresses equal keys
    // and prefix handling.
    int letters; // fewer letters: more equal keys and shared prefixes
};

void PrintTo(const ModelCase &c, std::ostream *os)
{
    *os << c.name;
}

class CdxModel : public ::testing::TestWithParam<ModelCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(CdxModel, RandomEditsMatchSortedSet)
{
    const ModelCase &p = GetParam();
    const QString path = dir.filePath(QStringLiteral("M.cdx"));
    CdxTagInfo info = tagInfo("M", p.keyLength, p.keyType, p.descending);
    // The model orders rows as the tag must: by compareKeys over the full key, then by record
    // number, reversed for descending tags. The set holds each entry once.
    auto before = [&info](const Row &a, const Row &b) {
        const int c = CdxFile::compareKeys(info, a.key, b.key, false);
        if (c != 0)
            return c < 0;
        return info.descending ? a.recno > b.recno : a.recno < b.recno;
    };
    std::set<Row, decltype(before)> model(before);
    // Mirrors the model's entries so that a random existing entry can be picked and removed in
    // constant time.
    std::vector<Row> present; // the model's entries, for picking one at random

    std::mt19937 rng(uint32_t(p.keyLength * 131 + p.operations));
    auto randomKey = [&]() {
        // Numeric keys run from -150 to 148.5 in steps of 1.5.
        if (p.keyType == 'N')
            return numberKey(double(int(rng() % 200) - 100) * 1.5);
        std::string k;
        // A character key has 0 to keyLength letters drawn from the first p.letters lowercase
        // letters, padded with blanks to full length.
        const int len = int(rng() % uint32_t(p.keyLength + 1));
        for (int i = 0; i < len; ++i)
            k += char('a' + rng() % uint32_t(p.letters));
        return padded(k, p.keyLength);
    };
    auto randomRecno = [&]() { return 1 + uint32_t(rng() % p.maxRecno); };

    auto file = CdxFile::create(path);
    file->createTag(info, {});
    for (int op = 1; op <= p.operations; ++op) {
        // About six operations in ten insert, and always when the model is empty. One in eight of
        // the rest deletes a random pair that may be absent, and deleteKey must report whether it
        // was there. The others delete an existing entry.
        if (present.empty() || rng() % 10 < 6) {
            const Row r {randomKey(), randomRecno()};
            file->insertKey(0, r.key, r.recno);
            // insertKey is called even for a pair already present; the final comparison requires
            // the file to hold such a pair only once.
            if (model.insert(r).second)
                present.push_back(r);
        } else if (rng() % 8 == 0) {
            const Row r {randomKey(), randomRecno()};
            EXPECT_EQ(file->deleteKey(0, r.key, r.recno), model.erase(r) == 1);
            present.erase(std::remove(present.begin(), present.end(), r), present.end());
        } else {
            const size_t i = rng() % present.size();
            ASSERT_TRUE(file->deleteKey(0, present[i].key, present[i].recno)) << "op " << op;
            model.erase(present[i]);
            // The picked entry is overwritten by the last one and the vector shortened, so order
            // in present does not matter.
            present[i] = present.back();
            present.pop_back();
        }
        if (op % 1000 == 0)
            file->flush();
        // At each third of the run the file is checked, closed and reopened writable, and its key
        // type is set again on the reopened file.
        if (op % (p.operations / 3) == 0) {
            // Reopen: what was written must read back the same.
            ASSERT_EQ(file->check(), std::vector<QString> {}) << "op " << op;
            file.reset();
            file = CdxFile::open(path, false);
            file->setKeyType(0, p.keyType);
        }
    }
    ASSERT_EQ(file->check(), std::vector<QString> {});
    const std::vector<Row> expected(model.begin(), model.end());
    ASSERT_EQ(rows(file->entries(0), false), expected);

    // Walking forwards and walking backwards must both yield exactly the model's order.
    CdxFile::Cursor c(*file, 0);
    std::vector<Row> forward, backward;
    for (bool on = c.first(); on; on = c.next())
        forward.push_back({c.key(), c.recno()});
    for (bool on = c.last(); on; on = c.prev())
        backward.push_back({c.key(), c.recno()});
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(backward, expected);

    for (int i = 0; i < 300; ++i) {
        const std::string full = randomKey();
        // A prefix of random length, possibly empty, exercises partial-key seeks.
        const std::string k = full.substr(0, rng() % (full.size() + 1));
        // Reference answers come from a linear scan with partial comparison: the first entry not
        // below the prefix, and the last entry not above it.
        auto firstAtOrAfter = std::find_if(expected.begin(), expected.end(),
            [&](const Row &r) { return CdxFile::compareKeys(info, r.key, k, true) >= 0; });
        auto lastAtOrBefore = std::find_if(expected.rbegin(), expected.rend(),
            [&](const Row &r) { return CdxFile::compareKeys(info, r.key, k, true) <= 0; });
        ASSERT_EQ(c.seek(k), firstAtOrAfter != expected.end()) << k;
        if (c.valid()) {
            ASSERT_EQ((Row {c.key(), c.recno()}), *firstAtOrAfter) << k;
        }
        ASSERT_EQ(c.seekLast(k), lastAtOrBefore != expected.rend()) << k;
        if (c.valid()) {
            ASSERT_EQ((Row {c.key(), c.recno()}), *lastAtOrBefore) << k;
        }
        const Row probe {full, randomRecno()};
        // An exact lookup with a random record number succeeds only when the model holds that
        // pair.
        ASSERT_EQ(c.seekEntry(probe.key, probe.recno), model.count(probe) == 1);
    }
    // About fifty entries spread across the tree must each be found by exact lookup.
    for (size_t i = 0; i < expected.size(); i += 1 + expected.size() / 50) {
        ASSERT_TRUE(c.seekEntry(expected[i].key, expected[i].recno));
        EXPECT_EQ(c.recno(), expected[i].recno);
    }

    // Built at once from the same entries, in any order: the same tree order.
    std::vector<CdxEntry> shuffled;
    for (const Row &r : present)
        shuffled.push_back({r.key, r.recno});
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    CdxTagInfo built = info;
    built.name = "BUILT";
    // The same entries, shuffled and built at once into a second tag, must come out in the same
    // order.
    file->createTag(built, shuffled);
    ASSERT_EQ(rows(file->entries(file->findTag("BUILT")), false), expected);

    // Draining empties leaves and interior nodes and shrinks the tree to nothing.
    std::shuffle(present.begin(), present.end(), rng);
    while (!present.empty()) {
        ASSERT_TRUE(file->deleteKey(0, present.back().key, present.back().recno));
        model.erase(present.back());
        present.pop_back();
        // The file is checked when 20 entries remain and whenever the count is a multiple of 997.
        if (present.size() == 20 || present.size() % 997 == 0) {
            ASSERT_EQ(file->check(), std::vector<QString> {}) << present.size() << " left";
            ASSERT_EQ(rows(file->entries(0), false), std::vector<Row>(model.begin(), model.end()));
        }
    }
    // Once every entry is gone, first and last both fail on the emptied tree.
    EXPECT_FALSE(c.first());
    EXPECT_FALSE(c.last());
    // An emptied tag must still accept inserts and stay consistent.
    file->insertKey(0, expected[0].key, 1);
    file->flush();
    EXPECT_EQ(file->check(), std::vector<QString> {});
    EXPECT_EQ(file->entries(0).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Trees, CdxModel,
    ::testing::Values(ModelCase {"ShortKeysManyDuplicates", 6, 'C', false, 3000, 20000, 2},
        ModelCase {"DescendingNames", 19, 'C', true, 100000, 20000, 4},
        ModelCase {"NumbersPaddedWithZeros", 8, 'N', false, 5000, 15000, 0},
        // Interior nodes of two entries, leaves of one or two: deep trees, splits in three.
        ModelCase {"LongKeysHugeRecordNumbers", 240, 'C', false, 0xFFFFFFF0u, 2500, 2}),
    [](const ::testing::TestParamInfo<ModelCase> &i) { return std::string(i.param.name); });

// A tag built at once sorts its entries by packing the key bytes that vary
// into integers: keys alike but for a few bytes, bytes spanning every value
// (more than one integer's worth), equal keys given out of record order.
TEST(CdxBuiltTag, EntriesComeOutInKeyThenRecordOrder)
{
    struct Case {
        const char *name;
        int keyLength;
        bool descending;
        std::function<std::string(std::mt19937 &)> key;
    };
    // Key generators chosen so that sorting must cope with keys differing in few bytes, all byte
    // values, many equal keys, and descending order.
    const Case cases[] = {
        {"blanks and a few digits", 19, false,
            [](std::mt19937 &rng) {
                // Keys share a blank prefix and differ only in a few digits.
                return padded("    " + std::to_string(rng() % 9 + 1) + "2024" + std::to_string(rng() % 300), 19);
            }},
        {"every byte value", 24, false,
            [](std::mt19937 &rng) {
                std::string k(24, '\0');
                for (char &c : k)
                    c = char(rng() % 4 == 0 ? 0xFF : rng() % 256);
                return k;
            }},
        {"few keys, many records", 12, false,
            [](std::mt19937 &rng) { return padded(std::string(1, char('a' + rng() % 3)), 12); }},
        {"all alike", 8, false, [](std::mt19937 &) { return padded("same", 8); }},
        {"descending", 10, true, [](std::mt19937 &rng) { return padded(std::to_string(rng() % 500), 10); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(uint32_t(c.keyLength));
        std::vector<CdxEntry> entries;
        std::vector<uint32_t> recnos(5000);
        // Record numbers 1 to 5000 are shuffled, so equal keys arrive out of record order.
        std::iota(recnos.begin(), recnos.end(), 1u);
        std::shuffle(recnos.begin(), recnos.end(), rng);
        for (uint32_t r : recnos)
            entries.push_back({c.key(rng), r});
        CdxTagInfo info = tagInfo("B", c.keyLength, 'C', c.descending);
        std::vector<Row> expected = rows(entries, false);
        // std::string::compare orders bytes as unsigned values, so 0xFF sorts last.
        std::sort(expected.begin(), expected.end(), [&](const Row &a, const Row &b) {
            const int k = a.key.compare(b.key);
            if (k != 0)
                return c.descending ? k > 0 : k < 0;
            return c.descending ? a.recno > b.recno : a.recno < b.recno;
        });
        QTemporaryDir dir;
        auto file = CdxFile::create(dir.filePath(QStringLiteral("B.cdx")));
        file->createTag(info, std::move(entries));
        ASSERT_EQ(file->check(), std::vector<QString> {});
        CdxFile::Cursor cursor(*file, 0);
        std::vector<Row> walked;
        for (bool on = cursor.first(); on; on = cursor.next())
            walked.push_back({cursor.key(), cursor.recno()});
        EXPECT_EQ(walked, expected);
    }
}

// ---- Cursors across edits -------------------------------------------------------

class CdxCursorEdits : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<CdxFile> file;
    // Six digits for any i below 900000, so text order matches i, and entry i has record number i
    // + 1.
    static std::string keyOf(uint32_t i) { return padded("k" + std::to_string(100000 + i), 12); }

    void SetUp() override
    {
        file = CdxFile::create(dir.filePath(QStringLiteral("C.cdx")));
        std::vector<CdxEntry> entries;
        for (uint32_t i = 0; i < 4000; ++i)
            entries.push_back({keyOf(i), i + 1});
        file->createTag(tagInfo("K", 12), entries);
    }
};

TEST_F(CdxCursorEdits, MovesFromWhereTheDeletedEntryWas)
{
    struct Case {
        const char *what;
        uint32_t from, to; // entries [from, to] deleted; the cursor stood on from
        bool forward;
        uint32_t expected; // entry index reached
    };
    // Deleting a few hundred consecutive entries empties whole leaves.
    const Case cases[] = {
        {"one entry, next", 1000, 1000, true, 1001},
        {"one entry, prev", 1000, 1000, false, 999},
        {"many leaves, next", 1000, 1500, true, 1501},
        {"many leaves, prev", 1000, 1500, false, 999},
        {"up to the last, prev", 3000, 3999, false, 2999},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // SetUp runs again to build a fresh file, since the previous case deleted entries from it.
        SetUp();
        CdxFile::Cursor c(*file, 0);
        // The cursor stands on entry from, and then the range of entries starting with it is
        // deleted underneath the cursor.
        ASSERT_TRUE(c.seekEntry(keyOf(k.from), k.from + 1));
        for (uint32_t i = k.from; i <= k.to; ++i)
            ASSERT_TRUE(file->deleteKey(0, keyOf(i), i + 1));
        ASSERT_TRUE(k.forward ? c.next() : c.prev());
        EXPECT_EQ(c.key(), keyOf(k.expected));
        EXPECT_EQ(c.recno(), k.expected + 1);
    }
    SetUp();
    CdxFile::Cursor c(*file, 0);
    // After its last entry is deleted under it, the cursor has nowhere to go forward.
    ASSERT_TRUE(c.seekEntry(keyOf(3999), 4000));
    ASSERT_TRUE(file->deleteKey(0, keyOf(3999), 4000));
    EXPECT_FALSE(c.next());
    EXPECT_TRUE(file->check().empty());
}

TEST_F(CdxCursorEdits, SeesEntriesInsertedNextToIt)
{
    CdxFile::Cursor c(*file, 0);
    ASSERT_TRUE(c.seekEntry(keyOf(10), 11));
    // Same key, higher record number: right after the cursor; lower: right before.
    file->insertKey(0, keyOf(10), 5000);
    file->insertKey(0, keyOf(10), 1);
    // next reaches 5000. Two prev steps pass back over record 11 to record 1, and one more prev
    // reaches key 9.
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.recno(), 5000u);
    ASSERT_TRUE(c.prev());
    ASSERT_TRUE(c.prev());
    EXPECT_EQ(c.recno(), 1u);
    ASSERT_TRUE(c.prev());
    EXPECT_EQ(c.key(), keyOf(9));
}

// Another process's flushed changes reach this one through refresh().
TEST_F(CdxCursorEdits, RefreshPicksUpAnotherWriter)
{
    file->flush();
    // A second writable handle on the flushed file.
    auto other = CdxFile::open(file->path(), false);
    CdxFile::Cursor c(*other, 0);
    ASSERT_TRUE(c.seekEntry(keyOf(2000), 2001)); // its nodes are cached now

    // Every "z" key sorts after every "k" key, so the writer's tree grows and the nodes cached by
    // the other handle go stale.
    for (uint32_t i = 0; i < 3000; ++i)
        file->insertKey(0, padded("z" + std::to_string(i), 12), 9000 + i);
    // Removes the entry just after the other cursor's position, so after refresh next must skip to
    // key 2002.
    ASSERT_TRUE(file->deleteKey(0, keyOf(2001), 2002));
    file->createTag(tagInfo("NEW", 3), {{"xyz", 1}});
    file->flush();

    other->refresh();
    // NEW is the second tag, at index 1.
    EXPECT_EQ(other->findTag("NEW"), 1);
    EXPECT_EQ(rows(other->entries(0), false), rows(file->entries(0), false));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.key(), keyOf(2002));
    EXPECT_TRUE(other->check().empty());

    // Unwritten changes of its own against someone else's: refused, not lost silently.
    other->insertKey(0, keyOf(1), 77);
    file->insertKey(0, keyOf(1), 78);
    file->flush();
    EXPECT_THROW(other->refresh(), DbfError);
}

// ---- Damaged files -----------------------------------------------------------

class CdxDamage : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;
    std::vector<uint8_t> good;
    uint32_t tagHeader = 0, root = 0, firstInterior = 0, firstLeaf = 0, secondLeaf = 0;

    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("D.cdx"));
        {
            auto file = CdxFile::create(path);
            std::vector<CdxEntry> entries;
            for (uint32_t i = 0; i < 3000; ++i)
                entries.push_back({padded("key" + std::to_string(i * 7919 % 100000), 10), i + 1});
            file->createTag(tagInfo("T", 10), entries);
            tagHeader = file->tags()[0].headerOffset;
        }
        good = readBytes(path);
        root = le32At(good, tagHeader);
        // Down the first children to the leftmost leaf; interior entries are key, recno, child.
        uint32_t node = root;
        // Bit 2 of a node's first byte marks a leaf. An interior node's first child follows its
        // 12-byte header, 10-byte key and 4-byte record number, stored big-endian.
        while (!(good[node] & 2))
            node = cdx::be32(&good[node + 12 + 10 + 4]);
        firstLeaf = node;
        firstInterior = cdx::be32(&good[root + 12 + 10 + 4]);
        // Offset 8 of a leaf holds its right sibling's offset, little-endian.
        secondLeaf = le32At(good, firstLeaf + 8);
    }
    // Each case damages its own copy of the intact bytes.
    std::vector<uint8_t> damaged(const std::function<void(std::vector<uint8_t> &)> &harm) const
    {
        std::vector<uint8_t> b = good;
        harm(b);
        return b;
    }
};

TEST_F(CdxDamage, OpenRefusesInconsistentFiles)
{
    // The cases below assume a tree of three levels.
    ASSERT_NE(firstLeaf, root);
    ASSERT_FALSE(good[firstInterior] & 2) << "the tree should have three levels";
    struct Case {
        const char *what;
        std::function<void(std::vector<uint8_t> &)> harm;
    };
    const std::vector<Case> cases {
        {"shorter than a header", [](auto &b) { b.resize(1000); }},
        {"not whole pages", [](auto &b) { b.erase(b.end() - 100, b.end()); }},
        {"garbage header",
            [](auto &b) {
                std::mt19937 rng(1);
                for (size_t i = 0; i < 1024; ++i)
                    b[i] = uint8_t(rng());
            }},
        {"directory root past the end", [](auto &b) { cdx::putLe32(&b[0], uint32_t(b.size())); }},
        {"directory root not on a page", [](auto &b) { cdx::putLe32(&b[0], 1030); }},
        {"tag header past the end",
            [](auto &b) {
                // The directory's only leaf: first entry's record number is the tag header offset.
                const uint32_t d = cdx::le32(&b[0]);
                // Setting bytes 24 and 25 enlarges the tag header offset stored there until it
                // points past the end of the file.
                b[d + 24] = 0xFF;
                b[d + 25] = 0xFF;
            }},
        {"tag key length 0", [this](auto &b) { cdx::putLe16(&b[tagHeader + 12], 0); }},
        {"tag key length 300", [this](auto &b) { cdx::putLe16(&b[tagHeader + 12], 300); }},
        {"expression outside the header", [this](auto &b) { cdx::putLe16(&b[tagHeader + 510], 600); }},
        {"root with absurd key count", [this](auto &b) { cdx::putLe16(&b[root + 2], 0xFFFF); }},
        {"root of unknown kind", [this](auto &b) { cdx::putLe16(&b[root], 0x40); }},
        {"root's child past the end",
            [this](auto &b) { cdx::putBe32(&b[root + 12 + 10 + 4], uint32_t(b.size()) + 512); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path, damaged(c.harm));
        // Every one of these damages must be refused when the file is opened.
        expectCorrupt([this] { CdxFile::open(path, true); }, path);
    }
}

TEST_F(CdxDamage, DamageBelowTheRootShowsWhenReached)
{
    struct Case {
        const char *what;
        std::function<void(std::vector<uint8_t> &)> harm;
    };
    const std::vector<Case> cases {
        {"leaf with absurd key count", [this](auto &b) { cdx::putLe16(&b[firstLeaf + 2], 0xFFFF); }},
        {"leaf whose keys overrun the page", [this](auto &b) { cdx::putLe16(&b[firstLeaf + 2], 150); }},
        {"leaf entry size of 0 bytes", [this](auto &b) { b[firstLeaf + 23] = 0; }},
        {"duplicate count on the first key",
            [this](auto &b) {
                // Byte 20 gives the number of record bits. Setting the bit just after them gives
                // the first key a nonzero duplicate count, although it has no predecessor.
                const int recBits = b[firstLeaf + 20];
                b[firstLeaf + 24 + recBits / 8] |= uint8_t(1 << (recBits % 8));
            }},
        {"child link pointing back at the root",
            [this](auto &b) { cdx::putBe32(&b[firstInterior + 12 + 10 + 4], root); }},
        {"child link into the tag header", [this](auto &b) { cdx::putBe32(&b[root + 12 + 10 + 4], tagHeader); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path, damaged(c.harm));
        // The damage lies below the root, so open succeeds. check, entries, a cursor walk and an
        // insert must each report it once they reach the damaged node.
        auto file = CdxFile::open(path, false);
        EXPECT_FALSE(file->check().empty());
        expectCorrupt([&] { file->entries(0); }, path);
        CdxFile::Cursor cursor(*file, 0);
        expectCorrupt([&] { cursor.first(); }, path);
        expectCorrupt([&] { file->insertKey(0, padded("a", 10), 1); }, path);
    }
}

// Sibling links that run in a circle must end a walk with an error, not hang it.
TEST_F(CdxDamage, SiblingCycleStopsCursor)
{
    // The second leaf's sibling link is pointed back at the first leaf, forming a cycle.
    writeBytes(path, damaged([this](auto &b) { cdx::putLe32(&b[secondLeaf + 8], firstLeaf); }));
    auto file = CdxFile::open(path, true);
    EXPECT_FALSE(file->check().empty());
    CdxFile::Cursor c(*file, 0);
    expectCorrupt(
        [&] {
            for (bool on = c.first(); on; on = c.next()) { }
        },
        path);
}

TEST_F(CdxDamage, MissingFileIsAnIoError)
{
    try {
        CdxFile::open(dir.filePath(QStringLiteral("none.cdx")), true);
        ADD_FAILURE() << "opened a missing file";
    } catch (const DbfError &e) {
        // A missing file is an Io error, not an IndexCorrupt one.
        EXPECT_EQ(e.kind(), DbfError::Kind::Io);
    }
}

} // namespace
