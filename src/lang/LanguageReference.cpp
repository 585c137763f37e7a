/*
 * Builds a Markdown reference of the language from the statement-word tables and the standard and
 * application function tables. markdown writes a fixed preamble, then one bullet for each
 * statement word and each dotted word, then passes each function table to section. section groups
 * the functions by their group number and renders each one through line and arguments. groupName
 * turns a group number into a heading and keeps separate heading sets for the standard and the
 * application table.
 */
#include "LanguageReference.h"

#include "AppFunctionTable.h"
#include "StatementWords.h"
#include "StdFunctionTable.h"

#include <map>

namespace kv::lang {

namespace {

// Picks a wording for the argument count: a zero maximum wins over the minimum, equal bounds give
// a single number, and anything else is a range; minArgs 1 with maxArgs 3 gives the "from 1 to 3"
// form.
QString arguments(const TFunction &f)
{
    if (f.maxArgs == 0)
        return QStringLiteral("без аргументов");
    if (f.minArgs == f.maxArgs)
        return QStringLiteral("аргументов: %1").arg(f.minArgs);
    return QStringLiteral("аргументов: от %1 до %2").arg(f.minArgs).arg(f.maxArgs);
}

// Builds one bullet: the name in bold, then the Russian name in parentheses only when it is
// non-empty. simplified collapses the description's whitespace, so a description written over
// several lines stays on one Markdown line.
QString line(const TFunction &f)
{
    QString names = QStringLiteral("**") + f.name + QStringLiteral("**");
    if (!f.russianName.isEmpty())
        names += QStringLiteral(" (") + f.russianName + QLatin1Char(')');
    return QStringLiteral("- ") + names + QStringLiteral(" - ") + f.description.simplified() + QStringLiteral("; ")
        + arguments(f) + QLatin1Char('.');
}

void section(QString &out, const std::vector<TFunction> &table, bool application)
{
    // std::map keeps the groups ordered by number, so headings come out in ascending group order
    // whatever the table order is; inside a group, functions keep their table order.
    std::map<int, QStringList> byGroup;
    for (const TFunction &f : table)
        byGroup[f.group] << line(f);
    for (const auto &[group, lines] : byGroup) {
        out += QStringLiteral("\n### ") + LanguageReference::groupName(group, application) + QStringLiteral("\n\n");
        out += lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
}

} // namespace

QString LanguageReference::groupName(int group, bool application)
{
    // Application groups use the numbers 6 to 9 and standard groups 0 to 5; any other number gets
    // the catch-all heading of its own table, so an unlisted group still gets a heading.
    if (application) {
        switch (group) {
        case 6:
            return QStringLiteral("Справочники, суммы прописью, остатки");
        case 7:
            return QStringLiteral("Таблицы в документе отчета");
        case 8:
            return QStringLiteral("Результаты расчета");
        case 9:
            return QStringLiteral("Листы и итоги отчета");
        default:
            return QStringLiteral("Прочие функции программы");
        }
    }
    switch (group) {
    case 0:
        return QStringLiteral("Общие функции");
    case 1:
        return QStringLiteral("Числа");
    case 2:
        return QStringLiteral("Строки");
    case 3:
        return QStringLiteral("Даты и время");
    case 4:
        return QStringLiteral("Файлы и система");
    case 5:
        return QStringLiteral("Битовые операции");
    default:
        return QStringLiteral("Прочие функции");
    }
}

QString LanguageReference::markdown()
{
    QString out = QStringLiteral("# Язык алгоритмов: операторы и функции\n\n"
                                 "Этот справочник составлен программой по ее собственным таблицам функций. "
                                 "Имена можно писать большими или маленькими буквами. У многих функций есть "
                                 "русское имя - оно указано в скобках и действует так же, как английское. "
                                 "Стандартную функцию можно вызывать по первым четырем и более буквам имени.\n\n"
                                 "## Операторы\n\n");
    // Statement words and dotted words are listed in the order their tables return them, each as a
    // bold word with its meaning.
    for (const StatementWord &w : statementWords())
        out += QStringLiteral("- **") + w.word + QStringLiteral("** - ") + w.meaning + QStringLiteral(".\n");
    out += QStringLiteral("\n## Логические значения и операции\n\n");
    for (const StatementWord &w : dottedWords())
        out += QStringLiteral("- **") + w.word + QStringLiteral("** - ") + w.meaning + QStringLiteral(".\n");
    out += QStringLiteral("\n## Стандартные функции\n");
    // The standard table is passed with application false, so its groups take the standard
    // headings even where numbers overlap.
    section(out, standardFunctions(), false);
    out += QStringLiteral("\n## Функции программы\n");
    section(out, applicationFunctions(), true);
    return out;
}

} // namespace kv::lang
