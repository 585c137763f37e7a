/*
 * Compiles a postfix token stream into a flat list of operations for the interpreter. generate
 * walks the tokens left to right and keeps operands on the pending stack. Each operator, call or
 * statement pops its operands and appends one TOperInfo; one that yields a value also pushes a
 * result token naming that operation. Jump targets count as open while negative and are patched
 * backwards when a block's closing token arrives. checkResolved then refuses any jump still open,
 * and every error throws with the context and the token's line.
 */
#include "CodeGenerator.h"

#include "AppFunctionTable.h"
#include "DateValue.h"
#include "ERuntimeError.h"
#include "ESyntaxError.h"
#include "FunctionArgs.h"
#include "LangMessages.h"
#include "StdFunctionTable.h"

#include <cmath>

namespace kv::lang {

namespace {

// These kinds carry a target that must be resolved before the program can run.
bool isJump(int kind)
{
    switch (kind) {
    case OP_IF:
    case OP_ELSE:
    case OP_CASE:
    case OP_GOTO:
    case OP_DOWHILE:
    case OP_ENDDO:
    case OP_FOR:
    case OP_ENDFOR:
    case OP_EXIT:
    case OP_LOOP:
        return true;
    default:
        return false;
    }
}

Value literalValue(const TLexeme &t)
{
    switch (t.kind) {
    case OP_NUMBER: {
        bool ok = false;
        const double v = t.text.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            throw ERuntimeError::convert(QStringLiteral("\"%1\" не является числом").arg(t.text.left(100)));
        return Value::number(v);
    }
    case OP_STRING:
        return Value::text(t.text);
    case OP_DATE: {
        // Two points alone stand for the empty date 31.12.1899.
        if (t.text == QLatin1String(".."))
            return Value::date(Value::kEmptyDate);
        double day = 0;
        if (!DateValue::parse(t.text, day))
            throw ERuntimeError::convert(QStringLiteral("\"%1\" не является правильной датой").arg(t.text));
        return Value::date(day);
    }
    case OP_LOGICAL:
        // The logical literal is true only when its text is exactly "t"; any other text gives
        // false.
        return Value::logical(t.text == QLatin1String("t"));
    default:
        // Tokens of any other kind give the empty value.
        return Value();
    }
}

} // namespace

CodeGenerator::CodeGenerator(const QString &context)
    : context_(context)
{
}

void CodeGenerator::fail(const TLexeme &t, const QString &code, const QString &message) const
{
    throw ESyntaxError(code, context_, t.line, message);
}

TOperand CodeGenerator::operandOf(const TLexeme &t, const QString &failCode, const QString &failMessage) const
{
    // A token that is not an operand, such as an operator left where an argument belongs, fails
    // with the caller's code and message.
    if (!isOperandCode(t.kind))
        fail(t, failCode, failMessage);
    TOperand o;
    o.code = t.kind;
    switch (t.kind) {
    // Variables and results are referenced by index; for a result this is the index of the
    // operation that produced it.
    case OP_VAR:
    case OP_RESULT:
        o.index = t.argument;
        break;
    case OP_FIELD:
        o.table = t.table;
        o.field = t.field;
        break;
    default:
        o.value = literalValue(t);
        break;
    }
    return o;
}

// The returned reference stays valid only until the next push into ops_, so callers fill in its
// fields at once.
TOperInfo &CodeGenerator::addOp(const TLexeme &t)
{
    TOperInfo op;
    op.kind = t.kind;
    op.argument = t.argument;
    op.line = t.line;
    ops_.push_back(std::move(op));
    return ops_.back();
}

void CodeGenerator::pushResult(int opIndex)
{
    TLexeme r;
    r.kind = OP_RESULT;
    r.argument = opIndex;
    // Result names count from 1: the operation at index 0 yields R1.
    r.text = QStringLiteral("R%1").arg(opIndex + 1);
    pending_.push_back(std::move(r));
}

std::vector<TOperInfo> CodeGenerator::generate(const std::vector<TLexeme> &postfix)
{
    // Both lists are cleared so the same generator can compile several programs in turn.
    ops_.clear();
    pending_.clear();
    // A program of one operand is one value operation.
    if (postfix.size() == 1 && isOperandCode(postfix[0].kind)) {
        TOperInfo &op = addOp(postfix[0]);
        op.kind = OP_VALUE;
        op.argument = 0;
        op.first = operandOf(postfix[0], QString(), Msg::expressionError());
        // The list is moved out; ops_ is cleared again at the start of the next call.
        return std::move(ops_);
    }
    // Scanning from the start for the first operator after operands is the
    // same as keeping the operands passed over on a stack: every operation
    // consumes the newest of them and leaves its result in their place.
    for (const TLexeme &t : postfix) {
        // SET tokens wait on the stack alongside the operands.
        if (isOperandCode(t.kind) || t.kind == OP_SET) {
            pending_.push_back(t);
            continue;
        }
        // n is one-based: the operation about to be added gets index n - 1, and a target of n
        // means the operation right after it.
        const int n = int(ops_.size()) + 1; // the next operation's index
        const size_t have = pending_.size();
        if (isBinaryOperator(t.kind)) {
            if (have < 2)
                fail(t, QString(), Msg::expressionError());
            // The older entry is the left operand, so for "a b -" first is a and second is b.
            TOperand a = operandOf(pending_[have - 2], QString(), Msg::expressionError());
            TOperand b = operandOf(pending_[have - 1], QString(), Msg::expressionError());
            pending_.resize(have - 2);
            TOperInfo &op = addOp(t);
            op.first = std::move(a);
            op.second = std::move(b);
            pushResult(n - 1);
            continue;
        }
        switch (t.kind) {
        case OP_FUNC:
        case OP_APPFUNC: {
            const TFunction &f = t.kind == OP_FUNC ? standardFunctions()[size_t(t.argument)]
                                                   : applicationFunctions()[size_t(t.argument)];
            const int count = t.argCounter;
            // The declared bounds of the function come first; the slot limit below applies even
            // when a function allows more.
            if (count < f.minArgs)
                fail(t, QString(),
                    QStringLiteral("Функция \"%1\" количество параметров меньше %2").arg(t.text).arg(f.minArgs));
            if (count > f.maxArgs)
                fail(t, QString(),
                    QStringLiteral("Функция \"%1\" количество параметров больше %2").arg(t.text).arg(f.maxArgs));
            // Only 30 argument slots exist; a longer call is refused.
            if (count > FunctionArgs::kSlots)
                fail(t, QString(),
                    QStringLiteral("Функция \"%1\" количество параметров больше %2")
                        .arg(t.text)
                        .arg(FunctionArgs::kSlots));
            if (have < size_t(count))
                fail(t, QString(), Msg::expressionError());
            std::vector<TOperand> args;
            args.reserve(size_t(count));
            // The arguments are the newest count entries, kept in source order: with five pending
            // and a call of two, entries 3 and 4 are taken.
            for (size_t i = have - size_t(count); i < have; ++i)
                args.push_back(operandOf(pending_[i], QString(), Msg::expressionError()));
            pending_.resize(have - size_t(count));
            TOperInfo &op = addOp(t);
            op.argCount = count;
            op.args = std::move(args);
            pushResult(n - 1);
            break;
        }
        case OP_ASSIGN: {
            // Argument 1 requires a variable as the older operand; any other assignment takes one
            // value and stores it in both operand slots.
            if (t.argument == 1) {
                if (have < 2 || pending_[have - 2].kind != OP_VAR)
                    fail(t, QStringLiteral("Init"), Msg::expressionError());
                TOperand var = operandOf(pending_[have - 2], QStringLiteral("Init"), Msg::expressionError());
                TOperand value = operandOf(pending_[have - 1], QStringLiteral("Init"), Msg::expressionError());
                pending_.resize(have - 2);
                TOperInfo &op = addOp(t);
                op.first = std::move(var);
                op.second = std::move(value);
            } else {
                if (have < 1)
                    fail(t, QStringLiteral("Init"), Msg::expressionError());
                TOperand value = operandOf(pending_[have - 1], QStringLiteral("Init"), Msg::expressionError());
                pending_.resize(have - 1);
                TOperInfo &op = addOp(t);
                op.first = value;
                op.second = std::move(value);
            }
            break;
        }
        case OP_REPLACE: {
            const QString message = QStringLiteral("Ошибка в операторе Replace");
            // Replace needs a field as the older operand and a value as the newer one.
            if (have < 2 || pending_[have - 2].kind != OP_FIELD)
                fail(t, QString(), message);
            TOperand field = operandOf(pending_[have - 2], QString(), message);
            TOperand value = operandOf(pending_[have - 1], QString(), message);
            pending_.resize(have - 2);
            TOperInfo &op = addOp(t);
            op.first = std::move(field);
            op.second = std::move(value);
            break;
        }
        case OP_RETURN:
        case OP_IF:
        case OP_DOWHILE:
        case OP_CASE: {
            const QString code = t.kind == OP_RETURN ? QStringLiteral("Ret")
                : t.kind == OP_IF                    ? QStringLiteral("If")
                : t.kind == OP_CASE                  ? QStringLiteral("Case")
                                                     : QStringLiteral("Do");
            if (have < 1)
                fail(t, code, Msg::expressionError());
            TOperand value = operandOf(pending_[have - 1], code, Msg::expressionError());
            pending_.resize(have - 1);
            // The condition or returned value goes in the second slot; the first slot stays empty.
            addOp(t).second = std::move(value);
            break;
        }
        case OP_ELSE: {
            addOp(t);
            bool found = false;
            // Searching backwards, the nearest open IF gets the index after ELSE, so a false
            // condition enters the else branch; ELSE itself stays open until ENDIF.
            for (int i = int(ops_.size()) - 2; i >= 0; --i) {
                if (ops_[size_t(i)].kind == OP_IF && ops_[size_t(i)].target < 0) {
                    ops_[size_t(i)].target = n;
                    found = true;
                    break;
                }
            }
            if (!found)
                fail(t, QString(), Msg::ifMismatch());
            break;
        }
        case OP_ENDIF: {
            addOp(t);
            bool found = false;
            for (int i = int(ops_.size()) - 2; i >= 0; --i) {
                TOperInfo &o = ops_[size_t(i)];
                // The nearest open IF or ELSE now continues after ENDIF: with ENDIF at index 7,
                // the target is 8.
                if ((o.kind == OP_IF || o.kind == OP_ELSE) && o.target < 0) {
                    o.target = n;
                    found = true;
                    break;
                }
            }
            if (!found)
                fail(t, QString(), Msg::ifMismatch());
            break;
        }
        case OP_LABELWHILE:
            // Argument 0 marks the loop head as still open; closeWhile sets it to 1 when it is
            // matched.
            addOp(t).argument = 0; // open until its ENDDO
            break;
        case OP_ENDDO:
            closeWhile(t);
            break;
        case OP_LABELFOR:
            addOp(t);
            break;
        case OP_FOR: {
            const QString message = Msg::forMismatch();
            if (have < 2)
                fail(t, QStringLiteral("For"), Msg::expressionError());
            auto loopOperand = [&](const TLexeme &x) {
                // Limit and step may only be a number, a variable or a result; a string or field
                // is refused with the FOR message.
                if (x.kind != OP_NUMBER && x.kind != OP_VAR && x.kind != OP_RESULT)
                    fail(x, QString(), message);
                return operandOf(x, QString(), message);
            };
            // The limit is the older operand and the step the newer one.
            TOperand limit = loopOperand(pending_[have - 2]);
            TOperand step = loopOperand(pending_[have - 1]);
            pending_.resize(have - 2);
            TOperInfo &op = addOp(t);
            op.first = std::move(limit);
            op.second = std::move(step);
            break;
        }
        case OP_ENDFOR:
            closeFor(t);
            break;
        case OP_DOCASE:
        case OP_GOTO:
            addOp(t);
            break;
        case OP_LABEL: {
            addOp(t);
            bool found = false;
            for (int i = int(ops_.size()) - 2; i >= 0; --i) {
                // The nearest open CASE now jumps past this LABEL, so a failed test goes on to the
                // next branch.
                if (ops_[size_t(i)].kind == OP_CASE && ops_[size_t(i)].target < 0) {
                    ops_[size_t(i)].target = n;
                    found = true;
                    break;
                }
            }
            if (!found)
                fail(t, QStringLiteral("Label"), Msg::caseMismatch());
            break;
        }
        case OP_ENDCASE:
            closeCase(t);
            break;
        case OP_EXIT:
            // Argument -1 marks an EXIT that no FOR has claimed yet; closeFor may replace it with
            // the index of its FOR.
            addOp(t).argument = -1;
            break;
        case OP_LOOP:
            addOp(t);
            break;
        default:
            // Nothing else reaches the output; keep a stray token harmless.
            pending_.push_back(t);
            break;
        }
    }
    // This runs only after every token is placed, because blocks may be closed in any later token.
    checkResolved();
    return std::move(ops_);
}

// ENDDO: the loop's test and its EXITs continue after ENDDO; ENDDO and
// LOOP jump back to the head, which re-evaluates the condition.
void CodeGenerator::closeWhile(const TLexeme &t)
{
    addOp(t);
    const int n = int(ops_.size());
    // n is the index after ENDDO, and self is the index of ENDDO itself.
    const int self = n - 1;
    std::vector<int> loops;
    for (int i = self - 1; i >= 0; --i) {
        TOperInfo &o = ops_[size_t(i)];
        // Open tests and EXITs leave to the index after ENDDO; inner loops closed earlier already
        // have targets and a head argument of 1, so they are passed over.
        if ((o.kind == OP_DOWHILE || o.kind == OP_EXIT) && o.target < 0) {
            o.target = n;
            if (o.kind == OP_EXIT)
                o.argument = -1;
        } else if (o.kind == OP_LOOP && o.target < 0) {
            loops.push_back(i);
        } else if (o.kind == OP_LABELWHILE && o.argument == 0) {
            o.argument = 1;
            // ENDDO and the collected LOOPs jump back to the head's index.
            ops_[size_t(self)].target = i;
            for (int l : loops)
                ops_[size_t(l)].target = i;
            return;
        }
    }
    fail(t, QString(), Msg::ifMismatch());
}

// ENDFOR: the FOR test and the EXITs continue after ENDFOR; ENDFOR and LOOP
// jump back to the head, where the limit and step are evaluated again and
// the FOR test advances the variable.
void CodeGenerator::closeFor(const TLexeme &t)
{
    addOp(t);
    const int n = int(ops_.size());
    const int self = n - 1;
    std::vector<int> loops;
    std::vector<int> exits;
    int forOp = -1;
    for (int i = self - 1; i >= 0; --i) {
        TOperInfo &o = ops_[size_t(i)];
        // The FOR test exits to the index after ENDFOR, and its index is kept for the EXITs found
        // on the way.
        if (o.kind == OP_FOR && o.target < 0) {
            o.target = n;
            forOp = i;
        } else if (o.kind == OP_EXIT && o.target < 0) {
            o.target = n;
            exits.push_back(i);
        } else if (o.kind == OP_LOOP && o.target < 0) {
            loops.push_back(i);
        } else if (o.kind == OP_LABELFOR && o.target < 0) {
            // The head is marked closed by getting a target too, so an outer ENDFOR skips it.
            o.target = n;
            ops_[size_t(self)].target = i;
            for (int l : loops)
                ops_[size_t(l)].target = i;
            // An EXIT resets the pass counter of the FOR it leaves.
            for (int e : exits)
                ops_[size_t(e)].argument = forOp;
            return;
        }
    }
    fail(t, QString(), Msg::ifMismatch());
}

// ENDCASE: the last open CASE of this DO CASE and every jump to the end of
// it continue after ENDCASE.
void CodeGenerator::closeCase(const TLexeme &t)
{
    addOp(t);
    const int n = int(ops_.size());
    // The token's argument is the nesting depth, which identifies the DO CASE that this ENDCASE
    // ends.
    const int depth = t.argument;
    bool caseDone = false;
    for (int i = n - 2; i >= 0; --i) {
        TOperInfo &o = ops_[size_t(i)];
        // Reaching the DO CASE of the same depth ends the search successfully; nothing before it
        // is touched.
        if (o.kind == OP_DOCASE && o.argument == depth)
            return;
        // Only the nearest open CASE, the last branch, exits past ENDCASE; every open GOTO met
        // before the DO CASE goes there too.
        if (o.kind == OP_CASE && o.target < 0 && !caseDone) {
            o.target = n;
            caseDone = true;
        } else if (o.kind == OP_GOTO && o.target < 0) {
            o.target = n;
        }
    }
    // With no matching DO CASE the line is put into the message text instead of being passed with
    // the context.
    throw ESyntaxError(QStringLiteral("Строка %1, ").arg(t.line) + Msg::caseMismatch());
}

// No operation may keep an unresolved jump into the run.
void CodeGenerator::checkResolved() const
{
    for (const TOperInfo &o : ops_) {
        // Non-jump operations and jumps that already have a target are skipped; the first open
        // jump found is reported.
        if (!isJump(o.kind) || o.target >= 0)
            continue;
        QString message;
        switch (o.kind) {
        case OP_IF:
        case OP_ELSE:
            message = QStringLiteral("Не закрыт блок If..EndIf");
            break;
        case OP_CASE:
        case OP_GOTO:
            message = QStringLiteral("Не закрыт блок Do Case..EndCase");
            break;
        case OP_FOR:
            message = QStringLiteral("Не закрыт цикл For..EndFor");
            break;
        default:
            message = QStringLiteral("Не закрыт цикл Do While..EndDo");
            break;
        }
        throw ESyntaxError(QString(), context_, o.line, message);
    }
}

} // namespace kv::lang
