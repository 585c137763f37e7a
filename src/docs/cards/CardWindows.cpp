/*
 * Opens a reference book's card by kind: each supported kind maps to its card class, which is
 * created, run on the record and shown as a child of the host only when Execute succeeds.
 */
#include "CardWindows.h"

#include "DocsHost.h"
#include "MessageDialogs.h"
#include "TFormSprBankEdit.h"
#include "TFormSprKbkEdit.h"
#include "TFormSprOrgEdit.h"

namespace kv::docs {

namespace {

template <class Card> void Show(DocsHost &host, uint32_t recNo, CardMode mode)
{
    auto *card = new Card(host);
    // Execute has already reported the missing record; the card was never shown and is deleted
    // here.
    if (!card->Execute(recNo, mode)) {
        delete card;
        return;
    }
    host.showChild(card);
}

} // namespace

void OpenCard(DocsHost &host, kv::storage::DocKind kind, uint32_t recNo, CardMode mode)
{
    using kv::storage::DocKind;
    switch (kind) {
    case DocKind::Organisations:
        Show<TFormSprOrgEdit>(host, recNo, mode);
        return;
    case DocKind::Banks:
        Show<TFormSprBankEdit>(host, recNo, mode);
        return;
    case DocKind::BudgetCodes:
        Show<TFormSprKbkEdit>(host, recNo, mode);
        return;
    // Orders has no card here and falls through to the error below, as does any kind not handled
    // by the switch.
    case DocKind::Orders:
        break;
    }
    kv::common::ShowError(
        nullptr, QStringLiteral("Нет карточки для справочника \"%1\"").arg(kv::storage::docKindKey(kind)));
}

} // namespace kv::docs
