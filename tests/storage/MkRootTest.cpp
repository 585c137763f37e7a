// kvdbf mkroot: the delivered data set builds a root whose tables pass the
// engine's check and carry the catalogue's tags, and whose organisations,
// banks, accounts, data dictionary, lists and filters hold together.
#include "DbfError.h"
#include "EngineSettings.h"
#include "RootConfig.h"
#include "Table.h"
#include "TableCatalog.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using kv::dbf::Table;
using kv::storage::RootConfig;
using kv::storage::TableCatalog;

namespace {

const std::string kKvdbf = std::string(KV_BIN_DIR) + "/kvdbf";

std::string mkroot(const QString &root, const QString &data, int *exitCode)
{
    return kvtest::run(
        kKvdbf + " mkroot " + kvtest::quote(root) + " --data " + kvtest::quote(data) + " 2>&1", exitCode);
}

// Length is compared first, so an empty string passes only when length is 0, and a string of the
// right size must still consist of digits alone to match.
bool allDigits(const QString &s, int length)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return s.size() == length && digits.match(s).hasMatch();
}

// Control key of a 20-digit account: three digits derived from the BIK in
// front, weights 7, 1, 3 repeated, the sum of the low digits of the products
// ends in 0.
bool accountKeyValid(const QString &prefix3, const QString &account)
{
    // The three prefix digits and the 20 account digits give 23 characters, so the weight at
    // position i is weights[i % 3]. Only the low digit of each product counts: a digit 8 under
    // weight 7 gives 56 and adds 6. The callers check the account with allDigits first, so
    // digitValue is never handed a non-digit from the account.
    const QString s = prefix3 + account;
    static const int weights[3] = {7, 1, 3};
    int sum = 0;
    for (int i = 0; i < s.size(); ++i)
        sum += (s[i].digitValue() * weights[i % 3]) % 10;
    return sum % 10 == 0;
}

// An account in the Bank of Russia (a bank's correspondent account, a
// single treasury account) is keyed with "0" and digits 5-6 of the BIK.
bool bankOfRussiaAccountValid(const QString &bik, const QString &account)
{
    // The key prefix is "0" followed by the BIK's characters at zero-based positions 4 and 5. The
    // account is checked for 20 digits before any key is computed.
    return allDigits(account, 20) && accountKeyValid(QStringLiteral("0") + bik.mid(4, 2), account);
}

// A client's account: at a credit institution keyed with the last three
// digits of the BIK; a treasury account (03...) carries no key.
bool clientAccountValid(const QString &bik, const QString &account)
{
    if (!allDigits(account, 20))
        return false;
    // An account starting with 03 is accepted only if it starts with 03100, and no key is computed
    // for it.
    if (account.startsWith(QLatin1String("03")))
        return account.startsWith(QLatin1String("03100"));
    return accountKeyValid(bik.right(3), account);
}

int weighted(const QString &digits, std::initializer_list<int> weights)
{
    // The sum of digit times weight, taken modulo 11 and then modulo 10. A remainder of 10
    // therefore becomes 0: a sum of 120 gives 120 % 11 = 10, then 0. The caller supplies as many
    // digits as there are weights.
    int sum = 0, i = 0;
    for (int w : weights)
        sum += digits[i++].digitValue() * w;
    return sum % 11 % 10;
}

