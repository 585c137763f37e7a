// The structured texts of a definition: field lists with their blocks,
// parameters, templates, conditions, sort choices and saved values.
#include "DefinitionCodec.h"

#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

// Stored texts break lines with CR LF. A block read back begins with one, because the break after
// the opening tag stays part of the block.
const QString kCrLf = QStringLiteral("\r\n");

// A field list as the definition editor stores it.
QString storedFields()
{
    // Two fields. Each has an attribute line ending in ";", a formula block and a blank line. The
    // second field's quoted name contains a comma and a point.
    return QStringLiteral("Name=\"Дата\", Type=\"D\", Len=\"10\", Sort=1;\r\n"
                          "<Formula>\r\nПП->DAT\r\n<\\Formula>\r\n\r\n"
                          "Name=\"Сумма, руб.\", Type=\"N\", Len=\"15\", Dec=\"2\", Group=\"Платеж\", Format=1, "
                          "Sum=1, SumPage=1, SumReport=1, Align=3, VAlign=1, EXCELLIST=2, EXCELCELL=\"B7\", "
                          "FontName=Arial;\r\n"
                          "<Formula>\r\nx = ПП->SUM\r\nx * 2\r\n<\\Formula>\r\n\r\n");
}

TEST(FieldList, RoundTripIsByteForByte)
{
    const FieldList read = DefinitionCodec::loadFields(storedFields());
    ASSERT_EQ(read.fields.size(), 2u);
    EXPECT_TRUE(read.unclosedBlock.isEmpty());
    const InfoColumn &sum = read.fields[1];
    EXPECT_EQ(sum.name, QStringLiteral("Сумма, руб."));
    EXPECT_EQ(sum.dec, 2);
    EXPECT_EQ(sum.align, 3);
    EXPECT_EQ(sum.excelCell, QStringLiteral("B7"));
    // The break after <Formula> is kept and the one before <\Formula> is dropped, giving "\r\nx =
    // ПП->SUM\r\nx * 2".
    EXPECT_EQ(sum.formula, kCrLf + QStringLiteral("x = ПП->SUM") + kCrLf + QStringLiteral("x * 2"));
    // Saving what was read must reproduce the stored text exactly, with attribute order and blank
    // lines included.
    EXPECT_EQ(DefinitionCodec::saveFields(read.fields), storedFields());
}

TEST(FieldList, LeftAlignIsNotWrittenAndReadsBackByType)
{
    InfoColumn f;
    f.name = QStringLiteral("A");
    f.type = QStringLiteral("C");
    f.align = 0;
    // Align 0 is not written, so the field reads back with align -1, the unset value.
    const FieldList back = DefinitionCodec::loadFields(DefinitionCodec::saveFields({f}));
    ASSERT_EQ(back.fields.size(), 1u);
    EXPECT_EQ(back.fields[0].align, -1);
}

TEST(FieldList, BlockTags)
{
    struct Case {
        const char *text;
        const char *formula;
        const char *condition;
        const char *unclosed;
    } cases[] = {
        // tag tests ignore letter case
        {"Name=\"A\";\r\n<formula>\r\n1\r\n<ENDFORMULA>\r\n", "\r\n1", "", ""},
        // a tag preceded by a blank is an ordinary line
        {"Name=\"A\";\r\n <Formula>\r\n1\r\n", "", "", ""},
        {"Name=\"A\";\r\n<CONDISION>\r\nx>1\r\n<\\CONDISION>\r\n", "", "\r\nx>1", ""},
        // blocks before the first field are ignored
        {"<Formula>\r\nlost\r\n<\\Formula>\r\nName=\"A\";\r\n", "", "", ""},
        {"Name=\"A\";\r\n<Formula>\r\n1\r\n", "\r\n1", "", "A"},
    };
    // Each case yields exactly one field. <ENDFORMULA> closes a block as <\Formula> does, and
    // unclosedBlock names the field whose block has no closing tag ("A" in the last case).
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const FieldList l = DefinitionCodec::loadFields(QString::fromUtf8(c.text));
        ASSERT_EQ(l.fields.size(), 1u);
        EXPECT_EQ(l.fields[0].formula, QString::fromUtf8(c.formula));
        EXPECT_EQ(l.fields[0].condition, QString::fromUtf8(c.condition));
        EXPECT_EQ(l.unclosedBlock, QString::fromUtf8(c.unclosed));
    }
}

TEST(Parameters, RoundTripAndOrder)
{
    const QString stored = QStringLiteral("Name=\"ВИД\", Msg=\"Вид платежей\", Type=\"N\", Len=\"1\", "
                                          "List=\"Все;В бюджет;Контрагентам;\", Init=\"0\";\r\n"
                                          "Name=\"ПОРОГ\", Type=\"N\", Len=\"12\", Dec=\"2\";\r\n");
    // The extra CR LF at the end must not produce a third, empty parameter.
    const auto parms = DefinitionCodec::loadParms(stored + kCrLf); // a blank line is no parameter
    ASSERT_EQ(parms.size(), 2u);
    EXPECT_EQ(parms[0].list, QStringLiteral("Все;В бюджет;Контрагентам;"));
    EXPECT_EQ(parms[1].dec, 2);
    // Saving gives back the stored text, so parameter order and the list text with its trailing
    // ";" survive.
    EXPECT_EQ(DefinitionCodec::saveParms(parms), stored);
}

