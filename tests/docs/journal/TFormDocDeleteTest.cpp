// Deleting from a journal: the lock and executed checks of payment orders
// come before the question, the question names the record, and only "Да"
// deletes.
#include "JournalListModel.h"
#include "JournalTestRoot.h"
#include "TFormDoc.h"

#include <QLabel>
#include <QTableView>

using kv::docs::TFormDoc;
using kvtest::DialogAnswerer;
using kvtest::JournalRoot;
using kvtest::Order;

namespace {

// Fixture: a journal root whose MDI area is shown before any journal opens.
class TFormDocDeleteTest : public ::testing::Test {
protected:
    void SetUp() override { root.host->area.show(); }
    QTableView *grid(TFormDoc *w) { return w->findChild<QTableView *>(QStringLiteral("RxDBGrid1")); }

    JournalRoot root;
};

// Each case puts order 15 into a journal of its own and presses Delete; exactly one dialog must
// appear, either a refusal or the question.
TEST_F(TFormDocDeleteTest, OrderChecksComeBeforeTheQuestion)
{
    struct Case {
        const char *name;
        QDate date;
        bool executed;
        Qt::Key answer;
        QString message;
        bool deleted;
    };
    // %1 takes the order's date as dd.MM.yyyy, for example 01.02.2010 for QDate(2010, 1, 2)...
    // taken from the cases below, where QDate(2010, 2, 1) reads 01.02.2010.
    const QString question = QStringLiteral("Платежное поручение № 15 от %1 будет удалено.\nПодтвердите удаление !");
    const Case cases[] = {
        {"locked and executed", QDate(2010, 1, 31), true, Qt::Key_Return,
            QStringLiteral("Нельзя удалять документ, поскольку установлен запрет редактирования!"), false},
        {"on the stop date", QDate(2010, 1, 31), false, Qt::Key_Return,
            QStringLiteral("Нельзя удалять документ, поскольку установлен запрет редактирования!"), false},
        {"executed", QDate(2010, 2, 1), true, Qt::Key_Return, QStringLiteral("Нельзя удалять проведенный документ!"),
            false},
        {"answered no", QDate(2010, 2, 1), false, Qt::Key_Escape, question.arg(QStringLiteral("01.02.2010")), false},
        {"answered yes", QDate(2010, 2, 1), false, Qt::Key_Return, question.arg(QStringLiteral("01.02.2010")), true},
    };
    // An order dated on the stop date 31.01.2010 is locked. The "locked and executed" case gets
    // the lock message, so the lock check comes before the executed check.
    root.setStopEdit(QDate(2010, 1, 31));
    int org = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // org starts at 1 and is raised first, so the cases use organisations 2 to 6.
        ++org; // a journal of its own for every case
        // Order 14, dated 2009, keeps a second row in the journal; order 15 has sum 10 and the
        // case's executed flag.
        root.addOrders({{org, 14, QDate(2009, 5, 5)}, {org, 15, c.date, 10, c.executed}});
        TFormDoc *w = TFormDoc::Open(*root.host, kv::storage::DocKind::Orders, org);
        ASSERT_EQ(w->shownCount(), 2);
        DialogAnswerer answers(c.answer);
        QTest::keyClick(grid(w), Qt::Key_Delete);
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_EQ(answers.texts[0], c.message);
        EXPECT_EQ(w->shownCount(), c.deleted ? 1 : 2);
        // The LabelKol counter has to follow shownCount after a delete as well as after a refusal.
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("LabelKol"))->text(), QString::number(w->shownCount()));
        // The journal still stands on a record after the delete.
        EXPECT_NE(w->currentRecNo(), 0u);
    }
}

// Reference books skip the order checks: F8 brings up a question with the kind's own word, and
// Escape leaves the count unchanged.
TEST_F(TFormDocDeleteTest, ReferenceBookQuestionUsesTheKindsWord)
{
    struct Case {
        const char *kind;
        QString question;
    };
    const Case cases[] = {{"ORG", QStringLiteral("Организация будет удалена.\nПодтвердите удаление !")},
        {"BANK", QStringLiteral("Банк будет удален.\nПодтвердите удаление !")},
        {"KBK", QStringLiteral("КБК будет удален.\nПодтвердите удаление !")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        TFormDoc *w = TFormDoc::Open(*root.host, *kv::storage::docKindFromKey(QString::fromLatin1(c.kind)), 0);
        const int before = w->shownCount();
        DialogAnswerer answers(Qt::Key_Escape);
        QTest::keyClick(grid(w), Qt::Key_F8);
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_EQ(answers.texts[0], c.question);
        EXPECT_EQ(w->shownCount(), before);
    }
}

} // namespace
