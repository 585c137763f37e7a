#pragma once
// Result matrices: totals a report accumulates by a row key and a column
// key (SUMRESULTS) and reads back by position or by keys. A matrix is
// built on its first read: the cells are sorted by column key once, the
// keys numbered in order of first sight.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace kv::lang {

struct TMatrix {
    QString name;
    QString rowKey;
    QString colKey;
    int row = 0; // numbers given when the matrix is built, from 1
    int col = 0;
    std::array<double, 5> totals {};
};

struct TInfoMatrix {
    QString name;
    QStringList rowKeys;
    QStringList colKeys;
    bool built = false;
};

class ResultMatrices {
public:
    // Adds up to five values to the cell of these keys (a new cell when
    // there is none). The cell's position from 0 when it existed, else the
    // new number of cells.
    int sum(const QString &name, const QString &rowKey, const QString &colKey, const std::vector<double> &values);
    int rowCount(const QString &name);
    int colCount(const QString &name);
    // The n-th (from 1) row key for "X", column key for "Y"; "" otherwise.
    QString key(const QString &name, const QString &axis, int n);
    // Total 1..5 of the cell at these numbers / keys; 0 when there is none.
    double total(const QString &name, int row, int col, int which);
    double totalByKeys(const QString &name, const QString &rowKey, const QString &colKey, int which);
    void clear();
    int cellCount() const { return int(cells_.size()); }

private:
    TInfoMatrix &build(const QString &name);
    static QString keyOf(const QString &name, const QString &rowKey, const QString &colKey);
    void reindex();

    std::vector<TMatrix> cells_;
    std::vector<TInfoMatrix> matrices_;
    bool sorted_ = false;
    // Position of each cell by its three texts: reports add to thousands of cells.
    QHash<QString, int> positions_;
};

} // namespace kv::lang
