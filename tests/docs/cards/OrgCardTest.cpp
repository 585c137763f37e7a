// The organisation card on the delivered organisations: numbering, every
// field stored and read back, cash-desk compaction, bank picks through the
// chooser, refusals that write nothing, and the keys.
#include "CardWindows.h"
#include "CardsTestSupport.h"
#include "TFormSprOrgEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <map>

using kv::docs::OpenCard;
using kv::docs::TFormSprOrgEdit;
using kvtest::Control;

namespace {

// Helpers that find organisations by code and read or write SPR_ORG records directly, apart from
// the card windows.
class OrgCard : public kvtest::CardsFixture {
protected:
    // Seeks the org1 tag with the code right-aligned in five characters (code 1 becomes "    1").
    // Returns 0 when no record has that code.
    uint32_t recNoOfCode(int code)
    {
        auto t = openTable(QStringLiteral("SPR_ORG"), QStringLiteral("org1"));
        return t->seek(QStringLiteral("%1").arg(code, 5)) ? t->recNo() : 0;
    }
    // Opens the organisation card through OpenCard. Returns the active window's widget as
    // TFormSprOrgEdit, or null if no card opened.
    TFormSprOrgEdit *open(uint32_t recNo, kv::docs::CardMode mode)
    {
        OpenCard(*host, kv::storage::DocKind::Organisations, recNo, mode);
        return active<TFormSprOrgEdit>();
    }
    // Every field of a record, to compare before and after: the stored
    // bytes, numbers by value (a blank number field reads as 0).
    std::map<QString, std::string> rawRecord(uint32_t recNo)
    {
        auto t = openTable(QStringLiteral("SPR_ORG"));
        t->go(recNo);
        std::map<QString, std::string> fields;
        for (int i = 0; i < t->fieldCount(); ++i) {
            const QString name = t->fieldName(i);
            // This way a card that writes 0 into a blank number field still counts as unchanged.
            fields[name] = t->fieldType(name) == 'N' ? std::to_string(t->number(name)) : t->rawField(i);
        }
        return fields;
    }
    void expectSameRecord(
        const std::map<QString, std::string> &before, const std::map<QString, std::string> &after, int code)
    {
        // Only fields of the first snapshot are compared; at() throws if a field is missing
        // afterwards.
        for (const auto &[name, value] : before)
            EXPECT_EQ(after.at(name), value) << "organisation " << code << ", field " << name.toStdString();
    }
    // Writes one field directly and posts it. This plants values the card itself would never
    // produce.
    void setField(uint32_t recNo, const QString &field, const QVariant &value)
    {
        auto t = openTable(QStringLiteral("SPR_ORG"));
        t->go(recNo);
        t->setValue(field, value);
        t->post();
    }
};

TEST_F(OrgCard, NewCardTakesTheNextCode)
{
    // Each case lists the codes deleted before a New card is opened. The new code is one above the
    // highest remaining code: deleting 3–6, 8 and 9 leaves 1, 2 and 7, so the next code is 8. When
    // no code remains, the code is 1.
    struct Case {
        QList<int> deleted;
        int expected;
    };
    // The delivered book holds codes 1 to 9.
    const Case cases[] = {{{}, 10}, {{3, 4, 5, 6, 8, 9}, 8}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 1}};
    // TearDown and SetUp give each case a fresh root, so deletions do not carry over to the next
    // case.
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        for (int code : c.deleted) {
            auto t = openTable(QStringLiteral("SPR_ORG"));
            t->go(recNoOfCode(code));
            t->deleteRecord();
        }
        TFormSprOrgEdit *card = open(0, kv::docs::CardMode::New);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(Control(card, "EditCod")->text(), QString::number(c.expected));
        // The window key holds the code in the same five-wide form the org1 tag uses.
        EXPECT_EQ(host->windows().keyOf(card)->record, QStringLiteral("%1").arg(c.expected, 5));
        EXPECT_EQ(card->windowTitle(), QStringLiteral("Новая организация"));
        EXPECT_EQ(card->objectName(), QStringLiteral("FORMSPRORGEDIT"));
        // Defaults of a new card: the first cash desk is named, the own-organisation box is off,
        // and item 0 is chosen in both radio groups.
        EXPECT_EQ(Control(card, "EditK1")->text(), QStringLiteral("Основная касса"));
        EXPECT_FALSE(Control<QCheckBox>(card, "cbSelf")->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(card, "RzRadioGroup1Item0")->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(card, "RzRadioGroup2Item0")->isChecked());
    }
}