TEST(Templates, RelativePathsAndTheCalculationSheetRule)
{
    InfoMask m;
    m.title = QStringLiteral("/opt/kv/Sablon/title.rtf");
    m.footer = QStringLiteral("/opt/kv/Sablon/foot.rtf");
    m.sumSheet = QStringLiteral("/elsewhere/sum.xls");
    // With base "/opt/kv/", the footer under the base is written as "Sablon/foot.rtf", while the
    // title stays absolute. The sum sheet lies outside the base and also stays absolute. An empty
    // mask gives an empty text.
    const QString text = DefinitionCodec::saveMask(m, QStringLiteral("/opt/kv/"));
    EXPECT_EQ(text,
        QStringLiteral("MaskTitle=\"/opt/kv/Sablon/title.rtf\", MaskFooter=\"Sablon/foot.rtf\", "
                       "MaskSumSheet=\"/elsewhere/sum.xls\";"));
    EXPECT_EQ(DefinitionCodec::saveMask(InfoMask(), QStringLiteral("/opt/kv/")), QString());

    // With the flag true, MaskTitle is read into heading and title stays empty; with false it is
    // read into title.
    const InfoMask ras = DefinitionCodec::loadMask(QStringLiteral("MaskTitle=\"t.rtf\";"), true);
    EXPECT_EQ(ras.heading, QStringLiteral("t.rtf"));
    EXPECT_TRUE(ras.title.isEmpty());
    EXPECT_EQ(DefinitionCodec::loadMask(QStringLiteral("MaskTitle=\"t.rtf\";"), false).title, QStringLiteral("t.rtf"));
}

TEST(Conditions, SectionsJoinedForARunAndKeptForEditing)
{
    // The two lines before the <CondisionInfo> block are record conditions, separated by a blank
    // line.
    const QString text = QStringLiteral("ПП->SUM > 0\r\n\r\nПП->OK\r\n<CondisionInfo>\r\nx = 1\r\n<\\Condision>\r\n");
    // For a run, each condition is wrapped in parentheses and joined with " and ".
    const auto run = DefinitionCodec::loadConditions(text, true);
    EXPECT_EQ(run.record, QStringLiteral("(ПП->SUM > 0) and (ПП->OK)"));
    EXPECT_EQ(run.subRecord, QStringLiteral("(x = 1)"));
    const auto edit = DefinitionCodec::loadConditions(text, false);
    // The text kept for editing is saved back without the blank line.
    EXPECT_EQ(DefinitionCodec::saveConditions(edit.record, edit.subRecord),
        QStringLiteral("ПП->SUM > 0\r\nПП->OK\r\n<CondisionInfo>\r\nx = 1\r\n<\\Condision>\r\n"));
}

TEST(SortChoices, FieldsThenExtraChoices)
{
    // Every field except Сумма (index 2, sort 0) is offered. "3,1;" adds the choice
    // "Получатель;Дата" by zero-based index, while "0,9;" and the unterminated "2" add nothing.
    std::vector<InfoColumn> fields(4);
    const char *names[] = {"Дата", "Номер", "Сумма", "Получатель"};
    for (int i = 0; i < 4; ++i) {
        fields[i].name = QString::fromUtf8(names[i]);
        fields[i].sort = i == 2 ? 0 : 1;
    }
    // "3,1;" picks Получатель and Дата; "0,9;" picks nothing; "2" has no ";"
    EXPECT_EQ(DefinitionCodec::sortChoices(fields, QStringLiteral("3,1;0,9;2")),
        QStringList({QStringLiteral("Дата"), QStringLiteral("Номер"), QStringLiteral("Получатель"),
            QStringLiteral("Получатель;Дата")}));
}

TEST(SavedValues, NamesAreStoredUnquoted)
{
    std::vector<InfoParm> parms(2);
    parms[0].name = QStringLiteral("ПОРОГ");
    parms[0].init = QStringLiteral("  1 000.50");
    parms[1].name = QStringLiteral("Счёт банка");
    parms[1].init = QStringLiteral("x");
    // Names are written without quotes and values in quotes with their leading blanks. psValue
    // returns the value without those blanks: "  1 000.50" gives "1 000.50".
    const QString text = DefinitionCodec::psText(parms);
    EXPECT_EQ(text, QStringLiteral("Name=ПОРОГ,Value=\"  1 000.50\";\r\nName=Счёт банка,Value=\"x\";\r\n"));
    EXPECT_EQ(DefinitionCodec::psValue(text, QStringLiteral("ПОРОГ")), QStringLiteral("1 000.50"));
    EXPECT_EQ(DefinitionCodec::psValue(text, QStringLiteral("Счёт банка")), QString())
        << "a name with ё or a blank never matches its saved line";
}

TEST(Materials, RoundTrip)
{
    // The quoted name keeps its comma and point through save and load.
    const std::vector<AttachedMaterial> m = {{QStringLiteral("Инструкция, ч.1"), QStringLiteral("Help/a.rtf")}};
    const QString text = DefinitionCodec::saveMaterials(m);
    EXPECT_EQ(text, QStringLiteral("Name=\"Инструкция, ч.1\", Path=\"Help/a.rtf\";\r\n"));
    EXPECT_EQ(DefinitionCodec::loadMaterials(text), m);
}

TEST(Style, FourFlags)
{
    // Each flag becomes '1' or '0' in argument order, so true, false, true, false gives "1010".
    EXPECT_EQ(DefinitionCodec::RetStyle(true, false, true, false), QStringLiteral("1010"));
}

} // namespace
