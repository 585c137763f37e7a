// "Колонки списка" on a real root: the entries, moving and checking them,
// storing the list, per-user lists and the one-window-a-kind rule.
#include "ColumnChoice.h"
#include "ListSettingsService.h"
#include "ListsRoot.h"
#include "TFormColumns.h"
#include "TestJournal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using kv::docs::TFormColumns;
using kvtest::TestJournal;

namespace {

// Fixture for the columns window, which works on an open journal of kind PP.
class ColumnsWindowTest : public kvtest::ListsRoot {
protected:
    // The host's user is set before the journal is created, so the columns window and the list it
    // stores belong to that user.
    TestJournal *openJournal(int user)
    {
        host->user = user;
        auto *journal = new TestJournal(*dm, user, QStringLiteral("PP"), QStringLiteral("PP"));
        host->showChild(journal);
        return journal;
    }

    // Execute takes the journal widget; the window is then found by its per-kind name, and the
    // result is null if none was created.
    TFormColumns *openColumns(TestJournal *journal)
    {
        TFormColumns::Execute(*host, journal);
        return qobject_cast<TFormColumns *>(host->findChild(TFormColumns::windowName(QStringLiteral("PP"))));
    }

    // Changing the tree's current item selects an entry, and the buttons and edit fields of the
    // window follow that selection.
    static void select(TFormColumns *w, int index)
    {
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("CheckListBox1"));
        list->setCurrentItem(list->topLevelItem(index));
    }

    static QToolButton *button(TFormColumns *w, const char *name)
    {
        return w->findChild<QToolButton *>(QString::fromLatin1(name));
    }

    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // findColumnList falls back to the shared record when the user has none, so for such a user
    // this returns the shared list.
    QString storedList(int user)
    {
        kv::dbf::Table &forms = dm->listSettings().forms();
        return kv::docs::FormsLookup::findColumnList(forms, QStringLiteral("PP"), user)
            ? forms.text(QStringLiteral("LIST"))
            : QString();
    }
};

// The nine columns of the delivered PP list, in stored order; the window must show them first and
// checked.
const QStringList kDeliveredOrder = {"NUM", "DAT", "SUM", "NAME_POL", "WHAT", "STATUS", "P4", "OCHER", "OK"};

} // namespace

// A null pointer or a widget that is not a journal opens nothing, so the area has no subwindow.
TEST_F(ColumnsWindowTest, WithoutTheJournalNothingIsShown)
{
    TFormColumns::Execute(*host, nullptr);
    QWidget plain;
    TFormColumns::Execute(*host, &plain);
    EXPECT_TRUE(host->area.subWindowList().isEmpty());
}

// The entries are the shown columns in stored order followed by the kind's other fields unchecked,
// and no field appears twice.
TEST_F(ColumnsWindowTest, ShownColumnsFirstThenTheKindsOtherFields)
{
    TestJournal *journal = openJournal(0);
    TFormColumns *w = openColumns(journal);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Колонки списка \"Платежные поручения\""));
    const auto &entries = w->choice().entries();
    ASSERT_GT(entries.size(), kDeliveredOrder.size());
    for (int i = 0; i < kDeliveredOrder.size(); ++i) {
        EXPECT_EQ(entries[size_t(i)].fieldName, kDeliveredOrder[i]);
        EXPECT_TRUE(entries[size_t(i)].shown);
    }
    QSet<QString> seen;
    for (const auto &e : entries) {
        EXPECT_FALSE(seen.contains(e.fieldName)) << e.fieldName.toStdString();
        seen.insert(e.fieldName);
    }
    // The first entry after the shown ones is unchecked yet still has a caption to display.
    const auto &other = entries[kDeliveredOrder.size()];
    EXPECT_FALSE(other.shown);
    EXPECT_FALSE(other.caption.isEmpty());

    // The first entry is selected: up is off, down is on. An unchecked
    // entry cannot be edited, nor moved up below another unchecked one.
    auto *caption = w->findChild<QLineEdit *>(QStringLiteral("EditCaption"));
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("EditField"))->text(), QStringLiteral("NUM"));
    EXPECT_FALSE(button(w, "SbUp")->isEnabled());
    EXPECT_TRUE(button(w, "SbDown")->isEnabled());
    EXPECT_TRUE(caption->isEnabled());
    // This entry is the second unchecked one, right below the first, so it can neither be edited
    // nor moved up.
    select(w, int(kDeliveredOrder.size()) + 1);
    EXPECT_FALSE(caption->isEnabled());
    EXPECT_FALSE(button(w, "SbUp")->isEnabled()); // the entry above is unchecked
    // The last entry cannot move down.
    select(w, int(entries.size()) - 1);
    EXPECT_FALSE(button(w, "SbDown")->isEnabled());
}

