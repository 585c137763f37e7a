/*
 * Scans program text into TLexeme tokens. scan dispatches on the current character, and readWord
 * and addKeyword handle words. Every token goes through add, which stamps its position and line,
 * counts the tokens of the current statement and runs checkBlocks, so a nesting mismatch fails at
 * once. Names are resolved during scanning: variables against the TVars store, where an assignment
 * creates a new variable, and functions against the standard table and then the application table.
 * Each line end goes through endOfLine, and at the end of the text any block still open is
 * reported at the line where it opened.
 */
#include "Lexer.h"

#include "AppFunctionTable.h"
#include "Cp1251.h"
#include "ESyntaxError.h"
#include "LangMessages.h"
#include "NameRule.h"
#include "StdFunctionTable.h"
#include "TSet.h"
#include "TVars.h"

namespace kv::lang {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool isComparison(int kind)
{
    return kind >= OP_EQ && kind <= OP_NE;
}

} // namespace

// store may be null; addVariable then fails on every variable, since it cannot look one up or
// create one.
Lexer::Lexer(const QString &context, TVars *store)
    : context_(context)
    , store_(store)
{
}

// Always throws, using the current line_. Nesting errors pass an empty code, and character-level
// errors pass "Lex", "Com" or "Log".
void Lexer::fail(const QString &code, const QString &message) const
{
    throw ESyntaxError(code, context_, line_, message);
}

// The returned reference points at the last vector element, so it is valid only until the next
// add, which may reallocate tokens_.
TLexeme &Lexer::add(int16_t kind, const QString &text, int argument)
{
    TLexeme t;
    t.kind = kind;
    t.position = tokenStart_;
    t.line = line_;
    t.argument = argument;
    t.text = text;
    tokens_.push_back(std::move(t));
    // inStatement_ drops to 0 on an end of statement and otherwise counts tokens. Scanning relies
    // on that zero to make "=" an assignment, "*" a comment and a leading sign unary.
    inStatement_ = kind == OP_EOS ? 0 : inStatement_ + 1;
    checkBlocks(tokens_.back());
    return tokens_.back();
}

// The nesting checks run after every token, so an error names the line
// where the mismatch shows.
void Lexer::checkBlocks(TLexeme &t)
{
    // Counts the open loops of both kinds together, so LOOP and EXIT accept an enclosing DO WHILE
    // or FOR alike.
    const int openLoops = (whiles_ - enddos_) + (fors_ - endfors_);
    // Removes the innermost open entry of the given kind by searching from the back;
    // std::next(it).base() is the forward iterator of the element the reverse iterator points to.
    auto closeOpen = [this](int kind) {
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
            if (it->first == kind) {
                open_.erase(std::next(it).base());
                return;
            }
        }
    };
    switch (t.kind) {
    case OP_IF:
        ++ifs_;
        open_.emplace_back(OP_IF, line_);
        break;
    case OP_ELSE:
        // ifs_, elses_ and endifs_ are running totals over the text, so an ELSE or ENDIF fails
        // only once its count exceeds all the IFs seen so far.
        if (++elses_ > ifs_)
            fail(QString(), Msg::ifMismatch());
        break;
    case OP_ENDIF:
        if (++endifs_ > ifs_)
            fail(QString(), Msg::ifMismatch());
        closeOpen(OP_IF);
        break;
    case OP_DOCASE:
        // Each DO CASE pushes its own branch counter and takes the nesting depth as its argument,
        // for example 2 for a DO CASE inside another. CASE then numbers the innermost one's
        // branches 1, 2, and so on.
        caseCounts_.push_back(0);
        t.argument = int(caseCounts_.size());
        open_.emplace_back(OP_DOCASE, line_);
        break;
    case OP_CASE:
        if (caseCounts_.empty())
            fail(QString(), Msg::caseMismatch());
        t.argument = ++caseCounts_.back();
        break;
    case OP_ENDCASE:
        if (caseCounts_.empty())
            fail(QString(), Msg::caseMismatch());
        t.argument = int(caseCounts_.size());
        caseCounts_.pop_back();
        closeOpen(OP_DOCASE);
        break;
    case OP_DOWHILE:
        ++whiles_;
        open_.emplace_back(OP_DOWHILE, line_);
        break;
    case OP_ENDDO:
        if (whiles_ - enddos_ <= 0)
            fail(QString(), QStringLiteral("Оператор EndDo вне цикла"));
        // Once every DO WHILE is closed, both counters go back to 0, so the next top-level loop
        // starts its count afresh.
        if (++enddos_ == whiles_)
            whiles_ = enddos_ = 0;
        closeOpen(OP_DOWHILE);
        break;
    case OP_FOR:
        ++fors_;
        inFor_ = true;
        stepSeen_ = false;
        open_.emplace_back(OP_FOR, line_);
        break;
    case OP_ENDFOR:
        if (fors_ - endfors_ <= 0)
            fail(QString(), QStringLiteral("Оператор EndFor вне цикла"));
        if (++endfors_ == fors_)
            fors_ = endfors_ = tos_ = steps_ = 0;
        closeOpen(OP_FOR);
        break;
    case OP_TO:
        if (fors_ - endfors_ <= 0)
            fail(QString(), Msg::forMismatch());
        ++tos_;
        break;
    case OP_STEP:
        // STEP is allowed only inside an open FOR, and steps_ may not overtake tos_, so each TO
        // allows at most one STEP.
        if (fors_ - endfors_ <= 0 || ++steps_ > tos_)
            fail(QString(), Msg::forMismatch());
        // stepSeen_ stops endOfLine from appending the implicit STEP 1 for this line.
        stepSeen_ = true;
        break;
    case OP_LOOP:
        if (openLoops <= 0)
            fail(QString(), QStringLiteral("Оператор Loop вне цикла"));
        break;
    case OP_EXIT:
        if (openLoops <= 0)
            fail(QString(), QStringLiteral("Оператор Exit вне цикла"));
        break;
    default:
        break;
    }
}

