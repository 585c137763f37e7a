// RTF as other programs write it, read as they mean it: code pages of the
// document and of each font (double-byte ones too), optional destinations,
// damaged nested-table properties, list numbering at every level, rows with
// fewer boundaries than cells, nesting beyond our limit. The words
// LibreOffice reads from a file must be in our text.
#include "LibreOffice.h"
#include "PlainTextExport.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TestSupport.h"
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

// Reads the RTF into a fresh document and returns its plain-text export. The tests split this text
// on \r\n, so that is its line separator.
QString textOf(const QByteArray &rtf)
{
    QTextDocument doc;
    RtfReader::read(rtf, doc);
    return PlainTextExport::text(doc);
}

// Runs the kvdoc binary from the build directory with stderr merged into the output, so a failed
// conversion's message appears in the assertion. When rc is given it receives the exit status.
std::string kvdoc(const std::string &args, int *rc = nullptr)
{
    return kvtest::run(std::string(KV_BIN_DIR) + "/kvdoc " + args + " 2>&1", rc);
}

// Path of a collected file under the wild/rtf fixtures. Callers check for the file before use.
QString wild(const QString &name)
{
    return kvtest::fixture(QStringLiteral("wild/rtf/")) + name;
}

// A list of three levels: decimal, lower letters, lower Roman.
const char kOutline[] = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}"
                        "{\\*\\listtable{\\list\\listtemplateid1"
                        "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
                        "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}}"
                        "{\\listlevel\\levelnfc2\\levelstartat1{\\leveltext\\'02\\'02.;}{\\levelnumbers\\'01;}}"
                        "\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5\\listoverridecount0\\ls1}}"
                        "\\pard\\ls1\\ilvl0{\\listtext 1.\\tab}Alpha\\par"
                        "\\pard\\ls1\\ilvl1{\\listtext a.\\tab}Bravo\\par"
                        "\\pard\\ls1\\ilvl1{\\listtext b.\\tab}Charlie\\par"
                        "\\pard\\ls1\\ilvl2{\\listtext i.\\tab}Delta\\par"
                        "\\pard\\ls1\\ilvl2{\\listtext ii.\\tab}Echo\\par"
                        "\\pard\\ls1\\ilvl0{\\listtext 2.\\tab}Foxtrot\\par"
                        "\\pard\\ls1\\ilvl1{\\listtext a.\\tab}Golf\\par"
                        "\\pard Plain\\par"
                        "\\pard\\ls1\\ilvl0{\\listtext 3.\\tab}Hotel\\par}";

// Expected export of kOutline: four spaces of indent per level, then the number and the text. A
// lower level restarts after a higher-level item (Golf is "a." again after Foxtrot), and the
// unlisted Plain paragraph does not reset the count, so Hotel is "3.".
const char *const kOutlineLines[] = {"1. Alpha", "    a. Bravo", "    b. Charlie", "        i. Delta",
    "        ii. Echo", "2. Foxtrot", "    a. Golf", "Plain", "3. Hotel"};

} // namespace

TEST(ForeignRtf, BytesReadThroughTheCodePageOfTheDocumentAndFont)
{
    const struct {
        const char *what;
        const char *rtf;
        const char *text;
    } cases[] = {
        {"1252 punctuation", "{\\rtf1\\ansi\\ansicpg1252 \\'84\\'85\\'95\\'91\\'92\\'93\\'94\\'96\\'97\\'80\\'99}",
            "„…•‘’“”–—€™"},
        {"\\ansi alone is 1252", "{\\rtf1\\ansi caf\\'e9 o\\'f9}", "café où"},
        {"charset 0 is 1252 in a 1251 file",
            "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 caf\\'e9}", "café"},
        {"charset 204 in a 1252 file", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0\\'cf\\'f0}",
            "Пр"},
        {"1251 file, font without charset", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0\\'cf\\'f0\\'e8}",
            "При"},
        {"charset 1 is the document's", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 Arial;}}\\f0\\'cf}", "П"},
        {"Central European", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0\\'e8\\'9e}", "čž"},
        {"Greek", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset161 Arial;}}\\f0\\'e1\\'e2}", "αβ"},
        {"Thai", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset222 Tahoma;}}\\f0\\'a1}", "ก"},
        {"\\cpg over the charset", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0\\cpg1253 Arial;}}\\f0\\'e1}", "α"},
        {"Shift-JIS in escapes", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0\\'82\\'a0\\'93\\'fa}",
            "あ日"},
        {"Shift-JIS trail byte as text",
            "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0\\'83\\'5c\\'95\\'5cx}", "ソ表x"},
        {"GBK", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0\\'d6\\'d0\\'ce\\'c4}", "中文"},
        {"Big5", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0\\'a4\\'a4}", "中"},
        {"Korean", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset129 Batang;}}\\f0\\'c7\\'d1}", "한"},
        {"font change between halves",
            "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 A;}{\\f1\\fcharset0 B;}}\\f0\\'82\\'a0\\f1\\'e9}", "あé"},
        {"Unicode with a double-byte fallback",
            "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 A;}}\\f0\\uc2\\u12354\\'82\\'a0x}", "あx"},
        {"\\ansicpg of a double-byte page", "{\\rtf1\\ansi\\ansicpg932\\'82\\'a0}", "あ"},
    };
    for (const auto &c : cases) {
        // Labels any failure with the case's name, since all cases share one test.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(textOf(QByteArray(c.rtf)).trimmed(), QString::fromUtf8(c.text));
    }
}

