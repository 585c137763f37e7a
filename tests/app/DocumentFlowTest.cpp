// A bookkeeper's way through the real windows on the delivered data: the
// order journal, a new order whose payee is picked in the organisations
// journal opened as a chooser, stored, reopened, copied and then locked by
// the stop-edit date of the settings.
#include "AppTestSupport.h"
#include "OrganisationService.h"
#include "ShellDocsHost.h"
#include "TForm1.h"
#include "TFormDoc.h"
#include "TFormPP.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextEdit>
#include <gtest/gtest.h>

using kv::app::TForm1;
using kv::docs::TFormDoc;
using kv::docs::TFormPP;

namespace {

struct DeliveredRoot {
    kvtest::ScratchDir dir;
    std::unique_ptr<kv::storage::TDMform> dm;
    DeliveredRoot()
    {
        int code = 0;
        kvtest::run(std::string(KV_BIN_DIR) + "/kvdbf mkroot " + kvtest::quote(dir.path()) + " 2>&1", &code);
        EXPECT_EQ(code, 0);
        dm = std::make_unique<kv::storage::TDMform>(dir.path());
        kv::common::MessageContext::setDataModule(dm.get());
    }
    ~DeliveredRoot() { kv::common::MessageContext::setDataModule(nullptr); }
};

template <class T> T *active(TForm1 &main)
{
    QApplication::processEvents();
    QMdiSubWindow *w = main.mdiArea()->activeSubWindow();
    return w ? qobject_cast<T *>(w->widget()) : nullptr;
}

void storeAndClose(TFormPP *editor)
{
    QTest::keyClick(editor->findChild<QLineEdit *>(QStringLiteral("EditNum")), Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
}

} // namespace

TEST(DocumentFlow, NewOrderWithPayeeFromTheChooserIsStoredReopenedCopiedAndLocked)
{
    DeliveredRoot root;
    kv::storage::TDMform &dm = *root.dm;
    kvtest::BalloonAnswerer answer;
    TForm1 main(dm);
    main.show();
    main.SetOwnOrganisation(1);
    ASSERT_NE(main.OpenJournal(kv::storage::DocKind::Orders), nullptr);
    TFormDoc *journal = active<TFormDoc>(main);
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->shownCount(), 0);

    // New order; the payee comes from the organisations chooser.
    journal->NewExecute();
    TFormPP *editor = active<TFormPP>(main);
    ASSERT_NE(editor, nullptr);
    editor->findChild<QAction *>(QStringLiteral("NamePolFind"))->trigger();
    TFormDoc *chooser = active<TFormDoc>(main);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->isChooser());
    ASSERT_NE(dm.organisations().recordOf(5), 0u);
    chooser->goToRecord(dm.organisations().recordOf(5));
    chooser->chooseCurrent();
    QApplication::processEvents();
    EXPECT_EQ(active<TFormPP>(main), editor) << "the pick brings the editor back";
    auto *payee = editor->findChild<QLineEdit *>(QStringLiteral("NamePol"));
    EXPECT_EQ(payee->text().trimmed(), dm.NameOrg(5, false).trimmed());
    EXPECT_EQ(editor->findChild<QLabel *>(QStringLiteral("LabelInnPol"))->text(), dm.organisations().card(5).inn);
    editor->findChild<QLineEdit *>(QStringLiteral("EditSum"))->setText(QStringLiteral("1220"));
    editor->findChild<QTextEdit *>(QStringLiteral("rve"))->setPlainText(QStringLiteral("Оплата по счету № 7"));
    storeAndClose(editor);
    journal->FormActivate();
    ASSERT_EQ(journal->shownCount(), 1);

    // Reopened: the stored values come back.
    journal->OpenExecute();
    editor = active<TFormPP>(main);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->mode(), kv::docs::CardMode::Change);
    EXPECT_EQ(
        editor->findChild<QLineEdit *>(QStringLiteral("NamePol"))->text().trimmed(), dm.NameOrg(5, false).trimmed());
    EXPECT_EQ(editor->findChild<QLineEdit *>(QStringLiteral("EditNum"))->text().trimmed(), QStringLiteral("1"));
    editor->closeWithoutStoring();
    QApplication::processEvents();

    // Copied: a new order with the next number.
    journal->CopyExecute();
    editor = active<TFormPP>(main);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLineEdit *>(QStringLiteral("EditNum"))->text().trimmed(), QStringLiteral("2"));
    storeAndClose(editor);
    journal->FormActivate();
    EXPECT_EQ(journal->shownCount(), 2);

    // Locked: with the stop-edit date on today neither a change nor a
    // delete goes through.
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("ZSETUP"), QString(), dm.TableSet);
    // A root that has not been started yet has no settings record.
    if (!dm.TableSet.first())
        dm.TableSet.append();
    dm.TableSet.setDate(QStringLiteral("STOPEDIT"), QDate::currentDate());
    dm.TableSet.post();
    journal->OpenExecute();
    editor = active<TFormPP>(main);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->saveEnabled());
    editor->closeWithoutStoring();
    QApplication::processEvents();
    answer.texts.clear();
    journal->DeleteExecute();
    QApplication::processEvents();
    EXPECT_EQ(answer.texts,
        QStringList {QStringLiteral("Нельзя удалять документ, поскольку установлен запрет редактирования!")});
    journal->FormActivate();
    EXPECT_EQ(journal->shownCount(), 2);
    main.mdiArea()->closeAllSubWindows();
}
