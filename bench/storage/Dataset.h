#pragma once
// The payment orders every engine in the storage benchmark is fed: made by a
// fixed-seed generator, so each engine receives the same records in the same
// order, and the answers the benchmark expects back are known in advance.
//
// Texts come from pools built once, already encoded for each engine (QString
// for our tables, UTF-8 for SQLite, DOS 866 bytes for libxbase64), so the
// timed loops spend nothing on conversion that another engine is spared.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::bench {

// One payment order, held as numbers and indices into the text pools.
struct PaymentRecord {
    int32_t num = 0; // order number, counted per paying organisation
    int32_t day = 0; // index into Dataset::days()
    int64_t sumKopecks = 0; // amount; the SUM field holds sumKopecks / 100
    int32_t orgPlat = 0; // paying organisation, 1..Dataset::kOrganisations
    uint32_t party = 0; // recipient: index into Dataset::parties()
    uint32_t purpose = 0; // index into Dataset::purposes()
};

// A text in the three forms the engines take.
struct PooledText {
    QString text;
    QByteArray utf8;
    std::string cp866;
};

struct Party {
    PooledText name; // NAME_POL, at most 50 characters
    PooledText account; // RS_POL, 20 digits
};

struct Day {
    QDate date;
    std::string dtos; // YYYYMMDD, as the D field stores it
    std::string year; // YYYY
};

class Dataset {
public:
    static constexpr int kOrganisations = 10;
    static constexpr int kNameWidth = 50;
    static constexpr int kWhatWidth = 120;
    static constexpr int kAccountWidth = 20;
    // The filtered scan: SUM > 50000 and ORG_PLAT = 3.
    static constexpr int64_t kFilterSumKopecks = 5000000;
    static constexpr int kFilterOrg = 3;

    Dataset(uint32_t records, uint32_t seeks, uint64_t seed);

    const std::vector<PaymentRecord> &records() const { return records_; }
    const std::vector<Party> &parties() const { return parties_; }
    const std::vector<PooledText> &purposes() const { return purposes_; }
    const std::vector<Day> &days() const { return days_; }
    // Records (by position) to look up, in the order to look them up; the
    // same list for every engine.
    const std::vector<uint32_t> &seekPicks() const { return seekPicks_; }

    const Day &day(const PaymentRecord &r) const { return days_[size_t(r.day)]; }
    // Keys of the two index tags, as the tag expressions
    //   str(ORG_PLAT,5)+left(dtos(DAT),4)+str(NUM,10)   (19 characters)
    //   str(ORG_PLAT,5)+dtos(DAT)                       (13 characters)
    // compute them.
    std::string key1(const PaymentRecord &r) const;
    std::string key2(const PaymentRecord &r) const;

    static bool passesFilter(const PaymentRecord &r)
    {
        return r.orgPlat == kFilterOrg && r.sumKopecks > kFilterSumKopecks;
    }

    // What the engines must answer.
    uint64_t expectedFilterCount() const { return filterCount_; }
    int64_t expectedFilterNumSum() const { return filterNumSum_; }
    // Sum of SUM, in kopecks, over the records of the first n seekPicks()
    // (repeats counted), leaving out the picks at the positions given.
    int64_t expectedSeekChecksum(size_t n, const std::vector<size_t> &leftOut = {}) const;

private:
    std::vector<PaymentRecord> records_;
    std::vector<Party> parties_;
    std::vector<PooledText> purposes_;
    std::vector<Day> days_;
    std::vector<uint32_t> seekPicks_;
    uint64_t filterCount_ = 0;
    int64_t filterNumSum_ = 0;
};

} // namespace kv::bench
