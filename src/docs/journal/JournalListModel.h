#pragma once
// The rows of a journal: the records of the kind's table in its current
// order, range and filter, read through a table handle of the model's own
// (shared open of the same file), so that cards and lookups moving the data
// module's table objects never move the list. Rows are fetched in blocks
// of JournalRowIndex::kStep through the row index and kept in a small
// cache; colour rules are evaluated when a block is read.
//
// The row index numbers the rows lazily; while the window is idle the model
// numbers the rest a stretch at a time, so the count becomes exact soon
// after opening without making the opening wait. A count lowered by the
// deleted records found is taken as a removal of rows, outside painting.
#include "ColourRuleSet.h"
#include "InfoList.h"
#include "JournalCellText.h"
#include "JournalRowIndex.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QTimer>
#include <list>
#include <memory>
#include <vector>

namespace kv::dbf {
class Table;
}
namespace kv::storage {
class TDMform;
}

namespace kv::docs {

class JournalListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int RecNoRole = Qt::UserRole + 1;
    static constexpr int MarkedRole = Qt::UserRole + 2; // bool: the row is marked
    static constexpr int kCachedBlocks = 24;

    explicit JournalListModel(kv::storage::TDMform &dm, QObject *parent = nullptr);
    ~JournalListModel() override;

    // Opens the table (through the data module's open service, on a handle
    // of the model's own) with its tag. Throws as the open service does.
    void openTable(const QString &dir, const QString &name, const QString &tag);
    kv::dbf::Table &table() { return *table_; }
    bool isOpen() const;

    void setColumns(std::vector<InfoList> columns);
    const std::vector<InfoList> &columns() const { return columns_; }
    // The rules stay the caller's; nullptr: no rules.
    void setRules(ColourRuleSet *rules);
    // The column whose title is highlighted as the sort key; -1: none.
    void setKeyColumn(int column);
    int keyColumn() const { return keyColumn_; }

    // The tag and the scope prefix (empty: no range). The list is read anew;
    // callers keep their record by its number (rowOf).
    void setOrder(const QString &tag, const QString &scopePrefix);
    // Throws DbfError when the engine rejects the expression; the list then
    // keeps its filter.
    void setFilter(const QString &expression);
    // Reads the list anew.
    void reload();
    // Reads the list anew when the table changed on disk since the last
    // read (or the numbering found it changed); gives whether it did.
    bool refresh();
    // Numbers every row now, so that count() is exact.
    void completeCount();

    int count() const { return index_.count(); }
    // Every row is numbered and count() is the number of rows shown.
    bool countIsExact() const { return index_.isComplete(); }
    // Record number of a row, 0 when there is none.
    uint32_t recNoAt(int row);
    // The row of a record (where it would stand when not shown); -1 unknown.
    int rowOf(uint32_t recNo);
    // Marks of rows for commands over several records. They belong to the
    // records, so they stay through reloads, new orders and filters.
    void toggleMark(int row);
    // Marks every row from..to (either order), leaving other marks.
    void markRows(int from, int to);
    void clearMarks();
    bool isMarked(int row) const;
    int markCount() const { return int(marks_.size()); }
    // The marked records in ascending record order.
    QList<uint32_t> markedRecNos() const;

    // Puts the table on the record of the row.
    bool moveTo(int row);
    // Seeks the key in the current order (soft: the next higher key on a
    // miss). Gives the row landed on, -1 past the end.
    int seek(const QString &key);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // How many blocks were read from the table since the model was made
    // (for the benchmark and the tests of the window's laziness).
    int blocksRead() const { return blocksRead_; }

signals:
    // The count shown changed without a reset (the numbering found deleted
    // records and removed the rows it had counted for them).
    void countCorrected();
    // The numbering found the table changed by another process since the
    // list was read: the owner reads it anew (keeping its current record).
    void changedOnDisk();

private:
    struct Row {
        uint32_t recNo = 0;
        std::vector<QString> cells;
        std::vector<CellLook> looks; // empty when no rule changed the row
    };
    struct Block {
        int index = -1;
        std::vector<Row> rows;
    };

    const Row *rowData(int row) const;
    // The row of the record the table stands on.
    Row readRow() const;
    Block readBlock(int blockIndex) const;
    void rebuild();
    void dropCache();
    // Takes a count the row index lowered, or reports a changed table.
    void settleCount();
    void settleLater() const;
    void numberMore();
    int settledRowOf(uint32_t recNo);
    QDateTime tableStamp() const;

    kv::storage::TDMform &dm_;
    std::unique_ptr<kv::dbf::Table> table_;
    std::vector<InfoList> columns_;
    ColourRuleSet *rules_ = nullptr;
    int keyColumn_ = -1;
    mutable JournalRowIndex index_;
    QTimer numbering_; // numbers the rest of the rows while idle
    mutable bool settleQueued_ = false;
    bool changeReported_ = false;
    mutable JournalCellText cellText_;
    mutable std::list<Block> cache_; // most recently used first
    QDateTime stamp_;
    uint32_t stampCount_ = 0;
    mutable int blocksRead_ = 0;
    QSet<uint32_t> marks_;
};

} // namespace kv::docs
