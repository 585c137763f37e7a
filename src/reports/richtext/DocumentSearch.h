#pragma once
// Find and replace in a document, as the editor's dialogs and the template
// filling use them.
#include <QTextCursor>
#include <QTextDocument>

namespace kv::reports {

class DocumentSearch {
public:
    // The next match after the cursor (before it with FindBackward); a null
    // cursor when there is none.
    static QTextCursor find(
        const QTextDocument &doc, const QString &text, const QTextCursor &from, QTextDocument::FindFlags flags = {});
    // Whether the cursor's selection is the text, by the flags' case rule.
    static bool selectionMatches(const QTextCursor &cursor, const QString &text, QTextDocument::FindFlags flags = {});
    // Replaces the selection of from when it matches, then every later
    // match; returns the number of replacements. One undo step.
    static int replaceAll(QTextDocument &doc, const QString &text, const QString &replacement,
        QTextDocument::FindFlags flags = {}, const QTextCursor &from = QTextCursor());
};

} // namespace kv::reports
