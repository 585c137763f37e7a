#pragma once
// A table object: one open .dbf with its memo file and structural index,
// a current record, an order, a range and a filter. Several table objects
// in one or more processes may hold the same file; shared opens serialise
// their changes through file locks.
#include "CdxFile.h"
#include "CdxKeyList.h"
#include "DbfHeader.h"
#include "ExprValue.h"
#include "MemoFile.h"
#include "PosixFile.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv::dbf {

class CodePage;
class Expression;

class Table {
public:
    enum class Mode { Shared, Exclusive };
    using Progress = std::function<void(int percent)>;

    Table();
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    // Creates a FoxPro table (with its .fpt when a memo field is given);
    // an index left over from an earlier table of the same name is removed.
    // Throws DbfError.
    static void create(const QString &dbfPath, const std::vector<FieldDef> &fields);

    // Opening. Throws DbfError: Locked when another open holds the table in
    // a conflicting mode, Corrupt for a damaged file, Usage for a wrong password.
    void open(const QString &dbfPath, Mode mode = Mode::Shared);
    // Set before open: opens the files for reading only, as a checker does
    // that must not change what it looks at.
    void setReadOnly(bool on) { readOnlyWanted_ = on; }
    void close();
    bool isOpen() const { return file_.isOpen(); }
    const QString &path() const { return path_; }
    Mode mode() const { return mode_; }
    bool isWritable() const { return writable_; }

    // Code page: texts of C and M fields are converted between the stored
    // code page (866 unless the header marks another) and QString while the
    // translation is on; with it off every byte maps to one character.
    void setOemTranslation(bool on) { oem_ = on; }
    bool oemTranslation() const { return oem_; }
    uint8_t codePageMark() const { return header_.codePageMark; }
    // Writes a new code page mark into the header (exclusive use only).
    void setCodePageMark(uint8_t mark);
    const CodePage &storedCodePage() const;

    // Password protection. setPassword before open; protect() on an open
    // exclusive table sets a new password (an empty one removes it).
    void setPassword(const QString &password) { password_ = password; }
    void protect(const QString &newPassword);
    bool isProtected() const { return !header_.passwordCheck.empty(); }

    // Field catalogue.
    const RecordLayout &layout() const { return header_.layout; }
    int fieldCount() const { return header_.layout.count(); }
    QString fieldName(int index) const;
    int fieldIndex(const QString &name) const; // -1 when absent
    // Type letter, "M" for memo fields of any flavour; 0 when absent.
    char fieldType(const QString &name) const;
    int fieldWidth(const QString &name) const;
    int fieldDecimals(const QString &name) const;
    uint8_t version() const { return header_.version; }
    QDate lastUpdate() const;

    // Structural index.
    void openIndex(const QString &cdxPath = QString()); // default: beside the .dbf
    // For reading: opens the structural index when there is one; an index
    // that cannot be read leaves the table without it, for reading only,
    // with one warning in warnings(). Returns whether the index is open.
    bool openIndexForReading();
    void closeIndex();
    bool hasIndex() const { return cdx_ != nullptr; }
    QStringList tagNames() const;
    int tagCount() const { return int(tags_.size()); }
    // Makes the tag the current order (name compared without regard to
    // case); throws DbfError (Usage) when there is no such tag.
    void setOrder(const QString &tagName);
    void setNaturalOrder();
    QString currentTagName() const;
    QString tagExpression(const QString &tagName) const;
    bool tagDescending(const QString &tagName) const;
    // Rebuilds every tag of the open index from the records, read once for
    // all of them (exclusive use only).
    void reindex(const Progress &progress = {});
    // For an index that no longer opens: builds anew every tag whose
    // definition survives in the damaged file (exclusive use only). Returns
    // what was done, a line a tag; throws DbfError (IndexCorrupt) when no
    // definition survives.
    QStringList rebuildDamagedIndex();
    // Whether the table's structural index file (.cdx) exists.
    bool hasIndexFile() const;
    // Builds a tag from the records and keeps it up to date from then on.
    void createTag(const QString &name, const QString &keyExpression, const QString &forExpression = QString(),
        bool descending = false, const Progress &progress = {});

    // Navigation over the visible records: not deleted (while deleted
    // records are hidden), inside the range, passing the filter.
    bool first();
    bool last();
    bool next();
    bool prev();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    uint32_t recNo() const { return recno_; }
    // Positions on a record by number, visible or not; beyond the end: eof.
    void go(uint32_t recno);
    uint32_t recordCount(); // physical, including deleted records
    bool isDeleted() const;

