// From the "Отчеты" menu through the report window to the document window,
// on the delivered definitions: a register with its totals, and a report
// whose parameter window is answered. Under Xvfb the same way gives the
// screenshots of the report window, the parameter window and the register.
#include "AppTestSupport.h"
#include "DocumentFile.h"
#include "ReportDefinitions.h"
#include "ReportMenu.h"
#include "ReportRun.h"
#include "TForm1.h"
#include "TFormParms.h"
#include "TFormReport.h"
#include "TPrintForm.h"
#include "WorkstationSession.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using kv::app::TForm1;
using kv::reports::TFormParms;
using kv::reports::TFormReport;
using kv::reports::TPrintForm;
using kvtest::menuItem;

namespace {

// A fresh data root made by the kvdbf tool in a scratch directory, holding four March 2026 orders
// plus extraOrders fillers; dm is declared after dir, so it is built once the directory exists and
// destroyed before it.
struct OrdersRoot {
    kvtest::ScratchDir dir;
    std::unique_ptr<kv::storage::TDMform> dm;
    // extraOrders more orders in March after the four, to fill more sheets.
    explicit OrdersRoot(int extraOrders = 0)
    {
        int code = 0;
        // The exit code lands in code, and stderr is folded into the captured output by 2>&1.
        kvtest::run(std::string(KV_BIN_DIR) + "/kvdbf mkroot " + kvtest::quote(dir.path()) + " 2>&1", &code);
        EXPECT_EQ(code, 0);
        dm = std::make_unique<kv::storage::TDMform>(dir.path());
        // Registered for the fixture's lifetime so that messages raised during a test go through
        // this data module; the destructor clears it again, because dm is destroyed right after.
        kv::common::MessageContext::setDataModule(dm.get());
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), dm->TablePp);
        // The checks lean on these sums: only order 2 (250000, treasury, STATUS "01") and order 4
        // (120000) are above the 100000 threshold used later, while order 3 (700, "ИП Петров") is
        // below it.
        const struct {
            int num;
            int day;
            double sum;
            const char *payee;
        } orders[] = {{1, 2, 1500, "ООО \"Альфа\""}, {2, 5, 250000, "Казначейство России (ФНС России)"},
            {3, 20, 700, "ИП Петров"}, {4, 21, 120000, "ООО \"Альфа\""}};
        for (const auto &o : orders) {
            dm->TablePp.append();
            dm->TablePp.setNumber(QStringLiteral("NUM"), o.num);
            dm->TablePp.setDate(QStringLiteral("DAT"), QDate(2026, 3, o.day));
            dm->TablePp.setNumber(QStringLiteral("SUM"), o.sum);
            dm->TablePp.setNumber(QStringLiteral("ORG_PLAT"), 1);
            dm->TablePp.setText(QStringLiteral("NAME_POL"), QString::fromUtf8(o.payee));
            dm->TablePp.setText(QStringLiteral("STATUS"), o.num == 2 ? QStringLiteral("01") : QString());
            dm->TablePp.post();
        }
        // Fillers are numbered from 5 and their days cycle through 1–28, so each stays in March (i
        // = 30 gives day 3); the payee gets a three-digit zero-padded suffix, so the last filler
        // of 120 is "Гамма-119".
        for (int i = 0; i < extraOrders; ++i) {
            dm->TablePp.append();
            dm->TablePp.setNumber(QStringLiteral("NUM"), 5 + i);
            dm->TablePp.setDate(QStringLiteral("DAT"), QDate(2026, 3, 1 + i % 28));
            dm->TablePp.setNumber(QStringLiteral("SUM"), 100 + i);
            dm->TablePp.setNumber(QStringLiteral("ORG_PLAT"), 1);
            dm->TablePp.setText(
                QStringLiteral("NAME_POL"), QStringLiteral("ООО \"Гамма-%1\"").arg(i, 3, 10, QLatin1Char('0')));
            dm->TablePp.post();
        }
    }
    ~OrdersRoot() { kv::common::MessageContext::setDataModule(nullptr); }
};

