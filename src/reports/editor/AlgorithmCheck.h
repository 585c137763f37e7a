#pragma once
// "Проверить": compiles an algorithm text of a definition with the
// variables a run gives it (the report's own variables, the parameters
// and the field names), and says where the analyzer stopped.
#include "ReportRecords.h"

#include <QString>
#include <vector>

namespace kv::reports {

class AlgorithmCheck {
public:
    struct Result {
        bool ok = true;
        QString message; // the analyzer's message; empty when ok
        int line = 0; // 1-based line of the fault; 0 when not known
    };
    static Result check(const QString &text, const QString &context, const std::vector<InfoParm> &parms,
        const std::vector<InfoColumn> &fields);
    // The line number an analyzer message names (".Строка N"); 0 when none.
    static int lineOf(const QString &message);
};

} // namespace kv::reports
