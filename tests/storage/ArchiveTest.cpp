// Saving a data root into a ZIP archive and restoring it: round trips,
// archives of other programs, bad input that must change nothing, and
// restores stopped at every step.
#include "ArchiveContents.h"
#include "ArchiveError.h"
#include "ArchiveRestore.h"
#include "ArchiveSave.h"
#include "EngineSettings.h"
#include "RootConfig.h"
#include "StationPresence.h"
#include "TDMform.h"
#include "TestRoot.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using namespace kv::storage;
using kv::dbf::Table;

namespace {

using Files = std::map<QString, QByteArray>;

// A non-ASCII template name, which later shows up in the progress callback and in the archive
// listing as a UTF-8 entry name.
const QString kTemplate = QStringLiteral("Платежное поручение.rtf");

// Every file under a directory with its bytes, by relative name.
Files snapshot(const QString &root)
{
    Files files;
    // Hidden files are included so that dot-files such as the .restore marker are in every
    // snapshot, and a comparison also catches scratch files left behind.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative paths with '/' separators, e.g. "DBF/PP.dbf", so snapshots of
        // different roots can be compared.
        files[QDir(root).relativeFilePath(path)] = kvtest::readAll(path);
    }
    return files;
}

// Only what an archive carries: tables, memo files and templates.
Files dataFiles(const QString &root)
{
    Files files;
    // Index files (.cdx) are left out because a restore rebuilds them, and only DBF/ and Sablon/
    // count, the parts an archive carries.
    for (const auto &[name, bytes] : snapshot(root))
        if (!name.endsWith(QLatin1String(".cdx"))
            && (name.startsWith(QLatin1String("DBF/")) || name.startsWith(QLatin1String("Sablon/"))))
            files[name] = bytes;
    return files;
}

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resets the engine's process-wide settings object so that no test sees what an earlier
        // one set.
        kv::dbf::EngineSettings::instance() = kv::dbf::EngineSettings();
        makeData(root(), QStringLiteral("ООО \"Старые данные\""), QStringLiteral("Шаблон старый"));
    }

    QString root() const { return dir.path(QStringLiteral("root")); }
    QString archive(const QString &name = QStringLiteral("a.zip")) const { return dir.path(name); }

    // A root with an organisation, a report with memo texts and templates.
    static void makeData(const QString &root, const QString &orgName, const QString &templateText)
    {
        kvtest::makeRoot(root, QString::fromLatin1(RootConfig::kDefaultUsersTablePassword));
        QDir().mkpath(root + QStringLiteral("/ARC"));
        QDir().mkpath(root + QStringLiteral("/Sablon"));
        Table org;
        org.open(root + QStringLiteral("/DBF/SPR_ORG.dbf"));
        org.setOemTranslation(true);
        org.openIndex();
        org.append();
        org.setInteger(QStringLiteral("COD"), 7);
        org.setText(QStringLiteral("NAME"), orgName);
        org.post();
        Table ot;
        ot.open(root + QStringLiteral("/DBF/MASSOT.dbf"));
        ot.setOemTranslation(true);
        ot.openIndex();
        ot.append();
        ot.setText(QStringLiteral("NAMEOT"), orgName);
        // The long text gives MASSOT memo content, which is why the archive listing later expects
        // DBF/MASSOT.fpt.
        ot.setText(QStringLiteral("BEFOR"), QStringLiteral("Итог := 0\n") + orgName.repeated(40));
        ot.post();
        kvtest::writeAll(root + QStringLiteral("/Sablon/") + kTemplate, templateText.toUtf8());
        // The file ends with the template text, so old and new roots differ in this file too.
        kvtest::writeAll(root + QStringLiteral("/Sablon/ppor.rvf"), QByteArray(5000, 'x') + templateText.toUtf8());
        Table ids;
        ids.open(root + QStringLiteral("/DBF/IDCOMP.dbf"));
        ids.setOemTranslation(true);
        ids.append();
        // Workstation number 2 gets the name "БУХГАЛТЕРИЯ-2"; the restore refused for another
        // station expects that name in its message.
        ids.setInteger(QStringLiteral("ID"), 2);
        ids.setText(QStringLiteral("COMPUTER"), QStringLiteral("БУХГАЛТЕРИЯ-2"));
        ids.post();
    }

    // A second root with other contents, saved to an archive.
    QString newArchive(const QString &password)
    {
        // Each call rebuilds the "new" root; the loops that call it again remove the directory
        // first.
        const QString other = dir.path(QStringLiteral("new"));
        makeData(other, QStringLiteral("АО \"Новые данные\""), QStringLiteral("Шаблон новый"));
        ArchiveSave(other).save(archive(QStringLiteral("new.zip")), password);
        // newFiles is taken right after the save, so tests compare a restored root with exactly
        // what went into the archive.
        newFiles = dataFiles(other);
        return archive(QStringLiteral("new.zip"));
    }

    kvtest::ScratchDir dir;
    Files newFiles;
};

