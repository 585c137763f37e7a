/*
 * Colours each line of an algorithm text on its own, with no state carried between lines.
 * highlightBlock scans a line left to right and recognises comments, quoted strings, brace dates,
 * numbers, dotted words and names. It asks wordKind whether a name is a statement word or a
 * function, and format gives the look of each kind.
 */
#include "AlgorithmHighlighter.h"

#include "AppFunctionTable.h"
#include "Cp1251.h"
#include "StatementWords.h"
#include "StdFunctionTable.h"

#include <QColor>

namespace kv::reports {

AlgorithmHighlighter::AlgorithmHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
}

AlgorithmHighlighter::Kind AlgorithmHighlighter::wordKind(const QString &word, bool callFollows)
{
    const QString upper = word.toUpper();
    // A statement word followed by "(" is a keyword only for IF, NOT, AND, OR, XOR and CASE. Any
    // other statement word used as a call is tested as a function name below.
    if (kv::lang::isStatementWord(upper)
        && !(callFollows && upper != QLatin1String("IF") && upper != QLatin1String("NOT")
            && upper != QLatin1String("AND") && upper != QLatin1String("OR") && upper != QLatin1String("XOR")
            && upper != QLatin1String("CASE")))
        return Kind::Keyword;
    if (kv::lang::findApplicationFunction(upper) >= 0)
        return Kind::Function;
    // Standard names may be shortened to four letters in calls.
    if (callFollows && kv::lang::findStandardFunction(upper) >= 0)
        return Kind::Function;
    // Without a following "(", a standard function is recognised only by its full English or
    // Russian name.
    for (const kv::lang::TFunction &f : kv::lang::standardFunctions())
        if (f.name == upper || (!f.russianName.isEmpty() && f.russianName == upper))
            return Kind::Function;
    return Kind::Plain;
}

QTextCharFormat AlgorithmHighlighter::format(Kind kind)
{
    QTextCharFormat f;
    switch (kind) {
    case Kind::Keyword:
        f.setForeground(QColor(0, 0, 160));
        f.setFontWeight(QFont::Bold);
        break;
    case Kind::Function:
        f.setForeground(QColor(128, 0, 128));
        break;
    case Kind::String:
        f.setForeground(QColor(0, 128, 0));
        break;
    case Kind::Number:
        f.setForeground(QColor(0, 128, 128));
        break;
    case Kind::Comment:
        f.setForeground(QColor(128, 128, 128));
        f.setFontItalic(true);
        break;
    case Kind::Plain:
        break;
    }
    return f;
}

void AlgorithmHighlighter::highlightBlock(const QString &text)
{
    const int n = int(text.size());
    // "*" is a comment only before the first non-blank character, so "a * b" later in the line
    // stays plain.
    bool statementStart = true;
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            ++i;
            continue;
        }
        // A comment marker colours the rest of the line and ends the scan.
        if ((c == QLatin1Char('&') && next == QLatin1Char('&')) || (c == QLatin1Char('/') && next == QLatin1Char('/'))
            || (c == QLatin1Char('*') && statementStart)) {
            setFormat(i, n - i, format(Kind::Comment));
            return;
        }
        statementStart = false;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // An unclosed quote colours the line to its end.
            int end = int(text.indexOf(c, i + 1));
            end = end < 0 ? n : end + 1;
            setFormat(i, end - i, format(Kind::String));
            i = end;
        } else if (c == QLatin1Char('{')) {
            int end = int(text.indexOf(QLatin1Char('}'), i + 1));
            end = end < 0 ? n : end + 1;
            setFormat(i, end - i, format(Kind::Number));
            i = end;
        } else if (c.isDigit()) {
            int end = i;
            while (end < n && (text.at(end).isDigit() || text.at(end) == QLatin1Char('.')))
                ++end;
            setFormat(i, end - i, format(Kind::Number));
            i = end;
        } else if (c == QLatin1Char('.') && i + 2 < n && kv::lang::Cp1251::isLetter(next)) {
            int end = i + 1;
            while (end < n && kv::lang::Cp1251::isLetter(text.at(end)))
                ++end;
            if (end < n && text.at(end) == QLatin1Char('.'))
                setFormat(i, end + 1 - i, format(Kind::Keyword));
            i = end + 1;
        } else if (kv::lang::Cp1251::isWordChar(c)) {
            int end = i;
            while (end < n && kv::lang::Cp1251::isWordChar(text.at(end)))
                ++end;
            int after = end;
            while (after < n && text.at(after) == QLatin1Char(' '))
                ++after;
            const bool call = after < n && text.at(after) == QLatin1Char('(');
            // A name directly after "->" names a field and stays plain even when it matches a
            // function.
            const bool field = i > 1 && text.at(i - 1) == QLatin1Char('>') && text.at(i - 2) == QLatin1Char('-');
            const Kind kind = field ? Kind::Plain : wordKind(text.mid(i, end - i), call);
            if (kind != Kind::Plain)
                setFormat(i, end - i, format(kind));
            i = end;
        } else {
            ++i;
        }
    }
}

} // namespace kv::reports
