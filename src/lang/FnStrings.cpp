// String functions of the language. Positions count from 1; character
// classes and codes follow Windows-1251.
#include "CodePage.h"
#include "Cp1251.h"
#include "ERuntimeError.h"
#include "ListText.h"
#include "NumberParse.h"
#include "StdFunctions.h"
#include "StringTools.h"
#include "TextLimit.h"

#include <algorithm>

namespace kv::lang::stdfn {

namespace {

bool isBlank(QChar c)
{
    // Every character with code 32 or lower counts as blank, so the trims drop tabs, line breaks
    // and other control characters as well as spaces.
    return c.unicode() <= 32;
}

QString leftTrimmed(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.mid(i);
}

QString rightTrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && isBlank(s[n - 1]))
        --n;
    return s.left(n);
}

QString repeated(const QString &s, qint64 times)
{
    // A count of zero or below, or an empty text, gives the empty text without asking TextLimit.
    if (times <= 0 || s.isEmpty())
        return QString();
    // times is 64-bit, so the length product is formed without int overflow before
    // TextLimit::check sees it.
    TextLimit::check(times * s.size());
    return s.repeated(qsizetype(times));
}

// Positions (from 1) of every occurrence of part, overlapping ones included.
std::vector<int> occurrences(const QString &part, const QString &text)
{
    std::vector<int> found;
    // An empty part, or one longer than the text, finds nothing.
    if (part.isEmpty() || part.size() > text.size())
        return found;
    qsizetype from = 0;
    while (true) {
        const qsizetype i = text.indexOf(part, from);
        if (i < 0)
            break;
        found.push_back(int(i) + 1);
        // The next search starts one character after the match, which lets matches overlap: "aa"
        // in "aaaa" is found at 1, 2 and 3.
        from = i + 1;
    }
    return found;
}

// AT and RAT: the n-th occurrence (from the left or the right); the last
// one found when there are fewer.
Value nthOccurrence(const FunctionArgs &a, bool ignoreCase, bool fromRight)
{
    QString part = a.text(0);
    QString text = a.text(1);
    // ATC upper-cases both texts, so its matches ignore letter case.
    if (ignoreCase) {
        part = part.toUpper();
        text = text.toUpper();
    }
    const std::vector<int> found = occurrences(part, text);
    if (found.empty())
        return Value::integer(0);
    int n = a.given(2) ? a.integer(2) : 1;
    // An n below 1 becomes 1. For example, AT("a", "banana", 5) finds 2, 4 and 6 and returns 6,
    // and RAT with n = 1 also returns 6.
    n = std::clamp(n, 1, int(found.size()));
    return Value::integer(fromRight ? found[found.size() - size_t(n)] : found[size_t(n - 1)]);
}

QChar delimiterOf(const FunctionArgs &a, int i)
{
    const QString d = a.textOr(i, QStringLiteral(","));
    // An omitted or empty delimiter means a comma; of a longer text only the first character is
    // used.
    return d.isEmpty() ? QLatin1Char(',') : d[0];
}

int firstByte(const FunctionArgs &a)
{
    const QString s = a.text(0);
    // An empty text gives -1, which fails every range test in ISUPPER and the others; ASC turns it
    // into 0.
    return s.isEmpty() ? -1 : Cp1251::byte(s[0]);
}

} // namespace

Value val(const FunctionArgs &a)
{
    QString kept;
    int points = 0;
    // Only ASCII digits and points are kept, wherever they stand; letters, spaces and a minus sign
    // are all dropped, so "1a2.5" reads as 12.5 and "-3" as 3.
    for (QChar c : a.text(0)) {
        if (c.isDigit() && c.unicode() < 128)
            kept += c;
        else if (c == QLatin1Char('.')) {
            kept += c;
            ++points;
        }
    }
    // More than one point makes the whole text worth 0.
    if (points > 1)
        return Value::number(0);
    return Value::number(kv::common::DigitsToFloat(kept));
}

Value asc(const FunctionArgs &a)
{
    return Value::integer(std::max(firstByte(a), 0));
}

Value chr(const FunctionArgs &a)
{
    const int code = a.integer(0);
    // The double modulo maps any code into 0..255, negative ones included: -1 becomes 255 and 300
    // becomes 44.
    return Value::text(QString(Cp1251::character(((code % 256) + 256) % 256)));
}

Value at(const FunctionArgs &a)
{
    return nthOccurrence(a, false, false);
}

Value atc(const FunctionArgs &a)
{
    return nthOccurrence(a, true, false);
}

Value rat(const FunctionArgs &a)
{
    return nthOccurrence(a, false, true);
}

Value occurs(const FunctionArgs &a)
{
    const QString part = a.text(0);
    const QString text = a.text(1);
    if (part.isEmpty() || text.isEmpty())
        return Value::integer(0);
    int n = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype i = text.indexOf(part, from);
        if (i < 0)
            break;
        ++n;
        // Unlike AT, the search resumes after the whole match, so counts never overlap: "aa"
        // occurs twice in "aaaa", not three times.
        from = i + part.size();
    }
    return Value::integer(n);
}

