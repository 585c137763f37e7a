#include "OrderParty.h"

#include "BankCard.h"
#include "BankService.h"
#include "OrganisationCard.h"
#include "OrganisationService.h"
#include "TDMform.h"

namespace kv::docs {

OrderParty OrderParty::read(kv::storage::TDMform &dm, int orgCode, int bankCode, const QString &account)
{
    OrderParty party;
    party.account = account.trimmed();
    const kv::storage::OrganisationCard org = dm.organisations().card(orgCode);
    party.name = org.name;
    party.inn = org.inn;
    party.kpp = org.kpp;
    const kv::storage::BankCard bank = dm.banks().card(bankCode);
    if (!bank.found)
        return party;
    party.bankName = bank.plainName;
    party.bankTown
        = bank.tnp.isEmpty() ? bank.nnp : (bank.nnp.isEmpty() ? QString() : bank.tnp + QStringLiteral(". ") + bank.nnp);
    party.bik = bank.bik;
    party.ks = bank.ks;
    return party;
}

} // namespace kv::docs
