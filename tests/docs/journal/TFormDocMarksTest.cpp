// Marking orders in the order journal for the export to the bank: Space,
// Ctrl+click and Shift+click mark, the export takes the marked orders or
// the current one, marks belong to the records and stay through a reload,
// and the other journals do not mark.
#include "JournalListModel.h"
#include "JournalTestRoot.h"
#include "TFormDoc.h"

#include <QAction>
#include <QTableView>

using kv::docs::JournalListModel;
using kv::docs::TFormDoc;
using kvtest::JournalRoot;

namespace {

class TFormDocMarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.host->area.show();
        QApplication::setActiveWindow(&root.host->area);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root.host->area));
        // Five orders of organisation 1 in one year, numbered 1..5 in row order.
        root.addOrders({{1, 3, QDate(2024, 3, 1)}, {1, 1, QDate(2024, 1, 1)}, {1, 5, QDate(2024, 5, 1)},
            {1, 2, QDate(2024, 2, 1)}, {1, 4, QDate(2024, 4, 1)}, {2, 9, QDate(2024, 1, 1)}});
        journal = TFormDoc::Open(*root.host, kv::storage::DocKind::Orders, 1);
        ASSERT_NE(journal, nullptr);
        ASSERT_EQ(journal->shownCount(), 5);
        grid = journal->findChild<QTableView *>(QStringLiteral("RxDBGrid1"));
        ASSERT_NE(grid, nullptr);
    }

    uint32_t recAt(int row) { return journal->model().recNoAt(row); }
    void click(int row, Qt::KeyboardModifiers modifiers)
    {
        const QRect cell = grid->visualRect(journal->model().index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    void key(int k) { QTest::keyClick(grid, Qt::Key(k)); }
    // Runs the journal's export command; the records the host received.
    QList<uint32_t> exported()
    {
        QAction *command = nullptr;
        for (QAction *a : grid->actions())
            if (a->text() == QStringLiteral("Выгрузить отмеченные поручения в банк..."))
                command = a;
        EXPECT_NE(command, nullptr);
        if (!command)
            return {};
        root.host->calls.clear();
        command->trigger();
        for (const kvtest::HostCall &c : root.host->calls)
            if (c.what == QStringLiteral("export"))
                return c.recNos;
        return {};
    }
    bool shownMarked(int row) { return journal->model().index(row, 0).data(JournalListModel::MarkedRole).toBool(); }

    JournalRoot root;
    TFormDoc *journal = nullptr;
    QTableView *grid = nullptr;
};

TEST_F(TFormDocMarksTest, WithoutMarksTheCurrentOrderIsExported)
{
    grid->setFocus();
    click(1, Qt::NoModifier);
    EXPECT_EQ(exported(), QList<uint32_t> {recAt(1)});
    EXPECT_FALSE(shownMarked(1));
}

TEST_F(TFormDocMarksTest, SpaceAndCtrlClickMarkAndUnmark)
{
    grid->setFocus();
    click(0, Qt::ControlModifier);
    click(2, Qt::ControlModifier);
    click(3, Qt::NoModifier); // a plain click moves, the marks stay
    key(Qt::Key_Space); // marks row 3 and moves to row 4
    EXPECT_EQ(journal->currentRow(), 4);
    key(Qt::Key_Space);
    click(4, Qt::ControlModifier); // unmarks row 4 again
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(shownMarked(row), row == 0 || row == 2 || row == 3) << row;
    QList<uint32_t> expected {recAt(0), recAt(2), recAt(3)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(exported(), expected);
}

TEST_F(TFormDocMarksTest, ShiftClickMarksARunAndMarksOutliveAReload)
{
    grid->setFocus();
    click(1, Qt::NoModifier);
    click(3, Qt::ShiftModifier);
    QList<uint32_t> expected {recAt(1), recAt(2), recAt(3)};
    std::sort(expected.begin(), expected.end());

    // Another workstation adds an order; the journal reads its list anew
    // when it comes to the front, and the marked records keep their marks.
    root.addOrders({{1, 6, QDate(2024, 1, 15)}});
    journal->FormActivate();
    ASSERT_EQ(journal->shownCount(), 6);
    EXPECT_EQ(exported(), expected);
    int shown = 0;
    for (int row = 0; row < journal->shownCount(); ++row)
        shown += shownMarked(row) ? 1 : 0;
    EXPECT_EQ(shown, 3);

    for (QAction *a : grid->actions())
        if (a->text() == QStringLiteral("Снять отметки"))
            a->trigger();
    EXPECT_EQ(exported(), QList<uint32_t> {journal->currentRecNo()});
}

TEST_F(TFormDocMarksTest, OtherJournalsDoNotMark)
{
    TFormDoc *orgs = TFormDoc::Open(*root.host, kv::storage::DocKind::Organisations, 0);
    ASSERT_NE(orgs, nullptr);
    auto *orgGrid = orgs->findChild<QTableView *>(QStringLiteral("RxDBGrid1"));
    orgGrid->setFocus();
    const int row = orgs->currentRow();
    QTest::keyClick(orgGrid, Qt::Key_Space);
    EXPECT_EQ(orgs->currentRow(), row);
    EXPECT_EQ(orgs->model().markCount(), 0);
    EXPECT_EQ(orgs->markedOrCurrent(), QList<uint32_t> {orgs->currentRecNo()});
}

} // namespace