void Lexer::endOfLine()
{
    // A FOR line without its own STEP gets "step 1" before the end of statement, so a FOR header
    // always carries a step. inFor_ and stepSeen_ cover only one line, so they are cleared here.
    if (inFor_ && !stepSeen_) {
        add(OP_STEP, QStringLiteral("step"));
        add(OP_NUMBER, QStringLiteral("1"));
    }
    add(OP_EOS, QStringLiteral("~"));
    inFor_ = false;
    stepSeen_ = false;
}

// A sign after a comparison, "(", "," or an assignment, or at the start of
// a statement, is unary: a "0" goes before it.
bool Lexer::signNeedsZero() const
{
    // Zero tokens means the sign opens the statement. Example "X = -5": the last token is the
    // assignment, so a "0" goes in and the sign scans as 0 - 5.
    if (inStatement_ == 0)
        return true;
    const int k = tokens_.back().kind;
    return isComparison(k) || k == OP_LPAREN || k == OP_COMMA || k == OP_ASSIGN;
}

std::vector<TLexeme> Lexer::scan(const QString &text)
{
    text_ = text;
    len_ = int(text.size());
    pos_ = 0;
    line_ = 1;
    tokens_.clear();
    while (pos_ < len_) {
        const QChar c = at(pos_);
        // at returns a null QChar past the end, so the one-character lookahead n never reads out
        // of range.
        const QChar n = at(pos_ + 1);
        tokenStart_ = pos_;
        switch (c.unicode()) {
        case '\r':
        case '\n':
            // A line feed alone also ends a line: texts edited on this
            // platform separate lines with it.
            endOfLine();
            ++line_;
            ++pos_;
            // A CR LF pair counts as a single line end, while a lone CR or a lone LF each count as
            // one.
            if (c == QLatin1Char('\r') && at(pos_) == QLatin1Char('\n'))
                ++pos_;
            break;
        case ' ':
            ++pos_;
            break;
        case '!':
            // "!=" is not-equal. A "!" on its own becomes the NOT function, which has arguments
            // unless "()" follows it.
            if (n == QLatin1Char('=')) {
                add(OP_NE, QStringLiteral("<>"));
                pos_ += 2;
            } else {
                ++pos_;
                TLexeme &t = add(OP_FUNC, QStringLiteral("NOT"), kFnNot);
                t.hasArguments = !emptyParensFollow();
            }
            break;
        case '"':
        case '\'':
            readString(c);
            break;
        case '%':
            add(OP_PERCENT, QStringLiteral("%"));
            ++pos_;
            break;
        case '&':
            // "&&" starts a comment that runs to the line end; a single "&" is an error.
            if (n != QLatin1Char('&'))
                fail(QStringLiteral("Com"), Msg::expressionError());
            skipComment();
            break;
        case '(':
            add(OP_LPAREN, QStringLiteral("("));
            ++pos_;
            // A sign directly after "(" gets a "0" here. The sign itself then finds a number as
            // the last token and adds no second zero, so "(-X)" scans as "(0-X)".
            if (n == QLatin1Char('+') || n == QLatin1Char('-'))
                add(OP_NUMBER, QStringLiteral("0"));
            break;
        case ')':
            add(OP_RPAREN, QStringLiteral(")"));
            ++pos_;
            break;
        case '*':
            // A "*" that opens a statement makes the whole line a comment; elsewhere "**" is the
            // same power token as "^".
            if (inStatement_ == 0) {
                skipComment();
            } else if (n == QLatin1Char('*')) {
                add(OP_POW, QStringLiteral("^"));
                pos_ += 2;
            } else {
                add(OP_MUL, QStringLiteral("*"));
                ++pos_;
            }
            break;
        case '+':
        case '-':
            if (signNeedsZero())
                add(OP_NUMBER, QStringLiteral("0"));
            add(c == QLatin1Char('+') ? OP_ADD : OP_SUB, QString(c));
            ++pos_;
            break;
        case ',':
            add(OP_COMMA, QStringLiteral(","));
            ++pos_;
            break;
        case '.':
            readDotted();
            break;
        case '/':
            if (n == QLatin1Char('/')) {
                skipComment();
            } else {
                add(OP_DIV, QStringLiteral("/"));
                ++pos_;
            }
            break;
        case ';':
            // Continuation: the statement goes on on the next line.
            ++pos_;
            // Line ends skipped here do not advance line_, so later errors on the continued
            // statement report the line where it began.
            while (pos_ < len_ && (at(pos_) == QLatin1Char(' ') || isLineEnd(at(pos_))))
                ++pos_;
            break;
        case '<':
            if (n == QLatin1Char('=')) {
                add(OP_LE, QStringLiteral("<="));
                pos_ += 2;
            } else if (n == QLatin1Char('>')) {
                add(OP_NE, QStringLiteral("<>"));
                pos_ += 2;
            } else {
                add(OP_LT, QStringLiteral("<"));
                ++pos_;
            }
            break;
        case '=':
            // "=" at the very start of a statement is the assignment with argument 0; inside a
            // statement it compares. Assignments to a variable are made in addVariable instead.
            if (inStatement_ == 0)
                add(OP_ASSIGN, QStringLiteral(":="), 0);
            else
                add(OP_EQ, QStringLiteral("="));
            ++pos_;
            break;
        case '>':
            if (n == QLatin1Char('=')) {
                add(OP_GE, QStringLiteral(">="));
                pos_ += 2;
            } else {
                add(OP_GT, QStringLiteral(">"));
                ++pos_;
            }
            break;
        case '^':
            add(OP_POW, QStringLiteral("^"));
            ++pos_;
            break;
        case '{':
            readDate();
            break;
        default:
            // A digit starts a number, and an underscore or a letter as Cp1251::isLetter judges it
            // starts a word; any other character fails with "Lex".
            if (isDigit(c))
                readNumber();
            else if (c == QLatin1Char('_') || Cp1251::isLetter(c))
                readWord();
            else
                fail(QStringLiteral("Lex"), Msg::expressionError());
        }
    }
    // Text without a final line end still gets its last statement closed, and a pending FOR still
    // gets its implicit step.
    if (!tokens_.empty() && tokens_.back().kind != OP_EOS) {
        tokenStart_ = pos_;
        endOfLine();
    }
    if (!open_.empty()) {
        // Only the innermost open block is reported, at its opening line. fail never returns, so
        // the cases need no break.
        line_ = open_.back().second;
        switch (open_.back().first) {
        case OP_IF:
            fail(QString(), QStringLiteral("Не закрыт блок If..EndIf"));
        case OP_DOCASE:
            fail(QString(), QStringLiteral("Не закрыт блок Do Case..EndCase"));
        case OP_DOWHILE:
            fail(QString(), QStringLiteral("Не закрыт цикл Do While..EndDo"));
        default:
            fail(QString(), QStringLiteral("Не закрыт цикл For..EndFor"));
        }
    }
    return std::move(tokens_);
}

