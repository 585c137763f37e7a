/*
 * Holds the fixed tables of statement words and dotted words, each with a one-line meaning, and
 * tests words against them. Each table is a function-local static built on first use and returned
 * by reference, so all callers share one copy. isStatementWord upper-cases the word and accepts an
 * exact match from statementWords. Failing that, it accepts a word of four or more letters that
 * begins one of the words in its shortened list. Dotted words are never consulted by that test.
 */
#include "StatementWords.h"

#include <vector>

namespace kv::lang {

const std::vector<StatementWord> &statementWords()
{
    // Words are stored upper case, because isStatementWord compares them with the upper-cased
    // input.
    static const std::vector<StatementWord> words = {
        {QStringLiteral("IF"), QStringLiteral("начало условного оператора: IF условие ... ELSE ... ENDIF")},
        {QStringLiteral("ELSE"), QStringLiteral("ветвь, выполняемая, когда условие IF ложно")},
        {QStringLiteral("ENDIF"), QStringLiteral("конец условного оператора")},
        {QStringLiteral("DO"), QStringLiteral("начало цикла DO WHILE или выбора DO CASE")},
        {QStringLiteral("WHILE"), QStringLiteral("DO WHILE условие ... ENDDO: повторять, пока условие истинно")},
        {QStringLiteral("ENDDO"), QStringLiteral("конец цикла DO WHILE")},
        {QStringLiteral("CASE"), QStringLiteral("ветвь выбора DO CASE: CASE условие")},
        {QStringLiteral("OTHERWISE"), QStringLiteral("ветвь выбора, когда ни одно условие CASE не выполнено")},
        {QStringLiteral("ENDCASE"), QStringLiteral("конец выбора DO CASE")},
        {QStringLiteral("FOR"), QStringLiteral("цикл со счетчиком: FOR И = 1 TO 10 STEP 1 ... ENDFOR")},
        {QStringLiteral("TO"), QStringLiteral("конечное значение счетчика цикла FOR")},
        {QStringLiteral("STEP"), QStringLiteral("шаг счетчика цикла FOR")},
        {QStringLiteral("ENDFOR"), QStringLiteral("конец цикла FOR")},
        {QStringLiteral("LOOP"), QStringLiteral("перейти к следующему шагу цикла")},
        {QStringLiteral("EXIT"), QStringLiteral("выйти из цикла")},
        {QStringLiteral("RETURN"), QStringLiteral("закончить алгоритм; RETURN выражение дает результат")},
        {QStringLiteral("REPLACE"),
            QStringLiteral("записать значение в поле таблицы: REPLACE ТАБЛИЦА->ПОЛЕ WITH значение")},
        {QStringLiteral("WITH"), QStringLiteral("значение оператора REPLACE")},
        {QStringLiteral("SET"), QStringLiteral("установка режима: SET режим TO значение")},
        {QStringLiteral("AND"), QStringLiteral("логическое И")},
        {QStringLiteral("OR"), QStringLiteral("логическое ИЛИ")},
        {QStringLiteral("XOR"), QStringLiteral("исключающее ИЛИ")},
        {QStringLiteral("NOT"), QStringLiteral("логическое отрицание (также знак !)")},
    };
    return words;
}

const std::vector<StatementWord> &dottedWords()
{
    // Kept apart from statementWords, so isStatementWord never matches a dotted form.
    static const std::vector<StatementWord> words = {
        {QStringLiteral(".T."), QStringLiteral("логическая истина")},
        {QStringLiteral(".F."), QStringLiteral("логическая ложь")},
        {QStringLiteral(".AND."), QStringLiteral("логическое И (также .И.)")},
        {QStringLiteral(".OR."), QStringLiteral("логическое ИЛИ (также .ИЛИ.)")},
        {QStringLiteral(".И."), QStringLiteral("логическое И")},
        {QStringLiteral(".ИЛИ."), QStringLiteral("логическое ИЛИ")},
    };
    return words;
}

bool isStatementWord(const QString &word)
{
    // Upper-casing first makes both the exact and the prefix match ignore letter case.
    const QString upper = word.toUpper();
    static const char *const shortened[]
        = {"ENDIF", "ENDCASE", "ENDDO", "RETURN", "REPLACE", "WITH", "OTHERWISE", "WHILE"};
    for (const StatementWord &w : statementWords())
        if (w.word == upper)
            return true;
    // Words under four letters must match exactly, so "END" or "RET" are rejected while "IF" and
    // "DO" still pass above.
    if (upper.size() < 4)
        return false;
    // A prefix counts: "REPL" matches REPLACE, "OTHER" matches OTHERWISE and "RETU" matches
    // RETURN, but a longer word such as "ENDIFX" matches nothing.
    for (const char *s : shortened)
        if (QString::fromLatin1(s).startsWith(upper))
            return true;
    return false;
}

} // namespace kv::lang
