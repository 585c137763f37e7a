// Start-up check and index repair on a data root as it grows: the check
// must cost the same with a million payment orders as with a hundred, and
// a full repair must grow linearly with the records.
#include "BenchClock.h"
#include "IndexRepair.h"
#include "RootConfig.h"
#include "StartupCheck.h"
#include "TDMform.h"
#include "TestRoot.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

using namespace kv::storage;
using kv::dbf::Table;

using kvbench::seconds;

namespace {

// A root whose PP holds `orders` payment orders of ten own organisations.
void fillRoot(const QString &root, uint32_t orders)
{
    kvtest::makeRoot(root, QString::fromLatin1(RootConfig::kDefaultUsersTablePassword));
    QDir(root).mkpath(QStringLiteral("WORK"));
    Table pp;
    pp.open(root + QStringLiteral("/DBF/PP.dbf"), Table::Mode::Exclusive);
    pp.openIndex();
    pp.beginBatch();
    for (uint32_t i = 0; i < orders; ++i) {
        pp.append();
        pp.setInteger(QStringLiteral("NUM"), i % 5000 + 1);
        pp.setInteger(QStringLiteral("ORG_PLAT"), i % 10 + 1);
        pp.setDate(QStringLiteral("DAT"), QDate(2020, 1, 1).addDays(int(i % 2500)));
        pp.setNumber(QStringLiteral("SUM"), double(i % 100000) + 0.5);
        pp.setText(QStringLiteral("WHAT"), QStringLiteral("Оплата по счету № %1, НДС не облагается").arg(i));
        pp.post();
    }
    pp.endBatch();
}

double startupCheck(const QString &root)
{
    return seconds([&] {
        TDMform dm(root);
        StartupCheck check(dm);
        check.run();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    uint32_t large = 1000000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--records") == 0)
            large = uint32_t(std::stoul(argv[i + 1]));
    const uint32_t small = 100;

    QTemporaryDir smallRoot, largeRoot;
    fillRoot(smallRoot.path(), small);
    std::fprintf(stderr, "building a root of %u payment orders...\n", large);
    fillRoot(largeRoot.path(), large);

    startupCheck(smallRoot.path()); // warm both roots once: the first run creates the working directories
    startupCheck(largeRoot.path());
    const double checkSmall = startupCheck(smallRoot.path());
    const double checkLarge = startupCheck(largeRoot.path());
    std::printf("startup_check_%u ours=%.3f startup_check_%u=%.3f ratio=%.2f\n", large, checkLarge, small, checkSmall,
        checkLarge / checkSmall);

    TDMform dm(largeRoot.path());
    const double repair = seconds([&] { IndexRepair(dm).repairTables(IndexRepair::repairList(dm)); });
    std::printf("reindex_all_%u ours=%.3f per_100k=%.3f\n", large, repair, repair * 100000.0 / large);
    return 0;
}
