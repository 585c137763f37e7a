// RTF bytes into the reader, the document it built onto pages, and through
// the writer and the reader again: no input may crash, hang or leak.
#include "FuzzSetup.h"
#include "RichTextError.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include <QTextDocument>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    kvFuzzInitialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        QTextDocument doc;
        kv::reports::RtfReader::read(bytes, doc);
        kvFuzzPrint(doc);
        QTextDocument again;
        kv::reports::RtfReader::read(kv::reports::RtfWriter::write(doc), again);
    } catch (const kv::reports::RichTextError &) {
    }
    return 0;
}
