/*
 * Maps characters to and from Windows-1251 bytes through the dbf code page, and builds the letter
 * tests and string order on those bytes.
 */
#include "Cp1251.h"

#include "CodePage.h"

namespace kv::lang::Cp1251 {

int byte(QChar c)
{
    const ushort u = c.unicode();
    // ASCII codes are the same in the code page, so they are returned without encoding.
    if (u < 128)
        return u;
    return static_cast<unsigned char>(kv::dbf::CodePage::cp1251().encodeChar(c));
}

QChar character(int b)
{
    return kv::dbf::CodePage::cp1251().decodeChar(static_cast<unsigned char>(b & 0xFF));
}

bool isLetter(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    if (u < 128)
        return false;
    // A character outside ASCII is a letter when its byte is 192 or more, the range of the
    // Cyrillic letters in this code page.
    return byte(c) >= 192;
}

bool isWordChar(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= '0' && u <= '9') || u == '_')
        return true;
    return isLetter(c);
}

int compare(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar *pa = a.constData();
    const QChar *pb = b.constData();
    int tie = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const ushort ua = pa[i].unicode();
        const ushort ub = pb[i].unicode();
        // Identical characters are skipped without encoding; a pair that differs but shares a byte
        // only sets the tie, and only the first such pair counts.
        if (ua == ub)
            continue;
        const int ba = ua < 128 ? ua : byte(pa[i]);
        const int bb = ub < 128 ? ub : byte(pb[i]);
        if (ba != bb)
            return ba < bb ? -1 : 1;
        if (tie == 0)
            tie = ua < ub ? -1 : 1;
    }
    // Length is checked before the tie, so a text that is a byte prefix of another always sorts
    // first.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return tie;
}

} // namespace kv::lang::Cp1251
