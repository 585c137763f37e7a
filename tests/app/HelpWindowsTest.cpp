// Help opens above the window that asked for it, with that window's topic,
// and leaves the child windows of the work area as they were.
#include "DeliveredApp.h"
#include "ShellDocsHost.h"
#include "TForm1.h"
#include "TFormPrintForm.h"
#include "TPrintForm.h"
#include "TSecretForm.h"
#include "UserStore.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using kv::app::TForm1;
using kv::reports::TPrintForm;

namespace {

// The help windows shown now.
QList<TPrintForm *> helpWindows()
{
    QList<TPrintForm *> out;
    // Keeps only visible print forms whose title starts with "Справка", so a help window already
    // closed, or a printed document in the same class, is not counted.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TPrintForm *>(w); f && f->isVisible() && f->windowTitle().startsWith("Справка"))
            out << f;
    return out;
}

// What askHelpFrom saw: the title stays empty and aboveAsker false unless exactly one help window
// came up.
struct Asked {
    QString title;
    bool aboveAsker = false;
};

// Runs a modal window; once it is up, presses its "Справка" and notes the
// help window that came, then closes both.
template <class Modal> Asked askHelpFrom(const std::function<void()> &runModal)
{
    Asked asked;
    // runModal blocks in the modal window's own event loop, so the answer has to come from a timer
    // that fires inside that loop.
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Until the modal window of the wanted class is up and visible, each tick does nothing and
        // the next one tries again.
        auto *modal = qobject_cast<Modal *>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        // Stopped first: settle below processes events, and a running timer would enter this slot
        // again while the first pass is still under way.
        watcher.stop();
        // The "template" keyword is needed because the type of modal depends on Modal; every push
        // button captioned "Справка" is pressed.
        for (QPushButton *b : modal->template findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Справка"))
                b->click();
        kvtest::settle();
        const QList<TPrintForm *> shown = helpWindows();
        if (shown.size() == 1) {
            asked.title = shown.front()->windowTitle();
            // Above the asker means a top-level window whose parent is the modal one itself, so
            // the help cannot fall behind it.
            asked.aboveAsker = shown.front()->isWindow() && shown.front()->parentWidget() == modal;
            shown.front()->close();
        }
        // Rejecting ends the modal loop and lets runModal return, whether or not help came.
        modal->reject();
    });
    watcher.start();
    runModal();
    return asked;
}

} // namespace

TEST(HelpWindows, FromAModalWindowAboveItWithItsTopic)
{
    kvtest::DeliveredApp app;
    TForm1 main(*app.dm);
    // The login comes before the main window is shown.
    kv::app::UserStore users(*app.dm);
    // The form and the user live inside the lambda, so Execute runs its modal loop within
    // askHelpFrom while the watcher is already started.
    const Asked login = askHelpFrom<kv::app::TSecretForm>([&] {
        kv::app::TSecretForm form(users);
        kv::app::CurrentUser user;
        form.Execute(user);
    });
    EXPECT_EQ(login.title, QStringLiteral("Справка: Пользователи и пароли"));
    EXPECT_TRUE(login.aboveAsker);

    main.show();
    main.SetOwnOrganisation(1);
    const Asked chooser = askHelpFrom<kv::reports::TFormPrintForm>(
        [&] { main.docsHost().openPrintForms(kv::storage::DocKind::Orders, 1); });
    EXPECT_EQ(chooser.title, QStringLiteral("Справка: Печатные формы и справочные материалы"));
    EXPECT_TRUE(chooser.aboveAsker);
    // The chooser's help is a window of its own and adds no child window to the work area.
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
}

TEST(HelpWindows, F1OpensTheActiveWindowsTopicAndMovesNothing)
{
    kvtest::DeliveredShell shell(740);
    TForm1 &main = shell.main;
    QMdiSubWindow *journal = main.OpenJournal(kv::storage::DocKind::Orders);
    ASSERT_NE(journal, nullptr);
    // The journal is maximized, and the order card opened next becomes the active child window on
    // top of it.
    ASSERT_TRUE(journal->isMaximized());
    main.docsHost().openCard(kv::storage::DocKind::Orders, 1, 0, kv::docs::CardMode::New);
    kvtest::settle();
    QMdiSubWindow *editor = main.mdiArea()->activeSubWindow();
    ASSERT_NE(editor, journal);
    struct Placed {
        QMdiSubWindow *w;
        Qt::WindowStates state;
        QRect geometry;
    };
    // Every child window's state and geometry are noted, so that after F1 a change of either, such
    // as a lost maximize, shows up.
    QList<Placed> before;
    for (QMdiSubWindow *w : main.mdiArea()->subWindowList())
        before << Placed {w, w->windowState(), w->geometry()};
    QAction *f1 = main.findChild<QAction *>(QStringLiteral("mitHelp"));
    ASSERT_NE(f1, nullptr);
    // The second press has to bring the open help to the front rather than open another, so the
    // count stays one and the topic stays the editor's.
    for (int press = 0; press < 2; ++press) {
        f1->trigger();
        kvtest::settle();
        const QList<TPrintForm *> shown = helpWindows();
        ASSERT_EQ(shown.size(), 1) << "pressed again, the open help comes to the front";
        EXPECT_EQ(shown.front()->windowTitle(), QStringLiteral("Справка: Заполнение ПП"));
        EXPECT_EQ(main.mdiArea()->activeSubWindow(), editor);
        for (const Placed &p : before) {
            EXPECT_EQ(p.w->windowState(), p.state);
            EXPECT_EQ(p.w->geometry(), p.geometry);
        }
    }
    for (TPrintForm *f : helpWindows())
        f->close();
    // With the journal active, F1 asks for the journal's topic instead of the editor's.
    main.mdiArea()->setActiveSubWindow(journal);
    f1->trigger();
    kvtest::settle();
    ASSERT_EQ(helpWindows().size(), 1);
    EXPECT_EQ(helpWindows().front()->windowTitle(), QStringLiteral("Справка: Журнал платежных поручений"));
    helpWindows().front()->close();
    main.mdiArea()->closeAllSubWindows();
    kvtest::settle();
}

