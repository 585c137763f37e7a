#pragma once
// A token of the lexical analysis.
#include "OpCodes.h"

#include <QString>

namespace kv::lang {

struct TLexeme {
    int16_t kind = OP_EOS;
    int position = 0; // where the token starts in the text
    int line = 1; // counted from 1
    int argument = 0; // function number, variable index, block number
    bool hasArguments = false; // functions: not followed by "()" directly
    int argCounter = 0; // functions: arguments counted while parsing
    QString text;
    QString table; // fields: the table name
    QString field; // fields: the field name
};

} // namespace kv::lang
