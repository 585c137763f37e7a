// The order editor offscreen in a test main window: a new order with the
// payee picked through a played chooser, stored, reopened, copied and
// locked; bad input; print; keys; the code lists and the help prompt.
#include "OrdersTestSupport.h"
#include "TFormPP.h"
#include "TFormPrompt.h"
#include "TestDocsHost.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>

using kv::docs::TFormPP;

namespace {

// Each test builds a fresh order store and a fresh host, so no record, setting or open window
// carries over from one test to the next.
class OrderEditorTest : public ::testing::Test {
protected:
    // Organisation 1 becomes the own organisation, and the host is shown before any editor is
    // opened into its work area.
    OrderEditorTest()
        : host(*root.dm)
    {
        host.ownOrg = 1;
        kvtest::showActive(host);
    }
    ~OrderEditorTest() override
    {
        // Editors are closed and their deferred deletes are flushed here, in the destructor body,
        // while root and its data module still exist; the members are destroyed only afterwards.
        host.area.closeAllSubWindows();
        settle();
    }

    // processEvents alone does not delete objects queued with deleteLater. The explicit
    // DeferredDelete pass does, so a closed editor is really gone before the next check.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The result is the widget of whichever sub-window is active after the open. This is the new
    // editor, or the one brought forward for an already open record. It is nullptr if no
    // sub-window is active or the active one holds something else; callers assert on it.
    TFormPP *open(uint32_t recNo, kv::docs::CardMode mode)
    {
        TFormPP::Open(host, 1, recNo, mode);
        settle();
        QMdiSubWindow *active = host.area.activeSubWindow();
        return active ? qobject_cast<TFormPP *>(active->widget()) : nullptr;
    }

