// The definition editor on the delivered definitions: opened and saved
// without changes it leaves every byte of the record; an output field
// added with a formula reaches the report's document; the kind decides the
// layout; damaged lists open with what could be read; template clicks and
// "Проверить" tell the user what is wrong.
#include "AlgorithmEditor.h"
#include "ColumnListPage.h"
#include "EditorFixture.h"
#include "MassotFields.h"
#include "TFormOtParms.h"
#include "TFormReport.h"
#include "WorkstationSession.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

using namespace kv::reports;
using namespace kvtest;

namespace {

class DefinitionEditor : public EditorFixture { };

// Text as the user types it (Cyrillic letters included).
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->textEdited(text);
    emit edit->editingFinished();
}

int tabIndex(QTabWidget *tabs, const QString &caption)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption)
            return i;
    return -1;
}

TEST_F(DefinitionEditor, OpenedAndSavedUnchangedKeepsEveryByte)
{
    for (const QString &title :
        {QStringLiteral("Реестр платежных поручений"), QStringLiteral("Реестр платежей для банка"),
            QStringLiteral("Платежи в бюджет по КБК"), QStringLiteral("Справочник банков")}) {
        const uint32_t recNo = delivered(title);
        ASSERT_GT(recNo, 0u) << title.toStdString();
        // Snapshot of every stored field of the record, compared field by field after the save.
        // after.at throws if a field is missing after the save.
        const auto before = recordBytes(recNo);
        {
            TFormOtParms form(*dm, callbacks);
            ASSERT_TRUE(form.open(recNo));
            // Looking at every tab and every list entry changes nothing.
            for (int i = 0; i < form.tabs()->count(); ++i)
                form.tabs()->setCurrentIndex(i);
            for (auto *page : form.findChildren<ColumnListPage *>())
                for (int row = 0; row < page->list()->count(); ++row)
                    page->list()->setCurrentRow(row);
            EXPECT_FALSE(form.draft().changed()) << title.toStdString();
            ASSERT_TRUE(form.save());
        }
        const auto after = recordBytes(recNo);
        for (const auto &[field, bytes] : before)
            EXPECT_EQ(after.at(field), bytes) << title.toStdString() << ": " << field.toStdString();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(shownWarnings.isEmpty()) << shownWarnings.join('\n').toStdString();
}

TEST_F(DefinitionEditor, AddedOutputFieldReachesTheReport)
{
    // Two payment orders in March 2026, with sums 1500 and 700.
    addOrders({{1, QDate(2026, 3, 2), 1500, QStringLiteral("ООО Альфа")},
        {2, QDate(2026, 3, 5), 700, QStringLiteral("ИП Петров")}});
    const uint32_t recNo = delivered(QStringLiteral("Реестр платежных поручений"));
    ASSERT_GT(recNo, 0u);
    {
        TFormOtParms form(*dm, callbacks);
        ASSERT_TRUE(form.open(recNo));
        form.show();
        form.tabs()->setCurrentIndex(tabIndex(form.tabs(), QStringLiteral("Реквизиты")));
        auto *page = form.findChild<ColumnListPage *>(QStringLiteral("PageRec"));
        ASSERT_NE(page, nullptr);
        const int before = page->list()->count();
        page->list()->setFocus();
        // Insert on the focused list adds a field named "Новый1" and selects it.
        QTest::keyClick(page->list(), Qt::Key_Insert);
        ASSERT_EQ(page->list()->count(), before + 1);
        EXPECT_EQ(page->list()->currentItem()->text(), QStringLiteral("Новый1"));
        auto *name = form.findChild<QLineEdit *>(QStringLiteral("PageRecName"));
        typeInto(name, QStringLiteral("Удвоено"));
        EXPECT_EQ(page->list()->currentItem()->text(), QStringLiteral("Удвоено")) << "the list follows the name";
        auto *len = form.findChild<QLineEdit *>(QStringLiteral("PageRecLen"));
        len->clear();
        // Typing "1x4" into the length box stores Len="14": the letter is dropped and the digits
        // are kept.
        QTest::keyClicks(len, QStringLiteral("1x4"));
        // The formula doubles the order sum, so the 1500 order must show 3000 in the new column.
        page->formulaEditor()->setPlainText(QStringLiteral("ПП->SUM * 2"));
        ASSERT_TRUE(form.save());
    }
    const auto def = dm->reports().read(recNo);
    ASSERT_TRUE(def);
    EXPECT_TRUE(def->fields.contains(QStringLiteral("Name=\"Удвоено\", Type=\"N\", Len=\"14\";")))
        << "typed text in a number box keeps its digits: " << def->fields.toStdString();
    const auto r = run(*def, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
    const auto tables = tablesOf(*r.document);
    ASSERT_FALSE(tables.empty());
    QTextTable *t = tables[0];
    // The column is found by its heading in row 0 of the report's first table.
    int column = -1;
    for (int c = 0; c < t->columns(); ++c)
        if (cellText(t, 0, c) == QStringLiteral("Удвоено"))
            column = c;
    ASSERT_GE(column, 0) << "the new column has its heading";
    QStringList values;
    for (int row = 1; row < t->rows(); ++row)
        values << cellText(t, row, column).trimmed();
    // Either 3000 or 3000.00 is accepted, since the column's number format may add decimals.
    EXPECT_TRUE(values.contains(QStringLiteral("3000")) || values.contains(QStringLiteral("3000.00")))
        << values.join(QLatin1Char('|')).toStdString();
}

TEST_F(DefinitionEditor, KindDecidesTheLayout)
{
    // Kind DOC gives a text form: the table tab, the rows box and the group box are hidden, the
    // heading template is disabled and the form template is enabled.
    const auto doc = addDefinition({{QStringLiteral("ID_OT"), QStringLiteral("DOC")}});
    TFormOtParms form(*dm, callbacks);
    ASSERT_TRUE(form.open(doc.recNo));
    EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("LabelKind"))->text(), QStringLiteral("Текстовый бланк"));
    EXPECT_FALSE(form.tabs()->isTabVisible(tabIndex(form.tabs(), QStringLiteral("Таблица"))));
    EXPECT_TRUE(form.findChild<QLineEdit *>(QStringLiteral("EditSTRLIST"))->isHidden()) << "a form has no rows box";
    EXPECT_FALSE(form.findChild<QPushButton *>(QStringLiteral("LabelMask1"))->isEnabled()) << "no heading template";
    EXPECT_TRUE(form.findChild<QPushButton *>(QStringLiteral("LabelMask2"))->isEnabled()) << "the form's template";
    EXPECT_TRUE(form.findChild<QComboBox *>(QStringLiteral("ComboGroup"))->isHidden());

    // Kind RAS gives a calculation sheet with a copies-per-sheet row and an enabled sub-record
    // condition.
    const auto ras = addDefinition({{QStringLiteral("ID_OT"), QStringLiteral("RAS")}});
    TFormOtParms sheet(*dm, callbacks);
    ASSERT_TRUE(sheet.open(ras.recNo));
    EXPECT_EQ(sheet.findChild<QLabel *>(QStringLiteral("LabelKind"))->text(), QStringLiteral("Расчетная ведомость"));
    const auto rows = sheet.findChildren<QLabel *>();
    bool copiesLabel = false;
    for (const QLabel *l : rows)
        copiesLabel = copiesLabel || l->text() == QStringLiteral("Экземпляров на листе");
    EXPECT_TRUE(copiesLabel);
    EXPECT_TRUE(sheet.findChild<AlgorithmEditor *>(QStringLiteral("EditSubCondition"))->isEnabled());

    // A stored STRLIST of 0 is shown as 50 in the rows box of a list report.
    const auto sp = addDefinition({{QStringLiteral("STRLIST"), 0}});
    TFormOtParms list(*dm, callbacks);
    ASSERT_TRUE(list.open(sp.recNo));
    EXPECT_TRUE(list.tabs()->isTabVisible(tabIndex(list.tabs(), QStringLiteral("Таблица"))));
    EXPECT_EQ(list.findChild<QLineEdit *>(QStringLiteral("EditSTRLIST"))->text(), QStringLiteral("50"));
    EXPECT_FALSE(list.findChild<QPushButton *>(QStringLiteral("LabelMask2"))->isEnabled()) << "no form template";
    EXPECT_FALSE(list.findChild<AlgorithmEditor *>(QStringLiteral("EditSubCondition"))->isEnabled());
    EXPECT_FALSE(list.preview()->toPlainText().isEmpty()) << "the preview shows a sample table";
}

