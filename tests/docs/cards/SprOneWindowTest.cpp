// The unified-reference windows on the delivered SYSFILE and SPRONE: a
// list window per menu item, the entry editor with its proposals and its
// refusals, deleting, sorting and searching.
#include "CardsTestSupport.h"
#include "SprOneEntries.h"
#include "TFormSprOne.h"
#include "TFormSprOneKor.h"

#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using kv::docs::TFormSprOne;
using kv::docs::TFormSprOneKor;
using kvtest::Control;

namespace {

// The window fixture opens lists by their SYSFILE record, the way the menu does.
class SprOneWindow : public kvtest::CardsFixture {
protected:
    // Returns the record whose IMREC trimmed equals the list key, or 0 if there is none.
    uint32_t sysfileRecord(const QString &listKey)
    {
        auto t = openTable(QStringLiteral("SYSFILE"));
        for (bool ok = t->first(); ok && !t->eof(); ok = t->next())
            if (t->text(QStringLiteral("IMREC")).trimmed() == listKey)
                return t->recNo();
        return 0;
    }
    // Open returns nothing, so the new window is taken as the host's active child.
    TFormSprOne *open(const QString &listKey)
    {
        TFormSprOne::Open(*host, sysfileRecord(listKey), QString());
        return active<TFormSprOne>();
    }
    TFormSprOneKor *editor() const { return active<TFormSprOneKor>(); }
    // LabelKol shows the number of entries in the list.
    QString label(QWidget *w) const { return Control<QLabel>(w, "LabelKol")->text(); }
    // Selects every row whose code column equals the code. With repeated codes, the last one stays
    // selected.
    void selectCode(TFormSprOne *list, const QString &code)
    {
        auto *grid = Control<QTableView>(list, "RxDBGrid1");
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->model()->index(row, 0).data().toString() == code)
                grid->selectRow(row);
    }
};

// The title comes from SYSFILE and the object name is fixed. The window registry keys the window
// by the list key. STATPLAT shows 19 entries, sorted by code.
TEST_F(SprOneWindow, EveryMenuItemOpensAWindowOfItsList)
{
    TFormSprOne *first = open(QStringLiteral("STATPLAT"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Статусы плательщика (поле 101)"));
    EXPECT_EQ(first->objectName(), QStringLiteral("FORMSPRONE"));
    EXPECT_EQ(host->windows().keyOf(first)->record, QStringLiteral("STATPLAT"));
    EXPECT_EQ(label(first), QStringLiteral("19"));
    auto *grid = Control<QTableView>(first, "RxDBGrid1");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Код"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Наименование"));
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("01"));
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("Налоговый агент"));

    // A second Open of the same list makes a new window rather than reusing the first. A non-empty
    // caption replaces the title. Three windows remain.
    TFormSprOne *second = open(QStringLiteral("STATPLAT"));
    TFormSprOne::Open(*host, sysfileRecord(QStringLiteral("NAZN")), QStringLiteral("Коды дохода"));
    TFormSprOne *third = active<TFormSprOne>();
    EXPECT_NE(second, first);
    EXPECT_EQ(third->windowTitle(), QStringLiteral("Коды дохода"));
    EXPECT_EQ(label(third), QStringLiteral("5"));
    EXPECT_EQ(childCount(), 3);
}

// A window does not see entries stored by another SprOneEntries until it is activated again. On
// activation it rereads the list and updates its count from 19 to 20.
TEST_F(SprOneWindow, ActivationShowsEntriesStoredElsewhere)
{
    TFormSprOne *statplat = open(QStringLiteral("STATPLAT"));
    ASSERT_NE(statplat, nullptr);
    // Opening NAZN takes the focus away, so the later activateChild is a real switch back.
    open(QStringLiteral("NAZN"));
    kv::docs::SprOneEntries other(*dm, statplat->entries().section());
    other.store(0, QStringLiteral("98"), QStringLiteral("Добавлен с другого места"));
    EXPECT_EQ(label(statplat), QStringLiteral("19"));
    host->activateChild(statplat);
    EXPECT_EQ(label(statplat), QStringLiteral("20"));
}

// VOP's kind is set to "X", which has no code tag, so Open reports it and makes no window. Record
// 999 is not in SYSFILE, which gives a second message. Both are answered in order.
TEST_F(SprOneWindow, UnknownKindOfCodeOpensNothing)
{
    const uint32_t recNo = sysfileRecord(QStringLiteral("VOP"));
    {
        auto t = openTable(QStringLiteral("SYSFILE"));
        t->go(recNo);
        t->setText(QStringLiteral("TYPE_KEY"), QStringLiteral("X"));
        t->post();
    }
    kvtest::BalloonAnswerer ok;
    TFormSprOne::Open(*host, recNo, QString());
    TFormSprOne::Open(*host, 999, QString());
    EXPECT_EQ(ok.texts,
        (QStringList {QStringLiteral("Не указан тип ключевого слова"),
            QStringLiteral("Раздел справочника не найден (запись 999)")}));
    EXPECT_EQ(childCount(), 0);
}

