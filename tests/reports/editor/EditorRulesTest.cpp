// The editor's rules without windows: names of new entries, moves and
// deletions in the lists, the type box, template files and the check of
// algorithm texts.
#include "AlgorithmCheck.h"
#include "AlgorithmHighlighter.h"
#include "EntryNaming.h"
#include "FieldTypeChoice.h"
#include "MaterialList.h"
#include "TemplateFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

// Collects the names of the fields in order, so a whole list can be compared with one QStringList
// in the naming tests.
QStringList namesOf(const std::vector<InfoColumn> &fields)
{
    QStringList out;
    for (const InfoColumn &f : fields)
        out << f.name;
    return out;
}

// A parameter with a name and a type, the rest empty.
InfoParm parameter(const QString &name, const QString &type)
{
    // Used by the naming test to seed a taken name and by the check test to declare a known
    // variable; every member other than name and type keeps its default value.
    InfoParm p;
    p.name = name;
    p.type = type;
    return p;
}

// Builds three fields from an empty list, so each call sees the names made before it: Новый1,
// Новый2, Новый3. The expected default is a numeric field of length 10 with no decimals.
TEST(EntryNaming, NewFieldsTakeTheSmallestFreeNumber)
{
    std::vector<InfoColumn> fields;
    for (int i = 0; i < 3; ++i)
        fields.push_back(EntryNaming::newField(fields));
    EXPECT_EQ(namesOf(fields), QStringList({"Новый1", "Новый2", "Новый3"}));
    EXPECT_EQ(fields[0].type, "N");
    EXPECT_EQ(fields[0].len, 10);
    EXPECT_EQ(fields[0].dec, 0);
    EXPECT_EQ(removeEntry(fields, 1), 1) << "the selection stays on the same position";
    // Removing index 1 freed the number 2, so the next new field must take it rather than 4.
    fields.push_back(EntryNaming::newField(fields));
    EXPECT_EQ(fields.back().name, "Новый2") << "the freed number is used again";

    // With every number from 1 through 255 taken, newName is expected to stop searching and return
    // the bare prefix without a number.
    QStringList all;
    for (int n = 1; n <= 255; ++n)
        all << QStringLiteral("Новый%1").arg(n);
    EXPECT_EQ(EntryNaming::newName(all), "Новый") << "after 255 tries the bare name";
}

// The seed list holds Новый1, so the new parameter must get Новый2 and its prompt text must copy
// the name; type N with length 10 matches the field default, and list and initial value start
// empty.
TEST(EntryNaming, NewParameterNamesItsPromptTheSame)
{
    std::vector<InfoParm> parms {parameter(QStringLiteral("Новый1"), QStringLiteral("C"))};
    const InfoParm p = EntryNaming::newParm(parms);
    EXPECT_EQ(p.name, "Новый2");
    EXPECT_EQ(p.msg, "Новый2");
    EXPECT_EQ(p.type, "N");
    EXPECT_EQ(p.len, 10);
    EXPECT_TRUE(p.list.isEmpty());
    EXPECT_TRUE(p.init.isEmpty());
}