TEST_F(DefinitionEditor, EmptyGroupChoiceStoresZero)
{
    // Group 1 shows "Платежные поручения". Index 0 is the empty choice.
    const auto d = addDefinition({{QStringLiteral("ID_GR"), 1}});
    {
        TFormOtParms form(*dm, callbacks);
        ASSERT_TRUE(form.open(d.recNo));
        auto *group = form.findChild<QComboBox *>(QStringLiteral("ComboGroup"));
        EXPECT_EQ(group->currentText(), QStringLiteral("Платежные поручения"));
        group->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt emits only on user choice, so it is
        // emitted by hand for the form to take the empty choice, stored as 0.
        emit group->activated(0);
        ASSERT_TRUE(form.save());
    }
    EXPECT_EQ(dm->reports().read(d.recNo)->group, 0);
}

TEST_F(DefinitionEditor, DamagedListsOpenWithWhatCouldBeReadAndSaveWhatIsShown)
{
    // The middle field's Len "1x2.5" is not an integer. Opening shows one warning naming "поле 2"
    // and keeps the other two fields, and saving writes only those two.
    const QString good = fieldText(QStringLiteral("Name=\"Дата\", Type=\"D\", Len=\"10\";"), QStringLiteral("ПП->DAT"));
    const QString bad
        = fieldText(QStringLiteral("Name=\"Сумма\", Type=\"N\", Len=\"1x2.5\";"), QStringLiteral("ПП->SUM"));
    const QString last = fieldText(QStringLiteral("Name=\"Номер\", Type=\"N\", Len=\"6\";"), QStringLiteral("ПП->NUM"));
    const auto d = addDefinition({{QStringLiteral("REC"), good + bad + last}});
    {
        TFormOtParms form(*dm, callbacks);
        ASSERT_TRUE(form.open(d.recNo));
        ASSERT_EQ(shownWarnings.size(), 1);
        EXPECT_TRUE(shownWarnings[0].contains(QStringLiteral("поле 2"))) << shownWarnings[0].toStdString();
        ASSERT_EQ(form.draft().fields.size(), 2u);
        EXPECT_EQ(form.draft().fields[1].name, QStringLiteral("Номер"));
        ASSERT_TRUE(form.save());
    }
    EXPECT_EQ(dm->reports().read(d.recNo)->fields, good + last) << "the readable fields are written as shown";
}

