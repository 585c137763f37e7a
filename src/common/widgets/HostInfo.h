#pragma once
// Facts about this computer for the about window and the status panel:
// its name, the user's name, physical memory.
#include <QString>

namespace kv::common {

class HostInfo {
public:
    static QString computerName();
    // The operating-system user running the program.
    static QString userName();
    // Total and available physical memory in kilobytes; 0 when unknown.
    static qint64 totalMemoryKb();
    static qint64 availableMemoryKb();
    // Kilobytes as "%0.<decimals>f Mb" (kilobytes / 1024).
    static QString megabytes(qint64 kilobytes, int decimals);
    // The value of a "Name:   1234 kB" line of a /proc/meminfo text, or -1.
    static qint64 meminfoValue(const QByteArray &meminfo, const char *name);
};

} // namespace kv::common