TEST_F(OrgCard, NewCardStoredAndReadBack)
{
    // Reading a name first means the data module holds SPR_ORG open while the card writes. The
    // NameOrg(10, true) check later shows that it still sees the new row.
    EXPECT_FALSE(dm->NameOrg(1, false).isEmpty()); // the data module's table is open meanwhile
    TFormSprOrgEdit *card = open(0, kv::docs::CardMode::New);
    ASSERT_NE(card, nullptr);
    const std::vector<std::pair<const char *, QString>> texts = {
        {"EditName", QStringLiteral("Общество с ограниченной ответственностью \"Ромашка\"")},
        {"EditNameShort", QStringLiteral("ООО \"Ромашка\"")},
        {"EditFIOIP", QStringLiteral("Петров Петр Петрович")},
        {"EditINN", QStringLiteral("7701234560")},
        {"EditKpp", QStringLiteral("770101001")},
        {"EditOGRN", QStringLiteral("1027700000001")},
        {"EditFR", QStringLiteral("Иванов И. И.")},
        {"EditDR", QStringLiteral("Директор")},
        {"EditFGB", QStringLiteral("Сидорова А. А.")},
        {"EditFKAS", QStringLiteral("Кассирова Б. Б.")},
        {"EditVD", QStringLiteral("Торговля")},
        {"EditFS", QStringLiteral("Частная")},
        {"EditAddres", QStringLiteral("г. Тула, ул. Ленина, 1")},
        {"EditAddresF", QStringLiteral("г. Тула, ул. Мира, 2")},
        {"EditOKPO", QStringLiteral("12345678")},
        {"EditOKONH", QStringLiteral("71100")},
        {"EditOKATO", QStringLiteral("70401000000")},
        {"EditOKVED", QStringLiteral("47.11")},
        {"EditOKFS", QStringLiteral("16")},
        {"EditOKOPF", QStringLiteral("12300")},
        {"EditTel", QStringLiteral("+7 4872 00-00-00")},
        {"EditFax", QStringLiteral("+7 4872 00-00-01")},
        {"EditEmail", QStringLiteral("info@romashka.ru")},
        {"NumUSNO", QStringLiteral("123")},
        {"EditCodIFNS", QStringLiteral("7107")},
        {"EditNameIFNS", QStringLiteral("ИФНС по Тульской области")},
        {"Edit1", QStringLiteral("40702810900000000001")},
        {"Edit2", QStringLiteral("40702810200000000002")},
    };
    for (const auto &[name, value] : texts)
        Control(card, name)->setText(value);
    Control(card, "DateUSNO")->setText(QStringLiteral("15.03.2024"));
    Control<QDoubleSpinBox>(card, "EditNds")->setValue(20);
    Control<QCheckBox>(card, "cbSelf")->setChecked(true);
    Control<QRadioButton>(card, "RzRadioGroup1Item1")->setChecked(true);
    Control<QRadioButton>(card, "RzRadioGroup2Item1")->setChecked(true);
    // Fills only the second bank slot, with bank 3. The first slot stays empty, as the BANK1 and
    // BANK2 checks show.
    card->setBank(2, 3);

    // Stores and closes in one call; a child count of 0 confirms the window is gone.
    card->storeAndClose();
    EXPECT_EQ(childCount(), 0);

    auto t = openTable(QStringLiteral("SPR_ORG"), QStringLiteral("org1"));
    // The delivered codes are 1 to 9, so the new card took code 10.
    ASSERT_TRUE(t->seek(QStringLiteral("   10")));
    const uint32_t recNo = t->recNo();
    EXPECT_EQ(t->text(QStringLiteral("NAME")), texts[0].second);
    EXPECT_EQ(t->text(QStringLiteral("INN")), QStringLiteral("7701234560"));
    EXPECT_EQ(t->text(QStringLiteral("RS2")), QStringLiteral("40702810200000000002"));
    EXPECT_EQ(t->integer(QStringLiteral("BANK2")), 3);
    EXPECT_EQ(t->integer(QStringLiteral("BANK1")), 0);
    EXPECT_DOUBLE_EQ(t->number(QStringLiteral("NDS")), 20.0);
    EXPECT_TRUE(t->logical(QStringLiteral("MYLABEL")));
    // Item 1 of the first radio group is stored as FORM 1; item 1 of the second group is stored as
    // TYPENO 1 together with its NALOG text.
    EXPECT_EQ(t->integer(QStringLiteral("FORM")), 1);
    EXPECT_EQ(t->integer(QStringLiteral("TYPENO")), 1);
    EXPECT_EQ(t->text(QStringLiteral("NALOG")), QStringLiteral("Доходы уменьшенные на величину расходов"));
    EXPECT_EQ(t->date(QStringLiteral("DAT_USNO")), QDate(2024, 3, 15));
    EXPECT_EQ(t->text(QStringLiteral("KASSA1")), QStringLiteral("Основная касса"));
    // Lookups of the other windows see the new organisation.
    EXPECT_EQ(dm->NameOrg(10, true), QStringLiteral("ООО \"Ромашка\""));

    // Opened again, the card shows what was typed.
    card = open(recNo, kv::docs::CardMode::Change);
    ASSERT_NE(card, nullptr);
    for (const auto &[name, value] : texts)
        EXPECT_EQ(Control(card, name)->text(), value) << name;
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Организация \"%1\"").arg(texts[0].second));
    EXPECT_EQ(Control(card, "DateUSNO")->text(), QStringLiteral("15.03.2024"));
    // The VAT spin box shows two decimals and a percent suffix.
    EXPECT_EQ(Control<QDoubleSpinBox>(card, "EditNds")->text(), QStringLiteral("20.00%"));
    EXPECT_EQ(card->bankCode(2), 3);
    EXPECT_EQ(Control(card, "ComboEdit2")->text(), dm->NameBank(3, false));
    EXPECT_TRUE(Control<QRadioButton>(card, "RzRadioGroup2Item1")->isChecked());
}