TEST_F(DefinitionEditor, TemplateClicks)
{
    // note.txt is an existing file with an extension that templates may not have.
    QFile::copy(root + QStringLiteral("/Sablon/reestr_title.rtf"), root + QStringLiteral("/Sablon/note.txt"));
    const auto d = addDefinition(
        {{QStringLiteral("ID_OT"), QStringLiteral("DOC")}, {QStringLiteral("ORIENT"), 1}, {QStringLiteral("LEFT"), 15},
            {QStringLiteral("ZAG"),
                QStringLiteral("MaskMain=\"Sablon\\REESTR_title.rtf\", MaskSumSheet=\"Sablon\\no.xls\", "
                               "MaskTitle=\"Sablon\\note.txt\";")},
            {QStringLiteral("REC"),
                fieldText(QStringLiteral("Name=\"ПЛАТЕЛЬЩИК\", Type=\"C\", Len=\"30\";"), QStringLiteral("1"))}});
    TFormOtParms form(*dm, callbacks);
    ASSERT_TRUE(form.open(d.recNo));
    // Button 4 points at the missing Sablon\no.xls and button 0 at note.txt. Each click reports
    // its own error and opens nothing.
    form.templateClick(4);
    form.templateClick(0);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], QStringLiteral("Файл Sablon\\no.xls не существует!!!"));
    EXPECT_EQ(errors[1], QStringLiteral("Файл Sablon\\note.txt может быть форматов: rtf, rvs, xls !!!"));
    EXPECT_TRUE(documents.empty()) << "nothing opens for a bad template";
    // Button 2 opens the main template in template mode. The definition spells REESTR_title.rtf,
    // yet the title comes out as "reestr_title", and the document receives the field names,
    // orientation and left margin.
    form.templateClick(2);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_TRUE(documents[0].templateMode);
    EXPECT_EQ(documents[0].title, QStringLiteral("reestr_title"));
    EXPECT_EQ(documents[0].fields, QStringList {QStringLiteral("ПЛАТЕЛЬЩИК")});
    EXPECT_EQ(documents[0].orientation, 1);
    EXPECT_EQ(documents[0].left, 15);
    // Once no.xls exists, button 4 hands it to the desktop's program instead of reporting an
    // error.
    QFile xls(root + QStringLiteral("/Sablon/no.xls"));
    ASSERT_TRUE(xls.open(QIODevice::WriteOnly));
    xls.close();
    form.templateClick(4);
    EXPECT_EQ(external.size(), 1) << "a spreadsheet opens in the desktop's program";
}

