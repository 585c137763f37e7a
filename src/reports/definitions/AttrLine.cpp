/*
 * Reads and writes the attribute lines of definition texts: ParseAttrLine walks the characters
 * once with a quote flag and a before-or-after-equals flag, while AttrLineWriter collects pairs
 * separated by ", " and closes them with ";".
 */
#include "AttrLine.h"
#include "DefinitionError.h"

namespace kv::reports {

namespace {

// Letters of names and values: Latin, "_" and the Cyrillic А..я (the
// bytes 0xC0..0xFF of Windows-1251); "ё" and "Ё" are not among them.
bool isNameLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || (u >= 0x0410 && u <= 0x044F);
}

} // namespace

// Names keep only name letters, so digits, blanks and points in a name vanish; values keep
// letters, digits and "-" outside quotes and every character inside them. A pair is recorded only
// at "," or ";": Len=1 0, Name="a b"; gives LEN="10" and NAME="a b", and any text after the last
// separator is dropped.
ParsedAttrLine ParseAttrLine(const QString &line)
{
    ParsedAttrLine out;
    QString name, value;
    bool quoted = false, afterEquals = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        // Quotes before "=" protect nothing: characters there follow the name rules.
        if (quoted && afterEquals) {
            value += c;
            continue;
        }
        if (isNameLetter(c)) {
            (afterEquals ? value : name) += c;
        } else if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')) {
            if (afterEquals)
                value += c;
        } else if (c == QLatin1Char('=')) {
            afterEquals = true;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(';')) {
            out.pairs.push_back({name.toUpper(), value});
            name.clear();
            value.clear();
            afterEquals = false;
            // Parsing continues after ";", so pairs that follow it are still recorded.
            if (c == QLatin1Char(';'))
                out.complete = true;
        }
    }
    return out;
}

// An empty value also throws, because toInt fails on it.
int AttrInteger(const AttrPair &pair)
{
    bool ok = false;
    const int v = pair.value.toInt(&ok);
    if (!ok)
        throw DefinitionError(
            QStringLiteral("Значение \"%1\" атрибута %2 не является целым числом").arg(pair.value, pair.name));
    return v;
}

void AttrLineWriter::separate()
{
    if (!text_.isEmpty())
        text_ += QStringLiteral(", ");
}

void AttrLineWriter::quoted(const QString &name, const QString &value)
{
    separate();
    text_ += name + QStringLiteral("=\"") + value + QLatin1Char('"');
}

void AttrLineWriter::plain(const QString &name, const QString &value)
{
    separate();
    text_ += name + QLatin1Char('=') + value;
}

} // namespace kv::reports
