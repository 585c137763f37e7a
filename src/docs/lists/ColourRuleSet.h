#pragma once
// The colour rules of a list, ready for drawing: the default look and the
// rules whose conditions the table engine compiled once. A condition that
// does not compile or cannot be evaluated counts as not met; it is reported
// once through the error report, never per cell.
#include "InfoColors.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace kv::dbf {
class Expression;
class Table;
} // namespace kv::dbf

namespace kv::docs {

// What a cell looks like; apply() changes it where a rule holds.
struct CellLook {
    QColor background;
    QColor fontColour;
    QFont font;
    bool changed = false;
};

class ColourRuleSet {
public:
    using ErrorReport = std::function<void(const QString &message)>;

    ColourRuleSet();
    ~ColourRuleSet();
    ColourRuleSet(ColourRuleSet &&) noexcept;
    ColourRuleSet &operator=(ColourRuleSet &&) noexcept;

    // Where messages about bad conditions go (each condition once).
    void setErrorReport(ErrorReport report) { report_ = std::move(report); }

    // Reads the rules of the kind for the user from FORMS (colour lookup)
    // and compiles them against `table`. Without a record there is no
    // default look and no rule; returns whether a record was found.
    bool load(kv::dbf::Table &forms, const QString &kind, int user, const kv::dbf::Table &table, const QFont &gridFont);
    // Takes decoded lines (line 1 the default look) and compiles the rules.
    void setLines(std::vector<InfoColors> lines, const kv::dbf::Table &table);
    void clear();

    bool hasDefaultLook() const { return !lines_.empty(); }
    // Line 1; only when hasDefaultLook().
    const InfoColors &defaultLook() const { return lines_.front(); }
    const std::vector<InfoColors> &lines() const { return lines_; }
    int ruleCount() const { return lines_.empty() ? 0 : int(lines_.size()) - 1; }
    // The messages about bad conditions reported so far.
    const QStringList &errors() const { return errors_; }

    // For a cell of the shown column (1-based) on the table's current
    // record: every rule in order whose condition holds and whose column is
    // 0 or this one gives the cell its background and font; later rules win.
    void apply(kv::dbf::Table &table, int shownColumn, CellLook &look);

private:
    struct Compiled;
    void report(size_t rule, const QString &message);

    std::vector<InfoColors> lines_;
    std::vector<std::unique_ptr<Compiled>> compiled_; // one a rule: lines_[i + 1]
    QStringList errors_;
    ErrorReport report_;
};

} // namespace kv::docs