// The template chooser lets the user pick every kind of template the run
// reads, the delivered workbook among them.
TEST_F(DefinitionEditor, TemplateChooserOffersEveryTemplateKind)
{
    QStringList filters;
    // The open dialog is replaced so that the test can see the filters offered and return
    // chosenFile.
    callbacks.openFileName = [&](QWidget *, const QString &, const QStringList &offered, const QString &) {
        filters = offered;
        return chosenFile;
    };
    TFormOtParms form(*dm, callbacks);
    ASSERT_TRUE(form.open(delivered(QStringLiteral("Итоги платежей в Excel"))));
    chosenFile = root + QStringLiteral("/Sablon/itogi_platezhey.xlsx");
    // The chosen file under the root is stored as the relative path "Sablon\itogi_platezhey.xlsx".
    form.findChild<QPushButton *>(QStringLiteral("BtnMask4"))->click();
    const auto offered = [&](const QString &file) {
        for (const QString &f : filters) {
            // The patterns are the text between the first "(" and the next ")". For example,
            // "Шаблоны (*.rtf *.xls)" gives "*.rtf" and "*.xls", and each pattern is matched as a
            // wildcard against the file name.
            const QString patterns = f.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
            for (const QString &p : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p)).match(file).hasMatch())
                    return true;
        }
        return false;
    };
    for (const char *file : {"reestr_title.rtf", "note.rvf", "old.xls", "itogi_platezhey.xlsx"})
        EXPECT_TRUE(offered(QString::fromUtf8(file))) << file;
    EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("EditMask4"))->text(),
        QStringLiteral("Sablon\\itogi_platezhey.xlsx"));
}