Value left(const FunctionArgs &a)
{
    const int n = a.integer(1);
    // A count of zero or below gives the empty text; a count past the length gives the whole text.
    return Value::text(n <= 0 ? QString() : a.text(0).left(n));
}

Value right(const FunctionArgs &a)
{
    const int n = a.integer(1);
    return Value::text(n <= 0 ? QString() : a.text(0).right(n));
}

Value substr(const FunctionArgs &a)
{
    const QString s = a.text(0);
    const int start = a.integer(1);
    const int n = a.given(2) ? a.integer(2) : 0;
    // The start counts from 1. A start outside the text or a negative count gives the empty text,
    // and a count of 0 or none takes the rest: SUBSTR("hello", 2, 3) is "ell".
    if (start <= 0 || start > s.size() || n < 0)
        return Value::text(QString());
    return Value::text(n == 0 ? s.mid(start - 1) : s.mid(start - 1, n));
}

namespace {

// PADC, PADL, PADR: the text cut to the width, the missing characters
// filled with the fill text once each.
Value pad(const FunctionArgs &a, int side)
{
    const QString s = a.text(0);
    const int width = std::max(a.integer(1), 0);
    const QString fill = a.given(2) ? a.text(2) : QStringLiteral(" ");
    // A text already at or over the width is cut to it, so these functions can also shorten.
    if (s.size() >= width)
        return Value::text(s.left(width));
    const int missing = width - int(s.size());
    // Each missing position gets the whole fill text, so PADL("ab", 4, "xy") is "xyxyab"; the
    // limit check counts that full length.
    TextLimit::check(qint64(missing) * fill.size() + s.size());
    // PADL puts every missing position on the left and PADR every one on the right. PADC splits
    // them with the odd one on the right, so 5 missing gives 2 left and 3 right.
    const int leftCount = side < 0 ? missing : side == 0 ? missing / 2 : 0;
    return Value::text(fill.repeated(leftCount) + s + fill.repeated(missing - leftCount));
}

} // namespace

Value padc(const FunctionArgs &a)
{
    return pad(a, 0);
}

Value padl(const FunctionArgs &a)
{
    return pad(a, -1);
}

Value padr(const FunctionArgs &a)
{
    return pad(a, 1);
}

Value replicate(const FunctionArgs &a)
{
    return Value::text(repeated(a.text(0), a.integer(1)));
}

Value space(const FunctionArgs &a)
{
    return Value::text(repeated(QStringLiteral(" "), a.integer(0)));
}

Value alltrim(const FunctionArgs &a)
{
    return Value::text(rightTrimmed(leftTrimmed(a.text(0))));
}

Value ltrim(const FunctionArgs &a)
{
    return Value::text(leftTrimmed(a.text(0)));
}

Value rtrim(const FunctionArgs &a)
{
    return Value::text(rightTrimmed(a.text(0)));
}

Value len(const FunctionArgs &a)
{
    return Value::integer(int(a.text(0).size()));
}

Value upper(const FunctionArgs &a)
{
    return Value::text(a.text(0).toUpper());
}

Value lower(const FunctionArgs &a)
{
    return Value::text(a.text(0).toLower());
}

Value empty(const FunctionArgs &a)
{
    const Value &v = a[0];
    switch (v.kind()) {
    case Value::Kind::Number:
    case Value::Kind::Integer:
        return Value::logical(v.numberValue() == 0);
    case Value::Kind::Logical:
        return Value::logical(!v.logicalValue());
    case Value::Kind::String:
        // A string is empty when nothing but characters of code 32 or below is in it.
        return Value::logical(leftTrimmed(v.stringValue()).isEmpty());
    case Value::Kind::Date:
        return Value::logical(v.dayNumber() == Value::kEmptyDate);
    case Value::Kind::Empty:
        break;
    }
    return Value::logical(true);
}

Value proper(const FunctionArgs &a)
{
    QString s = a.text(0);
    bool wordStart = true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        s[i] = wordStart ? s[i].toUpper() : s[i].toLower();
        // Only a plain space starts a new word, so "ivan PETROV" becomes "Ivan Petrov", while a
        // letter after a tab or hyphen stays small.
        wordStart = s[i] == QLatin1Char(' ');
    }
    return Value::text(s);
}

Value stuff(const FunctionArgs &a)
{
    const QString s = a.text(0);
    const int start = std::max(a.integer(1), 1);
    const int n = std::max(a.integer(2), 0);
    const QString insert = a.text(3);
    // A start below 1 counts as 1 and a negative count as 0; the sum is formed in 64 bits, so a
    // huge count cannot overflow.
    const qint64 from = qint64(start) - 1 + n;
    const QString tail = from < s.size() ? s.mid(qsizetype(from)) : QString();
    TextLimit::check(qint64(std::min<qsizetype>(start - 1, s.size())) + insert.size() + tail.size());
    // A start past the end keeps the whole text and appends the insert. For example,
    // STUFF("abcdef", 2, 3, "XY") is "aXYef".
    return Value::text(s.left(start - 1) + insert + tail);
}

