// Type letters, type names and edit masks of typed fields.
#include "TypeNames.h"
#include "EditMask.h"
#include "TestSupport.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

using namespace kv::common;

TEST(TypeNames, LettersOfValues)
{
    // Every numeric variant, floating, int or uchar, maps to N.
    EXPECT_EQ(TypeLetterOfValue(QVariant(1.5)), QStringLiteral("N"));
    EXPECT_EQ(TypeLetterOfValue(QVariant(7)), QStringLiteral("N"));
    EXPECT_EQ(TypeLetterOfValue(QVariant::fromValue<uchar>(7)), QStringLiteral("N"));
    EXPECT_EQ(TypeLetterOfValue(QVariant(true)), QStringLiteral("L"));
    EXPECT_EQ(TypeLetterOfValue(QVariant(QStringLiteral("x"))), QStringLiteral("C"));
    EXPECT_EQ(TypeLetterOfValue(QVariant(QDate(2005, 1, 1))), QStringLiteral("D"));
    EXPECT_EQ(TypeLetterOfValue(QVariant()), QStringLiteral("U"));
    // A variant type with no letter, such as a string list, maps to U just as an empty variant
    // does.
    EXPECT_EQ(TypeLetterOfValue(QVariant(QStringList {})), QStringLiteral("U"));
}

TEST(TypeNames, IndexesAndNames)
{
    // Index 2 is D and 3 is L. Out-of-range indexes, both 7 and -1, fall back to N.
    EXPECT_EQ(TypeLetterByIndex(2), QStringLiteral("D"));
    EXPECT_EQ(TypeLetterByIndex(3), QStringLiteral("L"));
    EXPECT_EQ(TypeLetterByIndex(7), QStringLiteral("N"));
    EXPECT_EQ(TypeLetterByIndex(-1), QStringLiteral("N"));
    EXPECT_EQ(TypeIndexOfLetter(QStringLiteral("SV")), 6);
    // Lower case matches as upper case does, and an unknown letter gives index 0 instead of
    // failing.
    EXPECT_EQ(TypeIndexOfLetter(QStringLiteral("c")), 1);
    EXPECT_EQ(TypeIndexOfLetter(QStringLiteral("X")), 0);
    EXPECT_EQ(TypeNameOfLetter(QStringLiteral("N")), QStringLiteral("Цифровой"));
    EXPECT_EQ(TypeNameOfLetter(QStringLiteral("C")), QStringLiteral("Символьный"));
    EXPECT_EQ(TypeNameOfLetter(QStringLiteral("D")), QStringLiteral("Дата"));
    EXPECT_EQ(TypeNameOfLetter(QStringLiteral("L")), QStringLiteral("Логический"));
    // Only the four single letters above have a name; SN gives an empty string.
    EXPECT_EQ(TypeNameOfLetter(QStringLiteral("SN")), QString());
}

TEST(EditMask, ByTypeWidthDecimals)
{
    // The width counts every character, the point included: 10 with 2 decimals leaves 7 digit
    // places before the point. Masks with decimals end in ";1; " and masks without them in ";0; ".
    EXPECT_EQ(EditMaskFor(QStringLiteral("N"), 10, 2), QStringLiteral("!#######.##;1; "));
    EXPECT_EQ(EditMaskFor(QStringLiteral("N"), 5, 0), QStringLiteral("#####;0; "));
    EXPECT_EQ(EditMaskFor(QStringLiteral("n"), 4, 0), QStringLiteral("####;0; "));
    // Width 3 with 2 decimals leaves no integer places, so the mask is only the point and two
    // digits.
    EXPECT_EQ(EditMaskFor(QStringLiteral("N"), 3, 2), QStringLiteral("!.##;1; "));
    // Character masks have one c per character, and only up to 30 characters. A width of 31 or 0
    // gives no mask.
    EXPECT_EQ(EditMaskFor(QStringLiteral("C"), 3, 0), QStringLiteral("ccc;0; "));
    EXPECT_EQ(EditMaskFor(QStringLiteral("C"), 30, 0), QString(30, QLatin1Char('c')) + QStringLiteral(";0; "));
    EXPECT_EQ(EditMaskFor(QStringLiteral("C"), 31, 0), QString());
    EXPECT_EQ(EditMaskFor(QStringLiteral("C"), 0, 0), QString());
    // Dates take a fixed day.month.year mask, and logical fields get no mask.
    EXPECT_EQ(EditMaskFor(QStringLiteral("D"), 8, 0), QStringLiteral("99.99.9999;1; "));
    EXPECT_EQ(EditMaskFor(QStringLiteral("L"), 1, 0), QString());
}
