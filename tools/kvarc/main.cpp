// kvarc: saves a data root into a ZIP archive and restores it, for
// administrators and scheduled backups. The same code as the program's
// archive windows; the exit status is non-zero on any failure.
#include "ArchiveContents.h"
#include "ArchiveError.h"
#include "ArchiveRestore.h"
#include "ArchiveSave.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: kvarc save ROOT [ARCHIVE] [--password-file F]\n"
               "       kvarc restore ROOT ARCHIVE [--password-file F]\n",
        stderr);
    return 2;
}

void say(FILE *to, const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), to);
}

// The password is the file's first line, blanks around it dropped as the
// windows drop them from their field. It never comes on the command line,
// where other users could read it.
bool readPassword(const QString &path, QString &password)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        say(stderr, QStringLiteral("kvarc: не могу прочитать файл пароля %1").arg(path));
        return false;
    }
    password = QString::fromUtf8(f.readLine()).trimmed();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString password;
    const int at = int(args.indexOf(QStringLiteral("--password-file")));
    if (at >= 0) {
        if (at + 1 >= args.size())
            return usage();
        if (!readPassword(args.at(at + 1), password))
            return 1;
        args.remove(at, 2);
    }
    if (args.size() < 2)
        return usage();
    const QString command = args.at(0);
    const QString root = QDir(args.at(1)).absolutePath();
    if (!QFileInfo(root).isDir()) {
        say(stderr, QStringLiteral("kvarc: нет каталога %1").arg(root));
        return 1;
    }
    try {
        if (command == QLatin1String("save") && args.size() <= 3) {
            const QString archive = args.size() == 3
                ? QFileInfo(args.at(2)).absoluteFilePath()
                : kv::storage::ArchiveContents::dayArchivePath(root, QDate::currentDate());
            kv::storage::ArchiveSave(root).save(archive, password);
            say(stdout, archive);
            return 0;
        }
        if (command == QLatin1String("restore") && args.size() == 3) {
            kv::storage::ArchiveRestore(root).restore(QFileInfo(args.at(2)).absoluteFilePath(), password);
            return 0;
        }
    } catch (const kv::storage::ArchiveError &e) {
        say(stderr, QStringLiteral("kvarc: ") + e.message());
        return 1;
    } catch (const std::exception &e) {
        say(stderr, QStringLiteral("kvarc: ") + QString::fromUtf8(e.what()));
        return 1;
    }
    return usage();
}
