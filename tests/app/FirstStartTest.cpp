// The program as a new user meets it: the real start-up on a root made by
// `kvdbf mkroot`. The login with the default password asks for a new one;
// the organisation the delivered data marks as own is chosen, so a new
// order has a payer; without one the orders of all organisations say so
// and a new order is refused; an order table of the old layout is widened
// by the start-up without losing a record.
#include "AppTestSupport.h"
#include "PasswordHash.h"
#include "PaymentOrderRecord.h"
#include "RootConfig.h"
#include "SettingsService.h"
#include "ShellDocsHost.h"
#include "TForm1.h"
#include "TFormDoc.h"
#include "TFormNewPassword.h"
#include "TFormPict.h"
#include "TFormPrintForm.h"
#include "TPrintForm.h"
#include "TSecretForm.h"
#include "TableCatalog.h"
#include "UserStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace kv::app;

namespace {

const QString kDefault = QString::fromLatin1(kv::storage::RootConfig::kDefaultAdminPassword);

// A root built from the delivered data set by the real tool, its data
// module, and an answerer for the balloons. `prepare` may change the root
// before the data module opens it.
struct DeliveredStart {
    explicit DeliveredStart(const std::function<void(const QString &)> &prepare = {})
    {
        int code = -1;
        const std::string out
            = kvtest::run(std::string(KV_BIN_DIR) + "/kvdbf mkroot " + kvtest::quote(root) + " 2>&1", &code);
        EXPECT_EQ(code, 0) << out;
        if (prepare)
            prepare(root);
        dm = std::make_unique<kv::storage::TDMform>(root);
        kv::common::MessageContext::setDataModule(dm.get());
    }
    ~DeliveredStart() { kv::common::MessageContext::setDataModule(nullptr); }

    kvtest::ScratchDir dir;
    const QString root = dir.path(QStringLiteral("root"));
    std::unique_ptr<kv::storage::TDMform> dm;
    kvtest::BalloonAnswerer balloons;
};

// Answers the modal windows of the start: closes the start-up window once
// its checks are done, logs in with `password`, and in the new-password
// window tries each pair of `newPasswords` in turn (the last one should
// be accepted). With no pairs the new-password window is cancelled.
struct StartAnswers {
    QString password = kDefault;
    QList<QPair<QString, QString>> newPasswords;
    int logins = 0, newPasswordWindows = 0;
    QList<bool> newPasswordResults;
};

bool startProgram(TForm1 &main, StartAnswers &answers)
{
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&answers] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->property("kvAnswered").toBool())
                continue;
            // The keys are pressed from the event loop, not from this slot:
            // a window they open runs a loop of its own, in which this
            // timer has to fire again.
            if (auto *pict = qobject_cast<TFormPict *>(w); pict && pict->isDone()) {
                pict->setProperty("kvAnswered", true);
                QTimer::singleShot(0, pict, [pict] { QTest::keyClick(pict, Qt::Key_Space); });
            } else if (auto *login = qobject_cast<TSecretForm *>(w)) {
                login->setProperty("kvAnswered", true);
                ++answers.logins;
                QTimer::singleShot(0, login, [login, &answers] {
                    login->Edit1->setText(answers.password);
                    if (!login->checkPassword())
                        login->BitBtn2->click();
                });
            } else if (auto *ask = qobject_cast<TFormNewPassword *>(w)) {
                ask->setProperty("kvAnswered", true);
                ++answers.newPasswordWindows;
                QTimer::singleShot(0, ask, [ask, &answers] {
                    for (const auto &[typed, repeat] : answers.newPasswords) {
                        ask->EditNew->setText(typed);
                        ask->EditRepeat->setText(repeat);
                        answers.newPasswordResults << ask->OkClick();
                        if (!ask->isVisible())
                            return;
                    }
                    ask->BitBtnCancel->click();
                });
            }
        }
    });
    watcher.start();
    return main.Startup();
}

// The first start of a fresh root: the default password, then a new one.
bool firstStart(TForm1 &main)
{
    StartAnswers answers;
    answers.newPasswords = {{QStringLiteral("новый"), QStringLiteral("новый")}};
    return startProgram(main, answers);
}

void closeProgram(TForm1 &main)
{
    main.mdiArea()->closeAllSubWindows();
    main.close();
}

