/*
 * Fills one copy of a form template: for each field in order it reports the step, computes the
 * value, and puts it in the work document at the field's name, as an inserted document for G
 * fields or a program table, else as formatted text.
 */
#include "FormCopyFill.h"
#include "OutputTables.h"
#include "ReportValueText.h"
#include "TemplateFiller.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

namespace kv::reports {

namespace {

// Table n of the program as a document of its own; empty when none.
void tableDocument(kv::lang::OutputTables &tables, int n, QTextDocument &out)
{
    out.clear();
    QTextTable *t = tables.table(n);
    if (!t)
        return;
    QTextCursor c(t->document());
    // The selection reaches one position before and after the table, so the whole table frame is
    // copied.
    c.setPosition(t->firstPosition() - 1);
    c.setPosition(t->lastPosition() + 1, QTextCursor::KeepAnchor);
    QTextCursor(&out).insertFragment(c.selection());
}

} // namespace

void FormCopyFill::fill(QTextDocument &work, kv::lang::OutputTables &tables, const std::vector<InfoColumn> &fields,
    const std::function<kv::lang::Value(size_t)> &valueOf, const QTextDocument *insert,
    const std::function<void(size_t)> &step)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        const InfoColumn &f = fields[i];
        if (step)
            step(i);
        const QString name = f.name.trimmed();
        // The value is computed even for a field without a name, so its formula still runs before
        // the field is skipped.
        const kv::lang::Value v = valueOf(i);
        if (name.isEmpty())
            continue;
        if (f.type.trimmed().toUpper() == QLatin1String("G")) {
            // A G field with no insert, or an empty one, has its name replaced with empty text.
            if (insert && !insert->isEmpty())
                TemplateFiller::fillDocument(work, name, *insert, f.countIn);
            else
                TemplateFiller::fillText(work, name, QString(), f.countIn);
        } else if (f.numberTable > 0) {
            QTextDocument table;
            // A table number the program never made gives an empty document.
            tableDocument(tables, f.numberTable, table);
            TemplateFiller::fillDocument(work, name, table, f.countIn);
        } else {
            TemplateFiller::fillText(
                work, name, ReportValueText::format(f, v, ReportValueText::Mode::Formatted, false), f.countIn);
        }
    }
}

} // namespace kv::reports