TEST_F(OrgCard, CashDesksAreStoredWithoutGaps)
{
    const uint32_t recNo = recNoOfCode(1);
    TFormSprOrgEdit *card = open(recNo, kv::docs::CardMode::Change);
    ASSERT_NE(card, nullptr);
    // Empty and blank-only entries are dropped and the rest move up. Typed "Касса 1", empty,
    // "Касса 3", "  ", "Касса 5" is stored as 1, 3, 5, followed by two empty desks.
    const QStringList typed = {QStringLiteral("Касса 1"), QString(), QStringLiteral("Касса 3"), QStringLiteral("  "),
        QStringLiteral("Касса 5")};
    for (int i = 0; i < 5; ++i)
        Control(card, QStringLiteral("EditK%1").arg(i + 1).toLatin1().constData())->setText(typed[i]);
    card->storeAndClose();

    auto t = openTable(QStringLiteral("SPR_ORG"));
    t->go(recNo);
    const QStringList expected
        = {QStringLiteral("Касса 1"), QStringLiteral("Касса 3"), QStringLiteral("Касса 5"), QString(), QString()};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t->text(QStringLiteral("KASSA%1").arg(i + 1)), expected[i]) << i;

    // Opened again, the card shows the compacted order, not the order that was typed.
    card = open(recNo, kv::docs::CardMode::Change);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Control(card, QStringLiteral("EditK%1").arg(i + 1).toLatin1().constData())->text(), expected[i]);
}

