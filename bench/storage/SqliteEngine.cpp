// SQLite with its default settings (rollback journal, synchronous=FULL,
// default page cache) but for exclusive locking, the counterpart of our
// table opened exclusively: without it every statement takes and drops a
// file lock and checks for a hot journal, which triples the cost of a seek.
// One table, two indexes ordering the rows as our two tags do, all appends
// in one transaction through a prepared statement.
#include "Engine.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>

namespace kv::bench {

namespace {

// Ordered as str(ORG_PLAT,5)+left(dtos(DAT),4)+str(NUM,10) and
// str(ORG_PLAT,5)+dtos(DAT): amounts and numbers are positive, so a
// numeric column orders as its right-aligned text does.
const char *const kSchema
    = "CREATE TABLE pay(num INTEGER NOT NULL, dat TEXT NOT NULL, sum REAL NOT NULL, org_plat INTEGER NOT NULL,"
      " name_pol TEXT NOT NULL, what TEXT NOT NULL, rs_pol TEXT NOT NULL);"
      "CREATE INDEX pay_platnum ON pay(org_plat, substr(dat, 1, 4), num);"
      "CREATE INDEX pay_platdat ON pay(org_plat, dat);";
// The numbered placeholders ?1 to ?7 are the indexes that append() passes to the sqlite3_bind_*
// calls.
const char *const kInsert
    = "INSERT INTO pay(num, dat, sum, org_plat, name_pol, what, rs_pol) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)";
// The WHERE clause repeats the expressions of pay_platnum, including substr(dat, 1, 4), so the
// planner can match it to that index; notePlan() shows whether it did.
const char *const kSeek1 = "SELECT sum FROM pay WHERE org_plat = ?1 AND substr(dat, 1, 4) = ?2 AND num = ?3";
const char *const kSeek1Texts
    = "SELECT sum, name_pol, what FROM pay WHERE org_plat = ?1 AND substr(dat, 1, 4) = ?2 AND num = ?3";
// One organisation and day can match many rows, so LIMIT 1 stops at the first; only existence is
// checked.
const char *const kSeek2 = "SELECT 1 FROM pay WHERE org_plat = ?1 AND dat = ?2 LIMIT 1";
// sum is REAL in roubles, so 50000 here means 50,000 roubles, the same condition as the table
// engines' filter.
const char *const kCount = "SELECT count(*) FROM pay WHERE sum > 50000 AND org_plat = 3";
const char *const kWalk = "SELECT num FROM pay WHERE sum > 50000 AND org_plat = 3";

// Db owns one connection and closes it in its destructor; copying is deleted so the handle is
// closed exactly once.
class Db {
public:
    explicit Db(const QString &path)
    {
        if (sqlite3_open_v2(
                QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            fail("open");
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    // Opens in exclusive locking mode (see the top of the file).
    static std::unique_ptr<Db> openExclusive(const QString &path)
    {
        auto db = std::make_unique<Db>(path);
        // With exclusive locking mode SQLite keeps the file lock once a statement first takes it,
        // instead of releasing it after each statement.
        db->exec("PRAGMA locking_mode = EXCLUSIVE");
        return db;
    }

    sqlite3 *handle() const { return db_; }
    void exec(const char *sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }
    [[noreturn]] void fail(const char *what) const
    {
        // Every SQLite failure becomes a runtime_error carrying the connection's latest message,
        // which runEngine() catches and reports.
        throw std::runtime_error(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db_));
    }

private:
    sqlite3 *db_ = nullptr;
};

class Statement {
public:
    Statement(Db &db, const char *sql)
        : db_(db)
    {
        // Length -1 makes SQLite read the SQL up to its terminating NUL.
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &st_, nullptr) != SQLITE_OK)
            db.fail(sql);
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return st_; }
    // true while there is a row
    bool step()
    {
        // SQLITE_ROW means a row is ready, SQLITE_DONE means no more rows; any other code throws
        // with the statement's text.
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            db_.fail(sqlite3_sql(st_));
        return false;
    }
    // sqlite3_reset rewinds the statement but keeps its bindings, which is why each loop rebinds
    // every parameter before the next step.
    void reset() { sqlite3_reset(st_); }

private:
    Db &db_;
    sqlite3_stmt *st_ = nullptr;
};

class SqliteEngine final : public Engine {
public:
    explicit SqliteEngine(const QString &dir)
        : path_(dir + QStringLiteral("/pay.sqlite"))
    {
        QDir().mkpath(dir);
    }