// Pending events are processed first, so a subwindow opened by the preceding trigger or click is
// already active; the result is nullptr when no subwindow is active or its widget is not a T.
template <class T> T *active(TForm1 &main)
{
    QApplication::processEvents();
    QMdiSubWindow *w = main.mdiArea()->activeSubWindow();
    return w ? qobject_cast<T *>(w->widget()) : nullptr;
}

// The main window on the own organisation 1 with the register's report
// window opened from the menu; nullptr when either is missing.
TFormReport *openRegister(TForm1 &main)
{
    main.resize(1200, 850);
    main.show();
    // Every order is written with ORG_PLAT 1, the same number as the own organisation chosen here.
    main.SetOwnOrganisation(1);
    main.BuildReportsMenu();
    // menuItem yields nullptr when the menu has no item with this text, which is passed on as the
    // nullptr result.
    QAction *item = menuItem(main.reportsMenu(), QStringLiteral("Реестр платежных поручений"));
    if (!item)
        return nullptr;
    item->trigger();
    return active<TFormReport>(main);
}

// The register's window set to March, its document file removed (its
// path in *file).
TFormReport *openMarchRegister(TForm1 &main, kv::storage::TDMform &dm, QString *file)
{
    TFormReport *report = openRegister(main);
    if (!report)
        return nullptr;
    report->findChild<QDateEdit *>(QStringLiteral("DateEdit1"))->setDate(QDate(2026, 3, 1));
    report->findChild<QDateEdit *>(QStringLiteral("DateEdit2"))->setDate(QDate(2026, 3, 31));
    *file = kv::reports::ReportRun(dm, report->definition()).lastDocumentFile();
    QFile::remove(*file);
    return report;
}

// Does nothing unless KV_SCREENSHOT_DIR is set; under xcb the window frame is grabbed from the
// screen, decorations included, otherwise the widget renders itself through grab().
void shoot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QApplication::processEvents();
    const bool realScreen = QGuiApplication::platformName() == QLatin1String("xcb");
    const QRect frame = w->frameGeometry();
    const QPixmap picture = realScreen
        ? QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        : w->grab();
    EXPECT_TRUE(picture.save(dir + QLatin1Char('/') + name)) << name.toStdString();
}

