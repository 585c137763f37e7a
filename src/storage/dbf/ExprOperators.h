#pragma once
// Builders of operator nodes. Each checks the operand types once, at compile
// time, and picks the node class for them: "+" of strings is a concatenation,
// of numbers an addition, of a date and a number a date shift.
#include "ExprLexer.h"
#include "ExprNode.h"

namespace kv::dbf::expr {

class ExprErrors;

// Unary minus.
NodePtr makeNegate(NodePtr operand, const ExprErrors &errors);
// + - * / % ** and the comparisons = == <> < > <= >= $ (op is the token).
NodePtr makeBinary(Tok op, NodePtr left, NodePtr right, const ExprErrors &errors);
NodePtr makeNot(NodePtr operand, const ExprErrors &errors);
// .AND. / .OR.; a chain of the same operator becomes one node, so a long
// generated filter (ID = 1 .OR. ID = 2 .OR. ...) stays a shallow tree.
NodePtr makeLogical(Tok op, NodePtr left, NodePtr right, const ExprErrors &errors);

} // namespace kv::dbf::expr
