// "Цвета списка" on a real root: the rules shown, a new rule stored and read
// again, deleting, and leaving without storing.
#include "ColourRulesText.h"
#include "FormsLookup.h"
#include "ListSettingsService.h"
#include "ListsRoot.h"
#include "TFormSetupColor.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

using kv::docs::TFormSetupColor;

namespace {

// Fixture over ListsRoot, so each test starts from its own fresh copy of the delivered root and
// sees no rules stored by another test.
class ColourWindowTest : public kvtest::ListsRoot {
protected:
    // The window is found among the host's children by the per-kind name windowName(kind);
    // qobject_cast yields null when no such child was created, which each test checks before going
    // on.
    TFormSetupColor *openWindow(const QString &kind = QStringLiteral("PP"))
    {
        TFormSetupColor::Execute(*host, kind);
        return qobject_cast<TFormSetupColor *>(host->findChild(TFormSetupColor::windowName(kind)));
    }

    // Looks a control up by object name; the result is null when the window has no such child, so
    // the tests that dereference it rely on the window creating every named control.
    template <class T> static T *control(QWidget *w, const char *name)
    {
        return w->findChild<T *>(QString::fromLatin1(name));
    }

    // Runs pending deferred deletions, so a window that scheduled its own deletion on closing is
    // really gone before findChild looks for it.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Reads the COLORS memo from the current record right after findColours has found the PP
    // record for user 0; an empty string stands for no record.
    QString storedColours()
    {
        kv::dbf::Table &forms = dm->listSettings().forms();
        return kv::docs::FormsLookup::findColours(forms, QStringLiteral("PP"), 0) ? forms.text(QStringLiteral("COLORS"))
                                                                                  : QString();
    }
};

} // namespace

// The delivered PP kind has four rules, and the first is selected on opening; as the base look of
// the list it offers no condition, no column choice and no delete.
TEST_F(ColourWindowTest, ShowsEveryRuleAndLocksTheConditionOfTheFirst)
{
    TFormSetupColor *w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Цветовые настройки для "));
    ASSERT_EQ(w->rules().size(), 4u);
    // The pane holds one paragraph per rule, numbered from 1, with the comment and the condition
    // joined by " = ", as the fourth paragraph shows.
    auto *pane = control<QTextEdit>(w, "RichEdit1");
    EXPECT_EQ(pane->document()->blockCount(), 4);
    EXPECT_EQ(pane->document()->findBlockByNumber(3).text(), QStringLiteral("4. Сумма от 1 млн руб. = SUM >= 1000000"));
    EXPECT_EQ(w->currentRule(), 0);
    EXPECT_FALSE(control<QLineEdit>(w, "EditCondition")->isEnabled());
    EXPECT_FALSE(control<QGroupBox>(w, "GroupSelect")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(w, "BtnDeleteCondition")->isEnabled());

    // Moving the caret to a paragraph selects its rule.
    pane->setTextCursor(QTextCursor(pane->document()->findBlockByNumber(3)));
    // Rule 3 is stored with a column, so RadioColumn is checked and SpinColumn shows 3; unlike
    // rule 0 it may be deleted.
    EXPECT_EQ(w->currentRule(), 3);
    EXPECT_EQ(control<QLineEdit>(w, "EditCondition")->text(), QStringLiteral("SUM >= 1000000"));
    EXPECT_TRUE(control<QRadioButton>(w, "RadioColumn")->isChecked());
    EXPECT_EQ(control<QSpinBox>(w, "SpinColumn")->value(), 3);
    EXPECT_TRUE(control<QPushButton>(w, "BtnDeleteCondition")->isEnabled());

    // A second call brings the same window forward.
    TFormSetupColor::Execute(*host, QStringLiteral("PP"));
    // The second Execute found the open window by its name, so the area still holds one subwindow.
    EXPECT_EQ(host->area.subWindowList().size(), 1);
}

