// The formula calculator: values and types of lines, errors.
#include "CalcRunner.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace kv::app;

TEST(Calculator, LinesShareVariablesAndDropTheFinalEquals)
{
    const CalcResult r = CalcRunner::run(QStringLiteral("X = 2\nX * 3\n2 + 2 =\n1/3\n\"ab\" + \"cd\"\n1 > 2"), nullptr);
    EXPECT_TRUE(r.compileError.isEmpty()) << r.compileError.toStdString();
    ASSERT_EQ(r.lines.size(), 6u);
    EXPECT_EQ(r.lines[0].text, QStringLiteral("2"));
    EXPECT_EQ(r.lines[1].text, QStringLiteral("6"));
    EXPECT_EQ(r.lines[2].text, QStringLiteral("4"));
    EXPECT_EQ(r.lines[3].text, QStringLiteral("0.33"));
    EXPECT_EQ(r.lines[3].type, QStringLiteral("Цифровой"));
    EXPECT_EQ(r.lines[4].text, QStringLiteral("abcd"));
    EXPECT_EQ(r.lines[4].style, CalcLine::Style::String);
    EXPECT_EQ(r.lines[5].text, QStringLiteral("Нет"));
    EXPECT_EQ(r.lines[5].type, QStringLiteral("Логический"));
}

TEST(Calculator, NumberTexts)
{
    // Thousands are grouped with spaces and the sign stays in front. 0.004 rounds to 0, and very
    // large values switch to exponent form.
    EXPECT_EQ(CalcRunner::numberText(1234567.5), QStringLiteral("1 234 567.5"));
    EXPECT_EQ(CalcRunner::numberText(-1000), QStringLiteral("-1 000"));
    EXPECT_EQ(CalcRunner::numberText(0.004), QStringLiteral("0"));
    EXPECT_EQ(CalcRunner::numberText(1e30), QStringLiteral("1e+30"));
}

TEST(Calculator, DateAndErrors)
{
    const CalcResult date = CalcRunner::run(QStringLiteral("DATE()"), nullptr);
    ASSERT_EQ(date.lines.size(), 1u);
    EXPECT_EQ(date.lines[0].type, QStringLiteral("Дата"));
    EXPECT_EQ(date.lines[0].text, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));

    const CalcResult unknown = CalcRunner::run(QStringLiteral("1+1\nNAME + 1\n5"), nullptr);
    EXPECT_EQ(unknown.lines.size(), 1u);
    EXPECT_TRUE(unknown.compileError.contains(QStringLiteral("Неизвестная переменная \"NAME\"")))
        << unknown.compileError.toStdString();
}
