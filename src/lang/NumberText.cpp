/*
 * Converts doubles to and from decimal text. shortest formats a value through snprintf with %.15G
 * and then tidies the exponent part. parse checks the shape of the text itself and only then hands
 * it to strtod.
 */
#include "NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kv::lang::NumberText {

QString shortest(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (v == 0)
        return QStringLiteral("0");
    char buf[40];
    // %.15G keeps at most 15 significant digits, drops trailing zeros and switches to exponent
    // form for exponents below -4 or at 15 and above; 1e15 prints as "1E+15".
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s(buf);
    // "1E+15" -> "1E15", "1.5E-05" -> "1.5E-5".
    const auto e = s.find('E');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        std::string exp = s.substr(e + 1);
        bool negative = false;
        if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
            negative = exp[0] == '-';
            exp.erase(0, 1);
        }
        // Leading zeros of the exponent are stripped, but at least one digit always remains.
        while (exp.size() > 1 && exp[0] == '0')
            exp.erase(0, 1);
        s = mant + "E" + (negative ? "-" : "") + exp;
    }
    return QString::fromLatin1(s.c_str());
}

bool parse(const QString &text, double &v)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    std::string s;
    s.reserve(size_t(t.size()));
    // Any non-ASCII character rejects the text, so only ASCII characters reach the checks below
    // and strtod.
    for (QChar c : t) {
        const ushort u = c.unicode();
        if (u > 127)
            return false;
        s += char(u);
    }
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-')
        ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++digits;
        }
    }
    // At least one digit is needed in the integer or fraction part: ".5" and "5." pass, while "."
    // and "+" fail.
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        size_t expDigits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            ++j;
            ++expDigits;
        }
        // An exponent marker needs digits after it, so "1E" and "1E+" fail.
        if (expDigits == 0)
            return false;
        i = j;
    }
    if (i != s.size())
        return false;
    v = std::strtod(s.c_str(), nullptr);
    // Overflow such as "1E999" makes strtod return infinity, which isfinite rejects.
    return std::isfinite(v);
}

} // namespace kv::lang::NumberText
