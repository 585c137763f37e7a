#pragma once
// Code pages of RTF text: the document's \ansicpg (1252 when absent),
// overridden per font by \fcharset and \cpg. Bytes are decoded through the
// real code page, double-byte ones (Japanese, Chinese, Korean) two bytes a
// character; Windows-1251 and 866 use the system's own tables.
#include <QByteArray>
#include <QString>

namespace kv::reports {

// Code page of a font's \fcharset; 0 for "the document's" (1, DEFAULT) or
// an unknown charset.
int codePageForCharset(int charset);
// Code pages of more than one byte a character (double-byte ones, UTF-8):
// a lead byte waits for the rest of its character.
bool isMultiByteCodePage(int codePage);
// Decodes bytes of the code page; a code page the system cannot convert
// reads as Windows-1252 and an invalid byte as U+FFFD.
QString decodeCodePage(int codePage, const QByteArray &bytes);

} // namespace kv::reports
