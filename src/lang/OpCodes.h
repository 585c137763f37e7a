#pragma once
// The codes of tokens and of operations: one list for both, as a token
// becomes the operation of the same code. Report definitions never store
// these numbers, but they are kept as the language has always numbered them.
#include <cstdint>

namespace kv::lang {

enum OpCode : int16_t {
    OP_EQ = 0, // "="
    OP_LT = 1, // "<"
    OP_GT = 2, // ">"
    OP_LE = 3, // "<="
    OP_GE = 4, // ">="
    OP_NE = 5, // "<>"
    OP_ADD = 6, // "+"
    OP_SUB = 7, // "-"
    OP_MUL = 8, // "*"
    OP_DIV = 9, // "/"
    OP_POW = 10, // "^"
    OP_PERCENT = 11, // "%"
    OP_AND = 12, // "and"
    OP_OR = 13, // "or"
    OP_XOR = 14, // "xor"
    OP_LPAREN = 16, // "("
    OP_RPAREN = 17, // ")"
    OP_FUNC = 18, // standard function, argument: its number
    OP_APPFUNC = 19, // application function, argument: its number
    OP_VAR = 20, // variable, argument: its index in the store
    OP_FIELD = 21, // table field "TABLE.FIELD"
    OP_COMMA = 22, // ","
    OP_NUMBER = 23, // number literal
    OP_STRING = 24, // string literal
    OP_DATE = 25, // date literal
    OP_LOGICAL = 26, // logical literal "t" / "f"
    OP_RESULT = 27, // result of an earlier operation "Rn"
    OP_VALUE = 28, // value statement (a program of one operand)
    OP_ASSIGN = 29, // ":=", argument 1 assigns a variable, 0 "= expr"
    OP_REPLACE = 30,
    OP_WITH = 31,
    OP_RETURN = 32,
    OP_IF = 33,
    OP_ELSE = 34,
    OP_ENDIF = 35,
    OP_DOCASE = 36, // argument: nesting depth
    OP_CASE = 37, // argument: serial number
    OP_ENDCASE = 39, // argument: depth closed
    OP_DOWHILE = 40,
    OP_ENDDO = 41,
    OP_FOR = 42,
    OP_ENDFOR = 43,
    OP_TO = 44,
    OP_STEP = 45,
    OP_LABEL = 46, // label of a CASE branch
    OP_LABELWHILE = 47, // head of a DO WHILE loop
    OP_LABELFOR = 48, // head of a FOR loop
    OP_LOOP = 49,
    OP_EXIT = 50,
    OP_GOTO = 52, // jump to the end of DO CASE
    OP_SET = 53, // SET option, text: the option name
    OP_EOS = 54, // end of statement "~"
};

// Operands: what a parser passes straight to its output.
inline bool isOperandCode(int code)
{
    return code == OP_VAR || code == OP_FIELD || (code >= OP_NUMBER && code <= OP_RESULT);
}

inline bool isBinaryOperator(int code)
{
    return code >= OP_EQ && code <= OP_XOR;
}

} // namespace kv::lang
