// Users: the status code rule, password hashes, the start-up users check,
// the login, the lock and the rules of the users window.
#include "AppTestSupport.h"
#include "PasswordHash.h"
#include "StatusCode.h"
#include "TFormLock.h"
#include "TFormParoL.h"
#include "TSecretForm.h"
#include "UserStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace kv::app;
using kv::dbf::Table;

TEST(StatusCode, MadeCodesPassAndOthersFail)
{
    // Each of the three levels yields a valid code three characters long.
    for (QChar level : {QLatin1Char('0'), QLatin1Char('1'), QLatin1Char('2')}) {
        EXPECT_TRUE(StatusCode::isValid(StatusCode::make(level)));
        EXPECT_EQ(StatusCode::make(level).size(), 3);
    }
    // The characters after the level depend on the level, so levels 0 and 1 get different tails.
    EXPECT_NE(StatusCode::make(QLatin1Char('0')).mid(1), StatusCode::make(QLatin1Char('1')).mid(1));
    QString forged = StatusCode::make(QLatin1Char('2'));
    // Changing only the level character of a level-2 code makes the check fail.
    forged[0] = QLatin1Char('0');
    EXPECT_FALSE(StatusCode::isValid(forged));
    // A lone level character is too short to pass.
    EXPECT_FALSE(StatusCode::isValid(QStringLiteral("0")));
    // levelName looks at the first character only. "1xx" and "2" name their levels, and an unknown
    // level gives an empty string.
    EXPECT_EQ(StatusCode::levelName(QStringLiteral("1xx")), QStringLiteral("Администратор"));
    EXPECT_EQ(StatusCode::levelName(QStringLiteral("2")), QStringLiteral("Бухгалтер"));
    EXPECT_EQ(StatusCode::levelName(QStringLiteral("7")), QString());
}

TEST(PasswordHash, SaltedAndTrimmed)
{
    const QString a = PasswordHash::hash(QStringLiteral("secret"));
    EXPECT_TRUE(PasswordHash::isHash(a));
    EXPECT_NE(a, PasswordHash::hash(QStringLiteral("secret"))); // salted
    // Verification trims the entered password, so surrounding spaces still match.
    EXPECT_TRUE(PasswordHash::verify(a, QStringLiteral("  secret ")));
    // Letter case still counts.
    EXPECT_FALSE(PasswordHash::verify(a, QStringLiteral("Secret")));
    // A stored value that is not a hash is compared as plain text, trimmed on both sides and
    // case-sensitive.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("plain "), QStringLiteral(" plain")));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("plain"), QStringLiteral("Plain")));
    // An empty stored value matches an empty entry.
    EXPECT_TRUE(PasswordHash::verify(QString(), QString()));
}

namespace {
// Test fixture: a fresh data root with the USERS table opened into its TableUSE.
struct Users {
    kvtest::AppRoot root;
    // t refers into root, so root must be declared first, because members are built in declaration
    // order.
    Table &t;
    Users()
        : t(root.dm->TableUSE)
    {
        root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("USERS"), QString(), t);
    }
    // Appends and posts one user record with ID, NAME, PAROL and STAT exactly as given, without
    // hashing the password.
    void add(qint64 id, const QString &name, const QString &password, const QString &stat)
    {
        t.append();
        t.setInteger(QStringLiteral("ID"), id);
        t.setText(QStringLiteral("NAME"), name);
        t.setText(QStringLiteral("PAROL"), password);
        t.setText(QStringLiteral("STAT"), stat);
        t.post();
    }
};
} // namespace