void Lexer::skipComment()
{
    while (pos_ < len_ && !isLineEnd(at(pos_)))
        ++pos_;
}

void Lexer::skipBlanks()
{
    while (at(pos_) == QLatin1Char(' '))
        ++pos_;
}

void Lexer::readString(QChar quote)
{
    const int start = pos_ + 1;
    int end = start;
    // Runs to the next quote of the same kind, with no escape sequences. Line ends inside are
    // counted, CR LF as one, so line_ stays right after a literal that spans several lines.
    while (end < len_ && at(end) != quote)
        ++end;
    add(OP_STRING, text_.mid(start, end - start));
    for (int i = start; i < end; ++i) {
        if (at(i) == QLatin1Char('\n') || (at(i) == QLatin1Char('\r') && at(i + 1) != QLatin1Char('\n')))
            ++line_;
    }
    // An unclosed literal runs to the end of the text.
    pos_ = end < len_ ? end + 1 : len_;
}

void Lexer::readNumber()
{
    const int start = pos_;
    while (isDigit(at(pos_)))
        ++pos_;
    // A "." joins the number only when a digit follows it, so "1.5" is one literal while "5."
    // leaves the dot to be scanned on its own. No sign or exponent is read here.
    if (at(pos_) == QLatin1Char('.') && isDigit(at(pos_ + 1))) {
        ++pos_;
        while (isDigit(at(pos_)))
            ++pos_;
    }
    add(OP_NUMBER, text_.mid(start, pos_ - start));
}

