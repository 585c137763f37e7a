/*
 * Builds one fixed table of four document kinds (payment orders, organisations, banks, budget
 * codes), each with its table, index tags, captions and key menu, and answers lookups by kind or
 * by text key. The table is built once on first use and kept for the life of the process.
 * docKindInfo picks an entry by the enum's numeric value, so each entry's position in makeKinds
 * must equal its kind's value. The helpers turn typed or current values into index keys, padding
 * codes to five characters for kinds that have them.
 */
#include "DocKind.h"

#include "CodeKey.h"

namespace kv::storage {

namespace {

// Trims the text, then pads it on the left to five characters, so "42 " becomes "   42". A text
// longer than five characters is kept whole, not cut.
QString right5(const QString &text)
{
    return text.trimmed().rightJustified(5, QLatin1Char(' '));
}

// Each field not set here keeps DocKindInfo's default, so, for example, hasCode is assigned only
// for organisations and banks.
std::array<DocKindInfo, 4> makeKinds()
{
    DocKindInfo pp;
    pp.kind = DocKind::Orders;
    pp.key = QStringLiteral("PP");
    pp.table = QStringLiteral("PP");
    pp.openTag = QStringLiteral("pp2");
    // Only payment orders set ownScope, so scopePrefix gives empty text for the other three kinds.
    pp.ownScope = true;
    pp.keys = {{QStringLiteral("NUM"), QStringLiteral("pp1"), QStringLiteral("Номер")},
        {QStringLiteral("DAT"), QStringLiteral("pp2"), QStringLiteral("Дата(ГГГГММДД)")}};
    pp.title = QStringLiteral("Платежные поручения");
    pp.printKey = QStringLiteral("ПЛПОР");
    pp.printCaption = QStringLiteral("Платежные поручения");
    pp.cardPrintCaption = pp.printCaption;
    pp.deleteWord = QStringLiteral("Платежное поручение");
    pp.deleteEnding = QStringLiteral("о");
    pp.helpTopic = 3;

    DocKindInfo org;
    org.kind = DocKind::Organisations;
    org.key = QStringLiteral("ORG");
    org.table = QStringLiteral("SPR_ORG");
    org.openTag = QStringLiteral("Org1");
    // With hasCode, searchKey and chooserKey pad values through right5.
    org.hasCode = true;
    org.keys = {{QStringLiteral("COD"), QStringLiteral("org1"), QStringLiteral("Код")},
        {QStringLiteral("NAME"), QStringLiteral("org2"), QStringLiteral("Наименование")},
        {QStringLiteral("RS1"), QStringLiteral("org3"), QStringLiteral("р/c")},
        {QStringLiteral("INN"), QStringLiteral("org4"), QStringLiteral("ИНН")},
        {QStringLiteral("KPP"), QStringLiteral("org5"), QStringLiteral("КПП")},
        {QStringLiteral("OGRN"), QStringLiteral("org6"), QStringLiteral("ОГРН")}};
    org.keyMenu = {QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("р/с"), QStringLiteral("ИНН"),
        QStringLiteral("КПП"), QStringLiteral("ОГРН")};
    org.keyMenuName = QStringLiteral("RxMenuKeyOrg");
    org.title = QStringLiteral("Справочник организаций");
    org.printKey = org.key;
    org.printCaption = QStringLiteral("Карточка предприятия");
    org.cardPrintCaption = org.printCaption;
    org.deleteWord = QStringLiteral("Организация");
    org.deleteEnding = QStringLiteral("а");

    DocKindInfo bank;
    bank.kind = DocKind::Banks;
    bank.key = QStringLiteral("BANK");
    bank.table = QStringLiteral("SPR_BANK");
    bank.openTag = QStringLiteral("bn1");
    bank.hasCode = true;
    bank.keys = {{QStringLiteral("COD"), QStringLiteral("bn1"), QStringLiteral("Код")},
        {QStringLiteral("NAME"), QStringLiteral("bn2"), QStringLiteral("Наименование")},
        {QStringLiteral("KS"), QStringLiteral("bn3"), QStringLiteral("к/c")},
        {QStringLiteral("BIK"), QStringLiteral("bn4"), QStringLiteral("БИК")}};
    bank.keyMenu
        = {QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("Кор/счет"), QStringLiteral("БИК")};
    bank.keyMenuName = QStringLiteral("RxMenuKeyBank");
    bank.title = QStringLiteral("Справочник банков");
    bank.printKey = bank.key;
    bank.printCaption = QStringLiteral("Карточка банка");
    bank.cardPrintCaption = bank.printCaption;
    bank.deleteWord = QStringLiteral("Банк");

    DocKindInfo kbk;
    kbk.kind = DocKind::BudgetCodes;
    kbk.key = QStringLiteral("KBK");
    kbk.table = QStringLiteral("KBK");
    kbk.openTag = QStringLiteral("kbk1");
    kbk.keys = {{QStringLiteral("KBK"), QStringLiteral("kbk1"), QStringLiteral("КБК")},
        {QStringLiteral("NAME"), QStringLiteral("kbk2"), QStringLiteral("Наименование")}};
    kbk.keyMenu = {QStringLiteral("КБК"), QStringLiteral("Наименование")};
    kbk.keyMenuName = QStringLiteral("RxMenuKeyKBK");
    kbk.title = QStringLiteral("Справочник КБК");
    kbk.printKey = kbk.key;
    kbk.printCaption = QStringLiteral("Код бюджетной классификации");
    kbk.cardPrintCaption = QStringLiteral("Карточка КБК");
    kbk.deleteWord = QStringLiteral("КБК");

    return {pp, org, bank, kbk};
}

const std::array<DocKindInfo, 4> &kinds()
{
    // A function-local static is built on the first call, once even with several threads, and
    // every later call returns the same array.
    static const std::array<DocKindInfo, 4> all = makeKinds();
    return all;
}

} // namespace

const DocKindInfo &docKindInfo(DocKind kind)
{
    // kind must have a value from 0 to 3, the positions of the array.
    return kinds()[size_t(kind)];
}

std::optional<DocKind> docKindFromKey(const QString &key)
{
    // Surrounding spaces are dropped and case is ignored, so " bank" finds the banks entry. Text
    // matching no key gives nullopt.
    const QString wanted = key.trimmed();
    for (const DocKindInfo &k : kinds())
        if (k.key.compare(wanted, Qt::CaseInsensitive) == 0)
            return k.kind;
    return std::nullopt;
}

QString DocKindInfo::searchKey(int keyIndex, const QString &typed) const
{
    // Only the first key of a kind with codes is padded. For organisations, "42" at key 0 gives "
    // 42", while key 1 (NAME) passes the text unchanged.
    return keyIndex == 0 && hasCode ? right5(typed) : typed;
}

QString DocKindInfo::chooserKey(const QString &currentValue) const
{
    return hasCode ? right5(currentValue) : currentValue;
}

QString DocKindInfo::scopePrefix(int ownOrg) const
{
    // For payment orders with ownOrg 7 the prefix is CodeKey(7). An ownOrg of 0 or below, or any
    // other kind, gives empty text.
    return ownScope && ownOrg > 0 ? CodeKey(ownOrg) : QString();
}

} // namespace kv::storage