// A fifth rule is built through the controls and setters and saved; a new window then proves each
// field went into FORMS and came back.
TEST_F(ColourWindowTest, ANewRuleIsStoredAndReadBackWithItsStyles)
{
    TFormSetupColor *w = openWindow();
    ASSERT_NE(w, nullptr);
    // A new rule is appended after the existing four and selected, with a default comment and the
    // font of rule 0.
    control<QPushButton>(w, "BtnNewCondition")->click();
    ASSERT_EQ(w->rules().size(), 5u);
    EXPECT_EQ(w->currentRule(), 4);
    EXPECT_EQ(w->rules()[4].comment, QStringLiteral("Шрифт и фон списка при выполнении условия"));
    EXPECT_EQ(w->rules()[4].font, w->rules()[0].font);

    auto *comment = control<QLineEdit>(w, "EditComment");
    // The default comment is cleared first so keyClicks leaves exactly "OK"; the condition of a
    // new rule starts empty, so typing alone is enough there.
    comment->clear();
    QTest::keyClicks(comment, QStringLiteral("OK"));
    QTest::keyClicks(control<QLineEdit>(w, "EditCondition"), QStringLiteral("OK"));
    control<QRadioButton>(w, "RadioColumn")->click();
    control<QSpinBox>(w, "SpinColumn")->setValue(2);
    QFont font = w->rules()[4].font;
    font.setBold(true);
    font.setStrikeOut(true);
    // Bold and strike-out are set on the font while italic stays off, so the read-back below can
    // tell each style flag apart.
    w->setRuleFont(font, QColor(0, 0, 200));
    w->setRuleBackground(QColor(255, 255, 0));
    // The spy counts how often storing announces a kind through the list-settings service.
    QSignalSpy announced(&dm->listSettings(), &kv::storage::ListSettingsService::coloursChanged);
    // Saving stores the rules, announces PP once and closes the window; settle lets the deferred
    // deletion run before findChild checks it is gone.
    control<QPushButton>(w, "BitBtnSave")->click();
    settle();
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced[0][0].toString(), QStringLiteral("PP"));
    EXPECT_EQ(host->findChild(TFormSetupColor::windowName(QStringLiteral("PP"))), nullptr);

    // The fresh window reads the rules from FORMS again, so the checks below cover the stored text
    // rather than the closed window's memory.
    w = openWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->rules().size(), 5u);
    const kv::docs::InfoColors &r = w->rules()[4];
    EXPECT_EQ(r.comment, QStringLiteral("OK"));
    EXPECT_EQ(r.condition, QStringLiteral("OK"));
    EXPECT_EQ(r.column, 2);
    EXPECT_TRUE(r.font.bold());
    EXPECT_TRUE(r.font.strikeOut());
    EXPECT_FALSE(r.font.italic());
    EXPECT_EQ(r.fontColour, QColor(0, 0, 200));
    EXPECT_EQ(r.background, QColor(255, 255, 0));
    // The untouched rules keep their stored text, system colours included.
    EXPECT_TRUE(storedColours().startsWith(QStringLiteral(
        "Name=\"Основной шрифт и фон списка\", Condition=\"\", Column=0, Color=\"-16777211\", Font=\"-16777208\"")));
}

// Rule 0 cannot be deleted while rule 1 can; Escape then discards the edit. A second window stores
// a deletion through store().
TEST_F(ColourWindowTest, DeletingARuleAndLeavingWithoutStoring)
{
    const QString before = storedColours();
    QSignalSpy announced(&dm->listSettings(), &kv::storage::ListSettingsService::coloursChanged);
    TFormSetupColor *w = openWindow();
    ASSERT_NE(w, nullptr);
    w->selectRule(0);
    w->deleteCondition(); // the default look stays
    EXPECT_EQ(w->rules().size(), 4u);
    // Removing rule 1 moves the former rule 2 to index 1 and leaves one paragraph for each
    // remaining rule.
    w->selectRule(1);
    w->deleteCondition();
    ASSERT_EQ(w->rules().size(), 3u);
    EXPECT_EQ(w->rules()[1].comment, QStringLiteral("Платежи в бюджет"));
    EXPECT_EQ(control<QTextEdit>(w, "RichEdit1")->document()->blockCount(), 3);
    // Escape is sent to the window itself; comparing with before and the empty spy proves nothing
    // was written or announced.
    QTest::keyClick(w, Qt::Key_Escape);
    settle();
    EXPECT_EQ(storedColours(), before);
    EXPECT_EQ(announced.size(), 0);

    w = openWindow();
    ASSERT_NE(w, nullptr);
    // The first deletion was discarded, so four rules are back and index 3 is the last; after
    // storing, the former rule 2 is last of three.
    w->selectRule(3);
    w->deleteCondition();
    w->store();
    settle();
    // The stored text is decoded with ColourRulesText instead of through a window, so the check
    // sees exactly what store wrote.
    const auto rules = kv::docs::ColourRulesText::decode(storedColours());
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[2].comment, QStringLiteral("Платежи в бюджет"));
}

// Kind NONE has no FORMS record: the window shows no rules, the new-rule button is disabled and
// addCondition adds nothing.
TEST_F(ColourWindowTest, AKindWithoutRecordShowsAndStoresNothing)
{
    // Comparing the record count before and after store proves no record was appended for a kind
    // without one.
    const uint32_t count = dm->listSettings().forms().recordCount();
    TFormSetupColor *w = openWindow(QStringLiteral("NONE"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->rules().empty());
    EXPECT_FALSE(control<QPushButton>(w, "BtnNewCondition")->isEnabled());
    w->addCondition();
    EXPECT_TRUE(w->rules().empty());
    w->store();
    settle();
    EXPECT_EQ(dm->listSettings().forms().recordCount(), count);
}
