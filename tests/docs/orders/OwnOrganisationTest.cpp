// Which organisation the program works for when the settings name none or
// one that is gone, on the delivered organisations (codes 1 to 4, code 1
// marked as own).
#include "OwnOrganisation.h"
#include "OrdersTestSupport.h"

using kv::docs::OwnOrganisation;

namespace {

struct ChoiceCase {
    const char *what;
    int stored;
    QList<int> marked;
    QList<int> deleted;
    int expected;
};

TEST(OwnOrganisation, ChosenFromTheSettingsOrTheMarks)
{
    const ChoiceCase cases[] = {
        {"first start: the delivered mark", 0, {1}, {}, 1},
        {"several marked: the first by code", 0, {4, 3}, {}, 3},
        {"the chosen one stays, marked or not", 4, {1}, {}, 4},
        {"a chosen organisation that is gone", 99, {1}, {}, 1},
        {"a deleted card is no choice", 1, {1, 3}, {1}, 3},
        {"nothing marked", 0, {}, {}, 0},
    };
    for (const ChoiceCase &c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::OrdersRoot root;
        kv::dbf::Table orgs;
        root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SPR_ORG"), QString(), orgs);
        for (bool ok = orgs.first(); ok; ok = orgs.next()) {
            const int code = int(orgs.integer(QStringLiteral("COD")));
            orgs.setLogical(QStringLiteral("MYLABEL"), c.marked.contains(code));
            orgs.post();
            if (c.deleted.contains(code))
                orgs.deleteRecord();
        }
        EXPECT_EQ(OwnOrganisation::choose(*root.dm, c.stored), c.expected);
    }
}

} // namespace