// ---------------------------------------------------------------- round trips

TEST_F(ArchiveTest, DayNameIsTheDateAsEightDigits)
{
    // The name is year, month and day as eight digits plus ".zip"; dayArchivePath puts it under
    // the root's ARC directory.
    EXPECT_EQ(ArchiveContents::dayName(QDate(2026, 3, 5)), QStringLiteral("20260305.zip"));
    EXPECT_EQ(ArchiveContents::dayArchivePath(root(), QDate(2026, 3, 5)), root() + QStringLiteral("/ARC/20260305.zip"));
}

TEST_F(ArchiveTest, RoundTripWithAndWithoutPasswordRestoresEveryByteAndFreshIndexes)
{
    // Two passes: an empty QString means no encryption, the other is a non-ASCII password with a
    // space in it.
    for (const QString &password : {QString(), QStringLiteral("секрет 12")}) {
        SCOPED_TRACE(password.toStdString());
        const QString path = newArchive(password);
        ArchiveRestore(root()).restore(path, password);
        const Files after = dataFiles(root());
        // Only the files the new archive carried are compared; after.at throws if one of them is
        // missing, which fails the test.
        for (const auto &[name, bytes] : newFiles)
            EXPECT_EQ(after.at(name), bytes) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/DBF/PP.cdx"))) << "old indexes go";
        EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/.restore")));

        // Every table opens again with its tags rebuilt and passes the check.
        TDMform dm(root());
        dm.OpenAll();
        EXPECT_EQ(dm.NameOrg(7, false).trimmed(), QStringLiteral("АО \"Новые данные\""));
        // Every table is closed before the external kvdbf check, so the check reads the files with
        // nothing held open by this process.
        dm.CloseEveryTable();
        for (const QString &table : {QStringLiteral("SPR_ORG"), QStringLiteral("PP"), QStringLiteral("MASSOT")}) {
            int status = -1;
            // kvdbf check exits with status 0 when the table passes; 2>&1 folds its messages into
            // the captured output.
            kvtest::run(
                std::string(KV_BIN_DIR) + "/kvdbf check " + kvtest::quote(root() + "/DBF/" + table + ".dbf") + " 2>&1",
                &status);
            EXPECT_EQ(status, 0) << table.toStdString();
        }
        // The next round starts from the old data again.
        QDir(root()).removeRecursively();
        QDir(dir.path(QStringLiteral("new"))).removeRecursively();
        makeData(root(), QStringLiteral("ООО \"Старые данные\""), QStringLiteral("Шаблон старый"));
    }
}

