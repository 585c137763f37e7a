/*
 * Converts a statement's tokens into postfix order with a shunting-yard walk. Operands and labels
 * go straight to the output. Functions, "(", SET and statement tokens wait on a stack, and each
 * binary operator first pops everything of at least its own priority. Statement tokens have
 * priority 0, so operator pops stop at them; they leave only at end of statement, at LOOP or EXIT,
 * or (for operators above FOR) when TO, STEP or the FOR label flush down to FOR. Function tokens
 * count their arguments in argCounter as commas arrive. Errors throw ESyntaxError carrying the
 * context and the token's line.
 */
#include "PostfixParser.h"

#include "ESyntaxError.h"
#include "LangMessages.h"
#include "TVars.h"

namespace kv::lang {

PostfixParser::PostfixParser(const QString &context, TVars *store)
    : context_(context)
    , store_(store)
{
}

void PostfixParser::fail(int line, const QString &code, const QString &message) const
{
    throw ESyntaxError(code, context_, line, message);
}

int PostfixParser::priority(const TLexeme &t)
{
    switch (t.kind) {
    case OP_EQ:
    case OP_LT:
    case OP_GT:
    case OP_LE:
    case OP_GE:
    case OP_NE:
        return 7;
    case OP_POW:
    case OP_PERCENT:
    case OP_FUNC:
    case OP_APPFUNC:
    case OP_SET:
        return 6;
    case OP_MUL:
    case OP_DIV:
    case OP_AND:
        return 5;
    case OP_ADD:
    case OP_SUB:
    case OP_OR:
    case OP_XOR:
        return 4;
    case OP_RPAREN:
        return 2;
    case OP_LPAREN:
        return 1;
    default:
        return 0;
    }
}

void PostfixParser::toOutput(TLexeme t)
{
    // A "(" left unclosed and flushed by popAll or popDownToFor is dropped, so the output never
    // holds parentheses.
    if (t.kind == OP_LPAREN)
        return;
    out_.push_back(std::move(t));
}

// Operators bind left to right: every operator of at least the same
// priority leaves the stack first. "(" and statement tokens stop the walk.
void PostfixParser::popWhileAtLeast(int prio)
{
    while (!stack_.empty()) {
        const int top = priority(stack_.back());
        // An operator pops others of equal priority, so evaluation runs left to right: "a - b + c"
        // gives a b - c +. An operator of priority 0 pops every operator down to the nearest "("
        // or statement token.
        if (stack_.back().kind == OP_LPAREN || top == 0 || top < prio)
            break;
        toOutput(std::move(stack_.back()));
        stack_.pop_back();
    }
}

void PostfixParser::popAll()
{
    while (!stack_.empty()) {
        toOutput(std::move(stack_.back()));
        stack_.pop_back();
    }
}

void PostfixParser::popDownToFor()
{
    while (!stack_.empty() && stack_.back().kind != OP_FOR) {
        toOutput(std::move(stack_.back()));
        stack_.pop_back();
    }
}

std::vector<TLexeme> PostfixParser::parse(const std::vector<TLexeme> &tokens)
{
    out_.clear();
    stack_.clear();
    for (size_t i = 0; i < tokens.size(); ++i) {
        TLexeme t = tokens[i];
        // The lookahead is used by ")" to reject a following operand, and by FOR to find its
        // variable.
        const TLexeme *next = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
        switch (t.kind) {
        case OP_VAR:
        case OP_FIELD:
        case OP_NUMBER:
        case OP_STRING:
        case OP_DATE:
        case OP_LOGICAL:
        case OP_LABEL:
        case OP_LABELWHILE:
        case OP_GOTO:
            out_.push_back(std::move(t));
            break;
        case OP_FUNC:
        case OP_APPFUNC:
            // A function with arguments starts at 1 and each comma adds one, so F(a, b, c) ends
            // with 3. A function directly followed by "()" keeps 0.
            t.argCounter = t.hasArguments ? 1 : 0;
            stack_.push_back(std::move(t));
            break;
        case OP_SET:
        case OP_LPAREN:
            stack_.push_back(std::move(t));
            break;
        case OP_COMMA: {
            TLexeme *function = nullptr;
            // The innermost function takes the comma, so in F(a, G(b, c)) the second comma counts
            // toward G.
            for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
                if (it->kind == OP_FUNC || it->kind == OP_APPFUNC) {
                    function = &*it;
                    break;
                }
            }
            // A comma outside any function call is an error.
            if (!function)
                fail(t.line, QStringLiteral("Point"), Msg::expressionError());
            ++function->argCounter;
            // Flushes the finished argument's operators. The walk stops at the function's "(" or
            // at a statement token, so the function stays on the stack.
            while (!stack_.empty() && stack_.back().kind != OP_LPAREN && priority(stack_.back()) != 0) {
                toOutput(std::move(stack_.back()));
                stack_.pop_back();
            }
            break;
        }
        case OP_RPAREN: {
            // An operand right after ")", as in "(a)b", is rejected before anything is popped.
            if (next && isOperandCode(next->kind))
                fail(t.line, QStringLiteral("Rb"), Msg::expressionError());
            while (!stack_.empty() && stack_.back().kind != OP_LPAREN && priority(stack_.back()) != 0) {
                toOutput(std::move(stack_.back()));
                stack_.pop_back();
            }
            // A ")" without its "(" in the statement.
            if (stack_.empty() || stack_.back().kind != OP_LPAREN)
                fail(t.line, QStringLiteral("Rb"), Msg::expressionError());
            // Drops the matching "(".
            stack_.pop_back();
            // If this "(" belonged to a function, the function is emitted right after its
            // arguments: F(a, b) gives a b F.
            if (!stack_.empty() && (stack_.back().kind == OP_FUNC || stack_.back().kind == OP_APPFUNC)) {
                toOutput(std::move(stack_.back()));
                stack_.pop_back();
            }
            break;
        }
        case OP_FOR: {
            const QString name = next ? next->text : QString();
            // The token after FOR names the loop variable. Its store index goes into argument; an
            // unknown name or a missing store fails.
            const int index = store_ ? store_->indexOf(name) : -1;
            if (index < 0)
                fail(t.line, QString(), QStringLiteral("Оператор For не нахожу переменную цикла"));
            t.argument = index;
            stack_.push_back(std::move(t));
            break;
        }
        case OP_ASSIGN:
        case OP_REPLACE:
        case OP_RETURN:
        case OP_IF:
        case OP_ELSE:
        case OP_ENDIF:
        case OP_DOCASE:
        case OP_CASE:
        case OP_ENDCASE:
        case OP_DOWHILE:
        case OP_ENDDO:
        case OP_ENDFOR:
            stack_.push_back(std::move(t));
            break;
        // WITH emits nothing, and the REPLACE token waits on the stack until the statement ends.
        case OP_WITH:
            break;
        case OP_LABELFOR:
            // Flushes the operators above FOR before the label is emitted; FOR itself stays on the
            // stack.
            popDownToFor();
            out_.push_back(std::move(t));
            break;
        case OP_TO:
        case OP_STEP:
            // TO and STEP end the preceding value expression by flushing down to FOR, and emit
            // nothing themselves.
            popDownToFor();
            break;
        case OP_LOOP:
        case OP_EXIT:
            // Everything pending, statement tokens included, goes out first, so LOOP or EXIT comes
            // last.
            popAll();
            out_.push_back(std::move(t));
            break;
        case OP_EOS:
            popAll();
            break;
        default:
            // Tokens that are neither listed above nor binary operators are dropped.
            if (isBinaryOperator(t.kind)) {
                popWhileAtLeast(priority(t));
                stack_.push_back(std::move(t));
            }
            break;
        }
    }
    // Flushes a last statement that had no OP_EOS.
    popAll();
    return std::move(out_);
}

} // namespace kv::lang
