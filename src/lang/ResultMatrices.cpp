/*
 * Accumulates five totals per cell, where a cell is identified by name, row key and column key.
 * All cells sit in one vector, and positions_ hashes the joined keys to a cell position. The first
 * read of any matrix sorts all cells by column key once and rehashes the positions. That read then
 * numbers the named matrix's row and column keys by first appearance in the sorted order and
 * writes the numbers into its cells. The resulting TInfoMatrix is cached, and later reads of that
 * name reuse it without renumbering.
 */
#include "ResultMatrices.h"

#include "Cp1251.h"

#include <algorithm>

namespace kv::lang {

QString ResultMatrices::keyOf(const QString &name, const QString &rowKey, const QString &colKey)
{
    // The 0x1F separator keeps ("ab", "c") and ("a", "bc") from joining to the same key.
    return name + QChar(0x1F) + rowKey + QChar(0x1F) + colKey;
}

void ResultMatrices::reindex()
{
    positions_.clear();
    for (size_t i = 0; i < cells_.size(); ++i)
        positions_.insert(keyOf(cells_[i].name, cells_[i].rowKey, cells_[i].colKey), int(i));
}

int ResultMatrices::sum(
    const QString &name, const QString &rowKey, const QString &colKey, const std::vector<double> &values)
{
    const QString key = keyOf(name, rowKey, colKey);
    const auto found = positions_.constFind(key);
    if (found != positions_.constEnd()) {
        TMatrix &c = cells_[size_t(*found)];
        // Values beyond the fifth are ignored; when fewer are given, the remaining totals are left
        // untouched.
        for (size_t k = 0; k < values.size() && k < 5; ++k)
            c.totals[k] += values[k];
        return *found;
    }
    TMatrix c;
    c.name = name;
    c.rowKey = rowKey;
    c.colKey = colKey;
    for (size_t k = 0; k < values.size() && k < 5; ++k)
        c.totals[k] = values[k];
    cells_.push_back(std::move(c));
    positions_.insert(key, int(cells_.size()) - 1);
    // The two returns differ: a first sum on a new cell returns 1 when it is the only cell, while
    // adding to that same cell later returns 0.
    return int(cells_.size());
}

TInfoMatrix &ResultMatrices::build(const QString &name)
{
    if (!sorted_) {
        // Column keys are compared as texts filled to 20 characters.
        std::stable_sort(cells_.begin(), cells_.end(), [](const TMatrix &a, const TMatrix &b) {
            return Cp1251::compare(
                       a.colKey.leftJustified(20, QLatin1Char(' ')), b.colKey.leftJustified(20, QLatin1Char(' ')))
                < 0;
        });
        sorted_ = true;
        // The sort moved the cells, so positions are rebuilt before any lookup.
        reindex();
    }
    for (TInfoMatrix &m : matrices_) {
        if (m.name == name)
            return m;
    }
    TInfoMatrix m;
    m.name = name;
    for (TMatrix &c : cells_) {
        if (c.name != name)
            continue;
        // Numbers follow first sight in column-key order. Cells (r2, c1) and (r1, c2) give r2 row
        // 1 and r1 row 2.
        int r = int(m.rowKeys.indexOf(c.rowKey));
        if (r < 0) {
            m.rowKeys << c.rowKey;
            r = int(m.rowKeys.size()) - 1;
        }
        int k = int(m.colKeys.indexOf(c.colKey));
        if (k < 0) {
            m.colKeys << c.colKey;
            k = int(m.colKeys.size()) - 1;
        }
        c.row = r + 1;
        c.col = k + 1;
    }
    m.built = true;
    matrices_.push_back(std::move(m));
    return matrices_.back();
}

int ResultMatrices::rowCount(const QString &name)
{
    return int(build(name).rowKeys.size());
}

int ResultMatrices::colCount(const QString &name)
{
    return int(build(name).colKeys.size());
}

QString ResultMatrices::key(const QString &name, const QString &axis, int n)
{
    const TInfoMatrix &m = build(name);
    const QString a = axis.trimmed().toUpper();
    // X selects the row keys and Y the column keys; the axis is trimmed and case-folded first, so
    // " x" also works.
    const QStringList *keys = a == QLatin1String("X") ? &m.rowKeys : a == QLatin1String("Y") ? &m.colKeys : nullptr;
    if (!keys || n < 1 || n > keys->size())
        return QString();
    return keys->at(n - 1);
}

double ResultMatrices::total(const QString &name, int row, int col, int which)
{
    // Building first ensures the row and column numbers exist before the search.
    build(name);
    if (which < 1 || which > 5)
        return 0;
    for (const TMatrix &c : cells_) {
        // Requiring row > 0 keeps unnumbered cells, whose row is 0, from matching a request for
        // row 0.
        if (c.name == name && c.row == row && c.col == col && c.row > 0)
            return c.totals[size_t(which - 1)];
    }
    return 0;
}

double ResultMatrices::totalByKeys(const QString &name, const QString &rowKey, const QString &colKey, int which)
{
    build(name);
    if (which < 1 || which > 5)
        return 0;
    const auto found = positions_.constFind(keyOf(name, rowKey, colKey));
    return found == positions_.constEnd() ? 0 : cells_[size_t(*found)].totals[size_t(which - 1)];
}

void ResultMatrices::clear()
{
    cells_.clear();
    matrices_.clear();
    positions_.clear();
    // Resetting sorted_ makes the next read sort again.
    sorted_ = false;
}

} // namespace kv::lang
