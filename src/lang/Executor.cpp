/*
 * Interprets a compiled operation array in one dispatch loop. run first validates every index and
 * jump target against the store and the array, then resets each operation's result and pass
 * counter and walks the array with a program counter p. Operands come from variable slots, earlier
 * operations' results, table fields or literals. Arithmetic and comparisons on two Numbers take an
 * inline fast path, and other kinds go to ValueOps. Field reads that fail are reported through the
 * host and continue as the empty value. Writing a field that fails, and every other error, ends
 * the run with an exception.
 */
#include "Executor.h"

#include "AppFunctionTable.h"
#include "DateValue.h"
#include "DbfError.h"
#include "ERuntimeError.h"
#include "ESyntaxError.h"
#include "LangRuntime.h"
#include "StdFunctionTable.h"
#include "TVars.h"
#include "Table.h"
#include "ValueOps.h"

#include <QVariant>

namespace kv::lang {

namespace {

using Kind = Value::Kind;

// Only both Number kinds qualify; Integer or Date operands take the general ValueOps path.
inline bool bothFloat(const Value &a, const Value &b)
{
    return a.kind() == Kind::Number && b.kind() == Kind::Number;
}

// Turns a value into the form the table engine writes; an Empty value cannot be written and
// throws.
QVariant toVariant(const Value &v)
{
    switch (v.kind()) {
    case Kind::Number:
        return v.numberValue();
    case Kind::Integer:
        return v.integerValue();
    case Kind::String:
        return v.stringValue();
    case Kind::Logical:
        return v.logicalValue();
    case Kind::Date:
        // The empty date becomes a null QDate rather than going through toDate, which throws
        // outside years 1 to 9999.
        if (v.dayNumber() == Value::kEmptyDate)
            return QVariant(QDate());
        return DateValue::toDate(v.dayNumber());
    case Kind::Empty:
        break;
    }
    throw ERuntimeError::emptyValue();
}

// Maps a field by its type letter: N and F to numbers, L to logicals, D to dates, any other letter
// to text.
Value fromField(const kv::dbf::Table &t, const QString &field)
{
    switch (t.fieldType(field)) {
    case 'N':
    case 'F':
        return Value::number(t.number(field));
    case 'L':
        return Value::logical(t.logical(field));
    case 'D':
        return Value::date(DateValue::fromDate(t.date(field)));
    default:
        return Value::text(t.value(field).toString());
    }
}

} // namespace

Executor::Executor(const QString &context, TVars *store, LangRuntime &runtime, int64_t stepLimit)
    : context_(context)
    , store_(store)
    , runtime_(runtime)
    , stepLimit_(stepLimit)
{
}

// A program compiled against another store, or an array assembled by hand,
// must not reach outside the store or the array.
void Executor::validate(const TOperInfo *ops, int count) const
{
    // A null store allows no variables, so any OP_VAR or OP_FOR variable fails the check.
    const int vars = store_ ? store_->count() : 0;
    auto check = [&](const TOperand &o, int self) {
        if (o.code == OP_VAR && (o.index < 0 || o.index >= vars))
            throw ERuntimeError::convert(QStringLiteral("Программа обращается к переменной вне хранилища"));
        // An operation may use only results of operations before it (index below its own
        // position), so every result it reads was produced earlier in the array.
        if (o.code == OP_RESULT && (o.index < 0 || o.index >= self))
            throw ERuntimeError::convert(QStringLiteral("Программа обращается к несуществующему результату"));
    };
    for (int i = 0; i < count; ++i) {
        const TOperInfo &op = ops[i];
        check(op.first, i);
        check(op.second, i);
        for (const TOperand &a : op.args)
            check(a, i);
        if (op.kind == OP_FOR && (op.argument < 0 || op.argument >= vars))
            throw ERuntimeError::convert(QStringLiteral("Программа обращается к переменной вне хранилища"));
        // The argument count must match the list and fit the fixed slot arrays args_ and scratch_,
        // and the function number must lie in its table.
        if ((op.kind == OP_FUNC || op.kind == OP_APPFUNC)
            && (op.argCount != int(op.args.size()) || op.argCount > FunctionArgs::kSlots || op.argument < 0
                || op.argument >= int(op.kind == OP_FUNC ? standardFunctions().size() : applicationFunctions().size())))
            throw ERuntimeError::convert(QStringLiteral("Неверный вызов функции"));
        const bool jumps = op.kind == OP_IF || op.kind == OP_ELSE || op.kind == OP_CASE || op.kind == OP_GOTO
            || op.kind == OP_DOWHILE || op.kind == OP_ENDDO || op.kind == OP_FOR || op.kind == OP_ENDFOR
            || op.kind == OP_EXIT || op.kind == OP_LOOP;
        // A target equal to count is allowed; jumping there ends the loop in run.
        if (jumps && (op.target < 0 || op.target > count))
            throw ERuntimeError::convert(QStringLiteral("Неверный адрес перехода"));
        // EXIT's argument is the FOR whose counter it resets; a negative argument means none,
        // while an index past the end is rejected.
        if (op.kind == OP_EXIT && op.argument >= count)
            throw ERuntimeError::convert(QStringLiteral("Неверный адрес перехода"));
    }
}

kv::dbf::Table &Executor::tableOf(const TOperand &o)
{
    kv::dbf::Table *t = runtime_.registeredTable(o.table);
    if (!t)
        throw ESyntaxError(
            QString(), context_, 0, QStringLiteral("Не нахожу поле БД ") + o.table + QLatin1Char('.') + o.field);
    return *t;
}

bool Executor::readField(const TOperand &o, Value &out, QString &error)
{
    kv::dbf::Table &t = tableOf(o);
    // Engine and language errors raised while reading become the error text, so the caller can
    // report them and go on.
    try {
        if (!t.isOpen())
            throw kv::dbf::DbfError(
                kv::dbf::DbfError::Kind::Usage, QStringLiteral("Таблица %1 не открыта").arg(o.table));
        out = fromField(t, o.field);
        return true;
    } catch (const kv::dbf::DbfError &e) {
        error = e.message();
    } catch (const ELangError &e) {
        error = e.message();
    }
    // On failure the output is reset, so a failed read always yields the empty value.
    out = Value();
    return false;
}

// A failed field read is shown and the run goes on with the empty value.
const Value &Executor::fieldOperand(const TOperand &o, Value &scratch)
{
    QString error;
    if (!readField(o, scratch, error))
        runtime_.host().showMessage(context_ + QLatin1Char('\n') + QStringLiteral("Возникло исключение ") + error);
    return scratch;
}

// Returns a reference rather than a copy; scratch is filled only for field operands, which is why
// run keeps s1 and s2 apart for the two operands of one operation.
inline const Value &Executor::operand(const TOperand &o, Value &scratch)
{
    if (o.code == OP_VAR)
        return store_->slot(o.index);
    // Safe after validate, which keeps result indexes below the current operation.
    if (o.code == OP_RESULT)
        return ops_[o.index].result;
    if (o.code == OP_FIELD)
        return fieldOperand(o, scratch);
    return o.value;
}

void Executor::call(TOperInfo &op)
{
    const int n = op.argCount;
    for (int i = 0; i < n; ++i) {
        const TOperand &a = op.args[size_t(i)];
        switch (a.code) {
        case OP_VAR:
            args_[i] = &store_->slot(a.index);
            break;
        case OP_RESULT:
            args_[i] = &ops_[a.index].result;
            break;
        // A field argument lives in this slot's scratch value; the pointer in args_ refers there.
        case OP_FIELD: {
            QString error;
            args_[i] = &scratch_[i];
            if (!readField(a, scratch_[i], error)) {
                // The call goes ahead; the arguments not evaluated stay empty.
                runtime_.host().showMessage(context_
                    + QStringLiteral("Функция %1, Параметр %2 из %3").arg(op.argument).arg(i + 1).arg(n)
                    + QLatin1Char('\n') + QStringLiteral("Возникло исключение ") + error);
                // With three arguments and the second failing, slots 2 and 3 become empty and the
                // function still runs; the message shows the function number and "Параметр 2 из
                // 3".
                for (int j = i; j < n; ++j) {
                    scratch_[j] = Value();
                    args_[j] = &scratch_[j];
                }
                // Ends the outer loop; the remaining arguments are already set.
                i = n;
            }
            break;
        }
        default:
            args_[i] = &a.value;
            break;
        }
    }
    // Chooses the table by kind; validate has already checked that the number fits it.
    const TFunction &f
        = op.kind == OP_FUNC ? standardFunctions()[size_t(op.argument)] : applicationFunctions()[size_t(op.argument)];
    op.result = f.impl(FunctionArgs(args_, n, runtime_));
}

void Executor::replace(const TOperInfo &op)
{
    Value scratch;
    // The value is read, and converted by toVariant, before the field is written; an empty value
    // therefore throws before the table is touched.
    const Value &v = operand(op.second, scratch);
    kv::dbf::Table &t = tableOf(op.first);
    const QVariant value = toVariant(v);
    try {
        t.setValue(op.first.field, value);
        t.post();
    } catch (const kv::dbf::DbfError &e) {
        // Leaves no record half edited before the error is rethrown under the class name
        // EDbfError.
        if (t.isEditing())
            t.cancel();
        throw ERuntimeError(QStringLiteral("EDbfError"), e.message());
    }
}

Value Executor::run(TOperInfo *ops, int count)
{
    // An empty program does nothing and counts as true.
    if (count <= 0)
        return Value::logical(true);
    // Validation precedes any state change, so a rejected array leaves ops_ and all results
    // untouched.
    validate(ops, count);
    ops_ = ops;
    // Clears what an earlier run of the same array left, since FOR treats a pass count of 0 as its
    // first pass.
    for (int i = 0; i < count; ++i) {
        ops[i].passCount = 0;
        ops[i].result = Value();
    }
    // The program's value so far: the result of operation lastOp, or, after
    // an assignment of a variable or literal, the copy in `last`.
    Value last;
    int lastOp = -1;
    Value s1, s2;
    // Counts down to 0 only when a limit is set.
    int64_t budget = stepLimit_ > 0 ? stepLimit_ : -1;
    int p = 0;
    while (p < count) {
        // With stepLimit 3 the budget goes 3, 2, 1, 0, so two operations run and the third throws.
        // Without a limit, -1 only moves further from 0.
        if (--budget == 0)
            throw ERuntimeError::limit(QStringLiteral("Превышено допустимое число шагов выполнения"));
        TOperInfo &op = ops[p];
        switch (op.kind) {
        case OP_ADD: {
            const Value &a = operand(op.first, s1);
            const Value &b = operand(op.second, s2);
            // Both paths pass through ValueOps for the result; the fast one only skips the kind
            // dispatch.
            if (bothFloat(a, b))
                op.result.assignNumber(ValueOps::checked(a.numberValue() + b.numberValue()));
            else
                op.result = ValueOps::add(a, b);
            lastOp = p;
            ++p;
            break;
        }
        case OP_SUB: {
            const Value &a = operand(op.first, s1);
            const Value &b = operand(op.second, s2);
            if (bothFloat(a, b))
                op.result.assignNumber(ValueOps::checked(a.numberValue() - b.numberValue()));
            else
                op.result = ValueOps::subtract(a, b);
            lastOp = p;
            ++p;
            break;
        }
        case OP_MUL: {
            const Value &a = operand(op.first, s1);
            const Value &b = operand(op.second, s2);
            if (bothFloat(a, b))
                op.result.assignNumber(ValueOps::checked(a.numberValue() * b.numberValue()));
            else
                op.result = ValueOps::multiply(a, b);
            lastOp = p;
            ++p;
            break;
        }
        case OP_DIV:
            op.result = ValueOps::divide(operand(op.first, s1), operand(op.second, s2));
            lastOp = p;
            ++p;
            break;
        case OP_POW:
            op.result = ValueOps::power(operand(op.first, s1), operand(op.second, s2));
            lastOp = p;
            ++p;
            break;
        case OP_PERCENT:
            op.result = ValueOps::percent(operand(op.first, s1), operand(op.second, s2));
            lastOp = p;
            ++p;
            break;
        case OP_AND:
            op.result = ValueOps::logicalAnd(operand(op.first, s1), operand(op.second, s2));
            lastOp = p;
            ++p;
            break;
        case OP_OR:
            op.result = ValueOps::logicalOr(operand(op.first, s1), operand(op.second, s2));
            lastOp = p;
            ++p;
            break;
        case OP_XOR:
            op.result = ValueOps::logicalXor(operand(op.first, s1), operand(op.second, s2));
            lastOp = p;
            ++p;
            break;
        case OP_EQ:
        case OP_LT:
        case OP_GT:
        case OP_LE:
        case OP_GE:
        case OP_NE: {
            const Value &a = operand(op.first, s1);
            const Value &b = operand(op.second, s2);
            int c;
            // Same ordering as ValueOps::compare would need for two Numbers, computed inline; c is
            // -1, 0 or 1.
            if (bothFloat(a, b))
                c = a.numberValue() < b.numberValue() ? -1 : (a.numberValue() > b.numberValue() ? 1 : 0);
            else
                c = ValueOps::compare(a, b);
            bool r = false;
            switch (op.kind) {
            case OP_EQ:
                r = c == 0;
                break;
            case OP_LT:
                r = c < 0;
                break;
            case OP_GT:
                r = c > 0;
                break;
            case OP_LE:
                r = c <= 0;
                break;
            case OP_GE:
                r = c >= 0;
                break;
            default:
                r = c != 0;
                break;
            }
            op.result = Value::logical(r);
            lastOp = p;
            ++p;
            break;
        }
        case OP_FUNC:
        case OP_APPFUNC:
            call(op);
            lastOp = p;
            ++p;
            break;
        case OP_VALUE:
            op.result = operand(op.first, s1);
            lastOp = p;
            ++p;
            break;
        case OP_ASSIGN:
            // Assignments whose argument is not 1 only advance p.
            if (op.argument == 1) {
                const Value &v = operand(op.second, s1);
                // Assigning a computed result makes that operation the program's value without
                // copying it.
                if (op.second.code == OP_RESULT) {
                    lastOp = op.second.index;
                } else {
                    // A variable or literal is copied first, because the slot may change later, or
                    // may be the very slot about to be written.
                    last = v;
                    lastOp = -1;
                }
                store_->slot(op.first.index) = v;
            }
            ++p;
            break;
        case OP_REPLACE:
            replace(op);
            ++p;
            break;
        case OP_RETURN:
            // Returns at once; any operations after it are not run.
            return operand(op.second, s1);
        case OP_IF:
        case OP_CASE:
        case OP_DOWHILE: {
            const Value &c = operand(op.second, s1);
            // A false or untrue condition jumps to the target, which for IF, CASE and DO WHILE is
            // the next branch or the loop's end.
            const bool yes = c.isLogical() ? c.logicalValue() : ValueOps::isTrue(c);
            p = yes ? p + 1 : op.target;
            break;
        }
        case OP_FOR: {
            const Value &limit = operand(op.first, s1);
            const Value &step = operand(op.second, s2);
            Value &var = store_->slot(op.argument);
            // The first pass only tests the variable as set before the loop; later passes add the
            // step first.
            if (op.passCount > 0) {
                if (bothFloat(var, step))
                    var.assignNumber(ValueOps::checked(var.numberValue() + step.numberValue()));
                else
                    var = ValueOps::add(var, step);
            }
            ++op.passCount;
            int c;
            if (bothFloat(var, limit))
                c = var.numberValue() < limit.numberValue() ? -1 : (var.numberValue() > limit.numberValue() ? 1 : 0);
            else
                c = ValueOps::compare(var, limit);
            // Direction comes from the step's sign; a zero or negative step counts down and ends
            // when the variable falls below the limit.
            const bool up = step.kind() == Kind::Number ? step.numberValue() > 0 : step.toNumber() > 0;
            // e.g. limit 3, step 1, variable starting at 1: passes run with 1, 2 and 3, and the
            // fourth pass sees 4, c 1, done.
            const bool done = up ? c > 0 : c < 0;
            if (done) {
                // Resetting lets the same FOR start again from its first pass when control reaches
                // it later.
                op.passCount = 0;
                p = op.target;
            } else {
                ++p;
            }
            break;
        }
        case OP_EXIT:
            // Leaving a FOR early resets its counter, so the next entry does not add a step first.
            if (op.argument >= 0)
                ops[op.argument].passCount = 0;
            p = op.target;
            break;
        case OP_ELSE:
        case OP_ENDDO:
        case OP_ENDFOR:
        case OP_GOTO:
        case OP_LOOP:
            p = op.target;
            break;
        default:
            // ENDIF, DO CASE, ENDCASE, CASE labels and loop heads.
            ++p;
            break;
        }
    }
    // With no result-producing operation and no assignment, this is the empty Value.
    return lastOp >= 0 ? ops[lastOp].result : last;
}

} // namespace kv::lang
