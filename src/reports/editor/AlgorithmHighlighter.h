#pragma once
// Highlighting of algorithm texts: statement words, the names of the
// standard and application functions in their English and Russian
// spellings (looked up in the language's function tables), strings,
// numbers, dates in braces and comments ("&&", "//", "*" at a statement's
// start).
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace kv::reports {

class AlgorithmHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    enum class Kind { Plain, Keyword, Function, String, Number, Comment };

    explicit AlgorithmHighlighter(QTextDocument *document);

    // What a word of a text is taken for; `callFollows` when "(" follows.
    static Kind wordKind(const QString &word, bool callFollows);
    static QTextCharFormat format(Kind kind);

protected:
    void highlightBlock(const QString &text) override;
};

} // namespace kv::reports