// Moving entry 2 up twice brings SUM to the top. Storing hands the new list to the journal once,
// reopens it once, writes SUM first into FORMS and closes the window.
TEST_F(ColumnsWindowTest, MovingTheThirdFieldUpTwiceMakesItTheFirstColumn)
{
    TestJournal *journal = openJournal(0);
    TFormColumns *w = openColumns(journal);
    ASSERT_NE(w, nullptr);
    select(w, 2);
    button(w, "SbUp")->click();
    button(w, "SbUp")->click();
    EXPECT_FALSE(button(w, "SbUp")->isEnabled());
    w->store();
    settle();

    EXPECT_EQ(journal->columnsSet, 1);
    EXPECT_EQ(journal->reopened, 1);
    EXPECT_EQ(journal->fieldNames().value(0), QStringLiteral("SUM")) << storedList(0).toStdString();
    EXPECT_EQ(journal->fieldNames().mid(1, 2), (QStringList {"NUM", "DAT"}));
    EXPECT_TRUE(storedList(0).startsWith(QStringLiteral("Name=\"SUM\", Caption=\"Сумма\", Width=100,")));
    EXPECT_EQ(host->findChild(TFormColumns::windowName(QStringLiteral("PP"))), nullptr);
}

TEST_F(ColumnsWindowTest, CheckingEditingAndUncheckingColumns)
{
    TestJournal *journal = openJournal(0);
    TFormColumns *w = openColumns(journal);
    ASSERT_NE(w, nullptr);
    auto *list = w->findChild<QTreeWidget *>(QStringLiteral("CheckListBox1"));
    // Drop the date, take the first field that was not shown, retitle it.
    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // The first unchecked entry sits right after the nine delivered ones; its field name is read
    // before checking it, so the expected list can end with it.
    const int added = int(kDeliveredOrder.size());
    const QString addedField = w->choice().entries()[size_t(added)].fieldName;
    list->topLevelItem(added)->setCheckState(0, Qt::Checked);
    select(w, added);
    auto *caption = w->findChild<QLineEdit *>(QStringLiteral("EditCaption"));
    ASSERT_TRUE(caption->isEnabled());
    // The caption is taken on editingFinished, so the signal is emitted by hand after setText; the
    // double quotes are stored as single quotes.
    caption->setText(QStringLiteral("Новая, \"колонка\""));
    emit caption->editingFinished();
    w->findChild<QCheckBox *>(QStringLiteral("CheckUseSprav"))->setChecked(true);
    w->store();
    settle();

    // The expected list is the delivered order without DAT, plus the newly checked field at the
    // end: checking an entry does not move it.
    QStringList want = kDeliveredOrder;
    want.removeAt(1);
    want << addedField;
    EXPECT_EQ(journal->fieldNames(), want);
    EXPECT_EQ(journal->columns().back().caption, QStringLiteral("Новая, 'колонка'"));
    EXPECT_TRUE(journal->columns().back().useSprav);
}

// The two subwindows are the journal and one columns window, so the second Execute reused the
// first. The move made before Escape is then discarded.
TEST_F(ColumnsWindowTest, EscapeClosesWithoutStoringAndASecondCallReusesTheWindow)
{
    const QString before = storedList(0);
    TestJournal *journal = openJournal(0);
    TFormColumns *w = openColumns(journal);
    ASSERT_NE(w, nullptr);
    TFormColumns::Execute(*host, journal);
    EXPECT_EQ(host->area.subWindowList().size(), 2);
    select(w, 2);
    button(w, "SbUp")->click();
    QTest::keyClick(w, Qt::Key_Escape);
    settle();
    EXPECT_EQ(host->findChild(TFormColumns::windowName(QStringLiteral("PP"))), nullptr);
    EXPECT_EQ(storedList(0), before);
    EXPECT_EQ(journal->columnsSet, 0);
}

// Eight moves up bring entry 8 (OK) to the top for user 5, and Ctrl+Return stores it.
TEST_F(ColumnsWindowTest, AUsersChangesLeaveOtherUsersLists)
{
    const QString shared = storedList(0);
    TestJournal *journal = openJournal(5); // first look: a copy for user 5
    TFormColumns *w = openColumns(journal);
    ASSERT_NE(w, nullptr);
    select(w, 8);
    for (int i = 0; i < 8; ++i)
        button(w, "SbUp")->click();
    // Ctrl+Return stores just as store() does: the journal gets OK as its first column.
    QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_EQ(journal->fieldNames().value(0), QStringLiteral("OK"));
    EXPECT_EQ(storedList(0), shared);
    EXPECT_TRUE(storedList(5).startsWith(QStringLiteral("Name=\"OK\"")));
    // User 7 has no record, so the lookup falls back to the shared list, which must be unchanged.
    EXPECT_EQ(storedList(7), shared);
}
