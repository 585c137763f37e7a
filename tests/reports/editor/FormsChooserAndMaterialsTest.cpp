// The printable-forms chooser (the forms of a kind, the main ones in bold,
// marking a main form, printing with the chosen form, no forms) and the
// attached materials window (view, messages, add, delete, relative paths,
// the INFO memo written only when the list changed).
#include "DefinitionCodec.h"
#include "DocumentFile.h"
#include "EditorFixture.h"
#include "TFormInfoDoc.h"
#include "TFormPrintForm.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

using namespace kv::reports;
using namespace kvtest;

namespace {

class FormsChooser : public EditorFixture {
protected:
    // Adds a printable-form definition of kind DOC; key goes into ID_SYSTEM, the document key the
    // chooser selects on, active marks a main form and npp sets its order number.
    kv::reports::ReportDefinition form(const QString &title, const QString &key, bool active, int npp)
    {
        return addDefinition({{QStringLiteral("ID_OT"), QStringLiteral("DOC")}, {QStringLiteral("NAMEOT"), title},
            {QStringLiteral("ID_SYSTEM"), key}, {QStringLiteral("ACTIVE"), active}, {QStringLiteral("NPP"), npp}});
    }
    struct Printed {
        QString kind;
        uint32_t doc, definition;
    };
    // Every print call the chooser makes, as kind key, document number and definition record, in
    // call order.
    std::vector<Printed> printed;
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The delivered forms lose their keys: each test brings its own.
        auto &t = dm->TableOt;
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("MASSOT"), QStringLiteral("Ot1"), t);
        // Each delivered record is edited and posted in turn; first and next return false past the
        // end, which stops the loop.
        for (bool ok = t.first(); ok; ok = t.next()) {
            t.edit();
            t.setText(QStringLiteral("ID_SYSTEM"), QString());
            t.post();
        }
        // The print callback records the call and reports success, so the test can check which
        // definition was chosen without printing anything.
        callbacks.print = [this](kv::storage::DocKind kind, uint32_t doc, uint32_t definition) {
            printed.push_back({kv::storage::docKindKey(kind), doc, definition});
            return true;
        };
    }
};

TEST_F(FormsChooser, ListsTheFormsOfTheKindWithTheMainOnesBold)
{
    // Two forms share the key ПЛПОР and one has BANK; opening orders for document 7 must list only
    // the two ПЛПОР forms, the inactive one first in plain type and the active one in bold.
    const auto a = form(QStringLiteral("Платежка обычная"), QStringLiteral("ПЛПОР"), false, 901);
    const auto b = form(QStringLiteral("Платежка с отметками"), QStringLiteral("ПЛПОР"), true, 902);
    form(QStringLiteral("Карточка банка"), QStringLiteral("BANK"), true, 903);
    TFormPrintForm chooser(*dm, callbacks);
    ASSERT_TRUE(chooser.open(kv::storage::DocKind::Orders, 7));
    QTableWidget *grid = chooser.grid();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Платежка обычная"));
    EXPECT_FALSE(grid->item(0, 0)->font().bold());
    EXPECT_TRUE(grid->item(1, 0)->font().bold());
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Название"));

    // A second main form: both are active, the print path takes the first.
    auto *main = chooser.findChild<QCheckBox *>(QStringLiteral("CheckACTIVE"));
    EXPECT_FALSE(main->isChecked());
    // Clicking CheckACTIVE on the first row marks form a as main too; both stay active in the
    // table, and FindOt returns a's record, the first of the two.
    main->click();
    EXPECT_TRUE(grid->item(0, 0)->font().bold());
    EXPECT_TRUE(dm->reports().read(a.recNo)->active);
    EXPECT_TRUE(dm->reports().read(b.recNo)->active);
    EXPECT_EQ(dm->FindOt(QStringLiteral("ПЛПОР")), int(a.recNo));

    // Ctrl+Return prints with the selected row, here form b, so printed must hold one call with
    // kind key PP, document 7 and b's record. The window is shown and activated so the key press
    // reaches the grid.
    grid->setCurrentCell(1, 0);
    chooser.show();
    QApplication::setActiveWindow(&chooser);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].kind, QStringLiteral("PP"));
    EXPECT_EQ(printed[0].doc, 7u);
    EXPECT_EQ(printed[0].definition, b.recNo) << "the chosen form, not the main one";
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FormsChooser, NoFormMessageAndTheLockedEditor)
{
    TFormPrintForm chooser(*dm, callbacks);
    // No form has a key for budget codes, so open fails, reports one error, leaves the grid empty
    // and disables printing.
    EXPECT_FALSE(chooser.open(kv::storage::DocKind::BudgetCodes, 1));
    EXPECT_EQ(errors, QStringList {QStringLiteral("Не нахожу печатные формы для документа")});
    EXPECT_EQ(chooser.grid()->rowCount(), 0);
    EXPECT_FALSE(chooser.findChild<QPushButton *>(QStringLiteral("BitBtnPrint"))->isEnabled());

    form(QStringLiteral("Карточка"), QStringLiteral("ORG"), false, 905);
    // With definitionEditLocked set, a form for organisations still opens and can print, but the
    // properties button stays disabled.
    callbacks.definitionEditLocked = true;
    TFormPrintForm locked(*dm, callbacks);
    ASSERT_TRUE(locked.open(kv::storage::DocKind::Organisations, 1));
    EXPECT_TRUE(locked.findChild<QPushButton *>(QStringLiteral("BitBtnPrint"))->isEnabled());
    EXPECT_FALSE(locked.findChild<QPushButton *>(QStringLiteral("BitBtnProps"))->isEnabled());
}

