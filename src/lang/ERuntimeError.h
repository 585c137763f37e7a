#pragma once
// Failures while a program runs: conversions, arithmetic, functions. They
// end the run (Execute throws); the class names follow the platform the
// report definitions were written for, so users recognise them.
#include "LangError.h"

namespace kv::lang {

class ERuntimeError : public ELangError {
public:
    using ELangError::ELangError;

    // A value that cannot become the kind asked for.
    static ERuntimeError convert(const QString &message);
    // An operation on the empty value (a result never computed).
    static ERuntimeError emptyValue();
    static ERuntimeError zeroDivide();
    // A result that is no number (the square root of -1 and the like).
    static ERuntimeError invalidOp();
    static ERuntimeError overflow();
    // A program exceeded a limit set for the run (text length, steps).
    static ERuntimeError limit(const QString &message);
};

} // namespace kv::lang
