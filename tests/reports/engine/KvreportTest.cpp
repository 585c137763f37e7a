// kvreport on the delivered definitions: every one runs to PDF and reads
// back with pdftotext; two processes running one report at once both get
// the whole result.
#include "../LibreOffice.h"
#include "ReportFixture.h"

#include <QProcess>
#include <QRegularExpression>

using namespace kvtest;

namespace {

// kvreport() and layoutText() wrap the built binary and pdftotext -layout. The fixture adds three
// orders and then releases its data module, so only the child processes use the files under root.
// exec() runs kvreport with --root and returns its exit code, optionally capturing its output and
// errors. The tests list the definitions and run each report to PDF, check selection by title and
// the exit codes for bad input, and run one report from two processes at once. They also print
// orders and cards with --print and, where LibreOffice is present, check the page count and size
// of printed RTF.
QString kvreport()
{
    return QStringLiteral(KV_BIN_DIR "/kvreport");
}

QString layoutText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // After a timeout the output read below holds whatever was written so far, possibly nothing,
    // and the content checks then fail.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class KvreportTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // Only the second order gets the fifth and sixth values, a payer status and a budget code;
        // the budget report below relies on that.
        addOrders({{1, QDate(2026, 3, 2), 1500, QStringLiteral("ООО \"Альфа\""), QString(), QString()},
            {2, QDate(2026, 3, 3), 250000, QStringLiteral("Казначейство России (ФНС России)"), QStringLiteral("01"),
                QStringLiteral("18201061201010000510")},
            {3, QDate(2026, 3, 20), 700, QStringLiteral("ИП Петров")}});
        // Releasing dm closes the fixture's tables before any child process opens the same files.
        dm.reset();
    }
    int exec(const QStringList &args, QString *out = nullptr, QString *err = nullptr)
    {
        QProcess p;
        p.start(kvreport(), QStringList {QStringLiteral("--root"), root} + args);
        p.waitForFinished(120000);
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput());
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        // Only the exit code is returned; the tests expect 0 on success, 1 for a refused request
        // and 2 for an unknown print kind.
        return p.exitCode();
    }
};

TEST_F(KvreportTest, EveryDeliveredReportRunsToPdf)
{
    QString list;
    ASSERT_EQ(exec({QStringLiteral("--list")}, &list), 0);
    int runs = 0;
    // --list gives lines of three tab-separated columns: the number, a kind, and a third column
    // looked for in the output; only SP rows whose third column is not "-" are run.
    for (const QString &line : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        ASSERT_EQ(parts.size(), 3) << line.toStdString();
        if (parts[1] != QLatin1String("SP") || parts[2] == QLatin1String("-"))
            continue;
        SCOPED_TRACE(line.toStdString());
        // Each PDF is named by the definition number, so r2, r3 and r7 can be read again after the
        // loop.
        const QString pdf = dir.path(QStringLiteral("r%1.pdf").arg(parts[0]));
        QString err;
        // Every run gets the same month and --param value, whether or not the report uses it.
        ASSERT_EQ(exec({QStringLiteral("--number"), parts[0], QStringLiteral("--from"), QStringLiteral("01.03.2026"),
                           QStringLiteral("--to"), QStringLiteral("31.03.2026"), QStringLiteral("--param"),
                           QStringLiteral("ПОРОГ=1000"), pdf},
                      nullptr, &err),
            0)
            << err.toStdString();
        const QString text = layoutText(pdf);
        // the text variant has no title lines; the others start with it or a title template
        EXPECT_TRUE(text.simplified().contains(parts[2].simplified()) || text.contains(QStringLiteral("РЕЕСТР"))
            || text.contains(QStringLiteral("ИП Петров")))
            << text.toStdString();
        ++runs;
    }
    EXPECT_GE(runs, 5);
    const QString register_ = layoutText(dir.path(QStringLiteral("r2.pdf")));
    EXPECT_TRUE(register_.contains(QStringLiteral("Итого по ведомости"))) << register_.toStdString();
    EXPECT_TRUE(register_.contains(QStringLiteral("ИП Петров")));
    const QString budget = layoutText(dir.path(QStringLiteral("r3.pdf")));
    EXPECT_TRUE(budget.contains(QStringLiteral("18201061201010000510")));
    EXPECT_FALSE(budget.contains(QStringLiteral("ИП Петров"))) << "only payments with a payer status";
    // The daily turnover walks the days and sums each day's orders.
    const QString turnover = layoutText(dir.path(QStringLiteral("r7.pdf")));
    // The pattern accepts a space, a no-break space or nothing between thousands and a dot or
    // comma before the kopecks, so either grouping style matches.
    const QRegularExpression day(QStringLiteral("03\\.03\\.2026.*\\s1\\s+250[\\s\\x{a0}]?000[.,]00"));
    EXPECT_TRUE(day.match(turnover).hasMatch()) << turnover.toStdString();
    // March 2026 has 22 working days; three orders of 252 200,00 in all.
    const QRegularExpression total(QStringLiteral("Итого по ведомости\\s+22\\s+3\\s+252[\\s\\x{a0}]?200[.,]00"));
    EXPECT_TRUE(total.match(turnover).hasMatch()) << turnover.toStdString();
}

