#include "NumberingService.h"

#include "CodeKey.h"
#include "TDMform.h"

namespace kv::storage {

namespace {

// The table is closed however the question ends.
class CloseAfter {
public:
    explicit CloseAfter(kv::dbf::Table &t)
        : t_(t)
    {
    }
    ~CloseAfter() { t_.close(); }

private:
    kv::dbf::Table &t_;
};

} // namespace

QString NumberingService::nextNumber(const QString &kind, int ownOrg, int year, const QString &cashId)
{
    table_.close();
    dm_.OpenApDBF(QStringLiteral("DBF"), kind, kind + QLatin1Char('1'), table_);
    const CloseAfter close(table_);
    const QString prefix = CodeKey(ownOrg) + QString::number(year).rightJustified(4, QLatin1Char(' '));
    table_.setRange(prefix, prefix);
    if (kind == QLatin1String("KASSA")) {
        QString id = cashId;
        id.remove(QLatin1Char('"'));
        table_.setFilter(QStringLiteral("ID = \"%1\"").arg(id));
    }
    int number = 1;
    if (table_.last())
        number = int(table_.integer(QStringLiteral("NUM"))) + 1;
    return QString::number(number).rightJustified(10, QLatin1Char(' '));
}

int NumberingService::nextCode(const QString &tableName)
{
    const QString lower = tableName.toLower();
    QString tag;
    if (lower == QLatin1String("tovars") || lower == QLatin1String("sprtov"))
        tag = QStringLiteral("tov1");
    else if (lower == QLatin1String("sprfl"))
        tag = QStringLiteral("fl1");
    else if (lower == QLatin1String("spr_org"))
        tag = QStringLiteral("org1");
    else if (lower == QLatin1String("spr_bank"))
        tag = QStringLiteral("bn1");
    table_.close();
    dm_.OpenApDBF(QStringLiteral("DBF"), tableName, tag, table_);
    const CloseAfter close(table_);
    return table_.last() ? int(table_.integer(QStringLiteral("COD"))) + 1 : 1;
}

} // namespace kv::storage
