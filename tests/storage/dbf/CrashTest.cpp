// A process killed at random moments while it appends, changes and deletes
// records (as a workstation does, and in a bulk load): after every kill the
// next open finds each record whose write had returned, none that was never
// committed, and a table whose check is clean.
#include "DbfError.h"
#include "EngineSettings.h"
#include "Table.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv::dbf;

namespace {

constexpr int kTrials = 100;
int indexRebuilds = 0; // indexes that no longer opened after a kill

struct RecordState {
    int version = 0;
    bool deleted = false;
    QString memo; // the text the record points to
};
using Model = std::map<int, RecordState>;

QString memoText(int id, int version)
{
    // Lengths that vary with the version, so changes both reuse and move memo blocks.
    return QStringLiteral("Назначение %1 v%2 ").arg(id).arg(version).repeated(1 + (id + version) % 7);
}

void createTable(const QString &path)
{
    Table::create(
        path, {{"ID", 'N', 8, 0, 0}, {"VER", 'N', 5, 0, 0}, {"NAME", 'C', 30, 0, 0}, {"WHAT", 'M', 10, 0, 0}});
    Table t;
    t.open(path, Table::Mode::Exclusive);
    t.createTag(QStringLiteral("BYID"), QStringLiteral("str(ID,8)"));
    t.createTag(QStringLiteral("BYNAME"), QStringLiteral("upper(NAME)+str(VER,5)"));
}

// The child's report line: written with one write(2), so a kill never tears it.
void report(int fd, const std::string &line)
{
    const std::string text = line + '\n';
    [[maybe_unused]] const ssize_t n = ::write(fd, text.data(), text.size());
}

// What the table holds now: id -> state, read in file order.
Model readTable(Table &t, std::map<int, uint32_t> *recnos = nullptr)
{
    Model m;
    const uint32_t count = t.recordCount();
    for (uint32_t r = 1; r <= count; ++r) {
        t.go(r);
        const int id = int(t.integer(QStringLiteral("ID")));
        m[id] = RecordState {int(t.integer(QStringLiteral("VER"))), t.isDeleted(), t.text(QStringLiteral("WHAT"))};
        if (recnos)
            (*recnos)[id] = r;
    }
    return m;
}

RecordState committed(int id, int version)
{
    return RecordState {version, false, memoText(id, version)};
}

void setFields(Table &t, int id, int version)
{
    t.setInteger(QStringLiteral("ID"), id);
    t.setInteger(QStringLiteral("VER"), version);
    t.setText(QStringLiteral("NAME"), QStringLiteral("Организация %1").arg(id % 97));
    t.setText(QStringLiteral("WHAT"), memoText(id, version));
}

// A workstation: one change at a time, each under the change lock.
[[noreturn]] void workstation(const QString &path, int fd, unsigned seed)
{
    std::mt19937 random(seed);
    Table t;
    t.open(path, Table::Mode::Shared);
    t.openIndex();
    std::map<int, uint32_t> recnos;
    Model live = readTable(t, &recnos);
    int nextId = live.empty() ? 1 : live.rbegin()->first + 1;
    for (;;) {
        std::vector<int> alive;
        for (const auto &[id, s] : live)
            if (!s.deleted)
                alive.push_back(id);
        const int dice = int(random() % 10);
        if (dice < 6 || alive.empty()) {
            const int id = nextId++;
            report(fd, "B a " + std::to_string(id) + " 0");
            t.append();
            setFields(t, id, 0);
            t.post();
            recnos[id] = t.recNo();
            live[id] = committed(id, 0);
            report(fd, "E");
        } else {
            const int id = alive[random() % alive.size()];
            t.go(recnos[id]);
            if (dice < 9) {
                const int version = live[id].version + 1;
                report(fd, "B c " + std::to_string(id) + " " + std::to_string(version));
                setFields(t, id, version);
                t.post();
                live[id].version = version;
            } else {
                report(fd, "B d " + std::to_string(id) + " 0");
                t.deleteRecord();
                live[id].deleted = true;
            }
            report(fd, "E");
        }
    }
}

// A bulk load: batches of appends, the index rebuilt at the end of each.
[[noreturn]] void bulkLoader(const QString &path, int fd, unsigned seed)
{
    std::mt19937 random(seed);
    Table t;
    t.open(path, Table::Mode::Exclusive);
    t.openIndex();
    Model live = readTable(t);
    int nextId = live.empty() ? 1 : live.rbegin()->first + 1;
    for (;;) {
        const int batch = 20 + int(random() % 200);
        report(fd, "B b " + std::to_string(nextId) + " " + std::to_string(batch));
        t.beginBulkAppend();
        for (int i = 0; i < batch; ++i) {
            t.append();
            setFields(t, nextId + i, 0);
            t.post();
            if (i % 20 == 0)
                report(fd, "P");
        }
        t.endBulkAppend();
        nextId += batch;
        report(fd, "E");
    }
}

struct Pending {
    char op = 0;
    int id = 0;
    int value = 0; // version for a change, count for a batch
};

// Applies the child's reports to the model; returns the operation still in
// flight (op == 0 when none).
Pending follow(const std::string &line, Model &model, Pending pending)
{
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    if (tag == "B") {
        Pending p;
        std::string op;
        in >> op >> p.id >> p.value;
        p.op = op[0];
        return p;
    }
    if (tag == "X")
        ADD_FAILURE() << "the worker failed: " << line;
    if (tag != "E")
        return pending;
    switch (pending.op) {
    case 'a':
        model[pending.id] = committed(pending.id, 0);
        break;
    case 'c':
        model[pending.id] = committed(pending.id, pending.value);
        break;
    case 'd':
        model[pending.id].deleted = true;
        break;
    case 'b':
        for (int i = 0; i < pending.value; ++i)
            model[pending.id + i] = committed(pending.id + i, 0);
        break;
    default:
        break;
    }
    return Pending {};
}

// Compares the reopened table with the model; an operation in flight may
// have landed whole or not at all, never in part (a record with its old
// fields and the new memo text is a fault). Returns the faults.
std::vector<std::string> verify(const QString &path, const Model &model, const Pending &inFlight)
{
    std::vector<std::string> faults;
    Table t;
    t.open(path, Table::Mode::Shared);
    try {
        t.openIndex();
    } catch (const DbfError &e) {
        if (e.kind() != DbfError::Kind::IndexCorrupt)
            throw;
        // An index that no longer opens is what the start-up repair
        // rebuilds from the table's tag definitions.
        t.close();
        QFile::remove(QFileInfo(path).path() + "/" + QFileInfo(path).completeBaseName() + ".cdx");
        t.open(path, Table::Mode::Exclusive);
        t.createTag(QStringLiteral("BYID"), QStringLiteral("str(ID,8)"));
        t.createTag(QStringLiteral("BYNAME"), QStringLiteral("upper(NAME)+str(VER,5)"));
        ++indexRebuilds;
    }
    for (const QString &f : t.check())
        faults.push_back("check: " + f.toStdString());
    const Model found = readTable(t);
    const auto inFlightHas = [&](int id) {
        if (inFlight.op == 'b')
            return id >= inFlight.id && id < inFlight.id + inFlight.value;
        return inFlight.op != 0 && inFlight.id == id;
    };
    for (const auto &[id, want] : model) {
        const auto it = found.find(id);
        if (it == found.end()) {
            faults.push_back("record " + std::to_string(id) + " lost");
            continue;
        }
        const RecordState &got = it->second;
        const bool asCommitted = got.version == want.version && got.deleted == want.deleted;
        const bool asInFlight = inFlightHas(id)
            && ((inFlight.op == 'c' && got.version == inFlight.value && !got.deleted)
                || (inFlight.op == 'd' && got.deleted && got.version == want.version));
        if (!asCommitted && !asInFlight) {
            faults.push_back("record " + std::to_string(id) + " holds version " + std::to_string(got.version));
            continue;
        }
        // The memo belongs to the state the fields show: the committed text
        // with the committed fields, the new text only with the new fields.
        const QString wantMemo = asCommitted || inFlight.op != 'c' ? want.memo : memoText(id, inFlight.value);
        if (got.memo != wantMemo)
            faults.push_back("record " + std::to_string(id) + " memo differs (version " + std::to_string(got.version)
                + (asCommitted ? ", as committed)" : ", as in flight)"));
    }
    for (const auto &[id, got] : found) {
        if (model.count(id))
            continue;
        if (!(inFlightHas(id) && (inFlight.op == 'a' || inFlight.op == 'b')))
            faults.push_back("record " + std::to_string(id) + " was never committed");
        else if (got.memo != memoText(id, 0))
            faults.push_back("record " + std::to_string(id) + " appended with a torn memo");
    }
    // Readers that go by the file's length must see the same records.
    const QByteArray bytes = kvtest::readAll(path);
    const uint64_t length = uint64_t(bytes.size());
    const uint64_t headerLength = uint8_t(bytes[8]) | uint64_t(uint8_t(bytes[9])) << 8;
    const uint64_t expected = headerLength + uint64_t(t.recordCount()) * uint64_t(t.layout().recordLength()) + 1;
    if (length != expected)
        faults.push_back("file holds " + std::to_string(length) + " bytes, records end at " + std::to_string(expected));
    return faults;
}

struct TrialResult {
    int trials = 0;
    int faults = 0;
};

TrialResult killRepeatedly(
    const QString &path, void (*worker)(const QString &, int, unsigned), int linesBefore, unsigned seed, int freshEvery)
{
    std::mt19937 random(seed);
    Model model;
    TrialResult result;
    for (int trial = 0; trial < kTrials; ++trial) {
        if (trial == 0 || (freshEvery && trial % freshEvery == 0)) {
            for (const char *ext : {".dbf", ".cdx", ".fpt"})
                QFile::remove(QFileInfo(path).path() + "/" + QFileInfo(path).completeBaseName() + ext);
            createTable(path);
            model.clear();
        }
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe");
        const unsigned childSeed = unsigned(random());
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            try {
                worker(path, fds[1], childSeed);
            } catch (const DbfError &e) {
                report(fds[1], "X " + e.message().toStdString());
            } catch (const std::exception &e) {
                report(fds[1], std::string("X ") + e.what());
            }
            ::_exit(3);
        }
        ::close(fds[1]);
        // Kill after a random number of reports: the child is then somewhere
        // inside one of its next writes.
        const int killAfter = 1 + int(random() % unsigned(linesBefore));
        Pending pending;
        std::string buffer;
        int lines = 0;
        bool killed = false;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
            if (n <= 0)
                break;
            buffer.append(chunk, size_t(n));
            size_t eol;
            while ((eol = buffer.find('\n')) != std::string::npos) {
                pending = follow(buffer.substr(0, eol), model, pending);
                buffer.erase(0, eol + 1);
                if (++lines == killAfter && !killed) {
                    ::kill(pid, SIGKILL);
                    killed = true;
                }
            }
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ++result.trials;
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            ADD_FAILURE() << "trial " << trial << ": the worker ended by itself (status " << status << ")";
            ++result.faults;
            continue;
        }
        std::vector<std::string> faults;
        try {
            faults = verify(path, model, pending);
        } catch (const DbfError &e) {
            faults.push_back("open: " + e.message().toStdString());
        }
        if (!faults.empty()) {
            ++result.faults;
            ADD_FAILURE() << "trial " << trial << " (seed " << seed << "): " << faults.front() << " (and "
                          << faults.size() - 1 << " more)";
        }
        // What the table now holds is what the next trial starts from.
        if (pending.op) {
            Table t;
            t.open(path, Table::Mode::Shared);
            model = readTable(t);
        }
    }
    return result;
}

class CrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineSettings::instance() = EngineSettings();
        EngineSettings::instance().deletedHidden = false;
        indexRebuilds = 0;
    }
    kvtest::ScratchDir dir;
};

} // namespace

// The seeds of a run: a fixed set, so that every run covers the same
// interleavings. KV_CRASH_SEED=N runs that seed alone; KV_CRASH_SEED=fresh
// adds a new seed, printed so that a failure can be replayed.
std::vector<unsigned> crashSeeds(std::vector<unsigned> fixed)
{
    const char *asked = std::getenv("KV_CRASH_SEED");
    if (!asked || !*asked)
        return fixed;
    if (std::string(asked) == "fresh") {
        fixed.push_back(std::random_device {}());
        return fixed;
    }
    return {unsigned(std::strtoul(asked, nullptr, 10))};
}

void killWithSeeds(const char *what, const QString &path, void (*worker)(const QString &, int, unsigned),
    int linesBefore, int freshEvery, const std::vector<unsigned> &fixedSeeds)
{
    for (const unsigned seed : crashSeeds(fixedSeeds)) {
        indexRebuilds = 0;
        const TrialResult r = killRepeatedly(path, worker, linesBefore, seed, freshEvery);
        std::cout << what << ": " << r.trials << " trials, " << r.faults << " faults, " << indexRebuilds
                  << " indexes rebuilt by the start-up repair (seed " << seed << ", replay with KV_CRASH_SEED=" << seed
                  << ")\n";
        EXPECT_EQ(r.faults, 0) << "seed " << seed;
    }
}

TEST_F(CrashTest, WorkstationKilledAtRandomMomentsLosesNothingCommitted)
{
    // 3197139557 and 1856701731 once left a committed record with the text
    // of a change in flight.
    killWithSeeds(
        "workstation kills", dir.path(QStringLiteral("orders.dbf")), workstation, 120, 0, {3197139557u, 1856701731u});
}

TEST_F(CrashTest, BulkLoadKilledAtRandomMomentsLosesNothingCommitted)
{
    killWithSeeds("bulk load kills", dir.path(QStringLiteral("load.dbf")), bulkLoader, 12, 5, {20261214u});
}