QMdiSubWindow *activeJournal(TForm1 &main)
{
    for (QMdiSubWindow *w : main.mdiArea()->subWindowList())
        if (qobject_cast<kv::docs::TFormDoc *>(w->widget()))
            return w;
    return nullptr;
}

QWidget *openEditor(TForm1 &main)
{
    for (QMdiSubWindow *w : main.mdiArea()->subWindowList())
        if (w->widget() && w->widget()->objectName().startsWith(QStringLiteral("FORMPP")))
            return w->widget();
    return nullptr;
}

bool passwordIs(kv::storage::TDMform &dm, const QString &name, const QString &password)
{
    kv::dbf::Table users;
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("USERS"), QString(), users);
    UserStore store(users);
    const auto user = store.find(name);
    return user && PasswordHash::isHash(user->password) && PasswordHash::verify(user->password, password);
}

void setOwnMarks(kv::storage::TDMform &dm, const QList<int> &marked)
{
    kv::dbf::Table orgs;
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SPR_ORG"), QString(), orgs);
    for (bool ok = orgs.first(); ok; ok = orgs.next()) {
        orgs.setLogical(QStringLiteral("MYLABEL"), marked.contains(int(orgs.integer(QStringLiteral("COD")))));
        orgs.post();
    }
}

} // namespace

TEST(FirstStart, DefaultPasswordIsReplacedAndTheMarkedOrganisationPays)
{
    DeliveredStart start;
    kv::storage::TDMform &dm = *start.dm;
    {
        TForm1 main(dm);
        StartAnswers answers;
        answers.newPasswords = {{QStringLiteral("секрет1"), QStringLiteral("секрет2")}, {kDefault, kDefault},
            {QString(), QString()}, {QStringLiteral(" секрет1 "), QStringLiteral("секрет1")}};
        ASSERT_TRUE(startProgram(main, answers));
        EXPECT_EQ(answers.logins, 1);
        EXPECT_EQ(answers.newPasswordWindows, 1);
        EXPECT_EQ(answers.newPasswordResults, (QList<bool> {false, false, false, true}));
        EXPECT_EQ(start.balloons.texts,
            (QStringList {QStringLiteral("Ошибка при повторе пароля пользователя. Попробуйте еще раз."),
                QStringLiteral("Новый пароль должен отличаться от пароля по умолчанию."),
                QStringLiteral("Задайте новый пароль.")}));
        EXPECT_TRUE(passwordIs(dm, QStringLiteral("admin"), QStringLiteral("секрет1")));

        // The organisation the delivered data marks as own is chosen, and
        // its orders are the journal that opens.
        EXPECT_EQ(main.ownOrganisation(), 1);
        QMdiSubWindow *journal = activeJournal(main);
        ASSERT_NE(journal, nullptr);
        EXPECT_TRUE(journal->widget()->windowTitle().contains(QStringLiteral("Рога и копыта")))
            << journal->widget()->windowTitle().toStdString();

        // "Новый" there gives an order of that payer, priority "5", field
        // 105 captioned ОКТМО, and a zero sum written out in words.
        qobject_cast<kv::docs::TFormDoc *>(journal->widget())->NewExecute();
        QWidget *editor = openEditor(main);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->findChild<QLineEdit *>(QStringLiteral("NamePlat"))->text().trimmed(),
            dm.NameOrg(1, false).trimmed());
        EXPECT_EQ(editor->findChild<QLineEdit *>(QStringLiteral("EditOcher"))->text(), QStringLiteral("5"));
        editor->findChild<QLineEdit *>(QStringLiteral("EditSum"))->setText(QStringLiteral("0"));
        // Zero follows "Всегда с копейками" as every sum does.
        EXPECT_EQ(editor->findChild<QLabel *>(QStringLiteral("LabelSumWords"))->text(),
            editor->findChild<QCheckBox *>(QStringLiteral("cbKop2"))->isChecked()
                ? QStringLiteral("Ноль рублей 00 копеек")
                : QStringLiteral("Ноль рублей"));
        EXPECT_EQ(editor->findChild<QLabel *>(QStringLiteral("LinkOkato"))->text(), QStringLiteral("ОКТМО"));

        // The main window covers the screen (here the offscreen one, smaller
        // than any laptop's); the editor's buttons are in sight all the same
        // and the form scrolls to the field with the focus.
        EXPECT_TRUE(main.isMaximized());
        EXPECT_EQ(main.size(), main.screen()->availableGeometry().size());
        QApplication::setActiveWindow(&main);
        QApplication::processEvents();
        QWidget *viewport = main.mdiArea()->viewport();
        const auto inSight = [viewport](QWidget *w) {
            return w->isVisible() && viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
        };
        for (const char *name : {"BitBtn1", "BitBtnPrint", "BitBtn2"})
            EXPECT_TRUE(inSight(editor->findChild<QPushButton *>(QLatin1String(name)))) << name;
        QWidget *last = editor->findChild<QWidget *>(QStringLiteral("cbTwo"));
        EXPECT_FALSE(inSight(last)) << "the form fits: the screen of this test is too large to show the scrolling";
        last->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(inSight(last));
        closeProgram(main);
    }
    EXPECT_EQ(dm.settings().number(QStringLiteral("ORGSELF")), 1);

    // The next start: the default password no longer opens the program,
    // the new one does without asking again.
    {
        TForm1 main(dm);
        StartAnswers answers;
        EXPECT_FALSE(startProgram(main, answers));
        EXPECT_EQ(answers.newPasswordWindows, 0);
    }
    {
        TForm1 main(dm);
        StartAnswers answers;
        answers.password = QStringLiteral("секрет1");
        ASSERT_TRUE(startProgram(main, answers));
        EXPECT_EQ(answers.newPasswordWindows, 0);
        EXPECT_EQ(main.ownOrganisation(), 1);
        closeProgram(main);
    }
}

