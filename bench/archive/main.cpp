// Saving a data root into a ZIP archive and restoring it, against Info-ZIP's
// zip -r and unzip of the same files in the same run, with and without a
// password.
//   bench_archive [--orders N]   (default 1 000 000)
#include "ArchiveRestore.h"
#include "ArchiveSave.h"
#include "BenchClock.h"
#include "RootConfig.h"
#include "Table.h"
#include "TestRoot.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

using kv::dbf::Table;

using kvbench::seconds;

namespace {

std::string quote(const QString &s)
{
    // Wraps the path in single quotes so the shell keeps a temporary path that contains spaces as
    // one word.
    return "'" + s.toStdString() + "'";
}

void shell(const std::string &command)
{
    // Any non-zero status, such as zip or unzip being absent, ends the whole bench with status 1
    // instead of printing a figure for a failed step.
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

void fillRoot(const QString &root, uint32_t orders)
{
    kvtest::makeRoot(root, QString::fromLatin1(kv::storage::RootConfig::kDefaultUsersTablePassword));
    QDir(root).mkpath(QStringLiteral("Sablon"));
    QDir(root).mkpath(QStringLiteral("ARC"));
    // Forty templates of 2000 lines each give the archive a folder of many text files beside the
    // tables.
    for (int i = 0; i < 40; ++i) {
        QFile f(root + QStringLiteral("/Sablon/form%1.rtf").arg(i));
        f.open(QIODevice::WriteOnly);
        for (int line = 0; line < 2000; ++line)
            f.write(QStringLiteral("{\\pard Поле %1 строки %2\\par}\n").arg(i).arg(line).toUtf8());
    }
    Table pp;
    pp.open(root + QStringLiteral("/DBF/PP.dbf"), Table::Mode::Exclusive);
    pp.setOemTranslation(true);
    pp.openIndex();
    pp.beginBatch();
    // Values repeat with periods of 5000 for NUM, 10 for ORG_PLAT, 100000 for ORG_POL and 3650
    // days for DAT, so row 5000 has NUM 1 again.
    for (uint32_t i = 0; i < orders; ++i) {
        pp.append();
        pp.setInteger(QStringLiteral("NUM"), i % 5000 + 1);
        pp.setInteger(QStringLiteral("ORG_PLAT"), i % 10 + 1);
        pp.setInteger(QStringLiteral("ORG_POL"), i % 100000 + 1);
        pp.setDate(QStringLiteral("DAT"), QDate(2015, 1, 1).addDays(int(i % 3650)));
        pp.setNumber(QStringLiteral("SUM"), double(i % 100000) + 0.5);
        pp.setText(QStringLiteral("WHAT"), QStringLiteral("Оплата по счету № %1, НДС не облагается").arg(i));
        pp.post();
    }
    pp.endBatch();
}

void print(const char *figure, uint32_t orders, double ours, const char *peer, double theirs)
{
    // The ratio is ours over theirs: 2.0 s against 1.0 s prints ratio=2.00, so a value above 1
    // means slower than the peer; a zero peer time prints 0.
    std::printf(
        "%s_%u ours=%.3f %s=%.3f ratio=%.2f\n", figure, orders, ours, peer, theirs, theirs > 0 ? ours / theirs : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    uint32_t orders = 1000000;
    // A flag in last position with no value after it is ignored; a value that is not a number
    // makes stoul throw.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--orders") == 0)
            orders = uint32_t(std::stoul(argv[i + 1]));
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kvbench-archive-XXXXXX"));
    const QString root = work.path() + QStringLiteral("/root");
    std::fprintf(stderr, "building a root of %u orders...\n", orders);
    fillRoot(root, orders);
    // The shell expands these globs after the cd into the root, so zip stores paths relative to
    // the root.
    const std::string files = "DBF/*.dbf DBF/*.fpt Sablon";

    // Two passes: the empty password first, then one whose text matches the -P argument given to
    // zip and unzip.
    for (const QString &password : {QString(), QStringLiteral("secret")}) {
        const bool secret = !password.isEmpty();
        const QString ours = work.path() + QStringLiteral("/ours.zip");
        const QString theirs = work.path() + QStringLiteral("/theirs.zip");
        // Both archives are deleted before each pass because zip -r adds to an existing archive
        // instead of replacing it.
        QFile::remove(ours);
        QFile::remove(theirs);
        const double save = seconds([&] { kv::storage::ArchiveSave(root).save(ours, password); });
        const double zip = seconds([&] {
            shell("cd " + quote(root) + " && zip -q -r " + (secret ? "-P secret " : "") + quote(theirs) + " " + files);
        });
        print(secret ? "archive_save_password" : "archive_save", orders, save, "zip", zip);

        const QString out = work.path() + QStringLiteral("/unzipped");
        const double restore = seconds([&] { kv::storage::ArchiveRestore(root).restore(ours, password); });
        const double unzip = seconds([&] {
            shell("unzip -q -o " + std::string(secret ? "-P secret " : "") + quote(theirs) + " -d " + quote(out));
        });
        print(secret ? "archive_restore_password" : "archive_restore", orders, restore, "unzip", unzip);
        // Removes unzip's output so the second pass extracts into an empty folder again.
        QDir(out).removeRecursively();
    }
    return 0;
}
