// bench_storage: our table engine beside SQLite and libxbase64 on the same
// payment orders. For each engine, in a scratch directory:
//   append  - create the table with two indexes, append every record
//   seek    - look up keys of existing records on the first index, read SUM
//   filter  - count SUM > 50000 and ORG_PLAT = 3; then walk those records
//   reindex - rebuild both indexes
// Prints one line an operation (name, then seconds per engine and the ratio
// of ours to each other engine) and a CHECK line saying whether every
// engine gave the expected answers; exits 1 when one did not. Keys that
// libxbase64's NDX indexes lose (a defect of the library) are reported in the
// CHECK line without failing the run; every other answer of it must agree.
#include "BenchClock.h"
#include "Dataset.h"
#include "Engine.h"

#include "DbfError.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace kv::bench;

// Defaults used when a flag is not given; parse() rejects zero for any count.
struct Options {
    uint32_t records = 1000000;
    uint32_t seeks = 100000;
    uint64_t seed = 20240601;
    QString dir;
    bool keep = false;
    // All three engines run unless --engines names a subset.
    QStringList engines {QStringLiteral("ours"), QStringLiteral("sqlite"), QStringLiteral("xbase64")};
};

void usage()
{
    std::fprintf(stderr,
        "usage: bench_storage [--records N] [--seeks N] [--seed N] [--dir DIR] [--keep]\n"
        "                     [--engines ours,sqlite,xbase64]\n"
        "  --dir   where the scratch directory is made (default: the system temp directory);\n"
        "          it is removed at the end unless --keep is given\n");
}

// Returns nullopt after printing the usage on the first bad or unknown argument, and main() then
// exits with 2.
std::optional<Options> parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Consumes the next argument by advancing i, so the loop does not read a flag's value
        // again as a flag; gives null when the flag is last.
        auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        auto number = [&](auto &out) {
            const char *v = value();
            char *end = nullptr;
            const unsigned long long n = v ? std::strtoull(v, &end, 10) : 0;
            // Rejects a missing value, trailing non-digits, zero and anything above the target
            // type's maximum: --records 5000000000 fails because it exceeds the largest uint32_t,
            // 4294967295.
            if (!v || *end || n == 0 || n > std::numeric_limits<std::remove_reference_t<decltype(out)>>::max())
                return false;
            // decltype(+out) names the field's value type without the reference, so the cast
            // converts to uint32_t or uint64_t.
            out = decltype(+out)(n);
            return true;
        };
        bool ok = true;
        if (a == "--records")
            ok = number(o.records);
        else if (a == "--seeks")
            ok = number(o.seeks);
        else if (a == "--seed")
            ok = number(o.seed);
        else if (a == "--dir") {
            const char *v = value();
            ok = v != nullptr;
            if (ok)
                o.dir = QString::fromLocal8Bit(v);
        } else if (a == "--keep")
            o.keep = true;
        else if (a == "--engines") {
            const char *v = value();
            ok = v != nullptr;
            // Commas separate names and empty pieces are dropped, so "ours,,sqlite" gives two
            // names; the loop below rejects any name that is not one of the three.
            if (ok)
                o.engines = QString::fromLatin1(v).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString &e : o.engines)
                ok = ok
                    && (e == QLatin1String("ours") || e == QLatin1String("sqlite") || e == QLatin1String("xbase64"));
        } else
            ok = false;
        if (!ok) {
            usage();
            return std::nullopt;
        }
    }
    return o;
}

// "200k", "1m": the count in figure names.
std::string countLabel(uint64_t n)
{
    // 1000000 gives "1m", 200000 gives "200k", 1500 gives "1500"; zero cannot occur, since parse()
    // rejects it.
    if (n % 1000000 == 0)
        return std::to_string(n / 1000000) + "m";
    if (n % 1000 == 0)
        return std::to_string(n / 1000) + "k";
    return std::to_string(n);
}

// OpCount is both the number of operations and the size of the per-operation arrays.
enum Op { Append, Seek, FilterCount, FilterWalk, Reindex, OpCount };

struct Run {
    std::string name;
    // An operation never reached because an earlier one threw stays empty, and its figure is left
    // out of the output line.
    std::optional<double> seconds[OpCount];
    uint64_t records = 0;
    SeekResult seek;
    ScanResult count, walk;
    VerifyResult verify;
    int64_t bytes = 0;
    std::string error;
};

