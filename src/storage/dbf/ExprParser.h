#pragma once
// Recursive-descent parser of xBase expressions. It resolves field names to
// readers at the layout's offsets and function names to node classes, checks
// the types, and folds the constant parts, so evaluation walks a tree that
// holds no names and makes no type decisions.
#include "ExprNode.h"

namespace kv::dbf {
class CodePage;
class RecordLayout;
} // namespace kv::dbf

namespace kv::dbf::expr {

// Priorities, lowest first:
//   .OR.   .AND.   .NOT. !   = == <> # != < > <= >= $   + -   * / %   ** ^
//   unary - +   operands: literals, fields, calls, (...)
// Binary operators group from the left (2^3^2 is 64, as in FoxPro).
NodePtr parseExpression(const QString &text, const RecordLayout &layout, const CodePage &codePage);

} // namespace kv::dbf::expr
