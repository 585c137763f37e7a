// The delivered help documents: each agrees with its Markdown text, the
// reference of the functions agrees with the language's tables, and every
// topic a window asks for has its document.
#include "HelpDocuments.h"
#include "DocumentFile.h"
#include "EditorFixture.h"
#include "LanguageReference.h"
#include "StdFunctionTable.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

// KV_DATA_DIR is a string macro joined at compile time with the folder name; HelpSource holds the
// Markdown texts and Help the delivered .rvf documents.
const QString kSources = QStringLiteral(KV_DATA_DIR "/HelpSource");
const QString kHelp = QStringLiteral(KV_DATA_DIR "/Help");

// Returns the plain text of the delivered document of that name; on a load failure it returns the
// error in angle brackets, so a comparison fails and shows the reason instead of stopping the
// test.
QString deliveredText(const QString &name)
{
    QTextDocument doc;
    QString error;
    if (!DocumentFile::load(kHelp + QLatin1Char('/') + name + QStringLiteral(".rvf"), doc, &error))
        return QStringLiteral("<") + error + QStringLiteral(">");
    return doc.toPlainText();
}

// Converts Markdown through the same fromMarkdown path the delivered documents come from, so both
// sides are compared as plain text.
QString textOf(const QString &markdown)
{
    QTextDocument doc;
    HelpDocuments::fromMarkdown(markdown, doc);
    return doc.toPlainText();
}

TEST(HelpDocuments, DeliveredDocumentsAgreeWithTheirTextsAndTheLanguageTables)
{
    kvtest::ensureWidgetApplication();
    // Each source name.md must match Help/name.rvf, with chopped(3) stripping the .md suffix; an
    // empty source folder fails at once instead of passing with nothing checked.
    const QStringList sources = QDir(kSources).entryList({QStringLiteral("*.md")}, QDir::Files);
    ASSERT_FALSE(sources.isEmpty());
    for (const QString &file : sources) {
        QFile f(kSources + QLatin1Char('/') + file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(deliveredText(file.chopped(3)), textOf(QString::fromUtf8(f.readAll())))
            << file.toStdString() << ": run kvhelp build data/HelpSource data/Help";
    }
    // The function reference has no Markdown file: its text is generated by LanguageReference, and
    // every standard function's name must also appear in the delivered text.
    const QString reference = deliveredText(HelpDocuments::languageReference());
    EXPECT_EQ(reference, textOf(kv::lang::LanguageReference::markdown()))
        << "the function reference is out of date: run kvhelp build data/HelpSource data/Help";
    for (const kv::lang::TFunction &fn : kv::lang::standardFunctions())
        EXPECT_TRUE(reference.contains(fn.name)) << fn.name.toStdString();
}

TEST(HelpDocuments, EveryTopicHasItsDocument)
{
    kvtest::ensureWidgetApplication();
    // Each topic, including the empty one and an unknown name, must map to an existing document;
    // an unknown topic maps to the contents document.
    for (const char *topic : {"", "3", "4", "5", "20", "39", "FormCalc", "SecretForm", "FormParol", "FormReport",
             "FormOtParms", "FormPrintForm", "FormInfoDoc", "FormPP", "Language", "нет такой темы"}) {
        const QString name = HelpDocuments::documentOf(QString::fromUtf8(topic));
        EXPECT_TRUE(QFile::exists(kHelp + QLatin1Char('/') + name + QStringLiteral(".rvf")))
            << topic << " -> " << name.toStdString();
    }
    EXPECT_EQ(HelpDocuments::documentOf(QStringLiteral("нет такой темы")), HelpDocuments::contents());
    EXPECT_TRUE(QFile::exists(kHelp + QStringLiteral("/Заполнение ПП.rvf"))) << "the order editor's instructions";
}

TEST(HelpDocuments, TextsAgreeWithTheProgram)
{
    kvtest::ensureWidgetApplication();
    // What a help text must not say, and why.
    const struct {
        const char *document, *wrong, *why;
    } cases[] = {
        {"Журнал платежных поручений", "их сумма", "the journal shows the count of its orders only"},
        {"Редактор свойств отчета", "НДС 20%", "the general VAT rate is 22 %"},
        {"Редактор свойств отчета", "/ 1.2,", "the general VAT rate is 22 %"},
        {"Заполнение ПП", "\"13\" для индивидуального", "an entrepreneur pays the single tax payment with 01"},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(deliveredText(QString::fromUtf8(c.document)).simplified().contains(QString::fromUtf8(c.wrong)))
            << c.document << ": " << c.why;
    // The workbook's sheet and cell are on the sums tab, not on the fields tab.
    const QString editor = deliveredText(QStringLiteral("Редактор свойств отчета"));
    // Finds the Реквизиты and Суммирование headings as whole lines; the text between them is the
    // fields section, which must not mention Excel, while the text from the sums heading on must
    // name the Ячейка field.
    const qsizetype fields = editor.indexOf(QStringLiteral("\nРеквизиты\n"));
    const qsizetype sums = editor.indexOf(QStringLiteral("\nСуммирование\n"));
    ASSERT_GE(fields, 0);
    ASSERT_GT(sums, fields);
    EXPECT_FALSE(editor.mid(fields, sums - fields).contains(QStringLiteral("Excel"), Qt::CaseInsensitive));
    EXPECT_TRUE(editor.mid(sums).contains(QStringLiteral("\"Ячейка\"")));
}

TEST(HelpDocuments, TheContentsLinkToEveryDocument)
{
    kvtest::ensureWidgetApplication();
    QTextDocument contents;
    QString error;
    ASSERT_TRUE(DocumentFile::load(kHelp + QStringLiteral("/Содержание.rvf"), contents, &error)) << error.toStdString();
    QStringList linked;
    // Collects the href of every anchor in the contents, fragment by fragment through every block.
    for (QTextBlock b = contents.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                linked << it.fragment().charFormat().anchorHref();
    // Each link must name an existing file in Help, and each .rvf other than the contents itself
    // must be linked at least once.
    for (const QString &href : linked)
        EXPECT_TRUE(QFile::exists(kHelp + QLatin1Char('/') + href)) << "a link to nothing: " << href.toStdString();
    for (const QString &file : QDir(kHelp).entryList({QStringLiteral("*.rvf")}, QDir::Files)) {
        if (file != QStringLiteral("Содержание.rvf"))
            EXPECT_TRUE(linked.contains(file)) << "not linked from the contents: " << file.toStdString();
    }
}

} // namespace