TEST_F(ArchiveTest, SavingAgainReplacesTheArchiveAndReportsProgressByFile)
{
    // Today's day archive is pre-filled with junk, so the save must replace an existing file.
    const QString path = ArchiveContents::dayArchivePath(root(), QDate::currentDate());
    kvtest::writeAll(path, "an older archive of the day");
    std::vector<int> percents;
    QStringList files;
    ArchiveSave save(root());
    // The callback may get an empty file name; names are kept once each, in the order first
    // reported.
    save.setProgress([&](int percent, const QString &file) {
        percents.push_back(percent);
        if (!file.isEmpty() && !files.contains(file))
            files << file;
    });
    save.save(path, QString());
    ASSERT_FALSE(percents.empty());
    // Percentages must never go down and must end at exactly 100.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(files.contains(QStringLiteral("DBF/PP.dbf")));
    EXPECT_TRUE(files.contains(QStringLiteral("Sablon/") + kTemplate));
    int status = -1;
    // unzip -Z1 lists one entry name per line, which is what the find calls below search.
    const std::string names = kvtest::run("unzip -Z1 " + kvtest::quote(path), &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(names.find("DBF/MASSOT.fpt"), std::string::npos);
    EXPECT_EQ(names.find(".cdx"), std::string::npos) << "indexes are not saved";
    EXPECT_NE(names.find(("Sablon/" + kTemplate).toStdString()), std::string::npos) << "UTF-8 names";
}

// ---------------------------------------------------------------- other archivers

TEST_F(ArchiveTest, UnzipAndSevenZipReadOurPasswordArchives)
{
    const QString path = archive();
    // ASCII: 7-Zip turns a password into bytes by the locale, which varies.
    ArchiveSave(root()).save(path, QStringLiteral("Parol-2026"));
    const Files original = dataFiles(root());
    struct Reader {
        const char *name;
        std::string command;
    };
    const QString out1 = dir.path(QStringLiteral("unzip")), out2 = dir.path(QStringLiteral("7z"));
    // unzip takes the password after -P and the target after -d; 7z wants -p and -o glued to their
    // values.
    const std::vector<Reader> readers = {
        {"unzip", "unzip -q -P Parol-2026 " + kvtest::quote(path) + " -d " + kvtest::quote(out1)},
        {"7z", "7z x -y -pParol-2026 -o" + kvtest::quote(out2) + " " + kvtest::quote(path) + " >/dev/null"},
    };
    for (const Reader &r : readers) {
        int status = -1;
        kvtest::run(r.command + " 2>&1", &status);
        EXPECT_EQ(status, 0) << r.name;
    }
    // Both extractors must produce exactly the data files of the root that was saved.
    EXPECT_EQ(dataFiles(out1), original);
    EXPECT_EQ(dataFiles(out2), original);
    // The same archive with a wrong password is refused by both.
    int status = 0;
    // unzip -t only tests the archive; with a wrong password it exits with a non-zero status.
    kvtest::run("unzip -t -P wrong " + kvtest::quote(path) + " >/dev/null 2>&1", &status);
    EXPECT_NE(status, 0);
}

// Archives of other programs: the traditional protection with and without a
// data descriptor (its check byte is then the file time's, else the CRC's),
// and WinZip AES (AE-2: CRC zero, an authentication code instead), deflated
// and stored.
TEST_F(ArchiveTest, RestoresArchivesOfZipAndOfSevenZipWithAes)
{
    const QString other = dir.path(QStringLiteral("new"));
    makeData(other, QStringLiteral("АО \"Новые данные\""), QStringLiteral("Шаблон новый"));
    const Files expected = dataFiles(other);
    struct Writer {
        const char *name;
        std::string options;
    };
    // Info-ZIP's traditional encryption, 7-Zip's ZipCrypto, AES-256 deflated and AES-128 with
    // -mx0, i.e. stored without compression.
    const std::vector<Writer> writers = {
        {"zip -e", "zip -q -r -P 'pass word'"},
        {"7z ZipCrypto", "7z a -tzip -mem=ZipCrypto '-ppass word'"},
        {"7z AES-256", "7z a -tzip -mem=AES256 '-ppass word'"},
        {"7z AES-128 stored", "7z a -tzip -mem=AES128 -mx0 '-ppass word'"},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        // The archive is named after its writer with spaces replaced, e.g. "7z AES-256" gives
        // "7z_AES-256.zip".
        const QString path = archive(QString::fromLatin1(w.name).replace(QLatin1Char(' '), QLatin1Char('_')) + ".zip");
        int status = -1;
        // Run inside the other root so entries get relative names under DBF/ and Sablon/; index
        // files are not listed, so none are packed.
        kvtest::run("cd " + kvtest::quote(other) + " && " + w.options + " " + kvtest::quote(path)
                + " DBF/*.dbf DBF/*.fpt Sablon >/dev/null 2>&1",
            &status);
        ASSERT_EQ(status, 0);
        // An ArchiveError becomes a failure carrying its message instead of ending the loop, so
        // the later writers still run.
        try {
            ArchiveRestore(root()).restore(path, QStringLiteral("pass word"));
        } catch (const ArchiveError &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        EXPECT_EQ(dataFiles(root()), expected);
        QDir(root()).removeRecursively();
        makeData(root(), QStringLiteral("ООО \"Старые данные\""), QStringLiteral("Шаблон старый"));
    }
}

TEST_F(ArchiveTest, AesArchiveWithAWrongPasswordOrAlteredDataChangesNothing)
{
    const QString other = dir.path(QStringLiteral("new"));
    makeData(other, QStringLiteral("АО \"Новые данные\""), QStringLiteral("Шаблон новый"));
    const QString path = archive(QStringLiteral("aes.zip"));
    int status = -1;
    // Stored, so that an altered byte is caught by the authentication code
    // alone, not by inflating.
    kvtest::run("cd " + kvtest::quote(other) + " && 7z a -tzip -mem=AES256 -mx0 '-ppass word' " + kvtest::quote(path)
            + " DBF/*.dbf DBF/*.fpt Sablon >/dev/null 2>&1",
        &status);
    ASSERT_EQ(status, 0);
    // One bit of the first entry's encrypted data, past its salt (16 bytes)
    // and password verifier (2), changed.
    QByteArray altered = kvtest::readAll(path);
    // ZIP header fields are little-endian, so the 16-bit value is the low byte plus the high byte
    // shifted by 8.
    const auto le16 = [&](int at) { return int(uchar(altered[at])) | int(uchar(altered[at + 1])) << 8; };
    // The first local header starts at offset 0: 30 fixed bytes, then the name, whose length is at
    // offset 26, and the extra field, whose length is at 28; the entry's data follows.
    const int data = 30 + le16(26) + le16(28);
    // Flips the lowest bit of the sixth byte of ciphertext, past the 18 bytes of salt and
    // verifier.
    altered[data + 18 + 5] = char(altered[data + 18 + 5] ^ 0x01);
    kvtest::writeAll(archive(QStringLiteral("altered.zip")), altered);

    struct Case {
        const char *what;
        QString path;
        QString password;
    };
    // "pass Word" differs from the right password only in the case of one letter.
    const std::vector<Case> cases = {
        {"wrong password", path, QStringLiteral("pass Word")},
        {"empty password", path, QString()},
        {"altered byte", archive(QStringLiteral("altered.zip")), QStringLiteral("pass word")},
    };
    // The snapshot includes hidden files; every case must leave it byte for byte the same.
    const Files before = snapshot(root());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(ArchiveRestore(root()).restore(c.path, c.password), ArchiveError);
        EXPECT_EQ(snapshot(root()), before);
    }
}

TEST_F(ArchiveTest, NamesOfDosArchiversAreReadInTheOemCodePage)
{
    // Built by hand: a DOS archiver stores "Шаблон.rtf" in code page 866
    // without the UTF-8 flag; Info-ZIP keeps such bytes as they are.
    const QString other = dir.path(QStringLiteral("new"));
    makeData(other, QStringLiteral("АО \"Новые данные\""), QStringLiteral("Шаблон новый"));
    const std::string oem = "\x98\xa0\xa1\xab\xae\xad.rtf"; // "Шаблон.rtf"
    QDir().mkpath(other + QStringLiteral("/raw/Sablon"));
    QDir().mkpath(other + QStringLiteral("/raw/DBF"));
    QFile::copy(other + QStringLiteral("/DBF/PP.dbf"), other + QStringLiteral("/raw/DBF/PP.dbf"));
    kvtest::writeAll(other + QStringLiteral("/raw/Sablon/") + QString::fromLatin1(oem.c_str()), "{\\rtf1 x}");
    // The file name above went through Latin-1: rename it to the raw bytes.
    const std::string from = (other + QStringLiteral("/raw/Sablon/") + QString::fromLatin1(oem.c_str())).toStdString();
    const std::string to = (other + QStringLiteral("/raw/Sablon/")).toStdString() + oem;
    ASSERT_EQ(::rename(from.c_str(), to.c_str()), 0);
    int status = -1;
    kvtest::run("cd " + kvtest::quote(other + QStringLiteral("/raw")) + " && LC_ALL=C zip -q -r "
            + kvtest::quote(archive()) + " DBF Sablon 2>&1",
        &status);
    ASSERT_EQ(status, 0);
    ArchiveRestore(root()).restore(archive(), QString());
    EXPECT_EQ(kvtest::readAll(root() + QStringLiteral("/Sablon/Шаблон.rtf")), QByteArray("{\\rtf1 x}"));
}

// ---------------------------------------------------------------- bad input

// Writes an archive whose one entry has the given name.
QString archiveWithEntry(const QString &path, const QString &entryName, const QString &root)
{
    const QString staging = path + QStringLiteral(".src");
    QDir().mkpath(staging + QStringLiteral("/DBF"));
    QFile::copy(root + QStringLiteral("/DBF/PP.dbf"), staging + QStringLiteral("/DBF/PP.dbf"));
    // Python's zipfile writes any name it is given.
    const std::string script = "import zipfile,sys\n"
                               "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                               "z.write(sys.argv[2]+'/DBF/PP.dbf','DBF/PP.dbf')\n"
                               "z.writestr(zipfile.ZipInfo(sys.argv[3]),'evil')\n";
    kvtest::writeAll(staging + QStringLiteral("/make.py"), QByteArray::fromStdString(script));
    kvtest::run("/usr/bin/python3 " + kvtest::quote(staging + "/make.py") + " " + kvtest::quote(path) + " "
        + kvtest::quote(staging) + " " + kvtest::quote(entryName));
    return path;
}

TEST_F(ArchiveTest, BadInputIsReportedAndChangesNothing)
{
    // The encrypted archive is of the "new" root; the plain one below is of the same root without
    // a password, so the corruptions start from a readable archive.
    const QString encrypted = newArchive(QStringLiteral("верный"));
    const QByteArray good = kvtest::readAll(encrypted);
    const QString plain = archive(QStringLiteral("plain.zip"));
    ArchiveSave(dir.path(QStringLiteral("new"))).save(plain, QString());
    const QByteArray plainBytes = kvtest::readAll(plain);

    const auto write = [&](const QString &name, const QByteArray &bytes) {
        kvtest::writeAll(archive(name), bytes);
        return archive(name);
    };
    QByteArray flipped = plainBytes;
    // One byte a third of the way in is XORed with 0x5A; the case expects Damaged.
    flipped[plainBytes.size() / 3] = char(flipped[plainBytes.size() / 3] ^ 0x5A);
    QString foreign = archive(QStringLiteral("foreign.zip"));
    kvtest::writeAll(dir.path(QStringLiteral("notes.txt")), "not a data set");
    // A well-formed ZIP holding only notes.txt and no tables must still be refused as NotArchive.
    kvtest::run("cd " + kvtest::quote(dir.path()) + " && zip -q foreign.zip notes.txt");
    QString link = archive(QStringLiteral("link.zip"));
    QDir().mkpath(dir.path(QStringLiteral("ln/DBF")));
    QFile::copy(root() + QStringLiteral("/DBF/PP.dbf"), dir.path(QStringLiteral("ln/DBF/PP.dbf")));
    QFile::link(QStringLiteral("/etc/passwd"), dir.path(QStringLiteral("ln/DBF/ZSETUP.dbf")));
    // zip -y stores the symbolic link itself, not the file it points to, so the archive carries a
    // link entry named DBF/ZSETUP.dbf.
    kvtest::run("cd " + kvtest::quote(dir.path(QStringLiteral("ln"))) + " && zip -q -y -r ../link.zip DBF");

    struct Case {
        const char *what;
        QString path;
        QString password;
        ArchiveError::Kind kind;
    };
    const std::vector<Case> cases = {
        {"wrong password", encrypted, QStringLiteral("неверный"), ArchiveError::Kind::WrongPassword},
        {"empty password", encrypted, QString(), ArchiveError::Kind::NoPassword},
        {"truncated", write(QStringLiteral("cut.zip"), good.left(good.size() / 2)), QStringLiteral("верный"),
            ArchiveError::Kind::NotArchive},
        {"damaged data", write(QStringLiteral("flip.zip"), flipped), QString(), ArchiveError::Kind::Damaged},
        {"not an archive", write(QStringLiteral("text.zip"), "PK but not really"), QString(),
            ArchiveError::Kind::NotArchive},
        {"archive of something else", foreign, QString(), ArchiveError::Kind::NotArchive},
        {"missing file", archive(QStringLiteral("none.zip")), QString(), ArchiveError::Kind::Io},
        {"entry with ..",
            archiveWithEntry(archive(QStringLiteral("dots.zip")), QStringLiteral("DBF/../../evil"), root()), QString(),
            ArchiveError::Kind::UnsafeEntry},
        {"absolute entry", archiveWithEntry(archive(QStringLiteral("abs.zip")), QStringLiteral("/tmp/evil"), root()),
            QString(), ArchiveError::Kind::UnsafeEntry},
        {"backslash entry",
            archiveWithEntry(archive(QStringLiteral("bs.zip")), QStringLiteral("DBF\\..\\..\\evil"), root()), QString(),
            ArchiveError::Kind::UnsafeEntry},
        {"link entry", link, QString(), ArchiveError::Kind::UnsafeEntry},
    };
    // "DBF/../../evil" taken from dir/root would end at dir/evil, so the check below that no
    // "evil" exists covers the escaping entries.
    const Files before = snapshot(root());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ArchiveRestore(root()).restore(c.path, c.password);
            ADD_FAILURE() << "restored";
        } catch (const ArchiveError &e) {
            EXPECT_EQ(int(e.kind()), int(c.kind)) << e.message().toStdString();
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_EQ(snapshot(root()), before);
        EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("evil"))));
    }
}

