#pragma once
// How a card or editor opens on a record: a new record, a new one copied
// from the record, or the record itself to change.
namespace kv::docs {

enum class CardMode { New, Copy, Change };

} // namespace kv::docs
