// The child windows of the main window on the delivered data set: each one
// closes with its frame and tab by its own buttons and keys.
#include "DeliveredApp.h"
#include "ShellDocsHost.h"
#include "TForm1.h"
#include "TPreviewForm.h"
#include "TPrintForm.h"
#include "TWindowTabs.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using kv::app::TForm1;
using kvtest::menuItem;

namespace {

using kvtest::DeliveredApp;
using kvtest::settle;

// Pending events are processed first so a just-opened frame has become the active one. Returns
// null when no frame is active.
QWidget *activeChild(TForm1 &main)
{
    settle();
    QMdiSubWindow *w = main.mdiArea()->activeSubWindow();
    return w ? w->widget() : nullptr;
}

// The window's button of that caption, its page brought to the front.
QPushButton *buttonOf(QWidget *window, const QString &caption)
{
    // Mnemonic ampersands are stripped, so "&Закрыть" matches "Закрыть".
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        if (b->text().remove(QLatin1Char('&')) != caption)
            continue;
        // A tab page's parent is the tab widget's internal stack, so checking the grandparent
        // finds the QTabWidget. Bringing every enclosing page to the front makes the button
        // visible before it is clicked.
        for (QWidget *p = b->parentWidget(); p && p != window; p = p->parentWidget())
            if (auto *tabs
                = qobject_cast<QTabWidget *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                tabs->setCurrentWidget(p);
        // A disabled match is skipped and the search goes on. Null is returned when no enabled
        // match exists.
        if (b->isEnabled())
            return b;
    }
    return nullptr;
}

struct ChildCase {
    const char *name;
    std::function<void(TForm1 &)> open;
    const char *closeButton; // nullptr: Esc closes it
};

} // namespace

