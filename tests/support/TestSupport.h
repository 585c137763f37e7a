#pragma once
// Small helpers shared by the tests: scratch directories, running external
// programs, reading files.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <ostream>
#include <string>

// Readable QString values in test failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kvtest {

// A scratch directory removed with the test.
class ScratchDir {
public:
    ScratchDir()
        : dir_(QDir::tempPath() + QStringLiteral("/kvtest-XXXXXX"))
    {
    }
    QString path(const QString &name = QString()) const
    {
        return name.isEmpty() ? dir_.path() : dir_.path() + QLatin1Char('/') + name;
    }

private:
    QTemporaryDir dir_;
};

// Runs a shell command and returns what it printed on standard output;
// exitCode receives its exit status.
inline std::string run(const std::string &command, int *exitCode = nullptr)
{
    std::string output;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        if (exitCode)
            *exitCode = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

inline std::string quote(const QString &path)
{
    std::string s = path.toStdString();
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

inline QString fixture(const QString &relative)
{
    return QStringLiteral(KV_FIXTURES) + QLatin1Char('/') + relative;
}

inline bool haveFixtures()
{
    return QFile::exists(fixture(QStringLiteral("xbase/rooms.dbf")));
}

} // namespace kvtest
