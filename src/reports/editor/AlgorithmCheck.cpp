/*
 * Checks an algorithm text by compiling it, never running it, against a throwaway variable store.
 * The store is seeded with the run's own variables, the parameters and the output fields, each
 * holding a value of its type. CurrentStore makes that store current only while the compile runs.
 * An ELangError thrown by the compiler becomes the Result, with its message and the line that
 * lineOf reads from it.
 */
#include "AlgorithmCheck.h"

#include "DefinitionCodec.h"
#include "LangError.h"
#include "LangRuntime.h"
#include "TLexicalAnalyzer.h"
#include "TVars.h"
#include "Value.h"

#include <QRegularExpression>

namespace kv::reports {

using kv::lang::TVars;
using kv::lang::Value;

namespace {

// The store is the current one only while the check compiles.
struct CurrentStore {
    // The default initializer runs before the constructor body switches stores, so the destructor
    // restores whatever was current before, also when the compile throws.
    TVars *previous = TVars::current();
    explicit CurrentStore(TVars &store) { TVars::setCurrent(&store); }
    ~CurrentStore() { TVars::setCurrent(previous); }
};

} // namespace

int AlgorithmCheck::lineOf(const QString &message)
{
    // A message containing "Строка 12" gives 12; a message without that word gives 0.
    static const QRegularExpression line(QStringLiteral("Строка\\s+(\\d+)"));
    const QRegularExpressionMatch m = line.match(message);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

AlgorithmCheck::Result AlgorithmCheck::check(const QString &text, const QString &context,
    const std::vector<InfoParm> &parms, const std::vector<InfoColumn> &fields)
{
    Result r;
    // Blank text is reported as ok without compiling.
    if (text.trimmed().isEmpty())
        return r;
    TVars store;
    for (const char *name : {"ДАТА", "ТЕКДАТА", "ДАТНАЧ", "ДАТКОН", "ДАТТЕК"})
        store.set(QString::fromUtf8(name), Value::date(0));
    store.set(QStringLiteral("NPP"), Value::integer(0));
    store.set(QStringLiteral("ЛИСТ"), Value::integer(0));
    for (const InfoParm &p : parms) {
        if (p.name.trimmed().isEmpty())
            continue;
        // A parameter gets an empty text, a zero date, false, or the number 0 for any other type,
        // so the compiler sees each name with its kind. Fields always become numbers.
        const QString type = DefinitionCodec::parmType(p.type);
        store.set(p.name.trimmed(),
            type == QLatin1String("C")       ? Value::text(QString())
                : type == QLatin1String("D") ? Value::date(0)
                : type == QLatin1String("L") ? Value::logical(false)
                                             : Value::number(0));
    }
    for (const InfoColumn &f : fields)
        if (!f.name.trimmed().isEmpty())
            store.set(f.name.trimmed(), Value::number(0));
    CurrentStore current(store);
    // Only compiled: a context of its own, which nothing runs in.
    kv::lang::LangRuntime runtime;
    kv::lang::TLexicalAnalyzer analyzer(runtime);
    analyzer.Context(context);
    try {
        analyzer.Compile(text);
    } catch (const kv::lang::ELangError &e) {
        r.ok = false;
        r.message = e.message();
        r.line = lineOf(e.message());
    }
    return r;
}

} // namespace kv::reports
