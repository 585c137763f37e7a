// What the three cards share: opening by kind, a record that is not there,
// and printing through the printable form of the kind.
#include "CardWindows.h"
#include "CardsTestSupport.h"

#include <QPushButton>

using kv::docs::OpenCard;

namespace {

// Expected values for each card kind: the key given to docKindFromKey, the object name of its card
// window, the balloon texts for each refusal, and the table that holds its records.
struct KindCase {
    const char *kind;
    const char *objectName;
    QString missing; // a record that is not there
    QString unsaved; // printing a new card
    QString noForm; // printing without a printable form
    // The table opened here, apart from the card, so that record 2 can be deleted behind an open
    // card.
    const char *table;
    QString deleted; // storing a card whose record was deleted meanwhile
};

// The lookup result is dereferenced without a check, so each key in kKinds must name a kind that
// docKindFromKey knows.
kv::storage::DocKind kindOf(const char *key)
{
    return *kv::storage::docKindFromKey(QLatin1String(key));
}

// One row per kind; each shared test loops over all rows, so a row added here is checked by every
// test in this file.
const KindCase kKinds[] = {
    {"ORG", "FORMSPRORGEDIT", QStringLiteral("Организация не найдена в справочнике (запись 999)"),
        QStringLiteral("Организация еще не записана: печатать нечего"),
        QStringLiteral("Не нахожу отчет \"Карточка предприятия\""), "SPR_ORG",
        QStringLiteral("Организация удалена из справочника, карточка не записана")},
    {"BANK", "FORMSPRBANKEDIT", QStringLiteral("Банк не найден в справочнике (запись 999)"),
        QStringLiteral("Банк еще не записан: печатать нечего"), QStringLiteral("Не нахожу отчет \"Карточка банка\""),
        "SPR_BANK", QStringLiteral("Банк удален из справочника, карточка не записана")},
    {"KBK", "FORMSPRKBKEDIT", QStringLiteral("КБК не найден в справочнике (запись 999)"),
        QStringLiteral("КБК еще не записан: печатать нечего"), QStringLiteral("Не нахожу отчет \"Карточка КБК\""),
        "KBK", QStringLiteral("КБК удален из справочника, карточка не записана")},
};

class CardWindows : public kvtest::CardsFixture {
protected:
    // Appends an active MASSOT row whose ID_SYSTEM is the given key. The print test passes the
    // kind key, so a Print that failed a moment earlier finds a form on its next click.
    void addPrintableForm(const QString &key)
    {
        auto t = openTable(QStringLiteral("MASSOT"));
        t->append();
        t->setText(QStringLiteral("ID_SYSTEM"), key);
        t->setLogical(QStringLiteral("ACTIVE"), true);
        t->post();
    }
    // The delivered forms of the cards lose their keys.
    void removePrintableForms()
    {
        auto t = openTable(QStringLiteral("MASSOT"));
        // Walks every MASSOT row from first to last and blanks ID_SYSTEM. After this, no row
        // matches a kind key until addPrintableForm adds one.
        for (bool ok = t->first(); ok; ok = t->next()) {
            t->edit();
            t->setText(QStringLiteral("ID_SYSTEM"), QString());
            t->post();
        }
    }
    // Null when no child window is active; otherwise the widget inside the active child window.
    QWidget *activeCard() const { return active<QWidget>(); }
};

TEST_F(CardWindows, MissingRecordOpensNothing)
{
    for (const KindCase &c : kKinds) {
        // Change and Copy both start from a stored record, so for record 999 each must show only
        // the kind's missing-record text and leave no child window.
        for (const kv::docs::CardMode mode : {kv::docs::CardMode::Change, kv::docs::CardMode::Copy}) {
            kvtest::BalloonAnswerer ok;
            OpenCard(*host, kindOf(c.kind), 999, mode);
            EXPECT_EQ(ok.texts, QStringList {c.missing}) << c.kind << int(mode);
            EXPECT_EQ(childCount(), 0) << c.kind;
        }
    }
    // Orders has no card: asking for one gives a single balloon and opens no window.
    kvtest::BalloonAnswerer ok;
    OpenCard(*host, kv::storage::DocKind::Orders, 1, kv::docs::CardMode::Change);
    EXPECT_EQ(ok.texts, QStringList {QStringLiteral("Нет карточки для справочника \"PP\"")});
    EXPECT_EQ(childCount(), 0);
}

// Another workstation deleted the record while its card was open: storing
// the card must neither bring the record back nor add a new one.
TEST_F(CardWindows, RecordDeletedMeanwhileIsNotStored)
{
    for (const KindCase &c : kKinds) {
        OpenCard(*host, kindOf(c.kind), 2, kv::docs::CardMode::Change);
        QWidget *card = activeCard();
        ASSERT_NE(card, nullptr) << c.kind;
        auto t = openTable(QLatin1String(c.table));
        // Counted before the delete. The record is only marked deleted, so the count must be the
        // same after storing.
        const uint32_t records = t->recordCount();
        t->go(2);
        t->deleteRecord();
        {
            kvtest::BalloonAnswerer ok;
            // Stores the card while its record 2 is marked deleted underneath; the kind's deleted
            // text must be the only balloon.
            card->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
            EXPECT_EQ(ok.texts, QStringList {c.deleted}) << c.kind;
        }
        // Still marked deleted means storing did not restore it; an unchanged count means no new
        // record was appended.
        t->go(2);
        EXPECT_TRUE(t->isDeleted()) << c.kind;
        EXPECT_EQ(t->recordCount(), records) << c.kind;
        // Closed before the next kind so that activeCard returns the next card, not this one.
        host->closeChild(card);
    }
}

TEST_F(CardWindows, PrintUsesThePrintableFormOfTheKind)
{
    // Blanked first, so the Change card below finds no form and shows noForm instead of printing.
    removePrintableForms();
    for (const KindCase &c : kKinds) {
        // Cleared for each kind, because the call count is checked for each kind.
        host->calls.clear();
        // A New card has no stored record yet, so Print only shows the unsaved text.
        OpenCard(*host, kindOf(c.kind), 0, kv::docs::CardMode::New);
        QWidget *card = activeCard();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->objectName(), QLatin1String(c.objectName));
        {
            kvtest::BalloonAnswerer ok;
            card->findChild<QPushButton *>(QStringLiteral("BitBtnPrint"))->click();
            EXPECT_EQ(ok.texts, QStringList {c.unsaved}) << c.kind;
        }
        host->closeChild(card);

        OpenCard(*host, kindOf(c.kind), 2, kv::docs::CardMode::Change);
        card = activeCard();
        ASSERT_NE(card, nullptr);
        {
            kvtest::BalloonAnswerer ok;
            card->findChild<QPushButton *>(QStringLiteral("BitBtnPrint"))->click();
            EXPECT_EQ(ok.texts, QStringList {c.noForm}) << c.kind;
        }
        // Neither refusal reached the host.
        EXPECT_TRUE(host->calls.empty()) << c.kind;

        // The same card stays open. After the form is added, one click makes exactly one host
        // call: a print of this kind at record 2.
        addPrintableForm(QLatin1String(c.kind));
        card->findChild<QPushButton *>(QStringLiteral("BitBtnPrint"))->click();
        ASSERT_EQ(host->calls.size(), 1u) << c.kind;
        EXPECT_EQ(host->calls[0].what, QStringLiteral("print"));
        EXPECT_EQ(host->calls[0].kind, QLatin1String(c.kind));
        EXPECT_EQ(host->calls[0].recNo, 2u);
        EXPECT_EQ(childCount(), 1) << "printing does not close the card";
        host->closeChild(card);
    }
}

} // namespace
