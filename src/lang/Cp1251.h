#pragma once
// Windows-1251 as the language sees characters: codes for ASC and CHR,
// letter classes by byte range and the order of string comparison, so that
// results equal those of a program that keeps its texts in that code page.
#include <QChar>
#include <QString>

namespace kv::lang {

namespace Cp1251 {

// The Windows-1251 byte of a character; '?' (63) for one the code page lacks.
int byte(QChar c);
// The character of a byte 0..255.
QChar character(int byte);
// Identifier letters: Latin letters, "_" and the bytes 192 to 255.
bool isWordChar(QChar c);
bool isLetter(QChar c); // Latin letters and bytes 192..255
// Byte-by-byte comparison in code-page order, the shorter prefix smaller.
// Characters outside the code page share a byte with "?": they are then
// ordered by their Unicode value, so distinct texts never compare equal.
int compare(const QString &a, const QString &b);

} // namespace Cp1251

} // namespace kv::lang
