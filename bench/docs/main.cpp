// The journal against the size of its table: opening the order journal of
// one own organisation, scrolling, filtering and the quick search among the
// organisations, at full size and at a tenth of it. The ratios show that a
// journal costs the rows it shows plus one walk of the index over its
// range, never a load of the table.
//   bench_docs [--orders N] [--orgs N]   (defaults 1 000 000 and 100 000)
#include "BenchClock.h"
#include "FilterMenu.h"
#include "JournalListModel.h"
#include "TDMform.h"
#include "TFormDoc.h"
#include "TestDocsHost.h"
#include "TestRoot.h"

#include "RootConfig.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

using kv::dbf::Table;
using kv::docs::TFormDoc;

using kvbench::seconds;

namespace {

// Organisations with codes 1 to 10 carry MYLABEL and are the payers; order i is paid by
// organisation i % 10 + 1.
constexpr int kOwnOrganisations = 10;

// Lets the grid lay out and paint the rows it shows.
void paint(QWidget *w)
{
    // Events are processed both before and after the forced repaint, so layout posted by the timed
    // step and anything queued by the paint fall inside the measured span.
    QApplication::processEvents();
    w->repaint();
    QApplication::processEvents();
}

QString orgName(uint32_t i, uint32_t orgs)
{
    // Names in another order than the codes, so the name key is a real walk.
    const uint32_t n = uint32_t((uint64_t(i) * 7919u) % orgs);
    // Example: i = 1 with orgs = 100000 gives n = 7919 and "ФИРМА 0007919"; the seven-digit zero
    // padding makes the names sort as their numbers do.
    return QStringLiteral("ФИРМА %1").arg(n, 7, 10, QLatin1Char('0'));
}

void fillForms(const QString &root)
{
    Table forms;
    forms.open(root + QStringLiteral("/DBF/FORMS.dbf"));
    // Writes one FORMS row per journal kind: its column list joined by CRLF and its colour rules.
    const auto add = [&](const QString &kind, const QString &list, const QString &colours) {
        forms.append();
        forms.setText(QStringLiteral("ID"), kind);
        forms.setInteger(QStringLiteral("OPER"), 0);
        forms.setText(QStringLiteral("LIST"), list);
        forms.setText(QStringLiteral("COLORS"), colours);
        forms.post();
    };
    const QString line = QStringLiteral(
        "Name=\"%1\", Caption=\"%2\", Width=%3, Sprav=\"%4\", UseSprav=%5, ReadOnly=true, Fixed=false;");
    // The PP journal has six columns, ORG_POL looked up in the ORG list; its second colour rule
    // tests OK, the field the SELECT row below filters on.
    add(QStringLiteral("PP"),
        QStringList {line.arg("NUM", "Номер", "60", "", "false"), line.arg("DAT", "Дата", "75", "", "false"),
            line.arg("SUM", "Сумма", "100", "", "false"), line.arg("ORG_POL", "Получатель", "250", "ОРГ", "true"),
            line.arg("WHAT", "Назначение платежа", "350", "", "false"), line.arg("OK", "Исп.", "35", "", "false")}
            .join(QStringLiteral("\r\n")),
        QStringLiteral("Name=\"\", Condition=\"\", Column=0, Color=\"16777215\", Font=\"0\", Srift=\"\", Size=\"9\", "
                       "Bold=false, Italic=false, UnderLine=false, StrikeOut=false;\r\n"
                       "Name=\"Исполненные\", Condition=\"OK\", Column=0, Color=\"14348258\", Font=\"0\", Srift=\"\", "
                       "Size=\"9\", Bold=false, Italic=false, UnderLine=false, StrikeOut=false;"));
    add(QStringLiteral("ORG"),
        QStringList {line.arg("COD", "Код", "45", "", "false"), line.arg("NAME", "Наименование", "300", "", "false"),
            line.arg("INN", "ИНН", "100", "", "false"), line.arg("MYLABEL", "Своя", "35", "", "false")}
            .join(QStringLiteral("\r\n")),
        QString());

    // One SELECT entry for PP, with EVAL "OK", is the only filter item, which is why measure
    // toggles item 0.
    Table select;
    select.open(root + QStringLiteral("/DBF/SELECT.dbf"));
    select.openIndex();
    select.append();
    select.setText(QStringLiteral("ID"), QStringLiteral("PP"));
    select.setInteger(QStringLiteral("NPP"), 1);
    select.setText(QStringLiteral("NAME"), QStringLiteral("Исполненные"));
    select.setText(QStringLiteral("EVAL"), QStringLiteral("OK"));
    select.setLogical(QStringLiteral("FFIL"), true);
    select.setInteger(QStringLiteral("FLAG"), 1);
    select.post();
}

// A root with `orders` payment orders of ten own organisations and `orgs`
// organisations, written with the engine's batch appends.
void fillRoot(const QString &root, uint32_t orders, uint32_t orgs)
{
    kvtest::makeRoot(root, QString::fromLatin1(kv::storage::RootConfig::kDefaultUsersTablePassword));
    QDir(root).mkpath(QStringLiteral("WORK"));
    fillForms(root);

    Table org;
    org.open(root + QStringLiteral("/DBF/SPR_ORG.dbf"), Table::Mode::Exclusive);
    org.openIndex();
    org.beginBatch();
    for (uint32_t i = 1; i <= orgs; ++i) {
        org.append();
        org.setInteger(QStringLiteral("COD"), i);
        org.setText(QStringLiteral("NAME"), orgName(i, orgs));
        org.setText(QStringLiteral("INN"), QString::number(7700000000ull + i));
        org.setLogical(QStringLiteral("MYLABEL"), i <= uint32_t(kOwnOrganisations));
        org.post();
    }
    org.endBatch();

    Table pp;
    pp.open(root + QStringLiteral("/DBF/PP.dbf"), Table::Mode::Exclusive);
    pp.openIndex();
    pp.beginBatch();
    for (uint32_t i = 0; i < orders; ++i) {
        pp.append();
        // Each payer gets consecutive numbers: orders 0 to 9 all have NUM 1, orders 10 to 19 have
        // NUM 2, wrapping after 5000 numbers per payer.
        pp.setInteger(QStringLiteral("NUM"), i / kOwnOrganisations % 5000 + 1);
        pp.setInteger(QStringLiteral("ORG_PLAT"), i % kOwnOrganisations + 1);
        pp.setInteger(QStringLiteral("ORG_POL"), i % orgs + 1);
        // One year per 5000 numbers of each payer: order 50000 gives 50000 / 10 / 5000 = 1 and the
        // date 2016-01-01, so the default million orders span twenty years.
        pp.setDate(QStringLiteral("DAT"), QDate(2015, 1, 1).addDays(int(i / kOwnOrganisations / 5000 * 365)));
        pp.setNumber(QStringLiteral("SUM"), double(i % 100000) + 0.5);
        // Every third order is marked done, so the filter keeps a third of the journal.
        pp.setLogical(QStringLiteral("OK"), i % 3 == 0);
        pp.setText(QStringLiteral("WHAT"), QStringLiteral("Оплата по счету № %1, НДС не облагается").arg(i));
        pp.post();
    }
    pp.endBatch();
}

struct Figures {
    // Seconds of each timed step of measure, the first three on the PP journal and the rest on the
    // ORG journal.
    double open = 0, scrollTop = 0, filter = 0, orgOpen = 0, orgEnd = 0, nameKey = 0, quickSearch = 0;
};

Figures measure(const QString &root, uint32_t orgs)
{
    Figures f;
    kv::storage::TDMform dm(root);
    kvtest::TestDocsHost host(dm);
    host.area.show();

    TFormDoc *pp = nullptr;
    f.open = seconds([&] {
        pp = TFormDoc::Open(host, QStringLiteral("PP"), 1);
        paint(pp);
    });
    // The grid is found by object name; a grid under another name would give nullptr here.
    auto *ppGrid = pp->findChild<QTableView *>(QStringLiteral("RxDBGrid1"));
    f.scrollTop = seconds([&] {
        ppGrid->scrollToTop();
        paint(pp);
    });
    f.filter = seconds([&] {
        // Toggles the first filter item, the "Исполненные" entry written by fillForms.
        pp->filterMenu()->toggleItem(0);
        paint(pp);
    });

    TFormDoc *org = nullptr;
    f.orgOpen = seconds([&] {
        org = TFormDoc::Open(host, QStringLiteral("ORG"), 0);
        paint(org);
    });
    auto *orgGrid = org->findChild<QTableView *>(QStringLiteral("RxDBGrid1"));
    f.orgEnd = seconds([&] {
        orgGrid->scrollToBottom();
        paint(org);
    });
    // The name order visits the records out of their physical order.
    f.nameKey = seconds([&] {
        org->applyKey(1);
        paint(org);
    });
    f.quickSearch = seconds([&] {
        org->startQuickSearch();
        // Looks for the middle organisation: with orgs = 100000, 50000 * 7919 % 100000 = 50000
        // gives "ФИРМА 0050000"; at a tenth, 5000 gives "ФИРМА 0005000".
        org->findChild<QLineEdit *>(QStringLiteral("EditFind"))->setText(orgName(orgs / 2, orgs));
        org->quickSearch();
        paint(org);
    });
    return f;
}

void print(const char *figure, uint32_t large, uint32_t small, double big, double little)
{
    // The large size is printed as ours and the small one as the peer: 0.5 s against 0.05 s prints
    // ratio=10.00, while a cost that does not grow with the table stays near 1; a zero small time
    // prints 0.
    std::printf("%s_%u ours=%.4f %s_%u=%.4f ratio=%.2f\n", figure, large, big, figure, small, little,
        little > 0 ? big / little : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform lets the widgets be built and painted without a display; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    uint32_t orders = 1000000, orgs = 100000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--orders") == 0)
            orders = uint32_t(std::stoul(argv[i + 1]));
        else if (std::strcmp(argv[i], "--orgs") == 0)
            orgs = uint32_t(std::stoul(argv[i + 1]));
    }
    // Only the program name reaches QApplication, so Qt never sees the bench flags; qargc lives to
    // the end of main, as QApplication needs.
    int qargc = 1;
    QApplication app(qargc, argv);

    QTemporaryDir largeRoot, smallRoot;
    std::fprintf(stderr, "building a root of %u orders and %u organisations...\n", orders, orgs);
    fillRoot(largeRoot.path(), orders, orgs);
    std::fprintf(stderr, "building a root of %u orders and %u organisations...\n", orders / 10, orgs / 10);
    fillRoot(smallRoot.path(), orders / 10, orgs / 10);

    // The journal of an own organisation with 100 orders, against the
    // large one: opening must not grow with the orders.
    QTemporaryDir tinyRoot;
    // With the default 100 000 organisations the tiny root gets 1000 orders and 100 organisations;
    // the floor of 10 keeps all ten own organisations present for a small --orgs.
    const uint32_t tinyOrders = 100 * kOwnOrganisations, tinyOrgs = std::max<uint32_t>(10, orgs / 1000);
    std::fprintf(stderr, "building a root of %u orders and %u organisations...\n", tinyOrders, tinyOrgs);
    fillRoot(tinyRoot.path(), tinyOrders, tinyOrgs);

    // Its figures are discarded, so the large and small runs both start with the code and files
    // already touched.
    measure(smallRoot.path(), orgs / 10); // warm the page cache and the code once
    const Figures big = measure(largeRoot.path(), orgs);
    const Figures little = measure(smallRoot.path(), orgs / 10);
    // The first run on the tiny root is discarded as well, so only its second run is compared.
    measure(tinyRoot.path(), tinyOrgs);
    const Figures tiny = measure(tinyRoot.path(), tinyOrgs);
    print("journal_open_pp", orders, orders / 10, big.open, little.open);
    // Compares the large journal with the tiny one of 100 orders per payer.
    print("journal_open_pp", orders, tinyOrders, big.open, tiny.open);
    print("journal_scroll_top_pp", orders, orders / 10, big.scrollTop, little.scrollTop);
    print("journal_filter_pp", orders, orders / 10, big.filter, little.filter);
    print("journal_open_org", orgs, orgs / 10, big.orgOpen, little.orgOpen);
    print("journal_scroll_end_org", orgs, orgs / 10, big.orgEnd, little.orgEnd);
    print("journal_name_key_org", orgs, orgs / 10, big.nameKey, little.nameKey);
    print("journal_quick_search_org", orgs, orgs / 10, big.quickSearch, little.quickSearch);
    return 0;
}
