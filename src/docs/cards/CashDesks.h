#pragma once
// The five cash desks of an organisation are stored without gaps: the
// names filled in, in their order, take KASSA1, KASSA2 and so on.
#include <QStringList>

namespace kv::docs {

inline constexpr int kCashDeskCount = 5;

// Exactly kCashDeskCount names: the non-blank ones first, in order, then
// empty texts. Names beyond the fifth are ignored.
QStringList CompactCashDesks(const QStringList &names);

} // namespace kv::docs