// The whole way; the screenshots are taken when asked for.
void registerAndParameters()
{
    // root is declared first and so destroyed last, after main, which works on *root.dm.
    OrdersRoot root;
    // Balloon texts collected here are checked at the end of the register part: that run should
    // raise none.
    kvtest::BalloonAnswerer answer;
    TForm1 main(*root.dm);
    TFormReport *report = openRegister(main);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Реестр платежных поручений"));
    report->findChild<QDateEdit *>(QStringLiteral("DateEdit1"))->setDate(QDate(2026, 3, 1));
    report->findChild<QDateEdit *>(QStringLiteral("DateEdit2"))->setDate(QDate(2026, 3, 31));
    report->parentWidget()->showMaximized();
    shoot(&main, QStringLiteral("report-window.png"));
    QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("BitBtnRun")), Qt::LeftButton);
    TPrintForm *doc = active<TPrintForm>(main);
    ASSERT_NE(doc, nullptr);
    // The expected title ends in a blank after the report name.
    EXPECT_EQ(doc->windowTitle(), QStringLiteral("Отчет: Реестр платежных поручений "));
    const QString text = doc->document()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Итого по ведомости"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ИП Петров")));
    // The period line takes both dates from the date edits in dd.MM.yyyy form.
    EXPECT_TRUE(text.contains(QStringLiteral("за 01.03.2026 - 31.03.2026"))) << text.toStdString();
    doc->parentWidget()->showMaximized();
    shoot(&main, QStringLiteral("report-register.png"));
    EXPECT_TRUE(answer.texts.isEmpty()) << answer.texts.join(QLatin1Char('|')).toStdString();
    // Closing every subwindow leaves the next report window as the only active one for
    // active<TFormReport>.
    main.mdiArea()->closeAllSubWindows();

    // The report with parameters: the window is answered with a threshold.
    QAction *large = menuItem(main.reportsMenu(), QStringLiteral("Крупные платежи"));
    ASSERT_NE(large, nullptr);
    large->trigger();
    report = active<TFormReport>(main);
    ASSERT_NE(report, nullptr);
    report->findChild<QDateEdit *>(QStringLiteral("DateEdit1"))->setDate(QDate(2026, 3, 1));
    report->findChild<QDateEdit *>(QStringLiteral("DateEdit2"))->setDate(QDate(2026, 3, 31));
    // The click on BitBtnRun does not return while the parameter window waits, so this timer,
    // firing every 20 ms inside that window's event loop, finds the window and answers it.
    QTimer watcher;
    watcher.setInterval(20);
    bool answered = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *parms = qobject_cast<TFormParms *>(w);
            // answered lets the window be filled once only, even if it is still visible on a later
            // tick before it closes.
            if (!parms || !parms->isVisible() || answered)
                continue;
            answered = true;
            EXPECT_EQ(parms->windowTitle(), QStringLiteral("Параметры отчета \"Крупные платежи\""));
            // With this choice and the 100000 threshold, the checks below expect 120000 to show
            // and neither the treasury payment nor the 700 one.
            qobject_cast<QComboBox *>(parms->control(0))->setCurrentIndex(2);
            qobject_cast<QLineEdit *>(parms->control(1))->setText(QStringLiteral("100000"));
            shoot(parms, QStringLiteral("report-parameters.png"));
            QTest::mouseClick(parms->findChild<QPushButton *>(QStringLiteral("BitBtnOk")), Qt::LeftButton);
        }
    });
    watcher.start();
    QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("BitBtnRun")), Qt::LeftButton);
    // Stopped only after the click returns, that is, after the parameter window was answered and
    // the run ended.
    watcher.stop();
    EXPECT_TRUE(answered);
    doc = active<TPrintForm>(main);
    ASSERT_NE(doc, nullptr);
    const QString large_ = doc->document()->toPlainText();
    // plain text shows the thousands separator as a blank
    EXPECT_TRUE(large_.contains(QStringLiteral("120 000.00"))) << large_.toStdString();
    // The treasury payment of 250000 is over the threshold, so its absence comes from the choice
    // made in the first control.
    EXPECT_FALSE(large_.contains(QStringLiteral("Казначейство"))) << "payments to counterparties only";
    EXPECT_FALSE(large_.contains(QStringLiteral("ИП Петров")));
}

} // namespace

