// The attribute line as stored texts use it: what survives reading, what
// is dropped, what a writer gives back.
#include "AttrLine.h"
#include "DefinitionCodec.h"
#include "DefinitionError.h"

#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

struct LineCase {
    const char *line;
    const char *name; // expected NAME of the field, or nullptr to skip
    int len;
    bool complete;
};

TEST(AttrLine, FieldAttributesReadByTheStoredRules)
{
    const LineCase cases[] = {
        // quoted values keep commas, blanks and points
        {R"(Name="Сумма, руб.", Len="12";)", "Сумма, руб.", 12, true},
        // unquoted: blank and point dropped, cut at the comma
        {R"(Name=Сумма, руб., Len=12;)", "Сумма", 12, true},
        // a last pair without "," or ";" is lost
        {R"(Name="A", Len="12")", "A", 0, false},
        // "ё" is no letter of a name or value
        {R"(Name=Счёт;)", "Счт", 0, true},
        // digits in names are dropped: "L1en" is read as "LEN"
        {R"(Name="B", L1en=7;)", "B", 7, true},
        // attribute names are case-insensitive, "Aligh" is another spelling
        {R"(nAmE="C", lEn=3;)", "C", 3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        InfoColumn f;
        EXPECT_EQ(DefinitionCodec::applyLine(QString::fromUtf8(c.line), f), c.complete);
        EXPECT_EQ(f.name, QString::fromUtf8(c.name));
        EXPECT_EQ(f.len, c.len);
    }
}

TEST(AttrLine, AlignRulesAndUnknownNames)
{
    InfoColumn f;
    DefinitionCodec::applyLine(QStringLiteral("Name=\"X\", Aligh=2, Colour=5;"), f);
    EXPECT_EQ(f.align, 2);
    DefinitionCodec::applyLine(QStringLiteral("Name=\"X\";"), f);
    EXPECT_EQ(f.align, -1) << "a line resets the field to its defaults";
}

TEST(AttrLine, NonNumberWhereANumberBelongsIsAnError)
{
    InfoColumn f;
    for (const char *line : {"Name=\"X\", Len=\"12a\";", "Name=\"X\", Dec=\"\";", "Name=\"X\", Len=\"1 2\";"}) {
        SCOPED_TRACE(line);
        try {
            DefinitionCodec::applyLine(QString::fromUtf8(line), f);
            FAIL() << "no error";
        } catch (const DefinitionError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("не является целым числом")));
        }
    }
}

TEST(AttrLine, WriterSeparatesAndQuotes)
{
    AttrLineWriter w;
    w.quoted(QStringLiteral("Name"), QStringLiteral("a, b"));
    w.plain(QStringLiteral("Sum"), 1);
    EXPECT_EQ(w.line(), QStringLiteral("Name=\"a, b\", Sum=1;"));
}

} // namespace