    // A missing name records a non-fatal failure that names the control, and the function returns
    // nullptr. The failure report points at the name rather than at a later crash.
    template <class T> static T *control(QWidget *form, const char *name)
    {
        T *c = form->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // Plays the organisation or bank journal in its chooser role: the pick
    // goes to the handler the editor gave.
    void playChooser(int code)
    {
        // Each call replaces the previous handler. ASSERT_TRUE inside the lambda leaves only the
        // lambda. The picked name comes from the bank table when the chooser kind is BANK, and
        // from the organisation table otherwise.
        host.onChooser = [this, code](const kvtest::HostCall &call) {
            ASSERT_TRUE(call.onPick);
            call.onPick(kv::docs::ChooserPick {code,
                call.kind == QLatin1String("BANK") ? root.dm->NameBank(code, false) : root.dm->NameOrg(code, false)});
        };
    }

    int subWindows() const { return int(host.area.subWindowList().size()); }

    // An order a bank takes: payee 5 with its bank and account, a sum and a
    // purpose.
    void fillComplete(TFormPP *form, const QString &sum)
    {
        // The calls recorded while picking the payee are cleared afterwards, so a test that fills
        // an order counts only the calls that follow. For example, printing then expects exactly
        // one call.
        playChooser(5);
        control<QAction>(form, "NamePolFind")->trigger();
        settle();
        host.calls.clear();
        control<QLineEdit>(form, "EditSum")->setText(sum);
        control<QTextEdit>(form, "rve")->setPlainText(QStringLiteral("Оплата по счету № 7"));
    }

    // Order 7 of organisation 1 to payee 5: 12345.67 at 22 % VAT.
    uint32_t addVatOrder(const QString &purpose)
    {
        // The VAT phrase a caller passes should match these numbers: 12345.67 × 22 / 122 =
        // 2226.27.
        kv::storage::PaymentOrder o;
        o.num = 7;
        o.dat = QDate::currentDate();
        o.orgPlat = 1;
        o.bankPlat = 1;
        o.rsPlat = QStringLiteral("40702810938000012345");
        o.sum = 12345.67;
        o.nds = 22;
        o.orgPol = 5;
        o.namePol = root.dm->NameOrg(5, false);
        o.bankPol = 6;
        o.rsPol = QStringLiteral("40702810500000056789");
        o.vidPl = QStringLiteral("Электронно");
        o.purpose = purpose;
        return root.addOrder(o);
    }

    // root is declared before host because host is built from root's data module, and members are
    // initialised in declaration order.
    kvtest::OrdersRoot root;
    kvtest::TestDocsHost host;
    // This is the same dd.MM.yyyy form the editor shows in DateEdit1 and in the title of a stored
    // order.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
};

TEST_F(OrderEditorTest, NewOrderWithPickedPayeeIsStoredReopenedAndCopied)
{
    // Record 0 in New mode is a blank order. Its number is 1 because the store holds no orders
    // yet.
    TFormPP *form = open(0, kv::docs::CardMode::New);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("FORMPP"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral(" Новое платежное поручение"));
    EXPECT_EQ(control<QLineEdit>(form, "EditNum")->text(), QStringLiteral("1"));
    EXPECT_EQ(control<QLineEdit>(form, "DateEdit1")->text(), today);
    EXPECT_EQ(control<QLineEdit>(form, "NamePlat")->text(), root.dm->NameOrg(1, false).trimmed());
    EXPECT_EQ(control<QComboBox>(form, "RsPlat")->currentText(), QStringLiteral("40702810938000012345"));
    EXPECT_EQ(control<QComboBox>(form, "cbType")->currentText(), QStringLiteral("Электронно"));

    playChooser(5);
    control<QAction>(form, "NamePolFind")->trigger();
    settle();
    // Exactly one chooser request is expected, of kind ORG, and it is addressed to this editor.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].kind, QStringLiteral("ORG"));
    EXPECT_EQ(host.calls[0].window, form);

    // The payee's first bank, its accounts there, its VAT rate.
    EXPECT_EQ(control<QLineEdit>(form, "BankPol")->text(), root.dm->NameBank(6, false).trimmed());
    auto *rsPol = control<QComboBox>(form, "RsPol");
    // Payee 5 keeps two accounts at bank 6, and the first one is preselected.
    EXPECT_EQ(rsPol->count(), 2);
    EXPECT_EQ(rsPol->currentText(), QStringLiteral("40702810500000056789"));
    EXPECT_EQ(control<QLineEdit>(form, "EditNds")->text(), QStringLiteral("22.00%"));
    auto *cbNds = control<QComboBox>(form, "cbNds");
    ASSERT_EQ(cbNds->count(), 2);
    EXPECT_EQ(cbNds->itemText(1), QStringLiteral("Сумму и НДС"));
    EXPECT_FALSE(control<QLabel>(form, "LabelInnPol")->text().isEmpty());

    // With the sum 1220 at 22 % and index 1 ("Сумму и НДС"), the inserted line reads 1220 × 22 /
    // 122 = 220.00. It is appended on a new line after the typed purpose.
    control<QLineEdit>(form, "EditSum")->setText(QStringLiteral("1220"));
    control<QTextEdit>(form, "rve")->setPlainText(QStringLiteral("Оплата по счету № 7"));
    cbNds->setCurrentIndex(1);
    control<QToolButton>(form, "SbInsertNds")->click();
    EXPECT_EQ(control<QTextEdit>(form, "rve")->toPlainText(),
        QStringLiteral("Оплата по счету № 7\nСумма = 1220.00, НДС (22%) = 220.00"));

    // Ctrl+Enter stores and closes.
    QTest::keyClick(control<QLineEdit>(form, "EditNum"), Qt::Key_Return, Qt::ControlModifier);
    // Storing closes the editor, so no sub-window is left.
    settle();
    EXPECT_EQ(subWindows(), 0);
    ASSERT_EQ(root.orderCount(), 1u);
    const kv::storage::PaymentOrder stored = root.readOrder(1);
    EXPECT_EQ(stored.num, 1);
    EXPECT_EQ(stored.orgPlat, 1);
    EXPECT_EQ(stored.orgPol, 5);
    EXPECT_EQ(stored.bankPol, 6);
    EXPECT_EQ(stored.rsPol, QStringLiteral("40702810500000056789"));
    // The payee's name is stored trimmed and cut to 50 characters, then trimmed again.
    EXPECT_EQ(stored.namePol, root.dm->NameOrg(5, false).trimmed().left(50).trimmed());
    EXPECT_DOUBLE_EQ(stored.sum, 1220);
    EXPECT_DOUBLE_EQ(stored.nds, 22);
    // insNds keeps the VAT choice index (1), and reopening restores it in cbNds.
    EXPECT_EQ(stored.insNds, 1);
    EXPECT_EQ(stored.purpose, QStringLiteral("Оплата по счету № 7\nСумма = 1220.00, НДС (22%) = 220.00"));

    // Reopened: the title names the order; a second open brings it forward.
    form = open(1, kv::docs::CardMode::Change);
    // A stored order is titled with its number and date, and the host keys the window by the
    // record number as text.
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Платежное поручение № 1 от ") + today);
    EXPECT_EQ(host.windows().keyOf(form)->record, QStringLiteral("1"));
    EXPECT_EQ(control<QComboBox>(form, "cbNds")->currentIndex(), 1);
    EXPECT_EQ(control<QLineEdit>(form, "NamePol")->text(), root.dm->NameOrg(5, false).trimmed());
    // Opening record 1 in Change mode again only activates the existing editor, so the count of
    // sub-windows stays at 1.
    open(1, kv::docs::CardMode::Change);
    EXPECT_EQ(subWindows(), 1);

    // The copy is a new order beside it, with its own name for picks.
    TFormPP *copy = open(1, kv::docs::CardMode::Copy);
    // The copy must be a second editor, not the open one brought forward.
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, form);
    // The copy's object name differs from FORMPP, which the editor of record 1 already holds.
    EXPECT_EQ(copy->objectName(), QStringLiteral("FORMPP2"));
    EXPECT_EQ(copy->windowTitle(), QStringLiteral(" Новое платежное поручение"));
    // The copy gets the next free number after the stored order 1.
    EXPECT_EQ(control<QLineEdit>(copy, "EditNum")->text(), QStringLiteral("2"));
    // BitBtn1 stores the copy as a new record, and record 1 keeps its own number.
    control<QPushButton>(copy, "BitBtn1")->click();
    settle();
    EXPECT_EQ(root.orderCount(), 2u);
    EXPECT_EQ(root.readOrder(2).orgPol, 5);
    EXPECT_EQ(root.readOrder(1).num, 1);
}

// The editor opens as wide as its form: nothing of it is hidden to the
// side, at the first opening as at later ones.
TEST_F(OrderEditorTest, OpensAsWideAsItsForm)
{
    // The work area of the main window on a screen of 1366 by 768.
    host.area.resize(1366, 600);
    // The first opening is checked as well as a later one, because sizes may settle differently
    // once a form has been shown before.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        TFormPP *form = open(0, kv::docs::CardMode::New);
        ASSERT_NE(form, nullptr);
        settle();
        auto *scroll = control<QScrollArea>(form, "ScrollBody");
        // A horizontal scroll maximum of 0 means the whole form fits across. The message prints
        // both widths to show by how much it does not.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0)
            << "form " << scroll->widget()->sizeHint().width() << ", shown " << scroll->viewport()->width();
        EXPECT_GE(scroll->viewport()->width(), scroll->widget()->minimumSizeHint().width());
        host.area.closeAllSubWindows();
        settle();
    }
}

