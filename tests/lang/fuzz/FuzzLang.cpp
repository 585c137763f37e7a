// libFuzzer target: arbitrary bytes as a program of the language.
//   fuzz_lang -dict=lang.dict corpus/   (run in a scratch directory: the
//   file functions may create files under the current one)
#include "FuzzInput.h"

#include <QGuiApplication>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    kvfuzz::runInput(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
