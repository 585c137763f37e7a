/*
 * Builds a fixed table of four journal kinds on the first find() and answers per-kind questions
 * from the kind's name. Each kind gives its table, its opening tag, its sort keys (field, tag and
 * caption), and its delete and print words. find() returns pointers into a function-local static
 * vector, so they stay valid for the rest of the program.
 */
#include "JournalKind.h"

#include "CodeKey.h"

namespace kv::docs {

namespace {

// Trims, then pads on the left to 5 characters, so "42" becomes "   42". Longer text is kept
// whole, because rightJustified does not truncate by default.
QString right5(const QString &text)
{
    return text.trimmed().rightJustified(5, QLatin1Char(' '));
}

std::vector<JournalKind> makeKinds()
{
    std::vector<JournalKind> kinds;

    JournalKind pp;
    pp.kind = QStringLiteral("PP");
    pp.table = QStringLiteral("PP");
    pp.openTag = QStringLiteral("pp2");
    // Only PP is narrowed to one own organisation; scopePrefix gives an empty prefix for every
    // other kind.
    pp.ownScope = true;
    pp.keys = {{QStringLiteral("NUM"), QStringLiteral("pp1"), QStringLiteral("Номер")},
        {QStringLiteral("DAT"), QStringLiteral("pp2"), QStringLiteral("Дата(ГГГГММДД)")}};
    pp.deleteWord = QStringLiteral("Платежное поручение");
    pp.deleteEnding = QStringLiteral("о");
    pp.printKey = QStringLiteral("ПЛПОР");
    // PP's help topic is 3; the other kinds keep the default 4.
    pp.helpTopic = 3;
    kinds.push_back(pp);

    JournalKind org;
    org.kind = QStringLiteral("ORG");
    org.table = QStringLiteral("SPR_ORG");
    org.openTag = QStringLiteral("Org1");
    org.keys = {{QStringLiteral("COD"), QStringLiteral("org1"), QStringLiteral("Код")},
        {QStringLiteral("NAME"), QStringLiteral("org2"), QStringLiteral("Наименование")},
        {QStringLiteral("RS1"), QStringLiteral("org3"), QStringLiteral("р/c")},
        {QStringLiteral("INN"), QStringLiteral("org4"), QStringLiteral("ИНН")},
        {QStringLiteral("KPP"), QStringLiteral("org5"), QStringLiteral("КПП")},
        {QStringLiteral("OGRN"), QStringLiteral("org6"), QStringLiteral("ОГРН")}};
    // PP leaves keyMenu empty, so its journal gets no key menu.
    org.keyMenu = {QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("р/с"), QStringLiteral("ИНН"),
        QStringLiteral("КПП"), QStringLiteral("ОГРН")};
    org.deleteWord = QStringLiteral("Организация");
    org.deleteEnding = QStringLiteral("а");
    org.printKey = QStringLiteral("ORG");
    kinds.push_back(org);

    JournalKind bank;
    bank.kind = QStringLiteral("BANK");
    bank.table = QStringLiteral("SPR_BANK");
    bank.openTag = QStringLiteral("bn1");
    bank.keys = {{QStringLiteral("COD"), QStringLiteral("bn1"), QStringLiteral("Код")},
        {QStringLiteral("NAME"), QStringLiteral("bn2"), QStringLiteral("Наименование")},
        {QStringLiteral("KS"), QStringLiteral("bn3"), QStringLiteral("к/c")},
        {QStringLiteral("BIK"), QStringLiteral("bn4"), QStringLiteral("БИК")}};
    bank.keyMenu
        = {QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("Кор/счет"), QStringLiteral("БИК")};
    bank.deleteWord = QStringLiteral("Банк");
    bank.printKey = QStringLiteral("BANK");
    kinds.push_back(bank);

    JournalKind kbk;
    kbk.kind = QStringLiteral("KBK");
    kbk.table = QStringLiteral("KBK");
    kbk.openTag = QStringLiteral("kbk1");
    kbk.keys = {{QStringLiteral("KBK"), QStringLiteral("kbk1"), QStringLiteral("КБК")},
        {QStringLiteral("NAME"), QStringLiteral("kbk2"), QStringLiteral("Наименование")}};
    kbk.keyMenu = {QStringLiteral("КБК"), QStringLiteral("Наименование")};
    kbk.deleteWord = QStringLiteral("КБК");
    kbk.printKey = QStringLiteral("KBK");
    kinds.push_back(kbk);
    return kinds;
}

} // namespace

const JournalKind *JournalKind::find(const QString &kind)
{
    // Built once by static initialisation. The comparison ignores case, so "org" finds ORG.
    static const std::vector<JournalKind> kinds = makeKinds();
    for (const JournalKind &k : kinds)
        if (k.kind.compare(kind, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

QString JournalKind::searchKey(int keyIndex, const QString &typed) const
{
    // Only key 0 of ORG and BANK (COD) is a code key. Their other keys, and every key of PP and
    // KBK, pass the text as typed.
    const bool codeKey = keyIndex == 0 && (kind == QLatin1String("ORG") || kind == QLatin1String("BANK"));
    return codeKey ? right5(typed) : typed;
}

QString JournalKind::chooserKey(const QString &currentValue) const
{
    // Every kind but KBK is padded, PP included.
    return kind == QLatin1String("KBK") ? currentValue : right5(currentValue);
}

QString JournalKind::scopePrefix(int ownOrg) const
{
    // Empty when the kind is not scoped, or when no own organisation is given (0 or negative);
    // setOrder takes an empty prefix as no range.
    return ownScope && ownOrg > 0 ? kv::storage::CodeKey(ownOrg) : QString();
}

bool JournalKind::hasCode() const
{
    return kind == QLatin1String("ORG") || kind == QLatin1String("BANK");
}

} // namespace kv::docs