TEST(ForeignRtf, OptionalDestinationsSkipOnlyThemselves)
{
    const struct {
        const char *what;
        const char *rtf;
        const char *text;
    } cases[] = {
        {"unknown destination", "{\\rtf1 a{\\*\\unknowndest hidden}b}", "ab"},
        {"\\* inside a group", "{\\rtf1{\\b0\\*\\cs7\\cf0 The quick fox}\\par}", "The quick fox"},
        {"\\* before a known word mid-group", "{\\rtf1{\\i\\*\\ul kept}\\par}", "kept"},
        {"damaged nested table properties", "{\\rtf1 a{\\*\\nesttableprops\\trowd\\cellx100 kept text}b}",
            "akept textb"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(textOf(QByteArray(c.rtf)).trimmed(), QString::fromUtf8(c.text));
    }
}

TEST(ForeignRtf, NestingBeyondTheLimitReadsAsPlainText)
{
    // Opens 5000 nested groups with a bold word at every thousandth level, far past the reader's
    // nesting limit. Text at the outer, middle and innermost levels, and after all groups close,
    // must still be read.
    QByteArray rtf = "{\\rtf1 start ";
    for (int i = 0; i < 5000; ++i)
        rtf += i % 1000 == 0 ? "{\\b w" + QByteArray::number(i) + " " : QByteArray("{");
    rtf += "deep";
    for (int i = 0; i < 5000; ++i)
        rtf += "}";
    rtf += " end}";
    const QString text = textOf(rtf);
    for (const char *word : {"start", "w0", "w3000", "deep", "end"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word << " in " << text.left(200).toStdString();
}

TEST(ForeignRtf, ListNumbersOfEveryLevelReachTheText)
{
    QTextDocument doc;
    RtfReader::read(QByteArray(kOutline), doc);
    // SkipEmptyParts drops blank lines, so only the numbered and plain paragraphs are compared.
    QStringList lines = PlainTextExport::text(doc).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList expected;
    for (const char *line : kOutlineLines)
        expected << QString::fromUtf8(line);
    EXPECT_EQ(lines, expected);

    // Through our own RTF and back, the kinds and numbers stay.
    QTextDocument back;
    // A round trip through our own writer must keep every list kind and number.
    RtfReader::read(RtfWriter::write(doc), back);
    EXPECT_EQ(PlainTextExport::text(back).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), expected);
    // Word's own list texts in a real file: ours number as Word did.
    const QString outline = wild(QStringLiteral("RtfPipe__Files__rtf2xml__outline_list.rtf"));
    // This fixture is optional, and its numbering is checked only when the file is present.
    if (QFile::exists(outline)) {
        const QStringList words = textOf(kvtest::readAll(outline)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_EQ(words,
            QStringList({"1. Level 1", "2. Level 1", "    a. Level 2", "    b. Level 2", "3. Level 1", "    a. Level 2",
                "        i. Level 3", "        ii. Level 3", "4. Level 1", "    a. Level 2", "        i. Level 3",
                "        ii. Level 3", "    b. Level 2"}));
    }

    // The block after Alpha is Bravo, at the second level, so its list must be lower-alpha with
    // indent 2.
    const QTextList *letters = back.findBlock(0).next().textList();
    ASSERT_TRUE(letters);
    EXPECT_EQ(letters->format().style(), QTextListFormat::ListLowerAlpha);
    EXPECT_EQ(letters->format().indent(), 2);
}

TEST(ForeignRtf, ListNumbersAndExtraCellsReachThePdf)
{
    // The conversion goes through the kvdoc command and is read back with pdftotext, so the test
    // is skipped without that tool.
    if (!kvtest::havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    kvtest::ScratchDir dir;
    kvtest::writeAll(dir.path(QStringLiteral("list.rtf")), QByteArray(kOutline));
    // One boundary for four cells, the row as wide as the page.
    kvtest::writeAll(dir.path(QStringLiteral("row.rtf")),
        "{\\rtf1\\ansi\\trowd\\cellx10836\\pard\\intbl Aone\\cell\\pard\\intbl Btwo\\cell"
        "\\pard\\intbl Cthree\\cell\\pard\\intbl Dfour\\cell\\row\\pard}");
    for (const char *name : {"list", "row"}) {
        const QString in = dir.path(QString::fromLatin1(name) + QStringLiteral(".rtf"));
        const QString out = dir.path(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        // rc starts at -1, so a run that never reports a status fails the assertion.
        int rc = -1;
        const std::string log = kvdoc("convert " + kvtest::quote(in) + " " + kvtest::quote(out), &rc);
        ASSERT_EQ(rc, 0) << log;
    }
    const QString list = kvtest::pdfText(dir.path(QStringLiteral("list.pdf")));
    for (const char *marker : {"1.", "a.", "b.", "i.", "ii.", "2.", "3."})
        EXPECT_TRUE(list.contains(QLatin1String(marker))) << marker << " in " << list.toStdString();
    const QString row = kvtest::pdfText(dir.path(QStringLiteral("row.pdf")));
    for (const char *word : {"Aone", "Btwo", "Cthree", "Dfour"})
        EXPECT_TRUE(row.contains(QLatin1String(word))) << word << " in " << row.toStdString();
}

// Every word LibreOffice reads from a file is in our text.
TEST(ForeignRtf, WordsLibreOfficeReadsAreInOurText)
{
    if (!kvtest::haveLibreOffice())
        GTEST_SKIP() << "soffice is not installed (scripts/install-deps.sh installs it)";
    kvtest::ScratchDir dir;
    QStringList files;
    // Takes every collected wild RTF file plus the own cases below, written into the scratch
    // directory.
    const QStringList wildFiles
        = QDir(kvtest::fixture(QStringLiteral("wild/rtf"))).entryList({QStringLiteral("*.rtf")});
    for (const QString &name : wildFiles)
        files << wild(name);
    const struct {
        const char *name;
        QByteArray rtf;
    } own[] = {
        {"cp1252.rtf", "{\\rtf1\\ansi\\ansicpg1252 \\'93quoted\\'94 na\\'efve \\'80uro\\par}"},
        {"fonts.rtf",
            "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}{\\f2\\fcharset238 C;}}"
            "\\f0 caf\\'e9 \\f1\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\f2\\'e8esk\\'fd\\par}"},
        {"sjis.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0\\'93\\'fa\\'96\\'7b\\'8c\\'ea\\par}"},
        {"star.rtf", "{\\rtf1\\ansi{\\b0\\*\\cs7 quick brown}{\\*\\unknowndest hidden} fox\\par}"},
        {"outline.rtf", QByteArray(kOutline)},
    };
    for (const auto &o : own) {
        kvtest::writeAll(dir.path(QString::fromLatin1(o.name)), o.rtf);
        files << dir.path(QString::fromLatin1(o.name));
    }
    // One LibreOffice run converts all the files to UTF-8 text, each output named after its
    // input's base name with .txt.
    const std::string log = kvtest::sofficeConvert(dir, files, QStringLiteral("txt:Text (encoded):UTF8"));
    // Whitespace, the byte-order mark and the bullet U+2022 separate words, so LibreOffice's
    // bullets and BOM never count as words.
    static const QRegularExpression space(QStringLiteral("[\\s\\x{FEFF}\\x{2022}]+"));
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString base = QFileInfo(file).completeBaseName();
        const QString theirs = QString::fromUtf8(kvtest::readAll(dir.path(base + QStringLiteral(".txt"))));
        // Empty output means the conversion failed, and the conversion log is shown.
        ASSERT_FALSE(theirs.trimmed().isEmpty()) << log;
        QString ours = textOf(kvtest::readAll(file));
        // Line separators in our text are turned into spaces before words are looked up.
        ours.replace(QChar(0x2028), QLatin1Char(' '));
        // List numbers are left out: where LibreOffice numbers otherwise
        // than the list text Word stored, ours follow Word.
        static const QRegularExpression number(QStringLiteral("^([0-9]+|[a-z]|[ivx]+)\\.$|^\\x{25E6}$"));
        // A word only has to occur somewhere in our text, not in order. Failures are reported for
        // at most five words per file to keep the output short; the test fails on the first one.
        int missing = 0;
        for (const QString &word : theirs.split(space, Qt::SkipEmptyParts))
            if (!number.match(word).hasMatch() && !ours.contains(word) && ++missing <= 5)
                ADD_FAILURE() << "missing word: " << word.toStdString();
    }
}
