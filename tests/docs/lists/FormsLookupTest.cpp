// Finding the FORMS record of a kind and user, and the per-user copy of a
// shared column list.
#include "FormsLookup.h"
#include "ListSettingsService.h"
#include "ListsRoot.h"

#include <gtest/gtest.h>

using kv::docs::FormsLookup;

namespace {

// Points forms at the list-settings service's FORMS table.
class FormsLookupTest : public kvtest::ListsRoot {
protected:
    void SetUp() override
    {
        ListsRoot::SetUp();
        forms = &dm->listSettings().forms();
    }

    // Appends a FORMS record with kind ID, variant ID1, user OPER and both memos, and returns its
    // record number for comparing with what the lookups return.
    uint32_t add(const QString &id, const QString &id1, int oper, const QString &list, const QString &colors)
    {
        forms->append();
        forms->setText(QStringLiteral("ID"), id);
        forms->setText(QStringLiteral("ID1"), id1);
        forms->setInteger(QStringLiteral("OPER"), oper);
        forms->setText(QStringLiteral("LIST"), list);
        forms->setText(QStringLiteral("COLORS"), colors);
        forms->post();
        return forms->recNo();
    }

    kv::dbf::Table *forms = nullptr;
};

} // namespace

// For column lists the user's own record with an empty ID1 wins over the shared one. Kinds match
// without regard to case, but only in full, and a kind containing a quote finds nothing.
TEST_F(FormsLookupTest, PrefersTheUsersRecordAndFallsBackToAnyones)
{
    // User 7 has no record yet, so the shared record is found; the table is left on it, which the
    // OPER 0 check relies on.
    const uint32_t shared = FormsLookup::findColumnList(*forms, QStringLiteral("PP"), 7);
    ASSERT_NE(shared, 0u);
    EXPECT_EQ(forms->integer(QStringLiteral("OPER")), 0);

    const uint32_t variant = add(QStringLiteral("PP"), QStringLiteral("X"), 7, QStringLiteral("variant"), QString());
    const uint32_t own = add(QStringLiteral("PP"), QString(), 7, QStringLiteral("own"), QStringLiteral("own colours"));
    EXPECT_EQ(FormsLookup::findColumnList(*forms, QStringLiteral("PP"), 7), own);
    EXPECT_EQ(FormsLookup::findColumnList(*forms, QStringLiteral("pp"), 8), shared);
    // The colour lookup ignores the list variant.
    EXPECT_EQ(FormsLookup::findColours(*forms, QStringLiteral("PP"), 7), variant);
    EXPECT_EQ(FormsLookup::findColours(*forms, QStringLiteral("PP"), 8), shared);
    // Kinds that begin alike are not confused.
    add(QStringLiteral("PPX"), QString(), 9, QStringLiteral("other kind"), QString());
    EXPECT_EQ(FormsLookup::findColumnList(*forms, QStringLiteral("PP"), 9), shared);
    EXPECT_EQ(FormsLookup::findColumnList(*forms, QStringLiteral("NONE"), 0), 0u);
    EXPECT_EQ(FormsLookup::findColours(*forms, QStringLiteral("NONE"), 0), 0u);
    EXPECT_EQ(FormsLookup::findColumnList(*forms, QStringLiteral("P'P"), 0), 0u);
}

TEST_F(FormsLookupTest, AFirstLookOfAnotherUserCopiesTheSharedRecordOnce)
{
    // The first lookup for user 5 appends one copy of the shared record with OPER 5 and the same
    // memo bytes. Later calls reuse it, user 0 gets the shared record, and an unknown kind returns
    // 0 without appending.
    const uint32_t shared = FormsLookup::findColumnList(*forms, QStringLiteral("ORG"), 0);
    // Raw memo bytes are kept so the copy can be compared byte for byte.
    const QByteArray list = forms->memoBytes(QStringLiteral("LIST"));
    const QByteArray colors = forms->memoBytes(QStringLiteral("COLORS"));
    const uint32_t before = forms->recordCount();

    const uint32_t copy = FormsLookup::columnListForUser(*forms, QStringLiteral("ORG"), 5);
    ASSERT_NE(copy, shared);
    EXPECT_EQ(forms->recordCount(), before + 1);
    forms->go(copy);
    EXPECT_EQ(forms->integer(QStringLiteral("OPER")), 5);
    EXPECT_EQ(forms->text(QStringLiteral("ID")), QStringLiteral("ORG"));
    EXPECT_EQ(forms->memoBytes(QStringLiteral("LIST")), list);
    EXPECT_EQ(forms->memoBytes(QStringLiteral("COLORS")), colors);

    EXPECT_EQ(FormsLookup::columnListForUser(*forms, QStringLiteral("ORG"), 5), copy);
    EXPECT_EQ(FormsLookup::columnListForUser(*forms, QStringLiteral("ORG"), 0), shared);
    EXPECT_EQ(forms->recordCount(), before + 1);
    EXPECT_EQ(FormsLookup::columnListForUser(*forms, QStringLiteral("NONE"), 5), 0u);
    EXPECT_EQ(forms->recordCount(), before + 1);
}
