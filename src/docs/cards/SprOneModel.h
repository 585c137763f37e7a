#pragma once
// The entries of one list for the list window's grid: the record numbers
// in the current order are collected on refresh, the fields are read from
// the table when a cell is drawn. Column 0 is the code ("Код"), column 1
// the name ("Наименование"); the title of the sort column is highlighted.
#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

namespace kv::docs {

class SprOneEntries;

class SprOneModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SprOneModel(SprOneEntries &entries, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Reads the record numbers anew (after a change or a new order).
    void refresh();
    void setSortColumn(int column);
    int sortColumn() const { return sortColumn_; }
    uint32_t recNoAt(int row) const;
    // The row of a record, or -1.
    int rowOf(uint32_t recNo) const;

private:
    SprOneEntries &entries_;
    std::vector<uint32_t> recNos_;
    int sortColumn_ = 0;
};

} // namespace kv::docs
