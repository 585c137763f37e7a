/*
 * Builds and fills the per-run table. create lays out the columns from the fields, makeTags adds
 * the sort and grouping indexes built from keyPiece expressions, and beginFill and endFill wrap
 * the rows of a walk in one batch. close ends an open batch before closing. Because create calls
 * close first, one WorkTable can be created again for a new run.
 */
#include "WorkTable.h"

#include "DbfError.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace kv::reports {

using kv::dbf::FieldDef;
using kv::dbf::Table;

namespace {

// Type letters are compared trimmed and in upper case, so " n" and "N" are the same type.
QString fieldType(const InfoColumn &f)
{
    return f.type.trimmed().toUpper();
}

} // namespace

// Examples: a "C" field at position 2 with LEN 150 gives "padr(Field2,100)"; an "N" field at
// position 0 with LEN 12 and DEC 2 gives "str(Field0,12,2)"; a "D" field gives "dtos(Field3)" only
// for sorting, so dates take no part in grouping.
QString WorkTable::keyPiece(const InfoColumn &f, int position, bool forSort)
{
    const QString type = fieldType(f);
    const QString column = columnName(position);
    if (type == QLatin1String("C") || type == QLatin1String("SN") || type == QLatin1String("SU")
        || type == QLatin1String("SV"))
        return QStringLiteral("padr(%1,%2)").arg(column).arg(std::clamp(f.len, 1, 100));
    if (type == QLatin1String("N"))
        return QStringLiteral("str(%1,%2,%3)").arg(column).arg(std::clamp(f.len, 1, 20)).arg(std::clamp(f.dec, 0, 15));
    if (type == QLatin1String("D") && forSort)
        return QStringLiteral("dtos(%1)").arg(column);
    return QString();
}

void WorkTable::create(const QString &path, const std::vector<InfoColumn> &fields, QStringList *badTypes)
{
    close();
    std::vector<FieldDef> defs;
    for (int i = 0; i < int(fields.size()); ++i) {
        const InfoColumn &f = fields[size_t(i)];
        const QString type = fieldType(f);
        FieldDef d;
        d.name = columnName(i).toStdString();
        if (type == QLatin1String("C") || type == QLatin1String("SN") || type == QLatin1String("SU")
            || type == QLatin1String("SV")) {
            // Texts of every text type go into memo columns, so the column width does not limit
            // them; keyPiece cuts them to LEN for keys.
            d.type = 'M';
            d.width = 10;
        } else if (type == QLatin1String("N")) {
            // Wide enough for any sum: a value never overflows its column.
            d.type = 'N';
            d.width = 20;
            // DEC is clamped to 0..15 here just as in keyPiece, so the stored decimals agree with
            // the key's str() expression.
            d.decimals = std::clamp(f.dec, 0, 15);
        } else if (type == QLatin1String("D")) {
            d.type = 'D';
            d.width = 8;
        } else if (type == QLatin1String("L")) {
            d.type = 'L';
            d.width = 1;
        } else {
            if (badTypes)
                *badTypes << f.name + QStringLiteral(" \"") + f.type + QStringLiteral("\", Неверный тип поля");
            // Kept as a text column so that the rest of the run goes on.
            d.type = 'M';
            d.width = 10;
        }
        defs.push_back(d);
    }
    // The control columns come after the fields, so Field<i> stays equal to the field's position i
    // in fields.
    defs.push_back({"NEWPAGE", 'L', 1, 0, 0});
    defs.push_back({"ITOGPAGE", 'C', 30, 0, 0});
    defs.push_back({"ITOGKEY", 'C', 30, 0, 0});
    defs.push_back({"ITOGREPORT", 'C', 30, 0, 0});
    // The old table and its memo file (the same base name with ".fpt") are removed first, so no
    // rows or memo blocks of an earlier run are left over.
    QFile::remove(path);
    QFile::remove(
        QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QStringLiteral(".fpt"));
    Table::create(path, defs);
    table_.open(path, Table::Mode::Exclusive);
    path_ = path;
}

void WorkTable::makeTags(const QString &sortExpression, bool descending, const QString &groupExpression)
{
    // Work1 is created but not selected; Work2, when given, becomes the table's order, so rows are
    // then read in grouping order.
    if (!sortExpression.isEmpty())
        table_.createTag(QStringLiteral("Work1"), sortExpression, QString(), descending);
    if (!groupExpression.isEmpty()) {
        table_.createTag(QStringLiteral("Work2"), groupExpression);
        table_.setOrder(QStringLiteral("Work2"));
    }
}

void WorkTable::beginFill()
{
    // A second beginFill while filling, or a call on a closed table, does nothing, so batches
    // never nest.
    if (filling_ || !table_.isOpen())
        return;
    table_.beginBatch();
    filling_ = true;
}

void WorkTable::endFill()
{
    if (!filling_)
        return;
    // filling_ is cleared before endBatch, so if endBatch throws, a later close does not try to
    // end the batch again.
    filling_ = false;
    table_.endBatch();
}

void WorkTable::close()
{
    if (table_.isOpen()) {
        try {
            endFill();
        } catch (...) {
            // Closing a table of this run only: what could not be written
            // is of no use any more.
        }
        table_.close();
    }
    filling_ = false;
}

} // namespace kv::reports