TEST_F(OrderEditorTest, StopEditDateDisablesSaveOfOlderOrders)
{
    // Orders dated on or before the STOPEDIT date are locked. The order dated the day after stays
    // editable.
    const QDate stop(2024, 3, 31);
    root.setSetting(QStringLiteral("STOPEDIT"), stop);
    const uint32_t onStop = root.addOrder(5, stop, 1, 100);
    const uint32_t dayAfter = root.addOrder(6, stop.addDays(1), 1, 100);

    TFormPP *form = open(onStop, kv::docs::CardMode::Change);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->saveEnabled());
    control<QLineEdit>(form, "EditSum")->setText(QStringLiteral("999"));
    // On a locked order, Ctrl+Enter neither closes the editor nor writes the typed sum, so the
    // stored sum stays 100.
    QTest::keyClick(control<QLineEdit>(form, "EditSum"), Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_EQ(subWindows(), 1) << "Ctrl+Enter does nothing on a locked order";
    EXPECT_DOUBLE_EQ(root.readOrder(onStop).sum, 100);

    form = open(dayAfter, kv::docs::CardMode::Change);
    EXPECT_TRUE(form->saveEnabled());

    // The copy of a locked order is a new order of today and can be stored.
    TFormPP *copy = open(onStop, kv::docs::CardMode::Copy);
    // The copy is a new order, so the lock on its source does not carry over.
    EXPECT_TRUE(copy->saveEnabled());
}