TEST(FirstStart, LoginRefusedWithoutANewPassword)
{
    DeliveredStart start;
    {
        TForm1 main(*start.dm);
        StartAnswers answers; // the new-password window is cancelled
        EXPECT_FALSE(startProgram(main, answers));
        EXPECT_EQ(answers.newPasswordWindows, 1);
    }
    EXPECT_TRUE(passwordIs(*start.dm, QStringLiteral("admin"), kDefault));
}

TEST(FirstStart, OrdersOfAllOrganisationsSayWhoseANewOrderIs)
{
    DeliveredStart start;
    setOwnMarks(*start.dm, {});
    TForm1 main(*start.dm);
    ASSERT_TRUE(firstStart(main));
    EXPECT_EQ(main.ownOrganisation(), 0);
    QMdiSubWindow *journal = activeJournal(main);
    ASSERT_NE(journal, nullptr);
    auto *orders = qobject_cast<kv::docs::TFormDoc *>(journal->widget());
    EXPECT_TRUE(orders->windowTitle().contains(QStringLiteral("собственная организация не выбрана")))
        << orders->windowTitle().toStdString();
    // Asked for again, the same journal comes forward.
    EXPECT_EQ(main.OpenJournal(kv::storage::DocKind::Orders), journal);

    // Without an own organisation a new order is refused with the way to
    // choose one.
    start.balloons.texts.clear();
    orders->NewExecute();
    EXPECT_EQ(openEditor(main), nullptr);
    ASSERT_EQ(start.balloons.texts.size(), 1);
    EXPECT_TRUE(start.balloons.texts[0].contains(QStringLiteral("Выбор собственной организации")));

    // Once one is chosen, the same journal names it and its new orders are
    // that organisation's.
    main.SetOwnOrganisation(4);
    orders->FormActivate();
    EXPECT_TRUE(orders->windowTitle().contains(QStringLiteral("Канцторг"))) << orders->windowTitle().toStdString();
    EXPECT_EQ(orders->newDocumentOwner(), 4);
    orders->NewExecute();
    QWidget *editor = openEditor(main);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLineEdit *>(QStringLiteral("NamePlat"))->text().trimmed(),
        start.dm->NameOrg(4, false).trimmed());
    closeProgram(main);
}

