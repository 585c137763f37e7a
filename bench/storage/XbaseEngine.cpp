// libxbase64: a dBASE table with two NDX indexes, kept up to date by the
// library on every append. Its index expressions misjudge a key that begins
// with str() of a numeric field as numeric (an 8-byte double key), so the
// two keys live in character fields K1 and K2 that the writer fills, and the
// indexes are on those fields. Autolocking is off, as our table is opened
// exclusively.
#include <xbase64/xbase64.h>

#include "Engine.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace kv::bench {

namespace {

// Index node size. The library's interior-node split loses keys once the
// tree has grown a few levels, and ReIndex() adds the keys one by one through
// the same code. With the dBASE default of 512 bytes a trial lost 737 of
// 20,000 keys; with 4 KB nodes, which it supports through SetNodeSize(),
// 24 of 100,000 seeks missed at 1,000,000 records and none at 200,000. The
// CHECK line reports the keys it lost.
constexpr xbShort kNodeSize = 4096;

class XbaseEngine final : public Engine {
public:
    explicit XbaseEngine(const QString &dir)
        : dbfPath_(QFile::encodeName(dir + QStringLiteral("/pay.dbf")).toStdString())
        , ndx1Path_(QFile::encodeName(dir + QStringLiteral("/platnum.ndx")).toStdString())
        , ndx2Path_(QFile::encodeName(dir + QStringLiteral("/platdat.ndx")).toStdString())
    {
        QDir().mkpath(dir);
    }

    std::string name() const override { return "xbase64"; }

    void append(const Dataset &data) override
    {
        xbSchema schema[] = {
            {"NUM", XB_NUMERIC_FLD, 10, 0},
            {"DAT", XB_DATE_FLD, 8, 0},
            {"SUM", XB_NUMERIC_FLD, 12, 2},
            {"ORG_PLAT", XB_NUMERIC_FLD, 10, 0},
            {"NAME_POL", XB_CHAR_FLD, Dataset::kNameWidth, 0},
            {"WHAT", XB_CHAR_FLD, Dataset::kWhatWidth, 0},
            {"RS_POL", XB_CHAR_FLD, Dataset::kAccountWidth, 0},
            {"K1", XB_CHAR_FLD, 19, 0},
            {"K2", XB_CHAR_FLD, 13, 0},
            {"", 0, 0, 0},
        };
        xbXBase base;
        xbDbf dbf(&base);
        check(dbf.CreateDatabase(dbfPath_.c_str(), schema, XB_OVERLAY), "CreateDatabase");
        check(dbf.CloseDatabase(), "CloseDatabase");
        repairFieldDescriptors(schema);
        check(dbf.OpenDatabase(dbfPath_.c_str()), "OpenDatabase");
        dbf.AutoLockOff();
        xbNdx ndx1(&dbf), ndx2(&dbf);
        ndx1.SetNodeSize(kNodeSize);
        ndx2.SetNodeSize(kNodeSize);
        check(ndx1.CreateIndex(ndx1Path_.c_str(), "K1", XB_NOT_UNIQUE, XB_OVERLAY), "CreateIndex K1");
        check(ndx2.CreateIndex(ndx2Path_.c_str(), "K2", XB_NOT_UNIQUE, XB_OVERLAY), "CreateIndex K2");
        const Fields f = fieldsOf(dbf);
        for (const PaymentRecord &r : data.records()) {
            const Party &party = data.parties()[r.party];
            dbf.BlankRecord();
            dbf.PutLongField(f.num, r.num);
            dbf.PutField(f.dat, data.day(r).dtos.c_str());
            // PutDoubleField() passes the value through a float and loses
            // kopecks above some 100,000 roubles: the text is formatted here.
            char sum[24];
            std::snprintf(sum, sizeof sum, "%lld.%02lld", static_cast<long long>(r.sumKopecks / 100),
                static_cast<long long>(r.sumKopecks % 100));
            dbf.PutField(f.sum, sum);
            dbf.PutLongField(f.orgPlat, r.orgPlat);
            dbf.PutField(f.namePol, party.name.cp866.c_str());
            dbf.PutField(f.what, data.purposes()[r.purpose].cp866.c_str());
            dbf.PutField(f.rsPol, party.account.cp866.c_str());
            dbf.PutField(f.k1, data.key1(r).c_str());
            dbf.PutField(f.k2, data.key2(r).c_str());
            check(dbf.AppendRecord(), "AppendRecord");
        }
        check(dbf.CloseDatabase(), "CloseDatabase");
    }

    uint64_t openForReading(const Dataset &data) override
    {
        base_ = std::make_unique<xbXBase>();
        dbf_ = std::make_unique<xbDbf>(base_.get());
        check(dbf_->OpenDatabase(dbfPath_.c_str()), "OpenDatabase");
        dbf_->AutoLockOff();
        ndx1_ = std::make_unique<xbNdx>(dbf_.get());
        ndx2_ = std::make_unique<xbNdx>(dbf_.get());
        check(ndx1_->OpenIndex(ndx1Path_.c_str()), "OpenIndex K1");
        check(ndx2_->OpenIndex(ndx2Path_.c_str()), "OpenIndex K2");
        fields_ = fieldsOf(*dbf_);
        seekKeys_.clear();
        seekKeys_.reserve(data.seekPicks().size());
        for (uint32_t pick : data.seekPicks())
            seekKeys_.push_back(data.key1(data.records()[pick]));
        return uint64_t(dbf_->NoOfRecords());
    }