Run runEngine(Engine &engine, const Dataset &data)
{
    Run run;
    run.name = engine.name();
    const char *const opNames[OpCount] = {"append", "seek", "filter count", "filter walk", "reindex"};
    auto step = [&](Op op, const std::function<void()> &f) {
        // kvbench::seconds times only the call f; the result is also logged to stderr as it
        // finishes.
        run.seconds[op] = kvbench::seconds(f);
        std::fprintf(stderr, "%s: %s %.3f s\n", run.name.c_str(), opNames[op], *run.seconds[op]);
    };
    try {
        step(Append, [&] { engine.append(data); });
        // openForReading() runs between timed steps, so opening files and preparing seek keys is
        // not charged to seek.
        run.records = engine.openForReading(data);
        step(Seek, [&] { run.seek = engine.seek(data); });
        step(FilterCount, [&] { run.count = engine.filterCount(); });
        step(FilterWalk, [&] { run.walk = engine.filterWalk(); });
        step(Reindex, [&] { engine.rebuildIndexes(); });
        // Only the first 1000 seek picks are checked after the rebuild.
        run.verify = engine.verifyIndexes(data, 1000);
        // Closed before the files are measured, so what the engine still buffers is on disk and
        // counted.
        engine.close();
        for (const QString &f : engine.files())
            run.bytes += QFileInfo(f).size();
        std::fprintf(stderr, "%s: files %.1f MB\n", run.name.c_str(), double(run.bytes) / 1e6);
    } catch (const kv::dbf::DbfError &e) {
        run.error = e.message().toStdString();
    } catch (const std::exception &e) {
        run.error = e.what();
    }
    if (!run.error.empty()) {
        std::fprintf(stderr, "%s: failed: %s\n", run.name.c_str(), run.error.c_str());
        // The engine may be half-open after a failure, so an exception from close() is swallowed
        // rather than ending the run.
        try {
            engine.close();
        } catch (...) {
            // The failure is already reported; what the close says adds nothing.
        }
    }
    return run;
}

// What one engine's answers show. Faults fail the run. Keys that
// libxbase64's NDX indexes lose are its own long-standing defect, not a
// disagreement about the data: they are reported, and the SUM values of the
// keys it did find are still checked.
struct Verdict {
    std::vector<std::string> faults;
    std::vector<std::string> lostKeys;
};

Verdict judge(const Run &run, const Dataset &data)
{
    Verdict out;
    auto expect = [&](bool ok, const std::string &what) {
        if (!ok)
            out.faults.push_back(run.name + ": " + what);
    };
    if (!run.error.empty()) {
        out.faults.push_back(run.name + ": failed: " + run.error);
        return out;
    }
    // Only xbase64 has missed keys recorded as lost keys; for any other engine a miss is a fault.
    const bool indexMayLoseKeys = run.name == "xbase64";
    // With 24 misses out of 100000 seeks this produces "seeks found 99976 of 100000 keys".
    auto lost = [&](size_t missed, size_t tried, const std::string &where) {
        if (missed == 0)
            return;
        const std::string what
            = where + " found " + std::to_string(tried - missed) + " of " + std::to_string(tried) + " keys";
        if (indexMayLoseKeys)
            out.lostKeys.push_back(run.name + ": " + what);
        else
            out.faults.push_back(run.name + ": " + what);
    };

    const size_t seeks = data.seekPicks().size();
    expect(run.records == data.records().size(),
        "holds " + std::to_string(run.records) + " records, not " + std::to_string(data.records().size()));
    lost(run.seek.missed.size(), seeks, "seeks");
    // Every key must end either found or missed; otherwise the engine skipped keys.
    expect(run.seek.found + run.seek.missed.size() == seeks, "did not try every seek key");
    // The expected checksum leaves out the records at the missed positions, so SUM is still
    // checked on the keys an engine did find.
    expect(
        run.seek.sumKopecks == data.expectedSeekChecksum(seeks, run.seek.missed), "read wrong SUM values after seeks");
    expect(run.count.count == data.expectedFilterCount(),
        "filtered count " + std::to_string(run.count.count) + ", expected "
            + std::to_string(data.expectedFilterCount()));
    expect(run.walk.count == data.expectedFilterCount(),
        "filtered walk visited " + std::to_string(run.walk.count) + ", expected "
            + std::to_string(data.expectedFilterCount()));
    expect(run.walk.numSum == data.expectedFilterNumSum(), "filtered walk read wrong NUM values");
    lost(run.verify.missedFirst.size(), run.verify.tried, "after the rebuild the first index");
    lost(run.verify.missedSecond, run.verify.tried, "after the rebuild the second index");
    // The same check against the first picks tried after the rebuild, with that pass's own misses
    // left out.
    expect(run.verify.sumKopecksFirst == data.expectedSeekChecksum(run.verify.tried, run.verify.missedFirst),
        "after the rebuild read wrong SUM values");
    expect(run.verify.textsWrong == 0,
        std::to_string(run.verify.textsWrong) + " records came back with other NAME_POL or WHAT texts");
    return out;
}

