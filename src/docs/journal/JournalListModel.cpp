/*
 * Serves a journal's rows to a Qt view from the model's own table handle, in blocks read through
 * the row index and held in a most-recently-used cache of at most kCachedBlocks blocks. rebuild
 * resets the view, records the file stamps and the record count, and starts the idle timer, whose
 * numberMore numbers rows in short stretches until the index is complete or stale. Counts lowered
 * by deleted records are applied as row removals by settleCount, which settleLater queues outside
 * painting. A stale index emits changedOnDisk once per rebuild. Marks are kept by record number,
 * so they outlive reloads.
 */
#include "JournalListModel.h"

#include "TDMform.h"

#include "SeekSettings.h"
#include "Table.h"

#include <QBrush>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QTimer>
#include <algorithm>

namespace kv::docs {

using kv::dbf::Table;
using kv::storage::SeekSettings;

namespace {

QDateTime modified(const QString &path)
{
    return QFileInfo(path).lastModified();
}

// Chops the last 4 characters (the extension) and prefers a lower-case .cdx beside the table if
// one exists, else the upper-case name.
QString cdxPathOf(const QString &dbfPath)
{
    QString p = dbfPath;
    p.chop(4);
    const QString lower = p + QStringLiteral(".cdx");
    return QFileInfo::exists(lower) ? lower : p + QStringLiteral(".CDX");
}

// Rows numbered in one idle stretch, walked in slices until a few
// milliseconds have passed (an order that visits the records out of their
// physical order walks far slower), and the pause between stretches, which
// leaves the window answering at once.
constexpr int kIdleRows = 4096;
constexpr int kIdleSliceRows = 256;
// A stretch checks the clock before each 256-row slice, so it always runs at least one slice and
// at most 16 (4096 / 256).
constexpr int kIdleStretchMs = 4;
constexpr int kIdlePauseMs = 15;

} // namespace

JournalListModel::JournalListModel(kv::storage::TDMform &dm, QObject *parent)
    : QAbstractTableModel(parent)
    , dm_(dm)
    , table_(std::make_unique<Table>())
    , cellText_(dm)
{
    // Single-shot: numberMore restarts it only while rows remain, so the timer stops by itself
    // once the index is complete or stale.
    numbering_.setSingleShot(true);
    numbering_.setInterval(kIdlePauseMs);
    connect(&numbering_, &QTimer::timeout, this, &JournalListModel::numberMore);
}

JournalListModel::~JournalListModel() = default;

void JournalListModel::openTable(const QString &dir, const QString &name, const QString &tag)
{
    // The reset finishes before the open, so an open that throws leaves a closed, empty model
    // rather than stale rows.
    beginResetModel();
    numbering_.stop();
    table_->close();
    index_.clear();
    dropCache();
    endResetModel();
    // Nothing is numbered here; rows appear only after setOrder, setFilter or reload.
    dm_.OpenApDBF(dir, name, tag, *table_);
}

bool JournalListModel::isOpen() const
{
    return table_->isOpen();
}

void JournalListModel::setColumns(std::vector<InfoList> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    dropCache();
    endResetModel();
}

void JournalListModel::setRules(ColourRuleSet *rules)
{
    rules_ = rules;
    // Rule looks are computed when a block is read, so the cache is dropped and every cell is
    // repainted without a reset.
    dropCache();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void JournalListModel::setKeyColumn(int column)
{
    const int previous = keyColumn_;
    keyColumn_ = column;
    // Both the old and the new key column are repainted; -1 and out-of-range columns are skipped.
    for (int c : {previous, column})
        if (c >= 0 && c < columnCount())
            emit headerDataChanged(Qt::Horizontal, c, c);
}

void JournalListModel::setOrder(const QString &tag, const QString &scopePrefix)
{
    if (!isOpen())
        return;
    table_->setOrder(tag);
    // An empty prefix lifts the range; otherwise the range runs from the prefix to the same
    // prefix.
    if (scopePrefix.isEmpty())
        table_->clearRange();
    else
        table_->setRange(scopePrefix, scopePrefix);
    rebuild();
}

void JournalListModel::setFilter(const QString &expression)
{
    if (!isOpen())
        return;
    table_->setFilter(expression); // throws before anything changed
    rebuild();
}

void JournalListModel::reload()
{
    if (!isOpen())
        return;
    rebuild();
}

bool JournalListModel::refresh()
{
    if (!isOpen())
        return false;
    // The list is read anew when the index turned stale, or when the later file time or the record
    // count differs from what rebuild recorded.
    if (!index_.isStale() && tableStamp() == stamp_ && table_->recordCount() == stampCount_)
        return false;
    reload();
    return true;
}

void JournalListModel::completeCount()
{
    if (!isOpen())
        return;
    // Held as a local for the duration of the walk; the same guard surrounds each table walk in
    // this file.
    const SeekSettings listSeek = SeekSettings::listSeek();
    while (index_.extend(*table_, kIdleRows)) { }
    settleCount();
}

void JournalListModel::numberMore()
{
    // Returning here skips the restart below, so numbering stops while the table is closed,
    // complete or stale.
    if (!isOpen() || index_.isComplete() || index_.isStale())
        return;
    // A record being edited would be posted by the walk's first move.
    if (!table_->isEditing()) {
        // Removals found by the previous stretch are applied first, so the walk extends from rows
        // that match what the view shows.
        settleCount(); // the walk goes on from rows as the list shows them
        try {
            const SeekSettings listSeek = SeekSettings::listSeek();
            QElapsedTimer stretch;
            stretch.start();
            for (int rows = 0; rows < kIdleRows && !stretch.hasExpired(kIdleStretchMs); rows += kIdleSliceRows)
                if (!index_.extend(*table_, kIdleSliceRows))
                    break;
        } catch (const std::exception &) {
            // After an error the timer is not restarted, so idle numbering stays off until the
            // next rebuild.
            return; // the rows are numbered when asked for, and errors shown then
        }
        settleCount();
    }
    // If the table was being edited the stretch is skipped, but the timer restarts, so numbering
    // resumes once the edit ends.
    if (!index_.isComplete() && !index_.isStale())
        numbering_.start();
}

void JournalListModel::settleLater() const
{
    // At most one settle is queued. It is deferred by a zero timer because readBlock runs inside
    // data() while painting, when rows must not be removed.
    if (settleQueued_ || (!index_.hasPendingRemoval() && !index_.isStale()))
        return;
    settleQueued_ = true;
    // settleCount changes the model, so constness is cast away for the queued call.
    QTimer::singleShot(0, const_cast<JournalListModel *>(this), &JournalListModel::settleCount);
}

void JournalListModel::settleCount()
{
    settleQueued_ = false;
    if (index_.isStale()) {
        // changeReported_ is reset only by rebuild, so the signal goes out once per read of the
        // list.
        if (!changeReported_) {
            changeReported_ = true;
            emit changedOnDisk();
        }
        return;
    }
    if (!index_.hasPendingRemoval())
        return;
    dropCache();
    // From the last run up, so that the rows of each run are still where
    // the list showed them.
    while (index_.hasPendingRemoval()) {
        const JournalRowIndex::Removal run = index_.pendingRemoval();
        if (run.count <= 0) {
            index_.acceptRemoval();
            continue;
        }
        // For example, a run at row 100 with count 3 removes rows 100 to 102.
        beginRemoveRows(QModelIndex(), run.row, run.row + run.count - 1);
        index_.acceptRemoval();
        endRemoveRows();
    }
    emit countCorrected();
}

QDateTime JournalListModel::tableStamp() const
{
    const QString path = table_->path();
    // The later of the table's and its index file's modification times, so writes that touch only
    // the index are also noticed.
    return std::max(modified(path), modified(cdxPathOf(path)));
}

void JournalListModel::rebuild()
{
    beginResetModel();
    dropCache();
    // Cached lookup names are forgotten too, so the new list shows current names.
    cellText_.forget();
    const SeekSettings listSeek = SeekSettings::listSeek();
    stamp_ = tableStamp();
    stampCount_ = table_->recordCount();
    changeReported_ = false;
    index_.build(*table_);
    endResetModel();
    // The first idle stretch comes kIdlePauseMs after the reset.
    if (!index_.isComplete())
        numbering_.start();
}

void JournalListModel::dropCache()
{
    cache_.clear();
}

uint32_t JournalListModel::recNoAt(int row)
{
    const Row *r = rowData(row);
    return r ? r->recNo : 0;
}

int JournalListModel::rowOf(uint32_t recNo)
{
    if (!isOpen())
        return -1;
    const SeekSettings listSeek = SeekSettings::listSeek();
    return settledRowOf(recNo);
}

int JournalListModel::settledRowOf(uint32_t recNo)
{
    const int row = index_.rowOf(*table_, recNo);
    if (!index_.hasPendingRemoval())
        return row;
    // The walk lowered the count: rows numbered from the end move up.
    settleCount();
    // Asked again because the first answer used the numbering from before the removals.
    return index_.rowOf(*table_, recNo);
}

bool JournalListModel::moveTo(int row)
{
    const uint32_t recNo = recNoAt(row);
    if (recNo == 0)
        return false;
    // False when go() leaves the table at eof, as for a record that no longer exists.
    table_->go(recNo);
    return !table_->eof();
}

int JournalListModel::seek(const QString &key)
{
    if (!isOpen() || index_.isEmpty())
        return -1;
    const SeekSettings listSeek = SeekSettings::listSeek();
    table_->seek(key);
    if (table_->eof())
        return -1;
    return settledRowOf(table_->recNo());
}

// ---------------------------------------------------------------- reading rows

const JournalListModel::Row *JournalListModel::rowData(int row) const
{
    if (row < 0 || row >= index_.count())
        return nullptr;
    // Row r lies in block r / kStep at offset r % kStep.
    const int block = row / JournalRowIndex::kStep;
    auto it = cache_.begin();
    for (; it != cache_.end(); ++it)
        if (it->index == block)
            break;
    if (it == cache_.end()) {
        cache_.push_front(readBlock(block));
        // Once more than kCachedBlocks blocks are held, the least recently used one at the back is
        // dropped.
        if (int(cache_.size()) > kCachedBlocks)
            cache_.pop_back();
        it = cache_.begin();
    } else if (it != cache_.begin()) {
        // A hit is spliced to the front, keeping most-recently-used order without copying rows.
        cache_.splice(cache_.begin(), cache_, it);
        it = cache_.begin();
    }
    const size_t inBlock = size_t(row % JournalRowIndex::kStep);
    // A short block, where reading stopped early at an error or at the table's end, gives nullptr
    // for its missing rows.
    return inBlock < it->rows.size() ? &it->rows[inBlock] : nullptr;
}

JournalListModel::Row JournalListModel::readRow() const
{
    Row row;
    row.recNo = table_->recNo();
    row.cells.resize(columns_.size());
    for (size_t c = 0; c < columns_.size(); ++c)
        if (!JournalCellText::isLookup(columns_[c]))
            row.cells[c] = cellText_.text(*table_, columns_[c]);
    if (rules_ && rules_->ruleCount() > 0) {
        bool any = false;
        std::vector<CellLook> looks(columns_.size());
        for (size_t c = 0; c < columns_.size(); ++c) {
            // apply takes column numbers from 1, hence c + 1.
            rules_->apply(*table_, int(c) + 1, looks[c]);
            any = any || looks[c].changed;
        }
        // looks stays empty when no rule changed any cell, so data() answers the styling roles
        // with nothing.
        if (any)
            row.looks = std::move(looks);
    }
    return row;
}

JournalListModel::Block JournalListModel::readBlock(int blockIndex) const
{
    Block block;
    block.index = blockIndex;
    ++blocksRead_;
    const int first = blockIndex * JournalRowIndex::kStep;
    // The last block holds only the rows left before count().
    const int n = std::min(JournalRowIndex::kStep, index_.count() - first);
    try {
        const SeekSettings listSeek = SeekSettings::listSeek();
        block.rows.reserve(size_t(n));
        // Record numbers, rule looks and plain texts while the table stands
        // on each record; looked-up names afterwards, in a pass of their
        // own over the rows.
        if (index_.byKeyPlace(first)) {
            // Far between the walks: a row a key; a deleted record's row
            // stays blank until the walks remove it.
            for (const uint32_t recNo : index_.recordsByKeyPlace(*table_, first, n)) {
                if (recNo == 0) {
                    // A blank row keeps recNo 0, so the lookup pass, marking and moveTo all skip
                    // it.
                    block.rows.emplace_back().cells.resize(columns_.size());
                    continue;
                }
                table_->go(recNo);
                block.rows.push_back(readRow());
            }
        } else {
            // The sequential path places the table on the block's first row and then steps with
            // next(); if the placement fails, the block is returned empty.
            if (!index_.moveTo(*table_, first))
                return block;
            for (int i = 0; i < n; ++i) {
                if (i > 0 && !table_->next())
                    break;
                block.rows.push_back(readRow());
            }
        }
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (!JournalCellText::isLookup(columns_[c]))
                continue;
            for (Row &row : block.rows) {
                if (row.recNo == 0)
                    continue;
                // Each row is revisited with go(), because the walk above left the table on the
                // block's last record.
                table_->go(row.recNo);
                row.cells[c] = cellText_.text(*table_, columns_[c]);
            }
        }
    } catch (const std::exception &) {
        // A damaged record or a lost file: the rows read so far are shown,
        // the rest stay blank; the window reports errors of its own moves.
    }
    // Reading may have found deleted records, so a settle is queued for after painting.
    settleLater();
    return block;
}

// ---------------------------------------------------------------- model interface

int JournalListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : index_.count();
}

int JournalListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant JournalListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= int(columns_.size()))
        return {};
    const InfoList &column = columns_[size_t(index.column())];
    // Alignment is decided from the column alone: logical fields are centred, plain numbers
    // right-aligned, lookups and text left-aligned.
    if (role == Qt::TextAlignmentRole) {
        if (column.fieldType == QLatin1Char('L'))
            return int(Qt::AlignCenter);
        if (column.fieldType == QLatin1Char('N') && !JournalCellText::isLookup(column))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role == MarkedRole)
        return isMarked(index.row());
    // Unused roles return before rowData, so they never cause a block to be read.
    if (role != Qt::DisplayRole && role != RecNoRole && role != Qt::BackgroundRole && role != Qt::ForegroundRole
        && role != Qt::FontRole)
        return {};
    const Row *row = rowData(index.row());
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return size_t(index.column()) < row->cells.size() ? row->cells[size_t(index.column())] : QString();
    case RecNoRole:
        return row->recNo;
    default:
        break;
    }
    // Styling roles are empty unless a rule changed this cell; an invalid colour also gives no
    // value, leaving the delegate's defaults.
    if (row->looks.empty())
        return {};
    const CellLook &look = row->looks[size_t(index.column())];
    if (!look.changed)
        return {};
    if (role == Qt::BackgroundRole)
        return look.background.isValid() ? QVariant(QBrush(look.background)) : QVariant();
    if (role == Qt::ForegroundRole)
        return look.fontColour.isValid() ? QVariant(QBrush(look.fontColour)) : QVariant();
    return look.font;
}