TEST(UserStore, StartupCheck)
{
    {
        Users u;
        UserStore store(u.t);
        // On an empty table the check creates user 1 named admin, stores the given default
        // password as a hash, and reports protection on.
        EXPECT_TRUE(store.startupCheck(QStringLiteral("parol")));
        ASSERT_EQ(u.t.visibleCount(), 1u);
        u.t.first();
        EXPECT_EQ(u.t.integer(QStringLiteral("ID")), 1);
        EXPECT_EQ(u.t.text(QStringLiteral("NAME")).trimmed(), QStringLiteral("admin"));
        EXPECT_TRUE(PasswordHash::verify(u.t.text(QStringLiteral("PAROL")), QStringLiteral("parol")));
        EXPECT_TRUE(PasswordHash::isHash(u.t.text(QStringLiteral("PAROL"))));
    }
    {
        // One record: a missing name and ID are repaired, the password the
        // administrator set and the switch (off) stay.
        Users u;
        u.add(0, QString(), PasswordHash::hash(QStringLiteral("mine")), StatusCode::make(QLatin1Char('0')));
        // A level-0 code in the first record keeps protection off, so the check returns false
        // while still repairing ID and name.
        EXPECT_FALSE(UserStore(u.t).startupCheck(QStringLiteral("parol")));
        u.t.first();
        EXPECT_EQ(u.t.integer(QStringLiteral("ID")), 1);
        EXPECT_EQ(u.t.text(QStringLiteral("NAME")).trimmed(), QStringLiteral("admin"));
        EXPECT_TRUE(PasswordHash::verify(u.t.text(QStringLiteral("PAROL")), QStringLiteral("mine")));
    }
    {
        // A first record whose code fails the rule turns protection on.
        Users u;
        // "0AA" is not a made code. The check rewrites the first record's STAT to a level-1 code,
        // reports protection on and leaves the second user in place.
        u.add(1, QStringLiteral("admin"), QStringLiteral("x"), QStringLiteral("0AA"));
        u.add(2, QStringLiteral("buh"), QStringLiteral("y"), StatusCode::make(QLatin1Char('2')));
        EXPECT_TRUE(UserStore(u.t).startupCheck(QStringLiteral("parol")));
        u.t.first();
        EXPECT_EQ(u.t.text(QStringLiteral("STAT")), StatusCode::make(QLatin1Char('1')));
        EXPECT_EQ(u.t.visibleCount(), 2u);
    }
}

TEST(UserStore, PlainPasswordAcceptedOnceThenHashed)
{
    Users u;
    u.add(1, QStringLiteral("admin"), QStringLiteral("old"), StatusCode::make(QLatin1Char('1')));
    UserStore store(u.t);
    // find trims the name, so " admin " finds admin.
    auto user = store.find(QStringLiteral(" admin "));
    ASSERT_TRUE(user.has_value());
    EXPECT_FALSE(store.checkPassword(*user, QStringLiteral("wrong")));
    // A matching plain-text password is accepted and at once replaced by its hash in PAROL.
    EXPECT_TRUE(store.checkPassword(*user, QStringLiteral("old")));
    u.t.first();
    EXPECT_TRUE(PasswordHash::isHash(u.t.text(QStringLiteral("PAROL"))));
    auto again = store.find(QStringLiteral("admin"));
    // From then on the hash is checked, still with trimming.
    EXPECT_TRUE(store.checkPassword(*again, QStringLiteral(" old ")));
}

TEST(UserStore, AddAndDeleteRules)
{
    Users u;
    u.add(1, QStringLiteral("admin"), QStringLiteral("x"), StatusCode::make(QLatin1Char('1')));
    u.add(7, QStringLiteral("Admin"), QStringLiteral("x"), StatusCode::make(QLatin1Char('0')));
    UserStore store(u.t);
    // The new user's ID is one above the largest ID present: 7 + 1 = 8.
    EXPECT_EQ(store.addUser(QStringLiteral("buh"), QStringLiteral("p"), QLatin1Char('2'), QStringLiteral("Иванова"),
                  QString(), QString()),
        8);
    EXPECT_TRUE(store.nameExists(QStringLiteral("buh")));
    // Names compare case-sensitively.
    EXPECT_FALSE(store.nameExists(QStringLiteral("Buh")));
    // mayDelete refuses the exact names admin and supervisor. "Admin" differs in case and may be
    // deleted.
    EXPECT_FALSE(UserStore::mayDelete(QStringLiteral("admin")));
    EXPECT_FALSE(UserStore::mayDelete(QStringLiteral("supervisor")));
    EXPECT_TRUE(UserStore::mayDelete(QStringLiteral("Admin")));
}