// Insert in the grid opens the editor with the next number. FORM holds 1, so it proposes 2, then
// 3. Storing makes the new entry current, and the editor closes: only the list window remains.
TEST_F(SprOneWindow, NewEntryOfANumberedListIsProposedTheNextNumber)
{
    TFormSprOne *list = open(QStringLiteral("FORM"));
    ASSERT_NE(list, nullptr);
    for (const QString &expected : {QStringLiteral("2"), QStringLiteral("3")}) {
        QTest::keyClick(Control<QTableView>(list, "RxDBGrid1"), Qt::Key_Insert);
        TFormSprOneKor *kor = editor();
        ASSERT_NE(kor, nullptr);
        EXPECT_EQ(kor->windowTitle(), QStringLiteral("Корректировка"));
        EXPECT_EQ(Control(kor, "EditCode")->text(), expected);
        Control(kor, "EditName")->setText(QStringLiteral("Запись ") + expected);
        kor->storeAndClose();
        EXPECT_EQ(list->currentRecNo(), kor->recNo());
    }
    EXPECT_EQ(label(list), QStringLiteral("3"));
    EXPECT_EQ(childCount(), 1);

    // A copy proposes the next number and the source's name, and is new.
    selectCode(list, QStringLiteral("2"));
    list->CopyExecute();
    TFormSprOneKor *kor = editor();
    ASSERT_NE(kor, nullptr);
    EXPECT_EQ(kor->mode(), kv::docs::CardMode::New);
    EXPECT_EQ(Control(kor, "EditCode")->text(), QStringLiteral("4"));
    EXPECT_EQ(Control(kor, "EditName")->text(), QStringLiteral("Запись 2"));
    kor->storeAndClose();
    EXPECT_EQ(label(list), QStringLiteral("4"));
    // The copy is stored in SPRONE under FORM with NPP 4.
    auto t = openTable(QStringLiteral("SPRONE"));
    t->go(list->currentRecNo());
    EXPECT_EQ(t->text(QStringLiteral("ID")), QStringLiteral("FORM"));
    EXPECT_EQ(t->integer(QStringLiteral("NPP")), 4);
    EXPECT_EQ(t->text(QStringLiteral("NAME")), QStringLiteral("Запись 2"));
}

// A coded list proposes no code. The mask comes from the section's length of 2.
TEST_F(SprOneWindow, RepeatedCodeIsReportedAndNotStored)
{
    TFormSprOne *list = open(QStringLiteral("STATPLAT"));
    ASSERT_NE(list, nullptr);
    const uint32_t before = openTable(QStringLiteral("SPRONE"))->recordCount();
    list->NewExecute();
    TFormSprOneKor *kor = editor();
    ASSERT_NE(kor, nullptr);
    QLineEdit *code = Control(kor, "EditCode");
    EXPECT_EQ(code->text(), QString());
    EXPECT_EQ(code->inputMask(), QStringLiteral("xx")); // Qt drops the default blank
    code->setText(QStringLiteral("01"));
    {
        // Leaving the field towards the name reports the repetition and
        // brings the caret back.
        kvtest::BalloonAnswerer ok;
        // Focus is put on the code first, so that moving it to the name is a leave of the code
        // field. QTRY_COMPARE lets the event loop run until the message arrives.
        code->setFocus();
        Control(kor, "EditName")->setFocus();
        QTRY_COMPARE(ok.texts, QStringList {QStringLiteral("Повторение кода!")});
        EXPECT_EQ(kor->focusWidget(), code);
    }
    {
        // Storing checks again: a repeated code is refused, and after clearing, an empty code is
        // refused. Neither attempt adds a record.
        kvtest::BalloonAnswerer ok;
        kor->storeAndClose();
        EXPECT_EQ(ok.texts, QStringList {QStringLiteral("Повторение кода!")});
        code->clear();
        kor->storeAndClose();
        EXPECT_EQ(ok.texts.value(1), QStringLiteral("Не указан код!"));
    }
    EXPECT_EQ(openTable(QStringLiteral("SPRONE"))->recordCount(), before);
    {
        // Leaving towards "Закрыть" does not check.
        kvtest::BalloonAnswerer ok;
        code->setText(QStringLiteral("01"));
        code->setFocus();
        Control<QPushButton>(kor, "BitBtn2")->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(ok.texts.isEmpty());
    }
    // A free code is stored, raising the count to 20, and the new entry becomes the grid's current
    // row.
    code->setText(QStringLiteral("99"));
    Control(kor, "EditName")->setText(QStringLiteral("Новый статус"));
    kor->storeAndClose();
    EXPECT_EQ(label(list), QStringLiteral("20"));
    auto *grid = Control<QTableView>(list, "RxDBGrid1");
    EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 0).data().toString(), QStringLiteral("99"));
}