void Lexer::readDate()
{
    const int start = ++pos_;
    while (pos_ < len_) {
        const QChar c = at(pos_);
        // Collects digits, dots and blanks after "{" and stops at any other character.
        if (!isDigit(c) && c != QLatin1Char('.') && c != QLatin1Char(' '))
            break;
        ++pos_;
    }
    add(OP_DATE, text_.mid(start, pos_ - start).toUpper());
    // The closing character ("}") is skipped, but never a line end.
    if (pos_ < len_ && !isLineEnd(at(pos_)))
        ++pos_;
}

void Lexer::readDotted()
{
    const int start = pos_;
    // Reads the whole run of dots and letters, such as ".AND." or ".ИЛИ.", and uppercases it; only
    // the spellings listed below are accepted, and anything else fails with "Log".
    while (pos_ < len_ && (at(pos_) == QLatin1Char('.') || Cp1251::isLetter(at(pos_))))
        ++pos_;
    const QString word = text_.mid(start, pos_ - start).toUpper();
    if (word == QLatin1String(".AND.") || word == QStringLiteral(".И."))
        add(OP_AND, QStringLiteral("and"));
    else if (word == QLatin1String(".OR.") || word == QStringLiteral(".ИЛИ."))
        add(OP_OR, QStringLiteral("or"));
    else if (word == QLatin1String(".T."))
        add(OP_LOGICAL, QStringLiteral("t"));
    else if (word == QLatin1String(".F."))
        add(OP_LOGICAL, QStringLiteral("f"));
    else
        fail(QStringLiteral("Log"), Msg::expressionError());
}

QString Lexer::takeWord()
{
    const int start = pos_;
    // The word is uppercased, which makes keyword and name lookup case-insensitive; it is empty
    // when no word character stands at pos_.
    while (pos_ < len_ && Cp1251::isWordChar(at(pos_)))
        ++pos_;
    return text_.mid(start, pos_ - start).toUpper();
}

