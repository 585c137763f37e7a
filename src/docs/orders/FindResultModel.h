#pragma once
// The search results for the result grid, read from the result table a
// row at a time.
#include <QAbstractTableModel>

namespace kv::docs {

class FindResultTable;

class FindResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FindResultModel(FindResultTable &results, QObject *parent = nullptr);

    // The table was refilled: the rows are read anew.
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    FindResultTable &results_;
    int rows_ = 0;
};

} // namespace kv::docs