bool innValid(const QString &inn)
{
    // A 10-digit number has one check digit, the last one. A 12-digit number has two, each
    // computed over all the digits before it. Any other length or a non-digit fails.
    if (allDigits(inn, 10))
        return weighted(inn, {2, 4, 10, 3, 5, 9, 4, 6, 8}) == inn[9].digitValue();
    if (allDigits(inn, 12))
        return weighted(inn, {7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) == inn[10].digitValue()
            && weighted(inn, {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) == inn[11].digitValue();
    return false;
}

// OGRN (13 digits, modulo 11) or OGRNIP (15 digits, modulo 13).
bool ogrnValid(const QString &ogrn)
{
    // The first 12 or 14 digits fit in a long long. As in weighted, a remainder of 10 is compared
    // as 0.
    if (allDigits(ogrn, 13))
        return ogrn.left(12).toLongLong() % 11 % 10 == ogrn[12].digitValue();
    if (allDigits(ogrn, 15))
        return ogrn.left(14).toLongLong() % 13 % 10 == ogrn[14].digitValue();
    return false;
}

class MkRootTest : public ::testing::Test {
protected:
    // The root is built once for the whole suite, and every test reads that same root. Its output
    // and exit code are kept so that each test can report a failed build.
    static void SetUpTestSuite()
    {
        scratch_ = new kvtest::ScratchDir;
        root_ = scratch_->path(QStringLiteral("root"));
        output_ = mkroot(root_, QStringLiteral(KV_DATA_DIR), &exitCode_);
    }
    static void TearDownTestSuite()
    {
        delete scratch_;
        scratch_ = nullptr;
    }
    void SetUp() override
    {
        // The engine settings singleton is reset to its defaults before each test, so a change
        // made in one test does not carry over into the next.
        kv::dbf::EngineSettings::instance() = kv::dbf::EngineSettings();
        // If the shared build failed, every test stops here and shows the tool's output rather
        // than failing later on a missing table.
        ASSERT_EQ(exitCode_, 0) << output_;
    }

    static QString dbf(const QString &name) { return root_ + QStringLiteral("/DBF/") + name + QStringLiteral(".dbf"); }

    static std::unique_ptr<Table> open(const QString &name)
    {
        auto t = std::make_unique<Table>();
        // The password must be set before the table is opened, because USERS is protected. It is
        // read from the root's own configuration.
        if (name == QLatin1String("USERS"))
            t->setPassword(RootConfig(root_).usersTablePassword());
        t->open(dbf(name));
        t->setOemTranslation(true);
        // The index is opened only for tables the catalogue gives tags to. Tables without tags are
        // read in record order.
        if (!TableCatalog::tags(name).empty())
            t->openIndex();
        return t;
    }

    // Every record of a table as field name -> trimmed text.
    static std::vector<std::map<QString, QString>> records(const QString &name)
    {
        auto t = open(name);
        std::vector<std::map<QString, QString>> rows;
        // The loop walks from the first record until next reports false. Each field's text is
        // trimmed, so a blank character field yields an empty string.
        for (bool ok = t->first(); ok; ok = t->next()) {
            std::map<QString, QString> row;
            for (int i = 0; i < t->fieldCount(); ++i)
                row[t->fieldName(i)] = t->text(i).trimmed();
            rows.push_back(row);
        }
        return rows;
    }

    // The scratch directory is created in SetUpTestSuite and deleted in TearDownTestSuite.
    // exitCode_ stays -1 until mkroot has run.
    static inline kvtest::ScratchDir *scratch_ = nullptr;
    static inline QString root_;
    static inline std::string output_;
    static inline int exitCode_ = -1;
};

} // namespace

TEST_F(MkRootTest, EveryTablePassesCheckAndCarriesTheCatalogueTags)
{
    // Every directory the catalogue names must exist under the root, not just the DBF directory.
    for (const QString &dir : TableCatalog::directories())
        EXPECT_TRUE(QFileInfo(root_ + QLatin1Char('/') + dir).isDir()) << dir.toStdString();
    for (const QString &name : TableCatalog::tables()) {
        SCOPED_TRACE(name.toStdString());
        // Each table is also run through the tool's own check command, and USERS gets the same
        // password that open uses.
        std::string check = kKvdbf + " check " + kvtest::quote(dbf(name));
        if (name == QLatin1String("USERS"))
            check += " --password " + RootConfig(root_).usersTablePassword().toStdString();
        int rc = -1;
        const std::string out = kvtest::run(check + " 2>&1", &rc);
        EXPECT_EQ(rc, 0) << out;

        auto t = open(name);
        const auto &expected = TableCatalog::tags(name);
        // The tag count is asserted first so that names[i] is in range. Tags are then compared
        // position by position: names ignore case, expressions must match exactly.
        ASSERT_EQ(t->tagCount(), int(expected.size()));
        const QStringList names = t->tagNames();
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(names[int(i)].toUpper(), expected[i].name.toUpper());
            EXPECT_EQ(t->tagExpression(names[int(i)]), expected[i].expression);
        }
        // Every field in the catalogue's structure must have the listed type, width and decimals.
        for (const auto &field : TableCatalog::structure(name)) {
            EXPECT_EQ(t->fieldType(field.name), field.type) << field.name.toStdString();
            EXPECT_EQ(t->fieldWidth(field.name), field.width) << field.name.toStdString();
            EXPECT_EQ(t->fieldDecimals(field.name), field.decimals) << field.name.toStdString();
        }
    }
}

