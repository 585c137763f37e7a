#pragma once
// The options the SET statement accepts. Only the names matter: the
// statement changes nothing.
#include <QString>
#include <vector>

namespace kv::lang {

struct TSet {
    QString name;
};

namespace SetOptions {

// The eleven options in their order.
const std::vector<TSet> &options();
// The option a written word names (by the name rule), or "" for none.
QString find(const QString &upperWord);

} // namespace SetOptions

} // namespace kv::lang
