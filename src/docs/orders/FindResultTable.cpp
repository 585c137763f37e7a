#include "FindResultTable.h"

#include "DbfError.h"
#include "TDMform.h"

#include <QFile>
#include <QFileInfo>

namespace kv::docs {

namespace {
const std::vector<kv::dbf::FieldDef> &resultFields()
{
    static const std::vector<kv::dbf::FieldDef> fields = {
        {"NUM", 'N', 10, 0, 0},
        {"DAT", 'D', 8, 0, 0},
        {"SUM", 'N', 12, 2, 0},
        {"SUMR", 'N', 12, 2, 0},
        {"CLIENT", 'C', 200, 0, 0},
        {"MSG", 'C', 200, 0, 0},
        {"RECNO", 'N', 10, 0, 0},
    };
    return fields;
}
} // namespace

bool FindResultTable::create(const QString &path)
{
    close();
    path_ = path;
    try {
        for (const char *ext : {".dbf", ".cdx", ".fpt"}) {
            const QString file
                = QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QLatin1String(ext);
            if (QFile::exists(file) && !QFile::remove(file))
                return false;
        }
        kv::dbf::Table::create(path, resultFields());
        table_.open(path, kv::dbf::Table::Mode::Exclusive);
        table_.setOemTranslation(true);
    } catch (const kv::dbf::DbfError &) {
        table_.close();
        return false;
    }
    return true;
}

void FindResultTable::clear()
{
    if (path_.isEmpty())
        return;
    table_.close();
    kv::dbf::Table::create(path_, resultFields());
    table_.open(path_, kv::dbf::Table::Mode::Exclusive);
    table_.setOemTranslation(true);
    count_ = 0;
}

void FindResultTable::addOrder(kv::storage::TDMform &dm, const kv::dbf::Table &pp)
{
    QString client = dm.NameOrg(int(pp.integer(QStringLiteral("ORG_POL"))), false).trimmed();
    if (client.isEmpty()) // a payee without a card: the name the order was stored with
        client = pp.text(QStringLiteral("NAME_POL")).trimmed();
    table_.append();
    table_.setNumber(QStringLiteral("NUM"), pp.number(QStringLiteral("NUM")));
    table_.setDate(QStringLiteral("DAT"), pp.date(QStringLiteral("DAT")));
    table_.setNumber(QStringLiteral("SUM"), pp.number(QStringLiteral("SUM")));
    table_.setText(QStringLiteral("CLIENT"), client.left(200));
    table_.setText(QStringLiteral("MSG"), pp.text(QStringLiteral("WHAT")).trimmed());
    table_.setNumber(QStringLiteral("RECNO"), double(pp.recNo()));
    table_.post();
    ++count_;
}

void FindResultTable::close()
{
    table_.close();
    count_ = 0;
}

uint32_t FindResultTable::documentRecNo(int row)
{
    if (row < 0 || uint32_t(row) >= count_)
        return 0;
    table_.go(uint32_t(row) + 1);
    return table_.eof() ? 0 : uint32_t(table_.integer(QStringLiteral("RECNO")));
}

} // namespace kv::docs