TEST(FirstStart, OldOrderTablesAreWidenedKeepingEveryOrder)
{
    // The order table as it was: payee names of 50 characters, codes of 8.
    const QString oldName = QStringLiteral("Общество с ограниченной ответственностью \"Канцто");
    DeliveredStart start([&oldName](const QString &root) {
        auto fields
            = kv::storage::TableCatalog::toFieldDefs(kv::storage::TableCatalog::structure(QStringLiteral("PP")));
        for (auto &f : fields) {
            if (f.name == "NAME_POL")
                f.width = 50;
            if (f.name == "CODE")
                f.width = 8;
        }
        const QString ppPath = root + QStringLiteral("/DBF/PP.dbf");
        QFile::remove(root + QStringLiteral("/DBF/PP.cdx"));
        QFile::remove(ppPath);
        kv::dbf::Table::create(ppPath, fields);
        kv::dbf::Table pp;
        pp.open(ppPath);
        for (int n = 1; n <= 3; ++n) {
            pp.append();
            pp.setInteger(QStringLiteral("NUM"), n);
            pp.setInteger(QStringLiteral("ORG_PLAT"), 1);
            pp.setText(QStringLiteral("NAME_POL"), oldName);
            pp.setText(QStringLiteral("CODE"), QStringLiteral("0"));
            pp.setNumber(QStringLiteral("SUM"), n * 100.25);
            pp.post();
        }
    });
    {
        TForm1 main(*start.dm);
        ASSERT_TRUE(firstStart(main));
        closeProgram(main);
    }
    kv::dbf::Table pp;
    start.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), pp);
    EXPECT_EQ(pp.fieldWidth(QStringLiteral("NAME_POL")), 160);
    EXPECT_EQ(pp.fieldWidth(QStringLiteral("CODE")), 25);
    ASSERT_EQ(pp.recordCount(), 3u);
    for (uint32_t n = 1; n <= 3; ++n) {
        pp.go(n);
        EXPECT_EQ(pp.integer(QStringLiteral("NUM")), qint64(n));
        EXPECT_EQ(pp.text(QStringLiteral("NAME_POL")).trimmed(), oldName);
        EXPECT_DOUBLE_EQ(pp.number(QStringLiteral("SUM")), n * 100.25);
    }
    EXPECT_TRUE(pp.check().isEmpty());

    // The full name and a 25-character payment identifier now fit.
    pp.go(1);
    kv::storage::PaymentOrder order = kv::storage::PaymentOrderRecord::read(pp);
    order.namePol = QStringLiteral("Общество с ограниченной ответственностью \"Канцторг\"");
    order.code = QStringLiteral("1882000000000000000001234");
    kv::storage::PaymentOrderRecord::store(pp, order, 1);
    pp.go(1);
    EXPECT_EQ(pp.text(QStringLiteral("NAME_POL")).trimmed(), order.namePol);
    EXPECT_EQ(pp.text(QStringLiteral("CODE")).trimmed(), order.code);
}

// "Печать" in the order editor stores the order and shows it on the
// delivered payment order form in the document window; the journal's
// "Печать" of a kind without a form says which form is missing.
TEST(FirstStart, OrderPrintedFromTheEditorReachesTheDocumentWindow)
{
    DeliveredStart start;
    TForm1 main(*start.dm);
    ASSERT_TRUE(firstStart(main));
    QMdiSubWindow *journal = activeJournal(main);
    ASSERT_NE(journal, nullptr);
    qobject_cast<kv::docs::TFormDoc *>(journal->widget())->NewExecute();
    QWidget *editor = openEditor(main);
    ASSERT_NE(editor, nullptr);
    editor->findChild<QLineEdit *>(QStringLiteral("EditSum"))->setText(QStringLiteral("1234.56"));
    // A bank takes it: payee, bank, account and purpose of the single tax payment.
    editor->findChild<QToolButton *>(QStringLiteral("SbEnp"))->click();
    editor->findChild<QTextEdit *>(QStringLiteral("rve"))->setPlainText(QStringLiteral("Единый налоговый платеж"));
    editor->findChild<QPushButton *>(QStringLiteral("BitBtnPrint"))->click();
    QApplication::processEvents();

    kv::reports::TPrintForm *printed = nullptr;
    for (QMdiSubWindow *w : main.mdiArea()->subWindowList())
        if (auto *form = qobject_cast<kv::reports::TPrintForm *>(w->widget()))
            printed = form;
    ASSERT_NE(printed, nullptr) << start.balloons.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(printed->windowTitle(), QStringLiteral("Платежное поручение"));
    const QString text = printed->document()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Одна тысяча двести тридцать четыре рубля 56 копеек")));
    EXPECT_TRUE(text.contains(QStringLiteral("1234-56")));
    EXPECT_TRUE(text.contains(QStringLiteral("7707123458")));
    EXPECT_EQ(printed->pageSetup().leftMm, 20);
    // The order was stored before it was printed.
    start.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), start.dm->TablePp);
    EXPECT_EQ(start.dm->TablePp.recordCount(), 1u);

    // Without a form for the kind, the message names it and nothing opens.
    kv::dbf::Table &defs = start.dm->TableOt;
    start.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("MASSOT"), QStringLiteral("Ot1"), defs);
    for (bool ok = defs.first(); ok; ok = defs.next())
        if (defs.text(QStringLiteral("ID_SYSTEM")).trimmed() == QLatin1String("BANK")) {
            defs.edit();
            defs.setText(QStringLiteral("ID_SYSTEM"), QString());
            defs.post();
        }
    start.balloons.texts.clear();
    EXPECT_FALSE(main.PrintByKind(kv::storage::DocKind::Banks, 1, 0));
    EXPECT_EQ(start.balloons.texts, QStringList {QStringLiteral("Не нахожу отчет \"Карточка банка\"")});
    closeProgram(main);
}

