/*
 * Applies paragraph edits to the paragraphs that a cursor's selection touches. A shared helper
 * walks every block from the selection's start to the block holding its end inside one edit block,
 * so each command undoes as one step. The list command picks or makes a single target list, and
 * every selected paragraph joins it.
 */
#include "ParagraphCommands.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>

namespace kv::reports {

namespace {

template <typename F> void forEachBlock(QTextCursor &cursor, F f)
{
    QTextDocument *doc = cursor.document();
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    QTextCursor edit(doc);
    edit.beginEditBlock();
    // The walk stops after the block holding the selection's end. With no selection, start and end
    // are in the cursor's block, so exactly one block changes.
    for (QTextBlock b = doc->findBlock(cursor.selectionStart()); b.isValid(); b = b.next()) {
        f(b);
        if (b == last)
            break;
    }
    edit.endEditBlock();
}

bool sameList(const QTextListFormat &a, const QTextListFormat &b)
{
    // Lists count as equal when their style and number suffix match; the indent is not compared.
    return a.style() == b.style() && a.numberSuffix() == b.numberSuffix();
}

} // namespace

void ParagraphCommands::setAlignment(QTextCursor &cursor, Qt::Alignment align)
{
    QTextBlockFormat f;
    f.setAlignment(align);
    cursor.mergeBlockFormat(f);
}

void ParagraphCommands::stepIndent(QTextCursor &cursor, int direction)
{
    forEachBlock(cursor, [&](const QTextBlock &b) {
        QTextCursor c(b);
        QTextBlockFormat f = b.blockFormat();
        // Example: a margin of 190 stepped by +1 gives 210, clamped to 200; a margin of 0 stepped
        // by -1 stays 0.
        f.setLeftMargin(std::clamp(f.leftMargin() + direction * kIndentStep, 0.0, kIndentMax));
        c.setBlockFormat(f);
    });
}

QTextListFormat ParagraphCommands::listFormat(QTextListFormat::Style style)
{
    QTextListFormat f;
    f.setStyle(style);
    f.setIndent(1);
    if (style == QTextListFormat::ListDecimal)
        f.setNumberSuffix(QStringLiteral("."));
    return f;
}

void ParagraphCommands::setList(QTextCursor &cursor, QTextListFormat::Style style)
{
    QTextDocument *doc = cursor.document();
    if (style == QTextListFormat::ListStyleUndefined) {
        forEachBlock(cursor, [&](const QTextBlock &b) {
            if (QTextList *list = b.textList()) {
                list->remove(b);
                QTextCursor c(b);
                QTextBlockFormat f = b.blockFormat();
                f.setIndent(0);
                c.setBlockFormat(f);
            }
        });
        return;
    }
    const QTextListFormat wanted = listFormat(style);
    // An equal list right before the selection, or right after it, is continued.
    const QTextBlock first = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    QTextList *target = nullptr;
    // The list just above the first selected block wins. The list just below the last block is
    // tried only when the one above is missing or differs.
    if (QTextList *l = first.previous().textList(); l && sameList(l->format(), wanted))
        target = l;
    else if (QTextList *n = last.next().textList(); n && sameList(n->format(), wanted))
        target = n;
    forEachBlock(cursor, [&](const QTextBlock &b) {
        if (QTextList *old = b.textList()) {
            // A block already in the target list stays where it is.
            if (old == target)
                return;
            old->remove(b);
        }
        if (target) {
            target->add(b);
        } else {
            QTextCursor c(b);
            // With no neighbour to join, the first block creates the list and every later block is
            // added to it.
            target = c.createList(wanted);
        }
    });
}

void ParagraphCommands::setBackground(QTextCursor &cursor, const QColor &color)
{
    forEachBlock(cursor, [&](const QTextBlock &b) {
        QTextCursor c(b);
        QTextBlockFormat f = b.blockFormat();
        if (color.isValid())
            f.setBackground(color);
        else
            f.clearBackground();
        c.setBlockFormat(f);
    });
}

} // namespace kv::reports