void JournalListModel::toggleMark(int row)
{
    const uint32_t recNo = recNoAt(row);
    if (recNo == 0)
        return;
    // remove gives false when the record was not marked, so the call toggles the mark.
    if (!marks_.remove(recNo))
        marks_.insert(recNo);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void JournalListModel::markRows(int from, int to)
{
    if (from > to)
        std::swap(from, to);
    from = std::max(from, 0);
    // The range is clamped to the existing rows; rows with record number 0 are skipped.
    to = std::min(to, count() - 1);
    if (from > to)
        return;
    for (int row = from; row <= to; ++row)
        if (const uint32_t recNo = recNoAt(row))
            marks_.insert(recNo);
    emit dataChanged(index(from, 0), index(to, columnCount() - 1));
}

void JournalListModel::clearMarks()
{
    if (marks_.isEmpty())
        return;
    marks_.clear();
    if (count() > 0)
        emit dataChanged(index(0, 0), index(count() - 1, columnCount() - 1));
}

bool JournalListModel::isMarked(int row) const
{
    if (marks_.isEmpty())
        return false;
    const Row *r = rowData(row);
    return r && marks_.contains(r->recNo);
}

QList<uint32_t> JournalListModel::markedRecNos() const
{
    // QSet has no order, so the list is sorted into ascending record numbers.
    QList<uint32_t> out(marks_.begin(), marks_.end());
    std::sort(out.begin(), out.end());
    return out;
}

QVariant JournalListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    // The key column's title is bold red on cyan; other titles take the view's defaults.
    const bool key = section == keyColumn_;
    switch (role) {
    case Qt::DisplayRole:
        return columns_[size_t(section)].caption;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        return key ? QVariant(QBrush(QColor(0, 255, 255))) : QVariant();
    case Qt::ForegroundRole:
        return key ? QVariant(QBrush(QColor(255, 0, 0))) : QVariant();
    case Qt::FontRole:
        if (key) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

} // namespace kv::docs