    // Seek on the current tag; with soft seek on, a miss stays on the next
    // higher key (or eof). A key shorter than the tag's matches its prefix.
    bool seek(const QVariant &key);
    void setRange(const QVariant &low, const QVariant &high);
    void clearRange();
    bool hasRange() const { return range_.has_value(); }
    void setFilter(const QString &expression); // empty clears; throws on a bad expression
    QString filter() const;
    // From the top in the current order: the first visible record where the
    // expression holds. Returns its number and stands on it, or 0 and eof.
    uint32_t locate(const QString &expression);
    ExprValue evaluate(const QString &expression);
    bool evaluateLogical(const QString &expression);
    uint32_t visibleCount();
    // Keys of the current order inside the range, deleted records included,
    // counted from the index's leaf pages without reading a record; the
    // record count in natural order. Equals visibleCount() when no filter is
    // set and no record of the range is deleted.
    uint32_t keyCount();
    // The place of the current record's key among those keys (0 for the
    // first), read from the leaf pages like keyCount(); the record number
    // less one in natural order. keyCount() at the end of the table.
    uint32_t keyPosition();
    // Stands on the record of the key at that place, deleted or filtered
    // out or not; false and eof past the last key.
    bool goKeyPosition(uint32_t place);

    // Editing. Setting a field starts an edit of the current record; post()
    // writes it and maintains every tag. append() starts a new blank record.
    void append();
    void edit();
    void post();
    void cancel();
    bool isEditing() const { return state_ != State::Browse; }
    bool isAppending() const { return state_ == State::Append; }
    void deleteRecord();
    void recall();

    // Field access by name (also by position through the int overloads).
    QString text(const QString &name) const;
    QString text(int index) const;
    qint64 integer(const QString &name) const;
    qint64 integer(int index) const;
    double number(const QString &name) const;
    double number(int index) const;
    bool logical(const QString &name) const;
    bool logical(int index) const;
    QDate date(const QString &name) const;
    QDate date(int index) const;
    QVariant value(const QString &name) const;
    QVariant value(int index) const;
    QByteArray memoBytes(const QString &name) const;
    // The stored bytes of a field, untranslated.
    std::string rawField(int index) const;

    void setText(const QString &name, const QString &value);
    void setNumber(const QString &name, double value);
    void setInteger(const QString &name, qint64 value) { setNumber(name, double(value)); }
    void setLogical(const QString &name, bool value);
    void setDate(const QString &name, const QDate &value);
    void setValue(const QString &name, const QVariant &value);
    void setValue(int index, const QVariant &value);
    // Binary memo contents (rich-text documents): stored without translation.
    void setMemoBytes(const QString &name, const QByteArray &bytes);
    void setRawField(int index, const std::string &bytes);

    // Appends every record of another table, fields matched by name (new
    // fields stay empty, missing ones are dropped). Returns the count.
    uint32_t appendFrom(const QString &otherDbfPath);

    // Fast reading for long walks: records are read ahead in large blocks
    // and the per-move locks are skipped; changes of others made meanwhile
    // may go unseen until it is switched off.
    void setFastRead(bool on);
    bool fastRead() const { return fastRead_; }

    // Holds the read lock over one long walk (a list counting its rows in
    // an order far from the file's): the moves inside skip their own lock
    // and header re-read. Other processes wait to write until it ends.
    class ReadSession {
    public:
        explicit ReadSession(Table &t)
            : t_(t)
        {
            t_.beginRead();
        }
        ~ReadSession() { t_.endRead(); }
        ReadSession(const ReadSession &) = delete;
        ReadSession &operator=(const ReadSession &) = delete;

    private:
        Table &t_;
    };

    // A batch keeps the table locked for writing across many changes, so
    // they cost one lock and one write of the index pages.
    void beginBatch();
    void endBatch();
    // A bulk load (exclusive use only): a batch in which changes skip the
    // index, whose tags are all rebuilt once at its end. Seeks and tag
    // order are not to be used inside it.
    void beginBulkAppend();
    void endBulkAppend();
    void flush();

    // Checks the table, its memo file and its index against each other.
    // Returns the faults found, in Russian; empty when all is sound.
    QStringList check();
    // What the table departs from the format in while still readable (it
    // is then opened for reading only); filled by open and check.
    QStringList warnings() const { return header_.anomalies + warnings_; }
    // Mends what check() finds that can be mended without losing a
    // committed record: bytes after the last record and memo blocks only
    // they used are cut, a damaged or stale index is rebuilt. Needs the
    // table open for writing; returns what was done, in Russian.
    QStringList repair();

private:
    enum class State { Browse, Edit, Append };
    struct Tag;
    struct Range {
        std::string low, high;
    };
    class RecordView;
    friend class RecordView;
    class ReadLock;
    class WriteLock;

    // Locks and the header re-read that keeps several processes in step.
    void beginRead();
    void endRead();
    void beginWrite();
    void endWrite();
    void refreshFromDisk();
    void writeHeaderCount();