// Report items show the picture chosen for their definition; an item
// whose picture is missing keeps the common one, and one without "Иконка"
// shows none.
TEST(ReportMenu, ItemsShowTheirChosenPictures)
{
    OrdersRoot root;
    TForm1 main(*root.dm);
    main.BuildReportsMenu();
    // Both sides are rendered at 16x16 in ARGB32, because QImage equality needs the same size and
    // format.
    const auto imageOf
        = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); };
    QAction *registerItem = menuItem(main.reportsMenu(), QStringLiteral("Реестр платежных поручений"));
    ASSERT_NE(registerItem, nullptr);
    const QImage chosen(root.dir.path(QStringLiteral("Ico/reestr.png")));
    ASSERT_FALSE(chosen.isNull()) << "the delivered picture";
    EXPECT_EQ(imageOf(registerItem->icon()), chosen.convertToFormat(QImage::Format_ARGB32));
    QAction *excel = menuItem(main.reportsMenu(), QStringLiteral("Итоги платежей в Excel"));
    ASSERT_NE(excel, nullptr);
    EXPECT_NE(imageOf(excel->icon()), imageOf(registerItem->icon())) << "each item its own picture";

    // Every delivered picture can be read.
    const QStringList pictures = QDir(root.dir.path(QStringLiteral("Ico"))).entryList({QStringLiteral("*.png")});
    // At least five pictures are delivered in the root's Ico directory.
    EXPECT_GE(pictures.size(), 5);
    for (const QString &p : pictures)
        EXPECT_FALSE(QImage(root.dir.path(QStringLiteral("Ico/") + p)).isNull()) << p.toStdString();

    // With the chosen file gone, rebuilding the menu must fall back to the common picture, which
    // differs from the chosen one.
    QFile::remove(root.dir.path(QStringLiteral("Ico/reestr.png")));
    main.BuildReportsMenu();
    registerItem = menuItem(main.reportsMenu(), QStringLiteral("Реестр платежных поручений"));
    EXPECT_FALSE(registerItem->icon().isNull()) << "the common picture in place of a missing one";
    EXPECT_NE(imageOf(registerItem->icon()), chosen.convertToFormat(QImage::Format_ARGB32));
    QAction *banks = menuItem(main.reportsMenu(), QStringLiteral("Справочник банков"));
    ASSERT_NE(banks, nullptr);
    // A definition without "Иконка" gets an empty icon, not the common picture.
    EXPECT_TRUE(banks->icon().isNull()) << "no picture asked for";
}

// The delivered routine: the window says what its definition lacks, runs
// as a calculation and ends with its completion and statistics.
TEST(ReportWindow, DeliveredRoutineReportsItsCompletion)
{
    OrdersRoot root;
    kvtest::BalloonAnswerer answer;
    TForm1 main(*root.dm);
    main.resize(1200, 850);
    main.show();
    main.SetOwnOrganisation(1);
    main.BuildReportsMenu();
    QAction *item = menuItem(main.reportsMenu(), QStringLiteral("Проверка поручений рабочего периода"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    TFormReport *report = active<TFormReport>(main);
    ASSERT_NE(report, nullptr);
    // The balloon, answered already or still standing.
    const QString warning = QStringLiteral("Для алгоритма не указан тип отчета");
    // The balloon may already have been answered and recorded, or still be standing as a visible
    // TfRgnDialog; either one counts as the warning.
    bool warned = answer.texts.contains(warning);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<kv::common::TfRgnDialog *>(w); b && b->isVisible() && b->text() == warning)
            warned = true;
    EXPECT_TRUE(warned);
    EXPECT_EQ(
        report->findChild<QPushButton *>(QStringLiteral("BitBtnLast"))->text(), QStringLiteral("Последний протокол"));
    QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("BitBtnRun")), Qt::LeftButton);
    TPrintForm *doc = active<TPrintForm>(main);
    ASSERT_NE(doc, nullptr);
    const QString text = doc->document()->toPlainText();
    // The routine's output is a completion text with statistics rather than a report; with no
    // orders created, both counts are zero.
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Расчет \"Проверка поручений рабочего периода\" завершен!\nСтатистика расчета")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Новых документов: 0")));
    EXPECT_TRUE(text.contains(QStringLiteral("Всего на сумму 0.00")));
}

