#pragma once
// Helpers shared by the two list texts: splitting into lines and writing
// the pairs of one line.
#include <QString>
#include <QStringList>

namespace kv::docs {

class ListLines {
public:
    // The non-blank lines, without their line-break characters.
    static QStringList split(const QString &text);
    // A value that can stand between double quotes on one line: double
    // quotes become single quotes (conditions write strings with those
    // anyway) and line breaks become blanks.
    static QString quotable(const QString &value);
    // Key="value"
    static QString quoted(const char *key, const QString &value);
    // Key=value
    static QString bare(const char *key, const QString &value);
    // The pairs separated by ", ", closed by ";".
    static QString line(const QStringList &pairs);
};

} // namespace kv::docs