TEST(Login, RefusesWrongAndAcceptsRight)
{
    Users u;
    u.add(1, QStringLiteral("admin"), PasswordHash::hash(QStringLiteral("parol")), StatusCode::make(QLatin1Char('1')));
    u.add(2, QStringLiteral("buh"), PasswordHash::hash(QStringLiteral("1234")), StatusCode::make(QLatin1Char('2')));
    UserStore store(u.t);
    // ok records the text of each balloon shown.
    kvtest::BalloonAnswerer ok;
    TSecretForm login(store);
    // The combo lists both users, with the first one selected.
    EXPECT_EQ(login.ComboBox1->count(), 2);
    EXPECT_EQ(login.ComboBox1->currentText(), QStringLiteral("admin"));

    // A typed name that is not in the list fails before any password check.
    login.ComboBox1->setEditText(QStringLiteral("nobody"));
    EXPECT_FALSE(login.checkPassword());
    login.ComboBox1->setCurrentIndex(1);
    login.Edit1->setText(QStringLiteral("0000"));
    EXPECT_FALSE(login.checkPassword());
    EXPECT_FALSE(login.loggedIn());
    // Each failed try records one balloon, in order.
    EXPECT_EQ(ok.texts,
        (QStringList {QStringLiteral("Нет в списке пользователей!!!\r\nПопробуйте еще раз"),
            QStringLiteral("Неверно задан пароль!!!\r\nПопробуйте еще раз")}));

    // Spaces around the right password are trimmed. user() then carries the chosen user's name and
    // level.
    login.Edit1->setText(QStringLiteral("  1234 "));
    EXPECT_TRUE(login.checkPassword());
    EXPECT_TRUE(login.user().loggedIn);
    EXPECT_EQ(login.user().name, QStringLiteral("buh"));
    EXPECT_EQ(login.user().level, QLatin1Char('2'));
}

TEST(Login, EscapeCancels)
{
    Users u;
    u.add(1, QStringLiteral("admin"), PasswordHash::hash(QStringLiteral("parol")), StatusCode::make(QLatin1Char('1')));
    UserStore store(u.t);
    TSecretForm login(store);
    // The Escape press is put on a timer so it arrives while Execute is running.
    QTimer::singleShot(20, &login, [&login] { QTest::keyClick(&login, Qt::Key_Escape); });
    CurrentUser user;
    // Cancelling returns false and leaves the passed user not logged in.
    EXPECT_FALSE(login.Execute(user));
    EXPECT_FALSE(user.loggedIn);
}

TEST(Lock, OnlyTheRightPasswordUnlocks)
{
    kvtest::BalloonAnswerer ok;
    TFormLock lock(QStringLiteral("buh"), PasswordHash::hash(QStringLiteral("1234")));
    lock.show();
    // Before "Ok" nothing closes the window.
    QTest::keyClick(&lock, Qt::Key_Escape);
    EXPECT_TRUE(lock.isVisible());
    EXPECT_FALSE(lock.close());
    lock.Edit1->setText(QStringLiteral("0000"));
    // A wrong password shows one balloon and keeps the window up.
    lock.BitBtn1->click();
    EXPECT_TRUE(lock.isVisible());
    EXPECT_EQ(ok.texts, QStringList {QStringLiteral("Пароль задан неверно")});
    lock.Edit1->setText(QStringLiteral("1234"));
    // With the right password in the field, Escape unlocks and hides the window.
    QTest::keyClick(&lock, Qt::Key_Escape);
    EXPECT_TRUE(lock.unlocked());
    EXPECT_FALSE(lock.isVisible());

    // With no user and no stored password, the label names the administrator. An empty entry
    // matches the empty stored value, so Ok unlocks.
    TFormLock nobody {QString(), QString()};
    EXPECT_EQ(nobody.LabelUser->text(), QStringLiteral("Администратор"));
    nobody.show();
    nobody.BitBtn1->click();
    EXPECT_TRUE(nobody.unlocked());
}

