#pragma once
// Nodes that read a field of the current record straight from its bytes.
#include "ExprNode.h"

namespace kv::dbf {
class RecordLayout;
}

namespace kv::dbf::expr {

// The reader of field `index`, typed after the field:
// C (and unknown types) as stored bytes, N F I Y B as numbers, D T as dates,
// L as logical, M G (and B of a memo width) as memo text.
NodePtr makeFieldNode(const RecordLayout &layout, int index);

} // namespace kv::dbf::expr
