#pragma once
// Names and defaults of new list entries and the moves of the editor's
// lists: new output and sum fields and parameters are called "Новый" with
// the smallest free number.
#include "ReportRecords.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace kv::reports {

class EntryNaming {
public:
    // "Новый" followed by the smallest number from 1 that is no name in the
    // list (at most 255 tries; plain "Новый" when all are taken).
    static QString newName(const QStringList &names);
    static InfoColumn newField(const std::vector<InfoColumn> &existing);
    static InfoParm newParm(const std::vector<InfoParm> &existing);
};

// Swaps the entry with its neighbour delta (-1 up, +1 down) steps away;
// returns the entry's new position (unchanged at the ends).
template <class T> int moveEntry(std::vector<T> &list, int index, int delta)
{
    const int target = index + delta;
    if (index < 0 || index >= int(list.size()) || target < 0 || target >= int(list.size()))
        return index;
    std::swap(list[size_t(index)], list[size_t(target)]);
    return target;
}

// Removes the entry; returns the position to select afterwards: the same
// one, or the new last entry, or -1 for an empty list.
template <class T> int removeEntry(std::vector<T> &list, int index)
{
    if (index < 0 || index >= int(list.size()))
        return list.empty() ? -1 : std::min(std::max(index, 0), int(list.size()) - 1);
    list.erase(list.begin() + index);
    if (list.empty())
        return -1;
    return std::min(index, int(list.size()) - 1);
}

} // namespace kv::reports
