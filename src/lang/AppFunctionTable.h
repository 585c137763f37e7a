#pragma once
// The 42 application functions in their fixed order; names match exactly.
#include "TFunction.h"

#include <vector>

namespace kv::lang {

const std::vector<TFunction> &applicationFunctions();
// The entry whose English or Russian name equals the word; -1 for none.
int findApplicationFunction(const QString &upperWord);

} // namespace kv::lang