TEST_F(KvreportTest, ByTitleAndBadInput)
{
    const QString out = dir.path(QStringLiteral("banks.txt"));
    // The output type follows the extension: .txt is written here, while .doc is refused with exit
    // code 1 below.
    ASSERT_EQ(exec({QStringLiteral("--title"), QStringLiteral("справочник банков"), out}), 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("044525225")));
    QString err;
    // A number with no definition exits with 1 and the not-found message.
    EXPECT_EQ(exec({QStringLiteral("--number"), QStringLiteral("777"), out}, nullptr, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("Не нахожу отчет"))) << err.toStdString();
    // Day 32 is no valid date, so the run is refused before anything is written.
    EXPECT_EQ(exec({QStringLiteral("--number"), QStringLiteral("2"), QStringLiteral("--from"),
                       QStringLiteral("32.01.2026"), QStringLiteral("--to"), QStringLiteral("01.02.2026"), out},
                  nullptr, &err),
        1);
    EXPECT_TRUE(err.contains(QStringLiteral("Дата задана неверно")));
    EXPECT_EQ(
        exec({QStringLiteral("--number"), QStringLiteral("2"), dir.path(QStringLiteral("x.doc"))}, nullptr, &err), 1);
}

// Definitions that are no report to run say what they are.
TEST_F(KvreportTest, NumberOfAGroupLineOrFormSaysWhatItIs)
{
    struct Case {
        const char *number, *says;
    };
    // Each non-report definition exits with 1 and leaves no output file; the forms' messages name
    // --print with their kind and --form with their own number.
    const Case cases[] = {
        {"1", "Отчет 1 \"Платежные поручения\" - группа меню \"Отчеты\""},
        {"4", "Отчет 4 - разделитель в меню \"Отчеты\", выполнять нечего"},
        {"11", "печатная форма документа: печатайте ее с --print PP:КЛЮЧ --form 11"},
        {"14", "печатайте ее с --print BANK:КЛЮЧ --form 14"},
    };
    const QString out = dir.path(QStringLiteral("x.pdf"));
    for (const Case &c : cases) {
        QString err;
        EXPECT_EQ(exec({QStringLiteral("--number"), QLatin1String(c.number), out}, nullptr, &err), 1) << c.number;
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(KvreportTest, TwoProcessesRunOneReportAtOnce)
{
    // Both processes start before either is awaited, so their runs of one report over one root
    // overlap, and each must still write the whole result.
    QProcess a, b;
    const QStringList common = {QStringLiteral("--root"), root, QStringLiteral("--number"), QStringLiteral("2"),
        QStringLiteral("--from"), QStringLiteral("01.03.2026"), QStringLiteral("--to"), QStringLiteral("31.03.2026")};
    a.start(kvreport(), common + QStringList {dir.path(QStringLiteral("a.txt"))});
    b.start(kvreport(), common + QStringList {dir.path(QStringLiteral("b.txt"))});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    QFile fa(dir.path(QStringLiteral("a.txt"))), fb(dir.path(QStringLiteral("b.txt")));
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    const QString ta = QString::fromUtf8(fa.readAll()), tb = QString::fromUtf8(fb.readAll());
    for (const QString &t : {ta, tb}) {
        EXPECT_TRUE(t.contains(QStringLiteral("ИП Петров")));
        EXPECT_TRUE(t.contains(QStringLiteral("Итого по ведомости")));
    }
}

} // namespace

// Printing documents: a tax payment and a supplier payment of the own
// organisation to PDF, read back with pdftotext; cards by code; the
// messages for a document or a form that is not there.
TEST_F(KvreportTest, PrintsOrdersAndCardsToPdf)
{
    const QString pdf = dir.path(QStringLiteral("pp.pdf"));
    QString err;
    // Two order keys after the kind print both orders into one file, as organisation 1.
    ASSERT_EQ(
        exec({QStringLiteral("--print"), QStringLiteral("PP:2,1"), QStringLiteral("--org"), QStringLiteral("1"), pdf},
            nullptr, &err),
        0)
        << err.toStdString();
    const QString text = layoutText(pdf);
    for (const char *value : {"ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № 2", "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № 1", "0401060",
             "Двести пятьдесят тысяч рублей", "250000=", "1500=", "Одна тысяча пятьсот рублей", "18201061201010000510",
             "Казначейство России (ФНС России)", "ООО \"Альфа\"", "03.03.2026", "02.03.2026", "7707123458",
             "Назначение платежа", "Банк получателя"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value;

    // The small field numbers of the boxes print too (those no value can be mistaken for).
    for (int field : {43, 44, 45, 60, 61, 62, 71, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110})
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(field)))) << field;

    const struct {
        const char *what, *value;
    } cards[] = {{"ORG:1", "7707123458"}, {"BANK:1", "044525225"}, {"KBK:18201061201010000510", "ЕНП"}};
    for (const auto &c : cards) {
        SCOPED_TRACE(c.what);
        const QString out = dir.path(QStringLiteral("card.pdf"));
        ASSERT_EQ(exec({QStringLiteral("--print"), QString::fromUtf8(c.what), out}, nullptr, &err), 0)
            << err.toStdString();
        EXPECT_TRUE(layoutText(out).contains(QString::fromUtf8(c.value)));
    }
    // A missing document exits with 1 and a message naming kind and key, while an unknown kind
    // exits with 2.
    EXPECT_EQ(exec({QStringLiteral("--print"), QStringLiteral("PP:99"), pdf}, nullptr, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("Не нахожу документ PP 99"))) << err.toStdString();
    EXPECT_EQ(exec({QStringLiteral("--print"), QStringLiteral("XX:1"), pdf}), 2);
}

