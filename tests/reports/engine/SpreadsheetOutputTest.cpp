// Spreadsheet totals: the delivered report fills its .xlsx template into a
// dated workbook under doc/, read back by an independent reader (Python's
// openpyxl): the values, the template's styles, formulas and other sheet;
// the workbook of an interval is reused; bad templates and cells give a
// message and leave the template as it was.
#include "ReportFixture.h"
#include "XlsxTemplate.h"

#include <QCryptographicHash>
#include <QProcess>

using namespace kvtest;
using kv::reports::CellAssignment;
using kv::reports::XlsxTemplate;

namespace {

// Runs a Python program with openpyxl on a workbook; its standard output.
QString openpyxl(const QString &program, const QString &workbook)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), program, workbook});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed()
        + QString::fromUtf8(p.readAllStandardError()).trimmed();
}

const QString kDump = QStringLiteral("import sys, openpyxl\n"
                                     "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                     "ws = wb.worksheets[0]\n"
                                     "print('|'.join(str(ws[c].value) for c in ('C3', 'C4', 'C5', 'C6', 'C8')))\n"
                                     "print(ws['C4'].number_format, ws['C4'].fill.fgColor.rgb, ws['A1'].font.b)\n"
                                     "print(wb.sheetnames)\n");

QByteArray digest(const QString &path)
{
    return QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256);
}

class SpreadsheetOutputTest : public ReportFixture { };

