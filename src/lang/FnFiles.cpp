// Text files written by programs (FCREATE and its companions). Names are
// resolved under the program directory (SafePath), and only handles the
// program itself opened can be written: a report definition cannot reach
// other files or the descriptors of the tables.
#include "CodePage.h"
#include "LangRuntime.h"
#include "SafePath.h"
#include "StdFunctions.h"
#include "TextLimit.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace kv::lang::stdfn {

namespace {

OpenFileList &files(const FunctionArgs &a)
{
    return a.runtime().files();
}

QString resolved(const FunctionArgs &a, int i)
{
    return SafePath::resolve(a.runtime().root(), a.text(i));
}

QByteArray bytesOf(const QString &text)
{
    return QByteArray::fromStdString(kv::dbf::CodePage::cp1251().encode(text));
}

} // namespace

Value fcreate(const FunctionArgs &a)
{
    const QString path = resolved(a, 0);
    if (path.isEmpty())
        return Value::integer(-1);
    const int existing = files(a).handleOf(path);
    if (existing >= 0)
        return Value::integer(existing);
    return Value::integer(files(a).create(path));
}

Value fwrite(const FunctionArgs &a)
{
    if (a.count() < 2 || !files(a).known(a.integer(0)))
        return Value::integer(0);
    const QString text = a.text(1);
    const qint64 n = files(a).write(a.integer(0), bytesOf(text));
    return Value::integer(n < 0 ? 0 : int(text.size()));
}

Value fputs(const FunctionArgs &a)
{
    if (a.count() < 2 || !files(a).known(a.integer(0)))
        return Value::integer(0);
    const qint64 n = files(a).write(a.integer(0), bytesOf(a.text(1) + QStringLiteral("\r\n")));
    return Value::integer(n < 0 ? 0 : int(n));
}

Value fseek(const FunctionArgs &a)
{
    if (a.count() < 2 || !files(a).known(a.integer(0)))
        return Value::integer(0);
    const double offset = std::clamp(a.number(1), -9.0e18, 9.0e18);
    const qint64 pos = files(a).seek(a.integer(0), qint64(offset), a.given(2) ? a.integer(2) : 0);
    return Value::whole(pos < 0 ? 0 : pos);
}

Value fclose(const FunctionArgs &a)
{
    files(a).close(a.integer(0));
    return Value::logical(true);
}

Value rename(const FunctionArgs &a)
{
    const QString from = resolved(a, 0);
    const QString to = resolved(a, 1);
    if (from.isEmpty() || to.isEmpty() || !QFileInfo(from).isFile())
        return Value::logical(false);
    if (QFileInfo::exists(to) && from != to)
        QFile::remove(to);
    const bool ok = QFile::rename(from, to);
    if (ok)
        files(a).rename(from, to);
    return Value::logical(ok);
}

// The line put before the first line of a text file; a missing file is
// created with the line alone. The length of the line.
Value finsert(const FunctionArgs &a)
{
    const QString path = resolved(a, 0);
    const QString line = a.text(1);
    if (path.isEmpty())
        return Value::integer(0);
    QByteArray old;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly))
        old = in.readAll();
    in.close();
    TextLimit::check(qint64(old.size()) + line.size() + 2);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return Value::integer(0);
    out.write(bytesOf(line) + "\r\n" + old);
    if (!out.commit())
        return Value::integer(0);
    return Value::integer(int(line.size()));
}

} // namespace kv::lang::stdfn
