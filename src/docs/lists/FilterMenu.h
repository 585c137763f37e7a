#pragma once
// The filter menu of a journal: "Отключить фильтр", a separator and one
// checkable item a ready-made filter of the kind (radio groups by FLAG,
// the expression as tooltip). A click changes the check marks and hands the
// combined expression to the journal; when the journal refuses it (the
// engine rejected the filter) the marks go back as they were.
#include "MarginMenu.h"
#include "SelectFilters.h"

#include <QString>
#include <functional>

class QAction;

namespace kv::docs {

class FilterMenu : public MarginMenu {
    Q_OBJECT
public:
    // Applies the combined expression (empty: no filter); false refuses it.
    using Apply = std::function<bool(const QString &expression)>;

    explicit FilterMenu(QWidget *parent = nullptr);

    // Builds the items from SELECT (Sel1 current) for the kind.
    void load(kv::dbf::Table &select, const QString &kind);
    void setApply(Apply apply) { apply_ = std::move(apply); }

    bool hasFilters() const { return !filters_.isEmpty(); }
    const SelectFilters &filters() const { return filters_; }
    QString expression() const { return filters_.expression(); }
    QString caption() const { return filters_.caption(); }

    QAction *offAction() const { return off_; }
    // The action of the filter item `index` (order of filters().items()).
    QAction *itemAction(int index) const;

    // What a click on the item does, also callable directly.
    void toggleItem(int index);
    void switchOff();

signals:
    // After every accepted change, with the new expression and caption.
    void filterChanged(const QString &expression, const QString &caption);

private:
    void rebuild();
    void syncChecks();
    bool applyCurrent(const SelectFilters &previous);

    SelectFilters filters_;
    Apply apply_;
    QAction *off_ = nullptr;
    std::vector<QAction *> items_;
};

} // namespace kv::docs
