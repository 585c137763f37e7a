// System functions of the language and the two that fit no group.
#include "DateValue.h"
#include "LangRuntime.h"
#include "NumberFormat.h"
#include "SafePath.h"
#include "StdFunctions.h"
#include "ValueOps.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>

namespace kv::lang::stdfn {

namespace {

Value lockKey(const FunctionArgs &a, LangHost::LockKey key)
{
    LangHost &host = a.runtime().host();
    // With no argument the key's state is only read. With one, the host is told to set the key,
    // and the requested state is returned rather than a fresh reading.
    if (!a.given(0))
        return Value::logical(host.lockKeyOn(key));
    const bool on = a.logical(0);
    host.setLockKey(key, on);
    return Value::logical(on);
}

// A line of /proc/meminfo in kilobytes; 0 when it cannot be read.
double memInfoKb(const char *field)
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The field name with its colon is matched at the start of a line, and the first word after it
    // is the number: "MemTotal:   16318412 kB" gives 16318412.
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

} // namespace

Value file(const FunctionArgs &a)
{
    const QString path = SafePath::resolve(a.runtime().root(), a.text(0));
    // An empty resolved path reads as false before the file system is asked.
    return Value::logical(!path.isEmpty() && QFileInfo(path).isFile());
}

// Drives do not exist here: every number means the program directory's disk.
Value diskspace(const FunctionArgs &a)
{
    const QStorageInfo info(a.runtime().root());
    // An invalid storage info gives 0 bytes.
    return Value::number(double(info.isValid() ? info.bytesAvailable() : 0));
}

Value capslock(const FunctionArgs &a)
{
    return lockKey(a, LangHost::LockKey::CapsLock);
}

Value numlock(const FunctionArgs &a)
{
    return lockKey(a, LangHost::LockKey::NumLock);
}

Value insmode(const FunctionArgs &a)
{
    return lockKey(a, LangHost::LockKey::Insert);
}

Value os(const FunctionArgs &)
{
    return Value::text(QSysInfo::prettyProductName());
}

Value beep(const FunctionArgs &a)
{
    const QString path = SafePath::resolve(a.runtime().root(), a.text(0));
    return Value::logical(!path.isEmpty() && a.runtime().host().playSound(path));
}

Value showmessage(const FunctionArgs &a)
{
    const Value &v = a[0];
    QString text;
    switch (v.kind()) {
    case Value::Kind::Number:
    case Value::Kind::Integer:
        // Numbers are shown grouped with two decimals and "." as the point, followed by the type
        // name in brackets.
        text
            = kv::common::FormatGrouped(0, 2, QLatin1Char('.'), false, v.numberValue()) + QStringLiteral(" (Цифровой)");
        break;
    case Value::Kind::Logical:
        text = (v.logicalValue() ? QStringLiteral("Да") : QStringLiteral("Нет")) + QStringLiteral(" (Логический)");
        break;
    case Value::Kind::String:
        text = v.stringValue() + QStringLiteral(" (Строка)");
        break;
    case Value::Kind::Date:
        text = DateValue::text(v.dayNumber()) + QStringLiteral(" (Дата)");
        break;
    case Value::Kind::Empty:
        text = QStringLiteral("Не определен");
        break;
    }
    // The same text shown by the host is returned as the function's value.
    a.runtime().host().showMessage(text);
    return Value::text(text);
}

Value memory(const FunctionArgs &a)
{
    // Only an argument equal to 1 asks for available memory; anything else, or none, gives the
    // total. Kilobytes divided by 1024 give megabytes.
    const bool available = a.given(0) && a.number(0) == 1;
    return Value::number(memInfoKb(available ? "MemAvailable" : "MemTotal") / 1024.0);
}

Value iif(const FunctionArgs &a)
{
    return a.logical(0) ? a[1] : a[2];
}

Value not_(const FunctionArgs &a)
{
    return ValueOps::logicalNot(a[0]);
}

} // namespace kv::lang::stdfn
