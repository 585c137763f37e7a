#pragma once
// kvdbf mkroot: builds a ready data root from the delivered data set (data/):
// the directories, every table of the catalogue with its records and tags,
// the templates, help documents and pictures.
#include <QString>
#include <QStringList>
#include <vector>

#include "FieldDef.h"

namespace kvdbf {

// kvdbf mkroot DIR [--data DATADIR]. Returns the exit code; messages go to
// standard error.
int mkroot(const QStringList &args);

// The layout of a .fields file: one field a line, "NAME TYPE WIDTH [DEC]";
// blank lines and lines starting with '#' are skipped. Throws DbfError
// (Usage) naming the file and line of a fault.
std::vector<kv::dbf::FieldDef> readFieldsFile(const QString &path);

} // namespace kvdbf
