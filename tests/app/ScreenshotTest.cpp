// Pictures of the program on the delivered data set, for a person to look
// at: the start-up window, the login, the main window, the settings, the
// journals and cards, the order editor with a tax payment and a message
// balloon. Taken only when KV_SCREENSHOT_DIR names a directory;
// scripts/screenshots.sh runs it under Xvfb.
#include "AppTestSupport.h"
#include "MessageDialogs.h"
#include "OrganisationService.h"
#include "ShellDocsHost.h"
#include "TForm1.h"
#include "TFormDoc.h"
#include "TFormNewPassword.h"
#include "TFormPict.h"
#include "TSecretForm.h"

#include "TPreviewForm.h"
#include "TPrintForm.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace kv::app;

namespace {

class Camera {
public:
    explicit Camera(QString dir)
        : dir_(std::move(dir))
    {
    }
    void shoot(QWidget *w, const QString &name)
    {
        QApplication::processEvents();
        const bool realScreen = QGuiApplication::platformName() == QLatin1String("xcb");
        const QRect frame = w->frameGeometry();
        const QPixmap picture = realScreen
            ? QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            : w->grab();
        saved << name;
        EXPECT_TRUE(picture.save(dir_ + QLatin1Char('/') + name)) << name.toStdString();
    }
    QStringList saved;

private:
    QString dir_;
};

} // namespace

