#pragma once
// Edit masks of typed fields, written in the masked-edit notation the report
// definitions use: pattern ";" whether literal characters are stored with the
// text (1) or not (0) ";" the character shown in unfilled positions.
#include <QString>

namespace kv::common {

// "C" up to 30 wide: "c" repeated width times and ";0; " (wider, or a width
// below 1: no mask, ""); "N" with decimals d above 0: "!", "#" repeated
// (width - d - 1) times, ".", "#" repeated d times and ";1; "; "N" without
// decimals: "#" repeated width times and ";0; "; "D": "99.99.9999;1; ".
// Other letters: "". The letter is read trimmed and in either case.
QString EditMaskFor(const QString &typeLetter, int width, int decimals);

} // namespace kv::common