class Materials : public EditorFixture { };

TEST_F(Materials, ViewMessagesAddDeleteAndSaveOnClose)
{
    // The INFO memo gets three entries: a native document that exists, an rtf that does not, and a
    // txt file created empty so that only its format is wrong.
    QDir().mkpath(root + QStringLiteral("/Help"));
    QTextDocument sample;
    sample.setPlainText(QStringLiteral("Как заполнять реестр"));
    QString error;
    ASSERT_TRUE(DocumentFile::save(root + QStringLiteral("/Help/Реестр.rvf"), DocumentKind::Native, sample, &error))
        << error.toStdString();
    QFile(root + QStringLiteral("/Help/readme.txt")).open(QIODevice::WriteOnly);
    const QString info
        = DefinitionCodec::saveMaterials({{QStringLiteral("Инструкция"), QStringLiteral("Help\\Реестр.rvf")},
            {QStringLiteral("Старый образец"), QStringLiteral("Help\\moved.rtf")},
            {QStringLiteral("Текст"), QStringLiteral("Help\\readme.txt")}});
    const auto d
        = addDefinition({{QStringLiteral("NAMEOT"), QStringLiteral("Реестр")}, {QStringLiteral("INFO"), info}});

    // Opening selects the first entry, so the view already shows that document's text, and the
    // title joins its prefix with the definition's NAMEOT.
    auto *window = new TFormInfoDoc(*dm, callbacks);
    ASSERT_TRUE(window->open(d.recNo));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Справочные материалы: Реестр"));
    ASSERT_EQ(window->list()->count(), 3);
    EXPECT_EQ(window->view()->toPlainText(), QStringLiteral("Как заполнять реестр"));
    // Selecting a bad entry puts its message in the view instead of a document; openInEditor on
    // such an entry reports through showError and opens nothing.
    window->list()->setCurrentRow(1);
    EXPECT_TRUE(window->view()->toPlainText().endsWith(QStringLiteral("moved.rtf не существует!!!")))
        << window->view()->toPlainText().toStdString();
    window->openInEditor();
    window->list()->setCurrentRow(2);
    EXPECT_TRUE(window->view()->toPlainText().endsWith(QStringLiteral("readme.txt может быть форматов: rtf, rvf !!!")));
    window->openInEditor();
    EXPECT_EQ(errors,
        QStringList({QStringLiteral("Файл Help\\moved.rtf не существует!!!"),
            QStringLiteral("Файл Help\\readme.txt может быть форматов: rtf, rvs !!!")}));
    EXPECT_EQ(window->list()->count(), 3) << "bad files stay in the list";
    // Only the existing native file produces a document request: its title is the entry name with
    // one space on each side, not in template mode, and viewing or opening leaves the list
    // unchanged.
    window->list()->setCurrentRow(0);
    window->openInEditor();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].title, QStringLiteral(" Инструкция "));
    EXPECT_FALSE(documents[0].templateMode);
    EXPECT_FALSE(window->materials().changed());

    // Added through the chooser: a file outside the root gets ".." steps.
    ScratchDir outside;
    // The chooser callback returns chosenFile; a file in another scratch folder is stored with a
    // .. path, and an empty choice still adds an entry named Новый with an empty path.
    chosenFile = outside.path(QStringLiteral("Образец.rtf"));
    window->addMaterial();
    chosenFile.clear();
    window->addMaterial();
    // Deleting row 1 asks once through askYesNo, which answers yes, so Старый образец is removed
    // and the entries after it move up.
    window->list()->setCurrentRow(1);
    window->deleteMaterial();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QStringLiteral("Материал \"Старый образец\n будет удален. Подтвердите удаление !"));
    EXPECT_EQ(window->list()->currentRow(), 1) << "the selection stays on the position";
    // Closing writes the changed list into the definition; reading it back through loadMaterials
    // must give four entries in this order.
    window->close();
    const auto stored = DefinitionCodec::loadMaterials(dm->reports().read(d.recNo)->materials);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[1].name, QStringLiteral("Текст"));
    EXPECT_EQ(stored[2].name, QStringLiteral("Образец"));
    EXPECT_TRUE(stored[2].path.startsWith(QStringLiteral("..\\"))) << stored[2].path.toStdString();
    EXPECT_EQ(stored[3].name, QStringLiteral("Новый")) << "a chooser closed without a file leaves the new entry";
    EXPECT_TRUE(stored[3].path.isEmpty());
}

TEST_F(Materials, UnchangedListIsNotWritten)
{
    // The stored text is spaced unlike saveMaterials output, so any write on close would alter it;
    // equality after close shows an unchanged list is not written.
    const QString info = QStringLiteral("Name=\"А\",Path=\"x.rtf\";\r\n"); // not as the writer spaces it
    const auto d = addDefinition({{QStringLiteral("INFO"), info}});
    auto *window = new TFormInfoDoc(*dm, callbacks);
    ASSERT_TRUE(window->open(d.recNo));
    window->close();
    EXPECT_EQ(dm->reports().read(d.recNo)->materials, info);
}

} // namespace
