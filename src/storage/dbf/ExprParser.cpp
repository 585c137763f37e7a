// The parser of expressions (see ExprParser.h).
#include "ExprParser.h"

#include "ExprConstant.h"
#include "ExprErrors.h"
#include "ExprFieldNodes.h"
#include "ExprFunctionTable.h"
#include "ExprLexer.h"
#include "ExprOperators.h"
#include "FieldDef.h"

namespace kv::dbf::expr {

namespace {

using Type = ExprValue::Type;

// Picks the Russian plural form for n: 1, 21 and 101 take the first form, 2 to 4 and 22 the
// second, and 11 to 14 and 5 to 20 the third (12 % 10 is 2, but 12 % 100 falls in 12..14).
QString argumentsWord(int n)
{
    if (n % 10 == 1 && n % 100 != 11)
        return QStringLiteral("аргумент");
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
        return QStringLiteral("аргумента");
    return QStringLiteral("аргументов");
}

QString expectedArguments(const FunctionInfo &f)
{
    if (f.maxArgs == 0)
        return QStringLiteral("не принимает аргументов");
    if (f.minArgs == f.maxArgs)
        return QStringLiteral("требует %1 %2").arg(f.minArgs).arg(argumentsWord(f.minArgs));
    // A maxArgs above 100 is treated as open-ended, so only the lower bound is shown.
    if (f.maxArgs > 100)
        return QStringLiteral("требует не менее %1 аргументов").arg(f.minArgs);
    return QStringLiteral("требует от %1 до %2 аргументов").arg(f.minArgs).arg(f.maxArgs);
}

// All comparisons share one precedence level, below + and - and above NOT.
bool isComparison(Tok k)
{
    switch (k) {
    case Tok::Eq:
    case Tok::EqEq:
    case Tok::NotEq:
    case Tok::Less:
    case Tok::Greater:
    case Tok::LessEq:
    case Tok::GreaterEq:
    case Tok::Dollar:
        return true;
    default:
        return false;
    }
}

// Tokens that may begin an operand: decides whether a bare NOT is the operator.
bool startsOperand(Tok k)
{
    switch (k) {
    // With NOT followed by one of these, NOT is the operator; in NOT = 1, NOT stays an identifier
    // and is parsed as a field name.
    case Tok::Number:
    case Tok::String:
    case Tok::Date:
    case Tok::Logical:
    case Tok::Ident:
    case Tok::LParen:
    case Tok::Not:
    case Tok::Minus:
    case Tok::Plus:
        return true;
    default:
        return false;
    }
}

// Recursive descent from lowest to highest precedence: OR, AND, NOT, comparisons, + and -, then *
// / %, then **, then unary signs, then primaries. Each binary level loops, so its operators group
// left to right; even 2 ** 3 ** 2 is (2 ** 3) ** 2, which is 64.
class Parser {
public:
    // errors_ is declared before tokens_, so it is constructed before tokenize receives it;
    // reordering those members would hand the lexer an unbuilt object.
    Parser(const QString &text, const RecordLayout &layout, const CodePage &codePage)
        : text_(text)
        , layout_(layout)
        , codePage_(codePage)
        , errors_(text)
        , tokens_(tokenize(text, codePage, errors_))
    {
    }

    NodePtr run()
    {
        // An empty input is reported before descending, rather than as a missing operand deep
        // inside.
        if (peek().kind == Tok::End)
            errors_.syntax(QStringLiteral("пустое выражение"));
        NodePtr root = parseOr();
        const Token &t = peek();
        // A stray ')' left over after a complete expression gets its own message, with its
        // position.
        if (t.kind == Tok::RParen)
            errors_.syntax(QStringLiteral("лишняя закрывающая скобка"), t.pos);
        if (t.kind != Tok::End)
            errors_.syntax(QStringLiteral("лишние символы после конца выражения"), t.pos);
        return root;
    }

private:
    // Bounds the recursion of the parser on nested parentheses and unary operators.
    class Nesting {
    public:
        // Raised in parseOr, parseNot and parseUnary and lowered by the destructor, so depth_ is
        // the current recursion depth; every parenthesis and call argument re-enters parseOr.
        explicit Nesting(Parser &p)
            : p_(p)
        {
            if (++p_.depth_ > kMaxDepth)
                p_.errors_.syntax(QStringLiteral("слишком глубокая вложенность (больше %1)").arg(kMaxDepth));
        }
        ~Nesting() { --p_.depth_; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &p_;
    };