TEST_F(OrderEditorTest, ValuesTheTableCannotTakeStopTheStore)
{
    struct Case {
        const char *control;
        const char *text;
        const char *message; // beginning of the message shown
    };
    // Each case changes one field of a blank new order. They cover an impossible date, an empty
    // date, text that is not a number, an oversized sum and a bad rate.
    const Case cases[] = {
        {"DateEdit1", "31.02.2024", "Дата задана неверно !!!"},
        {"DateEdit1", "", "Не указана дата"},
        {"EditSum", "12,3,4", "Сумма задана неверно"},
        {"EditSum", "1000000000", "Сумма \"1000000000\" слишком велика"},
        {"EditNds", "x%", "Ставка НДС задана неверно"},
    };
    for (const Case &c : cases) {
        TFormPP *form = open(0, kv::docs::CardMode::New);
        ASSERT_NE(form, nullptr);
        control<QLineEdit>(form, c.control)->setText(QString::fromUtf8(c.text));
        // The answerer collects the texts of messages shown while it lives, so it must exist
        // before the store is attempted.
        kvtest::BalloonAnswerer answer;
        form->storeAndClose();
        settle();
        // Exactly one message is expected: the validation message stops the store before any
        // question about a bank rejecting the order.
        ASSERT_EQ(answer.texts.size(), 1) << c.text;
        EXPECT_TRUE(answer.texts[0].startsWith(QString::fromUtf8(c.message))) << answer.texts[0].toStdString();
        EXPECT_EQ(subWindows(), 1) << "the editor stays open";
        EXPECT_EQ(root.orderCount(), 0u);
        // Closing between cases means each case starts from a fresh blank editor.
        host.area.closeAllSubWindows();
        settle();
    }
}

TEST_F(OrderEditorTest, PayeeWithoutCardGivesEmptyNamesAndStores)
{
    TFormPP *form = open(0, kv::docs::CardMode::New);
    ASSERT_NE(form, nullptr);
    // Code 4242 has no card, so the names come back empty and the payee's account list stays
    // empty.
    playChooser(4242);
    control<QAction>(form, "NamePolFind")->trigger();
    settle();
    EXPECT_TRUE(control<QLineEdit>(form, "NamePol")->text().isEmpty());
    EXPECT_TRUE(control<QLineEdit>(form, "BankPol")->text().isEmpty());
    EXPECT_EQ(control<QComboBox>(form, "RsPol")->count(), 0);
    // The stored record shows that the question listing the missing bank was answered by going on
    // with the store. The code 4242 is kept even though the name is empty.
    kvtest::BalloonAnswerer yes;
    form->storeAndClose();
    settle();
    ASSERT_EQ(yes.texts.size(), 1);
    EXPECT_TRUE(yes.texts[0].contains(QStringLiteral("Не указан банк получателя")));
    ASSERT_EQ(root.orderCount(), 1u);
    EXPECT_EQ(root.readOrder(1).orgPol, 4242);
    EXPECT_TRUE(root.readOrder(1).namePol.isEmpty());
}

TEST_F(OrderEditorTest, BankPickRefillsThatSidesAccounts)
{
    TFormPP *form = open(0, kv::docs::CardMode::New);
    ASSERT_NE(form, nullptr);
    // Picking a bank on the payer side refills the payer's accounts with those the own
    // organisation keeps there, and shows that bank's BIK.
    playChooser(2); // the own organisation keeps RS2 at bank 2
    control<QAction>(form, "BankPlatFind")->trigger();
    settle();
    EXPECT_EQ(host.calls.back().kind, QStringLiteral("BANK"));
    EXPECT_EQ(control<QComboBox>(form, "RsPlat")->currentText(), QStringLiteral("40702810810000234567"));
    EXPECT_EQ(control<QLabel>(form, "LabelBikPlat")->text(), QStringLiteral("044525974"));

    // When there is no account of organisation 1 at the picked bank, the account box is left
    // empty.
    playChooser(9); // no account of organisation 1 there
    control<QAction>(form, "BankPlatFind")->trigger();
    settle();
    EXPECT_TRUE(control<QComboBox>(form, "RsPlat")->currentText().isEmpty());
}

