/*
 * Reads the fields an order needs from an organisation card in SPR_ORG, looked up by code, and
 * lists the accounts that card keeps at one bank. read returns an empty card with found false for
 * a non-positive code or an unknown one; accountsAt checks that flag and returns nothing for such
 * a card.
 */
#include "OrganisationCard.h"

#include "CardSeek.h"
#include "TDMform.h"

namespace kv::docs {

OrganisationCard OrganisationCard::read(kv::storage::TDMform &dm, int code)
{
    OrganisationCard card;
    if (code <= 0)
        return card;
    // The table is opened into the data module's shared TableOrg, which the seek and the reads
    // below use.
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SPR_ORG"), QStringLiteral("Org1"), dm.TableOrg);
    kv::dbf::Table &t = dm.TableOrg;
    if (!CardSeek::byCode(t, code))
        return card;
    card.found = true;
    card.name = t.text(QStringLiteral("NAME")).trimmed();
    card.inn = t.text(QStringLiteral("INN")).trimmed();
    card.kpp = t.text(QStringLiteral("KPP")).trimmed();
    card.nds = t.number(QStringLiteral("NDS"));
    // The five slots pair by index: BANK1 with RS1 at 0, through BANK5 with RS5 at 4.
    for (int n = 0; n < 5; ++n) {
        card.banks[size_t(n)] = int(t.integer(QStringLiteral("BANK%1").arg(n + 1)));
        card.accounts[size_t(n)] = t.text(QStringLiteral("RS%1").arg(n + 1)).trimmed();
    }
    return card;
}

QStringList OrganisationCard::accountsAt(int bank) const
{
    QStringList out;
    if (!found)
        return out;
    // Example: banks {7, 3, 7, 0, 0} and accounts {"A", "B", "", ...} with bank 7 give only "A",
    // since slot 2 is empty.
    for (size_t n = 0; n < banks.size(); ++n)
        if (banks[n] == bank && !accounts[n].isEmpty()) // an empty slot is no account
            out << accounts[n];
    return out;
}

} // namespace kv::docs
