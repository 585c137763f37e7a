// The kvcalc tool: one line in, one line out, as the calculator shows values.
#include "RootConfig.h"
#include "TestRoot.h"
#include "TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Runs the built kvcalc through a shell command: the input is written to a scratch file and
// redirected to standard input, standard error is discarded, and the exit status is stored in
// *status. The options text is pasted in unquoted, so callers must quote any path inside it
// themselves.
std::string kvcalc(const QString &input, int *status, const QString &options = QString())
{
    // The scratch directory has to stay alive until run returns, because the command reads in.txt
    // from it.
    kvtest::ScratchDir dir;
    const QString in = dir.path(QStringLiteral("in.txt"));
    kvtest::writeAll(in, input.toUtf8());
    return kvtest::run(kvtest::quote(QStringLiteral(KV_BIN_DIR "/kvcalc")) + " " + options.toStdString() + " < "
            + kvtest::quote(in) + " 2>/dev/null",
        status);
}

TEST(KvcalcTest, EachLineGivesItsValueAndType)
{
    const QStringList input = {
        "X = 2",
        "X * 3",
        "2 + 2 =",
        "1/3",
        "1234567.891",
        "'abc'",
        "{05.01.2005}",
        ".T.",
        "1 = 2",
        "'a' * 2",
        "X + 1",
    };
    // Starting at -1 means the later check for 0 can only pass if the tool itself returned 0.
    int status = -1;
    // Each line is compiled on its own, but the store persists across lines, so X from the first
    // line gives 6 and 3 later on. A run-time error such as 'a' * 2 prints its message with an
    // empty type after the tab, and the lines after it still run.
    const std::string out = kvcalc(input.join(QLatin1Char('\n')), &status);
    const QStringList expected = {
        "2\tЦифровой",
        "6\tЦифровой",
        "4\tЦифровой",
        "0.33\tЦифровой",
        "1\u00a0234\u00a0567.89\tЦифровой",
        "abc\tСимвольный",
        "05.01.2005\tДата",
        "Да\tЛогический",
        "Нет\tЛогический",
        "Ошибка этапа выполнения EConvertError: \"a\" не является числом\t",
        "3\tЦифровой",
    };
    EXPECT_EQ(status, 0);
    EXPECT_EQ(QString::fromStdString(out), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

TEST(KvcalcTest, ACompileErrorStopsWithItsMessage)
{
    int status = 0;
    // The second line fails to compile, so the third line "2" is never printed and the status
    // becomes 1. Only the first line's value appears before the error.
    const std::string out = kvcalc(QStringLiteral("1 + 1\r\nY + 1\r\n2"), &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "2\tЦифровой\n  .Строка 1, Неизвестная переменная \"Y\"\n");
}

TEST(KvcalcTest, TimesAndHugeNumbers)
{
    int status = -1;
    // The empty date {..}, minus 1 and plus 0.5, is printed as a time. 10 ^ 25 is printed in
    // exponent form.
    const std::string out = kvcalc(QStringLiteral("{..} - 1 + 0.5\n10 ^ 25\nSECONDS() > 0"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "12:00:00\tВремя\n1E25\tЦифровой\nДа\tЛогический\n");
}

TEST(KvcalcTest, RunsAgainstADataRoot)
{
    kvtest::ScratchDir root;
    kvtest::makeRoot(root.path(), QString::fromLatin1(kv::storage::RootConfig::kDefaultUsersTablePassword));
    int status = -1;
    const std::string out = kvcalc(QStringLiteral("EMPTY(NAMEORG(1))\nPP.SUM\nXX.A"), &status,
        QStringLiteral("--root ") + QString::fromStdString(kvtest::quote(root.path())));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out,
        "Да\tЛогический\n0\tЦифровой\n"
        "Ошибка этапа выполнения ESyntaxError:   .Строка 0, Не нахожу поле БД XX.A\t\n");
}

TEST(KvcalcTest, StepLimitOption)
{
    // The open loop fails to compile before anything runs, so the step limit never has a chance to
    // act.
    int status = -1;
    const std::string out = kvcalc(QStringLiteral("DO WHILE .T.\nENDDO"), &status, QStringLiteral("--step-limit 1000"));
    // Each line is its own program: an open loop does not compile.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "  .Строка 1, Не закрыт цикл Do While..EndDo\n");
}

} // namespace