TEST_F(DefinitionEditor, CheckPutsTheCaretOnTheFaultAndABrokenAlgorithmStillSaves)
{
    const auto d = addDefinition({});
    {
        TFormOtParms form(*dm, callbacks);
        ASSERT_TRUE(form.open(d.recNo));
        auto *formula = form.findChild<AlgorithmEditor *>(QStringLiteral("EditFORMULA"));
        // The third line uses an unknown name, so the check fails with one error.
        formula->setPlainText(QStringLiteral("a = 1\r\nb = 2\r\nc = Нет_такой\r\n"));
        EXPECT_FALSE(form.checkAlgorithms());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(formula->textCursor().blockNumber(), 2) << errors[0].toStdString();
        EXPECT_EQ(formula->caretText(), QStringLiteral("3 : 1"));
        EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("LabelCheck"))->text(), errors[0]);
        // A failed check does not block saving, and the unknown name is stored as typed.
        ASSERT_TRUE(form.save());
    }
    EXPECT_TRUE(dm->reports().read(d.recNo)->formula.contains(QStringLiteral("Нет_такой")));
}

TEST_F(DefinitionEditor, FindInAlgorithmEditor)
{
    AlgorithmEditor editor;
    QStringList notFound;
    editor.notFound = [&](const QString &title, const QString &text) { notFound << title + QLatin1Char('|') + text; };
    editor.setPlainText(QStringLiteral("x = STR(1)\r\ny = str(2)"));
    // The case-sensitive search passes STR on the first line and stops at str on the second line.
    EXPECT_TRUE(editor.find(QStringLiteral("str"), QTextDocument::FindCaseSensitively));
    EXPECT_EQ(editor.textCursor().blockNumber(), 1) << "case-sensitive search skips STR";
    // The search goes forward from the previous match, and the only STR lies before it, so nothing
    // is found and notFound gets the title and text shown.
    EXPECT_FALSE(editor.find(QStringLiteral("STR"), QTextDocument::FindWholeWords));
    EXPECT_EQ(notFound, QStringList {QStringLiteral("Поиск выполнен|Не могу найти")});
}

} // namespace

namespace {

// The report window hands its definition to the editor and the materials
// window, and goes on with the definition as the editor saved it.
TEST_F(DefinitionEditor, ReportWindowOpensTheEditorAndTheMaterials)
{
    const uint32_t recNo = delivered(QStringLiteral("Реестр платежных поручений"));
    // Run once with editing allowed and once with it locked. Errors are collected over both runs
    // and checked at the end.
    for (const bool locked : {false, true}) {
        ReportWindowCallbacks cb;
        cb.registerTab = [](QWidget *) {};
        cb.showWarning = [](const QString &) {};
        cb.showError = [this](const QString &m) { errors << m; };
        cb.definitionEditLocked = locked;
        std::vector<uint32_t> edited, materials;
        // The editor callback renames the definition, emits textEdited as typing would, and
        // returns the result of the save.
        cb.editDefinition = [&](uint32_t r) {
            edited.push_back(r);
            TFormOtParms form(*dm, callbacks);
            form.open(r);
            form.findChild<QLineEdit *>(QStringLiteral("EditNAMEOT"))->setText(QStringLiteral("Реестр за месяц"));
            emit form.findChild<QLineEdit *>(QStringLiteral("EditNAMEOT"))
                ->textEdited(QStringLiteral("Реестр за месяц"));
            return form.save();
        };
        cb.openMaterials = [&](uint32_t r) { materials.push_back(r); };
        const kv::lang::WorkstationSession session(dm.get());
        auto *window = new TFormReport(session, cb);
        ASSERT_TRUE(window->Execute(int(recNo)));
        auto *props = window->findChild<QPushButton *>(QStringLiteral("BitBtnProps"));
        // The properties button is enabled only when editing is not locked.
        EXPECT_EQ(props->isEnabled(), !locked);
        if (!locked) {
            props->click();
            EXPECT_EQ(edited, std::vector<uint32_t> {recNo});
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Реестр за месяц"))
                << "the window takes the saved definition";
        }
        // The materials button passes the record number in both runs, locked or not.
        window->findChild<QPushButton *>(QStringLiteral("BitBtnDocs"))->click();
        EXPECT_EQ(materials, std::vector<uint32_t> {recNo});
        delete window;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
