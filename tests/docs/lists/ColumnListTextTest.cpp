// The column-list text: the written form, reading it back, lines naming
// fields the table lacks, and damaged texts.
#include "ColumnListText.h"
#include "ListsRoot.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using kv::docs::ColumnListText;
using kv::docs::InfoList;

namespace {

// Builds the field-type lookup that decode takes: each listed name maps to its one-letter type,
// and any other name maps to a null QChar. The vector is captured by value, so the lambda stays
// valid after the initializer list is gone.
ColumnListText::FieldTypeLookup fields(std::initializer_list<std::pair<const char *, char>> list)
{
    std::vector<std::pair<QString, QChar>> known;
    for (const auto &[name, type] : list)
        known.emplace_back(QString::fromLatin1(name), QChar::fromLatin1(type));
    return [known](const QString &name) {
        for (const auto &[n, t] : known)
            if (n == name)
                return t;
        return QChar();
    };
}

} // namespace

// Keys come in a fixed order, strings in double quotes, numbers and booleans bare, and the line
// ends with ";". A double quote inside the caption is written as a single quote so it cannot end
// the value early, and editable=false is written as ReadOnly=true.
TEST(ColumnListText, WritesTheLineInItsFixedForm)
{
    InfoList c;
    c.fieldName = QStringLiteral("BANK1");
    c.caption = QStringLiteral("Банк \"основной\"");
    c.width = 200;
    c.sprav = QStringLiteral("БАНК");
    c.useSprav = true;
    c.editable = false;
    c.fixed = true;
    EXPECT_EQ(ColumnListText::encodeLine(c),
        QStringLiteral("Name=\"BANK1\", Caption=\"Банк 'основной'\", Width=200, Sprav=\"БАНК\", "
                       "UseSprav=true, ReadOnly=true, Fixed=true;"));
}

// Round trip through encode and decode: the kind comes from the decode argument and the field type
// from the lookup, neither from the text; the quoted caption keeps its ", " and the negative width
// survives.
TEST(ColumnListText, ReadsBackWhatItWrote)
{
    std::vector<InfoList> columns(2);
    columns[0].fieldName = QStringLiteral("NUM");
    columns[0].caption = QStringLiteral("Номер, №");
    columns[0].width = 60;
    columns[1].fieldName = QStringLiteral("STATUS");
    columns[1].caption = QStringLiteral("Статус");
    columns[1].sprav = QStringLiteral("STATPLAT");
    columns[1].width = -5;
    columns[1].editable = true;
    columns[1].useSprav = true;

    const auto back = ColumnListText::decode(
        ColumnListText::encode(columns), QStringLiteral("PP"), fields({{"NUM", 'N'}, {"STATUS", 'C'}}));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].caption, QStringLiteral("Номер, №"));
    EXPECT_EQ(back[0].fieldType, QLatin1Char('N'));
    EXPECT_EQ(back[0].width, 60);
    EXPECT_FALSE(back[0].editable);
    EXPECT_EQ(back[1].kind, QStringLiteral("PP"));
    EXPECT_EQ(back[1].sprav, QStringLiteral("STATPLAT"));
    EXPECT_EQ(back[1].width, -5);
    EXPECT_TRUE(back[1].editable);
    EXPECT_TRUE(back[1].useSprav);
    EXPECT_FALSE(back[1].fixed);
}

TEST(ColumnListText, ReadsLooseAndDamagedLines)
{
    struct Case {
        const char *text;
        std::vector<const char *> fields; // field names read, in order
    };
    // Every case is decoded against a table that has only NUM and SUM, so a line naming GONE is
    // dropped while its neighbours are kept.
    const Case cases[] = {
        // A field the table lacks is skipped, the others stay.
        {"Name=\"NUM\", Caption=\"a\";\r\nName=\"GONE\", Caption=\"b\";\r\nName=\"SUM\", Caption=\"c\";",
            {"NUM", "SUM"}},
        // Blank lines, LF only, lower-case keys and names.
        {"\n\n  \nname=\"num\", caption=\"a\";\nNAME=\"sum\";\n", {"NUM", "SUM"}},
        // A pair counts only when "," or ";" follows it.
        {"Name=\"NUM\"", {}},
        // An unclosed quote swallows the rest of its line only.
        {"Name=\"NUM, Caption=x;\r\nName=\"SUM\";", {"SUM"}},
        {"", {}},
        {"just some words", {}},
        {";;;,,,===\"\"", {}},
    };
    // The case text is streamed into a failure message to show which input broke.
    for (const Case &c : cases) {
        const auto got = ColumnListText::decode(
            QString::fromUtf8(c.text), QStringLiteral("PP"), fields({{"NUM", 'N'}, {"SUM", 'N'}}));
        QStringList names;
        for (const InfoList &i : got)
            names << i.fieldName;
        QStringList want;
        for (const char *f : c.fields)
            want << QString::fromLatin1(f);
        EXPECT_EQ(names, want) << c.text;
    }
}

// Digits are picked out of "1x2" to give 12, and the reference name is upper-cased, Cyrillic
// included. UseSprav accepts 1 and ReadOnly accepts upper-case TRUE, while yes leaves Fixed off.
TEST(ColumnListText, UpperCasesTheReferenceAndReadsNumbersLoosely)
{
    const auto got = ColumnListText::decode(
        QStringLiteral("Name=\"NUM\", Width=\"1x2\", Sprav=\"орг\", UseSprav=1, ReadOnly=TRUE, Fixed=yes;"),
        QStringLiteral("PP"), fields({{"NUM", 'N'}}));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].width, 12);
    EXPECT_EQ(got[0].sprav, QStringLiteral("ОРГ"));
    EXPECT_TRUE(got[0].useSprav);
    EXPECT_FALSE(got[0].editable);
    EXPECT_FALSE(got[0].fixed);
}

// Fixture alias, so the test gets a fresh root with FORMS and the kind tables.
class DeliveredColumnLists : public kvtest::ListsRoot { };

// The LIST memo of each delivered kind is decoded against that kind's own table. The list must not
// be empty, and every column's type must equal the table's type for that field.
TEST_F(DeliveredColumnLists, EveryKindReadsAgainstItsTable)
{
    struct Case {
        const char *kind, *table;
        int columns;
    };
    // A count of 0 means the number of columns is not checked for that kind.
    const Case cases[] = {{"PP", "PP", 9}, {"ORG", "SPR_ORG", 9}, {"BANK", "SPR_BANK", 0}, {"KBK", "KBK", 0}};
    auto forms = open(QStringLiteral("FORMS"));
    for (const Case &c : cases) {
        auto table = open(QString::fromLatin1(c.table));
        // locate returns 0 when FORMS has no record for the kind, and such kinds are skipped
        // rather than failed.
        const uint32_t rec = forms->locate(QStringLiteral("trim(ID)=='%1'").arg(QLatin1String(c.kind)));
        if (rec == 0)
            continue;
        const auto columns = ColumnListText::decode(
            forms->text(QStringLiteral("LIST")), QString::fromLatin1(c.kind), ColumnListText::fieldsOf(*table));
        EXPECT_FALSE(columns.empty()) << c.kind;
        if (c.columns) {
            EXPECT_EQ(int(columns.size()), c.columns) << c.kind;
        }
        for (const InfoList &col : columns)
            EXPECT_EQ(QChar::fromLatin1(table->fieldType(col.fieldName)), col.fieldType) << col.fieldName.toStdString();
    }
}
