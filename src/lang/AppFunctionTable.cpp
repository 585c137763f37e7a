/*
 * Holds the fixed table that binds each application-function name of the language, in English and
 * in Russian, to its handler, and looks entries up by name. applicationFunctions builds the vector
 * once and hands out a const reference to it. findApplicationFunction scans that vector and
 * returns a position, so the order of the entries is the numbering that callers keep. Lookup
 * compares whole words exactly, with no case folding, against either name of an entry.
 */
#include "AppFunctionTable.h"

#include "AppFunctions.h"

namespace kv::lang {

// Returns the single shared table; callers index it with the positions that
// findApplicationFunction gives.
const std::vector<TFunction> &applicationFunctions()
{
    // A function-local static: the vector is built on the first call, its initialisation is
    // thread-safe under C++11, and nothing changes it afterwards, so references stay valid until
    // exit. Each entry gives the English name, the Russian name, three numbers as written, a
    // Russian description and the appfn handler. An entry's position is its number, so new entries
    // go at the end; moving or removing one renumbers every entry after it.
    static const std::vector<TFunction> table = {
        {QStringLiteral("VARDATE"), QStringLiteral("ВАРИАНТДАТЫ"), 1, 2, 2,
            QStringLiteral("Вернуть дату в заданом формате"), appfn::vardate},
        {QStringLiteral("SETDATE"), QStringLiteral("УСТДАТ"), 6, 1, 2, QStringLiteral("Установить интервал датт"),
            appfn::setdate},
        {QStringLiteral("NAMESPR"), QStringLiteral("ИМЯСПР"), 6, 2, 2,
            QStringLiteral("Вернуть наименование по номеру или коду"), appfn::namespr},
        {QStringLiteral("CHECKINN"), QStringLiteral("ПРОВИНН"), 6, 1, 1, QStringLiteral("Проверить ИНН"),
            appfn::checkinn},
        {QStringLiteral("CHECKPFC"), QStringLiteral("ПРОВСТРАХНОМ"), 6, 1, 1,
            QStringLiteral("Проверить Страховой номер"), appfn::checkpfc},
        {QStringLiteral("CREATETABLE"), QStringLiteral("СОЗДАТЬТАБЛИЦУ"), 7, 2, 2, QStringLiteral("Создать таблицу"),
            appfn::createtable},
        {QStringLiteral("SETWIDTHCOLUMNS"), QStringLiteral("УСТАНОВИТЬДЛИНУКОЛОНОК"), 7, 1, 100,
            QStringLiteral("Установить длину колонок таблицы"), appfn::setwidthcolumns},
        {QStringLiteral("INSERTROWS"), QStringLiteral("ДОБАВИТЬСТРОКИ"), 7, 3, 3,
            QStringLiteral("Добавить строки в таблицу"), appfn::insertrows},
        {QStringLiteral("SETVALUECELL"), QStringLiteral("УСТАНОВИТЬЗНАЧЕНИЕЯЧЕЙКИ"), 7, 4, 7,
            QStringLiteral("Установить значение ячейки таблицы"), appfn::setvaluecell},
        {QStringLiteral("SETALIGNCELL"), QStringLiteral("УСТАНОВИТЬВЫРАВНИВАНИЕЯЧЕЙКИ"), 7, 4, 4,
            QStringLiteral("Установить выравнивание ячейки таблицы"), appfn::setaligncell},
        {QStringLiteral("SETCOLORBORDER"), QStringLiteral("УСТАНОВИТЬЦВЕТРАМКИ"), 7, 2, 2,
            QStringLiteral("Установить цвет рамки таблицы"), appfn::setcolorborder},
        {QStringLiteral("DELETETABLES"), QStringLiteral("УДАЛИТЬТАБЛИЦЫ"), 7, 0, 0, QStringLiteral("Удалить таблицы"),
            appfn::deletetables},
        {QStringLiteral("NUMPROP"), QStringLiteral("ЦИФПРОП"), 6, 1, 1, QStringLiteral("Цифра прописью"),
            appfn::numprop},
        {QStringLiteral("SUMPROP"), QStringLiteral("СУМПРОП"), 6, 1, 2, QStringLiteral("Сумма прописью"),
            appfn::sumprop},
        {QStringLiteral("NAMEORG"), QStringLiteral("НАЗВАНИЕОРГАНИЗАЦИИ"), 6, 1, 2,
            QStringLiteral("Название организации по коду"), appfn::nameorg},
        {QStringLiteral("NAMEBANK"), QStringLiteral("НАЗВАНИЕБАНКА"), 6, 1, 2, QStringLiteral("Название банка по коду"),
            appfn::namebank},
        {QStringLiteral("COUNTCOM"), QStringLiteral("КОЛИЧЕСТВОТОВАРОВ"), 6, 1, 1,
            QStringLiteral("Вернуть количество товаров по коду"), appfn::countcom},
        {QStringLiteral("GOCOM"), QStringLiteral("ПЕРЕЙТИНАТОВАР"), 6, 2, 2, QStringLiteral("Перейти на товар №"),
            appfn::gocom},
        {QStringLiteral("CASHREMAIN"), QStringLiteral("КАССАОСТАТОК"), 6, 1, 2,
            QStringLiteral("Остаток по кассе на дату"), appfn::cashremain},
        {QStringLiteral("CASHARRIVAL"), QStringLiteral("КАССАПРИХОД"), 6, 1, 3,
            QStringLiteral("Приход по кассе за интервал"), appfn::casharrival},
        {QStringLiteral("CASHEXPENSE"), QStringLiteral("КАССАРАСХОД"), 6, 1, 3,
            QStringLiteral("Расход по кассе за интервал"), appfn::cashexpense},
        {QStringLiteral("FINDSF"), QStringLiteral("НАЙТИСФ"), 6, 1, 1,
            QStringLiteral("Найти счет-фактуру по списку товаров"), appfn::findsf},
        {QStringLiteral("FINDSO"), QStringLiteral("НАЙТИСО"), 6, 1, 1,
            QStringLiteral("Найти счет на оплату по списку товаров"), appfn::findso},
        {QStringLiteral("FINDAKT"), QStringLiteral("НАЙТИАКТ"), 6, 1, 1,
            QStringLiteral("Найти акт выполненных работ по списку товаров"), appfn::findakt},
        {QStringLiteral("SETFONTCELL"), QStringLiteral("УСТАНОВИТЬФОНЯЧЕЙКИ"), 7, 4, 4,
            QStringLiteral("Установить фон ячейки таблицы"), appfn::setfontcell},
        {QStringLiteral("MERGECELLS"), QStringLiteral("ОБЬЕДИНИТЬЯЧЕЙКИ"), 7, 5, 5, QStringLiteral("Обьединить ячейки"),
            appfn::mergecells},
        {QStringLiteral("SETVALIGNCELL"), QStringLiteral("УСТАНОВИТЬВЕРТИКАЛЬНОЕВЫРАВНИВАНИЕЯЧЕЙКИ"), 7, 4, 4,
            QStringLiteral("Установить вертикальное выравнивание ячейки таблицы"), appfn::setvaligncell},
        {QStringLiteral("SUMRESULTS"), QStringLiteral("СУМРЕЗ"), 8, 4, 8, QStringLiteral("Суммировать результат"),
            appfn::sumresults},
        {QStringLiteral("GETRESULTS"), QStringLiteral("ДАТЬРЕЗ"), 8, 3, 4,
            QStringLiteral("Получить результат по координатам X,Y"), appfn::getresults},
        {QStringLiteral("ROWSRESULTS"), QStringLiteral("СТРРЕЗ"), 8, 1, 1,
            QStringLiteral("Получить кол-во строк результата"), appfn::rowsresults},
        {QStringLiteral("COLSRESULTS"), QStringLiteral("КОЛРЕЗ"), 8, 1, 1,
            QStringLiteral("Получить кол-во колонок результата"), appfn::colsresults},
        {QStringLiteral("COORDSRESULTS"), QStringLiteral("КООРРЕЗ"), 8, 3, 3,
            QStringLiteral("Получить значение в соответствующей позиции X или Y"), appfn::coordsresults},
        {QStringLiteral("GETRESVAL"), QStringLiteral("ДАТЬРЕЗЗНАЧ"), 8, 3, 4,
            QStringLiteral("Получить результат по значениям"), appfn::getresval},
        {QStringLiteral("SELFNAME"), QStringLiteral("СВОЯОРГ"), 8, 0, 1, QStringLiteral("Имя собственной организации"),
            appfn::selfname},
        {QStringLiteral("BANKREMAIN"), QStringLiteral("БАНКОСТАТОК"), 6, 1, 2,
            QStringLiteral("Остаток по банку на дату"), appfn::bankremain},
        {QStringLiteral("BANKARRIVAL"), QStringLiteral("БАНКПРИХОД"), 6, 1, 3,
            QStringLiteral("Приход по банку за интервал"), appfn::bankarrival},
        {QStringLiteral("BANKEXPENSE"), QStringLiteral("БАНКРАСХОД"), 6, 1, 3,
            QStringLiteral("Расход по банку за интервал"), appfn::bankexpense},
        {QStringLiteral("NEWLIST"), QStringLiteral("НОВЫЙЛИСТ"), 9, 0, 1, QStringLiteral("Начать новый лист"),
            appfn::newlist},
        {QStringLiteral("REPORTTITUL"), QStringLiteral("ЗАГОЛОВОКОТЧЕТА"), 9, 1, 1,
            QStringLiteral("Определить заголовок отчета"), appfn::reporttitul},
        {QStringLiteral("DEFKEY"), QStringLiteral("ИТОГКЛЮЧ"), 9, 1, 1, QStringLiteral("Определить итог по ключу"),
            appfn::defkey},
        {QStringLiteral("DEFREPORT"), QStringLiteral("ИТОГОТЧЕТ"), 9, 1, 1, QStringLiteral("Определить итог по отчету"),
            appfn::defreport},
        {QStringLiteral("MARKORG"), QStringLiteral("ЕСТЬОРГ"), 9, 1, 1, QStringLiteral("Организация отмечена в списке"),
            appfn::markorg},
        // Appended after the others: compiled programs keep their numbers.
        {QStringLiteral("PPSUM"), QStringLiteral("СУММАПП"), 6, 1, 3,
            QStringLiteral("Сумма платежных поручений за интервал"), appfn::ppsum},
        {QStringLiteral("PPCOUNT"), QStringLiteral("КОЛПП"), 6, 1, 3,
            QStringLiteral("Количество платежных поручений за интервал"), appfn::ppcount},
    };
    // The reference points at the static itself, so every caller sees the same entries and holding
    // it across calls costs nothing.
    return table;
}

// A linear scan with exact, case-sensitive comparison, so the caller must pass the word already in
// upper case. "SUMPROP" and "СУМПРОП" both give 13, "PPSUM" gives 42, and "sumprop" gives -1.
int findApplicationFunction(const QString &upperWord)
{
    const auto &table = applicationFunctions();
    // The size_t position is returned as an int; the table is far too small for the cast to lose
    // anything.
    for (size_t i = 0; i < table.size(); ++i) {
        // Either name of an entry matches, and the first matching entry wins, so a name repeated
        // later in the table could never be found.
        if (upperWord == table[i].name || upperWord == table[i].russianName)
            return int(i);
    }
    // Reached when no entry's English or Russian name equals the word; an empty word also ends
    // here, since every entry has non-empty names.
    return -1;
}

} // namespace kv::lang
