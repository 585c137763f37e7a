// libFuzzer entry point for the table, memo and index readers.
#include "DbfFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    runDbfFuzzInput(data, size);
    return 0;
}