TEST_F(OrderEditorTest, PrintStoresOnceAndLaterSaveChangesThatRecord)
{
    // Printing stores the order first and switches the editor to Change mode. The later save
    // therefore rewrites record 1 and does not add a second record.
    TFormPP *form = open(0, kv::docs::CardMode::New);
    ASSERT_NE(form, nullptr);
    fillComplete(form, QStringLiteral("50"));
    form->storeAndPrint();
    settle();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].what, QStringLiteral("print"));
    EXPECT_EQ(host.calls[0].kind, QStringLiteral("PP"));
    EXPECT_EQ(host.calls[0].recNo, 1u);
    EXPECT_EQ(form->mode(), kv::docs::CardMode::Change);
    EXPECT_EQ(subWindows(), 1) << "print keeps the editor open";

    control<QLineEdit>(form, "EditSum")->setText(QStringLiteral("60"));
    form->storeAndClose();
    settle();
    EXPECT_EQ(root.orderCount(), 1u);
    EXPECT_DOUBLE_EQ(root.readOrder(1).sum, 60);
}

// "Записать" on an order a bank would reject lists why and stores it only
// on "Да"; "Печать" refuses it with the list and stores nothing; a whole
// order is stored without a question.
TEST_F(OrderEditorTest, OrderABankWouldRejectIsStoredOnlyWhenConfirmedAndNeverPrinted)
{
    TFormPP *form = open(0, kv::docs::CardMode::New);
    ASSERT_NE(form, nullptr);
    {
        // Escape declines the question. The blank order is not stored and the editor stays open.
        kvtest::BalloonAnswerer no(Qt::Key_Escape);
        form->storeAndClose();
        settle();
        ASSERT_EQ(no.texts.size(), 1);
        // Every missing part of a blank order is listed in the one question, which ends with the
        // offer to store.
        for (const char *why : {"Сумма не больше нуля", "Не указан получатель", "Не указан банк получателя",
                 "Не указан счет получателя", "Не указано назначение платежа"})
            EXPECT_TRUE(no.texts[0].contains(QString::fromUtf8(why))) << why << " in " << no.texts[0].toStdString();
        EXPECT_TRUE(no.texts[0].endsWith(QStringLiteral("Записать поручение?")));
        EXPECT_EQ(subWindows(), 1);
        EXPECT_EQ(root.orderCount(), 0u);
    }
    {
        // With a sum entered, the print refusal drops the sum reason but still lists the missing
        // payee. Nothing is printed or stored.
        control<QLineEdit>(form, "EditSum")->setText(QStringLiteral("50"));
        kvtest::BalloonAnswerer answer;
        form->storeAndPrint();
        settle();
        ASSERT_EQ(answer.texts.size(), 1);
        EXPECT_TRUE(answer.texts[0].startsWith(QStringLiteral("Поручение не напечатано")));
        EXPECT_FALSE(answer.texts[0].contains(QStringLiteral("Сумма не больше нуля")));
        EXPECT_TRUE(answer.texts[0].contains(QStringLiteral("Не указан получатель")));
        EXPECT_TRUE(host.calls.empty()) << "nothing printed";
        EXPECT_EQ(root.orderCount(), 0u);
    }
    {
        // The default answer accepts the question, so the incomplete draft is stored and the
        // editor closes.
        kvtest::BalloonAnswerer yes;
        form->storeAndClose();
        settle();
        EXPECT_EQ(yes.texts.size(), 1);
        EXPECT_EQ(subWindows(), 0);
        EXPECT_EQ(root.orderCount(), 1u) << "a draft stored when the user says so";
    }
    form = open(0, kv::docs::CardMode::New);
    // A complete order raises no question at all and becomes the second record.
    fillComplete(form, QStringLiteral("500"));
    kvtest::BalloonAnswerer none;
    form->storeAndClose();
    settle();
    EXPECT_TRUE(none.texts.isEmpty()) << none.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(root.orderCount(), 2u);
}

