#pragma once
// A data root built from the delivered data set (kvdbf mkroot) with a data
// module and a docs host on it, plus helpers that add payment orders and
// answer the balloons and message boxes a journal shows.
#include "DeliveredRoot.h"
#include "MessageContext.h"
#include "TDMform.h"
#include "TestDocsHost.h"
#include "TestSupport.h"
#include "TfRgnDialog.h"

#include "Table.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace kvtest {

// One QApplication for the whole run, on the offscreen platform.
inline void ensureApplication()
{
    if (QApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_journal";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

struct Order {
    int org;
    int num;
    QDate date;
    double sum = 100;
    bool executed = false;
    QString kbk = QString();
};

class JournalRoot {
public:
    JournalRoot()
    {
        ensureApplication();
        EXPECT_TRUE(copyDeliveredRoot(dir.path()));
        QDir().mkpath(dir.path(QStringLiteral("WORK")));
        dm = std::make_unique<kv::storage::TDMform>(dir.path());
        kv::common::MessageContext::setDataModule(dm.get());
        host = std::make_unique<TestDocsHost>(*dm);
    }
    ~JournalRoot()
    {
        host.reset();
        kv::common::MessageContext::setDataModule(nullptr);
    }

    QString dbf(const QString &name) const { return dir.path(QStringLiteral("DBF/") + name + QStringLiteral(".dbf")); }

    void addOrders(const std::vector<Order> &orders)
    {
        kv::dbf::Table pp;
        pp.open(dbf(QStringLiteral("PP")));
        pp.openIndex();
        pp.beginBatch();
        for (const Order &o : orders) {
            pp.append();
            pp.setInteger(QStringLiteral("ORG_PLAT"), o.org);
            pp.setInteger(QStringLiteral("NUM"), o.num);
            pp.setDate(QStringLiteral("DAT"), o.date);
            pp.setNumber(QStringLiteral("SUM"), o.sum);
            pp.setLogical(QStringLiteral("OK"), o.executed);
            pp.setText(QStringLiteral("P4"), o.kbk);
            pp.setText(QStringLiteral("WHAT"), QStringLiteral("Оплата %1").arg(o.num));
            pp.post();
        }
        pp.endBatch();
    }

    void setStopEdit(const QDate &date)
    {
        kv::dbf::Table set;
        set.open(dbf(QStringLiteral("ZSETUP")));
        if (set.recordCount() == 0)
            set.append();
        else
            set.first();
        set.setDate(QStringLiteral("STOPEDIT"), date);
        set.post();
    }

    ScratchDir dir;
    std::unique_ptr<kv::storage::TDMform> dm;
    std::unique_ptr<TestDocsHost> host;
};

// Types text into a widget as key presses carrying the characters (QTest
// maps only ASCII characters to keys).
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Answers every balloon that opens while it lives with a key, and every
// standard message box with its default button; remembers their texts.
class DialogAnswerer {
public:
    explicit DialogAnswerer(Qt::Key key = Qt::Key_Return)
        : key_(key)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || w->property("kvAnswered").toBool())
                    continue;
                if (auto *b = qobject_cast<kv::common::TfRgnDialog *>(w)) {
                    b->setProperty("kvAnswered", true);
                    texts << b->text();
                    QTest::keyClick(b, key_);
                } else if (auto *m = qobject_cast<QMessageBox *>(w)) {
                    m->setProperty("kvAnswered", true);
                    texts << m->windowTitle() + QStringLiteral(": ") + m->text();
                    m->accept();
                }
            }
        });
        timer_.start();
    }
    QStringList texts;

private:
    Qt::Key key_;
    QTimer timer_;
};

} // namespace kvtest
