// The bank and budget-code cards on the delivered books: numbering, fields
// stored trimmed and read back, what a change leaves alone, and the rules
// of a new budget code.
#include "CardWindows.h"
#include "CardsTestSupport.h"
#include "TFormSprBankEdit.h"
#include "TFormSprKbkEdit.h"

using kv::docs::OpenCard;
using kv::docs::TFormSprBankEdit;
using kv::docs::TFormSprKbkEdit;
using kvtest::Control;

namespace {

class BankCard : public kvtest::CardsFixture {
protected:
    uint32_t recNoOfCode(int code)
    {
        auto t = openTable(QStringLiteral("SPR_BANK"), QStringLiteral("bn1"));
        return t->seek(QStringLiteral("%1").arg(code, 5)) ? t->recNo() : 0;
    }
    TFormSprBankEdit *open(uint32_t recNo, kv::docs::CardMode mode)
    {
        OpenCard(*host, kv::storage::DocKind::Banks, recNo, mode);
        return active<TFormSprBankEdit>();
    }
};

TEST_F(BankCard, NewBankAfterCode41Gets42)
{
    {
        auto t = openTable(QStringLiteral("SPR_BANK"));
        t->go(recNoOfCode(32));
        t->setNumber(QStringLiteral("COD"), 41);
        t->post();
    }
    TFormSprBankEdit *card = open(0, kv::docs::CardMode::New);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Control(card, "EditCod")->text(), QStringLiteral("42"));
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Новый банк"));
    EXPECT_EQ(card->objectName(), QStringLiteral("FORMSPRBANKEDIT"));
}

TEST_F(BankCard, NewBankStoredTrimmedAndReadBack)
{
    TFormSprBankEdit *card = open(0, kv::docs::CardMode::New);
    ASSERT_NE(card, nullptr);
    const std::vector<std::tuple<const char *, QString, const char *, QString>> fields = {
        {"EditName", QStringLiteral("  ООО \"Банк Тулы\"  "), "NAME", QStringLiteral("ООО \"Банк Тулы\"")},
        {"EditNameShort", QStringLiteral(" Банк Тулы"), "NAME_SHORT", QStringLiteral("Банк Тулы")},
        {"EditStat", QStringLiteral("БНКР"), "INFO", QStringLiteral("БНКР")},
        {"EditKS", QStringLiteral("30101810600000000777"), "KS", QStringLiteral("30101810600000000777")},
        {"EditBIK", QStringLiteral("047003777"), "BIK", QStringLiteral("047003777")},
        {"EditRKC", QStringLiteral("047003001"), "RKC", QStringLiteral("047003001")},
        {"EditIndex", QStringLiteral("300000"), "INDEX", QStringLiteral("300000")},
        {"EditTnp", QStringLiteral("г"), "TNP", QStringLiteral("г")},
        {"EditNp", QStringLiteral("Тула"), "NNP", QStringLiteral("Тула")},
        {"EditAddres", QStringLiteral("ул. Советская, 1 "), "ADDRES", QStringLiteral("ул. Советская, 1")},
        {"EditFL", QStringLiteral(" Иванов"), "FIO", QStringLiteral("Иванов")},
        {"EditTel", QStringLiteral("111-11-11 "), "TELEFON", QStringLiteral("111-11-11")},
        {"EditFax", QStringLiteral(" 222-22-22"), "FAX", QStringLiteral("222-22-22")},
    };
    for (const auto &[control, typed, field, stored] : fields)
        Control(card, control)->setText(typed);
    card->storeAndClose();
    EXPECT_EQ(childCount(), 0);

    auto t = openTable(QStringLiteral("SPR_BANK"), QStringLiteral("bn1"));
    ASSERT_TRUE(t->seek(QStringLiteral("   33")));
    const uint32_t recNo = t->recNo();
    for (const auto &[control, typed, field, stored] : fields)
        EXPECT_EQ(t->text(QLatin1String(field)), stored) << field;

    card = open(recNo, kv::docs::CardMode::Change);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Банк \"ООО \"Банк Тулы\"\""));
    for (const auto &[control, typed, field, stored] : fields)
        EXPECT_EQ(Control(card, control)->text(), stored) << control;
}

