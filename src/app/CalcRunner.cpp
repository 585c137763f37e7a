#include "CalcRunner.h"

#include "ERuntimeError.h"
#include "ESyntaxError.h"
#include "LangRuntime.h"
#include "ReportPeriod.h"
#include "SettingsService.h"
#include "TDMform.h"
#include "TLexicalAnalyzer.h"
#include "TVars.h"
#include "Value.h"
#include "WorkstationSession.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace kv::app {

using kv::lang::Value;

QString CalcRunner::numberText(double value, int decimals)
{
    QString fixed = QString::number(std::fabs(value), 'f', decimals);
    QString whole = fixed.section(QLatin1Char('.'), 0, 0);
    QString fraction = fixed.section(QLatin1Char('.'), 1);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(' '));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = whole + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    if (value < 0 && text != QLatin1String("0"))
        text.prepend(QLatin1Char('-'));
    if (text.size() >= 22)
        text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    return text;
}

CalcLine CalcRunner::describe(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Number:
    case Value::Kind::Integer:
        return {numberText(v.numberValue()), QStringLiteral("Цифровой"), CalcLine::Style::Number};
    case Value::Kind::Logical:
        return {v.logicalValue() ? QStringLiteral("Да") : QStringLiteral("Нет"), QStringLiteral("Логический"),
            CalcLine::Style::Logic};
    case Value::Kind::String:
        return {v.stringValue(), QStringLiteral("Символьный"), CalcLine::Style::String};
    case Value::Kind::Date: {
        const double day = v.dayNumber();
        const qint64 whole = qint64(std::floor(day));
        const int seconds = int(std::llround((day - double(whole)) * 86400.0)) % 86400;
        const QString time = QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
        if (whole == 0)
            return {time, QStringLiteral("Время"), CalcLine::Style::Normal};
        QString text = QDate(1899, 12, 30).addDays(whole).toString(QStringLiteral("dd.MM.yyyy"));
        if (seconds != 0)
            text += QLatin1Char(' ') + time;
        return {text, QStringLiteral("Дата"), CalcLine::Style::Date};
    }
    case Value::Kind::Empty:
        break;
    }
    return {QString(), QString(), CalcLine::Style::Normal};
}

CalcResult CalcRunner::run(const QString &text, const kv::lang::WorkstationSession *session)
{
    CalcResult result;
    const QString all = text.trimmed();
    if (all.isEmpty())
        return result;
    kv::lang::TVars store;
    kv::lang::TVars *previous = kv::lang::TVars::current();
    kv::lang::TVars::setCurrent(&store);
    const std::unique_ptr<kv::lang::LangRuntime> runtime
        = session ? session->newRun() : std::make_unique<kv::lang::LangRuntime>();
    if (kv::storage::TDMform *dm = runtime->dataModule()) {
        try {
            runtime->setPeriod(kv::lang::ReportPeriod::ofMonth(dm->settings().period()));
        } catch (...) {
            // The calculator works without the settings table too.
        }
    }
    for (QString line : all.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.endsWith(QLatin1Char('=')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        kv::lang::TLexicalAnalyzer analyzer(*runtime);
        analyzer.Context(QStringLiteral("Калькулятор"));
        std::vector<kv::lang::TOperInfo> ops;
        try {
            analyzer.Compile(line);
            analyzer.CopyOperations(ops);
        } catch (const kv::lang::ELangError &e) {
            result.compileError = e.message();
            break;
        }
        try {
            result.lines.push_back(describe(analyzer.Execute(ops)));
        } catch (const kv::lang::ELangError &e) {
            result.lines.push_back(
                {QStringLiteral("Ошибка этапа выполнения ") + e.className() + QStringLiteral(": ") + e.message(),
                    QString(), CalcLine::Style::Error});
        }
    }
    kv::lang::TVars::setCurrent(previous);
    return result;
}

} // namespace kv::app
