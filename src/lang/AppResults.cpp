// Result matrices: totals by a row key and a column key.
#include "AppFunctions.h"
#include "LangRuntime.h"
#include "ResultMatrices.h"

namespace kv::lang::appfn {

namespace {

// Every result function below goes through the matrices held by the runtime, so totals persist
// between calls of one run.
ResultMatrices &matrices(const FunctionArgs &a)
{
    return a.runtime().matrices();
}

// Argument i selects which total to read; it defaults to 1 when the call leaves it out.
int totalNumber(const FunctionArgs &a, int i)
{
    return a.given(i) ? a.integer(i) : 1;
}

} // namespace

Value sumresults(const FunctionArgs &a)
{
    std::vector<double> values;
    // The first three text arguments go to sum unchanged; every argument from index 3 on is a
    // value, and there may be none.
    for (int i = 3; i < a.count(); ++i)
        values.push_back(a.number(i));
    return Value::integer(matrices(a).sum(a.text(0), a.text(1), a.text(2), values));
}

Value getresults(const FunctionArgs &a)
{
    return Value::number(matrices(a).total(a.text(0), a.integer(1), a.integer(2), totalNumber(a, 3)));
}

Value getresval(const FunctionArgs &a)
{
    return Value::number(matrices(a).totalByKeys(a.text(0), a.text(1), a.text(2), totalNumber(a, 3)));
}

Value rowsresults(const FunctionArgs &a)
{
    return Value::integer(matrices(a).rowCount(a.text(0)));
}

Value colsresults(const FunctionArgs &a)
{
    return Value::integer(matrices(a).colCount(a.text(0)));
}

Value coordsresults(const FunctionArgs &a)
{
    return Value::text(matrices(a).key(a.text(0), a.text(1), a.integer(2)));
}

} // namespace kv::lang::appfn
