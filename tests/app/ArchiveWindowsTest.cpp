// The two archive windows on a real root: the day's archive with its copy,
// the warning for an existing archive, the restore with a wrong and a right
// password, the gauge lent to the status bar and the tables reopened.
#include "AppTestSupport.h"
#include "ArchiveContents.h"
#include "ArchiveSave.h"
#include "StatusGauge.h"
#include "TForm1.h"
#include "TFormArchiv.h"
#include "TFormArchivFrom.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace kv::app;

namespace {

// A main window's status bar and gauge for the windows to borrow.
struct MainStatus {
    QMainWindow window;
    QProgressBar *gauge = new QProgressBar(&window);
    StatusGauge status {window.statusBar(), gauge};
    QStringList texts;
    MainStatus()
    {
        gauge->hide();
        window.statusBar()->setObjectName(QStringLiteral("StatusBar"));
    }
};

QString archiveOf(const QString &root)
{
    return kv::storage::ArchiveContents::dayArchivePath(root, QDate::currentDate());
}

} // namespace

TEST(ArchiveWindows, SaveWritesTheDaysArchiveCopiesItAndReopensTheTables)
{
    kvtest::AppRoot root;
    QDir().mkpath(root.dir.path(QStringLiteral("ARC")));
    QDir().mkpath(root.dir.path(QStringLiteral("Sablon")));
    kvtest::writeAll(root.dir.path(QStringLiteral("Sablon/ppor.rtf")), "{\\rtf1 x}");
    root.dm->OpenAll();
    MainStatus main;
    int closes = 0;
    TFormArchiv form(*root.dm, main.status, [&] { ++closes; });
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Архивирование данных"));
    EXPECT_EQ(
        form.EditName->text(), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip"));
    EXPECT_TRUE(form.EditPassword->text().isEmpty());
    EXPECT_TRUE(form.RichView1->toPlainText().contains(archiveOf(root.dm->root())));
    EXPECT_FALSE(form.RichView1->toPlainText().contains(QStringLiteral("уже существует!!!")));

    const QString copy = root.dir.path(QStringLiteral("copy.zip"));
    QString suggested;
    form.askCopyName = [&](const QString &s) {
        suggested = s;
        return copy;
    };
    form.EditPassword->setText(QStringLiteral("  тайна  "));
    kvtest::BalloonAnswerer answers;
    ASSERT_TRUE(form.createArchive());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(suggested, archiveOf(root.dm->root()));
    EXPECT_EQ(kvtest::readAll(copy), kvtest::readAll(suggested));
    EXPECT_EQ(answers.texts, QStringList {QStringLiteral("Успешное завершение операции!\nСкопировали файл ") + copy});
    // The password is the trimmed field: unzip opens the archive with it.
    int status = -1;
    kvtest::run("unzip -t -P тайна " + kvtest::quote(copy) + " >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(root.dm->TablePp.isOpen());
    EXPECT_FALSE(main.status.shown());
    EXPECT_FALSE(main.gauge->isVisible());
    EXPECT_EQ(main.gauge->parentWidget(), &main.window) << "the gauge goes back to the main window";
    EXPECT_TRUE(form.BitBtn1->isEnabled());
    EXPECT_TRUE(form.BitBtn2->isEnabled());
    // Now the day's archive exists and the window says so.
    EXPECT_TRUE(form.RichView1->toPlainText().contains(
        QStringLiteral("Архив ") + archiveOf(root.dm->root()) + QStringLiteral(" уже существует!!!")));

    // A name with a directory is refused before anything is closed.
    form.EditName->setText(QStringLiteral("../elsewhere.zip"));
    EXPECT_FALSE(form.createArchive());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(QFileInfo::exists(root.dir.path(QStringLiteral("elsewhere.zip"))));
}

TEST(ArchiveWindows, RestoreWithWrongPasswordChangesNothingAndWithTheRightOneReplacesTheData)
{
    kvtest::AppRoot root;
    kvtest::AppRoot other;
    {
        kv::dbf::Table org;
        org.open(other.dir.path(QStringLiteral("DBF/SPR_ORG.dbf")));
        org.setOemTranslation(true);
        org.openIndex();
        org.append();
        org.setInteger(QStringLiteral("COD"), 9);
        org.setText(QStringLiteral("NAME"), QStringLiteral("Из архива"));
        org.post();
    }
    const QString archive = other.dir.path(QStringLiteral("saved.zip"));
    kv::storage::ArchiveSave(other.dir.path()).save(archive, QStringLiteral("верно"));
    root.dm->OpenAll();
    const QByteArray oldOrg = kvtest::readAll(root.dir.path(QStringLiteral("DBF/SPR_ORG.dbf")));

    MainStatus main;
    TFormArchivFrom form(*root.dm, main.status, {});
    int restored = 0;
    form.restored = [&] { ++restored; };
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Загрузить из архива"));
    EXPECT_TRUE(form.RichView1->toPlainText().contains(QStringLiteral("все текущие данные будут уничтожены!!!")));
    EXPECT_FALSE(form.BitBtn1->isEnabled()) << "no file chosen yet";
    form.FilenameEdit1->setText(root.dir.path(QStringLiteral("missing.zip")));
    EXPECT_FALSE(form.BitBtn1->isEnabled());
    form.FilenameEdit1->setText(archive);
    EXPECT_TRUE(form.BitBtn1->isEnabled());

    {
        kvtest::BalloonAnswerer answers;
        form.EditPassword->setText(QStringLiteral("неверно"));
        EXPECT_FALSE(form.restoreArchive());
        // A wrong traditional password passes its one-byte check now and
        // then and is caught when the data do not match: the message then
        // also names the file.
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts.front().startsWith(QStringLiteral("Неверный пароль архива")))
            << answers.texts.front().toStdString();
    }
    EXPECT_TRUE(form.RichView1->toPlainText().contains(QStringLiteral("Ошибка при распаковке файлов!!!")));
    EXPECT_EQ(kvtest::readAll(root.dir.path(QStringLiteral("DBF/SPR_ORG.dbf"))), oldOrg);
    EXPECT_TRUE(root.dm->TablePp.isOpen()) << "tables reopened after a failure too";
    EXPECT_EQ(restored, 0);

    form.EditPassword->setText(QStringLiteral("верно"));
    ASSERT_TRUE(form.restoreArchive());
    EXPECT_TRUE(form.RichView1->toPlainText().contains(QStringLiteral("Успешное завершение операции!!!")));
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(root.dm->NameOrg(9, false).trimmed(), QStringLiteral("Из архива"));
    // Opened with a fresh index holding every tag.
    EXPECT_TRUE(root.dm->TablePp.hasIndex());
    EXPECT_EQ(root.dm->TablePp.tagCount(), 2);
    EXPECT_FALSE(main.status.shown());

    // A later wrong password: the success of the earlier press is gone by
    // the time the reason is shown, and the panel names that reason alone.
    form.EditPassword->setText(QStringLiteral("неверно"));
    kvtest::BalloonAnswerer answers;
    QString panelAtMessage;
    answers.seen = [&](const QString &) { panelAtMessage = form.RichView1->toPlainText(); };
    EXPECT_FALSE(form.restoreArchive());
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts.front().startsWith(QStringLiteral("Неверный пароль архива")));
    EXPECT_FALSE(panelAtMessage.contains(QStringLiteral("Успешное завершение операции")))
        << panelAtMessage.toStdString();
    EXPECT_TRUE(panelAtMessage.contains(QStringLiteral("Ошибка при распаковке файлов!!!")));
    EXPECT_TRUE(panelAtMessage.contains(QStringLiteral("Неверный пароль архива")));
    EXPECT_FALSE(panelAtMessage.contains(QStringLiteral("открыта другим пользователем")));
    EXPECT_EQ(restored, 1);
}

