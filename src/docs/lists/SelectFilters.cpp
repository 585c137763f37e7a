/*
 * Reads the filter records of one kind from SELECT into items_, sorted by NPP, and keeps their
 * check marks. toggle checks or unchecks one item; when it checks an item of a non-zero group, it
 * unchecks the rest of that group. caption and expression combine the checked items, and applyTo
 * sets that expression as a table's filter.
 */
#include "SelectFilters.h"

#include "DbfError.h"
#include "Table.h"

#include <algorithm>

namespace kv::docs {

void SelectFilters::load(kv::dbf::Table &select, const QString &kind)
{
    items_.clear();
    const QString wanted = kind.trimmed().toUpper();
    std::vector<std::pair<qint64, FilterItem>> found;
    // Sel1 (ID+str(NPP,3)) narrows the walk to the kind when it is there.
    const bool ranged = select.tagNames().contains(QStringLiteral("SEL1"), Qt::CaseInsensitive);
    if (ranged) {
        select.setOrder(QStringLiteral("Sel1"));
        // The kind is padded with blanks to the width of ID so the range key has the stored
        // field's length, e.g. "PP" in a 4-wide field gives "PP  ".
        const QString key = wanted.leftJustified(select.fieldWidth(QStringLiteral("ID")), QLatin1Char(' '));
        select.setRange(key, key);
    }
    try {
        for (bool ok = select.first(); ok; ok = select.next()) {
            // IDs are compared again, so without Sel1 the full walk still keeps only the kind's
            // records with FFIL true.
            if (select.text(QStringLiteral("ID")).trimmed().toUpper() != wanted
                || !select.logical(QStringLiteral("FFIL")))
                continue;
            FilterItem item;
            item.caption = select.text(QStringLiteral("NAME")).trimmed();
            item.expression = select.text(QStringLiteral("EVAL")).trimmed();
            item.group = int(select.integer(QStringLiteral("FLAG")));
            item.recNo = select.recNo();
            found.emplace_back(select.integer(QStringLiteral("NPP")), std::move(item));
        }
    } catch (...) {
        // A failed read clears the range before rethrowing, just as the normal path does after the
        // walk.
        if (ranged)
            select.clearRange();
        throw;
    }
    if (ranged)
        select.clearRange();
    // Equal NPP values keep their reading order: NPP 2, 1, 2 gives the 1, then both 2s as read.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &f : found)
        items_.push_back(std::move(f.second));
}

bool SelectFilters::anyChecked() const
{
    return std::any_of(items_.begin(), items_.end(), [](const FilterItem &i) { return i.checked; });
}

void SelectFilters::toggle(int index)
{
    if (index < 0 || index >= int(items_.size()))
        return;
    FilterItem &item = items_[size_t(index)];
    item.checked = !item.checked;
    if (item.checked && item.group != 0) {
        for (FilterItem &other : items_)
            if (&other != &item && other.group == item.group)
                other.checked = false;
    }
}

void SelectFilters::clearChecks()
{
    for (FilterItem &i : items_)
        i.checked = false;
}

QString SelectFilters::caption() const
{
    QStringList parts;
    for (const FilterItem &i : items_)
        if (i.checked)
            parts << i.caption;
    return parts.join(QLatin1Char('+'));
}

QString SelectFilters::expression() const
{
    QString combined;
    // E.g. checked "A>1" and "B=2" give "(A>1) .and. (B=2)"; the parentheses keep each item's own
    // operators apart.
    for (const FilterItem &i : items_) {
        if (!i.checked)
            continue;
        // The engine knows the logical operators in their dotted form only.
        combined += (combined.isEmpty() ? QStringLiteral("(") : QStringLiteral(" .and. (")) + i.expression
            + QLatin1Char(')');
    }
    return combined;
}

bool SelectFilters::applyTo(kv::dbf::Table &table, QString *error) const
{
    try {
        table.setFilter(expression());
        return true;
    } catch (const kv::dbf::DbfError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace kv::docs