    const Token &peek(size_t ahead = 0) const
    {
        // Clamps to the last token, so looking past the end keeps returning the final token;
        // next() likewise never moves past it.
        const size_t k = std::min(i_ + ahead, tokens_.size() - 1);
        return tokens_[k];
    }
    const Token &next() { return tokens_[i_ < tokens_.size() - 1 ? i_++ : i_]; }

    // A bare AND / OR (without dots) where an operator is expected.
    bool isWordOperator(Tok op) const
    {
        const Token &t = peek();
        // Compares the identifier bytes exactly with "AND" or "OR".
        return t.kind == Tok::Ident && t.bytes == (op == Tok::And ? "AND" : "OR");
    }

    // Checks the size of a new node and computes it now if it is constant.
    NodePtr finish(NodePtr node)
    {
        // Height catches long left-deep chains such as A + B + C + ..., which are built by loops
        // and never deepen the recursion that Nesting counts.
        if (node->height() > kMaxDepth)
            errors_.syntax(QStringLiteral("выражение слишком сложное (глубина больше %1)").arg(kMaxDepth));
        return foldConstant(std::move(node), text_);
    }

    NodePtr parseOr()
    {
        Nesting nesting(*this);
        NodePtr left = parseAnd();
        while (peek().kind == Tok::Or || isWordOperator(Tok::Or)) {
            next();
            left = finish(makeLogical(Tok::Or, std::move(left), parseAnd(), errors_));
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (peek().kind == Tok::And || isWordOperator(Tok::And)) {
            next();
            left = finish(makeLogical(Tok::And, std::move(left), parseNot(), errors_));
        }
        return left;
    }

    NodePtr parseNot()
    {
        const Token &t = peek();
        // The second token decides whether NOT is the operator.
        const bool wordNot = t.kind == Tok::Ident && t.bytes == "NOT" && startsOperand(peek(1).kind);
        if (t.kind != Tok::Not && !wordNot)
            return parseComparison();
        next();
        Nesting nesting(*this);
        // Recursing lets NOT NOT X nest, and Nesting counts each level.
        return finish(makeNot(parseNot(), errors_));
    }

    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        while (isComparison(peek().kind)) {
            const Tok op = next().kind;
            // A = B = C becomes (A = B) = C; makeBinary checks the operand types.
            left = finish(makeBinary(op, std::move(left), parseAdditive(), errors_));
        }
        return left;
    }

    NodePtr parseAdditive()
    {
        NodePtr left = parseMultiplicative();
        while (peek().kind == Tok::Plus || peek().kind == Tok::Minus) {
            const Tok op = next().kind;
            left = finish(makeBinary(op, std::move(left), parseMultiplicative(), errors_));
        }
        return left;
    }

    NodePtr parseMultiplicative()
    {
        NodePtr left = parsePower();
        while (peek().kind == Tok::Star || peek().kind == Tok::Slash || peek().kind == Tok::Percent) {
            const Tok op = next().kind;
            left = finish(makeBinary(op, std::move(left), parsePower(), errors_));
        }
        return left;
    }

    NodePtr parsePower()
    {
        NodePtr left = parseUnary();
        while (peek().kind == Tok::Power) {
            next();
            left = finish(makeBinary(Tok::Power, std::move(left), parseUnary(), errors_));
        }
        return left;
    }

    NodePtr parseUnary()
    {
        const Tok k = peek().kind;
        if (k != Tok::Minus && k != Tok::Plus)
            return parsePrimary();
        next();
        Nesting nesting(*this);
        NodePtr operand = parseUnary();
        // Unary plus builds no node; it only checks that the operand is numeric, so +"a" is a type
        // error.
        if (k == Tok::Plus) {
            if (operand->type() != Type::Numeric)
                errors_.types(QStringLiteral("унарный плюс не применим к типу %1").arg(typeName(operand->type())));
            return operand;
        }
        return finish(makeNegate(std::move(operand), errors_));
    }