TEST_F(MkRootTest, TablesFromFieldFilesHaveTheWidthsTheProgramReliesOn)
{
    struct Case {
        const char *table, *field;
        char type;
        int width, decimals;
    };
    // Widths the program depends on, checked independently of the catalogue. For example,
    // USERS.PAROL must be C 128, and FORMS.LIST and COLORS are memo fields of width 10.
    const Case cases[] = {
        {"SPRONE", "ID", 'C', 15, 0},
        {"SPRONE", "NPP", 'N', 3, 0},
        {"SPRONE", "CODC", 'C', 20, 0},
        {"IDCOMP", "NUMBER", 'C', 10, 0},
        {"IDCOMP", "ID", 'N', 5, 0},
        {"USERS", "ID", 'N', 5, 0},
        {"USERS", "NAME", 'C', 20, 0},
        {"USERS", "PAROL", 'C', 128, 0},
        {"USERS", "STAT", 'C', 3, 0},
        {"SYSFILE", "TYPE_KEY", 'C', 1, 0},
        {"STRUC", "FIELD_TYPE", 'C', 1, 0},
        {"PS", "ID1", 'C', 1, 0},
        {"PS", "ID2", 'N', 5, 0},
        {"PS", "TN", 'N', 6, 0},
        {"INFO", "NPP", 'N', 10, 0},
        {"FORMS", "LIST", 'M', 10, 0},
        {"FORMS", "COLORS", 'M', 10, 0},
        {"SELECT", "NPP", 'N', 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        auto t = open(QString::fromLatin1(c.table));
        const QString field = QString::fromLatin1(c.field);
        EXPECT_EQ(t->fieldType(field), c.type);
        EXPECT_EQ(t->fieldWidth(field), c.width);
        EXPECT_EQ(t->fieldDecimals(field), c.decimals);
    }
    auto users = open(QStringLiteral("USERS"));
    // USERS must be stored protected, not just opened with a password.
    EXPECT_TRUE(users->isProtected());
}

TEST_F(MkRootTest, OwnOrganisationHasTwoAccountsAtKnownBanks)
{
    QSet<QString> bankCodes;
    for (const auto &bank : records(QStringLiteral("SPR_BANK")))
        bankCodes.insert(bank.at(QStringLiteral("COD")));
    int own = 0;
    for (const auto &org : records(QStringLiteral("SPR_ORG"))) {
        // The organisation with MYLABEL "T" is the own one, and exactly one must exist.
        if (org.at(QStringLiteral("MYLABEL")) != QLatin1String("T"))
            continue;
        ++own;
        EXPECT_EQ(org.at(QStringLiteral("NAME_SHORT")), QStringLiteral("ООО \"Рога и копыта\""));
        // The first two account slots must both be filled, and each must refer to a bank code
        // present in SPR_BANK.
        for (const char *n : {"1", "2"}) {
            EXPECT_FALSE(org.at(QStringLiteral("RS") + QLatin1String(n)).isEmpty()) << n;
            EXPECT_TRUE(bankCodes.contains(org.at(QStringLiteral("BANK") + QLatin1String(n)))) << n;
        }
    }
    EXPECT_EQ(own, 1);
}

TEST_F(MkRootTest, OrganisationsReferToBanksWithValidAccountsAndCodes)
{
    // Bank code mapped to BIK, so that an organisation's BANKn can be resolved to the BIK its
    // account key depends on.
    std::map<QString, QString> bikByCode;
    for (const auto &bank : records(QStringLiteral("SPR_BANK")))
        bikByCode[bank.at(QStringLiteral("COD"))] = bank.at(QStringLiteral("BIK"));
    for (const auto &org : records(QStringLiteral("SPR_ORG"))) {
        SCOPED_TRACE(org.at(QStringLiteral("NAME")).toStdString());
        // An organisation has five account slots, RS1 to RS5, each paired with BANK1 to BANK5.
        for (int n = 1; n <= 5; ++n) {
            const QString account = org.at(QStringLiteral("RS%1").arg(n));
            const QString bank = org.at(QStringLiteral("BANK%1").arg(n));
            const bool noBank = bank.isEmpty() || bank == QLatin1String("0"); // blank reads as 0
            if (!noBank) {
                // A bank that is set must exist. The assertion ends the whole test at the first
                // unknown code.
                ASSERT_TRUE(bikByCode.count(bank)) << "BANK" << n << " = " << bank.toStdString();
            }
            if (account.isEmpty())
                continue;
            // An empty account is allowed with or without a bank, but a filled account needs a
            // bank.
            ASSERT_FALSE(noBank) << "RS" << n << " without a bank";
            EXPECT_TRUE(clientAccountValid(bikByCode[bank], account)) << account.toStdString();
        }
        EXPECT_TRUE(innValid(org.at(QStringLiteral("INN")))) << org.at(QStringLiteral("INN")).toStdString();
        const QString kpp = org.at(QStringLiteral("KPP"));
        // KPP and OGRN may be blank, but if present they must be 9 digits and a valid OGRN or
        // OGRNIP respectively. The INN is always required.
        EXPECT_TRUE(kpp.isEmpty() || allDigits(kpp, 9)) << kpp.toStdString();
        const QString ogrn = org.at(QStringLiteral("OGRN"));
        EXPECT_TRUE(ogrn.isEmpty() || ogrnValid(ogrn)) << ogrn.toStdString();
    }
}

TEST_F(MkRootTest, BankIdentifiersMatchTheirCorrespondentAccounts)
{
    QSet<QString> codes, biks;
    for (const auto &bank : records(QStringLiteral("SPR_BANK"))) {
        const QString bik = bank.at(QStringLiteral("BIK"));
        const QString ks = bank.at(QStringLiteral("KS"));
        SCOPED_TRACE(bank.at(QStringLiteral("NAME")).toStdString() + " " + bik.toStdString());
        // Codes and BIKs are looked up before they are inserted, so a second bank with the same
        // COD or BIK fails here.
        EXPECT_FALSE(codes.contains(bank.at(QStringLiteral("COD"))));
        EXPECT_FALSE(biks.contains(bik));
        codes.insert(bank.at(QStringLiteral("COD")));
        biks.insert(bik);
        ASSERT_TRUE(allDigits(bik, 9));
        if (bik.startsWith(QLatin1String("04"))) {
            // A credit institution: its correspondent account at the Bank of Russia.
            EXPECT_TRUE(ks.startsWith(QLatin1String("30101"))) << ks.toStdString();
            // The last three digits of the correspondent account repeat the last three of the BIK.
            EXPECT_EQ(ks.right(3), bik.right(3));
        } else {
            // A treasury division (BIK 00... or 01...): the single treasury account.
            EXPECT_TRUE(bik.startsWith(QLatin1String("00")) || bik.startsWith(QLatin1String("01")));
            EXPECT_TRUE(ks.startsWith(QLatin1String("40102"))) << ks.toStdString();
        }
        // Both kinds of bank account are keyed as Bank of Russia accounts, with the prefix taken
        // from the BIK.
        EXPECT_TRUE(bankOfRussiaAccountValid(bik, ks)) << ks.toStdString();
        EXPECT_FALSE(bank.at(QStringLiteral("TNP")).isEmpty());
        EXPECT_FALSE(bank.at(QStringLiteral("NNP")).isEmpty());
    }
}

TEST_F(MkRootTest, DataDictionaryDescribesEveryFieldOfEachKind)
{
    QSet<QString> sections;
    // The sections named in SYSFILE (IMREC) are the reference books a field may point to through
    // SPRAV.
    for (const auto &s : records(QStringLiteral("SYSFILE")))
        sections.insert(s.at(QStringLiteral("IMREC")));
    // The kind code used in STRUC.FILE_COD, paired with the table it describes.
    const std::pair<const char *, const char *> kinds[]
        = {{"PP", "PP"}, {"ORG", "SPR_ORG"}, {"BANK", "SPR_BANK"}, {"KBK", "KBK"}};
    const auto struc = records(QStringLiteral("STRUC"));
    for (const auto &[kind, table] : kinds) {
        SCOPED_TRACE(kind);
        auto t = open(QString::fromLatin1(table));
        QSet<QString> described, numbers;
        for (const auto &row : struc) {
            if (row.at(QStringLiteral("FILE_COD")) != QLatin1String(kind))
                continue;
            const QString name = row.at(QStringLiteral("FIELD_NAME"));
            SCOPED_TRACE(name.toStdString());
            // A described field must exist in the table. A missing one ends the test, since the
            // type and width checks below would be meaningless.
            ASSERT_GE(t->fieldIndex(name), 0);
            // Field names and field numbers must each be unique within one kind.
            EXPECT_FALSE(described.contains(name));
            EXPECT_FALSE(numbers.contains(row.at(QStringLiteral("FIELD_NUMB"))));
            described.insert(name);
            numbers.insert(row.at(QStringLiteral("FIELD_NUMB")));
            EXPECT_EQ(row.at(QStringLiteral("FIELD_TYPE")), QString(QChar::fromLatin1(t->fieldType(name))));
            EXPECT_EQ(row.at(QStringLiteral("FIELD_LEN")).toInt(), t->fieldWidth(name));
            EXPECT_EQ(row.at(QStringLiteral("FIELD_DEC")).toInt(), t->fieldDecimals(name));
            EXPECT_FALSE(row.at(QStringLiteral("FIELD_MSG")).isEmpty());
            const QString sprav = row.at(QStringLiteral("SPRAV"));
            // SPRAV is empty, one of the two fixed reference names, or a section listed in
            // SYSFILE.
            EXPECT_TRUE(sprav.isEmpty() || sprav == QStringLiteral("ОРГ") || sprav == QStringLiteral("БАНК")
                || sections.contains(sprav))
                << sprav.toStdString();
        }
        // All described names are real fields and none repeats, so equal counts mean every field
        // of the table is described.
        EXPECT_EQ(described.size(), t->fieldCount());
    }
}

TEST_F(MkRootTest, UnifiedReferenceEntriesBelongToDescribedSectionsAndFitTheirKeys)
{
    // For each section, the key type and key length come from SYSFILE. The key type is C or N.
    std::map<QString, std::pair<QString, int>> keyOf; // section -> (TYPE_KEY, LEN_KEY)
    for (const auto &s : records(QStringLiteral("SYSFILE"))) {
        const QString type = s.at(QStringLiteral("TYPE_KEY"));
        EXPECT_TRUE(type == QLatin1String("C") || type == QLatin1String("N")) << type.toStdString();
        keyOf[s.at(QStringLiteral("IMREC"))] = {type, s.at(QStringLiteral("LEN_KEY")).toInt()};
    }
    // These three sections must exist in SYSFILE.
    for (const char *needed : {"STATPLAT", "BASEPLAT", "TYPEPLAT"})
        EXPECT_TRUE(keyOf.count(QString::fromLatin1(needed))) << needed;
    QSet<QString> keys;
    for (const auto &e : records(QStringLiteral("SPRONE"))) {
        const QString id = e.at(QStringLiteral("ID"));
        SCOPED_TRACE(id.toStdString() + " " + e.at(QStringLiteral("CODC")).toStdString());
        ASSERT_TRUE(keyOf.count(id));
        // For a C section the entry's key is CODC, which must be non-empty. For an N section it is
        // NPP, which must be greater than 0. Either way the key's text may not be longer than
        // LEN_KEY.
        const auto [type, length] = keyOf[id];
        const bool coded = type == QLatin1String("C");
        const QString code = coded ? e.at(QStringLiteral("CODC")) : e.at(QStringLiteral("NPP"));
        EXPECT_TRUE(coded ? !code.isEmpty() : code.toInt() > 0) << "no code";
        EXPECT_LE(code.size(), length);
        // Keys must be unique within a section, and are tracked as "section|code". The same code
        // in two sections is allowed.
        EXPECT_FALSE(keys.contains(id + QLatin1Char('|') + code)) << "duplicate code";
        keys.insert(id + QLatin1Char('|') + code);
        EXPECT_FALSE(e.at(QStringLiteral("NAME")).isEmpty());
    }
}

TEST_F(MkRootTest, ColumnsColourRulesAndFiltersReferToRealFields)
{
    // Form kinds mapped to their tables, the same pairs as in the data dictionary test.
    const std::map<QString, QString> tableOf
        = {{QStringLiteral("PP"), QStringLiteral("PP")}, {QStringLiteral("ORG"), QStringLiteral("SPR_ORG")},
            {QStringLiteral("BANK"), QStringLiteral("SPR_BANK")}, {QStringLiteral("KBK"), QStringLiteral("KBK")}};
    // A column line must begin with a quoted Name followed by ", ". A colour rule must contain a
    // quoted Condition between commas.
    static const QRegularExpression nameRe(QStringLiteral("^Name=\"([^\"]*)\", "));
    static const QRegularExpression conditionRe(QStringLiteral(", Condition=\"([^\"]*)\", "));
    QSet<QString> withForms;
    for (const auto &form : records(QStringLiteral("FORMS"))) {
        const QString kind = form.at(QStringLiteral("ID"));
        SCOPED_TRACE(kind.toStdString());
        ASSERT_TRUE(tableOf.count(kind));
        withForms.insert(kind);
        auto t = open(tableOf.at(kind));
        // LIST holds one column per CRLF-separated line. There must be at least three, each ending
        // with ";" and naming a real field of the form's table.
        const QStringList columns = form.at(QStringLiteral("LIST")).split(QStringLiteral("\r\n"));
        EXPECT_GE(columns.size(), 3);
        for (const QString &line : columns) {
            const auto m = nameRe.match(line);
            ASSERT_TRUE(m.hasMatch() && line.endsWith(QLatin1Char(';'))) << line.toStdString();
            EXPECT_GE(t->fieldIndex(m.captured(1)), 0) << m.captured(1).toStdString();
        }
        const QStringList rules = form.at(QStringLiteral("COLORS")).split(QStringLiteral("\r\n"));
        // Colour rules start at index 1, so the first line of COLORS is not checked. Each later
        // line's condition must be accepted as a filter without throwing, and the filter is
        // cleared afterwards.
        for (int i = 1; i < rules.size(); ++i) {
            const auto m = conditionRe.match(rules[i]);
            ASSERT_TRUE(m.hasMatch() && rules[i].endsWith(QLatin1Char(';'))) << rules[i].toStdString();
            EXPECT_NO_THROW(t->setFilter(m.captured(1))) << m.captured(1).toStdString();
            t->setFilter(QString());
        }
    }
    // Each kind in tableOf must have at least one form.
    EXPECT_EQ(withForms.size(), int(tableOf.size()));
    for (const auto &filter : records(QStringLiteral("SELECT"))) {
        const QString kind = filter.at(QStringLiteral("ID"));
        ASSERT_TRUE(tableOf.count(kind)) << kind.toStdString();
        auto t = open(tableOf.at(kind));
        // Every saved filter in SELECT must refer to a known kind, and its EVAL expression must be
        // accepted by the table it applies to.
        EXPECT_NO_THROW(t->setFilter(filter.at(QStringLiteral("EVAL"))))
            << filter.at(QStringLiteral("EVAL")).toStdString();
    }
}

TEST_F(MkRootTest, RefusesARootThatAlreadyHoldsTables)
{
    // The test runs mkroot again on the root the suite already built. It must fail with the
    // "already has data" message and leave SPR_ORG byte for byte as it was.
    const QByteArray before = kvtest::readAll(dbf(QStringLiteral("SPR_ORG")));
    int rc = 0;
    const std::string out = mkroot(root_, QStringLiteral(KV_DATA_DIR), &rc);
    EXPECT_NE(rc, 0);
    EXPECT_NE(QString::fromStdString(out).indexOf(QStringLiteral("уже есть данные")), -1) << out;
    EXPECT_EQ(kvtest::readAll(dbf(QStringLiteral("SPR_ORG"))), before);
}

namespace {

void copyTree(const QString &from, const QString &to)
{
    // The copy is recursive and includes hidden files. Parent directories are created for each
    // file before copying.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}

void appendText(const QString &path, const QString &text)
{
    QFile f(path);
    // Append mode creates the file if it does not exist. In the Kbk.csv case that makes a new file
    // whose name differs from KBK.csv only in case. The assertion returns from this helper only,
    // not from the calling test.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(text.toUtf8());
}

} // namespace

// A fault in the data stops the build with a message naming it, and the new
// root is removed again so that a corrected run starts clean.
TEST(MkRootData, FaultyDataIsRefusedAndLeavesNothingBehind)
{
    struct Case {
        const char *what;
        const char *file;
        QString append;
        QString expected;
    };
    // Each case appends one bad line to a copy of the data. For example, 251 x characters exceed
    // the C250 field by one, and NPP 1000 needs four digits where SELECT.NPP is N 3.
    const Case cases[] = {
        {"text longer than its field", "tables/KBK.csv",
            QStringLiteral("18210101011011000110,%1,Тест\n").arg(QString(251, QLatin1Char('x'))),
            QStringLiteral("не помещается в поле C250")},
        {"character missing from code page 866", "tables/SPRONE.csv", QStringLiteral("VOP,0,99,«Кавычки»\n"),
            QStringLiteral("кодовой странице 866")},
        {"logical value that is neither T nor F", "tables/SELECT.csv", QStringLiteral("PP,99,Фильтр,OK,Да,0\n"),
            QStringLiteral("логическое значение")},
        {"number too wide for its field", "tables/SELECT.csv", QStringLiteral("PP,1000,Фильтр,OK,T,0\n"),
            QStringLiteral("не помещается в поле NPP")},
        {"row with a missing value", "tables/SYSFILE.csv", QStringLiteral("Раздел,SECTION,SPRONE,T,C\n"),
            QStringLiteral("значений вместо")},
        {"file of no catalogue table", "tables/Kbk.csv", QStringLiteral("KBK,NAME\n"),
            QStringLiteral("не относится ни к одной таблице")},
        {"field file for a built-in structure", "tables/SPR_ORG.fields", QStringLiteral("COD N 10 0\n"),
            QStringLiteral("встроена в программу")},
        {"field file with an impossible width", "tables/PS.fields", QStringLiteral("EXTRA D 10\n"),
            QStringLiteral("недопустимые длина")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh scratch directory and a fresh copy of the data, so one case's
        // appended line never reaches another.
        kvtest::ScratchDir scratch;
        const QString data = scratch.path(QStringLiteral("data"));
        copyTree(QStringLiteral(KV_DATA_DIR), data);
        appendText(data + QLatin1Char('/') + QLatin1String(c.file), c.append);
        const QString root = scratch.path(QStringLiteral("root"));
        int rc = 0;
        const std::string out = mkroot(root, data, &rc);
        // The build must exit with exactly 1 and name the fault, and the root directory must not
        // exist afterwards.
        EXPECT_EQ(rc, 1) << out;
        EXPECT_NE(QString::fromStdString(out).indexOf(c.expected), -1) << out;
        EXPECT_FALSE(QFileInfo::exists(root)) << out;
    }
}

TEST(MkRootData, CopiesTemplatesHelpAndPicturesButNotPlaceholders)
{
    kvtest::ScratchDir scratch;
    const QString data = scratch.path(QStringLiteral("data"));
    copyTree(QStringLiteral(KV_DATA_DIR), data);
    // A template in a Cyrillic-named directory is added to the data, together with an empty
    // .gitkeep file in Help.
    QDir().mkpath(data + QStringLiteral("/Sablon/ПП"));
    kvtest::writeAll(data + QStringLiteral("/Sablon/ПП/Платежное поручение.rtf"), QByteArray("{\\rtf1 }"));
    kvtest::writeAll(data + QStringLiteral("/Help/.gitkeep"), QByteArray());
    const QString root = scratch.path(QStringLiteral("root"));
    int rc = 0;
    const std::string out = mkroot(root, data, &rc);
    ASSERT_EQ(rc, 0) << out;
    // The template arrives byte for byte. The .gitkeep placeholder is not copied, yet the Help
    // directory is still created.
    EXPECT_EQ(kvtest::readAll(root + QStringLiteral("/Sablon/ПП/Платежное поручение.rtf")), QByteArray("{\\rtf1 }"));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Help/.gitkeep")));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Help")).isDir());
}