// A list of kind "SR" or "SPI" without output fields can give nothing but
// totals: the window ticks "Выдавать только итоги" and keeps it so.
TEST(ReportWindow, ListKindsWithoutFieldsGiveOnlyTotals)
{
    OrdersRoot root;
    // Report definitions live in the MASSOT table, opened here under the alias Ot1.
    auto &t = root.dm->TableOt;
    root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("MASSOT"), QStringLiteral("Ot1"), t);
    // Appends one definition of the given kind over table PP and returns its record number, which
    // Execute takes.
    const auto add = [&](const char *kind, const QString &fields) {
        t.append();
        t.setText(QStringLiteral("ID"), QStringLiteral("OT"));
        t.setText(QStringLiteral("ID_OT"), QLatin1String(kind));
        t.setText(QStringLiteral("FILE"), QStringLiteral("PP"));
        t.setText(QStringLiteral("NAMEOT"), QStringLiteral("Список"));
        t.setText(QStringLiteral("REC"), fields);
        t.post();
        return int(t.recNo());
    };
    // One output field, a six-digit number whose formula reads the order number.
    const QString field
        = QStringLiteral("Name=\"Номер\", Type=\"N\", Len=\"6\";\r\n<Formula>\r\nПП->NUM\r\n<\\Formula>\r\n");
    const struct {
        const char *kind;
        QString fields;
        bool forced;
    } cases[] = {{"SR", QString(), true}, {"SPI", QString(), true}, {"SPI", field, false}, {"SP", QString(), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Both callbacks are no-ops, so the window works on its own, with no main window to
        // register a tab or show a warning.
        kv::reports::ReportWindowCallbacks cb;
        cb.registerTab = [](QWidget *) {};
        cb.showWarning = [](const QString &) {};
        const kv::lang::WorkstationSession session(root.dm.get());
        TFormReport window(session, cb);
        ASSERT_TRUE(window.Execute(add(c.kind, c.fields)));
        auto *only = window.findChild<QCheckBox *>(QStringLiteral("CheckItogOnly"));
        ASSERT_NE(only, nullptr);
        // Forced means ticked and disabled at once, so the user cannot untick it.
        EXPECT_EQ(only->isChecked(), c.forced);
        EXPECT_EQ(only->isEnabled(), !c.forced);
    }
}

TEST(ReportWindow, FromTheMenuToTheDocumentWindow)
{
    registerAndParameters();
}

// The same routine as the test above, which runs always and takes no pictures; this one is skipped
// unless a directory is named.
TEST(Screenshots, ReportWindows)
{
    if (qEnvironmentVariable("KV_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "set KV_SCREENSHOT_DIR to take the screenshots";
    registerAndParameters();
}

// The note opens in a document window on a double click; what is saved
// there shows in the report window and is stored with the definition when
// the report window closes, so that the next window shows it.
// A run that finds no order says so for its interval and opens no blank
// document.
TEST(ReportWindow, NothingFoundIsSaidInsteadOfABlankDocument)
{
    OrdersRoot root;
    TForm1 main(*root.dm);
    TFormReport *report = openRegister(main);
    ASSERT_NE(report, nullptr);
    // No order falls in April, since every order, fillers included, is dated in March.
    report->findChild<QDateEdit *>(QStringLiteral("DateEdit1"))->setDate(QDate(2026, 4, 1));
    report->findChild<QDateEdit *>(QStringLiteral("DateEdit2"))->setDate(QDate(2026, 4, 30));
    // Made after the register window opens, so only messages raised by the run are counted;
    // exactly one is expected.
    kvtest::BalloonAnswerer answer;
    QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("BitBtnRun")), Qt::LeftButton);
    QApplication::processEvents();
    // No document window is left active after the empty run.
    EXPECT_EQ(active<TPrintForm>(main), nullptr);
    ASSERT_EQ(answer.texts.size(), 1) << answer.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(answer.texts[0].startsWith(QStringLiteral("За период 01.04.2026"))) << answer.texts[0].toStdString();
    EXPECT_TRUE(answer.texts[0].endsWith(QStringLiteral("ничего не найдено")));
}