    NodePtr parsePrimary()
    {
        const Token &t = next();
        switch (t.kind) {
        case Tok::Number:
            // Literals are built directly and skip finish: a single constant needs no folding or
            // height check.
            return std::make_unique<ConstNode>(ExprValue::ofNumber(t.num));
        case Tok::String:
            return std::make_unique<ConstNode>(ExprValue::ofChar(t.bytes));
        case Tok::Date:
            return std::make_unique<ConstNode>(ExprValue::ofDate(t.julian));
        case Tok::Logical:
            return std::make_unique<ConstNode>(ExprValue::ofLogical(t.flag));
        case Tok::LParen: {
            // Parentheses produce no node of their own; the inner tree is returned as it is.
            NodePtr inner = parseOr();
            expectClosingParen();
            return inner;
        }
        case Tok::Ident:
            return parseName(t);
        case Tok::End:
            errors_.syntax(QStringLiteral("выражение оборвано, не хватает операнда"));
        default:
            break;
        }
        errors_.syntax(QStringLiteral("ожидается операнд"), t.pos);
    }

    void expectClosingParen()
    {
        const Token &t = peek();
        if (t.kind == Tok::RParen) {
            next();
            return;
        }
        // At the end of input, the message says a parenthesis is missing, with no position; any
        // other token is reported where it stands.
        if (t.kind == Tok::End)
            errors_.syntax(QStringLiteral("не хватает закрывающей скобки"));
        errors_.syntax(QStringLiteral("ожидается закрывающая скобка"), t.pos);
    }

    // A field, ALIAS->FIELD, ALIAS.FIELD (the alias is ignored: an expression
    // reads one table), or a function call.
    static constexpr size_t kShortNameLength = 10;

    NodePtr parseName(const Token &name)
    {
        // A name followed directly by '(' is always a function call, never a field.
        if (peek().kind == Tok::LParen)
            return parseCall(name);
        const Token *field = &name;
        if (peek().kind == Tok::Arrow || peek().kind == Tok::Dot) {
            const Token &sep = next();
            if (peek().kind != Tok::Ident)
                errors_.syntax(QStringLiteral("ожидается имя поля после %1")
                                   .arg(sep.kind == Tok::Arrow ? QStringLiteral("->") : QStringLiteral(".")),
                    sep.pos);
            // Only the token after the separator is looked up; the alias token before it is
            // dropped.
            field = &next();
        }
        // The exact name is tried first, then only its first 10 bytes: CUSTOMER_NAME, 13 bytes
        // long, falls back to CUSTOMER_N.
        int index = layout_.indexOf(field->bytes);
        // A table of a Visual FoxPro database keeps the first 10 characters
        // of a long field name; the database's own expressions use the long one.
        if (index < 0 && field->bytes.size() > kShortNameLength)
            index = layout_.indexOf(std::string_view(field->bytes).substr(0, kShortNameLength));
        if (index < 0)
            errors_.unknownField(QString::fromLatin1(field->bytes));
        return makeFieldNode(layout_, index);
    }

    NodePtr parseCall(const Token &name)
    {
        const FunctionInfo *f = findFunction(name.bytes);
        if (!f)
            errors_.unknownFunction(QString::fromLatin1(name.bytes));
        next(); // (
        std::vector<NodePtr> args;
        // An empty list "()" leaves args empty, so a zero-argument function still passes the count
        // check.
        if (peek().kind == Tok::RParen) {
            next();
        } else {
            for (;;) {
                // Each argument is a full expression, parsed from the lowest precedence level.
                args.push_back(parseOr());
                if (peek().kind == Tok::Comma) {
                    next();
                    continue;
                }
                expectClosingParen();
                break;
            }
        }
        const QString fullName = QString::fromLatin1(f->name);
        // The count is checked only after every argument is parsed; the message points at the
        // function name.
        if (int(args.size()) < f->minArgs || int(args.size()) > f->maxArgs)
            errors_.syntax(QStringLiteral("функция %1 %2").arg(fullName, expectedArguments(*f)), name.pos);
        // The builder receives the name, the parsed arguments, the code page and the error sink,
        // and runs its own type checks.
        CallSite call {fullName, std::move(args), codePage_, errors_};
        return finish(f->build(call));
    }

    // Held by reference, so the caller's text must outlive the parser; parseExpression keeps it
    // alive for the whole parse.
    const QString &text_;
    const RecordLayout &layout_;
    const CodePage &codePage_;
    ExprErrors errors_;
    std::vector<Token> tokens_;
    // Index of the next unread token.
    size_t i_ = 0;
    int depth_ = 0;
};

} // namespace

NodePtr parseExpression(const QString &text, const RecordLayout &layout, const CodePage &codePage)
{
    // Each call parses with a fresh, temporary parser, so no state carries over between
    // expressions.
    return Parser(text, layout, codePage).run();
}

} // namespace kv::dbf::expr
