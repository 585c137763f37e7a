// The journal as a chooser: positioned on the caller's current value and
// sorted by name, the pick handed to the caller's handler with its code,
// and the own-organisation chooser with its question.
#include "FilterMenu.h"
#include "JournalListModel.h"
#include "JournalTestRoot.h"
#include "TFormDoc.h"

#include <QFont>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolButton>

using kv::docs::ChooserPick;
using kv::docs::TFormDoc;
using kvtest::DialogAnswerer;
using kvtest::JournalRoot;

namespace {

// Fixture: a shown MDI area of the journal root, a caller window opened in it as a child, and
// every pick the chooser hands back collected in picks, so picks.size() counts the handler's
// calls.
class TFormDocChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The area is shown first because the tests check which sub-window is active after a pick.
        root.host->area.show();
        // The window that asks for a pick; the chooser knows nothing of its controls.
        caller = new QWidget;
        caller->setObjectName(QStringLiteral("FORMPP1"));
        // The caller gets its own sub-window, which the chooser gives back the focus to after a
        // pick and which closeChild can later remove.
        root.host->showChild(caller);
    }

    // The kind key must be known, since the result of docKindFromKey is dereferenced unchecked;
    // value is the caller's current value that the chooser opens positioned on.
    TFormDoc *chooser(const QString &kind, const QString &value)
    {
        return TFormDoc::OpenChooser(*root.host, *kv::storage::docKindFromKey(kind), value, caller,
            [this](const ChooserPick &pick) { picks.push_back(pick); });
    }
    QTableView *grid(TFormDoc *w) { return w->findChild<QTableView *>(QStringLiteral("RxDBGrid1")); }
    // Deferred deletes are flushed first, so a window closed through deleteLater has already left
    // subWindowList; without this a just-closed chooser would still count as open.
    bool isOpen(QWidget *w)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QMdiSubWindow *s : root.host->area.subWindowList())
            if (s->widget() == w)
                return true;
        return false;
    }

    JournalRoot root;
    QWidget *caller = nullptr;
    std::vector<ChooserPick> picks;
};

TEST_F(TFormDocChooserTest, OpensOnTheCurrentValueSortedByName)
{
    TFormDoc *w = chooser(QStringLiteral("ORG"), QStringLiteral("7"));
    EXPECT_TRUE(w->isChooser());
    // Key 1 is the sort the chooser opens on; keyColumn(1) maps it to the grid column whose header
    // is checked below.
    EXPECT_EQ(w->currentKey(), 1);
    // currentRecNo is the record behind the current row; going there lets COD show that the
    // chooser is positioned on code 7.
    w->model().table().go(w->currentRecNo());
    EXPECT_EQ(w->model().table().integer(QStringLiteral("COD")), 7);
    const int nameColumn = w->keyColumn(1);
    ASSERT_GE(nameColumn, 0);
    EXPECT_EQ(w->model().headerData(nameColumn, Qt::Horizontal).toString(), QStringLiteral("Наименование"));
    EXPECT_TRUE(w->model().headerData(nameColumn, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Справочник организаций: выбор"));
    EXPECT_FALSE(w->findChild<QToolButton *>(QStringLiteral("SbSelect"))->isHidden());
}

TEST_F(TFormDocChooserTest, PickGoesToTheHandlerWithItsCodeAndText)
{
    struct Case {
        const char *kind, *value;
        int code;
    };
    // For ORG and BANK the expected text is the name of the code from NameOrg or NameBank; KBK has
    // code 0 and its text is the value itself.
    const Case cases[] = {{"ORG", "4", 4}, {"BANK", "2", 2}, {"KBK", "18210102010011000110", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const QString kind = QString::fromLatin1(c.kind);
        picks.clear();
        TFormDoc *w = chooser(kind, QString::fromLatin1(c.value));
        // Return on the grid picks the current row, which is the one the value positioned the
        // chooser on.
        QTest::keyClick(grid(w), Qt::Key_Return);
        QString expected = QString::fromLatin1(c.value);
        if (kind == QLatin1String("ORG"))
            expected = root.dm->NameOrg(c.code, false);
        else if (kind == QLatin1String("BANK"))
            expected = root.dm->NameBank(c.code, false);
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_EQ(picks[0].code, c.code);
        EXPECT_EQ(picks[0].text, expected);
        // After a pick the caller is the active sub-window again and the chooser has closed.
        EXPECT_EQ(root.host->area.activeSubWindow()->widget(), caller);
        EXPECT_FALSE(isOpen(w));
    }
}

TEST_F(TFormDocChooserTest, PickAfterTheCallerClosedDoesNothing)
{
    TFormDoc *w = chooser(QStringLiteral("BANK"), QStringLiteral("1"));
    root.host->closeChild(caller);
    // The caller must really be destroyed before the pick; only then does chooseCurrent report
    // nothing and leave the chooser open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w->chooseCurrent();
    EXPECT_TRUE(picks.empty());
    EXPECT_TRUE(isOpen(w));
}

TEST_F(TFormDocChooserTest, OwnOrganisationChooserAsksToMarkAnUnmarkedOne)
{
    root.host->ownOrg = 1;
    TFormDoc *w = TFormDoc::OpenOwnChooser(*root.host, 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Выбор собственной организации"));
    // The own-organisation filter is on at first; with it switched off all 9 organisations show,
    // and record 4 is one of the unmarked ones.
    EXPECT_EQ(w->shownCount(), 1); // only the marked ones
    w->filterMenu()->switchOff();
    EXPECT_EQ(w->shownCount(), 9);
    w->goToRecord(4);

    {
        // Kept in its own block, so this answerer and its timer are gone before the Return
        // answerer starts; with both alive either could answer the next balloon. Escape says no to
        // the question, and a second message then says that nothing was chosen.
        DialogAnswerer no(Qt::Key_Escape);
        w->chooseCurrent();
        ASSERT_EQ(no.texts.size(), 2);
        EXPECT_EQ(no.texts[0],
            QStringLiteral("Организация \"") + root.dm->NameOrg(4, false).trimmed()
                + QStringLiteral("\" не отмечена как собственная. Отметить?"));
        EXPECT_EQ(no.texts[1], QStringLiteral("Собственная организация не выбрана!!!"));
    }
    EXPECT_TRUE(isOpen(w));
    EXPECT_EQ(root.host->ownOrg, 1);

    // Return says yes: the chooser shows just the one question, makes 4 the host's own
    // organisation, closes, and sets MYLABEL on record 4 of SPR_ORG.
    DialogAnswerer yes(Qt::Key_Return);
    w->chooseCurrent();
    EXPECT_EQ(yes.texts.size(), 1);
    EXPECT_EQ(root.host->ownOrg, 4);
    EXPECT_FALSE(isOpen(w));
    kv::dbf::Table org;
    org.open(root.dbf(QStringLiteral("SPR_ORG")));
    org.go(4);
    EXPECT_TRUE(org.logical(QStringLiteral("MYLABEL")));
}

} // namespace
