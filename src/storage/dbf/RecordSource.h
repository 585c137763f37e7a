#pragma once
// What an expression reads when it is evaluated: the current record.
#include <cstdint>
#include <string>

namespace kv::dbf {

class RecordSource {
public:
    virtual ~RecordSource() = default;
    // The whole record as stored: byte 0 is the deleted flag ('*' or ' '),
    // fields follow at the offsets of the layout the expression was compiled on.
    virtual const char *recordData() const = 0;
    virtual uint32_t recordNumber() const = 0;
    // Text of a memo field of the current record, bytes in the table's code page.
    virtual std::string memoText(int fieldIndex) const = 0;
};

} // namespace kv::dbf
