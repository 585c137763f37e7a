/*
 * Wraps QTextDocument::find for single searches and builds replace-all on it. An empty search text
 * counts as no match everywhere.
 */
#include "DocumentSearch.h"

namespace kv::reports {

QTextCursor DocumentSearch::find(
    const QTextDocument &doc, const QString &text, const QTextCursor &from, QTextDocument::FindFlags flags)
{
    if (text.isEmpty())
        return QTextCursor();
    // A null start becomes a cursor at position 0. The const_cast is there only because
    // QTextCursor's constructor takes a non-const document.
    return doc.find(text, from.isNull() ? QTextCursor(const_cast<QTextDocument *>(&doc)) : from, flags);
}

bool DocumentSearch::selectionMatches(const QTextCursor &cursor, const QString &text, QTextDocument::FindFlags flags)
{
    if (!cursor.hasSelection() || text.isEmpty())
        return false;
    const Qt::CaseSensitivity cs = flags & QTextDocument::FindCaseSensitively ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return cursor.selectedText().compare(text, cs) == 0;
}

int DocumentSearch::replaceAll(QTextDocument &doc, const QString &text, const QString &replacement,
    QTextDocument::FindFlags flags, const QTextCursor &from)
{
    if (text.isEmpty())
        return 0;
    // Backward is cleared so that each search moves toward the end and the loop stops.
    flags &= ~QTextDocument::FindBackward;
    QTextCursor cursor = from.isNull() ? QTextCursor(&doc) : from;
    QTextCursor edit(&doc);
    edit.beginEditBlock();
    int count = 0;
    auto replace = [&](QTextCursor &c) {
        QTextCursor first(&doc);
        // The character format at start + 1 is that of the first matched character, and the
        // replacement takes it.
        first.setPosition(c.selectionStart() + 1);
        c.insertText(replacement, first.charFormat());
        ++count;
    };
    // find starts after a selection, so without this a selected match would be skipped.
    if (selectionMatches(cursor, text, flags))
        replace(cursor);
    for (;;) {
        QTextCursor match = doc.find(text, cursor, flags);
        if (match.isNull())
            break;
        replace(match);
        // The search continues from the end of the inserted text, so replacing "a" with "aa" never
        // matches its own output.
        cursor = match;
    }
    edit.endEditBlock();
    return count;
}

} // namespace kv::reports