    SeekResult seek(const Dataset &) override
    {
        SeekResult out;
        for (size_t i = 0; i < seekKeys_.size(); ++i) {
            if (ndx1_->FindKey(seekKeys_[i].c_str()) == XB_FOUND) {
                ++out.found;
                out.sumKopecks += std::llround(dbf_->GetDoubleField(fields_.sum) * 100.0);
            } else {
                out.missed.push_back(i);
            }
        }
        return out;
    }

    // The library has no counting query: walk the records and test the fields.
    ScanResult filterCount() override
    {
        ScanResult out;
        for (xbShort rc = dbf_->GetFirstRecord(); rc == XB_NO_ERROR; rc = dbf_->GetNextRecord()) {
            if (dbf_->RecordDeleted())
                continue;
            if (dbf_->GetLongField(fields_.orgPlat) == Dataset::kFilterOrg
                && dbf_->GetDoubleField(fields_.sum) > 50000.0)
                ++out.count;
        }
        return out;
    }

    // The library's own filter object, given the condition as an expression.
    // Its parser has no operator precedence: without the parentheses the
    // expression fails to evaluate and the filter passes no record.
    ScanResult filterWalk() override
    {
        char expression[] = "(SUM > 50000) .AND. (ORG_PLAT = 3)";
        xbFilter filter(dbf_.get(), nullptr, expression);
        check(filter.GetStatus(), "xbFilter");
        ScanResult out;
        for (xbShort rc = filter.GetFirstFilterRec(); rc == XB_NO_ERROR; rc = filter.GetNextFilterRec()) {
            ++out.count;
            out.numSum += dbf_->GetLongField(fields_.num);
        }
        return out;
    }

    void rebuildIndexes() override
    {
        check(ndx1_->ReIndex(), "ReIndex K1");
        check(ndx2_->ReIndex(), "ReIndex K2");
    }

    VerifyResult verifyIndexes(const Dataset &data, size_t picks) override
    {
        VerifyResult out;
        const auto &list = data.seekPicks();
        for (size_t i = 0; i < picks && i < list.size(); ++i) {
            const PaymentRecord &r = data.records()[list[i]];
            ++out.tried;
            if (ndx1_->FindKey(data.key1(r).c_str()) != XB_FOUND) {
                out.missedFirst.push_back(i);
            } else {
                out.sumKopecksFirst += std::llround(dbf_->GetDoubleField(fields_.sum) * 100.0);
                if (trimmedField(fields_.namePol) != data.parties()[r.party].name.cp866
                    || trimmedField(fields_.what) != data.purposes()[r.purpose].cp866)
                    ++out.textsWrong;
            }
            if (ndx2_->FindKey(data.key2(r).c_str()) != XB_FOUND)
                ++out.missedSecond;
        }
        return out;
    }

    void close() override
    {
        if (dbf_)
            dbf_->CloseDatabase();
        ndx1_.reset();
        ndx2_.reset();
        dbf_.reset();
        base_.reset();
    }

    std::vector<QString> files() const override
    {
        return {QFile::decodeName(dbfPath_.c_str()), QFile::decodeName(ndx1Path_.c_str()),
            QFile::decodeName(ndx2Path_.c_str())};
    }

    ~XbaseEngine() override { close(); }

private:
    struct Fields {
        xbShort num, dat, sum, orgPlat, namePol, what, rsPol, k1, k2;
    };

    // CreateDatabase() writes each field descriptor from an in-memory
    // structure laid out for 32-bit pointers, so on a 64-bit build the width
    // and decimals bytes of every field come out as zero and a reopened table
    // has only empty fields. Puts them right from the schema.
    void repairFieldDescriptors(const xbSchema *schema) const
    {
        QFile file(QFile::decodeName(dbfPath_.c_str()));
        if (!file.open(QIODevice::ReadWrite))
            throw std::runtime_error("xbase64: cannot reopen " + dbfPath_);
        for (int i = 0; schema[i].FieldName[0]; ++i) {
            const char bytes[2] = {char(schema[i].FieldLen), char(schema[i].NoOfDecs)};
            if (!file.seek(32 + 32 * i + 16) || file.write(bytes, 2) != 2)
                throw std::runtime_error("xbase64: cannot repair the header of " + dbfPath_);
        }
    }

    std::string trimmedField(xbShort field) const
    {
        std::string text = dbf_->GetField(field);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }

    static Fields fieldsOf(const xbDbf &dbf)
    {
        return Fields {dbf.GetFieldNo("NUM"), dbf.GetFieldNo("DAT"), dbf.GetFieldNo("SUM"), dbf.GetFieldNo("ORG_PLAT"),
            dbf.GetFieldNo("NAME_POL"), dbf.GetFieldNo("WHAT"), dbf.GetFieldNo("RS_POL"), dbf.GetFieldNo("K1"),
            dbf.GetFieldNo("K2")};
    }

    static void check(xbShort rc, const char *what)
    {
        if (rc != XB_NO_ERROR)
            throw std::runtime_error(std::string("xbase64: ") + what + ": " + xbXBase::GetErrorMessage(rc));
    }

    std::string dbfPath_, ndx1Path_, ndx2Path_;
    std::unique_ptr<xbXBase> base_;
    std::unique_ptr<xbDbf> dbf_;
    std::unique_ptr<xbNdx> ndx1_, ndx2_;
    Fields fields_ {};
    std::vector<std::string> seekKeys_;
};

} // namespace

std::unique_ptr<Engine> makeXbaseEngine(const QString &dir)
{
    return std::make_unique<XbaseEngine>(dir);
}

} // namespace kv::bench
