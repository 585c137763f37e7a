#pragma once
// What the tests of payment orders share: one QApplication on the offscreen
// platform, a root built once from the delivered data set and copied for
// each test with a settings record of the test's choice, orders written
// straight into PP, and an answerer for the message balloons.
#include "DeliveredRoot.h"
#include "MessageContext.h"
#include "PaymentOrder.h"
#include "PaymentOrderRecord.h"
#include "TDMform.h"
#include "TestSupport.h"
#include "TfRgnDialog.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace kvtest {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_orders";
        static char *argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication *app_ = nullptr;
};

// A fresh copy of the delivered root with one settings record and a data
// module; own organisation 1 ("Рога и копыта").
class OrdersRoot {
public:
    OrdersRoot()
    {
        EXPECT_TRUE(copyDeliveredRoot(dir_.path("root")));
        dm = std::make_unique<kv::storage::TDMform>(path());
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("ZSETUP"), QString(), dm->TableSet);
        dm->TableSet.append();
        dm->TableSet.post();
        kv::common::MessageContext::setDataModule(dm.get());
    }
    ~OrdersRoot()
    {
        kv::common::MessageContext::setDataModule(nullptr);
        dm.reset();
    }

    QString path(const QString &relative = QString()) const
    {
        return relative.isEmpty() ? dir_.path("root") : dir_.path("root") + QLatin1Char('/') + relative;
    }

    void setSetting(const QString &field, const QVariant &value)
    {
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("ZSETUP"), QString(), dm->TableSet);
        dm->TableSet.first();
        dm->ReplaceFi(dm->TableSet, field, value);
    }

    // Writes an order of organisation `org` and returns its record number.
    uint32_t addOrder(qint64 num, const QDate &date, int org = 1, double sum = 0, int payee = 0,
        const QString &purpose = QString(), bool executed = false)
    {
        kv::storage::PaymentOrder o;
        o.num = num;
        o.dat = date;
        o.orgPlat = org;
        o.sum = sum;
        o.orgPol = payee;
        o.namePol = payee ? dm->NameOrg(payee, false) : QString();
        o.purpose = purpose;
        o.ok = executed;
        o.vidPl = QStringLiteral("Электронно");
        return addOrder(o);
    }
    uint32_t addOrder(const kv::storage::PaymentOrder &o)
    {
        kv::dbf::Table pp;
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), pp);
        return kv::storage::PaymentOrderRecord::store(pp, o, 0);
    }
    kv::storage::PaymentOrder readOrder(uint32_t recNo)
    {
        kv::dbf::Table pp;
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), pp);
        pp.go(recNo);
        return kv::storage::PaymentOrderRecord::read(pp);
    }
    uint32_t orderCount()
    {
        kv::dbf::Table pp;
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QString(), pp);
        return pp.visibleCount();
    }

    std::unique_ptr<kv::storage::TDMform> dm;

private:
    ScratchDir dir_;
};

// Shows the test main window and makes it the active one, so that focus
// moves as it does for the user.
template <class Host> void showActive(Host &host)
{
    host.area.show();
    QApplication::setActiveWindow(&host.area);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&host.area));
}

// Answers every balloon that opens while it lives with a key and keeps the
// texts shown.
class BalloonAnswerer {
public:
    explicit BalloonAnswerer(Qt::Key key = Qt::Key_Return)
        : key_(key)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *b = qobject_cast<kv::common::TfRgnDialog *>(w);
                if (!b || !b->isVisible() || b->property("kvAnswered").toBool())
                    continue;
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

} // namespace kvtest
