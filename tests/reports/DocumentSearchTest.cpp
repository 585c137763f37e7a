// Find and replace as the editor and the template filling use them.
#include "DocumentSearch.h"
#include <gtest/gtest.h>

using namespace kv::reports;

TEST(DocumentSearch, ReplaceAllCountsAndKeepsFormats)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("SUMMA и summa, "));
    c.insertText(QStringLiteral("SUMMA"), bold);
    c.insertText(QStringLiteral(" и SUMMAX"));
    // Case-sensitive matching finds the two plain SUMMA, the bold one, and the prefix of SUMMAX
    // (whole words were not asked for), which makes three. The lower-case summa stays.
    EXPECT_EQ(DocumentSearch::replaceAll(
                  doc, QStringLiteral("SUMMA"), QStringLiteral("1 000.00"), QTextDocument::FindCaseSensitively),
        3);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("1 000.00 и summa, 1 000.00 и 1 000.00X"));
    QTextCursor probe(&doc);
    // The probe sits just after the first character of the second replacement, and a cursor
    // reports the format of the character before it. So the bold of the replaced text carried over
    // to its replacement.
    probe.setPosition(QStringLiteral("1 000.00 и summa, 1").size());
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    // Whole words and case.
    EXPECT_EQ(
        DocumentSearch::replaceAll(doc, QStringLiteral("summa"), QStringLiteral("S"), QTextDocument::FindWholeWords),
        1);
    // A replacement containing the text does not loop.
    EXPECT_EQ(
        DocumentSearch::replaceAll(doc, QStringLiteral("S"), QStringLiteral("SS"), QTextDocument::FindCaseSensitively),
        1);
    // An empty search text replaces nothing and returns 0.
    EXPECT_EQ(DocumentSearch::replaceAll(doc, QString(), QStringLiteral("x")), 0);
}

TEST(DocumentSearch, ReplaceAllStartsAtTheSelectionAndFindGoesBothWays)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("ab ab ab"));
    QTextCursor sel(&doc);
    sel.setPosition(3);
    // Selects the second "ab", positions 3 to 5. Matching is case-insensitive unless
    // FindCaseSensitively is given.
    sel.setPosition(5, QTextCursor::KeepAnchor);
    EXPECT_TRUE(DocumentSearch::selectionMatches(sel, QStringLiteral("AB")));
    EXPECT_FALSE(DocumentSearch::selectionMatches(sel, QStringLiteral("AB"), QTextDocument::FindCaseSensitively));
    // Replacing starts at the selection, so only the second and third "ab" change and the first
    // stays.
    EXPECT_EQ(DocumentSearch::replaceAll(doc, QStringLiteral("ab"), QStringLiteral("X"), {}, sel), 2);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ab X X"));

    QTextCursor end(&doc);
    end.movePosition(QTextCursor::End);
    // Searching backward from the end of "ab X X" finds the last X, at position 5.
    const QTextCursor back = DocumentSearch::find(doc, QStringLiteral("X"), end, QTextDocument::FindBackward);
    EXPECT_EQ(back.selectionStart(), 5);
    // A null start cursor with no match gives back a null cursor.
    EXPECT_TRUE(DocumentSearch::find(doc, QStringLiteral("nothing"), QTextCursor()).isNull());
}
