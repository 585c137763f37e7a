#pragma once
// Fills one field into a template document: every occurrence of the
// field's name, matched case-sensitively and as a whole word (letters,
// digits and "_" glue a name to its neighbours), is replaced by the value
// text or by a whole document (a table the program built, a rich-text
// insert). The text is inserted where the name was, so the template's
// formatting around the placeholder stays.
#include <QString>

class QTextDocument;
class QTextDocumentFragment;

namespace kv::reports {

class TemplateFiller {
public:
    // Replaces up to `limit` occurrences (0: all); returns how many.
    static int fillText(QTextDocument &doc, const QString &name, const QString &value, int limit = 0);
    static int fillDocument(QTextDocument &doc, const QString &name, const QTextDocument &value, int limit = 0);
    // Whether the name occurs as a placeholder at all.
    static bool contains(const QTextDocument &doc, const QString &name);
};

} // namespace kv::reports
