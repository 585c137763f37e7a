// The journal as a chooser: positioned on the caller's current value and
// sorted by name, the pick written into the caller's field with its code,
// and the own-organisation chooser with its question.
#include "FilterMenu.h"
#include "JournalListModel.h"
#include "JournalTestRoot.h"
#include "TFormDoc.h"

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::docs::TFormDoc;
using kvtest::DialogAnswerer;
using kvtest::JournalRoot;

namespace {

class TFormDocChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.host->area.show();
        // A caller window as a card would be: a line edit and an editable combo box.
        caller = new QWidget;
        caller->setObjectName(QStringLiteral("FORMPP1"));
        auto *layout = new QVBoxLayout(caller);
        auto *edit = new QLineEdit(caller);
        edit->setObjectName(QStringLiteral("EditPol"));
        auto *combo = new QComboBox(caller);
        combo->setObjectName(QStringLiteral("CbBankPol"));
        combo->setEditable(true);
        layout->addWidget(edit);
        layout->addWidget(combo);
        root.host->showChild(caller);
    }

    TFormDoc *chooser(const QString &kind, const QString &value, const QString &callerName, const QString &target)
    {
        return TFormDoc::Open(*root.host, kind, 0, value, callerName, target);
    }
    QTableView *grid(TFormDoc *w) { return w->findChild<QTableView *>(QStringLiteral("RxDBGrid1")); }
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
};

TEST_F(TFormDocChooserTest, OpensOnTheCurrentValueSortedByName)
{
    TFormDoc *w
        = chooser(QStringLiteral("ORG"), QStringLiteral("7"), QStringLiteral("FORMPP1"), QStringLiteral("EditPol"));
    EXPECT_TRUE(w->isChooser());
    EXPECT_EQ(w->currentKey(), 1);
    w->model().table().go(w->currentRecNo());
    EXPECT_EQ(w->model().table().integer(QStringLiteral("COD")), 7);
    const int nameColumn = w->keyColumn(1);
    ASSERT_GE(nameColumn, 0);
    EXPECT_EQ(w->model().headerData(nameColumn, Qt::Horizontal).toString(), QStringLiteral("Наименование"));
    EXPECT_TRUE(w->model().headerData(nameColumn, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Справочник организаций: выбор"));
    EXPECT_FALSE(w->findChild<QToolButton *>(QStringLiteral("SbSelect"))->isHidden());
}

TEST_F(TFormDocChooserTest, PickWritesTextCodeAndPickedCodeIntoTheCallersField)
{
    struct Case {
        const char *kind, *value, *target;
        int code;
    };
    const Case cases[]
        = {{"ORG", "4", "EditPol", 4}, {"BANK", "2", "CbBankPol", 2}, {"KBK", "18210102010011000110", "EditPol", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const QString kind = QString::fromLatin1(c.kind);
        TFormDoc *w
            = chooser(kind, QString::fromLatin1(c.value), QStringLiteral("formpp1"), QString::fromLatin1(c.target));
        root.dm->pickedCode = -1;
        QTest::keyClick(grid(w), Qt::Key_Return);
        QWidget *target = caller->findChild<QWidget *>(QString::fromLatin1(c.target));
        QString expected = QString::fromLatin1(c.value);
        if (kind == QLatin1String("ORG"))
            expected = root.dm->NameOrg(c.code, false);
        else if (kind == QLatin1String("BANK"))
            expected = root.dm->NameBank(c.code, false);
        const QString shown = qobject_cast<QLineEdit *>(target) ? qobject_cast<QLineEdit *>(target)->text()
                                                                : qobject_cast<QComboBox *>(target)->currentText();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(target->property("tag").toInt(), c.code);
        EXPECT_EQ(root.dm->pickedCode, c.code);
        EXPECT_EQ(root.host->area.activeSubWindow()->widget(), caller);
        EXPECT_FALSE(isOpen(w));
    }
}

TEST_F(TFormDocChooserTest, PickWithoutTheCallerOpenDoesNothing)
{
    TFormDoc *w = chooser(QStringLiteral("BANK"), QStringLiteral("1"), QStringLiteral("FORMGONE"), QStringLiteral("X"));
    root.dm->pickedCode = -1;
    w->SbSelectClick();
    EXPECT_EQ(root.dm->pickedCode, -1);
    EXPECT_TRUE(isOpen(w));
}

TEST_F(TFormDocChooserTest, OwnOrganisationChooserAsksToMarkAnUnmarkedOne)
{
    root.host->ownOrg = 1;
    TFormDoc *w = chooser(QStringLiteral("ORG"), QStringLiteral("1"), QStringLiteral("ВСО"), QString());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Выбор собственной организации"));
    EXPECT_EQ(w->shownCount(), 1); // only the marked ones
    w->filterMenu()->switchOff();
    EXPECT_EQ(w->shownCount(), 9);
    w->goToRecord(4);

    {
        DialogAnswerer no(Qt::Key_Escape);
        w->SbSelectClick();
        ASSERT_EQ(no.texts.size(), 2);
        EXPECT_EQ(no.texts[0],
            QStringLiteral("Организация \"") + root.dm->NameOrg(4, false).trimmed()
                + QStringLiteral("\" не отмечена как собственная. Отметить?"));
        EXPECT_EQ(no.texts[1], QStringLiteral("Собственная организация не выбрана!!!"));
    }
    EXPECT_TRUE(isOpen(w));
    EXPECT_EQ(root.host->ownOrg, 1);

    DialogAnswerer yes(Qt::Key_Return);
    w->SbSelectClick();
    EXPECT_EQ(yes.texts.size(), 1);
    EXPECT_EQ(root.host->ownOrg, 4);
    EXPECT_FALSE(isOpen(w));
    kv::dbf::Table org;
    org.open(root.dbf(QStringLiteral("SPR_ORG")));
    org.go(4);
    EXPECT_TRUE(org.logical(QStringLiteral("MYLABEL")));
}

} // namespace
