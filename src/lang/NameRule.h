#pragma once
// How a written word names a standard function or a SET option: a name of
// up to four letters is written in full; a longer name may be shortened to
// any beginning of four or more letters; a word longer than the name never
// matches. «SUBS» is SUBSTR, «LOG1» is LOG10, «SUB» is nothing.
#include <QString>

namespace kv::lang {

bool matchesName(const QString &written, const QString &name);

// The same rule for statement words: a word of at least four letters that
// begins the keyword and is not longer than it («ENDI» is ENDIF).
bool abbreviates(const QString &written, const QString &keyword);

} // namespace kv::lang