TEST(HelpWindows, EveryFieldPromptOfTheOrderEditorIsFound)
{
    kvtest::DeliveredShell shell(740);
    TForm1 &main = shell.main;
    main.docsHost().openCard(kv::storage::DocKind::Orders, 1, 0, kv::docs::CardMode::New);
    kvtest::settle();
    ASSERT_NE(main.mdiArea()->activeSubWindow(), nullptr);
    QWidget *editor = main.mdiArea()->activeSubWindow()->widget();
    // Every "?" button, every ellipsis of an edit and every caption link.
    int asked = 0;
    for (QToolButton *b : editor->findChildren<QToolButton *>())
        if (b->text() == QStringLiteral("?")) {
            b->click();
            ++asked;
        }
    for (QAction *a : editor->findChildren<QAction *>())
        if (a->objectName().endsWith(QStringLiteral("Prompt"))) {
            a->trigger();
            ++asked;
        }
    for (QLabel *l : editor->findChildren<QLabel *>())
        if (l->property("prompt").isValid()) {
            QTest::mouseClick(l, Qt::LeftButton);
            ++asked;
        }
    kvtest::settle();
    // At least 21 prompts have to be reachable from the order editor.
    EXPECT_GE(asked, 21);
    int shown = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QStringLiteral("FormPrompt") || !w->isVisible())
            continue;
        ++shown;
        const QString text = w->findChild<QTextEdit *>(QStringLiteral("rve"))->toPlainText();
        EXPECT_FALSE(text.contains(QStringLiteral("Не нахожу файл справки"))) << text.toStdString();
        // A text over 40 characters, without the not-found message, means a real prompt file was
        // read.
        EXPECT_GT(text.size(), 40) << text.toStdString();
        w->close();
    }
    // Each prompt asked for has to open a window of its own, so equal counts mean no click went
    // unanswered.
    EXPECT_EQ(shown, asked);
    main.mdiArea()->closeAllSubWindows();
    kvtest::settle();
}

TEST(HelpWindows, TheReportWindowAndTheContentsLeadToTheirDocuments)
{
    kvtest::DeliveredShell shell(740);
    TForm1 &main = shell.main;
    // The reports menu is built first, because the item is looked up by its caption among the
    // menu's actions.
    main.BuildReportsMenu();
    QAction *item = nullptr;
    for (QAction *a : main.reportsMenu()->findChildren<QAction *>())
        if (a->text() == QStringLiteral("Реестр платежных поручений"))
            item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    kvtest::settle();
    ASSERT_NE(main.mdiArea()->activeSubWindow(), nullptr);
    auto *help = main.mdiArea()->activeSubWindow()->widget()->findChild<QPushButton *>(QStringLiteral("BitBtnHelp"));
    ASSERT_NE(help, nullptr);
    help->click();
    kvtest::settle();
    ASSERT_EQ(helpWindows().size(), 1);
    EXPECT_EQ(helpWindows().front()->windowTitle(), QStringLiteral("Справка: Отчеты и их параметры"));
    helpWindows().front()->close();
    kvtest::settle();

    // A link of the contents opens the document it names.
    main.openHelp(QString());
    kvtest::settle();
    ASSERT_EQ(helpWindows().size(), 1);
    TPrintForm *contents = helpWindows().front();
    QTextCursor link = contents->document()->find(QStringLiteral("Язык алгоритмов - функции"));
    ASSERT_FALSE(link.isNull());
    // find returns a selection; setting the position two characters past its start collapses it
    // inside the link, so the click lands on the link text rather than on its edge.
    link.setPosition(link.selectionStart() + 2);
    QTextEdit *view = contents->editor();
    view->setTextCursor(link);
    // Scrolling the cursor into view keeps cursorRect inside the viewport, so the click point is
    // on screen.
    view->ensureCursorVisible();
    const QPoint at = view->cursorRect().center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    kvtest::settle();
    QStringList titles;
    for (TPrintForm *f : helpWindows())
        titles << f->windowTitle();
    // The contents window may still be open beside the new one, so the titles are searched rather
    // than compared one to one.
    EXPECT_TRUE(titles.contains(QStringLiteral("Справка: Язык алгоритмов - функции")))
        << titles.join('|').toStdString();
    for (TPrintForm *f : helpWindows())
        f->close();
    main.mdiArea()->closeAllSubWindows();
    kvtest::settle();
}
