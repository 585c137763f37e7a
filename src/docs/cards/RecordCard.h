#pragma once
// A card over one record of a reference book: opened for a new record,
// a new one copied from a record or the record itself,
// stored back as that record or appended as a new one.
#include "CardWindow.h"
#include "Table.h"

#include <functional>

namespace kv::docs {

class RecordCard : public CardWindow {
    Q_OBJECT
public:
    using CardWindow::CardWindow;

    // The stored record; 0 while a new card has not been saved.
    uint32_t recNo() const { return recNo_; }

protected:
    bool changing() const { return mode_ == CardMode::Change; }
    bool copying() const { return mode_ == CardMode::Copy; }
    // Opens the book ordered by `tag` and, unless the card is a new one,
    // moves to record `recNo`. False when that record is not there:
    // `missing` and the record number have been shown.
    bool openRecord(
        const QString &tableName, const QString &tag, uint32_t recNo, CardMode mode, const QString &missing);
    // The card's code when no record holds it yet, else the next code of
    // `counter`: two new cards opened at once were given the same code,
    // and the later one to be stored must not store it again.
    int freeCode(int code, const QString &counter);
    // Stores the card: into its record when changing (refused with
    // `deleted` when the record was deleted meanwhile), into a new record
    // otherwise; `write` fills the fields. False when nothing was stored,
    // the reason shown at `anchor`.
    bool storeRecord(QWidget *anchor, const QString &deleted, const std::function<void()> &write);

    kv::dbf::Table table_;

private:
    CardMode mode_ = CardMode::New;
    uint32_t recNo_ = 0;
};

} // namespace kv::docs
