// The document window on Qt's offscreen platform: commands and shortcuts,
// saving, closing, find and replace, formatting through the style list,
// lists, indents, pictures, the field check and printing.
#include "DocumentFile.h"
#include "FontSizeBox.h"
#include "PrintFormActions.h"
#include "SampleDocument.h"
#include "TPreviewForm.h"
#include "TestSupport.h"
#include "TextStyleList.h"
#include "WindowTestSupport.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QTextList>
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

class PrintFormTest : public ::testing::Test {
protected:
    TPrintForm *makeForm()
    {
        auto *form = new TPrintForm(nullptr, script.callbacks());
        // owned deletes the form; when a test calls makeForm again, reset deletes the previous
        // form.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        owned.reset(form);
        script.forms << form;
        return form;
    }
    // Text goes in at the editor's caret.
    void typeText(TPrintForm *form, const QString &text) { form->editor()->textCursor().insertText(text); }
    kvtest::ScratchDir dir;
    kvtest::DialogScript script;
    std::unique_ptr<TPrintForm> owned;
};

} // namespace

TEST_F(PrintFormTest, CommandsHaveTheirCaptionsShortcutsAndHints)
{
    TPrintForm *form = makeForm();
    const struct {
        QAction *action;
        const char *caption;
        QKeySequence key;
    } cases[] = {
        {form->actions().newDoc, "Создать", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {form->actions().open, "Открыть", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {form->actions().save, "Сохранить", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {form->actions().saveAs, "Сохранить как", {}},
        {form->actions().saveExcel, "Сохранить в EXCEL", {}},
        {form->actions().preview, "Предварительный просмотр", {}},
        {form->actions().print, "Печать", QKeySequence(Qt::Key_F5)},
        {form->actions().find, "Найти", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {form->actions().replace, "Найти и заменить", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {form->actions().cut, "Вырезать", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {form->actions().copy, "Копировать", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {form->actions().paste, "Вставить", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {form->actions().del, "Удалить", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {form->actions().selectAll, "Выделить все", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {form->actions().undo, "Отменить ввод", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {form->actions().redo, "Повторить ввод", {}},
        {form->actions().alignLeft, "По левому краю", {}},
        {form->actions().alignCenter, "По центру", {}},
        {form->actions().alignRight, "По правому краю", {}},
        {form->actions().alignJustify, "По ширине", {}},
        {form->actions().numbering, "Нумерация", {}},
        {form->actions().bullets, "Маркеры", {}},
        {form->actions().indentLess, "Уменьшить отступ", {}},
        {form->actions().indentMore, "Увеличить отступ", {}},
        {form->actions().bold, "Полужирный", {}},
        {form->actions().italic, "Курсив", {}},
        {form->actions().underline, "Подчеркнутый", {}},
        {form->actions().strikeOut, "Перечеркнутый", {}},
        {form->actions().font, "Выбор шрифта", {}},
        {form->actions().textColor, "Цвет текста", {}},
        {form->actions().textBackground, "Цвет фона текста", {}},
        {form->actions().paragraphBackground, "Цвет фона параграфа", {}},
        {form->actions().pageBreak, "Разрыв страницы", {}},
        {form->actions().picture, "Вставить картинку", {}},
    };
    // There is one case for each of the form's actions.
    EXPECT_EQ(std::size(cases), size_t(form->actions().all().size()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.action->toolTip(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.action->shortcut(), c.key);
    }
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Форма для печати"));
}

TEST_F(PrintFormTest, EditStateFollowsSelectionAndUndo)
{
    TPrintForm *form = makeForm();
    form->ExecuteOt();
    EXPECT_FALSE(form->actions().cut->isEnabled());
    EXPECT_FALSE(form->actions().undo->isEnabled());
    typeText(form, QStringLiteral("текст"));
    EXPECT_TRUE(form->actions().undo->isEnabled());
    EXPECT_EQ(form->statusText(), QStringLiteral("Изменено"));
    EXPECT_EQ(form->caretText(), QStringLiteral("1 : 6"));
    form->editor()->selectAll();
    EXPECT_TRUE(form->actions().cut->isEnabled());
    EXPECT_TRUE(form->actions().del->isEnabled());
    // del removes the whole selection, leaving the document empty.
    form->actions().del->trigger();
    EXPECT_TRUE(form->document()->isEmpty());
    form->actions().undo->trigger();
    EXPECT_EQ(form->document()->toPlainText(), QStringLiteral("текст"));
    EXPECT_TRUE(form->actions().redo->isEnabled());
}

TEST_F(PrintFormTest, SavingAReportAsksForANameAndATemplateWritesItsFile)
{
    // A report (no save-back file): Save asks for a name.
    TPrintForm *report = makeForm();
    report->ExecuteOt();
    typeText(report, QStringLiteral("отчет"));
    // No name is supplied, so the dialog gives none, Save returns false and the mark stays.
    script.saveName.clear();
    EXPECT_FALSE(report->Save());
    EXPECT_EQ(script.saveDialogs, 1);
    // The dialog's types count from 0, and RTF is the first.
    EXPECT_EQ(script.preselectedType, 0); // RTF first
    EXPECT_TRUE(report->document()->isModified());

    // A template opened from an ".rvf" file: Save writes it without asking.
    QTextDocument source;
    source.setPlainText(QStringLiteral("шаблон"));
    const QString path = dir.path(QStringLiteral("Title.rvf"));
    QString error;
    ASSERT_TRUE(DocumentFile::save(path, DocumentKind::Native, source, &error));
    TPrintForm *form = makeForm();
    form->setLoadFile(path);
    // Execute takes the field names of the template.
    form->Execute({QStringLiteral("SUMMA")});
    EXPECT_EQ(form->document()->toPlainText(), QStringLiteral("шаблон"));
    EXPECT_EQ(form->currentFile(), QFileInfo(path).absoluteFilePath());
    typeText(form, QStringLiteral("новый "));
    // A template with a file of its own is saved without a dialog, so the count stays at 1.
    EXPECT_TRUE(form->Save());
    EXPECT_EQ(script.saveDialogs, 1);
    EXPECT_FALSE(form->document()->isModified());
    EXPECT_TRUE(form->statusText().isEmpty());
    QTextDocument back;
    ASSERT_TRUE(DocumentFile::load(path, back, &error));
    // Loading left the caret at the start, so the typed words come before the old text.
    EXPECT_EQ(back.toPlainText(), QStringLiteral("новый шаблон"));
}

TEST_F(PrintFormTest, SaveAsTextAddsTheExtensionAndKeepsTheModifiedMark)
{
    TPrintForm *form = makeForm();
    form->ExecuteOt();
    typeText(form, QStringLiteral("Сумма"));
    script.saveName = dir.path(QStringLiteral("out"));
    // TPrintForm's type constants are one higher than the dialog's indexes, hence the - 1.
    script.saveType = TPrintForm::SaveText - 1;
    EXPECT_TRUE(form->SaveAs());
    // The name had no extension, so ".txt" is added, and the text is written in the 1251 encoding
    // with CRLF.
    EXPECT_EQ(kvtest::readAll(dir.path(QStringLiteral("out.txt"))), QByteArray("\xD1\xF3\xEC\xEC\xE0\r\n"));
    EXPECT_TRUE(form->document()->isModified());
    EXPECT_TRUE(form->currentFile().isEmpty());
    // "Сохранить в EXCEL" is Save as with the spreadsheet preselected.
    script.saveName.clear();
    script.saveType = -1;
    form->actions().saveExcel->trigger();
    EXPECT_EQ(script.preselectedType, TPrintForm::SaveExcel - 1);
    // A failed save says "Ошибка".
    EXPECT_FALSE(form->saveAsFile(dir.path(QStringLiteral("no/dir/x.rtf")), TPrintForm::SaveRtf));
    ASSERT_FALSE(script.messages.isEmpty());
    EXPECT_TRUE(script.messages.last().startsWith(QStringLiteral("Ошибка|Ошибка")));
}

// "Сохранить как" writes by the extension typed, offers PDF with the
// document's title in it, and refuses an extension it cannot write.
TEST_F(PrintFormTest, SaveAsFollowsTheExtensionTypedAndRefusesOthers)
{
    TPrintForm *form = makeForm();
    form->setTitle(QStringLiteral("Реестр платежей"));
    form->ExecuteOt();
    typeText(form, QStringLiteral("Сумма"));
    struct Case {
        const char *name;
        int type;
        const char *written; // the file written, empty when refused
        QByteArray starts;
    };
    const Case cases[] = {
        {"typed.pdf", TPrintForm::SaveRtf, "typed.pdf", "%PDF"},
        {"typed.rtf", TPrintForm::SaveText, "typed.rtf", "{\\rtf"},
        {"chosen", TPrintForm::SavePdf, "chosen.pdf", "%PDF"},
        {"wide.txt", TPrintForm::SaveUnicodeText, "wide.txt", ""}, // stays Unicode text
        {"letter.docx", TPrintForm::SaveRtf, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.messages.clear();
        script.saveName = dir.path(QLatin1String(c.name));
        script.saveType = c.type - 1;
        // SaveAs succeeds exactly when a file is expected.
        EXPECT_EQ(form->SaveAs(), *c.written != 0);
        if (*c.written == 0) {
            EXPECT_FALSE(QFileInfo::exists(script.saveName));
            ASSERT_EQ(script.messages.size(), 1);
            EXPECT_TRUE(script.messages[0].contains(QStringLiteral("Не умею записывать файлы с расширением .docx")))
                << script.messages[0].toStdString();
            continue;
        }
        EXPECT_TRUE(kvtest::readAll(dir.path(QLatin1String(c.written))).startsWith(c.starts));
    }
    // pdfinfo is optional: the title is checked only when it runs and exits with 0.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {dir.path(QStringLiteral("typed.pdf"))});
    if (info.waitForFinished(30000) && info.exitCode() == 0)
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Реестр платежей")));
}

// Printing names the job, and a PDF printed to file, after the document;
// "Печать в файл" starts in the user's documents with that name.
TEST_F(PrintFormTest, PrintJobAndItsFileAreNamedAfterTheDocument)
{
    QString docName;
    PrintFormCallbacks callbacks = script.callbacks();
    // The dialog callback records the job name and returns false, so nothing is printed.
    callbacks.printDialog = [&](QWidget *, QPrinter &printer, int) {
        docName = printer.docName();
        return false;
    };
    TPrintForm form(nullptr, callbacks);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.setTitle(QStringLiteral("Отчет: Реестр платежей"));
    form.ExecuteOt();
    typeText(&form, QStringLiteral("Сумма"));
    form.Print();
    EXPECT_EQ(docName, QStringLiteral("Отчет: Реестр платежей"));
    const QString file = PrintFormCallbacks::printFileFor(docName);
    // The colon is dropped from the file name.
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("Отчет Реестр платежей.pdf"));
    EXPECT_EQ(QFileInfo(file).absolutePath(),
        QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absoluteFilePath());
    // An empty document name falls back to "Документ.pdf".
    EXPECT_EQ(QFileInfo(PrintFormCallbacks::printFileFor(QString())).fileName(), QStringLiteral("Документ.pdf"));
    // Unmodified, the stack form is not asked about saving when it closes at the end of the test.
    form.document()->setModified(false);
}

TEST_F(PrintFormTest, ClosingAsksSavesBackAndRefreshesTheSource)
{
    const QString back = dir.path(QStringLiteral("help.rvf"));
    {
        SCOPED_TRACE("Cancel keeps the window open");
        TPrintForm *form = makeForm();
        form->setSaveBackFile(back);
        // The two strings passed here come back in the refresh record checked below.
        form->ExecuteOt(QStringLiteral("FormEdit"), QStringLiteral("rve"));
        typeText(form, QStringLiteral("правка"));
        // No answer is queued, so closing is cancelled and nothing is written.
        EXPECT_FALSE(form->close());
        EXPECT_EQ(script.asked.value(0), QStringLiteral("Файл был изменен|Сохранить изменения?"));
        EXPECT_FALSE(QFileInfo::exists(back));
    }
    {
        SCOPED_TRACE("No closes; the save-back file is still written");
        // The same form from the first block, still owned, since makeForm was not called again.
        TPrintForm *form = owned.get();
        script.answers = {QMessageBox::No};
        EXPECT_TRUE(form->close());
        QTextDocument saved;
        QString error;
        ASSERT_TRUE(DocumentFile::load(back, saved, &error));
        EXPECT_EQ(saved.toPlainText(), QStringLiteral("правка"));
        // Closing asks the source window to refresh, with the two strings given to ExecuteOt.
        EXPECT_EQ(script.refreshed, QStringList {QStringLiteral("FormEdit|rve|")});
    }
    {
        SCOPED_TRACE("read-only never asks");
        script.asked.clear();
        TPrintForm *form = makeForm();
        form->setReadOnly(true);
        form->ExecuteOt();
        // The text is changed and marked modified, yet a read-only form still closes without
        // asking.
        form->document()->setPlainText(QStringLiteral("x"));
        form->document()->setModified(true);
        EXPECT_TRUE(form->close());
        EXPECT_TRUE(script.asked.isEmpty());
    }
}

TEST_F(PrintFormTest, ADamagedSaveBackFileIsNotOverwrittenByNothing)
{
    const QString path = dir.path(QStringLiteral("Заполнение ПП.rvf"));
    const QByteArray damaged = QByteArray("KVRVF\r\n\x1A", 8) + QByteArray(30, '\0');
    kvtest::writeAll(path, damaged);
    TPrintForm *form = makeForm();
    form->setLoadFile(path);
    form->setSaveBackFile(path);
    // Loading the damaged file shows a message that names the damage.
    form->ExecuteOt();
    ASSERT_FALSE(script.messages.isEmpty());
    EXPECT_TRUE(script.messages.last().contains(QStringLiteral("поврежден")));
    EXPECT_TRUE(form->close());
    // Nothing was typed, so closing leaves the damaged bytes as they were.
    EXPECT_EQ(kvtest::readAll(path), damaged);

    // Written anew, the damaged original is kept beside it.
    TPrintForm *again = makeForm();
    again->setLoadFile(path);
    again->setSaveBackFile(path);
    again->ExecuteOt();
    typeText(again, QStringLiteral("новая инструкция"));
    script.answers = {QMessageBox::No};
    EXPECT_TRUE(again->close());
    // The damaged bytes are kept beside the new file, with ".bak" added to its name.
    EXPECT_EQ(kvtest::readAll(path + QStringLiteral(".bak")), damaged);
    QTextDocument saved;
    QString error;
    ASSERT_TRUE(DocumentFile::load(path, saved, &error)) << error.toStdString();
    EXPECT_EQ(saved.toPlainText(), QStringLiteral("новая инструкция"));
}

TEST_F(PrintFormTest, AMissingSaveBackFileIsNotCreatedEmpty)
{
    const QString path = dir.path(QStringLiteral("Заполнение ПП.rvf"));
    TPrintForm *form = makeForm();
    form->setLoadFile(path);
    form->setSaveBackFile(path);
    form->ExecuteOt();
    EXPECT_TRUE(form->close());
    // An untouched form does not create the missing file.
    EXPECT_FALSE(QFileInfo::exists(path));

    // Text the user typed and then removed is still his document.
    TPrintForm *again = makeForm();
    again->setLoadFile(path);
    again->setSaveBackFile(path);
    again->ExecuteOt();
    typeText(again, QStringLiteral("x"));
    // The document is emptied but still marked modified, so the empty document is written on
    // close.
    again->document()->setPlainText(QString());
    again->document()->setModified(true);
    script.answers = {QMessageBox::No};
    EXPECT_TRUE(again->close());
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(PrintFormTest, AnUntouchedSaveBackFileIsNotRewritten)
{
    const QString path = dir.path(QStringLiteral("Заполнение ПП.rvf"));
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("инструкция"));
    QString error;
    ASSERT_TRUE(DocumentFile::save(path, DocumentKind::Native, doc, &error)) << error.toStdString();
    const QDateTime old(QDate(2020, 1, 1), QTime(12, 0));
    // Sets the file's modification time back to a fixed earlier moment, so any later write shows
    // as a changed time.
    const auto stamp = [&path, &old] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    stamp();
    TPrintForm *form = makeForm();
    form->setLoadFile(path);
    form->setSaveBackFile(path);
    form->ExecuteOt(QStringLiteral("FormEdit"), QStringLiteral("rve"));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(QFileInfo(path).lastModified(), old) << "opened and closed, the file was written";
    EXPECT_TRUE(script.asked.isEmpty());

    // Saved with "Сохранить", it is not written a second time, and the
    // window that showed it still reads it anew.
    TPrintForm *saved = makeForm();
    saved->setLoadFile(path);
    saved->setSaveBackFile(path);
    saved->ExecuteOt(QStringLiteral("FormEdit"), QStringLiteral("rve"));
    typeText(saved, QStringLiteral("правка "));
    ASSERT_TRUE(saved->Save());
    // The time is reset after Save, so a second write on close would show.
    stamp();
    EXPECT_TRUE(saved->close());
    EXPECT_EQ(QFileInfo(path).lastModified(), old);
    // The source window is still refreshed once.
    EXPECT_EQ(script.refreshed.size(), 1);
}

TEST_F(PrintFormTest, FindAndReplaceReportThroughTheirMessages)
{
    TPrintForm *form = makeForm();
    form->ExecuteOt();
    typeText(form, QStringLiteral("ИНН; ИНН; ИНН."));
    form->editor()->moveCursor(QTextCursor::Start);
    // replaceAll returns the number of replacements, here 3.
    EXPECT_EQ(form->replaceAll(QStringLiteral("ИНН"), QStringLiteral("КПП"), {}), 3);
    EXPECT_EQ(script.messages.last(), QStringLiteral("Поиск и замена|3 строк заменены"));
    EXPECT_EQ(form->document()->toPlainText(), QStringLiteral("КПП; КПП; КПП."));
    // The third argument selects which of two messages is shown when nothing is found, as the two
    // checks in this test show.
    EXPECT_FALSE(form->findNext(QStringLiteral("БИК"), {}, false));
    EXPECT_EQ(script.messages.last(), QStringLiteral("Поиск выполнен|Не могу найти"));
    form->editor()->moveCursor(QTextCursor::Start);
    EXPECT_TRUE(form->findNext(QStringLiteral("КПП"), {}, true));
    // replaceOne replaces the match selected by findNext and then selects the next match.
    form->replaceOne(QStringLiteral("КПП"), QStringLiteral("ОКПО"), {});
    EXPECT_EQ(form->document()->toPlainText(), QStringLiteral("ОКПО; КПП; КПП."));
    EXPECT_EQ(form->editor()->textCursor().selectedText(), QStringLiteral("КПП")); // the next match
    form->editor()->moveCursor(QTextCursor::End);
    EXPECT_FALSE(form->findNext(QStringLiteral("КПП"), {}, true));
    EXPECT_EQ(script.messages.last(), QStringLiteral("Поиск и замена|Строка не найдена"));
}

TEST_F(PrintFormTest, FormattingGoesThroughTheStyleList)
{
    TPrintForm *form = makeForm();
    form->ExecuteOt();
    typeText(form, QStringLiteral("один два"));
    QTextCursor c = form->editor()->textCursor();
    c.setPosition(0);
    // Selects "один", positions 0 to 4.
    c.setPosition(4, QTextCursor::KeepAnchor);
    form->editor()->setTextCursor(c);
    const int before = TextStyleList::of(*form->document()).size();
    form->actions().bold->trigger();
    const TextStyleList after = TextStyleList::of(*form->document());
    ASSERT_EQ(after.size(), before + 1);
    QTextCursor probe(form->document());
    probe.setPosition(2);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    // The new style is added at the end, so its index equals the old count.
    EXPECT_EQ(probe.charFormat().intProperty(TextStyleList::StyleIndexProperty), before);
    // The same change elsewhere finds that style instead of adding one.
    c.setPosition(5);
    c.setPosition(8, QTextCursor::KeepAnchor);
    form->editor()->setTextCursor(c);
    // trigger() on a checkable action toggles it, and its state follows the caret's format, so the
    // state is set first and the signal emitted directly.
    form->actions().bold->setChecked(true);
    form->actions().bold->triggered(true);
    EXPECT_EQ(TextStyleList::of(*form->document()).size(), before + 1);
    // The caret's format drives the buttons and boxes.
    c.setPosition(2);
    form->editor()->setTextCursor(c);
    EXPECT_TRUE(form->actions().bold->isChecked());
    // An unreadable size leaves the caret at 10 points.
    form->applyFontSize(FontSizeBox::parseSize(QStringLiteral("abc")));
    EXPECT_DOUBLE_EQ(form->editor()->currentCharFormat().fontPointSize(), 10);
    EXPECT_DOUBLE_EQ(FontSizeBox::parseSize(QStringLiteral(" 14 ")), 14);
}

TEST_F(PrintFormTest, BackgroundQuestionsListsAndIndents)
{
    TPrintForm *form = makeForm();
    form->ExecuteOt();
    typeText(form, QStringLiteral("первый"));
    form->editor()->textCursor().insertBlock();
    typeText(form, QStringLiteral("второй"));
    form->editor()->selectAll();
    // No means choose a colour, and the script returns this one.
    script.answers = {QMessageBox::No};
    script.color = QColor(200, 255, 200);
    form->actions().paragraphBackground->trigger();
    EXPECT_EQ(script.asked.last(),
        QStringLiteral("Фон текста|Сделать фон выбранного параграфа прозрачным?\n"
                       "(Да - сделать прозрачным; Нет - выбрать цвет)"));
    EXPECT_EQ(form->document()->begin().blockFormat().background().color(), QColor(200, 255, 200));
    // Yes makes the background transparent, which leaves no brush.
    script.answers = {QMessageBox::Yes};
    form->actions().paragraphBackground->trigger();
    EXPECT_EQ(form->document()->begin().blockFormat().background().style(), Qt::NoBrush);
    script.answers = {QMessageBox::Cancel};
    form->actions().textBackground->trigger();
    EXPECT_TRUE(script.asked.last().contains(QStringLiteral("(Да - Сделать прозрачным; Нет - выбрать цвет)")));

    form->actions().numbering->setChecked(true);
    form->actions().numbering->triggered(true);
    QTextList *list = form->document()->begin().textList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(list->format().numberSuffix(), QStringLiteral("."));
    // The selection covered both paragraphs, so both join one list.
    EXPECT_EQ(form->document()->lastBlock().textList(), list);
    // A paragraph added below joins the list around it.
    QTextCursor end(form->document());
    end.movePosition(QTextCursor::End);
    // A new paragraph with a plain format, outside the list until numbering is applied to it.
    end.insertBlock(QTextBlockFormat());
    end.insertText(QStringLiteral("третий"));
    form->editor()->setTextCursor(end);
    form->actions().numbering->setChecked(true);
    form->actions().numbering->triggered(true);
    EXPECT_EQ(form->document()->lastBlock().textList(), list);
    // The added paragraph joined the existing list rather than starting a new one.
    EXPECT_EQ(list->count(), 3);
    form->actions().numbering->setChecked(false);
    form->actions().numbering->triggered(false);
    EXPECT_EQ(form->document()->lastBlock().textList(), nullptr);

    // Eleven steps leave the left margin at 200, and twelve steps back bring it to 0 and no lower.
    for (int i = 0; i < 11; ++i)
        form->actions().indentMore->trigger();
    EXPECT_DOUBLE_EQ(form->document()->lastBlock().blockFormat().leftMargin(), 200);
    for (int i = 0; i < 12; ++i)
        form->actions().indentLess->trigger();
    EXPECT_DOUBLE_EQ(form->document()->lastBlock().blockFormat().leftMargin(), 0);
}

TEST_F(PrintFormTest, PicturesAndFieldLinks)
{
    TPrintForm *form = makeForm();
    form->Execute({QStringLiteral("SUMMA"), QStringLiteral("DATA")});
    const QString png = dir.path(QStringLiteral("logo.png"));
    kvtest::samplePicture().save(png);
    EXPECT_TRUE(form->insertPicture(png));
    // An inserted picture appears in plain text as U+FFFC, the object replacement character.
    EXPECT_TRUE(form->document()->toPlainText().contains(QChar(0xFFFC)));
    const QString bad = dir.path(QStringLiteral("bad.jpg"));
    kvtest::writeAll(bad, "not a picture");
    EXPECT_FALSE(form->insertPicture(bad));
    EXPECT_EQ(script.messages.last(), QStringLiteral("Error|Не могу прочитать картинку из файла ") + bad);

    // The field names are matched regardless of case, so "summa" finds SUMMA.
    form->checkFieldLink(QStringLiteral("summa"));
    EXPECT_TRUE(script.errors.isEmpty());
    form->checkFieldLink(QStringLiteral("NDS"));
    EXPECT_EQ(script.errors.value(0), QStringLiteral("Не нахожу поле с именем \"NDS\"\nВозможно, оно было удалено."));
}

TEST_F(PrintFormTest, OpenFailureKeepsTheDocumentAndNewClearsIt)
{
    TPrintForm *form = makeForm();
    form->ExecuteOt();
    typeText(form, QStringLiteral("было"));
    const QString broken = dir.path(QStringLiteral("broken.rvf"));
    kvtest::writeAll(broken, QByteArray("KVRVF\r\n\x1A", 8) + QByteArray(40, '\0'));
    EXPECT_FALSE(form->openFile(broken, 2));
    EXPECT_TRUE(script.messages.last().startsWith(QStringLiteral("Ошибка|Ошибка\n")));
    EXPECT_TRUE(script.messages.last().contains(QStringLiteral("поврежден")));
    // The failed open leaves the current document as it was.
    EXPECT_EQ(form->document()->toPlainText(), QStringLiteral("было"));

    // No answers the save question, and the new document replaces the old one.
    script.answers = {QMessageBox::No};
    form->NewDocument();
    EXPECT_TRUE(form->document()->isEmpty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Новый"));
}

TEST_F(PrintFormTest, LandscapeReportPrintsAndPreviewsInLandscape)
{
    TPrintForm *form = makeForm();
    QTextDocument sample;
    kvtest::fillSampleDocument(sample);
    const QString path = dir.path(QStringLiteral("ot1.rvf"));
    QString error;
    ASSERT_TRUE(DocumentFile::save(path, DocumentKind::Native, sample, &error));
    form->setLoadFile(path);
    // 1 selects landscape, which the MediaBox and preview checks below confirm.
    form->setOrientation(1);
    form->setMargins(10, 10, 10, 10);
    form->ExecuteOt();
    script.printToPdf = dir.path(QStringLiteral("printed.pdf"));
    form->Print();
    const QByteArray pdf = kvtest::readAll(script.printToPdf);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const qsizetype box = pdf.indexOf("/MediaBox [");
    ASSERT_GE(box, 0);
    // The 11 characters of "/MediaBox [" are skipped, leaving x0 y0 x1 y1; the third number is the
    // width and the fourth the height.
    const QList<QByteArray> numbers = pdf.mid(box + 11, 40).split(' ');
    EXPECT_GT(numbers.value(2).toDouble(), numbers.value(3).toDouble()); // wider than high

    TPreviewForm *preview = form->Preview();
    ASSERT_TRUE(preview);
    // The guard deletes the preview when the test ends, with delete-on-close turned off below.
    std::unique_ptr<TPreviewForm> guard(preview);
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(preview->view()->orientation(), QPageLayout::Landscape);
    EXPECT_EQ(preview->pageCount(), 3);
}
