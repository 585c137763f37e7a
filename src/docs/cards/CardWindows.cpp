#include "CardWindows.h"

#include "DocsHost.h"
#include "MessageDialogs.h"
#include "TFormSprBankEdit.h"
#include "TFormSprKbkEdit.h"
#include "TFormSprOrgEdit.h"

namespace kv::docs {

namespace {

template <class Card> void Show(DocsHost &host, uint32_t recNo, const QString &mode)
{
    auto *card = new Card(host);
    if (!card->Execute(recNo, mode)) {
        delete card;
        return;
    }
    host.showChild(card);
}

} // namespace

void OpenCard(DocsHost &host, const QString &kind, uint32_t recNo, const QString &mode)
{
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("ORG"))
        Show<TFormSprOrgEdit>(host, recNo, mode);
    else if (k == QLatin1String("BANK"))
        Show<TFormSprBankEdit>(host, recNo, mode);
    else if (k == QLatin1String("KBK"))
        Show<TFormSprKbkEdit>(host, recNo, mode);
    else
        kv::common::ShowError(nullptr, QStringLiteral("Нет карточки для справочника \"%1\"").arg(kind));
}

} // namespace kv::docs