TEST_F(SpreadsheetOutputTest, DeliveredTotalsReachTheDatedWorkbook)
{
    addOrders({{1, QDate(2026, 11, 2), 1500.25, QStringLiteral("ООО \"Альфа\"")},
        {2, QDate(2026, 11, 3), 250000, QStringLiteral("Казначейство России (ФНС России)"), QStringLiteral("01")},
        {3, QDate(2026, 12, 1), 700, QStringLiteral("ИП Петров")}});
    const QString tmpl = root + QStringLiteral("/Sablon/itogi_platezhey.xlsx");
    const QByteArray before = digest(tmpl);
    const auto def = dm->reports().read(dm->reports().findNumber(17));
    ASSERT_TRUE(def);
    const auto r = run(*def, QDate(2026, 11, 1), QDate(2026, 11, 30));
    ASSERT_EQ(r.status, kv::reports::ReportRunResult::Status::Done) << r.message.toStdString();
    const QString book = root + QStringLiteral("/doc/itogi_platezhey_202611_202611.xlsx");
    EXPECT_EQ(r.spreadsheetFile, book);
    EXPECT_EQ(openpyxl(kDump, book),
        QStringLiteral("2|251500.25|250000.0|=C4-C5|=IF(C4=0,0,C5/C4)\n"
                       "#,##0.00 00FFF2CC True\n"
                       "['Итоги', 'Пояснения']"));
    EXPECT_EQ(digest(tmpl), before);

    // The same interval again writes into the same workbook, which keeps
    // what the user added to it.
    const QString mark
        = QStringLiteral("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\nwb.worksheets[1]['B5'] = "
                         "'заметка'\nwb.save(sys.argv[1])\n");
    openpyxl(mark, book);
    const auto again = run(*def, QDate(2026, 11, 1), QDate(2026, 11, 30));
    ASSERT_EQ(again.status, kv::reports::ReportRunResult::Status::Done);
    EXPECT_EQ(openpyxl(QStringLiteral("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n"
                                      "print(wb.worksheets[1]['B5'].value, wb.worksheets[0]['C3'].value)\n"),
                  book),
        QStringLiteral("заметка 2"));

    // Another interval is another workbook.
    const auto december = run(*def, QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_EQ(december.status, kv::reports::ReportRunResult::Status::Done);
    EXPECT_TRUE(december.spreadsheetFile.endsWith(QStringLiteral("itogi_platezhey_202612_202612.xlsx")));
    EXPECT_TRUE(openpyxl(kDump, december.spreadsheetFile).startsWith(QStringLiteral("1|700.0|0.0|")));
}

TEST_F(SpreadsheetOutputTest, BadWorkbooksAndCellsAreRefusedLeavingTheFileAsItWas)
{
    const QString book = dir.path(QStringLiteral("b.xlsx"));
    QFile::copy(root + QStringLiteral("/Sablon/itogi_platezhey.xlsx"), book);
    const QByteArray before = digest(book);
    const struct {
        int sheet;
        const char *cell, *message;
    } cases[] = {{3, "A1", "нет листа 3"}, {0, "A1", "нет листа 0"}, {1, "1A", "неверный адрес ячейки"},
        {1, "", "неверный адрес ячейки"}};
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(XlsxTemplate::fill(book, {{c.sheet, QString::fromUtf8(c.cell), QStringLiteral("1")}}, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_EQ(digest(book), before);
    }
    const QString broken = dir.path(QStringLiteral("broken.xlsx"));
    writeAll(broken, QByteArray("PK\x03\x04 not really"));
    QString error;
    EXPECT_FALSE(XlsxTemplate::fill(broken, {{1, QStringLiteral("A1"), QStringLiteral("1")}}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(broken), QByteArray("PK\x03\x04 not really"));
}

// Cells that are not in the sheet yet, in rows that are not there, before
// and after existing ones; texts with markup characters stay texts.
TEST_F(SpreadsheetOutputTest, NewCellsAndRowsGoInOrder)
{
    const QString book = dir.path(QStringLiteral("n.xlsx"));
    QFile::copy(root + QStringLiteral("/Sablon/itogi_platezhey.xlsx"), book);
    QString error;
    ASSERT_TRUE(XlsxTemplate::fill(book,
        {{1, QStringLiteral("B2"), QStringLiteral("<a & b>")}, {1, QStringLiteral("E20"), QStringLiteral("-3.5")},
            {1, QStringLiteral("B3"), QStringLiteral("x")}, {2, QStringLiteral("AA1"), QStringLiteral("7")},
            {1, QStringLiteral("$C$4"), QStringLiteral("10")}},
        &error))
        << error.toStdString();
    EXPECT_EQ(
        openpyxl(QStringLiteral("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n"
                                "a, b = wb.worksheets\n"
                                "print(a['B2'].value, a['E20'].value, a['B3'].value, a['A3'].value, b['AA1'].value, "
                                "a['C4'].value, a['C4'].number_format)\n"),
            book),
        QStringLiteral("<a & b> -3.5 x Количество поручений 7 10 #,##0.00"));
}

// A workbook saved by Excel carries a calculation chain of its formula
// cells; once a formula cell is overwritten the chain goes, with its
// relation and content type, so Excel builds a new one instead of offering
// to repair the book. The book still opens, its other parts untouched.
TEST_F(SpreadsheetOutputTest, StaleCalculationChainIsDropped)
{
    const QString book = dir.path(QStringLiteral("chain.xlsx"));
    QFile::copy(root + QStringLiteral("/Sablon/itogi_platezhey.xlsx"), book);
    QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
    const QString addChain = QStringLiteral(
        "import sys, zipfile\n"
        "src = zipfile.ZipFile(sys.argv[1]); parts = {n: src.read(n) for n in src.namelist()}; src.close()\n"
        "parts['xl/calcChain.xml'] = b'<?xml version=\"1.0\"?><calcChain "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c r=\"C8\" i=\"1\"/></calcChain>'\n"
        "parts['xl/_rels/workbook.xml.rels'] = parts['xl/_rels/workbook.xml.rels'].replace(b'</Relationships>', "
        "b'<Relationship Id=\"rIdChain\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" "
        "Target=\"calcChain.xml\"/></Relationships>')\n"
        "parts['[Content_Types].xml'] = parts['[Content_Types].xml'].replace(b'</Types>', "
        "b'<Override PartName=\"/xl/calcChain.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>')\n"
        "out = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
        "[out.writestr(n, d) for n, d in parts.items()]\n");
    ASSERT_EQ(openpyxl(addChain, book), QString());
    QString error;
    ASSERT_TRUE(XlsxTemplate::fill(book, {{1, QStringLiteral("C8"), QStringLiteral("42")}}, &error))
        << error.toStdString();
    EXPECT_EQ(openpyxl(QStringLiteral("import sys, zipfile, openpyxl\n"
                                      "z = zipfile.ZipFile(sys.argv[1])\n"
                                      "print('xl/calcChain.xml' in z.namelist(), "
                                      "b'calcChain' in z.read('xl/_rels/workbook.xml.rels'), "
                                      "b'calcChain' in z.read('[Content_Types].xml'), z.testzip())\n"
                                      "print(openpyxl.load_workbook(sys.argv[1]).worksheets[0]['C8'].value)\n"),
                  book),
        QStringLiteral("False False False None\n42"));
}

} // namespace
