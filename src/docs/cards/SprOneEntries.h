#pragma once
// The entries of one list of the unified reference: a table object of its
// own on SPRONE, restricted to the list key, so that several lists can be
// open at once and the data module's TableOne stays free for lookups.
#include "SprOneSection.h"
#include "Table.h"

#include <QString>

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

class SprOneEntries {
public:
    // Opens SPRONE ordered by the list's code tag. The section's kind of
    // code must be known (codeTag() not empty).
    SprOneEntries(kv::storage::TDMform &dm, const SprOneSection &section);

    kv::dbf::Table &table() { return table_; }
    const SprOneSection &section() const { return section_; }

    // Orders by ONE_1, ONE_2 or ONE_3 and keeps the list's range.
    void setOrder(const QString &tag);
    const QString &order() const { return order_; }
    uint32_t count() { return table_.visibleCount(); }

    // The code of the current entry as the code field shows it: the
    // number for a numbered list, the character code otherwise.
    QString codeText() const;
    // The last number of the list plus 1, or 1 for an empty list.
    int nextNumber();
    // Another entry of the list with this code (its record number), or 0.
    // `except` is the entry being changed, which does not count.
    uint32_t findCode(const QString &code, uint32_t except);
    // Writes the entry (recNo 0: a new one with the list key) and returns
    // its record number. Throws DbfError; the record is then left unposted.
    uint32_t store(uint32_t recNo, const QString &code, const QString &name);
    void remove(uint32_t recNo);
    // Seeks the typed text in the current order (nearest following entry
    // when there is no exact match); returns the record found, 0 for none.
    uint32_t search(const QString &typed);

private:
    void applyRange();

    SprOneSection section_;
    kv::dbf::Table table_;
    QString order_;
};

} // namespace kv::docs
