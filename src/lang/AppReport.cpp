// Application functions that steer the report engine: values stored with
// the current row and the report title.
#include "AppFunctions.h"
#include "LangRuntime.h"

namespace kv::lang::appfn {

Value newlist(const FunctionArgs &a)
{
    a.runtime().row().newSheet = a.given(0) ? a.logical(0) : true;
    return Value::logical(true);
}

Value defkey(const FunctionArgs &a)
{
    a.runtime().row().groupTotal = a.text(0);
    return Value::logical(true);
}

Value defreport(const FunctionArgs &a)
{
    a.runtime().row().reportTotal = a.text(0);
    return Value::logical(true);
}

Value reporttitul(const FunctionArgs &a)
{
    a.runtime().reportTitle() = a.text(0);
    return Value::logical(true);
}

} // namespace kv::lang::appfn
