// Builds the help documents of the data set: every Markdown text of the
// source directory becomes a document in the native format, and the
// reference of the language's functions is made from its tables.
#include "HelpDocuments.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3 || args[0] != QLatin1String("build")) {
        std::fputs("Использование: kvhelp build КАТАЛОГ_ТЕКСТОВ КАТАЛОГ_СПРАВКИ\n", stderr);
        return 2;
    }
    QString error;
    if (!kv::reports::HelpDocuments::build(args[1], args[2], &error)) {
        std::fputs((error + QLatin1Char('\n')).toUtf8().constData(), stderr);
        return 1;
    }
    return 0;
}