// F4 edits the current entry. Its own record is excluded from the repetition check, so keeping
// "ТП" reports nothing.
TEST_F(SprOneWindow, ChangingAnEntryKeepingItsCodeReportsNothing)
{
    TFormSprOne *list = open(QStringLiteral("BASEPLAT"));
    ASSERT_NE(list, nullptr);
    selectCode(list, QStringLiteral("ТП"));
    const uint32_t recNo = list->currentRecNo();
    ASSERT_NE(recNo, 0u);
    QTest::keyClick(Control<QTableView>(list, "RxDBGrid1"), Qt::Key_F4);
    TFormSprOneKor *kor = editor();
    ASSERT_NE(kor, nullptr);
    EXPECT_EQ(Control(kor, "EditCode")->text(), QStringLiteral("ТП"));
    kvtest::BalloonAnswerer ok;
    Control(kor, "EditCode")->setFocus();
    Control(kor, "EditName")->setFocus();
    Control(kor, "EditName")->setText(QStringLiteral("Платежи текущего года (ТП)"));
    // processEvents lets any check from the focus change run. Ctrl+Return in the name field then
    // stores the entry.
    QApplication::processEvents();
    QTest::keyClick(Control(kor, "EditName"), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(ok.texts.isEmpty());
    auto t = openTable(QStringLiteral("SPRONE"));
    t->go(recNo);
    EXPECT_EQ(t->text(QStringLiteral("NAME")), QStringLiteral("Платежи текущего года (ТП)"));
    // The code is kept and the name replaced. The list stays on the same record.
    EXPECT_EQ(t->text(QStringLiteral("CODC")), QStringLiteral("ТП"));
    EXPECT_EQ(list->currentRecNo(), recNo);
}

// Delete and F8 both ask with the entry's name. Escape answers no and leaves 5 entries. Return
// answers yes and removes the entry, leaving 4.
TEST_F(SprOneWindow, DeleteAsksFirst)
{
    TFormSprOne *list = open(QStringLiteral("NAZN"));
    ASSERT_NE(list, nullptr);
    auto *grid = Control<QTableView>(list, "RxDBGrid1");
    grid->selectRow(1);
    const QString name = grid->model()->index(1, 1).data().toString();
    const QString question
        = QStringLiteral("Документ \"%1\" будет удален !!!\nПодтвердите удаление документа !").arg(name);
    {
        kvtest::BalloonAnswerer no(Qt::Key_Escape);
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(no.texts, QStringList {question});
    }
    EXPECT_EQ(label(list), QStringLiteral("5"));
    {
        kvtest::BalloonAnswerer yes(Qt::Key_Return);
        QTest::keyClick(grid, Qt::Key_F8);
        EXPECT_EQ(yes.texts, QStringList {question});
    }
    EXPECT_EQ(label(list), QStringLiteral("4"));
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        EXPECT_NE(grid->model()->index(row, 1).data().toString(), name);
}

// The current order is marked in the header: red text on the code column at first.
TEST_F(SprOneWindow, SortingAndSearching)
{
    TFormSprOne *list = open(QStringLiteral("STATPLAT"));
    ASSERT_NE(list, nullptr);
    auto *grid = Control<QTableView>(list, "RxDBGrid1");
    EXPECT_EQ(
        grid->model()->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));

    // F6 puts the focus into EditFind. Return there searches, making 13 current.
    QTest::keyClick(list, Qt::Key_F6);
    QLineEdit *find = Control(list, "EditFind");
    EXPECT_TRUE(find->hasFocus() || list->focusWidget() == find);
    QTest::keyClicks(find, QStringLiteral("13"));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(list->entries().codeText(), QStringLiteral("13"));
    EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 0).data().toString(), QStringLiteral("13"));

    // Clicking the name header switches to ONE_3. The red mark leaves the code column and the name
    // column gets a cyan background. The current entry is kept.
    emit grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(list->entries().order(), QStringLiteral("ONE_3"));
    EXPECT_FALSE(grid->model()->headerData(0, Qt::Horizontal, Qt::ForegroundRole).isValid());
    EXPECT_EQ(
        grid->model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::cyan));
    EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 0).data().toString(), QStringLiteral("13"))
        << "the current entry stays current";
    // Typed in lower case, searched in upper case: the name order.
    find->setFocus();
    find->clear();
    // The find field upper-cases what is typed. FindExecute then finds by name prefix in the name
    // order, without changing the count.
    kvtest::TypeText(find, QStringLiteral("налоговый а"));
    EXPECT_EQ(find->text(), QStringLiteral("НАЛОГОВЫЙ А"));
    list->FindExecute();
    EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 1).data().toString(), QStringLiteral("Налоговый агент"));
    EXPECT_EQ(label(list), QStringLiteral("19"));
}

} // namespace
