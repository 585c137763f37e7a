#include "FindResultModel.h"

#include "FindResultTable.h"
#include "NumberFormat.h"

#include <iterator>

namespace kv::docs {

namespace {
struct Column {
    const char *field;
    const char *caption;
};
const Column kColumns[] = {
    {"NUM", "Номер"},
    {"DAT", "Дата"},
    {"SUM", "Сумма"},
    {"CLIENT", "Получатель"},
    {"MSG", "Назначение платежа"},
};
} // namespace

FindResultModel::FindResultModel(FindResultTable &results, QObject *parent)
    : QAbstractTableModel(parent)
    , results_(results)
{
}

void FindResultModel::refresh()
{
    beginResetModel();
    rows_ = int(results_.count());
    endResetModel();
}

int FindResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int FindResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(kColumns));
}

QVariant FindResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_)
        return {};
    const QString field = QLatin1String(kColumns[index.column()].field);
    if (role == Qt::TextAlignmentRole)
        return index.column() <= 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    kv::dbf::Table &t = results_.table();
    if (!t.isOpen())
        return {};
    t.go(uint32_t(index.row()) + 1);
    if (t.eof())
        return {};
    if (field == QLatin1String("DAT")) {
        const QDate d = t.date(field);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    if (field == QLatin1String("SUM"))
        return kv::common::FormatGrouped(0, 2, QLatin1Char('.'), false, t.number(field));
    if (field == QLatin1String("NUM"))
        return QString::number(t.integer(field));
    return t.text(field).trimmed();
}

QVariant FindResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(kColumns[section].caption);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

} // namespace kv::docs