// On the screen of a common laptop (1366 x 768 less the desktop's panel)
// every child window shows its buttons without scrolling the work area,
// and closes with its frame and tab by its own button or Esc.
TEST(ChildWindows, EveryOneFitsTheScreenAndClosesWithItsFrameAndTab)
{
    kvtest::DeliveredShell shell(728);
    TForm1 &main = shell.main;
    main.BuildReportsMenu();
    main.BuildReferenceItems();
    const auto report = [](const char *title) {
        return [title](TForm1 &m) {
            // A missing menu item triggers nothing; the test then fails at the null-child
            // assertion rather than crashing here.
            if (QAction *a = menuItem(m.reportsMenu(), QString::fromUtf8(title)))
                a->trigger();
        };
    };
    const auto openDocument = [&app = shell.app](TForm1 &m) {
        m.docsHost().openDocument(QStringLiteral("Справочники"), app.dir.path(QStringLiteral("Help/Справочники.rvf")));
    };
    const ChildCase cases[] = {
        {"settings", [](TForm1 &m) { m.ShowSettings(); }, "Закрыть"},
        {"settings by Esc", [](TForm1 &m) { m.ShowSettings(); }, nullptr},
        {"users", [](TForm1 &m) { m.ShowUsers(); }, "Закрыть"},
        {"index repair", [](TForm1 &m) { m.ShowReindex(); }, "Закрыть"},
        {"orders journal", [](TForm1 &m) { m.OpenJournal(kv::storage::DocKind::Orders); }, nullptr},
        {"organisations", [](TForm1 &m) { m.OpenJournal(kv::storage::DocKind::Organisations); }, nullptr},
        {"banks", [](TForm1 &m) { m.OpenJournal(kv::storage::DocKind::Banks); }, nullptr},
        {"budget codes", [](TForm1 &m) { m.OpenJournal(kv::storage::DocKind::BudgetCodes); }, nullptr},
        {"own card", [](TForm1 &m) { m.ShowOwnCard(); }, "Закрыть"},
        {"bank card",
            [](TForm1 &m) { m.docsHost().openCard(kv::storage::DocKind::Banks, 0, 1, kv::docs::CardMode::Change); },
            "Закрыть"},
        {"order editor",
            [](TForm1 &m) { m.docsHost().openCard(kv::storage::DocKind::Orders, 1, 0, kv::docs::CardMode::New); },
            "Закрыть"},
        {"unified reference",
            [](TForm1 &m) {
                if (!m.referencesMenu()->actions().isEmpty())
                    m.referencesMenu()->actions().last()->trigger();
            },
            nullptr},
        {"report window", report("Реестр платежных поручений"), "Отменить"},
        {"document window", openDocument, nullptr},
        {"print preview",
            [&](TForm1 &m) {
                openDocument(m);
                if (auto *doc = qobject_cast<kv::reports::TPrintForm *>(activeChild(m)))
                    doc->Preview();
            },
            "Закрыть"},
    };
    for (const ChildCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no frames and no tabs, so the counts after opening belong to this
        // case alone.
        main.mdiArea()->closeAllSubWindows();
        settle();
        ASSERT_EQ(main.tabStrip()->count(), 0);
        c.open(main);
        QWidget *child = activeChild(main);
        ASSERT_NE(child, nullptr);
        // The frame count is recorded because some cases leave more than one open. Print preview
        // keeps its document window, so closing must drop exactly one frame: 2 becomes 1.
        const qsizetype open = main.mdiArea()->subWindowList().size();
        ASSERT_EQ(main.tabStrip()->count(), open);
        QWidget *viewport = main.mdiArea()->viewport();
        for (QPushButton *b : child->findChildren<QPushButton *>()) {
            // Only visible buttons are checked; buttons on hidden tab pages do not count.
            if (b->isVisible()) {
                EXPECT_TRUE(viewport->rect().contains(QRect(b->mapTo(viewport, QPoint(0, 0)), b->size())))
                    << b->text().toStdString() << " is out of sight";
            }
        }
        if (c.closeButton) {
            QPushButton *close = buttonOf(child, QString::fromUtf8(c.closeButton));
            ASSERT_NE(close, nullptr);
            close->click();
        } else {
            QTest::keyClick(child, Qt::Key_Escape);
        }
        settle();
        EXPECT_EQ(main.mdiArea()->subWindowList().size(), open - 1);
        EXPECT_EQ(main.tabStrip()->count(), open - 1);
        // A frame left without a widget would mean the child closed but its frame stayed.
        for (QMdiSubWindow *w : main.mdiArea()->subWindowList())
            EXPECT_NE(w->widget(), nullptr) << "an empty frame stays";
    }
    main.mdiArea()->closeAllSubWindows();
    settle();
}

// The preview's print button prints through the document window it came
// from, wired as the main window wires them: the print dialog opens. Once
// that window has closed, the button does nothing.
TEST(ChildWindows, PreviewPrintsThroughItsDocumentWindow)
{
    DeliveredApp app;
    TForm1 main(*app.dm);
    main.show();
    main.docsHost().openDocument(QStringLiteral("Справочники"), app.dir.path(QStringLiteral("Help/Справочники.rvf")));
    auto *doc = qobject_cast<kv::reports::TPrintForm *>(activeChild(main));
    ASSERT_NE(doc, nullptr);
    QPointer<kv::reports::TPreviewForm> preview = doc->Preview();
    ASSERT_FALSE(preview.isNull());

    int dialogs = 0;
    // The print dialog is modal and blocks inside click(). A timer polling every 20 ms counts the
    // dialog and rejects it so click() can return.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&dialogs] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            ++dialogs;
            dialog->reject();
        }
    });
    answer.start();
    auto *print = preview->findChild<QPushButton *>(QStringLiteral("RzBitBtnPrint"));
    ASSERT_NE(print, nullptr);
    print->click();
    EXPECT_EQ(dialogs, 1);

    QPointer<kv::reports::TPrintForm> closed = doc;
    main.docsHost().closeChild(doc);
    settle();
    // Deferred deletes are flushed so the closed document window is really destroyed and its
    // QPointer reads null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closed.isNull());
    ASSERT_FALSE(preview.isNull());
    // With the document window gone, the preview survives, but a second click must open no dialog;
    // the count stays 1.
    print->click();
    settle();
    EXPECT_EQ(dialogs, 1);
    main.mdiArea()->closeAllSubWindows();
    settle();
}