// The restore run from the main window closes this workstation's journal
// first: the table it held is not taken for another workstation's, and the
// first press restores.
TEST(ArchiveWindows, RestoreFromTheMainWindowFreesTheTablesOfItsOwnJournal)
{
    kvtest::ScratchDir dir;
    int code = 0;
    kvtest::run(std::string(KV_BIN_DIR) + "/kvdbf mkroot " + kvtest::quote(dir.path()) + " 2>&1", &code);
    ASSERT_EQ(code, 0);
    const QString archive = dir.path(QStringLiteral("saved.zip"));
    kv::storage::ArchiveSave(dir.path()).save(archive, QString());
    kv::storage::TDMform dm(dir.path());
    kv::common::MessageContext::setDataModule(&dm);
    {
        kv::app::TForm1 shell(dm);
        shell.show();
        shell.SetOwnOrganisation(1);
        ASSERT_NE(shell.OpenJournal(kv::storage::DocKind::Orders), nullptr);
        QApplication::processEvents();
        MainStatus main;
        TFormArchivFrom form(dm, main.status, [&] { shell.CloseOtherChildren(nullptr); });
        form.FilenameEdit1->setText(archive);
        kvtest::BalloonAnswerer answers;
        EXPECT_TRUE(form.restoreArchive()) << answers.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(form.RichView1->toPlainText().contains(QStringLiteral("Успешное завершение операции!!!")));
        EXPECT_TRUE(shell.mdiArea()->subWindowList().isEmpty());
    }
    kv::common::MessageContext::setDataModule(nullptr);
}

TEST(Screenshots, ArchiveWindows)
{
    const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set KV_SCREENSHOT_DIR to take the screenshots";
    QDir().mkpath(dir);
    kvtest::AppRoot root;
    MainStatus main;
    TFormArchiv save(*root.dm, main.status, {});
    save.show();
    QApplication::processEvents();
    EXPECT_TRUE(save.grab().save(dir + QStringLiteral("/archive-save.png")));
    TFormArchivFrom restore(*root.dm, main.status, {});
    restore.show();
    QApplication::processEvents();
    EXPECT_TRUE(restore.grab().save(dir + QStringLiteral("/archive-restore.png")));
}