TEST(ReportWindow, EditedNoteIsStoredWithTheDefinition)
{
    OrdersRoot root;
    kvtest::BalloonAnswerer answer;
    TForm1 main(*root.dm);
    TFormReport *report = openRegister(main);
    ASSERT_NE(report, nullptr);
    auto *note = report->findChild<QTextEdit *>(QStringLiteral("EditNote"));
    // The double click on the note's viewport opens the note in a document window that is reached
    // through noteWindow().
    QTest::mouseDClick(note->viewport(), Qt::LeftButton);
    TPrintForm *editor = report->noteWindow();
    ASSERT_NE(editor, nullptr);
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("Сверить с выпиской банка"));
    editor->Save();
    editor->parentWidget()->close();
    QApplication::processEvents();
    // Closing the editor's subwindow clears noteWindow(), and the saved text is already shown in
    // the note field.
    EXPECT_EQ(report->noteWindow(), nullptr);
    EXPECT_TRUE(note->toPlainText().contains(QStringLiteral("Сверить с выпиской банка")));

    // The record number is read while the window is still open, since the window is not touched
    // after it closes.
    const uint32_t recNo = report->definition().recNo;
    report->parentWidget()->close();
    QApplication::processEvents();
    const auto stored = root.dm->reports().read(recNo);
    ASSERT_TRUE(stored);
    QTextDocument doc;
    // The stored note is kept in the native document encoding and is decoded back before its text
    // is checked.
    kv::reports::DocumentFile::decode(stored->note, kv::reports::DocumentKind::Native, doc);
    EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("Сверить с выпиской банка")))
        << doc.toPlainText().toStdString();

    // A new window for the same definition reads the note that the closed window stored.
    menuItem(main.reportsMenu(), QStringLiteral("Реестр платежных поручений"))->trigger();
    report = active<TFormReport>(main);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->findChild<QTextEdit *>(QStringLiteral("EditNote"))
                    ->toPlainText()
                    .contains(QStringLiteral("Сверить с выпиской банка")));
    EXPECT_TRUE(answer.texts.isEmpty()) << answer.texts.join(QLatin1Char('|')).toStdString();
}

// The finished register goes from the run straight to the document window
// and is written to its file once the window shows it: the file holds the
// shown document and "Последний отчет" finds it. When the file cannot be
// written the user is told, and the shown document stays.
TEST(ReportWindow, ShownRegisterIsWrittenAfterwardsAndOutlivesAFailedWrite)
{
    OrdersRoot root;
    kvtest::BalloonAnswerer answer;
    TForm1 main(*root.dm);
    QString file;
    TFormReport *report = openMarchRegister(main, *root.dm, &file);
    ASSERT_NE(report, nullptr);
    auto *run = report->findChild<QPushButton *>(QStringLiteral("BitBtnRun"));
    QTest::mouseClick(run, Qt::LeftButton);
    TPrintForm *doc = active<TPrintForm>(main);
    ASSERT_NE(doc, nullptr);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The file holds exactly the native encoding of the document shown, and loading it gives the
    // same bytes and text back.
    EXPECT_EQ(bytes, kv::reports::DocumentFile::encode(*doc->document(), kv::reports::DocumentKind::Native));
    // Read back, the file gives the shown document again.
    QTextDocument back;
    QString error;
    ASSERT_TRUE(kv::reports::DocumentFile::load(file, back, &error)) << error.toStdString();
    EXPECT_EQ(kv::reports::DocumentFile::encode(back, kv::reports::DocumentKind::Native), bytes);
    EXPECT_EQ(back.toPlainText(), doc->document()->toPlainText());
    // With its file written, the "Последний отчет" button is enabled.
    EXPECT_TRUE(report->findChild<QPushButton *>(QStringLiteral("BitBtnLast"))->isEnabled());
    EXPECT_TRUE(answer.texts.isEmpty()) << answer.texts.join(QLatin1Char('|')).toStdString();
    doc->parentWidget()->close();

    // A directory in the file's place: the write fails.
    saved.close();
    // A directory of the same name replaces the file, so the next write to that path fails.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    QTest::mouseClick(run, Qt::LeftButton);
    doc = active<TPrintForm>(main);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->document()->toPlainText().contains(QStringLiteral("ИП Петров")));
    // The failed write raises exactly one balloon, which names the file problem and points to
    // "Сохранить как", while the document window still shows the register.
    ASSERT_EQ(answer.texts.size(), 1);
    EXPECT_TRUE(answer.texts[0].contains(QStringLiteral("Не удается записать файл"))) << answer.texts[0].toStdString();
    EXPECT_TRUE(answer.texts[0].contains(QStringLiteral("Сохранить как"))) << answer.texts[0].toStdString();
    EXPECT_TRUE(QFileInfo(file).isDir());
}

