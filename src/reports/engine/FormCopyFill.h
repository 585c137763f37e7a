#pragma once
// Fills one copy of a printable form: each field in order (output fields,
// then sum fields) gets its value formatted and put in place of its name
// in the work document; a field with a table number gets the table the
// program built, a "G" field the rich-text insert (or nothing when there
// is none). The caller computes the values, so the single-document print
// and the report window's walk share this.
#include "ReportRecords.h"
#include "Value.h"

#include <functional>
#include <vector>

class QTextDocument;

namespace kv::lang {
class OutputTables;
}

namespace kv::reports {

class FormCopyFill {
public:
    // valueOf(i) runs field i's formula (and names the field for error
    // messages); step(i) is called before each field. tables: the output
    // tables of the run the formulas belong to.
    static void fill(QTextDocument &work, kv::lang::OutputTables &tables, const std::vector<InfoColumn> &fields,
        const std::function<kv::lang::Value(size_t)> &valueOf, const QTextDocument *insert,
        const std::function<void(size_t)> &step = {});
};

} // namespace kv::reports
