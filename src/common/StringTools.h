#pragma once
// String helpers of the reports and the language: trimming, padding, cutting,
// replacing, counting, translating characters, letter case and wrapping.
// Positions are 1-based as the language counts them.
#include <QChar>
#include <QString>

namespace kv::common {

// The text without blanks and control characters (codes up to 32) at both
// ends: the trimming every function below means by "trimmed".
QString TrimText(const QString &text);

// The text filled on the left or right with `fill` up to `length`
// characters; a longer text is kept whole.
QString PadLeft(const QString &text, int length, QChar fill);
QString PadRight(const QString &text, int length, QChar fill);

// The integer's decimal text filled on the left with "0" (after the sign:
// -5 to 4 places gives "-005") or with blanks.
QString PadLeftZeros(qint64 value, int length);
QString PadLeftBlanks(qint64 value, int length);

// The character repeated; empty for a count of 0 or less.
QString RepeatChar(QChar c, int count);

// The last `count` characters, the whole text when it is shorter, "" for a
// count of 0 or less.
QString RightPart(const QString &text, int count);

// The characters before `position`, then `newText`, then everything from
// position + length on. Positions below 1 count as 1.
QString ReplaceAt(const QString &text, int position, int length, const QString &newText);

// How often the character occurs in the trimmed text.
int CountChar(QChar c, const QString &text);

// The 1-based position of the first occurrence of part in text; 0 when it is
// absent, empty or longer than the text.
int FindSubstring(const QString &part, const QString &text);

// Each character of the text found in `from` replaced by the character at
// the same position in `to`; a character of `from` without a counterpart in
// `to` (to is shorter) is deleted.
QString TranslateChars(const QString &text, const QString &from, const QString &to);

// The trimmed text with the first character and every character after a
// blank or "-" in upper case, all others in lower case («Иванов-Петров»).
QString ProperCase(const QString &text);

// The trimmed text: kind 0 unchanged, 1 upper case, 2 lower case,
// 3 ProperCase; other kinds as 0.
QString ChangeCase(const QString &text, int kind);

// The text with a line break ("\n") inserted after the first blank, ",", "-"
// or ";" met once more than lineLength characters have passed since the
// last break; existing line breaks start the count anew, and no break is
// added at the very end.
QString WrapAtBreaks(const QString &text, int lineLength);

} // namespace kv::common