TEST_F(BankCard, ChangeKeepsFieldsTheCardDoesNotShow)
{
    const uint32_t recNo = recNoOfCode(1);
    {
        auto t = openTable(QStringLiteral("SPR_BANK"));
        t->go(recNo);
        t->setText(QStringLiteral("INN"), QStringLiteral("7707083893"));
        t->setDate(QStringLiteral("DATREG"), QDate(1991, 6, 20));
        t->post();
    }
    TFormSprBankEdit *card = open(recNo, kv::docs::CardMode::Change);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Банк \"ПАО СБЕРБАНК\""));
    Control(card, "EditFL")->setText(QStringLiteral("Греф"));
    QTest::keyClick(Control(card, "EditFL"), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(childCount(), 0);

    auto t = openTable(QStringLiteral("SPR_BANK"));
    t->go(recNo);
    EXPECT_EQ(t->text(QStringLiteral("FIO")), QStringLiteral("Греф"));
    EXPECT_EQ(t->text(QStringLiteral("INN")), QStringLiteral("7707083893"));
    EXPECT_EQ(t->date(QStringLiteral("DATREG")), QDate(1991, 6, 20));
    EXPECT_EQ(t->text(QStringLiteral("KS")), QStringLiteral("30101810400000000225"));
    EXPECT_EQ(t->integer(QStringLiteral("COD")), 1);
}

TEST_F(BankCard, TwoNewCardsNeverShareACode)
{
    TFormSprBankEdit *first = open(0, kv::docs::CardMode::New);
    TFormSprBankEdit *second = open(0, kv::docs::CardMode::New);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->code(), second->code());
    second->storeAndClose();
    first->storeAndClose();
    auto t = openTable(QStringLiteral("SPR_BANK"), QStringLiteral("bn1"));
    EXPECT_TRUE(t->seek(QStringLiteral("   33")));
    EXPECT_TRUE(t->seek(QStringLiteral("   34")));
    EXPECT_EQ(t->visibleCount(), 34u);
}

class KbkCard : public kvtest::CardsFixture {
protected:
    TFormSprKbkEdit *open(uint32_t recNo, kv::docs::CardMode mode)
    {
        OpenCard(*host, kv::storage::DocKind::BudgetCodes, recNo, mode);
        return active<TFormSprKbkEdit>();
    }
};

TEST_F(KbkCard, ChangeStoresTheNameTrimmedAndKeepsCodeAndGroup)
{
    TFormSprKbkEdit *card = open(1, kv::docs::CardMode::Change);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral(" Корректировка"));
    EXPECT_TRUE(Control(card, "EditKBK")->isReadOnly());
    EXPECT_TRUE(Control(card, "EditGroup")->isReadOnly());
    EXPECT_EQ(Control(card, "EditKBK")->text(), QStringLiteral("18201061201010000510"));
    Control(card, "EditName")->setText(QStringLiteral("  Единый налоговый платеж  "));
    card->storeAndClose();
    auto t = openTable(QStringLiteral("KBK"));
    t->go(1);
    EXPECT_EQ(t->text(QStringLiteral("NAME")), QStringLiteral("Единый налоговый платеж"));
    EXPECT_EQ(t->text(QStringLiteral("KBK")), QStringLiteral("18201061201010000510"));
    EXPECT_EQ(t->text(QStringLiteral("GROUP")), QStringLiteral("ЕНП"));
}

TEST_F(KbkCard, NewCodeMustBeGivenAndNew)
{
    const uint32_t before = openTable(QStringLiteral("KBK"))->recordCount();
    struct Case {
        QString code;
        QString message; // empty: stored
    };
    const Case cases[] = {
        {QString(), QStringLiteral("Не указан код КБК")},
        {QStringLiteral("18201061201010000510"), QStringLiteral("КБК 18201061201010000510 уже есть в справочнике")},
        {QStringLiteral("18211301000011000130"), QString()},
    };
    for (const Case &c : cases) {
        TFormSprKbkEdit *card = open(0, kv::docs::CardMode::New);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->windowTitle(), QStringLiteral(" Новый"));
        EXPECT_FALSE(Control(card, "EditKBK")->isReadOnly());
        Control(card, "EditKBK")->setText(c.code);
        Control(card, "EditName")->setText(QStringLiteral("НДС"));
        Control(card, "EditGroup")->setText(QStringLiteral(" НДС "));
        kvtest::BalloonAnswerer ok;
        card->storeAndClose();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ok.texts.isEmpty());
            EXPECT_EQ(childCount(), 0);
        } else {
            EXPECT_EQ(ok.texts, QStringList {c.message});
            EXPECT_EQ(childCount(), 1);
            host->closeChild(card);
        }
    }
    auto t = openTable(QStringLiteral("KBK"), QStringLiteral("kbk1"));
    EXPECT_EQ(t->recordCount(), before + 1);
    ASSERT_TRUE(t->seek(QStringLiteral("18211301000011000130")));
    EXPECT_EQ(t->text(QStringLiteral("GROUP")), QStringLiteral("НДС"));
}

} // namespace
