#pragma once
// A data root built from the delivered data set with `kvdbf mkroot` (once a
// run, then copied for every test), its data module and a test host.
#include "EngineSettings.h"
#include "TDMform.h"
#include "Table.h"
#include "TestDocsHost.h"
#include "TestSupport.h"

#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace kvtest {

inline const QString &deliveredRoot()
{
    static ScratchDir dir;
    static const bool built = [] {
        int code = -1;
        run(std::string(KV_BIN_DIR) + "/kvdbf mkroot " + quote(dir.path(QStringLiteral("root"))) + " --data "
                + quote(QStringLiteral(KV_DATA_DIR)) + " 2>&1",
            &code);
        return code == 0;
    }();
    static const QString path = built ? dir.path(QStringLiteral("root")) : QString();
    return path;
}

inline void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

class ListsRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        kv::dbf::EngineSettings::instance() = kv::dbf::EngineSettings();
        ASSERT_FALSE(deliveredRoot().isEmpty()) << "kvdbf mkroot failed";
        copyTree(deliveredRoot(), dir.path(QStringLiteral("root")));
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
