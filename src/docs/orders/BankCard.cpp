#include "BankCard.h"

#include "CardSeek.h"
#include "TDMform.h"

namespace kv::docs {

BankCard BankCard::read(kv::storage::TDMform &dm, int code)
{
    BankCard card;
    if (code <= 0)
        return card;
    card.name = dm.NameBank(code, false).trimmed();
    kv::dbf::Table &t = dm.TableBank;
    if (!CardSeek::byCode(t, code))
        return card;
    card.found = true;
    card.bik = t.text(QStringLiteral("BIK")).trimmed();
    card.ks = t.text(QStringLiteral("KS")).trimmed();
    return card;
}

} // namespace kv::docs