TEST(UsersWindow, RightsByLevel)
{
    Users u;
    u.add(1, QStringLiteral("admin"), PasswordHash::hash(QStringLiteral("parol")), StatusCode::make(QLatin1Char('1')));
    u.add(2, QStringLiteral("buh"), PasswordHash::hash(QStringLiteral("1234")), StatusCode::make(QLatin1Char('2')));
    // accountant is the level-2 user from the store, marked logged in by hand.
    CurrentUser accountant = *UserStore(u.t).find(QStringLiteral("buh"));
    accountant.loggedIn = true;
    TFormParoL own(*u.root.dm, accountant, {});
    // A logged-in accountant sees tab 1 but not tabs 0 and 3.
    EXPECT_FALSE(own.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->isTabVisible(0));
    EXPECT_TRUE(own.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->isTabVisible(1));
    EXPECT_FALSE(own.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->isTabVisible(3));

    // A default CurrentUser is not logged in, and the window then shows tab 0 but not tab 1.
    CurrentUser nobody;
    TFormParoL all(*u.root.dm, nobody, {});
    EXPECT_TRUE(all.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->isTabVisible(0));
    EXPECT_FALSE(all.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->isTabVisible(1));
    EXPECT_EQ(all.findChild<QTableWidget *>(QStringLiteral("GridUsers"))->rowCount(), 2);
    // Column 2 shows the level name derived from STAT.
    EXPECT_EQ(
        all.findChild<QTableWidget *>(QStringLiteral("GridUsers"))->item(1, 2)->text(), QStringLiteral("Бухгалтер"));
}

// Every tab of the window shows its whole caption at the window's size.
TEST(UsersWindow, TabsAreShownWhole)
{
    Users u;
    u.add(1, QStringLiteral("admin"), PasswordHash::hash(QStringLiteral("parol")), StatusCode::make(QLatin1Char('1')));
    CurrentUser admin = *UserStore(u.t).find(QStringLiteral("admin"));
    admin.loggedIn = true;
    TFormParoL form(*u.root.dm, admin, {});
    // The window is shown and events are run so the tab bar is laid out before its rectangles are
    // measured.
    form.show();
    QApplication::processEvents();
    auto *tabs = form.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    QTabBar *bar = tabs->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        ASSERT_TRUE(tabs->isTabVisible(i));
        const QRect r = bar->tabRect(i);
        // Each tab must lie inside the bar and be at least as wide as its caption's text.
        EXPECT_TRUE(bar->rect().contains(r)) << tabs->tabText(i).toStdString();
        EXPECT_GE(r.width(), bar->fontMetrics().horizontalAdvance(tabs->tabText(i))) << tabs->tabText(i).toStdString();
    }
}