// A copy whose sum or rate changes gets the VAT phrase the program composed
// composed again; a phrase written by hand stays and is warned of on save.
TEST_F(OrderEditorTest, VatPhraseFollowsTheSumOrIsWarnedOf)
{
    // The source phrase matches its order: 12345.67 × 22 / 122 = 2226.27. In the copy, a sum of
    // 500 gives 500 × 22 / 122 = 90.16, and a rate of 10 then gives 500 × 10 / 110 = 45.45.
    TFormPP *form
        = open(addVatOrder(QStringLiteral("Оплата по счету № 7\nНДС (22%) = 2226.27")), kv::docs::CardMode::Copy);
    ASSERT_NE(form, nullptr);
    auto *rve = control<QTextEdit>(form, "rve");
    control<QLineEdit>(form, "EditSum")->setText(QStringLiteral("500"));
    EXPECT_EQ(rve->toPlainText(), QStringLiteral("Оплата по счету № 7\nНДС (22%) = 90.16"));
    control<QLineEdit>(form, "EditNds")->setText(QStringLiteral("10"));
    EXPECT_EQ(rve->toPlainText(), QStringLiteral("Оплата по счету № 7\nНДС (10%) = 45.45"));
    {
        kvtest::BalloonAnswerer none;
        form->storeAndClose();
        settle();
        EXPECT_TRUE(none.texts.isEmpty()) << none.texts.join(QLatin1Char('|')).toStdString();
    }
    // The source is record 1, so the stored copy is record 2 and carries the recomposed phrase.
    EXPECT_EQ(root.readOrder(2).purpose, QStringLiteral("Оплата по счету № 7\nНДС (10%) = 45.45"));

    // A phrase in the "в т.ч." form is not recomposed, so it keeps 2226.27 after the sum changes.
    form = open(
        addVatOrder(QStringLiteral("Оплата по счету № 7, в т.ч. НДС (22%) = 2226.27")), kv::docs::CardMode::Copy);
    ASSERT_NE(form, nullptr);
    control<QLineEdit>(form, "EditSum")->setText(QStringLiteral("500"));
    EXPECT_EQ(control<QTextEdit>(form, "rve")->toPlainText(),
        QStringLiteral("Оплата по счету № 7, в т.ч. НДС (22%) = 2226.27"));
    // Declining the warning leaves the editor open and stores nothing. The count of 3 is two
    // sources plus the first copy.
    kvtest::BalloonAnswerer no(Qt::Key_Escape);
    form->storeAndClose();
    settle();
    ASSERT_EQ(no.texts.size(), 1);
    EXPECT_TRUE(no.texts[0].contains(QStringLiteral("НДС в назначении платежа 2226.27 не соответствует сумме 500.00 по "
                                                    "ставке 22%: должно быть 90.16")))
        << no.texts[0].toStdString();
    EXPECT_EQ(subWindows(), 1);
    EXPECT_EQ(root.orderCount(), 3u);
}

// Tabbing out of an empty payee field asks for the organisation chooser once.
TEST_F(OrderEditorTest, LeavingTheEmptyPayeeOpensTheChooserUnlessClosing)
{
    TFormPP *form = open(0, kv::docs::CardMode::New);
    ASSERT_NE(form, nullptr);
    auto *namePol = control<QLineEdit>(form, "NamePol");
    namePol->setFocus();
    QTest::keyClick(namePol, Qt::Key_Tab);
    settle();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].kind, QStringLiteral("ORG"));

    namePol->setFocus();
    settle();
    // Focus going from the empty payee to the Close button opens no chooser. The blank order
    // closes without being stored.
    QTest::mouseClick(control<QPushButton>(form, "BitBtn2"), Qt::LeftButton);
    settle();
    EXPECT_EQ(host.calls.size(), 1u) << "no chooser on the way to Close";
    EXPECT_EQ(subWindows(), 0);
    EXPECT_EQ(root.orderCount(), 0u);
}

