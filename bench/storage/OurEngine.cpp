// Our table engine: a FoxPro table with a structural index of two tags,
// used the way the program uses it (fields set by name, QString texts).
#include "Engine.h"

#include "DbfError.h"
#include "FieldDef.h"
#include "Table.h"

#include <QDir>
#include <cmath>

namespace kv::bench {

namespace {

using dbf::Table;

// Written as libxbase64 needs it (its parser has no precedence), so both
// evaluate the same text.
const QString kFilter = QStringLiteral("(SUM > 50000) .AND. (ORG_PLAT = 3)");
// Both tag keys start with str(ORG_PLAT,5), the organisation number right-aligned in five
// characters (3 becomes "    3"), so a tag groups records by organisation first.
const QString kTag1 = QStringLiteral("PLATNUM");
const QString kTag2 = QStringLiteral("PLATDAT");
// Key 1 is 5 + 4 + 10 = 19 characters and key 2 is 5 + 8 = 13; data.key1() and data.key2() must
// produce these same strings, or seeks will miss.
const QString kKey1 = QStringLiteral("str(ORG_PLAT,5)+left(dtos(DAT),4)+str(NUM,10)");
const QString kKey2 = QStringLiteral("str(ORG_PLAT,5)+dtos(DAT)");

// Each OurEngine owns one table file, pay.dbf in the given directory, and its table_ stays open
// from openForReading() until close(), so the timed calls in between reuse one open table.
class OurEngine final : public Engine {
public:
    explicit OurEngine(const QString &dir)
        : path_(dir + QStringLiteral("/pay.dbf"))
    {
        QDir().mkpath(dir);
    }

    std::string name() const override { return "ours"; }

    void append(const Dataset &data) override
    {
        // SUM as N 12,2 stores roubles with two decimals, and the C widths come from Dataset so
        // texts fit without being cut.
        Table::create(path_,
            {
                {"NUM", 'N', 10, 0},
                {"DAT", 'D', 8, 0},
                {"SUM", 'N', 12, 2},
                {"ORG_PLAT", 'N', 10, 0},
                {"NAME_POL", 'C', Dataset::kNameWidth, 0},
                {"WHAT", 'C', Dataset::kWhatWidth, 0},
                {"RS_POL", 'C', Dataset::kAccountWidth, 0},
            });
        Table t;
        // Opened exclusively, as the program opens it, so the engine takes no record locks while
        // appending.
        t.open(path_, Table::Mode::Exclusive);
        // Tags first, on the empty table; the bulk load builds them once
        // from all the records at its end, as a reindex does.
        t.createTag(kTag1, kKey1);
        t.createTag(kTag2, kKey2);
        t.beginBulkAppend();
        for (const PaymentRecord &r : data.records()) {
            const Party &party = data.parties()[r.party];
            t.append();
            t.setInteger(QStringLiteral("NUM"), r.num);
            t.setDate(QStringLiteral("DAT"), data.day(r).date);
            // Kopecks become roubles here: 1234567 kopecks is stored as 12345.67.
            t.setNumber(QStringLiteral("SUM"), double(r.sumKopecks) / 100.0);
            t.setInteger(QStringLiteral("ORG_PLAT"), r.orgPlat);
            t.setText(QStringLiteral("NAME_POL"), party.name.text);
            t.setText(QStringLiteral("WHAT"), data.purposes()[r.purpose].text);
            t.setText(QStringLiteral("RS_POL"), party.account.text);
            // post() writes the record set up since append(); every field must be set before it.
            t.post();
        }
        t.endBulkAppend();
        t.close();
    }

    uint64_t openForReading(const Dataset &data) override
    {
        table_.open(path_, Table::Mode::Exclusive);
        table_.openIndex();
        seekKeys_.clear();
        seekKeys_.reserve(data.seekPicks().size());
        for (uint32_t pick : data.seekPicks())
            seekKeys_.push_back(QString::fromLatin1(data.key1(data.records()[pick])));
        return table_.recordCount();
    }

    SeekResult seek(const Dataset &) override
    {
        SeekResult out;
        table_.setOrder(kTag1);
        for (size_t i = 0; i < seekKeys_.size(); ++i) {
            if (table_.seek(seekKeys_[i])) {
                ++out.found;
                // llround, not a cast, turns roubles back into kopecks: 12345.67 * 100 may come
                // out as 1234566.999..., which rounds to 1234567 but would truncate to 1234566.
                out.sumKopecks += std::llround(table_.number(QStringLiteral("SUM")) * 100.0);
            } else {
                // The position i in seekPicks(), not the record number, is what judge() uses to
                // leave that record out of the expected SUM.
                out.missed.push_back(i);
            }
        }
        return out;
    }

    ScanResult filterCount() override
    {
        // Natural order, so the filter walks records in file order rather than through a tag.
        table_.setNaturalOrder();
        table_.setFastRead(true);
        table_.setFilter(kFilter);
        ScanResult out;
        out.count = table_.visibleCount();
        // The filter and fast read are cleared so later seeks and the verify pass see every
        // record.
        table_.setFilter(QString());
        table_.setFastRead(false);
        return out;
    }

    ScanResult filterWalk() override
    {
        table_.setNaturalOrder();
        table_.setFastRead(true);
        table_.setFilter(kFilter);
        ScanResult out;
        for (bool ok = table_.first(); ok; ok = table_.next()) {
            ++out.count;
            out.numSum += table_.integer(QStringLiteral("NUM"));
        }
        table_.setFilter(QString());
        table_.setFastRead(false);
        return out;
    }

    void rebuildIndexes() override
    {
        table_.reindex();
        // flush() writes the rebuilt tags out, so the verify pass and the file sizes reflect the
        // rebuilt index.
        table_.flush();
    }

    VerifyResult verifyIndexes(const Dataset &data, size_t picks) override
    {
        VerifyResult out;
        const auto &list = data.seekPicks();
        table_.setOrder(kTag1);
        for (size_t i = 0; i < picks && i < list.size(); ++i) {
            ++out.tried;
            const PaymentRecord &r = data.records()[list[i]];
            if (!table_.seek(QString::fromLatin1(data.key1(r)))) {
                out.missedFirst.push_back(i);
            } else {
                out.sumKopecksFirst += std::llround(table_.number(QStringLiteral("SUM")) * 100.0);
                // C fields come back padded with spaces to their width, hence trimmed() before
                // comparing with the generated texts.
                if (table_.text(QStringLiteral("NAME_POL")).trimmed() != data.parties()[r.party].name.text
                    || table_.text(QStringLiteral("WHAT")).trimmed() != data.purposes()[r.purpose].text)
                    ++out.textsWrong;
            }
        }
        // The second tag is only checked for finding the key; no field is read from it.
        table_.setOrder(kTag2);
        for (size_t i = 0; i < picks && i < list.size(); ++i)
            if (!table_.seek(QString::fromLatin1(data.key2(data.records()[list[i]]))))
                ++out.missedSecond;
        return out;
    }

    void close() override { table_.close(); }

    std::vector<QString> files() const override
    {
        QString cdx = path_;
        // The structural index sits beside the table under the same name with .cdx, and both count
        // toward the size report.
        cdx.replace(QStringLiteral(".dbf"), QStringLiteral(".cdx"));
        return {path_, cdx};
    }

private:
    QString path_;
    Table table_;
    std::vector<QString> seekKeys_;
};

} // namespace

std::unique_ptr<Engine> makeOurEngine(const QString &dir)
{
    return std::make_unique<OurEngine>(dir);
}

} // namespace kv::bench
