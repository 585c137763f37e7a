#pragma once
// One storage engine under measurement. The driver times append(),
// seek(), filterCount(), filterWalk() and rebuildIndexes(); openForReading()
// and verifyIndexes() run outside the clock.
#include "Dataset.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv::bench {

struct SeekResult {
    uint64_t found = 0;
    int64_t sumKopecks = 0; // SUM of the records found, read back from the engine
    std::vector<size_t> missed; // positions in Dataset::seekPicks() not found
};

struct ScanResult {
    uint64_t count = 0;
    int64_t numSum = 0; // NUM of the matching records, when the engine reads it
};

// After a rebuild: seeks on both indexes, to show that the rebuilt indexes
// still find every record, and the texts of the records found on the first,
// to show that the Russian texts came back as they went in.
struct VerifyResult {
    uint64_t tried = 0; // the first picks of Dataset::seekPicks()
    std::vector<size_t> missedFirst; // of those, the ones the first index did not find
    int64_t sumKopecksFirst = 0; // SUM of the records it found
    uint64_t missedSecond = 0;
    uint64_t textsWrong = 0; // records found whose NAME_POL or WHAT differ
};

class Engine {
public:
    virtual ~Engine() = default;
    virtual std::string name() const = 0;

    // Creates the table with both indexes and appends every record; done
    // when the data is on disk as far as the engine's own commit goes.
    virtual void append(const Dataset &data) = 0;
    // Opens the table again for the operations that follow and prepares the
    // seek keys in the form the engine takes them (the program has its key
    // in hand when it seeks). Returns the number of records the engine reports.
    virtual uint64_t openForReading(const Dataset &data) = 0;
    // Looks up each pick on the first index and reads SUM of the record.
    virtual SeekResult seek(const Dataset &data) = 0;
    // Counts SUM > 50000 and ORG_PLAT = 3 the quickest way the engine offers.
    virtual ScanResult filterCount() = 0;
    // Walks the records passing the same condition, reading NUM of each.
    virtual ScanResult filterWalk() = 0;
    virtual void rebuildIndexes() = 0;
    virtual VerifyResult verifyIndexes(const Dataset &data, size_t picks) = 0;
    virtual void close() = 0;
    // Files the engine wrote, for the size report.
    virtual std::vector<QString> files() const = 0;
};

std::unique_ptr<Engine> makeOurEngine(const QString &dir);
std::unique_ptr<Engine> makeSqliteEngine(const QString &dir);
std::unique_ptr<Engine> makeXbaseEngine(const QString &dir);

} // namespace kv::bench
