#pragma once
// Helpers of the card tests: a fresh data root built from the delivered data
// set with `kvdbf mkroot` (built once, copied for every test), its data
// module, the test host, and an answerer for the message balloons.
#include "DeliveredRoot.h"
#include "MessageContext.h"
#include "TDMform.h"
#include "Table.h"
#include "TestDocsHost.h"
#include "TestSupport.h"
#include "TfRgnDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace kvtest {

// Answers every balloon that opens while it lives with a key, and keeps
// their texts. A patient answerer leaves a balloon alone on the tick it
// first sees it, so that a test's own answerer always comes first.
class BalloonAnswerer {
public:
    explicit BalloonAnswerer(Qt::Key key = Qt::Key_Return, int intervalMs = 5, bool patient = false)
        : key_(key)
    {
        timer_.setInterval(intervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [this, patient] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *b = qobject_cast<kv::common::TfRgnDialog *>(w);
                if (!b || !b->isVisible() || b->property("kvAnswered").toBool())
                    continue;
                if (patient && !b->property("kvSeen").toBool()) {
                    b->setProperty("kvSeen", true);
                    continue;
                }
                b->setProperty("kvAnswered", true);
                texts << b->text();
                QTest::keyClick(b, key_);
            }
        });
        timer_.start();
    }
    QStringList texts;

private:
    Qt::Key key_;
    QTimer timer_;
};

// A root of its own with the delivered data, its data module and a host.
class CardsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A test may set up again for its next case: each time a new root.
        static int rootNumber = 0;
        const QString root = scratch.path(QStringLiteral("root%1").arg(++rootNumber));
        ASSERT_TRUE(copyDeliveredRoot(root));
        dm = std::make_unique<kv::storage::TDMform>(root);
        kv::common::MessageContext::setDataModule(dm.get());
        host = std::make_unique<TestDocsHost>(*dm);
        host->area.show();
        // Focus events (leaving a field) need an active window.
        host->area.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host->area));
        stray = std::make_unique<BalloonAnswerer>(Qt::Key_Escape, 300, true);
    }
    void TearDown() override
    {
        EXPECT_TRUE(stray->texts.isEmpty())
            << "unexpected message: " << stray->texts.join(QLatin1Char('|')).toStdString();
        stray.reset();
        for (QMdiSubWindow *w : host->area.subWindowList())
            w->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
        kv::common::MessageContext::setDataModule(nullptr);
        dm.reset();
    }

    // The widget of the active child window, as the given class.
    template <class T> T *active() const
    {
        QMdiSubWindow *w = host->area.activeSubWindow();
        return w ? qobject_cast<T *>(w->widget()) : nullptr;
    }
    int childCount() const
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int n = 0;
        for (QMdiSubWindow *w : host->area.subWindowList())
            n += w->widget() != nullptr && w->isVisible();
        return n;
    }
    // A table of the root opened apart from the windows, with its index
    // (so that changes made through it keep the tags true).
    std::unique_ptr<kv::dbf::Table> openTable(const QString &name, const QString &tag = QString())
    {
        auto t = std::make_unique<kv::dbf::Table>();
        t->open(dm->tablePath(QStringLiteral("DBF"), name));
        if (QFile::exists(dm->tablePath(QStringLiteral("DBF"), name, QStringLiteral(".cdx"))))
            t->openIndex();
        if (!tag.isEmpty())
            t->setOrder(tag);
        return t;
    }

    ScratchDir scratch;
    std::unique_ptr<kv::storage::TDMform> dm;
    std::unique_ptr<TestDocsHost> host;
    // Answers (with Esc) and remembers a balloon no test expected, so
    // that a wrong message fails the test instead of hanging it.
    std::unique_ptr<BalloonAnswerer> stray;
};

// Types text key by key, Cyrillic included (QTest::keyClicks knows only
// ASCII).
inline void TypeText(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// Lets the event loop run until the condition holds or a second passes.
template <class Condition> bool WaitFor(Condition condition)
{
    for (int i = 0; i < 100 && !condition(); ++i)
        QTest::qWait(10);
    return condition();
}

template <class T = QLineEdit> T *Control(QWidget *window, const char *name)
{
    T *w = window->findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

} // namespace kvtest
