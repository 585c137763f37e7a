// Builds the DbfError messages of expressions, in Russian, quoting the text.
#include "ExprErrors.h"

#include "DbfError.h"

namespace kv::dbf::expr {

// Gives the Russian name of a type for the type messages. Logical falls out of the switch to the
// final return, and so would any value the cases do not list.
QString typeName(ExprValue::Type type)
{
    switch (type) {
    case ExprValue::Type::Char:
        return QStringLiteral("строка");
    case ExprValue::Type::Numeric:
        return QStringLiteral("число");
    case ExprValue::Type::Date:
        return QStringLiteral("дата");
    case ExprValue::Type::Logical:
        break;
    }
    return QStringLiteral("логическое значение");
}

void ExprErrors::syntax(const QString &what, int pos) const
{
    QString detail = what;
    // pos is 0-based but is shown 1-based, so pos 0 reads "(позиция 1)"; the default -1 adds
    // nothing to the message.
    if (pos >= 0)
        detail += QStringLiteral(" (позиция %1)").arg(pos + 1);
    // Each of these throws a DbfError of kind Expression and never returns, as the [[noreturn]]
    // declarations require. text_ is a reference to the caller's string, so that string must still
    // exist when a fault is reported.
    throw DbfError(DbfError::Kind::Expression, QStringLiteral("Ошибка в выражении \"%1\": %2").arg(text_, detail));
}

void ExprErrors::unknownField(const QString &name) const
{
    throw DbfError(
        DbfError::Kind::Expression, QStringLiteral("Неизвестное поле %1 в выражении \"%2\"").arg(name, text_));
}

void ExprErrors::unknownFunction(const QString &name) const
{
    throw DbfError(
        DbfError::Kind::Expression, QStringLiteral("Неизвестная функция %1 в выражении \"%2\"").arg(name, text_));
}

void ExprErrors::types(const QString &what) const
{
    throw DbfError(
        DbfError::Kind::Expression, QStringLiteral("Несовместимые типы в выражении \"%1\": %2").arg(text_, what));
}

// Evaluation runs without an ExprErrors object, so the expression text is passed in explicitly;
// EvalContext::fail forwards here.
void throwEvalError(const QString &text, const QString &what)
{
    throw DbfError(
        DbfError::Kind::Expression, QStringLiteral("Ошибка при вычислении выражения \"%1\": %2").arg(text, what));
}

} // namespace kv::dbf::expr