TEST(Screenshots, ShellOnTheDeliveredData)
{
    const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set KV_SCREENSHOT_DIR to take the screenshots";
    QDir().mkpath(dir);
    kvtest::ScratchDir root;
    int code = 0;
    kvtest::run(std::string(KV_BIN_DIR) + "/kvdbf mkroot " + kvtest::quote(root.path()) + " 2>&1", &code);
    ASSERT_EQ(code, 0);
    kv::storage::TDMform dm(root.path());
    kv::common::MessageContext::setDataModule(&dm);
    Camera camera(dir);
    {
        TForm1 main(dm);
        // The modal windows of the start are photographed as they come up:
        // the start-up window once its checks are done, then the login,
        // answered with the default administrator password, and the window
        // that asks for a new one. Keys go through the event loop: the
        // window they open runs a loop in which this timer fires again.
        QTimer watcher;
        watcher.setInterval(200);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || w->property("kvShot").toBool())
                    continue;
                if (auto *pict = qobject_cast<TFormPict *>(w); pict && pict->isDone()) {
                    pict->setProperty("kvShot", true);
                    camera.shoot(pict, QStringLiteral("startup.png"));
                } else if (auto *login = qobject_cast<TSecretForm *>(w)) {
                    login->setProperty("kvShot", true);
                    camera.shoot(login, QStringLiteral("login.png"));
                    login->Edit1->setText(QStringLiteral("parol"));
                    QTimer::singleShot(0, login, [login] { QTest::keyClick(login->Edit1, Qt::Key_Return); });
                } else if (auto *ask = qobject_cast<TFormNewPassword *>(w)) {
                    ask->setProperty("kvShot", true);
                    camera.shoot(ask, QStringLiteral("new-password.png"));
                    ask->EditNew->setText(QStringLiteral("секрет"));
                    ask->EditRepeat->setText(QStringLiteral("секрет"));
                    QTimer::singleShot(0, ask, [ask] { ask->OkClick(); });
                }
            }
        });
        watcher.start();
        ASSERT_TRUE(main.Startup());
        watcher.stop();
        QTest::qWait(500);
        camera.shoot(&main, QStringLiteral("main-window.png"));

        main.ShowSettings();
        QTest::qWait(300);
        camera.shoot(&main, QStringLiteral("settings.png"));
        main.mdiArea()->closeAllSubWindows();

        // The journals and cards of the delivered data, then a new order
        // filled in as a tax payment to the treasury (organisation 2).
        main.SetOwnOrganisation(1);
        using kv::storage::DocKind;
        const std::pair<DocKind, const char *> journals[]
            = {{DocKind::Orders, "journal-orders.png"}, {DocKind::Organisations, "journal-organisations.png"},
                {DocKind::Banks, "journal-banks.png"}, {DocKind::BudgetCodes, "journal-kbk.png"}};
        for (const auto &[kind, file] : journals) {
            QMdiSubWindow *w = main.OpenJournal(kind);
            ASSERT_NE(w, nullptr) << file;
            w->showMaximized();
            QTest::qWait(300);
            camera.shoot(&main, QString::fromLatin1(file));
            main.mdiArea()->closeAllSubWindows();
        }
        const std::pair<DocKind, const char *> cards[] = {{DocKind::Organisations, "card-organisation.png"},
            {DocKind::Banks, "card-bank.png"}, {DocKind::BudgetCodes, "card-kbk.png"}};
        for (const auto &[kind, file] : cards) {
            main.docsHost().openCard(kind, 0, 1, kv::docs::CardMode::Change);
            QTest::qWait(300);
            camera.shoot(&main, QString::fromLatin1(file));
            main.mdiArea()->closeAllSubWindows();
        }
        main.docsHost().openCard(kv::storage::DocKind::Orders, 1, 0, kv::docs::CardMode::New);
        QTest::qWait(200);
        ASSERT_NE(main.mdiArea()->activeSubWindow(), nullptr);
        QWidget *order = main.mdiArea()->activeSubWindow()->widget();
        auto edit = [order](const char *name) { return order->findChild<QLineEdit *>(QLatin1String(name)); };
        auto pickCombo = [order](const char *name, const char *prefix) {
            if (auto *c = order->findChild<QComboBox *>(QLatin1String(name)))
                for (int i = 0; i < c->count(); ++i)
                    if (c->itemText(i).startsWith(QString::fromUtf8(prefix)))
                        c->setCurrentIndex(i);
        };
        // The payee through the organisations chooser, as the user picks it.
        if (auto *find = order->findChild<QAction *>(QStringLiteral("NamePolFind"))) {
            find->trigger();
            QTest::qWait(100);
            if (auto *chooser = qobject_cast<kv::docs::TFormDoc *>(main.mdiArea()->activeSubWindow()->widget())) {
                chooser->goToRecord(dm.organisations().recordOf(2));
                chooser->chooseCurrent();
            }
        }
        QTest::qWait(100);
        const std::pair<const char *, const char *> values[] = {{"EditSum", "125400"}, {"KBK", "18201061201010000510"},
            {"Edit105", "45382000"}, {"Edit107", "0"}, {"Edit108", "0"}, {"Edit109", "0"}, {"EditOcher", "5"}};
        for (const auto &[name, value] : values)
            if (QLineEdit *e = edit(name))
                e->setText(QString::fromUtf8(value));
        pickCombo("StatPlat", "01");
        if (auto *purpose = order->findChild<QTextEdit *>(QStringLiteral("rve")))
            purpose->setPlainText(QStringLiteral("Единый налоговый платеж"));
        QTest::qWait(300);
        camera.shoot(&main, QStringLiteral("order-editor.png"));
        // On the screen of a common laptop the buttons are in sight, and the
        // last field scrolls into view when it gets the focus.
        QWidget *viewport = main.mdiArea()->viewport();
        for (const char *name : {"BitBtn1", "BitBtnPrint", "BitBtn2"}) {
            auto *button = order->findChild<QPushButton *>(QLatin1String(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(viewport->rect().contains(QRect(button->mapTo(viewport, QPoint(0, 0)), button->size())))
                << name << " is out of sight on a " << main.screen()->size().width() << "x"
                << main.screen()->size().height() << " screen";
        }
        if (auto *last = order->findChild<QWidget *>(QStringLiteral("cbTwo"))) {
            last->setFocus();
            QTest::qWait(200);
            camera.shoot(&main, QStringLiteral("order-editor-scrolled.png"));
        }

        // The warnings before storing: the payer's account no longer fits the
        // key of its bank; the first balloon is photographed over the editor.
        if (auto *account = order->findChild<QComboBox *>(QStringLiteral("RsPlat")))
            account->setCurrentText(QStringLiteral("40702810938000012346"));
        QTimer answerer;
        answerer.setInterval(300);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<kv::common::TfRgnDialog *>(w);
                    b && b->isVisible() && !b->property("kvShot").toBool()) {
                    b->setProperty("kvShot", true);
                    if (!camera.saved.contains(QStringLiteral("order-warning.png")))
                        camera.shoot(&main, QStringLiteral("order-warning.png"));
                    QTest::keyClick(b, Qt::Key_Return);
                }
        });
        answerer.start();
        if (auto *save = order->findChild<QPushButton *>(QStringLiteral("BitBtn1")))
            save->click();
        answerer.stop();
        // The stored order printed on the payment order form, in the
        // document window, then in the preview.
        main.mdiArea()->closeAllSubWindows();
        EXPECT_TRUE(main.PrintByKind(kv::storage::DocKind::Orders, 1, 0));
        for (QMdiSubWindow *w : main.mdiArea()->subWindowList())
            if (auto *printed = qobject_cast<kv::reports::TPrintForm *>(w->widget())) {
                w->showMaximized();
                QTest::qWait(300);
                camera.shoot(&main, QStringLiteral("order-printed.png"));
                if (kv::reports::TPreviewForm *preview = printed->Preview()) {
                    preview->resize(900, 1000);
                    QTest::qWait(300);
                    camera.shoot(preview, QStringLiteral("order-preview.png"));
                    preview->close();
                }
            }

        QTimer::singleShot(400, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<kv::common::TfRgnDialog *>(w); b && b->isVisible()) {
                    camera.shoot(b, QStringLiteral("balloon.png"));
                    QTest::keyClick(b, Qt::Key_Return);
                }
        });
        kv::common::ShowWarning(main.mdiArea(), QStringLiteral("Не указан счет получателя.\nВыберите счет из списка."));
        main.hide();
    }
    kv::common::MessageContext::setDataModule(nullptr);
    EXPECT_EQ(camera.saved.size(), 18) << camera.saved.join(QLatin1Char(' ')).toStdString();
}