    std::string name() const override { return "sqlite"; }

    void append(const Dataset &data) override
    {
        // The old database is removed so CREATE TABLE does not fail on a table left from an
        // earlier run.
        QFile::remove(path_);
        const std::unique_ptr<Db> handle = Db::openExclusive(path_);
        Db &db = *handle;
        db.exec(kSchema);
        // One transaction for all inserts; without it each INSERT would be its own commit with its
        // own journal sync.
        db.exec("BEGIN");
        {
            Statement insert(db, kInsert);
            sqlite3_stmt *st = insert.get();
            for (const PaymentRecord &r : data.records()) {
                const Party &party = data.parties()[r.party];
                const PooledText &what = data.purposes()[r.purpose];
                const std::string &dat = data.day(r).dtos;
                sqlite3_bind_int(st, 1, r.num);
                // SQLITE_STATIC tells SQLite not to copy; the buffers belong to data and outlive
                // the step() that reads them.
                sqlite3_bind_text(st, 2, dat.data(), int(dat.size()), SQLITE_STATIC);
                sqlite3_bind_double(st, 3, double(r.sumKopecks) / 100.0);
                sqlite3_bind_int(st, 4, r.orgPlat);
                sqlite3_bind_text(st, 5, party.name.utf8.constData(), int(party.name.utf8.size()), SQLITE_STATIC);
                sqlite3_bind_text(st, 6, what.utf8.constData(), int(what.utf8.size()), SQLITE_STATIC);
                sqlite3_bind_text(st, 7, party.account.utf8.constData(), int(party.account.utf8.size()), SQLITE_STATIC);
                insert.step();
                insert.reset();
            }
        }
        // Only COMMIT makes the rows durable; the Statement has already been finalized by the end
        // of the block above.
        db.exec("COMMIT");
    }

    uint64_t openForReading(const Dataset &data) override
    {
        // append() closed its own connection when handle went out of scope, so reading opens a
        // fresh one, again exclusive.
        db_ = Db::openExclusive(path_);
        seekKeys_.clear();
        seekKeys_.reserve(data.seekPicks().size());
        for (uint32_t pick : data.seekPicks()) {
            const PaymentRecord &r = data.records()[pick];
            // SeekKey keeps a pointer into data's day table rather than a copy, so data must
            // outlive the seeks.
            seekKeys_.push_back(SeekKey {r.orgPlat, &data.day(r).year, r.num});
        }
        notePlan(kSeek1);
        notePlan(kCount);
        // The reported record count comes from count(*) over all rows, not from the engine's
        // bookkeeping.
        Statement count(*db_, "SELECT count(*) FROM pay");
        count.step();
        return uint64_t(sqlite3_column_int64(count.get(), 0));
    }

    SeekResult seek(const Dataset &) override
    {
        SeekResult out;
        // The statement is prepared once per seek() call and reused for every key.
        Statement q(*db_, kSeek1);
        sqlite3_stmt *st = q.get();
        for (size_t i = 0; i < seekKeys_.size(); ++i) {
            const SeekKey &k = seekKeys_[i];
            sqlite3_bind_int(st, 1, k.org);
            sqlite3_bind_text(st, 2, k.year->data(), int(k.year->size()), SQLITE_STATIC);
            sqlite3_bind_int(st, 3, k.num);
            if (q.step()) {
                ++out.found;
                out.sumKopecks += std::llround(sqlite3_column_double(st, 0) * 100.0);
            } else {
                out.missed.push_back(i);
            }
            // Reset after every key, found or not: after a found row the statement has not reached
            // SQLITE_DONE and cannot be rebound otherwise.
            q.reset();
        }
        return out;
    }