// The printed order as RTF, opened by LibreOffice as a bookkeeper would open
// it in a word processor: one A4 page per order with every value in place,
// and the form with two on a sheet keeps both orders on one page.
TEST_F(KvreportTest, PrintedOrderRtfOpensInLibreOfficeOnOnePage)
{
    if (!haveLibreOffice() || !havePdfToText())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    const struct {
        const char *keys, *form, *name;
        int orders;
    } cases[] = {{"PP:2", nullptr, "one", 1}, {"PP:2,1", "12", "two", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString rtf = dir.path(QString::fromUtf8(c.name) + QStringLiteral(".rtf"));
        QStringList args {
            QStringLiteral("--print"), QString::fromUtf8(c.keys), QStringLiteral("--org"), QStringLiteral("1")};
        if (c.form)
            args << QStringLiteral("--form") << QString::fromUtf8(c.form);
        QString err;
        ASSERT_EQ(exec(args << rtf, nullptr, &err), 0) << err.toStdString();
        const std::string log = sofficeConvert(dir, {rtf}, QStringLiteral("pdf"));
        const QString pdf = dir.path(QString::fromUtf8(c.name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(QFileInfo::exists(pdf)) << log;
        // pdfinfo gives the page count and the page size in points; A4 is about 595.3 by 841.9, so
        // "595." and "841." match portrait A4.
        const QString info = QString::fromStdString(kvtest::run("pdfinfo " + quote(pdf) + " 2>&1"));
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("595.")) && info.contains(QStringLiteral("841."))) << "A4 portrait";

        const QString text = layoutText(pdf);
        // The form code appears once per order, so its count equals the orders printed.
        EXPECT_EQ(text.count(QStringLiteral("0401060")), c.orders) << text.toStdString();
        for (const char *value : {"ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № 2", "03.03.2026", "Двести пятьдесят тысяч рублей",
                 "250000=", "Казначейство России (ФНС России)", "18201061201010000510", "7707123458", "Плательщик",
                 "Получатель", "Банк плательщика", "Банк получателя", "Назначение платежа", "Отметки банка"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value;
        if (c.orders == 2) {
            EXPECT_TRUE(text.contains(QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № 1")));
        }
    }
}
