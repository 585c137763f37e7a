/*
 * Answers questions about organisations over one owned table handle kept in code order. Code
 * lookups go through seek, which positions that shared handle on the record and returns it, so a
 * result must be read before the next lookup moves it. Listing by name switches the handle's order
 * and restores code order however the walk ends. The search for the own organisation hides deleted
 * cards only while its locate runs.
 */
#include "OrganisationService.h"

#include "CodeLookup.h"
#include "DeletedRecordsMode.h"

namespace kv::storage {

// Empty when the card was not found; a slot with a blank account is skipped even when its bank
// matches.
QStringList OrganisationCard::accountsAt(int bank) const
{
    QStringList out;
    if (!found)
        return out;
    for (size_t n = 0; n < banks.size(); ++n)
        if (banks[n] == bank && !accounts[n].isEmpty()) // an empty slot is no account
            out << accounts[n];
    return out;
}

kv::dbf::Table *OrganisationService::seek(qint64 code)
{
    kv::dbf::Table &t = table_.get();
    // The pointer is the owned handle itself, so any later call moves the record it stands on.
    return SeekCode(t, code) ? &t : nullptr;
}

QString OrganisationService::name(int code, bool shortName)
{
    kv::dbf::Table *t = seek(code);
    return t ? RecordName(*t, shortName) : QString();
}

OrganisationCard OrganisationService::card(int code)
{
    OrganisationCard card;
    // A code of zero or below is not looked up at all.
    if (code <= 0)
        return card;
    kv::dbf::Table *t = seek(code);
    if (!t)
        return card;
    card.found = true;
    card.name = t->text(QStringLiteral("NAME")).trimmed();
    card.inn = t->text(QStringLiteral("INN")).trimmed();
    card.kpp = t->text(QStringLiteral("KPP")).trimmed();
    card.nds = t->number(QStringLiteral("NDS"));
    // Slot n holds BANK(n+1) and RS(n+1), so slot 0 reads BANK1 and RS1.
    for (int n = 0; n < 5; ++n) {
        card.banks[size_t(n)] = int(t->integer(QStringLiteral("BANK%1").arg(n + 1)));
        card.accounts[size_t(n)] = t->text(QStringLiteral("RS%1").arg(n + 1)).trimmed();
    }
    return card;
}

QStringList OrganisationService::accountsAt(int orgCode, int bankCode)
{
    QStringList accounts;
    kv::dbf::Table *t = seek(orgCode);
    if (!t)
        return accounts;
    // Unlike the card's accountsAt, the account texts are not trimmed and blank accounts stay in.
    for (int n = 1; n <= 5; ++n)
        if (t->integer(QStringLiteral("BANK%1").arg(n)) == bankCode)
            accounts << t->text(QStringLiteral("RS%1").arg(n));
    return accounts;
}

QString OrganisationService::columnText(const QVariant &code)
{
    const qint64 value = code.toLongLong();
    // A text that does not parse as a number also gives 0, and so an empty name.
    if (value == 0 || code.toString().trimmed().isEmpty())
        return QString();
    kv::dbf::Table *t = seek(value);
    return t ? t->text(QStringLiteral("NAME")) : QString();
}

uint32_t OrganisationService::recordOf(int code)
{
    kv::dbf::Table *t = seek(code);
    return t ? t->recNo() : 0;
}

int OrganisationService::firstMarkedOwn()
{
    kv::dbf::Table &t = table_.get();
    // Deleted cards are no choice, whatever the process shows at the moment.
    uint32_t recNo = 0;
    {
        const DeletedRecordsMode hidden(true);
        recNo = t.locate(QStringLiteral("MYLABEL"));
    }
    // A recNo of 0 means no marked card; otherwise COD is read after the scope ends, from the
    // record locate stopped on.
    return recNo == 0 ? 0 : int(t.integer(QStringLiteral("COD")));
}

std::vector<OrganisationService::Entry> OrganisationService::list(bool byName)
{
    std::vector<Entry> out;
    kv::dbf::Table &t = table_.get();
    if (byName)
        t.setOrder(kNameTag);
    try {
        for (bool ok = t.first(); ok; ok = t.next())
            out.push_back({int(t.integer(QStringLiteral("COD"))), t.text(QStringLiteral("NAME")).trimmed()});
    } catch (...) {
        // Code order is restored before the exception goes on, so the next code seek does not run
        // in name order.
        t.setOrder(kCodeTag);
        throw;
    }
    t.setOrder(kCodeTag);
    return out;
}

std::vector<int> OrganisationService::codesWithInn(const QString &inn)
{
    std::vector<int> codes;
    kv::dbf::Table &t = table_.get();
    const QString wanted = inn.trimmed();
    for (bool ok = t.first(); ok; ok = t.next())
        if (t.text(QStringLiteral("INN")).trimmed() == wanted)
            codes.push_back(int(t.integer(QStringLiteral("COD"))));
    return codes;
}

} // namespace kv::storage