// Every delivered organisation, opened and saved without a change, keeps
// every stored byte (masks, the VAT format, dates and radio items lose
// nothing).
TEST_F(OrgCard, UnchangedCardKeepsEveryField)
{
    // Values no control would produce: a KPP that does not fit the mask
    // and a form outside the radio items.
    setField(recNoOfCode(2), QStringLiteral("KPP"), QStringLiteral("нет КПП"));
    // Values outside what the controls offer: FORM 7 matches no radio item, and BANK3 777 is set
    // directly. An unchanged store must keep them as they are.
    setField(recNoOfCode(3), QStringLiteral("FORM"), 7);
    setField(recNoOfCode(4), QStringLiteral("DAT_USNO"), QDate(2010, 1, 31));
    setField(recNoOfCode(5), QStringLiteral("BANK3"), 777);
    for (int code = 1; code <= 9; ++code) {
        const uint32_t recNo = recNoOfCode(code);
        const auto before = rawRecord(recNo);
        TFormSprOrgEdit *card = open(recNo, kv::docs::CardMode::Change);
        ASSERT_NE(card, nullptr);
        card->storeAndClose();
        EXPECT_EQ(childCount(), 0);
        expectSameRecord(before, rawRecord(recNo), code);
    }
    // The host counted each of the nine Change stores, even though no field changed.
    EXPECT_EQ(host->ownChanged, 9);
    // The impossible KPP is warned of, and stored as it was.
    EXPECT_EQ(stray->texts.size(), 1);
    EXPECT_TRUE(stray->texts.value(0).startsWith(QStringLiteral("КПП")))
        << stray->texts.join(QLatin1Char('|')).toStdString();
    stray->texts.clear();
}

TEST_F(OrgCard, TaxFormIsWrittenWhenChosen)
{
    const uint32_t recNo = recNoOfCode(2); // no tax form stored
    // Opens a new table on each call, so it reads what the card stored last.
    auto stored = [&] {
        auto t = openTable(QStringLiteral("SPR_ORG"));
        t->go(recNo);
        return std::make_pair(t->integer(QStringLiteral("TYPENO")), t->text(QStringLiteral("NALOG")));
    };
    // Storing without touching the group leaves TYPENO 0 and NALOG empty. Choosing item 1, and
    // later item 0, writes both the number and its text.
    open(recNo, kv::docs::CardMode::Change)->storeAndClose();
    EXPECT_EQ(stored(), std::make_pair(qint64(0), QString()));

    TFormSprOrgEdit *card = open(recNo, kv::docs::CardMode::Change);
    Control<QRadioButton>(card, "RzRadioGroup2Item1")->click();
    card->storeAndClose();
    EXPECT_EQ(stored(), std::make_pair(qint64(1), QStringLiteral("Доходы уменьшенные на величину расходов")));

    card = open(recNo, kv::docs::CardMode::Change);
    EXPECT_TRUE(Control<QRadioButton>(card, "RzRadioGroup2Item1")->isChecked());
    Control<QRadioButton>(card, "RzRadioGroup2Item0")->click();
    card->storeAndClose();
    EXPECT_EQ(stored(), std::make_pair(qint64(0), QStringLiteral("Доходы")));
}

TEST_F(OrgCard, ClearingABankKeepsItsAccount)
{
    // Organisation 1 has its second account at bank 2.
    for (const char *how : {"action", "Del"}) {
        TearDown();
        SetUp();
        const uint32_t recNo = recNoOfCode(1);
        TFormSprOrgEdit *card = open(recNo, kv::docs::CardMode::Change);
        ASSERT_NE(card, nullptr);
        QLineEdit *bank2 = Control(card, "ComboEdit2");
        ASSERT_EQ(card->bankCode(2), 2);
        if (QByteArray(how) == "action")
            card->findChild<QAction *>(QStringLiteral("ComboEdit2Clear"))->trigger();
        else
            QTest::keyClick(bank2, Qt::Key_Delete);
        // Clearing removes only the bank code. The account number RS2 and the first bank are left
        // as they were.
        EXPECT_EQ(bank2->text(), QString()) << how;
        card->storeAndClose();
        auto t = openTable(QStringLiteral("SPR_ORG"));
        t->go(recNo);
        EXPECT_EQ(t->integer(QStringLiteral("BANK2")), 0) << how;
        EXPECT_EQ(t->text(QStringLiteral("RS2")), QStringLiteral("40702810810000234567")) << how;
        EXPECT_EQ(t->integer(QStringLiteral("BANK1")), 1) << how;
    }
}

