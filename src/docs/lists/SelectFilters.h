#pragma once
// The ready-made filters of a kind (table SELECT) and which of them are on:
// items of one non-zero group exclude each other; the checked items make
// one caption and one filter expression.
#include <QString>
#include <cstdint>
#include <vector>

namespace kv::dbf {
class Table;
}

namespace kv::docs {

struct FilterItem {
    QString caption; // SELECT.NAME
    QString expression; // SELECT.EVAL
    int group = 0; // SELECT.FLAG: 0 independent
    uint32_t recNo = 0;
    bool checked = false;
};

class SelectFilters {
public:
    // The records of the kind offered as filters (FFIL true), in NPP order.
    // `select` is SELECT with its tag Sel1 current; its range is cleared.
    void load(kv::dbf::Table &select, const QString &kind);
    void setItems(std::vector<FilterItem> items) { items_ = std::move(items); }

    const std::vector<FilterItem> &items() const { return items_; }
    bool isEmpty() const { return items_.empty(); }
    bool anyChecked() const;

    // Flips the item's check mark; checking an item of a group clears the
    // others of that group. An index out of range changes nothing.
    void toggle(int index);
    void clearChecks();

    // The checked captions joined with "+".
    QString caption() const;
    // "(first)" followed by " .and. (next)" for every further checked item;
    // empty when none is checked.
    QString expression() const;

    // Makes expression() the table's filter (an empty one removes it). A
    // filter the engine rejects leaves the table's filter as it was and gives
    // false with the engine's message in `error`.
    bool applyTo(kv::dbf::Table &table, QString *error = nullptr) const;

private:
    std::vector<FilterItem> items_;
};

} // namespace kv::docs
