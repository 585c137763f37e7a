// Application functions for document kinds whose tables this system does
// not create (cash documents, bank statements, goods lists). Report
// definitions may still call them; they fail at run time when the table is
// missing.
#include "AppFunctions.h"
#include "CodeKey.h"
#include "DateValue.h"
#include "DbfError.h"
#include "ERuntimeError.h"
#include "LangRuntime.h"
#include "PathCase.h"
#include "TDMform.h"
#include "Table.h"

#include <QFileInfo>
#include <memory>

namespace kv::lang::appfn {

namespace {

// Opens a DBF table with its index and the given tag as order. A missing file, or a DbfError from
// any of the three steps, becomes an ERuntimeError of kind "EDbfError"; the unique_ptr frees the
// table if a step throws.
std::unique_ptr<kv::dbf::Table> openTable(const LangRuntime &rt, const QString &name, const QString &tag)
{
    // With a data module the path comes from its tablePath for the "DBF" location; without one it
    // is built under the runtime root as DBF/<name>.dbf and passed through resolvePathCase.
    const QString path = rt.dataModule()
        ? rt.dataModule()->tablePath(QStringLiteral("DBF"), name)
        : kv::dbf::resolvePathCase(rt.root() + QStringLiteral("/DBF/") + name + QStringLiteral(".dbf"));
    if (!QFileInfo::exists(path))
        throw ERuntimeError(QStringLiteral("EDbfError"), QStringLiteral("Не нахожу файл ") + name);
    auto t = std::make_unique<kv::dbf::Table>();
    try {
        t->open(path);
        t->openIndex();
        t->setOrder(tag);
    } catch (const kv::dbf::DbfError &e) {
        throw ERuntimeError(QStringLiteral("EDbfError"), e.message());
    }
    return t;
}

int ownOrg(const FunctionArgs &a)
{
    return a.runtime().ownOrganisation();
}

// Turns a day number into the eight-digit yyyyMMdd text that follows the organisation code in the
// range keys.
QString dtos(double day)
{
    return DateValue::toDate(day).toString(QStringLiteral("yyyyMMdd"));
}

// Sum of SUMP, of SUMR or of their difference over the records whose key
// lies in the range, optionally only those whose filter field matches.
double sumOver(const LangRuntime &rt, const QString &table, const QString &tag, const QString &low, const QString &high,
    const QString &filterField, const Value &filterValue, int which)
{
    auto t = openTable(rt, table, tag);
    try {
        t->setRange(low, high);
        // A filter value that is empty or trims to nothing switches the filter off. Otherwise a
        // record counts only when its filter field, trimmed, equals the trimmed value.
        const QString wanted = filterValue.isEmpty() ? QString() : filterValue.toText().trimmed();
        double sum = 0;
        for (bool ok = t->first(); ok; ok = t->next()) {
            if (!wanted.isEmpty() && t->text(filterField).trimmed() != wanted)
                continue;
            const double p = t->number(QStringLiteral("SUMP"));
            const double r = t->number(QStringLiteral("SUMR"));
            // which > 0 adds SUMP, which < 0 adds SUMR, and 0 adds SUMP − SUMR, the balance that
            // remain asks for.
            sum += which > 0 ? p : which < 0 ? r : p - r;
        }
        return sum;
    } catch (const kv::dbf::DbfError &e) {
        throw ERuntimeError(QStringLiteral("EDbfError"), e.message());
    }
}

// The range runs from the bare organisation code up to its key for the day before the date, so
// records of the date itself are left out; the optional second argument is the filter.
Value remain(const FunctionArgs &a, const QString &table, const QString &tag, const QString &filterField)
{
    const QString org = kv::storage::CodeKey(ownOrg(a));
    const double before = a.date(0) - 1;
    return Value::number(
        sumOver(a.runtime(), table, tag, org, org + dtos(before), filterField, a.given(1) ? a[1] : Value(), 0));
}

// Covers the first date through the last, both days included. With no second date the range is
// that one day; the optional third argument is the filter.
Value flow(const FunctionArgs &a, const QString &table, const QString &tag, const QString &filterField, int which)
{
    const QString org = kv::storage::CodeKey(ownOrg(a));
    const double first = a.date(0);
    const double last = a.given(1) ? a.date(1) : first;
    return Value::number(sumOver(
        a.runtime(), table, tag, org + dtos(first), org + dtos(last), filterField, a.given(2) ? a[2] : Value(), which));
}

uint32_t goodsCount(const FunctionArgs &a)
{
    auto t = openTable(a.runtime(), QStringLiteral("TOVARS"), QStringLiteral("tov1"));
    // The code is right-justified with spaces to ten characters to match the tov1 key, so "42"
    // becomes eight spaces followed by "42"; a longer code is not cut.
    const QString key = a.text(0).rightJustified(10, QLatin1Char(' '));
    try {
        t->setRange(key, key);
        return t->visibleCount();
    } catch (const kv::dbf::DbfError &e) {
        throw ERuntimeError(QStringLiteral("EDbfError"), e.message());
    }
}

} // namespace

// The cash functions read Kassa ordered by kassa2 and filter on NK; the bank functions below read
// VB ordered by vb1 and filter on RS.
Value cashremain(const FunctionArgs &a)
{
    return remain(a, QStringLiteral("Kassa"), QStringLiteral("kassa2"), QStringLiteral("NK"));
}

Value casharrival(const FunctionArgs &a)
{
    return flow(a, QStringLiteral("Kassa"), QStringLiteral("kassa2"), QStringLiteral("NK"), 1);
}

Value cashexpense(const FunctionArgs &a)
{
    return flow(a, QStringLiteral("Kassa"), QStringLiteral("kassa2"), QStringLiteral("NK"), -1);
}

Value bankremain(const FunctionArgs &a)
{
    return remain(a, QStringLiteral("VB"), QStringLiteral("vb1"), QStringLiteral("RS"));
}

Value bankarrival(const FunctionArgs &a)
{
    return flow(a, QStringLiteral("VB"), QStringLiteral("vb1"), QStringLiteral("RS"), 1);
}

Value bankexpense(const FunctionArgs &a)
{
    return flow(a, QStringLiteral("VB"), QStringLiteral("vb1"), QStringLiteral("RS"), -1);
}

Value countcom(const FunctionArgs &a)
{
    return Value::whole(goodsCount(a));
}

// The goods table is not one the language reads fields from, so there is
// no record to stand on: the function answers how far it could move.
Value gocom(const FunctionArgs &a)
{
    const qint64 count = goodsCount(a);
    const qint64 n = a.integer(1);
    // The requested number capped at the count: with 3 goods, asking for 5 gives 3 and asking for
    // 2 gives 2.
    return Value::whole(n > count ? count : n);
}

// Returns true without reading its argument or any table; findso and findakt below do the same.
Value findsf(const FunctionArgs &)
{
    return Value::logical(true);
}

Value findso(const FunctionArgs &)
{
    return Value::logical(true);
}

Value findakt(const FunctionArgs &)
{
    return Value::logical(true);
}

} // namespace kv::lang::appfn
