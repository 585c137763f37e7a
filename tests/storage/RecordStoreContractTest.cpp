// What every record store must do, written once as a table of cases and run
// against each implementation: fields by name and number, tag orders,
// seeks and ranges, edits, deletion, units of change seen whole by another
// session.
#include "DbfError.h"
#include "DbfRecordStore.h"
#include "RootConfig.h"
#include "StorageErrors.h"
#include "TDMform.h"
#include "TestRoot.h"
#include "TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace kv::storage;
using kv::dbf::DbfError;

namespace {

using StoreFactory = std::function<std::shared_ptr<RecordStore>(const QString &root)>;

// Pairs a printable name with a factory. Each call of open makes a separate session on the same
// root, which the unit-of-change case relies on to look at committed data from outside.
struct Implementation {
    const char *name;
    StoreFactory open; // a new session on a prepared root
};

// The FoxPro tables of the shared folder, opened as the data module opens them.
std::shared_ptr<RecordStore> dbfStore(const QString &root)
{
    // Keeps the data module and the store in one allocation so the store's opener can reach dm. dm
    // is declared before store, so it is built first and destroyed last.
    struct Session {
        explicit Session(const QString &root)
            : dm(root)
            , store([this](const QString &table, const QString &tag, kv::dbf::Table &handle) {
                // Every table the store asks for is opened from the root's DBF folder, with the
                // requested tag, into the handle the store passes in.
                dm.OpenApDBF(QStringLiteral("DBF"), table, tag, handle);
            })
        {
        }
        TDMform dm;
        DbfRecordStore store;
    };
    auto session = std::make_shared<Session>(root);
    // The aliasing constructor makes the result point at the store while sharing ownership of the
    // whole Session. The data module therefore lives as long as anyone holds the store.
    return std::shared_ptr<RecordStore>(session, &session->store);
}

// Each entry here is run against every case in kCases through the Combine at the end of the file.
const Implementation kImplementations[] = {{"FoxPro", dbfStore}};

// Appends, fills code and name, posts, and then returns the record number the new record received.
uint32_t addCode(RecordCursor &kbk, const QString &code, const QString &name)
{
    kbk.append();
    kbk.setValue(QStringLiteral("KBK"), code);
    kbk.setValue(QStringLiteral("NAME"), name);
    kbk.post();
    return kbk.recNo();
}

// Trimmed so that comparisons do not depend on trailing blanks in the stored character field.
QString codeOf(const RecordCursor &kbk)
{
    return kbk.value(QStringLiteral("KBK")).toString().trimmed();
}

struct Case {
    const char *name;
    std::function<void(const StoreFactory &, const QString &root)> run;
};

const Case kCases[] = {
    {"FieldsByNameAndByNumber",
        [](const StoreFactory &open, const QString &root) {
            auto store = open(root);
            auto kbk = store->open(QStringLiteral("KBK"));
            EXPECT_EQ(kbk->tableName(), QStringLiteral("KBK"));
            // KBK has three fields, so valid field numbers are 0 to 2. fieldIndex matches names
            // regardless of case and gives -1 for an unknown name.
            ASSERT_EQ(kbk->fieldCount(), 3);
            EXPECT_EQ(kbk->fieldName(1), QStringLiteral("NAME"));
            EXPECT_EQ(kbk->fieldIndex(QStringLiteral("name")), 1);
            EXPECT_EQ(kbk->fieldIndex(QStringLiteral("NOPE")), -1);
            kbk->append();
            // One value is set by number and one by a mixed-case name, so both ways of addressing
            // a field are exercised on the write side too.
            kbk->setValue(0, QStringLiteral("18201061201010000510"));
            kbk->setValue(QStringLiteral("Name"), QStringLiteral("Единый налоговый платеж"));
            kbk->post();
            const uint32_t rec = kbk->recNo();
            ASSERT_TRUE(kbk->go(rec));
            EXPECT_EQ(codeOf(*kbk), QStringLiteral("18201061201010000510"));
            EXPECT_EQ(kbk->value(1).toString().trimmed(), QStringLiteral("Единый налоговый платеж"));
            // The record just appended is the last one, so rec + 1 does not exist; record number 0
            // is refused as well.
            EXPECT_FALSE(kbk->go(rec + 1));
            EXPECT_FALSE(kbk->go(0));
            // An unknown name is a usage error whose message names the field. The numeric form
            // fails for 3, which is one past the last field.
            try {
                kbk->value(QStringLiteral("NOPE"));
                ADD_FAILURE() << "an unknown field was read";
            } catch (const DbfError &e) {
                EXPECT_EQ(e.kind(), DbfError::Kind::Usage);
                EXPECT_TRUE(e.message().contains(QStringLiteral("NOPE")));
            }
            EXPECT_THROW(kbk->value(3), DbfError);
            EXPECT_THROW(store->open(QStringLiteral("NO_SUCH")), MissingTableError);
        }},
    {"TagOrderSeekAndRange",
        [](const StoreFactory &open, const QString &root) {
            auto store = open(root);
            auto kbk = store->open(QStringLiteral("KBK"), QStringLiteral("kbk1"));
            // Codes are appended as 30, 10, 20, 40 so that tag order and record-number order
            // differ.
            for (const char *code : {"30", "10", "20", "40"})
                addCode(*kbk, QString::fromLatin1(code), QStringLiteral("Код ") + QString::fromLatin1(code));
            EXPECT_EQ(kbk->order().toLower(), QStringLiteral("kbk1"));
            QStringList walked;
            for (bool ok = kbk->first(); ok; ok = kbk->next())
                walked << codeOf(*kbk);
            EXPECT_EQ(walked, (QStringList {"10", "20", "30", "40"}));
            EXPECT_TRUE(kbk->atEnd());

            // An exact seek for a missing key fails and leaves the cursor at the end. A soft seek
            // also returns false but stops on the next greater key, 30 for 25. It ends at the end
            // only when no key is greater, as for 50.
            EXPECT_TRUE(kbk->seek(QStringLiteral("20")));
            EXPECT_EQ(codeOf(*kbk), QStringLiteral("20"));
            EXPECT_FALSE(kbk->seek(QStringLiteral("25")));
            EXPECT_TRUE(kbk->atEnd());
            EXPECT_FALSE(kbk->seek(QStringLiteral("25"), SeekMode::Soft));
            ASSERT_FALSE(kbk->atEnd());
            EXPECT_EQ(codeOf(*kbk), QStringLiteral("30"));
            EXPECT_FALSE(kbk->seek(QStringLiteral("50"), SeekMode::Soft));
            EXPECT_TRUE(kbk->atEnd());

            // The range includes both ends. With 20 to 30, last gives 30, prev gives 20 and a
            // further prev fails. A seek for 40 outside the range fails until the range is
            // cleared.
            kbk->setRange(QStringLiteral("20"), QStringLiteral("30"));
            ASSERT_TRUE(kbk->last());
            EXPECT_EQ(codeOf(*kbk), QStringLiteral("30"));
            ASSERT_TRUE(kbk->prev());
            EXPECT_EQ(codeOf(*kbk), QStringLiteral("20"));
            EXPECT_FALSE(kbk->prev());
            EXPECT_FALSE(kbk->seek(QStringLiteral("40")));
            kbk->clearRange();
            EXPECT_TRUE(kbk->seek(QStringLiteral("40")));

            // An empty order walks by record number, and the first record appended there was the
            // one with code 30.
            kbk->setOrder(QString());
            ASSERT_TRUE(kbk->first());
            EXPECT_EQ(codeOf(*kbk), QStringLiteral("30")) << "record-number order";
            EXPECT_THROW(kbk->setOrder(QStringLiteral("no_tag")), DbfError);
        }},
    {"EditCancelDeleteRecall",
        [](const StoreFactory &open, const QString &root) {
            auto store = open(root);
            auto kbk = store->open(QStringLiteral("KBK"), QStringLiteral("kbk1"));
            // Only the first record's number is kept; the second is reached through walks and
            // seeks.
            const uint32_t one = addCode(*kbk, QStringLiteral("1"), QStringLiteral("Первый"));
            addCode(*kbk, QStringLiteral("2"), QStringLiteral("Второй"));

            ASSERT_TRUE(kbk->go(one));
            // cancel drops the pending change, so NAME still reads the posted value. The next edit
            // changes the key itself, and the tag must move the record to its new place.
            kbk->edit();
            kbk->setValue(QStringLiteral("NAME"), QStringLiteral("Не записано"));
            kbk->cancel();
            EXPECT_EQ(kbk->value(QStringLiteral("NAME")).toString().trimmed(), QStringLiteral("Первый"));
            kbk->edit();
            kbk->setValue(QStringLiteral("KBK"), QStringLiteral("3"));
            kbk->post();
            QStringList walked;
            for (bool ok = kbk->first(); ok; ok = kbk->next())
                walked << codeOf(*kbk);
            EXPECT_EQ(walked, (QStringList {"2", "3"})) << "the tag follows a changed key";

            ASSERT_TRUE(kbk->go(one));
            // A deleted record leaves walks and seeks: from 2, next finds nothing and 3 cannot be
            // sought. go by number still lands on it and reports it deleted, and recall makes it
            // seekable again.
            kbk->deleteRecord();
            ASSERT_TRUE(kbk->first());
            EXPECT_EQ(codeOf(*kbk), QStringLiteral("2"));
            EXPECT_FALSE(kbk->next()) << "walks skip a deleted record";
            EXPECT_FALSE(kbk->seek(QStringLiteral("3")));
            ASSERT_TRUE(kbk->go(one)) << "a deleted record is reached by its number";
            EXPECT_TRUE(kbk->isDeleted());
            kbk->recall();
            EXPECT_FALSE(kbk->isDeleted());
            EXPECT_TRUE(kbk->seek(QStringLiteral("3")));
        }},
    {"UnitOfChangeIsSeenWholeByAnotherSession",
        [](const StoreFactory &open, const QString &root) {
            auto store = open(root);
            auto kbk = store->open(QStringLiteral("KBK"), QStringLiteral("kbk1"));
            auto banks = store->open(QStringLiteral("SPR_BANK"), QStringLiteral("bn1"));
            {
                // The unit covers both cursors. Posts on each happen inside it and must appear
                // together after commit, which a second session on the same root checks below.
                auto unit = store->beginChange({kbk.get(), banks.get()});
                addCode(*kbk, QStringLiteral("77"), QStringLiteral("Вместе с банком"));
                banks->append();
                banks->setValue(QStringLiteral("COD"), 77);
                banks->setValue(QStringLiteral("NAME"), QStringLiteral("Банк вместе с кодом"));
                banks->post();
                unit->commit();
            }
            auto other = open(root);
            auto otherKbk = other->open(QStringLiteral("KBK"), QStringLiteral("kbk1"));
            auto otherBanks = other->open(QStringLiteral("SPR_BANK"), QStringLiteral("bn1"));
            EXPECT_TRUE(otherKbk->seek(QStringLiteral("77")));
            // The bank code is sought as text right-aligned in five characters.
            EXPECT_TRUE(otherBanks->seek(QStringLiteral("   77")));
            EXPECT_EQ(
                otherBanks->value(QStringLiteral("NAME")).toString().trimmed(), QStringLiteral("Банк вместе с кодом"));

            // A unit left by an exception gives its tables back: the other
            // session writes to them at once.
            try {
                // The unit is destroyed during unwinding without commit. The lines after the catch
                // require that its table is released, that the other session can post at once, and
                // that the appended but never posted code 88 does not exist.
                auto unit = store->beginChange({kbk.get()});
                kbk->append();
                kbk->setValue(QStringLiteral("KBK"), QStringLiteral("88"));
                throw std::runtime_error("the action failed");
            } catch (const std::runtime_error &) {
            }
            EXPECT_FALSE(kbk->isDeleted());
            addCode(*otherKbk, QStringLiteral("99"), QStringLiteral("После неудачи"));
            EXPECT_TRUE(kbk->seek(QStringLiteral("99")));
            EXPECT_FALSE(kbk->seek(QStringLiteral("88"))) << "a change never posted is not there";
        }},
};

// Google Test uses these overloads to print a parameter by its name rather than its raw bytes.
void PrintTo(const Implementation &i, std::ostream *os)
{
    *os << i.name;
}

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class RecordStoreContract : public ::testing::TestWithParam<std::tuple<Implementation, Case>> { };

TEST_P(RecordStoreContract, Holds)
{
    // Each pair runs on a new scratch root. The case receives the factory rather than a store so
    // that it can open further sessions.
    const auto &[implementation, contractCase] = GetParam();
    kvtest::ScratchDir dir;
    kvtest::makeRoot(dir.path(), QString::fromLatin1(RootConfig::kDefaultUsersTablePassword));
    contractCase.run(implementation.open, dir.path());
}

// Test names join implementation and case, as in FoxPro_TagOrderSeekAndRange.
INSTANTIATE_TEST_SUITE_P(Stores, RecordStoreContract,
    ::testing::Combine(::testing::ValuesIn(kImplementations), ::testing::ValuesIn(kCases)),
    [](const auto &info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

} // namespace
