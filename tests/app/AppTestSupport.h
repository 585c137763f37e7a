#pragma once
// Helpers of the window tests: a data root with a data module, answering
// the next balloon, recording sounds.
#include "MessageButtons.h"
#include "MessageContext.h"
#include "SoundPlayer.h"
#include "TDMform.h"
#include "TestRoot.h"
#include "TestSupport.h"
#include "TfRgnDialog.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace kvtest {

// The item of that caption in a menu or any of its submenus, or null.
inline QAction *menuItem(QMenu *menu, const QString &caption)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == caption)
            return a;
        if (a->menu())
            if (QAction *inner = menuItem(a->menu(), caption))
                return inner;
    }
    return nullptr;
}

// A fresh root with every table, and a data module on it.
struct AppRoot {
    ScratchDir dir;
    std::unique_ptr<kv::storage::TDMform> dm;
    AppRoot()
    {
        makeRoot(dir.path(), QStringLiteral("2503"));
        QDir().mkpath(dir.path(QStringLiteral("WORK")));
        dm = std::make_unique<kv::storage::TDMform>(dir.path());
        kv::common::MessageContext::setDataModule(dm.get());
    }
    ~AppRoot() { kv::common::MessageContext::setDataModule(nullptr); }
};

// Answers every balloon that opens from now on with a key, and remembers
// their texts and kinds; a standard message box is accepted and its text
// remembered too.
class BalloonAnswerer {
public:
    explicit BalloonAnswerer(Qt::Key key = Qt::Key_Return)
        : key_(key)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *m = qobject_cast<QMessageBox *>(w);
                    m && m->isVisible() && !m->property("kvAnswered").toBool()) {
                    m->setProperty("kvAnswered", true);
                    boxes << m->text();
                    m->accept();
                    continue;
                }
                auto *b = qobject_cast<kv::common::TfRgnDialog *>(w);
                if (!b || !b->isVisible() || b->property("kvAnswered").toBool())
                    continue;
                // Marked on the balloon itself: a later balloon may reuse the address.
                b->setProperty("kvAnswered", true);
                if (seen)
                    seen(b->text());
                texts << b->text();
                kinds << b->kind();
                tails << b->hasTail();
                QTest::keyClick(b, key_);
            }
        });
        timer_.start();
    }
    QStringList texts, boxes;
    // Called with a balloon's text while it is still shown.
    std::function<void(const QString &)> seen;
    QList<kv::common::MsgKind> kinds;
    QList<bool> tails;

private:
    Qt::Key key_;
    QTimer timer_;
};

// Sounds started while it lives.
class SoundRecorder {
public:
    SoundRecorder()
    {
        kv::common::SoundPlayer::setRecorder([this](const QString &f) { played << f; });
    }
    ~SoundRecorder() { kv::common::SoundPlayer::setRecorder({}); }
    QStringList played;
};

} // namespace kvtest
