#pragma once
// The record a form is filled from, reachable by the form's formulas: the
// document's table (the run's work area ПП, ОРГ or БАНК, or a table of
// its own for КБК) on the record, and for a payment
// order also the cards of its two sides, each on a table of its own:
// ПЛАТЕЛЬЩИК and ПОЛУЧАТЕЛЬ (organisations), БАНКПЛАТ and БАНКПОЛ (their
// banks). The names stay registered in the run's context while the object
// lives.
#include "PrintKinds.h"
#include "Table.h"

#include <QString>
#include <cstdint>

namespace kv::storage {
class TDMform;
}
namespace kv::lang {
class LangRuntime;
}

namespace kv::reports {

class PrintedRecord {
public:
    PrintedRecord(kv::storage::TDMform &dm, kv::lang::LangRuntime &runtime, const PrintKind &kind);
    ~PrintedRecord();
    PrintedRecord(const PrintedRecord &) = delete;
    PrintedRecord &operator=(const PrintedRecord &) = delete;

    // The document's table.
    kv::dbf::Table &table() { return *table_; }
    // Moves to a record; false when there is no such record.
    bool go(uint32_t recNo);
    // After the document's table moved (a walk): the sides follow.
    void follow();

private:
    kv::storage::TDMform &dm_;
    kv::lang::LangRuntime &runtime_;
    kv::dbf::Table *table_ = nullptr;
    bool order_ = false;
    kv::dbf::Table kbk_, payer_, payee_, payerBank_, payeeBank_;
    QStringList registered_;
};

} // namespace kv::reports