std::string joined(const std::vector<std::string> &parts)
{
    // Parts are separated by "; "; an empty list gives an empty string.
    std::string all;
    for (const std::string &p : parts)
        all += (all.empty() ? "" : "; ") + p;
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<Options> options = parse(argc, argv);
    if (!options)
        return 2;
    const Options &o = *options;

    std::optional<QTemporaryDir> scratch;
    if (o.dir.isEmpty()) {
        // QTemporaryDir replaces the XXXXXX with characters that make the directory name unique.
        scratch.emplace(QDir::tempPath() + QStringLiteral("/bench_storage-XXXXXX"));
    } else {
        QDir().mkpath(o.dir);
        scratch.emplace(QDir(o.dir).absoluteFilePath(QStringLiteral("bench_storage-XXXXXX")));
    }
    if (!scratch->isValid()) {
        std::fprintf(stderr, "cannot make a scratch directory: %s\n", qPrintable(scratch->errorString()));
        return 2;
    }
    // Without --keep the scratch directory and every engine's files are deleted when scratch is
    // destroyed at the end of main().
    scratch->setAutoRemove(!o.keep);
    std::fprintf(stderr, "scratch directory %s%s\n", qPrintable(scratch->path()), o.keep ? " (kept)" : "");

    std::fprintf(stderr, "generating %u records...\n", o.records);
    const Dataset data(o.records, o.seeks, o.seed);
    std::fprintf(stderr, "expected: %llu records pass the filter\n",
        static_cast<unsigned long long>(data.expectedFilterCount()));

    std::map<std::string, Run> runs;
    for (const QString &name : o.engines) {
        // Each engine gets its own subdirectory, named after it, so their files do not collide.
        const QString dir = scratch->filePath(name);
        // parse() only lets through the three names, so anything that is neither "ours" nor
        // "sqlite" is xbase64.
        std::unique_ptr<Engine> engine = name == QLatin1String("ours") ? makeOurEngine(dir)
            : name == QLatin1String("sqlite")                          ? makeSqliteEngine(dir)
                                                                       : makeXbaseEngine(dir);
        // Runs are keyed by name, so a name listed twice runs twice and only the later run is
        // kept.
        runs[name.toStdString()] = runEngine(*engine, data);
    }

    const std::string figureNames[OpCount]
        = {"append_" + countLabel(o.records), "seek_" + countLabel(o.seeks), "filter_count", "filter_walk", "reindex"};
    // Empty when the engine was not run or the operation was not reached.
    auto seconds = [&](const char *engine, Op op) -> std::optional<double> {
        const auto it = runs.find(engine);
        return it == runs.end() ? std::nullopt : it->second.seconds[op];
    };
    for (int op = 0; op < OpCount; ++op) {
        std::string line = figureNames[op];
        const auto ours = seconds("ours", Op(op));
        if (ours)
            line += " ours=" + QString::number(*ours, 'f', 3).toStdString();
        for (const char *other : {"sqlite", "xbase64"}) {
            const auto theirs = seconds(other, Op(op));
            if (!theirs)
                continue;
            line += std::string(" ") + other + "=" + QString::number(*theirs, 'f', 3).toStdString();
            if (ours)
                line += " ratio=" + QString::number(*theirs > 0 ? *ours / *theirs : 0.0, 'f', 2).toStdString();
        }
        std::printf("%s\n", line.c_str());
    }

    std::vector<std::string> faults, lostKeys;
    // std::map visits runs in name order, so faults are listed alphabetically by engine.
    for (const auto &[name, run] : runs) {
        Verdict v = judge(run, data);
        faults.insert(faults.end(), v.faults.begin(), v.faults.end());
        lostKeys.insert(lostKeys.end(), v.lostKeys.begin(), v.lostKeys.end());
    }
    if (!faults.empty()) {
        // On failure the lost keys are listed after the faults, in the same CHECK line.
        faults.insert(faults.end(), lostKeys.begin(), lostKeys.end());
        std::printf("CHECK FAILED: %s\n", joined(faults).c_str());
        return 1;
    }
    // Reached only when no engine has a fault; lost keys, if any, are appended after the summary.
    std::printf("CHECK ok: %s agree: %zu records each; %zu seeks found with the same SUM values; "
                "%llu records pass the filter in both the count and the walk; both indexes find every "
                "key tried after the rebuild, with the texts as written%s%s\n",
        qPrintable(o.engines.join(QLatin1Char(','))), data.records().size(), data.seekPicks().size(),
        static_cast<unsigned long long>(data.expectedFilterCount()),
        lostKeys.empty() ? "" : "; except keys lost by libxbase64's NDX indexes (its defect): ",
        joined(lostKeys).c_str());
    return 0;
}