bool Lexer::emptyParensFollow() const
{
    // Looks ahead without moving pos_ and is true only for "(" and ")" with nothing but blanks
    // between them.
    int p = pos_;
    while (at(p) == QLatin1Char(' '))
        ++p;
    if (at(p) != QLatin1Char('('))
        return false;
    ++p;
    while (at(p) == QLatin1Char(' '))
        ++p;
    return at(p) == QLatin1Char(')');
}

void Lexer::readWord()
{
    const QString word = takeWord();
    // Blanks are skipped before the lookahead, so "NAME (" still counts as a call and "T . F"
    // still counts as a field.
    skipBlanks();
    const QChar next = at(pos_);
    // TABLE.FIELD or TABLE->FIELD.
    if (next == QLatin1Char('.') || (next == QLatin1Char('-') && at(pos_ + 1) == QLatin1Char('>'))) {
        pos_ += next == QLatin1Char('.') ? 1 : 2;
        const QString field = takeWord();
        if (field.isEmpty())
            fail(QStringLiteral("Lex"), Msg::expressionError());
        // The token text always joins table and field with ".", even when "->" was written.
        TLexeme &t = add(OP_FIELD, word + QLatin1Char('.') + field);
        t.table = word;
        t.field = field;
        return;
    }
    const bool parenFollows = next == QLatin1Char('(');
    if (addKeyword(word, parenFollows))
        return;
    if (parenFollows)
        addFunction(word);
    else
        addVariable(word);
}

// Statement words and word operators. Before "(" only AND, OR, XOR, NOT,
// IF and CASE (and TO, STEP inside FOR) stay keywords; every other word
// there names a function.
bool Lexer::addKeyword(const QString &word, bool parenFollows)
{
    if (word == QLatin1String("AND")) {
        add(OP_AND, QStringLiteral("and"));
        return true;
    }
    if (word == QLatin1String("OR")) {
        add(OP_OR, QStringLiteral("or"));
        return true;
    }
    if (word == QLatin1String("XOR")) {
        add(OP_XOR, QStringLiteral("xor"));
        return true;
    }
    if (word == QLatin1String("NOT")) {
        TLexeme &t = add(OP_FUNC, QStringLiteral("NOT"), kFnNot);
        t.hasArguments = !emptyParensFollow();
        return true;
    }
    if (word == QLatin1String("IF")) {
        add(OP_IF, QStringLiteral("if"));
        return true;
    }
    if (word == QLatin1String("CASE")) {
        // CASE branches after the first in the innermost DO CASE are preceded by GoTo and Label,
        // which end the previous branch with a jump to the end of the DO CASE. The first CASE
        // still sees a count of 0 here, because checkBlocks increments the count only when the
        // CASE token is added.
        if (!caseCounts_.empty() && caseCounts_.back() > 0) {
            add(OP_GOTO, QStringLiteral("GoTo"));
            add(OP_LABEL, QStringLiteral("Label"));
        }
        add(OP_CASE, QStringLiteral("case"));
        return true;
    }
    const bool forOpen = fors_ - endfors_ > 0;
    // Before "(", TO and STEP stay keywords only inside an open FOR; elsewhere they are taken as
    // function names. TO is preceded by LabelFor, which marks the head of the FOR loop.
    if (word == QLatin1String("TO") && (!parenFollows || forOpen)) {
        add(OP_LABELFOR, QStringLiteral("LabelFor"));
        add(OP_TO, QStringLiteral("to"));
        return true;
    }
    if (word == QLatin1String("STEP") && (!parenFollows || forOpen)) {
        add(OP_STEP, QStringLiteral("step"));
        return true;
    }
    if (parenFollows)
        return false;

    if (word == QLatin1String("DO")) {
        // After DO, CASE must be written in full, while WHILE may be shortened to four letters;
        // any other word fails.
        const QString second = takeWord();
        skipBlanks();
        if (second == QLatin1String("CASE")) {
            add(OP_DOCASE, QStringLiteral("DoCase"));
        } else if (abbreviates(second, QStringLiteral("WHILE"))) {
            add(OP_LABELWHILE, QStringLiteral("LabelWhile"));
            add(OP_DOWHILE, QStringLiteral("DoWhile"));
        } else {
            fail(QString(), QStringLiteral("Оператор \"%1\" не определен").arg(second));
        }
        return true;
    }
    if (word == QLatin1String("SET")) {
        const QString optionWord = takeWord();
        const QString option = SetOptions::find(optionWord);
        if (option.isEmpty())
            fail(QString(), QStringLiteral("Оператор \"%1\" для оператора Set не определен").arg(optionWord));
        skipBlanks();
        // An optional TO after the option is dropped, but only as a whole word, so a word such as
        // TOTAL is left to be scanned.
        if (at(pos_).toUpper() == QLatin1Char('T') && at(pos_ + 1).toUpper() == QLatin1Char('O')
            && !Cp1251::isWordChar(at(pos_ + 2)))
            pos_ += 2;
        add(OP_SET, option);
        return true;
    }
    struct Plain {
        const char *word;
        OpCode code;
        const char *text;
    };
    static const Plain plain[] = {
        {"FOR", OP_FOR, "for"},
        {"ENDFOR", OP_ENDFOR, "endfor"},
        {"ELSE", OP_ELSE, "else"},
        {"LOOP", OP_LOOP, "loop"},
        {"EXIT", OP_EXIT, "exit"},
    };
    // Plain words must match in full.
    for (const Plain &p : plain) {
        if (word == QLatin1String(p.word)) {
            add(p.code, QString::fromLatin1(p.text));
            return true;
        }
    }
    static const Plain shortened[] = {
        {"ENDIF", OP_ENDIF, "endif"},
        {"ENDCASE", OP_ENDCASE, "endcase"},
        {"ENDDO", OP_ENDDO, "enddo"},
        {"RETURN", OP_RETURN, "return"},
        {"REPLACE", OP_REPLACE, "replace"},
        {"WITH", OP_WITH, "with"},
    };
    // Each of these words also matches any beginning of four or more letters, so "RETU" is RETURN
    // and "ENDC" is ENDCASE.
    for (const Plain &p : shortened) {
        if (abbreviates(word, QLatin1String(p.word))) {
            add(p.code, QString::fromLatin1(p.text));
            return true;
        }
    }
    // OTHERWISE closes the previous branch with GoTo and Label, just as a later CASE does, but
    // adds no OP_CASE, so it takes no serial number.
    if (abbreviates(word, QStringLiteral("OTHERWISE"))) {
        add(OP_GOTO, QStringLiteral("GoTo"));
        add(OP_LABEL, QStringLiteral("Label"));
        return true;
    }
    return false;
}