// The journal's forms button: the chooser lists both delivered order forms
// with the main one bold, "Печать" on the second one fills that form with
// the current order in the document window; a kind without any form gives
// the message and no chooser.
TEST(FirstStart, FormsChooserPrintsTheChosenFormOfTheCurrentOrder)
{
    DeliveredStart start;
    TForm1 main(*start.dm);
    ASSERT_TRUE(firstStart(main));
    auto *journal = qobject_cast<kv::docs::TFormDoc *>(activeJournal(main)->widget());
    journal->NewExecute();
    QWidget *editor = openEditor(main);
    ASSERT_NE(editor, nullptr);
    editor->findChild<QLineEdit *>(QStringLiteral("EditSum"))->setText(QStringLiteral("777"));
    editor->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    QApplication::processEvents();
    ASSERT_EQ(openEditor(main), nullptr) << "the order was not stored";

    // Answers the modal chooser: notes its rows, prints the second form, closes.
    QStringList rows;
    int choosers = 0;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *chooser = qobject_cast<kv::reports::TFormPrintForm *>(w);
            if (!chooser || !chooser->isVisible() || chooser->property("kvAnswered").toBool())
                continue;
            chooser->setProperty("kvAnswered", true);
            ++choosers;
            QTimer::singleShot(0, chooser, [chooser, &rows] {
                QTableWidget *grid = chooser->grid();
                for (int r = 0; r < grid->rowCount(); ++r)
                    rows << grid->item(r, 0)->text()
                            + (grid->item(r, 0)->font().bold() ? QStringLiteral(" *") : QString());
                grid->setCurrentCell(1, 0);
                chooser->findChild<QPushButton *>(QStringLiteral("BitBtnPrint"))->click();
                chooser->reject();
            });
        }
    });
    watcher.start();
    journal->command(kv::docs::DocumentCommand::PrintForms)->trigger();
    QApplication::processEvents();

    EXPECT_EQ(choosers, 1);
    EXPECT_EQ(rows,
        (QStringList {QStringLiteral("Платежное поручение *"), QStringLiteral("Платежное поручение (два на листе)")}));
    QList<kv::reports::TPrintForm *> printed;
    for (QMdiSubWindow *w : main.mdiArea()->subWindowList())
        if (auto *form = qobject_cast<kv::reports::TPrintForm *>(w->widget()))
            printed << form;
    ASSERT_EQ(printed.size(), 1) << start.balloons.texts.join(QLatin1Char('|')).toStdString();
    // The chosen form, not the main one: its own margins, the order filled in.
    EXPECT_EQ(printed[0]->pageSetup().topMm, 5);
    const QString text = printed[0]->document()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Семьсот семьдесят семь рублей")));

    // Without a form for the budget codes: the message, and the chooser never opens.
    kv::dbf::Table &defs = start.dm->TableOt;
    start.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("MASSOT"), QStringLiteral("Ot1"), defs);
    for (bool ok = defs.first(); ok; ok = defs.next())
        if (defs.text(QStringLiteral("ID_SYSTEM")).trimmed() == QLatin1String("KBK")) {
            defs.edit();
            defs.setText(QStringLiteral("ID_SYSTEM"), QString());
            defs.post();
        }
    start.balloons.texts.clear();
    main.docsHost().openPrintForms(kv::storage::DocKind::BudgetCodes, 1);
    QApplication::processEvents();
    EXPECT_EQ(choosers, 1);
    EXPECT_EQ(start.balloons.texts, QStringList {QStringLiteral("Не нахожу печатные формы для документа")});
    closeProgram(main);
}
