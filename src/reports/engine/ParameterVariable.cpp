/*
 * Turns a report parameter into a variable of the language store, typed by the parameter's type
 * code. The variable takes the parameter's name, trimmed.
 */
#include "ParameterVariable.h"
#include "DateParse.h"
#include "DayNumber.h"
#include "DefinitionCodec.h"
#include "NumberParse.h"
#include "TVars.h"

namespace kv::reports {

using kv::lang::Value;
using namespace kv::common;

void SetParameterVariable(kv::lang::TVars &vars, const InfoParm &p)
{
    const QString type = DefinitionCodec::parmType(p.type);
    // A parameter with a blank name is skipped. A type other than C, N or D binds nothing, so the
    // formulas see no such variable.
    if (p.name.trimmed().isEmpty())
        return;
    if (type == QLatin1String("C"))
        vars.set(p.name.trimmed(), Value::text(p.init));
    else if (type == QLatin1String("N"))
        vars.set(p.name.trimmed(), Value::number(DigitsToFloat(KeepNumericChars(p.init))));
    else if (type == QLatin1String("D"))
        vars.set(p.name.trimmed(), Value::date(DayNumberOfDate(ParseDateLenient(p.init))));
}

} // namespace kv::reports
