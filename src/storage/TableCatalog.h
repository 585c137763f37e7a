#pragma once
// The catalogue of the data directory: its directories, the tables with a
// structure built into the program, and the index tags of every table.
#include "FieldDef.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kv::storage {

// A field descriptor: name, type letter, width and decimals.
struct StrucDbf {
    QString name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
};

struct TagDef {
    QString name;
    QString expression;
};

class TableCatalog {
public:
    // Every directory of a data root, and those the start-up creates.
    static const QStringList &directories();
    static const QStringList &createdDirectories();
    // Every table the system keeps in DBF.
    static const QStringList &tables();

    // The built-in structure of ZSETUP, MASSOT, SPR_ORG, SPR_BANK and PP, in
    // order; empty for every other table. Names compared without regard to case.
    static const std::vector<StrucDbf> &structure(const QString &table);
    static bool hasBuiltInStructure(const QString &table);
    // The tags of a table in the order they are created; empty for a table
    // without tags (ZSETUP, SYSFILE, USERS, FORMS).
    static const std::vector<TagDef> &tags(const QString &table);

    static std::vector<kv::dbf::FieldDef> toFieldDefs(const std::vector<StrucDbf> &structure);
};

} // namespace kv::storage
