#pragma once
// The 120 standard functions in their fixed order: a function's position is
// the number compiled calls carry.
#include "TFunction.h"

#include <vector>

namespace kv::lang {

// Logical negation, also produced by "!" and the word NOT.
constexpr int kFnNot = 69;

const std::vector<TFunction> &standardFunctions();
// The first entry whose English or Russian name the word names by the name
// rule (abbreviations of four letters and more); -1 for none.
int findStandardFunction(const QString &upperWord);

} // namespace kv::lang
