#pragma once
// A copy of the delivered data root for every test, its data module and a
// test host.
#include "DeliveredRoot.h"
#include "EngineSettings.h"
#include "TDMform.h"
#include "Table.h"
#include "TestDocsHost.h"
#include "TestSupport.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace kvtest {

class ListsRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        kv::dbf::EngineSettings::instance() = kv::dbf::EngineSettings();
        ASSERT_TRUE(copyDeliveredRoot(dir.path(QStringLiteral("root"))));
        dm = std::make_unique<kv::storage::TDMform>(dir.path(QStringLiteral("root")));
        host = std::make_unique<TestDocsHost>(*dm);
        host->user = 0;
    }
    void TearDown() override
    {
        host.reset();
        dm.reset();
    }

    QString dbf(const QString &table) const { return dir.path(QStringLiteral("root/DBF/")) + table + ".dbf"; }

    // A table of the root opened on its own, with its index.
    std::unique_ptr<kv::dbf::Table> open(const QString &table)
    {
        auto t = std::make_unique<kv::dbf::Table>();
        t->open(dbf(table));
        if (QFile::exists(dir.path(QStringLiteral("root/DBF/")) + table + ".cdx"))
            t->openIndex();
        return t;
    }

    struct Order {
        int num;
        double sum;
        bool ok;
        QString p4;
    };
    // Payment orders of own organisation 1, dated in the current month.
    void addOrders(std::initializer_list<Order> orders)
    {
        auto pp = open(QStringLiteral("PP"));
        for (const Order &o : orders) {
            pp->append();
            pp->setInteger(QStringLiteral("NUM"), o.num);
            pp->setInteger(QStringLiteral("ORG_PLAT"), 1);
            pp->setDate(QStringLiteral("DAT"), QDate::currentDate());
            pp->setNumber(QStringLiteral("SUM"), o.sum);
            pp->setLogical(QStringLiteral("OK"), o.ok);
            pp->setText(QStringLiteral("P4"), o.p4);
            pp->post();
        }
    }

    ScratchDir dir;
    std::unique_ptr<kv::storage::TDMform> dm;
    std::unique_ptr<TestDocsHost> host;
};

} // namespace kvtest
