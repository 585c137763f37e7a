/*
 * Puts the record a form is filled from within reach of the formulas. The constructor opens a
 * cursor on the document's table and, for payment orders, on four side tables. Each table that has
 * no work area of its own is registered under its names. go() or follow() then keep the sides on
 * the cards named by the current order. The destructor unregisters every name it registered, so
 * the object must not outlive the runtime it registered with.
 */
#include "PrintedRecord.h"
#include "BankService.h"
#include "CodeLookup.h"
#include "KbkService.h"
#include "LangRuntime.h"
#include "OrderService.h"
#include "OrganisationService.h"
#include "PrintKinds.h"
#include "TDMform.h"

namespace kv::reports {

PrintedRecord::PrintedRecord(kv::storage::TDMform &dm, kv::lang::LangRuntime &runtime, const PrintKind &kind)
    : dm_(dm)
    , runtime_(runtime)
{
    // Registers a table under a name and remembers the name, so the destructor can take it back.
    const auto reg = [&](const QString &name, kv::dbf::Table &t) {
        runtime_.registerExtraTable(name, &t);
        registered_ << name;
    };
    // Orders, organisations and banks reuse the run's own work area under its registered name.
    // Only КБК gets a table of its own, reachable under both a Latin and a Cyrillic name.
    if (kind.kind == kv::storage::DocKind::Orders) {
        table_ = runtime.registeredTable(QStringLiteral("PP"));
        dm.orders().openCursor(*table_);
    } else if (kind.kind == kv::storage::DocKind::Organisations) {
        table_ = runtime.registeredTable(QStringLiteral("ORG"));
        dm.organisations().openCursor(*table_);
    } else if (kind.kind == kv::storage::DocKind::Banks) {
        table_ = runtime.registeredTable(QStringLiteral("BANK"));
        dm.banks().openCursor(*table_);
    } else {
        table_ = &kbk_;
        dm.kbk().openCursor(kbk_);
        reg(QStringLiteral("KBK"), kbk_);
        reg(QStringLiteral("КБК"), kbk_);
    }
    // Only payment orders have sides, so only they open and register the four side tables.
    order_ = kind.kind == kv::storage::DocKind::Orders;
    if (order_) {
        dm.organisations().openCursor(payer_);
        dm.organisations().openCursor(payee_);
        dm.banks().openCursor(payerBank_);
        dm.banks().openCursor(payeeBank_);
        reg(QStringLiteral("ПЛАТЕЛЬЩИК"), payer_);
        reg(QStringLiteral("ПОЛУЧАТЕЛЬ"), payee_);
        reg(QStringLiteral("БАНКПЛАТ"), payerBank_);
        reg(QStringLiteral("БАНКПОЛ"), payeeBank_);
    }
}

// Binding null removes each name this object registered. A kind without registrations
// (organisations, banks) leaves nothing to undo.
PrintedRecord::~PrintedRecord()
{
    for (const QString &name : registered_)
        runtime_.registerExtraTable(name, nullptr);
}

// Record numbers run from 1. For example, 0 or a number past the record count is refused before
// the table moves. The sides follow the new record.
bool PrintedRecord::go(uint32_t recNo)
{
    if (recNo == 0 || recNo > table_->recordCount())
        return false;
    table_->go(recNo);
    follow();
    return !table_->eof();
}

// Does nothing for kinds without sides. For an order, each side seeks the card whose code the
// order stores.
void PrintedRecord::follow()
{
    if (!order_)
        return;
    // A side without a card stays on no record: its fields read empty.
    const auto side = [](kv::dbf::Table &t, qint64 code) {
        // A code of 0 or less, or one that no card has, parks the side table on record 0.
        if (code <= 0 || !kv::storage::SeekCode(t, code))
            t.go(0);
    };
    side(payer_, table_->integer(QStringLiteral("ORG_PLAT")));
    side(payee_, table_->integer(QStringLiteral("ORG_POL")));
    side(payerBank_, table_->integer(QStringLiteral("BANK_PLAT")));
    side(payeeBank_, table_->integer(QStringLiteral("BANK_POL")));
}

} // namespace kv::reports