// Each case starts from the list A B C, and moveEntry returns the index to select. Moving the
// first down swaps A and B and follows A to index 1; a move past either end leaves the order alone
// and returns the same index.
TEST(EntryNaming, MovesAndDeletionsKeepASensibleSelection)
{
    struct Case {
        const char *what;
        int index, delta, expected;
        const char *order;
    } cases[] = {
        {"down from the first", 0, 1, 1, "BAC"},
        {"up from the last", 2, -1, 1, "ACB"},
        {"up from the first stays", 0, -1, 0, "ABC"},
        {"down from the last stays", 2, 1, 2, "ABC"},
    };
    for (const Case &c : cases) {
        std::vector<QString> list {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        EXPECT_EQ(moveEntry(list, c.index, c.delta), c.expected) << c.what;
        EXPECT_EQ(list[0] + list[1] + list[2], QString::fromLatin1(c.order)) << c.what;
    }
    // removeEntry returns the index to select afterwards. Deleting the last of two selects the new
    // last (0), deleting the only one gives -1, and a removal from the now empty list still
    // returns -1.
    std::vector<QString> list {QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_EQ(removeEntry(list, 1), 0) << "deleting the last selects the new last";
    EXPECT_EQ(removeEntry(list, 0), -1) << "an empty list selects nothing";
    EXPECT_EQ(removeEntry(list, 0), -1);
}

// indexOf maps a stored type letter to an entry of the type box, and output says whether the box
// has its fifth entry. Lower-case d matches D; G has entry 4 only when output is true, since
// captions(false) holds 4 entries; two-letter and empty codes give -1.
TEST(FieldTypeChoice, EntriesAndStoredLetters)
{
    struct Case {
        const char *stored;
        bool output;
        int index;
    } cases[] = {{"N", true, 0}, {"C", true, 1}, {"d", true, 2}, {"L", false, 3}, {"G", true, 4}, {"G", false, -1},
        {"SN", true, -1}, {"SU", true, -1}, {"", true, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(FieldTypeChoice::indexOf(QString::fromLatin1(c.stored), c.output), c.index) << c.stored;
    EXPECT_EQ(FieldTypeChoice::captions(true).size(), 5);
    EXPECT_EQ(FieldTypeChoice::captions(false).size(), 4);
    // letterAt and indexOf must round-trip over all five entries, so a letter written from the box
    // is found again when the field is reloaded.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FieldTypeChoice::indexOf(FieldTypeChoice::letterAt(i), true), i)
            << "entry and letter agree both ways";
}

// Every case starts from a numeric field of length 15 with 2 decimals and format 3, then chooses
// an entry. Length resets to the type's default (8 for D, 1 for L, 10 otherwise), decimals stay 2
// only for N, and format always returns to 0.
TEST(FieldTypeChoice, ChangingTheTypeResetsLengthDecimalsAndFormat)
{
    struct Case {
        int index;
        const char *letter;
        int len, dec;
    } cases[] = {{0, "N", 10, 2}, {1, "C", 10, 0}, {2, "D", 8, 0}, {3, "L", 1, 0}, {4, "G", 10, 0}};
    for (const Case &c : cases) {
        InfoColumn f;
        f.type = QStringLiteral("N");
        f.len = 15;
        f.dec = 2;
        f.format = 3;
        FieldTypeChoice::choose(f, c.index);
        EXPECT_EQ(f.type, QString::fromLatin1(c.letter));
        EXPECT_EQ(f.len, c.len) << c.letter;
        EXPECT_EQ(f.dec, c.dec) << c.letter << ": decimals kept only for numbers";
        EXPECT_EQ(f.format, 0);
    }
    // The format lists depend on the type: 14 for dates, the first showing the given date as
    // day.month.year (5 March 2026 gives 05.03.2026), 5 for numbers and 4 for text; the date
    // argument only shapes the D list.
    EXPECT_EQ(FieldTypeChoice::formats(QStringLiteral("D"), QDate(2026, 3, 5)).size(), 14);
    EXPECT_EQ(FieldTypeChoice::formats(QStringLiteral("D"), QDate(2026, 3, 5)).first(), "05.03.2026");
    EXPECT_EQ(FieldTypeChoice::formats(QStringLiteral("N"), QDate()).size(), 5);
    EXPECT_EQ(FieldTypeChoice::formats(QStringLiteral("C"), QDate()).size(), 4);
}

TEST(TemplateFile, KindsMessagesAndRelativePaths)
{
    // Creates four empty files under root/Sablon so kindOf can tell existing files from missing
    // ones.
    kvtest::ScratchDir dir;
    const QString root = dir.path(QStringLiteral("root")) + QLatin1Char('/');
    QDir().mkpath(root + QStringLiteral("Sablon"));
    for (const char *name : {"Sablon/Form.RTF", "Sablon/doc.rvf", "Sablon/sheet.xls", "Sablon/note.txt"}) {
        QFile f(root + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // stored is the path as a definition keeps it, with backslashes and any letter case;
    // spreadsheet says whether an xls template is allowed. The same sheet.xls is Spreadsheet when
    // allowed and WrongFormat otherwise, a txt file is WrongFormat, and an absent or empty path is
    // Missing.
    struct Case {
        const char *stored;
        bool spreadsheet;
        TemplateFile::Kind kind;
    } cases[] = {
        {"Sablon\\form.rtf", true, TemplateFile::Kind::RichText}, // backslash and letter case of the stored text
        {"SABLON/doc.rvf", false, TemplateFile::Kind::Native},
        {"Sablon\\sheet.xls", true, TemplateFile::Kind::Spreadsheet},
        {"Sablon\\sheet.xls", false, TemplateFile::Kind::WrongFormat},
        {"Sablon\\note.txt", true, TemplateFile::Kind::WrongFormat},
        {"Sablon\\gone.rtf", true, TemplateFile::Kind::Missing},
        {"", true, TemplateFile::Kind::Missing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            TemplateFile::kindOf(TemplateFile::fullPath(QString::fromUtf8(c.stored), root), c.spreadsheet), c.kind)
            << c.stored;
    // relativePath writes backslashes, and a file outside the root gets a .. step: dir/other/x.rtf
    // seen from dir/root becomes ..\other\x.rtf.
    EXPECT_EQ(TemplateFile::relativePath(root + QStringLiteral("Sablon/doc.rvf"), root), "Sablon\\doc.rvf");
    EXPECT_EQ(TemplateFile::relativePath(dir.path(QStringLiteral("other/x.rtf")), root), "..\\other\\x.rtf");
    EXPECT_EQ(TemplateFile::missingMessage(QStringLiteral("a.rtf")), "Файл a.rtf не существует!!!");
    EXPECT_EQ(TemplateFile::formatMessage(QStringLiteral("a.txt"), QStringLiteral("rtf, rvs, xls")),
        "Файл a.txt может быть форматов: rtf, rvs, xls !!!");
}

TEST(MaterialList, AddChooseRenameDelete)
{
    // The list starts unchanged, and renaming an entry to its own name keeps it so; add does mark
    // a change, giving an entry named Новый with an empty path.
    MaterialList m({{QStringLiteral("Инструкция"), QStringLiteral("Help\\a.rvf")}});
    EXPECT_FALSE(m.changed());
    m.rename(0, QStringLiteral("Инструкция"));
    EXPECT_FALSE(m.changed()) << "the same name is no change";
    const int i = m.add();
    EXPECT_EQ(m.items()[size_t(i)].name, "Новый");
    EXPECT_TRUE(m.items()[size_t(i)].path.isEmpty()) << "a chooser closed without a choice leaves the empty path";
    EXPECT_TRUE(m.changed());
    // choose sets the path and takes the name from the file name without folder and extension:
    // ..\docs\Образец платежки.rtf names the entry Образец платежки.
    m.choose(i, QStringLiteral("..\\docs\\Образец платежки.rtf"));
    EXPECT_EQ(m.items()[size_t(i)].name, "Образец платежки");
    EXPECT_EQ(m.items()[size_t(i)].path, "..\\docs\\Образец платежки.rtf");
    // Removing the last of two entries returns 0, the index of the new last entry.
    EXPECT_EQ(m.remove(1), 0);
    EXPECT_EQ(m.size(), 1);
}

// Parameter names and field names both count as declared variables, so the first text passes with
// no assignments to them; lines are separated by CRLF.
TEST(AlgorithmCheck, ReportsTheLineOfTheFault)
{
    std::vector<InfoParm> parms {parameter(QStringLiteral("Порог"), QStringLiteral("N"))};
    std::vector<InfoColumn> fields(1);
    fields[0].name = QStringLiteral("Сумма");
    EXPECT_TRUE(AlgorithmCheck::check(
        QStringLiteral("x = Порог + Сумма\r\nIF x > 1\r\n  x = 2\r\nENDIF"), QStringLiteral("До цикла"), parms, fields)
                    .ok)
        << "parameters and field names are known variables";
    const auto bad
        = AlgorithmCheck::check(QStringLiteral("x = 1\r\ny = 2\r\nz = (x + \r\n"), QStringLiteral("В цикле"), {}, {});
    EXPECT_FALSE(bad.ok);
    EXPECT_GE(bad.line, 3) << bad.message.toStdString();
    EXPECT_TRUE(bad.message.contains(QStringLiteral("В цикле"))) << bad.message.toStdString();
    const auto unknown
        = AlgorithmCheck::check(QStringLiteral("x = 1\r\ny = Неведомая"), QStringLiteral("До цикла"), {}, {});
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.line, 2) << unknown.message.toStdString();
}

// call says whether the word is written as a call. Keywords match without regard to case and
// include the shortened endi; functions match by Latin and Cyrillic names and in lower case, while
// a field name stays Plain even when written as a call.
TEST(AlgorithmHighlighter, WordsComeFromTheLanguageTables)
{
    using K = AlgorithmHighlighter::Kind;
    struct Case {
        const char *word;
        bool call;
        K kind;
    } cases[] = {{"IF", false, K::Keyword}, {"endi", false, K::Keyword}, {"ENDFOR", false, K::Keyword},
        {"STR", true, K::Function}, {"СТР", true, K::Function}, {"МАКС", true, K::Function},
        {"substr", true, K::Function}, {"Итого", false, K::Plain}, {"Сумма", true, K::Plain}};
    for (const Case &c : cases)
        EXPECT_EQ(AlgorithmHighlighter::wordKind(QString::fromUtf8(c.word), c.call), c.kind) << c.word;
}

} // namespace
