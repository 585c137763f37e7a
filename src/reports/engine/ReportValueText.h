#pragma once
// One field's value as cell or line text: numbers by FormatNumber with the
// field's width, decimals and kind (a zero is blank), logicals as "X",
// texts by ChangeCase (blank texts padded to LEN in the text variant),
// dates by FormatDate. Plain mode gives the ordinary texts stored in the
// work table.
#include "ReportRecords.h"
#include "Value.h"

namespace kv::reports {

class ReportValueText {
public:
    enum class Mode { Plain, Formatted };
    static QString format(const InfoColumn &field, const kv::lang::Value &value, Mode mode, bool textVariant);
};

} // namespace kv::reports
