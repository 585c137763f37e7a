/*
 * Reads one list's description from SYSFILE and derives from its type and code length the tag that
 * orders it by code and the code field's input mask.
 */
#include "SprOneSection.h"

#include "Table.h"

#include <algorithm>

namespace kv::docs {

QString SprOneSection::codeTag() const
{
    if (typeKey == QLatin1String("N"))
        return QStringLiteral("ONE_1");
    if (typeKey == QLatin1String("C"))
        return QStringLiteral("ONE_2");
    return QString();
}

QString SprOneSection::codeInputMask(int codeFieldWidth) const
{
    if (numbered())
        return QStringLiteral("000; ");
    if (lenKey <= 0 || lenKey > 30)
        return QString();
    // LEN_KEY 10 with a CODC width of 8 gives eight "x" positions; a width of 0 keeps all 10.
    const int positions = codeFieldWidth > 0 ? std::min(lenKey, codeFieldWidth) : lenKey;
    return QString(positions, QLatin1Char('x')) + QStringLiteral("; ");
}

std::optional<SprOneSection> SprOneSection::Read(kv::dbf::Table &sysfile, uint32_t recNo)
{
    // Record numbers outside 1 to recordCount are refused before the cursor is moved.
    if (recNo == 0 || recNo > sysfile.recordCount())
        return std::nullopt;
    sysfile.go(recNo);
    if (sysfile.eof())
        return std::nullopt;
    SprOneSection s;
    s.listKey = sysfile.text(QStringLiteral("IMREC")).trimmed();
    s.title = sysfile.text(QStringLiteral("NAME")).trimmed();
    // The type is upper-cased, so "n" and "c" also count as numbered and coded.
    s.typeKey = sysfile.text(QStringLiteral("TYPE_KEY")).trimmed().toUpper();
    s.lenKey = int(sysfile.integer(QStringLiteral("LEN_KEY")));
    return s;
}

} // namespace kv::docs