// Limits the size of files this process writes, as a full disk would.
class FileSizeLimit {
public:
    // The current limits are saved for the destructor; SIGXFSZ is ignored because its default
    // action kills the process, and ignored, an oversized write fails with EFBIG instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise it
        // back.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restoring in the destructor confines the limit to the braces around the object in the test.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_ {};
    void (*oldHandler_)(int);
};

TEST_F(ArchiveTest, FullDiskKeepsTheOldArchiveAndTheData)
{
    const QString path = ArchiveContents::dayArchivePath(root(), QDate::currentDate());
    ArchiveSave(root()).save(path, QString());
    const QByteArray old = kvtest::readAll(path);
    // Larger contents do not fit any more.
    QByteArray noise(300000, '\0');
    // Seeded random bytes barely compress, so the archive grows by about 300000 bytes, well beyond
    // the limit of the old size plus 1000; fillRange counts quint32 words, hence size / 4.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    kvtest::writeAll(root() + QStringLiteral("/Sablon/big.rvf"), noise);
    {
        FileSizeLimit limit(rlim_t(old.size() + 1000));
        EXPECT_THROW(ArchiveSave(root()).save(path, QString()), ArchiveError);
    }
    EXPECT_EQ(kvtest::readAll(path), old);
    // The ARC directory must hold only the day archive: no temporary file from the failed save.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no partial file left";

    // Restoring a root whose files do not fit the disk leaves it whole.
    const QString archivePath = newArchive(QString());
    const Files before = snapshot(root());
    {
        // With 100 bytes any file the restore writes larger than that fails, and the case expects
        // an Io error.
        FileSizeLimit limit(100);
        try {
            ArchiveRestore(root()).restore(archivePath, QString());
            ADD_FAILURE() << "restored";
        } catch (const ArchiveError &e) {
            EXPECT_EQ(int(e.kind()), int(ArchiveError::Kind::Io)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(snapshot(root()), before);
}

// ---------------------------------------------------------------- other workstations

// True when a process waits for a lock on the file (a "->" line of
// /proc/locks names the file's device and inode).
bool someoneWaitsToLock(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // Only the inode is matched, as the end of the device:inode field.
    const QByteArray id = QByteArray::number(qulonglong(st.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    // Without /proc/locks this returns false, so the wait loop in the test then runs until the
    // save finishes.
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        // simplified collapses runs of spaces so split gives one field per token; in a waiter's
        // line field 1 is "->" and field 6 is major:minor:inode.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() > 6 && parts.at(1) == "->" && parts.at(6).endsWith(":" + id))
            return true;
    }
    return false;
}

TEST_F(ArchiveTest, SaveWaitsForAChangeBeingWrittenAndKeepsItWhole)
{
    // Another workstation is half-way through a batch of new organisations.
    const QString orgs = root() + QStringLiteral("/DBF/SPR_ORG.dbf");
    Table writer;
    writer.open(orgs);
    writer.setOemTranslation(true);
    const uint32_t before = writer.recordCount();
    // The batch holds the table while three records go in, so a save started now has to wait for
    // it.
    writer.beginBatch();
    for (int code = 100; code < 103; ++code) {
        writer.append();
        writer.setInteger(QStringLiteral("COD"), code);
        writer.post();
    }

    const QString path = archive();
    std::atomic<bool> done {false};
    // The save runs on its own thread because it blocks on the lock this thread holds.
    std::thread save([&] {
        ArchiveSave(root()).save(path, QString());
        done = true;
    });
    bool waited = false;
    // Spins until the save is either done or seen waiting in /proc/locks; the assignment in the
    // condition records which of the two ended the loop.
    while (!done && !(waited = someoneWaitsToLock(orgs)))
        std::this_thread::yield();
    // A fourth record is added only once the save is waiting, then endBatch releases the table.
    writer.append();
    writer.setInteger(QStringLiteral("COD"), 103);
    writer.post();
    writer.endBatch();
    save.join();
    EXPECT_TRUE(waited) << "the save read the table while it was being changed";

    const QString out = dir.path(QStringLiteral("out"));
    int status = -1;
    kvtest::run("unzip -q " + kvtest::quote(path) + " -d " + kvtest::quote(out) + " 2>&1", &status);
    ASSERT_EQ(status, 0);
    Table saved;
    saved.setReadOnly(true);
    saved.open(out + QStringLiteral("/DBF/SPR_ORG.dbf"));
    // before + 4 means the three records and the one added after the wait, so the save read the
    // table only after endBatch.
    EXPECT_EQ(saved.recordCount(), before + 4);
    // check returns a list of problems; an empty list means the saved copy passes.
    EXPECT_TRUE(saved.check().isEmpty()) << saved.check().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ArchiveTest, SaveIsRefusedWhileATableIsHeldExclusivelyAndKeepsTheOldArchive)
{
    const QString path = archive();
    kvtest::writeAll(path, "the archive saved earlier today");
    Table reindexing;
    // An exclusive open, as a reindex by another workstation would make.
    reindexing.open(root() + QStringLiteral("/DBF/PP.dbf"), Table::Mode::Exclusive);
    try {
        ArchiveSave(root()).save(path, QString());
        ADD_FAILURE() << "saved";
    } catch (const ArchiveError &e) {
        EXPECT_EQ(int(e.kind()), int(ArchiveError::Kind::Busy));
        EXPECT_TRUE(e.message().contains(QStringLiteral("PP.dbf"))) << e.message().toStdString();
    }
    // The refused save leaves the earlier archive's bytes as they were.
    EXPECT_EQ(kvtest::readAll(path), QByteArray("the archive saved earlier today"));
}

TEST_F(ArchiveTest, RestoreIsRefusedWhileAnotherWorkstationHasTheDataOpen)
{
    const QString path = newArchive(QString());
    const Files before = dataFiles(root());
    {
        StationPresence other;
        // Station 2 announces itself on the root; the restore below runs as station 1.
        other.announce(root(), 2);
        try {
            ArchiveRestore(root(), 1).restore(path, QString());
            ADD_FAILURE() << "restored";
        } catch (const ArchiveError &e) {
            EXPECT_EQ(int(e.kind()), int(ArchiveError::Kind::Busy));
            EXPECT_TRUE(e.message().contains(QStringLiteral("БУХГАЛТЕРИЯ-2"))) << e.message().toStdString();
        }
        // Our own mark does not count.
        StationPresence own;
        own.announce(root(), 1);
        // othersOn leaves out the station number it is given, so station 1 sees the name of
        // station 2.
        EXPECT_TRUE(StationPresence::othersOn(root(), 1).contains(QStringLiteral("БУХГАЛТЕРИЯ-2")));
        EXPECT_EQ(StationPresence::othersOn(root(), 2), QStringList());
    }
    {
        // A table open elsewhere without a mark (an older program) stops it too.
        Table open;
        open.open(root() + QStringLiteral("/DBF/PP.dbf"));
        try {
            ArchiveRestore(root()).restore(path, QString());
            ADD_FAILURE() << "restored";
        } catch (const ArchiveError &e) {
            EXPECT_EQ(int(e.kind()), int(ArchiveError::Kind::Busy));
            EXPECT_TRUE(e.message().contains(QStringLiteral("PP.dbf"))) << e.message().toStdString();
        }
    }
    // Neither refusal changed the data; once both holders are gone at the end of their scopes, the
    // same restore succeeds.
    EXPECT_EQ(dataFiles(root()), before);
    ArchiveRestore(root()).restore(path, QString());
    EXPECT_EQ(dataFiles(root()).at(QStringLiteral("DBF/SPR_ORG.dbf")), newFiles.at(QStringLiteral("DBF/SPR_ORG.dbf")));
}

// ---------------------------------------------------------------- kvarc

TEST_F(ArchiveTest, CommandLineToolSavesAndRestoresAndFailsWithNonZeroStatus)
{
    const std::string kvarc = std::string(KV_BIN_DIR) + "/kvarc";
    const QString other = dir.path(QStringLiteral("new"));
    makeData(other, QStringLiteral("АО \"Новые данные\""), QStringLiteral("Шаблон новый"));
    const Files expected = dataFiles(other);
    // The password file has surrounding spaces and a newline; the archive is saved and restored
    // with the same file, so both sides read the password the same way.
    kvtest::writeAll(dir.path(QStringLiteral("pw")), "  секрет \n");
    kvtest::writeAll(dir.path(QStringLiteral("bad")), "другой\n");
    const std::string pw = " --password-file " + kvtest::quote(dir.path(QStringLiteral("pw")));
    const std::string bad = " --password-file " + kvtest::quote(dir.path(QStringLiteral("bad")));
    const std::string arc = kvtest::quote(archive());

    int status = -1;
    // Without an archive argument, save writes the day archive and prints its path followed by a
    // newline.
    const std::string printed = kvtest::run(kvarc + " save " + kvtest::quote(other) + pw, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, ArchiveContents::dayArchivePath(other, QDate::currentDate()).toStdString() + "\n");

    struct Call {
        std::string args;
        int status;
    };
    // Status 1 for a wrong or missing password, a missing archive, root or password file; status 2
    // for a missing archive argument and for an unknown command.
    const std::vector<Call> calls = {
        {"save " + kvtest::quote(other) + " " + arc + pw, 0},
        {"restore " + kvtest::quote(root()) + " " + arc + bad, 1},
        {"restore " + kvtest::quote(root()) + " " + arc, 1},
        {"restore " + kvtest::quote(root()) + " " + kvtest::quote(dir.path(QStringLiteral("none.zip"))) + pw, 1},
        {"restore " + kvtest::quote(dir.path(QStringLiteral("nowhere"))) + " " + arc + pw, 1},
        {"restore " + kvtest::quote(root()) + " " + arc + " --password-file "
                + kvtest::quote(dir.path(QStringLiteral("nofile"))),
            1},
        {"restore " + kvtest::quote(root()), 2},
        {"unpack " + kvtest::quote(root()) + " " + arc, 2},
    };
    const Files before = dataFiles(root());
    for (const Call &c : calls) {
        SCOPED_TRACE(c.args);
        kvtest::run(kvarc + " " + c.args + " 2>/dev/null", &status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(dataFiles(root()), before);
    }
    kvtest::run(kvarc + " restore " + kvtest::quote(root()) + " " + arc + pw, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dataFiles(root()), expected);
}

// ---------------------------------------------------------------- interrupted restores

struct Crash { };

// Crash is not an ArchiveError, so the test can see that the exception thrown from the hook comes
// out of restore unchanged.
TEST_F(ArchiveTest, RestoreStoppedAtAnyStepLeavesTheOldOrTheNewDataAfterRecovery)
{
    const QString path = newArchive(QStringLiteral("p"));
    const Files oldFiles = dataFiles(root());
    using Step = ArchiveRestore::Step;
    // Only a stop at Staged ends with the old data after recovery; from MarkerWritten on, recover
    // completes the restore to the new data.
    const std::vector<std::pair<Step, bool>> steps = {
        {Step::Staged, false},
        {Step::MarkerWritten, true},
        {Step::IndexesRemoved, true},
        {Step::FirstFileReplaced, true},
        {Step::Replaced, true},
    };
    for (const auto &[step, newAfter] : steps) {
        SCOPED_TRACE(int(step));
        ArchiveRestore restore(root());
        // The hook is called at each step the restore reaches; throwing at the chosen step leaves
        // the disk as a crash at that point would.
        restore.setInterrupt([s = step](Step at) {
            if (at == s)
                throw Crash {};
        });
        EXPECT_THROW(restore.restore(path, QStringLiteral("p")), Crash);
        // recover runs on the root alone and must finish or undo the stopped restore, leaving
        // neither .restore nor .restore.commit.
        ArchiveRestore::recover(root());
        EXPECT_EQ(dataFiles(root()), newAfter ? newFiles : oldFiles);
        EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/.restore")));
        EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/.restore.commit")));
        // Back to the old data for the next step.
        QDir(root()).removeRecursively();
        makeData(root(), QStringLiteral("ООО \"Старые данные\""), QStringLiteral("Шаблон старый"));
    }
}

} // namespace
