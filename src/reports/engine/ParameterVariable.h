#pragma once
// A report parameter as a language variable: texts as they are, numbers
// cleaned and read with "." or ",", dates read leniently; logicals stay
// unbound.
#include "ReportRecords.h"

namespace kv::lang {
class TVars;
}

namespace kv::reports {

void SetParameterVariable(kv::lang::TVars &vars, const InfoParm &parm);

} // namespace kv::reports