// The chooser's part: hand the pick to the handler the card gave.
TEST_F(OrgCard, BankPickReachesTheCardThatAsked)
{
    // A chooser that answers at once by calling the handler passed in the call with bank 2.
    host->onChooser = [this](const kvtest::HostCall &call) {
        call.onPick(kv::docs::ChooserPick {2, dm->NameBank(2, false)});
    };
    TFormSprOrgEdit *first = open(recNoOfCode(1), kv::docs::CardMode::Change);
    TFormSprOrgEdit *second = open(recNoOfCode(4), kv::docs::CardMode::Change);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // A second card of the same kind gets the suffix _2 on its object name.
    EXPECT_EQ(second->objectName(), QStringLiteral("FORMSPRORGEDIT_2"));

    second->findChild<QAction *>(QStringLiteral("ComboEdit1Find"))->trigger();
    ASSERT_EQ(host->calls.size(), 1u);
    const kvtest::HostCall &call = host->calls.back();
    EXPECT_EQ(call.what, QStringLiteral("chooser"));
    EXPECT_EQ(call.kind, QStringLiteral("BANK"));
    // The call names the card that asked. The pick therefore reaches the second card only, and the
    // first card keeps bank 1.
    EXPECT_EQ(call.window, second);
    // The current value is the slot's bank code, as text.
    EXPECT_EQ(call.currentValue, QStringLiteral("5")); // organisation 4's first account is at bank 5

    QLineEdit *picked = Control(second, "ComboEdit1");
    EXPECT_EQ(picked->text(), dm->NameBank(2, false));
    // The hint names the bank's BIK and correspondent account.
    EXPECT_TRUE(picked->toolTip().contains(QStringLiteral("30101810145250000974"))) << picked->toolTip().toStdString();
    EXPECT_TRUE(picked->toolTip().contains(QStringLiteral("044525974")));
    EXPECT_EQ(first->bankCode(1), 1);

    const uint32_t recNo = recNoOfCode(4);
    second->storeAndClose();
    auto t = openTable(QStringLiteral("SPR_ORG"));
    t->go(recNo);
    // The new bank is stored even though the check of the account key warns. That warning is the
    // only stray balloon, and it is cleared afterwards.
    EXPECT_EQ(t->integer(QStringLiteral("BANK1")), 2);
    // The account stayed at the bank it was opened in: its key does not fit the new BIK.
    EXPECT_EQ(stray->texts,
        QStringList {QStringLiteral("Неверный контрольный ключ счета 40702810802000034512 для БИК 044525974")});
    stray->texts.clear();
}

TEST_F(OrgCard, ImpossibleUsnoDateWritesNothing)
{
    const uint32_t recNo = recNoOfCode(1);
    const auto before = rawRecord(recNo);
    TFormSprOrgEdit *card = open(recNo, kv::docs::CardMode::Change);
    ASSERT_NE(card, nullptr);
    Control(card, "EditName")->setText(QStringLiteral("Другое имя"));
    // 31 February is not a date. Storing is refused with a balloon, the card stays open on its
    // TabInfo page, and nothing is written, including the changed name.
    Control(card, "DateUSNO")->setText(QStringLiteral("31.02.2024"));
    {
        kvtest::BalloonAnswerer ok;
        card->storeAndClose();
        EXPECT_EQ(ok.texts, QStringList {QStringLiteral("Дата задана неверно !!!")});
    }
    EXPECT_EQ(childCount(), 1);
    EXPECT_EQ(Control<QTabWidget>(card, "PageControl1")->currentWidget()->objectName(), QStringLiteral("TabInfo"));
    EXPECT_EQ(rawRecord(recNo), before);
    EXPECT_EQ(host->ownChanged, 0);
}

