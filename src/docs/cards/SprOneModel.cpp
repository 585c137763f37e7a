/*
 * Serves a list's entries to a grid. refresh walks the shared cursor in its current order and
 * keeps the record numbers, and data moves that cursor to a row's record to read its code and
 * name. After drawing, the cursor stands on the record of the last cell read, so a caller that
 * needs a current record must set it again. The sort column changes only how the header titles
 * look.
 */
#include "SprOneModel.h"

#include "SprOneEntries.h"

#include <QBrush>
#include <QFont>

namespace kv::docs {

SprOneModel::SprOneModel(SprOneEntries &entries, QObject *parent)
    : QAbstractTableModel(parent)
    , entries_(entries)
{
    refresh();
}

int SprOneModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(recNos_.size());
}

int SprOneModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SprOneModel::data(const QModelIndex &index, int role) const
{
    // Rows beyond the collected numbers, and roles other than display, give an empty value.
    if (!index.isValid() || role != Qt::DisplayRole || size_t(index.row()) >= recNos_.size())
        return QVariant();
    kv::dbf::Table &t = entries_.table();
    t.go(recNos_[size_t(index.row())]);
    // If go leaves the cursor at eof, the cell stays empty.
    if (t.eof())
        return QVariant();
    return index.column() == 0 ? entries_.codeText() : t.text(QStringLiteral("NAME"));
}

QVariant SprOneModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return section == 0 ? QStringLiteral("Код") : QStringLiteral("Наименование");
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        // The sort column's title is drawn bold, in red on cyan.
        return section == sortColumn_ ? QVariant(QBrush(Qt::cyan)) : QVariant();
    case Qt::ForegroundRole:
        return section == sortColumn_ ? QVariant(QBrush(Qt::red)) : QVariant();
    case Qt::FontRole:
        if (section == sortColumn_) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

void SprOneModel::refresh()
{
    beginResetModel();
    recNos_.clear();
    kv::dbf::Table &t = entries_.table();
    // The cursor's range and order decide which rows appear and in what order.
    for (bool ok = t.first(); ok && !t.eof(); ok = t.next())
        recNos_.push_back(t.recNo());
    endResetModel();
}

void SprOneModel::setSortColumn(int column)
{
    sortColumn_ = column;
    // Both columns are announced, since the old and the new highlight may be in either one.
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

uint32_t SprOneModel::recNoAt(int row) const
{
    // Rows out of range, including -1 from rowOf, give record 0.
    return row >= 0 && size_t(row) < recNos_.size() ? recNos_[size_t(row)] : 0;
}

int SprOneModel::rowOf(uint32_t recNo) const
{
    // A linear scan that returns the first matching row.
    for (size_t i = 0; i < recNos_.size(); ++i)
        if (recNos_[i] == recNo)
            return int(i);
    return -1;
}

} // namespace kv::docs