void Lexer::addVariable(const QString &word)
{
    // An assignment is recognised at the start of a statement, or anywhere on a FOR line, which
    // covers "FOR I = 1". A variable that is not known yet is created only by an assignment,
    // starting as a false logical; reading it before that fails.
    const bool assigns = at(pos_) == QLatin1Char('=') && (inStatement_ == 0 || inFor_);
    int index = store_ ? store_->indexOf(word) : -1;
    if (index < 0) {
        if (!assigns || !store_)
            fail(QString(), QStringLiteral("Неизвестная переменная \"%1\"").arg(word));
        index = store_->add(word, Value::logical(false));
    } else if (assigns && inFor_) {
        // The loop variable starts afresh; the assignment sets it at run time.
        store_->set(index, Value::logical(false));
    }
    add(OP_VAR, word, index);
    if (assigns) {
        tokenStart_ = pos_;
        // The assignment token gets argument 1 and its own start position, and the "=" is consumed
        // here so scan never sees it.
        add(OP_ASSIGN, QStringLiteral(":="), 1);
        ++pos_;
    }
}

void Lexer::addFunction(const QString &word)
{
    int16_t kind = OP_FUNC;
    // The standard table is searched first, so the application table is consulted only for names
    // that no standard function matches.
    int number = findStandardFunction(word);
    if (number < 0) {
        kind = OP_APPFUNC;
        number = findApplicationFunction(word);
    }
    if (number < 0)
        fail(QString(), QStringLiteral("Функция \"%1\" не определена").arg(word));
    TLexeme &t = add(kind, word, number);
    t.hasArguments = !emptyParensFollow();
}

} // namespace kv::lang