// A register of several sheets shows its first sheet, read-only, while the
// rest is written; the same window then shows the whole register as the
// definition wants it and the file gets the whole register.
TEST(ReportWindow, FirstSheetIsShownWhileTheRestIsWritten)
{
    // 120 fillers make the register run over several sheets.
    OrdersRoot root(120);
    kvtest::BalloonAnswerer answer;
    TForm1 main(*root.dm);
    QString file;
    TFormReport *report = openMarchRegister(main, *root.dm, &file);
    ASSERT_NE(report, nullptr);
    // Timers run while the run lets events in: the first look at the
    // document window is taken there.
    QPointer<TPrintForm> early;
    bool earlyRunning = false, earlyReadOnly = false, fileThen = true;
    QString earlyText, earlyStatus;
    QTimer watcher;
    // An interval of 0 fires on each pass of the event loop that the run lets in, so the first
    // sight of the result window is caught while the run is still going.
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Only the first sighting is recorded; later ticks return at once.
        if (early || !report->resultWindow())
            return;
        early = report->resultWindow();
        earlyRunning = report->isRunning();
        earlyReadOnly = early->editor()->isReadOnly();
        earlyText = early->document()->toPlainText();
        earlyStatus = early->statusText();
        // The file should not exist yet: it is written only after the window shows the first
        // sheet.
        fileThen = QFileInfo::exists(file);
    });
    watcher.start();
    QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("BitBtnRun")), Qt::LeftButton);
    watcher.stop();
    ASSERT_TRUE(early);
    EXPECT_TRUE(earlyRunning);
    EXPECT_TRUE(earlyReadOnly);
    EXPECT_EQ(earlyStatus, QStringLiteral("Отчет формируется..."));
    EXPECT_FALSE(fileThen);
    EXPECT_TRUE(earlyText.contains(QStringLiteral("ИП Петров"))) << earlyText.toStdString();
    // The last filler and the totals belong to later sheets, so they are missing from the first
    // one.
    EXPECT_FALSE(earlyText.contains(QStringLiteral("Гамма-119"))) << "the first sheet only";
    EXPECT_FALSE(earlyText.contains(QStringLiteral("Итого по ведомости")));

    // The whole register ends up in the same window that showed the first sheet; no second window
    // is opened.
    EXPECT_EQ(report->resultWindow(), early.data());
    const QString whole = early->document()->toPlainText();
    // The early text is trimmed because the first sheet may end in blanks that the whole document
    // continues differently.
    EXPECT_TRUE(whole.startsWith(earlyText.trimmed())) << whole.left(earlyText.size()).toStdString();
    EXPECT_TRUE(whole.contains(QStringLiteral("Гамма-119")));
    EXPECT_TRUE(whole.contains(QStringLiteral("Итого по ведомости")));
    // Once the run is done, read-only follows the definition's editRep value, and the status text
    // is cleared.
    EXPECT_EQ(early->editor()->isReadOnly(), report->definition().editRep);
    EXPECT_TRUE(early->statusText().isEmpty());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        saved.readAll(), kv::reports::DocumentFile::encode(*early->document(), kv::reports::DocumentKind::Native));
    EXPECT_EQ(active<TPrintForm>(main), early.data()) << "one document window";
    EXPECT_TRUE(answer.texts.isEmpty()) << answer.texts.join(QLatin1Char('|')).toStdString();
}
