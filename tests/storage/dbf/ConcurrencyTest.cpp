// Several real processes on one table: shared appends stay intact, and
// exclusive and shared opens exclude each other.
#include "DbfError.h"
#include "EngineSettings.h"
#include "PosixFile.h"
#include "Table.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv::dbf;

namespace {

constexpr int kPerProcess = 10000;

// Runs body in a child process; returns its pid. The child's exit status is
// 0 when body returned true.
template <typename Body> pid_t spawn(Body body)
{
    // The child runs body and leaves through _exit, so it never returns into the test runner. An
    // exception counts as failure and gives exit status 1.
    const pid_t pid = ::fork();
    if (pid == 0) {
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
            ok = false;
        }
        ::_exit(ok ? 0 : 1);
    }
    return pid;
}

int waitFor(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal yields -1, which fails every ASSERT_EQ against 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Two forked children each append kPerProcess records to the same table at once; the parent then
// checks that all 2 × 10000 records arrived whole, that no (WHO, SEQ) pair was lost or repeated,
// and that both tags still pass check().
TEST(ConcurrencyTest, TwoProcessesAppendingLeaveEveryRecordAndAConsistentIndex)
{
    kvtest::ScratchDir dir;
    const QString path = dir.path(QStringLiteral("shared.dbf"));
    Table::create(path, {{"WHO", 'N', 1, 0, 0}, {"SEQ", 'N', 6, 0, 0}, {"NAME", 'C', 30, 0, 0}});
    {
        Table t;
        t.open(path, Table::Mode::Exclusive);
        // For WHO 2, SEQ 9999 the key is "2" followed by SEQ right-aligned in six places, "
        // 9999", giving "2  9999", the value sought below.
        t.createTag(QStringLiteral("BYSEQ"), QStringLiteral("str(WHO,1)+str(SEQ,6)"));
        t.createTag(QStringLiteral("BYNAME"), QStringLiteral("upper(NAME)"));
    }
    // Each call builds a closure that copies who. The child holds its own copy of path after fork,
    // so capturing by reference is enough.
    auto appender = [&](int who) {
        return [&, who] {
            Table t;
            t.open(path, Table::Mode::Shared);
            t.openIndex();
            for (int i = 0; i < kPerProcess; ++i) {
                t.append();
                t.setInteger(QStringLiteral("WHO"), who);
                t.setInteger(QStringLiteral("SEQ"), i);
                t.setText(QStringLiteral("NAME"), QStringLiteral("Процесс %1 запись %2").arg(who).arg(i));
                t.post();
            }
            return true;
        };
    };
    const pid_t a = spawn(appender(1));
    const pid_t b = spawn(appender(2));
    ASSERT_EQ(waitFor(a), 0);
    ASSERT_EQ(waitFor(b), 0);

    Table t;
    t.open(path, Table::Mode::Shared);
    t.openIndex();
    // An exact count shows that no append from one process overwrote a record from the other.
    ASSERT_EQ(t.recordCount(), uint32_t(2 * kPerProcess));
    // The set catches duplicates: its size reaches 20000 only if every (WHO, SEQ) pair occurs
    // exactly once. Comparing NAME catches records with mixed fields.
    std::set<std::pair<int, int>> seen;
    t.setFastRead(true);
    for (bool ok = t.first(); ok; ok = t.next()) {
        const int who = int(t.integer(QStringLiteral("WHO")));
        const int seq = int(t.integer(QStringLiteral("SEQ")));
        EXPECT_EQ(t.text(QStringLiteral("NAME")), QStringLiteral("Процесс %1 запись %2").arg(who).arg(seq));
        seen.emplace(who, seq);
    }
    t.setFastRead(false);
    EXPECT_EQ(seen.size(), size_t(2 * kPerProcess));
    const QStringList faults = t.check();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    t.setOrder(QStringLiteral("byseq"));
    // This is the last key written by process 2, so it is found only if that process's index
    // updates survived.
    EXPECT_TRUE(t.seek(QStringLiteral("2  9999")));
    EXPECT_EQ(t.visibleCount(), uint32_t(2 * kPerProcess));
}

TEST(ConcurrencyTest, ExclusiveAndSharedOpensExcludeEachOther)
{
    kvtest::ScratchDir dir;
    const QString path = dir.path(QStringLiteral("t.dbf"));
    Table::create(path, {{"A", 'C', 5, 0, 0}});

    // The loop runs both ways: a shared child against an exclusive parent, then an exclusive child
    // against a shared parent.
    for (const Table::Mode childMode : {Table::Mode::Shared, Table::Mode::Exclusive}) {
        int ready[2], release[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(release), 0);
        // The ready pipe tells the parent the child holds the table. The release pipe keeps the
        // child holding it until the parent has tried its own open.
        const pid_t child = spawn([&] {
            Table t;
            t.open(path, childMode);
            char c = 1;
            (void)!::write(ready[1], &c, 1);
            (void)!::read(release[0], &c, 1);
            return true;
        });
        char c;
        // This read blocks until the child's open has succeeded, so the parent's attempt always
        // meets a held lock.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);

        const Table::Mode wanted = childMode == Table::Mode::Shared ? Table::Mode::Exclusive : Table::Mode::Shared;
        Table t;
        try {
            t.open(path, wanted);
            ADD_FAILURE() << "opened while another process holds the table";
        } catch (const DbfError &e) {
            EXPECT_EQ(e.kind(), DbfError::Kind::Locked);
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        (void)!::write(release[1], &c, 1);
        EXPECT_EQ(waitFor(child), 0);
        // After the child exits, its lock is gone and the same open must succeed.
        EXPECT_NO_THROW(t.open(path, wanted)) << "free again once the other process is gone";
        t.close();
        // All four ends are closed on each pass; the child's copies closed when it exited.
        for (int fd : {ready[0], ready[1], release[0], release[1]})
            ::close(fd);
    }
}

// Locks belong to each Table object, not to the process, so two shared opens in one process both
// keep the table from exclusive use.
TEST(ConcurrencyTest, TwoOpensInOneProcessExcludeEachOtherToo)
{
    kvtest::ScratchDir dir;
    const QString path = dir.path(QStringLiteral("t.dbf"));
    Table::create(path, {{"A", 'C', 5, 0, 0}});
    Table first, second, third;
    first.open(path, Table::Mode::Shared);
    second.open(path, Table::Mode::Shared);
    EXPECT_THROW(third.open(path, Table::Mode::Exclusive), DbfError);
    first.close(); // closing one object must not free the other's lock
    EXPECT_THROW(third.open(path, Table::Mode::Exclusive), DbfError);
    second.close();
    EXPECT_NO_THROW(third.open(path, Table::Mode::Exclusive));
    // While third holds the table exclusively, even a shared reopen of first is refused.
    EXPECT_THROW(first.open(path, Table::Mode::Shared), DbfError);
}

// The reader does not reopen the table, yet sees the record count and contents that the writer
// posted.
TEST(ConcurrencyTest, SharedReaderSeesRecordsAnotherObjectAppended)
{
    kvtest::ScratchDir dir;
    const QString path = dir.path(QStringLiteral("t.dbf"));
    Table::create(path, {{"A", 'N', 5, 0, 0}});
    Table writer, reader;
    writer.open(path);
    reader.open(path);
    EXPECT_EQ(reader.recordCount(), 0u);
    writer.append();
    writer.setInteger(QStringLiteral("A"), 42);
    writer.post();
    EXPECT_EQ(reader.recordCount(), 1u);
    ASSERT_TRUE(reader.first());
    EXPECT_EQ(reader.integer(QStringLiteral("A")), 42);
}

// A read session holds the update lock for its whole walk and gives it back
// at its end, also when fast reading was switched on and off inside it.
TEST(ConcurrencyTest, ReadSessionHoldsTheUpdateLockOnlyWhileItLasts)
{
    kvtest::ScratchDir dir;
    const QString path = dir.path(QStringLiteral("t.dbf"));
    Table::create(path, {{"A", 'N', 5, 0, 0}});
    Table table;
    table.open(path);
    for (int i = 1; i <= 3; ++i) {
        table.append();
        table.setInteger(QStringLiteral("A"), i);
        table.post();
    }
    // This is a second, separate handle on the file, used only to probe the lock the test names
    // the update lock.
    PosixFile other = PosixFile::open(path, PosixFile::Access::ReadWrite);
    constexpr uint64_t updateLock = 0x7FFFFFFD;
    // The probe takes the write lock and frees it at once. It returns true only when nothing holds
    // the update lock.
    const auto writerMayGo = [&] {
        if (!other.tryLock(updateLock, PosixFile::LockType::Write))
            return false;
        other.unlock(updateLock);
        return true;
    };
    // Each pass walks the three records inside a session, first with plain reads, then with fast
    // reading switched on inside it.
    for (const bool fastInside : {false, true}) {
        {
            Table::ReadSession session(table);
            if (fastInside)
                table.setFastRead(true);
            int seen = 0;
            for (bool ok = table.first(); ok; ok = table.next())
                ++seen;
            EXPECT_EQ(seen, 3);
            EXPECT_FALSE(writerMayGo()) << "fast read inside: " << fastInside;
        }
        // Fast reading may outlive the session that saw it switched on.
        table.setFastRead(false);
        EXPECT_TRUE(writerMayGo()) << "fast read inside: " << fastInside;
    }
    // A change inside a session writes and leaves the session reading.
    {
        Table::ReadSession session(table);
        table.first();
        table.setInteger(QStringLiteral("A"), 9);
        table.post();
        // The lock is still held after the post.
        EXPECT_FALSE(writerMayGo());
    }
    EXPECT_TRUE(writerMayGo());
}
