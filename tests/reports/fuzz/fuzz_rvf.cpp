// Native-format bytes into the reader. An input without the signature is
// taken as a payload and given a valid header and checksum, so the fuzzer
// reaches the structure behind the checksum; an input with the signature
// is read as it is.
#include "Crc32.h"
#include "FuzzSetup.h"
#include "NativeFormat.h"
#include "NativeReader.h"
#include "NativeWriter.h"
#include "RichTextError.h"
#include <QTextDocument>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    kvFuzzInitialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace kv::reports;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!native::looksNative(bytes)) {
        QByteArray file(native::kSignature, 8);
        const uint32_t length = uint32_t(bytes.size()), crc = crc32(bytes);
        file.append(char(native::kVersion), 1).append('\0').append(2, '\0');
        for (int i = 0; i < 4; ++i)
            file.append(char((length >> (8 * i)) & 0xFF));
        for (int i = 0; i < 4; ++i)
            file.append(char((crc >> (8 * i)) & 0xFF));
        bytes = file + bytes;
    }
    try {
        QTextDocument doc;
        NativeReader::read(bytes, doc);
        kvFuzzPrint(doc);
        QTextDocument again;
        NativeReader::read(NativeWriter::write(doc), again);
    } catch (const RichTextError &) {
    }
    return 0;
}
