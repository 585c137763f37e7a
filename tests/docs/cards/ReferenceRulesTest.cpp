// Rules without windows: keys of the reference tables, cash-desk
// compaction, masks, and the entries of one unified-reference list on the
// delivered SPRONE.
#include "CardsTestSupport.h"
#include "CashDesks.h"
#include "DigitMask.h"
#include "ReferenceKeys.h"
#include "SprOneEntries.h"

using namespace kv::docs;

namespace {

// CodeKey right-aligns the code in five columns, so 12 gets three leading blanks. The list keys
// begin with the list id padded with blanks. A number then follows right-aligned. A code follows
// left-aligned with blanks after it.
TEST(ReferenceKeys, KeysMatchTheTags)
{
    EXPECT_EQ(CodeKey(12), QStringLiteral("   12"));
    EXPECT_EQ(SprOneNumberKey(QStringLiteral("FORM"), 5), QStringLiteral("FORM             5"));
    EXPECT_EQ(SprOneCodeKey(QStringLiteral("STATPLAT"), QStringLiteral("01")),
        QStringLiteral("STATPLAT       01                  "));
    // SprOneSearchKey turns text typed into the search field into a partial key of the given order
    // tag. The tag is matched without regard to case, as the "one_2" case shows.
    struct Case {
        const char *tag;
        const char *typed;
        QString key;
    };
    // Typed text is trimmed first. " 5 " under ONE_1 gives the same key as SprOneNumberKey(FORM,
    // 5). Under ONE_2 and ONE_3 the trimmed text follows the padded list id with no blanks after
    // it, so it can match as the beginning of a longer stored key.
    const Case cases[] = {
        {"ONE_1", " 5 ", QStringLiteral("FORM             5")},
        {"one_2", "01 ", QStringLiteral("FORM           01")},
        {"ONE_3", " НАЛОГ", QStringLiteral("FORM           НАЛОГ")},
    };
    // Each failure is labelled with its tag, since the cases share one assertion.
    for (const Case &c : cases)
        EXPECT_EQ(SprOneSearchKey(QLatin1String(c.tag), QStringLiteral("FORM"), QString::fromUtf8(c.typed)), c.key)
            << c.tag;
}

// CompactCashDesks moves the filled names to the front in their typed order and fills the rest
// with empty names. Every case here yields exactly five entries.
TEST(CashDesks, FilledNamesMoveUpInOrder)
{
    struct Case {
        QStringList typed, stored;
    };
    const QString a = QStringLiteral("Основная"), b = QStringLiteral("Вторая"), c = QStringLiteral("Третья");
    // " " counts as empty. An empty list gives five blanks. A sixth name is dropped: a, b, c, a,
    // b, c keeps a, b, c, a, b.
    const Case cases[] = {
        {{a, "", b, " ", c}, {a, b, c, "", ""}},
        {{"", "", "", "", a}, {a, "", "", "", ""}},
        {{}, {"", "", "", "", ""}},
        {{a, b, c, a, b, c}, {a, b, c, a, b}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(CompactCashDesks(k.typed), k.stored) << k.typed.join(QLatin1Char('|')).toStdString();
}

// A digit mask may only be put on a stored value it can show whole.
TEST(DigitMask, StoredValuesThatWouldLoseCharactersGoUnmasked)
{
    // Four required digits with a blank as the fill character.
    EXPECT_EQ(DigitInputMask(4), QStringLiteral("0000; "));
    // Empty and blank-padded values fit, as do exactly nine digits. A tenth digit, a dash or
    // letters would be lost under the mask, so those values stay unmasked.
    EXPECT_TRUE(FitsDigitMask(QString(), 9));
    EXPECT_TRUE(FitsDigitMask(QStringLiteral("770101001"), 9));
    EXPECT_TRUE(FitsDigitMask(QStringLiteral(" 7701 "), 9));
    EXPECT_FALSE(FitsDigitMask(QStringLiteral("7701010011"), 9));
    EXPECT_FALSE(FitsDigitMask(QStringLiteral("77-01"), 9));
    EXPECT_FALSE(FitsDigitMask(QStringLiteral("нет"), 9));
}

// codeInputMask(20) depends on the section's kind and length, with 20 as the cap on its width.
TEST(SprOneSection, CodeMaskByKindAndLength)
{
    struct Case {
        const char *type;
        int length;
        QString mask;
    };
    // Numbered sections always get three digit places, even with length 0. A coded section gets
    // one "x" per character, so 2 gives "xx". 25 is cut to the cap of 20. Lengths 31 and 0 give no
    // mask at all.
    const Case cases[] = {
        {"N", 3, QStringLiteral("000; ")},
        {"N", 0, QStringLiteral("000; ")},
        {"C", 2, QStringLiteral("xx; ")},
        {"C", 25, QString(20, QLatin1Char('x')) + QStringLiteral("; ")},
        {"C", 31, QString()},
        {"C", 0, QString()},
    };
    for (const Case &c : cases) {
        SprOneSection s;
        s.typeKey = QLatin1String(c.type);
        s.lenKey = c.length;
        EXPECT_EQ(s.codeInputMask(20), c.mask) << c.type << c.length;
    }
    // An unknown kind of code has no code tag.
    SprOneSection unknown;
    unknown.typeKey = QStringLiteral("X");
    EXPECT_TRUE(unknown.codeTag().isEmpty());
}

// The fixture builds sections in memory over the delivered SPRONE held by the fixture's dm. The
// length is fixed at 2, the only length these list tests need.
class SprOneList : public kvtest::CardsFixture {
protected:
    SprOneSection section(const char *key, const char *type)
    {
        SprOneSection s;
        s.listKey = QLatin1String(key);
        s.typeKey = QLatin1String(type);
        s.lenKey = 2;
        return s;
    }
};

// The next number is one above the highest stored number, and it stays so when the order is
// switched to names. FORM holds 1; after 2 and 5 are stored, it is 6. The section key confines
// count() to its own list: STATPLAT keeps its 19 entries.
TEST_F(SprOneList, NextNumberFollowsTheLastEntry)
{
    // FORM is the delivered numbered list, with entry 1; EMPTY has none.
    SprOneEntries empty(*dm, section("EMPTY", "N"));
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_EQ(empty.nextNumber(), 1);

    SprOneEntries form(*dm, section("FORM", "N"));
    EXPECT_EQ(form.count(), 1u);
    // store with record 0 appends a new entry and returns its record number.
    form.store(0, QStringLiteral("2"), QStringLiteral("Вторая"));
    form.store(0, QStringLiteral("5"), QStringLiteral("Пятая"));
    form.setOrder(QStringLiteral("ONE_3"));
    EXPECT_EQ(form.nextNumber(), 6);
    EXPECT_EQ(form.order(), QStringLiteral("ONE_3"));
    EXPECT_EQ(form.count(), 3u);
    // The other lists are untouched.
    EXPECT_EQ(SprOneEntries(*dm, section("STATPLAT", "C")).count(), 19u);
}

// findCode(code, own) returns the record of another entry of the same list with that code, or 0 if
// there is none. Passing the entry's own record excludes it, so editing an entry without changing
// its code reports nothing.
TEST_F(SprOneList, RepeatedCodesAreFoundButNotTheEntryItself)
{
    SprOneEntries statplat(*dm, section("STATPLAT", "C"));
    const uint32_t own = statplat.findCode(QStringLiteral("02"), 0);
    ASSERT_NE(own, 0u);
    EXPECT_EQ(statplat.findCode(QStringLiteral("02"), own), 0u);
    EXPECT_EQ(statplat.findCode(QStringLiteral("99"), 0), 0u);
    // The same code in another list is not a repetition.
    SprOneEntries base(*dm, section("BASEPLAT", "C"));
    EXPECT_EQ(base.findCode(QStringLiteral("02"), 0), 0u);

    SprOneEntries form(*dm, section("FORM", "N"));
    const uint32_t one = form.findCode(QStringLiteral("1"), 0);
    ASSERT_NE(one, 0u);
    // Once "1" is repeated, each of the two entries finds the other.
    const uint32_t again = form.store(0, QStringLiteral("1"), QStringLiteral("Повтор"));
    EXPECT_EQ(form.findCode(QStringLiteral("1"), one), again);
    EXPECT_EQ(form.findCode(QStringLiteral("1"), again), one);
}

// search moves to the entry matching the typed text in the current order. codeText() then gives
// that entry's code.
TEST_F(SprOneList, SearchFindsByNumberCodeAndName)
{
    SprOneEntries form(*dm, section("FORM", "N"));
    form.store(0, QStringLiteral("2"), QStringLiteral("Бета"));
    const uint32_t five = form.store(0, QStringLiteral("5"), QStringLiteral("Альфа"));
    EXPECT_EQ(form.search(QStringLiteral("5")), five);
    EXPECT_EQ(form.codeText(), QStringLiteral("5"));
    form.setOrder(QStringLiteral("ONE_3"));
    EXPECT_EQ(form.search(QStringLiteral("АЛЬ")), five);
    // No exact match: the nearest following entry, never one of another list.
    form.setOrder(QStringLiteral("ONE_1"));
    // In number order, 4 is missing, so the search lands on 5. 9 lies past FORM's last entry, yet
    // the table stays inside FORM.
    EXPECT_EQ(form.search(QStringLiteral("4")), five);
    EXPECT_NE(form.search(QStringLiteral("9")), 0u);
    EXPECT_EQ(form.table().text(QStringLiteral("ID")), QStringLiteral("FORM"));
}

} // namespace
