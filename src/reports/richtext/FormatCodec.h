#pragma once
// Writes a QTextFormat property by property in the native format, and reads
// it back. Each value carries a type tag, so the reader never guesses; the
// value types are the ones QTextFormat properties use.
#include <QTextFormat>

namespace kv::reports {

class NativeInput;
class NativeOutput;

class FormatCodec {
public:
    static void encode(const QTextFormat &format, NativeOutput &out);
    // Throws RichTextError on a damaged format. Links into a document's
    // object table never survive a file, so they are dropped on the way in.
    static QTextFormat decode(NativeInput &in);
};

} // namespace kv::reports
