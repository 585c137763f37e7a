#pragma once
// The work of the formula calculator without its window: every line of a
// text compiled and run in one fresh variable store, each value written as
// text with its type. A compile error stops at its line; a run-time error
// is written in place of that line's value and the next line goes on.
#include <QString>
#include <vector>

namespace kv::lang {
class Value;
class WorkstationSession;
} // namespace kv::lang

namespace kv::app {

struct CalcLine {
    enum class Style { Number, String, Date, Logic, Normal, Error };
    QString text;
    QString type; // "Цифровой", "Символьный", "Дата", "Время", "Логический", "" for errors
    Style style = Style::Normal;
};

struct CalcResult {
    std::vector<CalcLine> lines;
    QString compileError; // the message of the line that did not compile
};

class CalcRunner {
public:
    // The lines run in a context of the session (its data module, own
    // organisation, the settings' working month as the period); without a
    // session, in one of their own.
    static CalcResult run(const QString &text, const kv::lang::WorkstationSession *session);
    static CalcLine describe(const kv::lang::Value &value);
    // A number as the calculator shows it: fixed with thousands groups and
    // `decimals` places, trailing zeros (and a bare point) removed; the
    // shortest text when that is 22 characters or longer.
    static QString numberText(double value, int decimals = 2);
};

} // namespace kv::app
