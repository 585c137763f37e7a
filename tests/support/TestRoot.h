/*
 * Builds a minimal data root for tests: makeRoot creates root/DBF and, for each catalogue table,
 * creates an empty .dbf, opens it exclusively, adds the catalogue's tags and password-protects
 * USERS. Table structure comes from TableCatalog when it has a built-in one, and otherwise from
 * fileTableFields, a fixed map of field lists. Nothing is appended, so every table starts with no
 * records.
 */
#pragma once
// A small data root for tests: every table of the catalogue with the fields
// the system relies on, and its tags; no delivered content.
#include "DbfError.h"
#include "Table.h"
#include "TableCatalog.h"

#include <QDir>
#include <QString>
#include <map>
#include <vector>

namespace kvtest {

// Lookup is by exact, case-sensitive name, and a name not in the map yields an empty field list.
// 'M' fields are memo fields and 'L' fields are logical.
inline std::vector<kv::dbf::FieldDef> fileTableFields(const QString &name)
{
    using F = kv::dbf::FieldDef;
    // Being a function-local static, the map is built once on the first call and shared
    // afterwards.
    static const std::map<QString, std::vector<F>> fields = {
        {QStringLiteral("KBK"), {{"KBK", 'C', 20, 0, 0}, {"NAME", 'C', 200, 0, 0}, {"GROUP", 'C', 50, 0, 0}}},
        {QStringLiteral("SPRONE"),
            {{"ID", 'C', 15, 0, 0}, {"NPP", 'N', 3, 0, 0}, {"CODC", 'C', 20, 0, 0}, {"NAME", 'C', 100, 0, 0}}},
        {QStringLiteral("SYSFILE"),
            {{"NAME", 'C', 50, 0, 0}, {"IMREC", 'C', 15, 0, 0}, {"IMSPR", 'C', 15, 0, 0}, {"SHOW_MENU", 'L', 1, 0, 0},
                {"TYPE_KEY", 'C', 1, 0, 0}, {"LEN_KEY", 'N', 3, 0, 0}}},
        {QStringLiteral("IDCOMP"),
            {{"ID", 'N', 5, 0, 0}, {"COMPUTER", 'C', 50, 0, 0}, {"DATE", 'D', 8, 0, 0}, {"NUMBER", 'C', 10, 0, 0}}},
        {QStringLiteral("USERS"),
            {{"ID", 'N', 5, 0, 0}, {"NAME", 'C', 20, 0, 0}, {"PAROL", 'C', 128, 0, 0}, {"STAT", 'C', 3, 0, 0},
                {"FAM_OP", 'C', 30, 0, 0}, {"IMIA_OP", 'C', 30, 0, 0}, {"OTCH_OP", 'C', 30, 0, 0}}},
        {QStringLiteral("STRUC"),
            {{"FILE_COD", 'C', 10, 0, 0}, {"FIELD_NUMB", 'N', 6, 0, 0}, {"FIELD_NAME", 'C', 10, 0, 0},
                {"FIELD_TYPE", 'C', 1, 0, 0}, {"FIELD_LEN", 'N', 3, 0, 0}, {"FIELD_DEC", 'N', 2, 0, 0},
                {"FIELD_MSG", 'C', 80, 0, 0}, {"SHORT_MSG", 'C', 30, 0, 0}, {"TITLE_LEN", 'N', 4, 0, 0},
                {"SPRAV", 'C', 15, 0, 0}}},
        {QStringLiteral("SELECT"),
            {{"ID", 'C', 10, 0, 0}, {"NPP", 'N', 3, 0, 0}, {"NAME", 'C', 60, 0, 0}, {"EVAL", 'C', 200, 0, 0},
                {"FFIL", 'L', 1, 0, 0}, {"FLAG", 'N', 3, 0, 0}}},
        {QStringLiteral("FORMS"),
            {{"ID", 'C', 10, 0, 0}, {"ID1", 'C', 20, 0, 0}, {"OPER", 'N', 5, 0, 0}, {"LIST", 'M', 10, 0, 0},
                {"COLORS", 'M', 10, 0, 0}, {"FORM", 'M', 10, 0, 0}, {"PARMS", 'M', 10, 0, 0}}},
        {QStringLiteral("PS"),
            {{"ID1", 'C', 10, 0, 0}, {"ID2", 'N', 5, 0, 0}, {"TN", 'N', 6, 0, 0}, {"PARMS", 'M', 10, 0, 0}}},
        {QStringLiteral("INFO"),
            {{"ID", 'C', 10, 0, 0}, {"NUMBER", 'C', 10, 0, 0}, {"NPP", 'N', 10, 0, 0}, {"DAT", 'D', 8, 0, 0},
                {"INFO", 'M', 10, 0, 0}}},
    };
    const auto it = fields.find(name);
    return it == fields.end() ? std::vector<F> {} : it->second;
}

// Creates root/DBF with every table and its tags; usersPassword protects USERS.
inline void makeRoot(const QString &root, const QString &usersPassword)
{
    using kv::storage::TableCatalog;
    QDir().mkpath(root + QStringLiteral("/DBF"));
    for (const QString &name : TableCatalog::tables()) {
        const QString path = root + QStringLiteral("/DBF/") + name + QStringLiteral(".dbf");
        const auto &builtIn = TableCatalog::structure(name);
        // An empty built-in structure is the signal to fall back to fileTableFields.
        kv::dbf::Table::create(path, builtIn.empty() ? fileTableFields(name) : TableCatalog::toFieldDefs(builtIn));
        kv::dbf::Table t;
        // Exclusive mode is required here, since createTag refuses a table opened otherwise.
        t.open(path, kv::dbf::Table::Mode::Exclusive);
        for (const auto &tag : TableCatalog::tags(name))
            t.createTag(tag.name, tag.expression);
        // Only USERS is protected, and only after its tags exist.
        if (name == QLatin1String("USERS"))
            t.protect(usersPassword);
    }
}

} // namespace kvtest
