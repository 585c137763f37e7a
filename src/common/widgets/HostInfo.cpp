/*
 * Reads the host name, the user name and memory figures from the system, preferring /proc/meminfo
 * and falling back to sysinfo for memory.
 */
#include "HostInfo.h"

#include <QFile>
#include <QList>

#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace kv::common {

namespace {
QByteArray readMeminfo()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

QString HostInfo::computerName()
{
    char name[256] = {};
    // Passing one byte less than the buffer leaves its last zero in place, so the name stays
    // terminated even when it is truncated.
    if (::gethostname(name, sizeof name - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}

QString HostInfo::userName()
{
    // The passwd entry of the effective user comes first; the USER variable is read only when that
    // entry or its name is missing.
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

qint64 HostInfo::meminfoValue(const QByteArray &meminfo, const char *name)
{
    // The colon keeps a name such as "Active" from matching the "Active(anon):" line.
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : meminfo.split('\n')) {
        if (!line.startsWith(key))
            continue;
        // For "MemTotal:  16303324 kB", the text after the key is simplified and split, and its
        // first word, 16303324, is read; a non-number gives -1.
        const QList<QByteArray> parts = line.mid(key.size()).simplified().split(' ');
        bool ok = false;
        const qint64 v = parts.value(0).toLongLong(&ok);
        return ok ? v : -1;
    }
    return -1;
}

qint64 HostInfo::totalMemoryKb()
{
    const qint64 v = meminfoValue(readMeminfo(), "MemTotal");
    if (v >= 0)
        return v;
    struct sysinfo info { };
    // sysinfo counts in units of mem_unit bytes, hence the product divided by 1024; a failing call
    // gives 0.
    return ::sysinfo(&info) == 0 ? qint64(info.totalram) * info.mem_unit / 1024 : 0;
}

qint64 HostInfo::availableMemoryKb()
{
    // The file is read once and searched for both keys; MemFree serves when the kernel has no
    // MemAvailable line.
    const QByteArray meminfo = readMeminfo();
    qint64 v = meminfoValue(meminfo, "MemAvailable");
    if (v < 0)
        v = meminfoValue(meminfo, "MemFree");
    if (v >= 0)
        return v;
    struct sysinfo info { };
    return ::sysinfo(&info) == 0 ? qint64(info.freeram) * info.mem_unit / 1024 : 0;
}

QString HostInfo::megabytes(qint64 kilobytes, int decimals)
{
    // Example: 2048 kilobytes with 1 decimal give "2.0 Mb".
    return QString::asprintf("%0.*f Mb", decimals, double(kilobytes) / 1024.0);
}

} // namespace kv::common
