#include "OrderParty.h"

#include "CardSeek.h"
#include "OrganisationCard.h"
#include "TDMform.h"

namespace kv::docs {

OrderParty OrderParty::read(kv::storage::TDMform &dm, int orgCode, int bankCode, const QString &account)
{
    OrderParty party;
    party.account = account.trimmed();
    const OrganisationCard org = OrganisationCard::read(dm, orgCode);
    party.name = org.name;
    party.inn = org.inn;
    party.kpp = org.kpp;
    if (bankCode <= 0)
        return party;
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SPR_BANK"), QStringLiteral("bn1"), dm.TableBank);
    kv::dbf::Table &bank = dm.TableBank;
    if (!CardSeek::byCode(bank, bankCode))
        return party;
    party.bankName = bank.text(QStringLiteral("NAME")).trimmed();
    const QString tnp = bank.text(QStringLiteral("TNP")).trimmed();
    const QString nnp = bank.text(QStringLiteral("NNP")).trimmed();
    party.bankTown = tnp.isEmpty() ? nnp : (nnp.isEmpty() ? QString() : tnp + QStringLiteral(". ") + nnp);
    party.bik = bank.text(QStringLiteral("BIK")).trimmed();
    party.ks = bank.text(QStringLiteral("KS")).trimmed();
    return party;
}

} // namespace kv::docs