    ScanResult filterCount() override
    {
        Statement q(*db_, kCount);
        ScanResult out;
        // count(*) always yields one row; the if only guards against step() returning false.
        if (q.step())
            out.count = uint64_t(sqlite3_column_int64(q.get(), 0));
        return out;
    }

    ScanResult filterWalk() override
    {
        Statement q(*db_, kWalk);
        ScanResult out;
        while (q.step()) {
            ++out.count;
            out.numSum += sqlite3_column_int64(q.get(), 0);
        }
        return out;
    }

    // Each REINDEX rebuilds one named index from the table's rows.
    void rebuildIndexes() override { db_->exec("REINDEX pay_platnum; REINDEX pay_platdat;"); }

    VerifyResult verifyIndexes(const Dataset &data, size_t picks) override
    {
        VerifyResult out;
        Statement q1(*db_, kSeek1Texts);
        Statement q2(*db_, kSeek2);
        const auto &list = data.seekPicks();
        for (size_t i = 0; i < picks && i < list.size(); ++i) {
            const PaymentRecord &r = data.records()[list[i]];
            ++out.tried;
            sqlite3_bind_int(q1.get(), 1, r.orgPlat);
            // SQLITE_TRANSIENT makes SQLite copy the year text, and -1 means read it up to its
            // NUL.
            sqlite3_bind_text(q1.get(), 2, data.day(r).year.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(q1.get(), 3, r.num);
            if (!q1.step()) {
                out.missedFirst.push_back(i);
            } else {
                out.sumKopecksFirst += std::llround(sqlite3_column_double(q1.get(), 0) * 100.0);
                // Texts went in as UTF-8 bytes, so they are compared as bytes, with no trimming:
                // SQLite stores TEXT without padding.
                if (columnText(q1.get(), 1) != data.parties()[r.party].name.utf8
                    || columnText(q1.get(), 2) != data.purposes()[r.purpose].utf8)
                    ++out.textsWrong;
            }
            q1.reset();
            sqlite3_bind_int(q2.get(), 1, r.orgPlat);
            sqlite3_bind_text(q2.get(), 2, data.day(r).dtos.c_str(), -1, SQLITE_TRANSIENT);
            if (!q2.step())
                ++out.missedSecond;
            q2.reset();
        }
        return out;
    }

    // Destroying the Db closes the connection; every Statement is local to its method and already
    // finalized.
    void close() override { db_.reset(); }

    std::vector<QString> files() const override { return {path_}; }

private:
    struct SeekKey {
        int org;
        const std::string *year;
        int num;
    };

    // Copies the column's bytes into a QByteArray; sqlite3_column_text is called before
    // sqlite3_column_bytes so the length matches the text returned.
    static QByteArray columnText(sqlite3_stmt *st, int column)
    {
        return QByteArray(
            reinterpret_cast<const char *>(sqlite3_column_text(st, column)), sqlite3_column_bytes(st, column));
    }

    // How SQLite answers a query, to stderr: which index it chose matters
    // when reading its figures.
    void notePlan(const char *sql)
    {
        // Each EXPLAIN QUERY PLAN row carries its description in column 3, printed once per row.
        Statement plan(*db_, (std::string("EXPLAIN QUERY PLAN ") + sql).c_str());
        while (plan.step())
            std::fprintf(stderr, "note: sqlite plan for \"%s\": %s\n", sql,
                reinterpret_cast<const char *>(sqlite3_column_text(plan.get(), 3)));
    }

    QString path_;
    std::unique_ptr<Db> db_;
    std::vector<SeekKey> seekKeys_;
};

} // namespace

std::unique_ptr<Engine> makeSqliteEngine(const QString &dir)
{
    return std::make_unique<SqliteEngine>(dir);
}

} // namespace kv::bench
