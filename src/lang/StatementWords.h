#pragma once
// The words of the language's statements and word operators, as the lexer
// knows them (upper case; the Russian forms of the dotted operators
// included). Editors highlight them; the language reference lists them.
#include <QStringList>
#include <vector>

namespace kv::lang {

struct StatementWord {
    QString word;
    QString meaning; // one line, for the reference
};

const std::vector<StatementWord> &statementWords();
// Dotted constants and operators: ".T.", ".AND.", ".И." and the rest.
const std::vector<StatementWord> &dottedWords();
// True for a statement word, ignoring letter case; the shortened forms of
// ENDIF, ENDCASE, ENDDO, RETURN, REPLACE, WITH and OTHERWISE (four letters
// and more) count too.
bool isStatementWord(const QString &word);

} // namespace kv::lang