TEST_F(OrgCard, Keys)
{
    const uint32_t recNo = recNoOfCode(1);
    const auto before = rawRecord(recNo);
    TFormSprOrgEdit *card = open(recNo, kv::docs::CardMode::Change);
    ASSERT_NE(card, nullptr);
    QLineEdit *name = Control(card, "EditName");
    name->setFocus();
    // Return moves the focus to the next field; it does not store.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(card->focusWidget(), Control(card, "EditNameShort"));

    name->setText(QStringLiteral("Не записанное имя"));
    // Escape closes the card without writing the changed name.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(childCount(), 0);
    EXPECT_EQ(rawRecord(recNo), before);

    card = open(recNo, kv::docs::CardMode::Change);
    name = Control(card, "EditName");
    name->setText(QStringLiteral("Записанное имя"));
    // Ctrl+Return stores and closes.
    QTest::keyClick(name, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(childCount(), 0);
    auto t = openTable(QStringLiteral("SPR_ORG"));
    t->go(recNo);
    EXPECT_EQ(t->text(QStringLiteral("NAME")), QStringLiteral("Записанное имя"));
}

TEST_F(OrgCard, DigitFieldsTakeDigitsOnly)
{
    TFormSprOrgEdit *card = open(0, kv::docs::CardMode::New);
    ASSERT_NE(card, nullptr);
    struct Case {
        const char *field;
        const char *typed;
        QString expected;
    };
    // Non-digits are dropped and input stops at the field's length. For example, "7701-010019"
    // gives the digits 7701010019, and only the first nine are kept: 770101001. INN keeps 12
    // digits, the account 20, and the tax office code 4.
    const Case cases[] = {
        {"EditINN", "77a0-71234567899", QStringLiteral("770712345678")},
        {"EditKpp", "7701-010019", QStringLiteral("770101001")},
        {"Edit1", "4070281090000000000199", QStringLiteral("40702810900000000001")},
        {"EditCodIFNS", "71x075", QStringLiteral("7107")},
    };
    for (const Case &c : cases) {
        QLineEdit *edit = Control(card, c.field);
        edit->setFocus();
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), c.expected) << c.field;
    }
    // A click into an empty masked field puts the caret at its start.
    for (const char *field : {"EditKpp", "Edit3", "EditOGRN"}) {
        QLineEdit *edit = Control(card, field);
        edit->clear();
        // The click lands in the middle of the empty field, yet the caret must end up at position
        // 0.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
        EXPECT_EQ(edit->cursorPosition(), 0) << field;
    }
}

TEST_F(OrgCard, OnlyAChangedCardRenewsTheOwnOrganisation)
{
    TFormSprOrgEdit *card = open(0, kv::docs::CardMode::New);
    ASSERT_NE(card, nullptr);
    Control(card, "EditName")->setText(QStringLiteral("Новая"));
    card->storeAndClose();
    // Storing a new card does not count; storing an existing card counts once, even with no
    // change.
    EXPECT_EQ(host->ownChanged, 0);
    card = open(recNoOfCode(1), kv::docs::CardMode::Change);
    card->storeAndClose();
    EXPECT_EQ(host->ownChanged, 1);
}

TEST_F(OrgCard, CopyTakesTheFieldsUnderANewCode)
{
    const uint32_t source = recNoOfCode(1);
    TFormSprOrgEdit *card = open(source, kv::docs::CardMode::Copy);
    ASSERT_NE(card, nullptr);
    // A copy gets the next free code, 10, and the title of a new card.
    EXPECT_EQ(Control(card, "EditCod")->text(), QStringLiteral("10"));
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Новая организация"));
    card->storeAndClose();
    auto t = openTable(QStringLiteral("SPR_ORG"), QStringLiteral("org1"));
    ASSERT_TRUE(t->seek(QStringLiteral("   10")));
    EXPECT_EQ(t->text(QStringLiteral("INN")), QStringLiteral("7707123458"));
    EXPECT_EQ(t->integer(QStringLiteral("BANK2")), 2);
    // Code 1 is still at its old record number, so the copy was appended and did not overwrite the
    // source.
    ASSERT_TRUE(t->seek(QStringLiteral("    1")));
    EXPECT_EQ(t->recNo(), source);
}

} // namespace
