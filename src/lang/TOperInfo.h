#pragma once
// The compiled form of a program: a flat array of operations, each with
// its operands resolved (variables by index, results by operation number)
// and its jump target resolved.
#include "OpCodes.h"
#include "Value.h"

#include <QString>
#include <vector>

namespace kv::lang {

struct TOperand {
    int16_t code = 0; // OP_VAR, OP_FIELD, OP_NUMBER..OP_LOGICAL, OP_RESULT; 0 none
    int index = 0; // variable index, or the index of the operation whose result it is
    QString table; // fields
    QString field;
    Value value; // literals: the constant
};

struct TOperInfo {
    int16_t kind = 0;
    QString loopVarName; // FOR
    int target = -1; // jump target (index from 0); -1 while unresolved
    int passCount = 0; // FOR: passes made, 0 before the first
    // Function number (calls), variable index (FOR), nesting depth
    // (DO CASE), 1 or 0 (assignment), the FOR operation an EXIT leaves
    // (-1 for DO WHILE), closed flag of a DO WHILE head.
    int argument = 0;
    int argCount = 0;
    int line = 0; // source line, for errors found while building
    TOperand first;
    TOperand second;
    Value result;
    std::vector<TOperand> args; // calls: at most 30
};

} // namespace kv::lang