TEST(UsersWindow, NewUserDeleteAndSwitch)
{
    Users u;
    u.add(1, QStringLiteral("admin"), PasswordHash::hash(QStringLiteral("parol")), StatusCode::make(QLatin1Char('1')));
    CurrentUser nobody;
    bool switched = true;
    auto *form = new TFormParoL(*u.root.dm, nobody, [&switched](bool on) { switched = on; });
    QPointer<TFormParoL> guard(form); // "OK" on the first page closes (and frees) the window
    // yes answers each balloon with Return and records its text, so confirmations are accepted.
    kvtest::BalloonAnswerer yes(Qt::Key_Return);
    form->findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(QStringLiteral("admin"));
    // The name admin is already taken, so the new user is refused.
    EXPECT_FALSE(form->NewUserOk());
    form->findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(QStringLiteral("kassa"));
    form->findChild<QLineEdit *>(QStringLiteral("EditNameRep"))->setText(QStringLiteral("kasa"));
    // The name and its repeat differ, so the new user is refused again.
    EXPECT_FALSE(form->NewUserOk());
    form->findChild<QLineEdit *>(QStringLiteral("EditNameRep"))->setText(QStringLiteral("kassa"));
    form->findChild<QLineEdit *>(QStringLiteral("EditPass"))->setText(QStringLiteral("77"));
    form->findChild<QLineEdit *>(QStringLiteral("EditPassRep"))->setText(QStringLiteral("77"));
    EXPECT_TRUE(form->NewUserOk());
    EXPECT_EQ(form->findChild<QTableWidget *>(QStringLiteral("GridUsers"))->rowCount(), 2);
    // The new user gets ID 2, one above the only existing ID.
    EXPECT_EQ(form->findChild<QTableWidget *>(QStringLiteral("GridUsers"))->item(1, 0)->text(), QStringLiteral("2"));
    EXPECT_EQ(yes.texts.mid(0, 2),
        (QStringList {QStringLiteral("Пользователь с таким именем уже есть. Попробуйте еще раз."),
            QStringLiteral("Ошибка при повторе имени пользователя. Попробуйте еще раз.")}));
    // Row 0 is admin, which may not be deleted.
    EXPECT_FALSE(form->DeleteUser(0)); // admin
    EXPECT_TRUE(form->DeleteUser(1));
    EXPECT_EQ(form->findChild<QTableWidget *>(QStringLiteral("GridUsers"))->rowCount(), 1);
    // Deleting first asks for confirmation, with the user's name in quotes.
    EXPECT_TRUE(yes.texts.contains(QStringLiteral(" Хотите удалить пользователя \"kassa\" ?")));

    // RadioButton2 followed by ModeOk reports protection off through the callback.
    form->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->setChecked(true);
    EXPECT_TRUE(form->ModeOk());
    EXPECT_FALSE(switched);
    // The table is reopened and read by a new store, so the switch is checked in the stored
    // records.
    u.root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("USERS"), QString(), u.t);
    EXPECT_FALSE(UserStore(u.t).protectionOn());
    delete guard.data();
}

TEST(Lock, TheWrongPasswordBalloonStaysAboveAndLetsTheUserTypeOn)
{
    TFormLock lock(QStringLiteral("buh"), PasswordHash::hash(QStringLiteral("1234")));
    lock.show();
    lock.Edit1->setText(QStringLiteral("0000"));
    int balloons = 0;
    bool aboveTheLock = false;
    QTimer watcher;
    watcher.setInterval(5);
    // Polls every 5 ms, so it runs while the click below waits on its balloon.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *b = qobject_cast<kv::common::TfRgnDialog *>(w);
            // The kvSeen property marks a balloon once it has been counted, so each balloon is
            // handled once however many ticks see it.
            if (!b || !b->isVisible() || b->property("kvSeen").toBool())
                continue;
            b->setProperty("kvSeen", true);
            if (++balloons > 1) {
                QTest::keyClick(b, Qt::Key_Escape); // a second one is answered so as not to wait
                continue;
            }
            // The first balloon must belong to the lock window and stay on top of it.
            aboveTheLock = b->parentWidget() == &lock && (b->windowFlags() & Qt::WindowStaysOnTopHint);
            // The user types the password again at once.
            QTest::keyClick(b, Qt::Key_1);
        }
    });
    watcher.start();
    lock.BitBtn1->click();
    EXPECT_TRUE(aboveTheLock) << "the balloon hides behind the lock window";
    QApplication::processEvents();
    // The key typed over the balloon must become the whole field, so the wrong 0000 does not
    // remain in front of it.
    EXPECT_EQ(lock.Edit1->text(), QStringLiteral("1")) << "the key typed over the balloon is lost";
    QTest::keyClicks(lock.Edit1, QStringLiteral("234"));
    // The field now reads 1234, and Return submits it.
    QTest::keyClick(lock.Edit1, Qt::Key_Return);
    watcher.stop();
    EXPECT_TRUE(lock.unlocked());
    // Exactly one balloon appeared, for the single wrong try.
    EXPECT_EQ(balloons, 1);
}
