#pragma once
// Errors of the analyzer. The message is built as the users of the
// language know it: the code, a blank, the context, " .Строка ", the line,
// ", " and the fault, e.g. "Lex Поле \"SUM\" .Строка 2, Ошибка в выражении".
#include "LangError.h"

namespace kv::lang {

class ESyntaxError : public ELangError {
public:
    ESyntaxError(const QString &code, const QString &context, int line, const QString &fault);
    // A message used as it stands (the DO CASE mismatch found while
    // building operations is reported as "Строка N, ...").
    explicit ESyntaxError(const QString &fullMessage);

    static QString format(const QString &code, const QString &context, int line, const QString &fault);
};

} // namespace kv::lang
