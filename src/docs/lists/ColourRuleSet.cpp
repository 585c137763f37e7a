/*
 * Turns the colour-rules text of a FORMS record into a default look plus compiled rule conditions,
 * then paints cells from them. load finds the record and decodes its text, setLines compiles each
 * line after the first into a Compiled entry one position lower, and apply walks those entries on
 * the table's current record. report and apply share each entry's reported flag, so a condition
 * that fails to compile or to evaluate adds one message to errors_ and makes one callback call,
 * however many cells are drawn.
 */
#include "ColourRuleSet.h"

#include "ColourRulesText.h"
#include "CurrentRecordSource.h"
#include "DbfError.h"
#include "Expression.h"
#include "FormsLookup.h"
#include "Table.h"

using kv::dbf::DbfError;
using kv::dbf::Expression;

namespace kv::docs {

// Compiled state of one rule; reported is set once its message has been given, or at once when the
// rule has no condition and needs no message.
struct ColourRuleSet::Compiled {
    std::unique_ptr<Expression> condition; // null: never met
    bool reported = false;
};

ColourRuleSet::ColourRuleSet() = default;
ColourRuleSet::~ColourRuleSet() = default;
ColourRuleSet::ColourRuleSet(ColourRuleSet &&) noexcept = default;
ColourRuleSet &ColourRuleSet::operator=(ColourRuleSet &&) noexcept = default;

void ColourRuleSet::clear()
{
    lines_.clear();
    compiled_.clear();
    errors_.clear();
}

bool ColourRuleSet::load(
    kv::dbf::Table &forms, const QString &kind, int user, const kv::dbf::Table &table, const QFont &gridFont)
{
    // Clearing first means a failed or empty lookup leaves no default look and no rules from an
    // earlier load.
    clear();
    QString text;
    try {
        if (FormsLookup::findColours(forms, kind, user) == 0)
            return false;
        text = forms.text(QStringLiteral("COLORS"));
    } catch (const DbfError &e) {
        errors_ << e.message();
        if (report_)
            report_(e.message());
        return false;
    }
    setLines(ColourRulesText::decode(text, gridFont), table);
    return true;
}

void ColourRuleSet::setLines(std::vector<InfoColors> lines, const kv::dbf::Table &table)
{
    clear();
    lines_ = std::move(lines);
    for (size_t i = 1; i < lines_.size(); ++i) {
        auto c = std::make_unique<Compiled>();
        const QString &condition = lines_[i].condition;
        if (condition.trimmed().isEmpty()) {
            // A rule without a condition is being written; it never applies.
            c->reported = true;
        } else {
            try {
                c->condition = Expression::compile(condition, table.layout(), table.storedCodePage());
                // A condition that compiles but is not logical goes down the same error path as a
                // compile failure.
                if (c->condition->resultType() != kv::dbf::ExprValue::Type::Logical)
                    throw DbfError(DbfError::Kind::Expression,
                        QStringLiteral("Условие \"%1\" не является логическим выражением").arg(condition));
            } catch (const DbfError &e) {
                // The entry is pushed before report() so that compiled_[i - 1] exists when report
                // indexes it; its null condition makes apply skip it.
                c->condition.reset();
                compiled_.push_back(std::move(c));
                report(i - 1, e.message());
                continue;
            }
        }
        compiled_.push_back(std::move(c));
    }
}

void ColourRuleSet::report(size_t rule, const QString &message)
{
    // rule is the compiled index; its line is rule + 1, past the default look.
    Compiled &c = *compiled_[rule];
    if (c.reported)
        return;
    c.reported = true;
    const QString text
        = QStringLiteral("Правило цвета \"%1\" не применяется: %2").arg(lines_[rule + 1].comment, message);
    errors_ << text;
    if (report_)
        report_(text);
}

void ColourRuleSet::apply(kv::dbf::Table &table, int shownColumn, CellLook &look)
{
    // At end of file there is no current record to test, so the look keeps what the caller set.
    if (compiled_.empty() || table.eof())
        return;
    // The record copy is made lazily, at most once per call, and only when some rule applies to
    // this column.
    std::unique_ptr<CurrentRecordSource> record;
    for (size_t i = 0; i < compiled_.size(); ++i) {
        const InfoColors &rule = lines_[i + 1];
        Compiled &c = *compiled_[i];
        // Rules without a usable condition, or bound to another column, are skipped; column 0
        // applies everywhere, while a rule for column 3 is skipped when shownColumn is 2.
        if (!c.condition || (rule.column != 0 && rule.column != shownColumn))
            continue;
        if (!record)
            record = std::make_unique<CurrentRecordSource>(table);
        bool met = false;
        try {
            met = c.condition->isTrue(*record);
        } catch (const DbfError &e) {
            report(i, e.message());
        }
        if (!met)
            continue;
        // There is no break after a match, so a later matching rule overwrites the look and the
        // last match wins.
        look.background = rule.background;
        look.fontColour = rule.fontColour;
        look.font = rule.font;
        look.changed = true;
    }
}

} // namespace kv::docs
