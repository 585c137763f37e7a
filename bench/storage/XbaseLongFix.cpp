// libxbase64 3.1.2 as Debian ships it reads the 4-byte integers of its files
// (record counts, node numbers, record numbers in index nodes) into a long
// through a 4-byte copy, leaving the upper half of the 64-bit long as
// whatever lay on the stack. Record counts come out as garbage and the first
// AppendRecord() fails with a seek error. The library calls these two
// functions through the PLT, so defining them in the executable replaces
// them for the library too; the results are what a 32-bit build computes.
// The benchmark links the shared library for this reason (a static one would
// clash with these definitions).
#include <xbase64/xbase64.h>

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the stored integers are little-endian");

xbLong xbXBase::GetLong(const char *p)
{
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

xbULong xbXBase::GetULong(const char *p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
