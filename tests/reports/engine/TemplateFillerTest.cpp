// Filling placeholders into a template: whole words, letter case, the
// number of replacements, formatting kept, values that hold the name.
#include "TemplateFiller.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using kv::reports::TemplateFiller;

namespace {

// QTextDocument lays out text with the fonts of a GUI application.
class GuiApp : public ::testing::Environment {
public:
    // Runs once before any test in this binary and creates the application only when none exists
    // yet, so a test runner that already made one keeps it.
    void SetUp() override
    {
        if (!QGuiApplication::instance()) {
            // The counters and names are static because QGuiApplication keeps references to argc
            // and argv for its whole life, and locals would be gone once SetUp returns.
            static int argc = 1;
            static char name[] = "test";
            static char *argv[] = {name, nullptr};
            // The application is allocated and never deleted, so it lives until the process exits.
            new QGuiApplication(argc, argv);
        }
    }
};
// Registering at namespace scope makes the call during static initialisation, before any test
// runs; gtest owns the environment, and the pointer is kept only to force that call.
const auto *const guiApp = ::testing::AddGlobalTestEnvironment(new GuiApp);

// One row of the table: the text to fill, the limit handed to fillText (0 in the rows that expect
// every match, 1 where only the first should go), the text expected afterwards and the count
// fillText must return.
struct FillCase {
    const char *label;
    const char *text;
    int limit;
    const char *expected;
    int replaced;
};

class TemplateFillerTest : public ::testing::TestWithParam<FillCase> { };

TEST_P(TemplateFillerTest, ReplacesWholeWordsOnly)
{
    const FillCase &c = GetParam();
    QTextDocument doc;
    doc.setPlainText(QString::fromUtf8(c.text));
    // fillText returns how many placeholders it replaced; e.g. "ИМЯ и ИМЯ, (ИМЯ)" with limit 1
    // gives 1 and leaves the second and third as they were.
    EXPECT_EQ(TemplateFiller::fillText(doc, QStringLiteral("ИМЯ"), QStringLiteral("Рога"), c.limit), c.replaced);
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateFillerTest,
    ::testing::Values(FillCase {"all three", "ИМЯ и ИМЯ, (ИМЯ)", 0, "Рога и Рога, (Рога)", 3},
        FillCase {"first only", "ИМЯ и ИМЯ, (ИМЯ)", 1, "Рога и ИМЯ, (ИМЯ)", 1},
        FillCase {"other case", "Имя имя ИМя", 0, "Имя имя ИМя", 0},
        FillCase {"glued to a word", "ИМЯх хИМЯ ИМЯ2 ИМЯ_ПОЛН", 0, "ИМЯх хИМЯ ИМЯ2 ИМЯ_ПОЛН", 0},
        FillCase {"across paragraphs", "ИМЯ\nИМЯ", 0, "Рога\nРога", 2}),
    [](const auto &info) {
        // gtest accepts only letters, digits and underscores in test names, so every other
        // character of the label becomes '_': "all three" gives "all_three".
        std::string s;
        for (const char *p = info.param.label; *p; ++p)
            s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return s;
    });

TEST(TemplateFiller, ValueHoldingTheNameIsNotFilledAgain)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("ИМЯ ИМЯ"));
    // The value holds the name twice, yet the count is 2 and the text ends with four names, so
    // inserted text is not searched again.
    EXPECT_EQ(TemplateFiller::fillText(doc, QStringLiteral("ИМЯ"), QStringLiteral("ИМЯ ИМЯ")), 2);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ИМЯ ИМЯ ИМЯ ИМЯ"));
}

TEST(TemplateFiller, KeepsTheFormatOfThePlaceholderAndMakesLinesParagraphs)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Итого: "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("СУММА"), bold);
    // The value's "\r\n" comes out as one "\n" in the plain text and the document has two blocks,
    // so the line break became a new paragraph and no carriage return is left.
    EXPECT_EQ(TemplateFiller::fillText(doc, QStringLiteral("СУММА"), QStringLiteral("100-00\r\nсто")), 1);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Итого: 100-00\nсто"));
    QTextCursor at(&doc);
    // A cursor's charFormat is that of the character before its position; 8 characters in, that is
    // the inserted "1", so bold carried over from the placeholder to the value.
    at.setPosition(QStringLiteral("Итого: 1").size());
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(doc.blockCount(), 2);
}

TEST(TemplateFiller, InsertsADocumentInPlaceOfTheName)
{
    QTextDocument doc, table;
    doc.setPlainText(QStringLiteral("до ТАБЛ после"));
    // A table is a frame of its own, so after the fill doc's root frame has exactly one child
    // frame, which is checked below.
    QTextCursor(&table).insertTable(2, 3);
    EXPECT_EQ(TemplateFiller::fillDocument(doc, QStringLiteral("ТАБЛ"), table), 1);
    EXPECT_FALSE(doc.toPlainText().contains(QStringLiteral("ТАБЛ")));
    EXPECT_EQ(doc.rootFrame()->childFrames().size(), 1);
}

} // namespace