TEST_F(OrderEditorTest, EnterMovesOnExceptInThePurposeAndEscCloses)
{
    TFormPP *form = open(0, kv::docs::CardMode::New);
    ASSERT_NE(form, nullptr);
    auto *num = control<QLineEdit>(form, "EditNum");
    num->setFocus();
    // Enter in a single-line field moves the focus on instead of storing.
    QTest::keyClick(num, Qt::Key_Return);
    EXPECT_FALSE(num->hasFocus());

    auto *rve = control<QTextEdit>(form, "rve");
    rve->setFocus();
    rve->setPlainText(QStringLiteral("Строка"));
    rve->moveCursor(QTextCursor::End);
    // In the purpose field, Enter inserts a line break, so the typed text continues on a second
    // line.
    QTest::keyClick(rve, Qt::Key_Return);
    QTest::keyClicks(rve, QStringLiteral("next"));
    EXPECT_EQ(rve->toPlainText(), QStringLiteral("Строка\nnext"));

    // Escape closes the editor without storing.
    QTest::keyClick(rve, Qt::Key_Escape);
    settle();
    EXPECT_EQ(subWindows(), 0);
    EXPECT_EQ(root.orderCount(), 0u);
}

TEST_F(OrderEditorTest, CodeListsHoldOnlyTheirSection)
{
    TFormPP *form = open(0, kv::docs::CardMode::New);
    ASSERT_NE(form, nullptr);
    auto *stat = control<QComboBox>(form, "StatPlat");
    auto *base = control<QComboBox>(form, "BasePlat");
    // Each code box holds only its own list: 19 payer statuses, 10 bases and no types. Column 0
    // holds the code and column 1 its meaning.
    EXPECT_EQ(stat->count(), 19);
    EXPECT_EQ(base->count(), 10);
    EXPECT_EQ(control<QComboBox>(form, "TypePlat")->count(), 0);
    EXPECT_EQ(stat->itemText(0), QStringLiteral("01"));
    EXPECT_EQ(stat->model()->index(1, 1).data().toString(), QStringLiteral("Налоговый агент"));
    const int current = base->findText(QStringLiteral("ТП"));
    ASSERT_GE(current, 0);
    EXPECT_EQ(base->model()->index(current, 1).data().toString(), QStringLiteral("Платежи текущего года"));
}

TEST_F(OrderEditorTest, HelpPromptShowsTheFileOrSaysItIsMissing)
{
    TFormPP *form = open(0, kv::docs::CardMode::New);
    ASSERT_NE(form, nullptr);
    // SbEditDat opens a prompt as a child of the editor, showing the text of its help file.
    control<QToolButton>(form, "SbEditDat")->click();
    settle();
    kv::docs::TFormPrompt *shown = form->findChild<kv::docs::TFormPrompt *>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->documentText().contains(QStringLiteral("поле 4"))) << shown->documentText().toStdString();
    QTest::keyClick(shown, Qt::Key_Escape);
    settle();

    // With the help file of SbEditNum removed, the prompt says the file is missing and names it.
    ASSERT_TRUE(QFile::remove(root.path(QStringLiteral("Help/SbEditNum.rvf"))));
    control<QToolButton>(form, "SbEditNum")->click();
    settle();
    kv::docs::TFormPrompt *prompt = form->findChild<kv::docs::TFormPrompt *>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Подсказка"));
    EXPECT_TRUE(prompt->documentText().startsWith(QStringLiteral("Не нахожу файл справки ")));
    EXPECT_TRUE(prompt->documentText().contains(QStringLiteral("SbEditNum.rvf")));
    QTest::keyClick(prompt, Qt::Key_Escape);
    settle();
    // Escape closes the prompt, and after settle() it has been deleted.
    EXPECT_EQ(form->findChild<kv::docs::TFormPrompt *>(), nullptr);
}

} // namespace

TEST_F(OrderEditorTest, HelpOpensTheFillingInstructionsForEditingInPlace)
{
    TFormPP *form = open(0, kv::docs::CardMode::New);
    ASSERT_NE(form, nullptr);
    // The help button asks the host for a document, titled with the instruction caption, whose
    // file path ends in the filling instructions.
    control<QPushButton>(form, "BitBtnHelp")->click();
    settle();
    ASSERT_FALSE(host.calls.empty());
    const kvtest::HostCall &call = host.calls.back();
    EXPECT_EQ(call.what, QStringLiteral("document"));
    EXPECT_EQ(call.mode, QStringLiteral("Инструкция по заполнению платежного поручения"));
    EXPECT_TRUE(call.currentValue.endsWith(QStringLiteral("/Заполнение ПП.rvf"))) << call.currentValue.toStdString();
}