Value chrtran(const FunctionArgs &a)
{
    return Value::text(kv::common::TranslateChars(a.text(0), a.text(1), a.text(2)));
}

Value strtran(const FunctionArgs &a)
{
    QString s = a.text(0);
    const QString part = a.text(1);
    const QString replacement = a.given(2) ? a.text(2) : QString();
    // The count is the fifth argument; when it is missing, zero or negative, at most 100
    // replacements are made.
    int count = a.given(4) ? a.integer(4) : 0;
    if (count <= 0)
        count = 100;
    if (part.isEmpty())
        return Value::text(s);
    // Every search starts again from the beginning of the text changed so
    // far. A replacement that contains the part can keep this going; the
    // work is bounded like the length of a text.
    qint64 work = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype at = s.indexOf(part);
        if (at < 0)
            break;
        // Before each replacement the new length is checked against the limit, and work adds the
        // current length, so the total text scanned stays within four times the limit.
        TextLimit::check(qint64(s.size()) - part.size() + replacement.size());
        work += s.size();
        if (work > qint64(TextLimit::maximum()) * 4)
            throw ERuntimeError::limit(QStringLiteral("STRTRAN: слишком много замен"));
        s.replace(at, part.size(), replacement);
    }
    return Value::text(s);
}

Value isupper(const FunctionArgs &a)
{
    const int b = firstByte(a);
    // Besides A–Z, bytes 192–223 count as capitals and 224–255 as small letters: the ranges
    // Windows-1251 gives its Cyrillic alphabet.
    return Value::logical((b >= 'A' && b <= 'Z') || (b >= 192 && b <= 223));
}

Value islower(const FunctionArgs &a)
{
    const int b = firstByte(a);
    return Value::logical((b >= 'a' && b <= 'z') || (b >= 224 && b <= 255));
}

Value isdigit(const FunctionArgs &a)
{
    const int b = firstByte(a);
    return Value::logical(b >= '0' && b <= '9');
}

Value isalpha(const FunctionArgs &a)
{
    const int b = firstByte(a);
    // Every byte from 192 up counts as a letter.
    return Value::logical((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 192);
}

Value word(const FunctionArgs &a)
{
    return Value::text(kv::common::TokenAt(a.text(0), a.integer(1), delimiterOf(a, 2)));
}

Value subnum(const FunctionArgs &a)
{
    // SUBNUM is the same function as WORD.
    return word(a);
}

Value numsub(const FunctionArgs &a)
{
    return Value::integer(kv::common::TokenIndex(a.text(0), a.text(1), delimiterOf(a, 2)));
}

// The n-th token (split at the delimiter) replaced by the new text; the
// blanks around the token stay where they are.
Value repsub(const FunctionArgs &a)
{
    const QString s = a.text(0);
    const QString replacement = a.text(1);
    const int n = a.integer(2);
    const QChar delimiter = delimiterOf(a, 3);
    // A token number below 1, or one past the last delimiter, leaves the text unchanged.
    if (n < 1)
        return Value::text(s);
    qsizetype start = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype next = s.indexOf(delimiter, start);
        if (next < 0)
            return Value::text(s);
        start = next + 1;
    }
    qsizetype end = s.indexOf(delimiter, start);
    if (end < 0)
        end = s.size();
    qsizetype first = start;
    // Spaces around the token are kept. In "a, b ,c", token 2 spans " b ", the trims narrow it to
    // "b", and REPSUB("a, b ,c", "X", 2) gives "a, X ,c".
    while (first < end && s[first] == QLatin1Char(' '))
        ++first;
    qsizetype last = end;
    while (last > first && s[last - 1] == QLatin1Char(' '))
        --last;
    TextLimit::check(qint64(s.size()) - (last - first) + replacement.size());
    return Value::text(s.left(first) + replacement + s.mid(last));
}

Value fillsimbol(const FunctionArgs &a)
{
    const QString s = a.text(0);
    const QString fill = a.given(1) ? a.text(1) : QStringLiteral(".");
    // The limit check covers the case where every character is followed by the fill.
    TextLimit::check(qint64(s.size()) * (fill.size() + 1) + fill.size());
    QString out = fill;
    // A space is copied alone and every other character gets the fill after it: "ab c" with "."
    // gives ".a.b. c.".
    for (QChar c : s) {
        if (c == QLatin1Char(' '))
            out += c;
        else
            out += c + fill;
    }
    return Value::text(out);
}

// A Windows-1251 program converts its bytes; here the text is taken as
// those bytes and the converted bytes are read back the same way.
Value ansitooem(const FunctionArgs &a)
{
    using kv::dbf::CodePage;
    return Value::text(CodePage::cp1251().decode(CodePage::cp866().encode(a.text(0))));
}

Value oemtoansi(const FunctionArgs &a)
{
    using kv::dbf::CodePage;
    // This is the reverse of ANSITOOEM: the text's Windows-1251 bytes are read as code page 866.
    return Value::text(CodePage::cp866().decode(CodePage::cp1251().encode(a.text(0))));
}

} // namespace kv::lang::stdfn