    // Crash recovery (TableRecovery.cpp). A writer marks the header while it
    // changes the table; a mark found by the next writer means one died
    // half-way, and what it left is undone before anything else is written.
    void setWritingMark(bool on);
    bool hasLeftovers() const;
    void recoverInterruptedWrite();
    // After a failed write: the changes still in memory are dropped, never
    // written later; the writing mark left on the disk makes the next
    // writer cut what did reach the files and rebuild the index.
    void abandonUnwrittenChanges() noexcept;
    void cutRecordLeftovers();
    void cutMemoLeftovers();
    // Rebuilds every open tag from the records, keeping the current order.
    void rebuildOpenTags(const Progress &progress = {});
    // Keys of every record for each of the tags, the records read once;
    // progress runs from 0 to share.
    std::vector<CdxKeyList> collectEntries(const std::vector<const Tag *> &tags, const Progress &progress, int share);

    void loadRecord(uint32_t recno);
    void loadBlank();
    std::string readRecordBytes(uint32_t recno) const;
    std::string readStoredRecord(uint32_t recno) const;
    void writeRecordBytes(uint32_t recno, const std::string &bytes);
    uint64_t recordOffset(uint32_t recno) const;

    const FieldDef &fieldOrThrow(const QString &name, int *index = nullptr) const;
    void ensureEditing();
    void finishEdit(); // posts a pending edit before the position moves
    void setFieldBytes(int index, std::string bytes);
    const CodePage &textCodePage() const;
    std::string memoOf(int index, uint32_t recnoBlockFromBuffer = 0) const;
    uint32_t memoBlock(const std::string &record, int index) const;
    void putMemoBlock(std::string &record, int index, uint32_t block) const;

    // Index maintenance.
    void compileTags();
    std::string keyFor(const Tag &tag, const std::string &record, uint32_t recno) const;
    bool passesFor(const Tag &tag, const std::string &record, uint32_t recno) const;
    // Visual FoxPro: the column's bit in _NullFlags is set.
    bool isNull(const std::string &record, int fieldIndex) const;
    // The keys a record has in each tag (none where it fails the tag's
    // condition); taken before its memos are rewritten in place, which
    // would change what the old record's key reads.
    std::vector<std::optional<std::string>> keysOf(const std::string &record, uint32_t recno) const;
    void updateKeys(const std::vector<std::optional<std::string>> &oldKeys, const std::string &newRecord,
        uint32_t recno, bool isNew);
    std::string encodeSeekKey(const QVariant &key, bool padToKeyLength) const;

    // Visibility and tag-order walking.
    bool visibleRecord(const std::string &record, uint32_t recno) const;
    bool inRange(const std::string &key) const;
    bool settleForward();
    bool settleBackward();
    void syncCursor();
    void setEof();
    bool naturalForward(uint32_t from);
    bool naturalBackward(uint32_t from);

    QString path_;
    PosixFile file_;
    Mode mode_ = Mode::Shared;
    bool writable_ = false;
    bool oem_ = true;
    bool readOnlyWanted_ = false;
    bool fastRead_ = false;
    QString password_;
    DbfHeader header_;
    MemoFile memo_;
    std::unique_ptr<CdxFile> cdx_;
    std::vector<std::unique_ptr<Tag>> tags_;
    int order_ = -1;
    std::unique_ptr<CdxFile::Cursor> cursor_;
    bool cursorSynced_ = false;
    std::optional<Range> range_;
    std::unique_ptr<Expression> filter_;

    uint32_t recno_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    std::string record_; // current record as stored
    std::string original_; // record before the edit began
    State state_ = State::Browse;
    struct PendingMemo {
        std::string bytes;
        bool binary = false;
    };
    std::map<int, PendingMemo> pendingMemos_;
    // The block a record's memo field points to after its pending text is
    // stored: the stored one when the text is the same, else new blocks.
    uint32_t storeMemo(uint32_t storedBlock, const PendingMemo &memo);

    int readDepth_ = 0;
    int writeDepth_ = 0;
    bool readLocked_ = false; // the outermost read holds the update lock
    int batchDepth_ = 0;
    bool bulk_ = false;
    bool headerDirty_ = false;
    QStringList warnings_;
    bool markOnDisk_ = false; // the writing mark as last read or written
    bool recoveryPending_ = false; // a dead writer's index awaits a process that opens it

    // Records appended inside a batch, written in one go when it ends.
    std::string appendBuffer_;
    uint32_t appendFirst_ = 0;
    uint32_t appendCount_ = 0;
    void flushAppends();

    // Read-ahead block of fast-read mode.
    mutable std::string readAhead_;
    mutable uint32_t readAheadFirst_ = 0;
    mutable uint32_t readAheadCount_ = 0;
};

} // namespace kv::dbf
