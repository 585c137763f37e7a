#pragma once
// A field the document search can look in, as the data dictionary STRUC
// describes it for a kind.
#include <QString>
#include <vector>

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

struct InfoFind {
    QString name; // FIELD_NAME
    QString caption; // FIELD_MSG
    QChar type; // FIELD_TYPE: C, N, D, L
    int length = 0;
    int decimals = 0;
    QString sprav; // SPRAV in upper case: "ОРГ", "БАНК" or a list of the unified reference

    // The fields of a kind in the order of their numbers (tag SRC_1).
    static std::vector<InfoFind> loadFor(kv::storage::TDMform &dm, const QString &kind);
};

} // namespace kv::docs
