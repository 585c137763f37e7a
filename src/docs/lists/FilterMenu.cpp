/*
 * Keeps a menu of checkable filter actions in step with a SelectFilters state. rebuild recreates
 * every action from the state. Each click goes through toggleItem or switchOff, which save a copy
 * of the state, change it, and let applyCurrent hand the combined expression to the apply
 * callback. A refusal restores the copy, syncChecks then sets the marks from the state either way,
 * and only an accepted change emits filterChanged.
 */
#include "FilterMenu.h"

#include <QAction>
#include <QActionGroup>
#include <map>

namespace kv::docs {

FilterMenu::FilterMenu(QWidget *parent)
    : MarginMenu(QStringLiteral("Фильтр"), parent)
{
    setToolTipsVisible(true);
    // Building at once means the switch-off item exists before any load.
    rebuild();
}

void FilterMenu::load(kv::dbf::Table &select, const QString &kind)
{
    filters_.load(select, kind);
    rebuild();
}

QAction *FilterMenu::itemAction(int index) const
{
    return index >= 0 && index < int(items_.size()) ? items_[size_t(index)] : nullptr;
}

void FilterMenu::rebuild()
{
    clear();
    items_.clear();
    // Groups from an earlier build are deleted here because clear() removes only the actions,
    // while the groups remain children of the menu.
    qDeleteAll(findChildren<QActionGroup *>(QString(), Qt::FindDirectChildrenOnly));
    off_ = addAction(QStringLiteral("Отключить фильтр"));
    connect(off_, &QAction::triggered, this, &FilterMenu::switchOff);
    addSeparator();
    const auto &items = filters_.items();
    // Items of one non-zero group are drawn as radio items.
    std::map<int, QActionGroup *> groups;
    for (int i = 0; i < int(items.size()); ++i) {
        QAction *a = addAction(items[size_t(i)].caption);
        a->setCheckable(true);
        a->setToolTip(items[size_t(i)].expression);
        a->setStatusTip(items[size_t(i)].expression);
        if (const int group = items[size_t(i)].group) {
            // The map entry is created on first use, so a group number seen for the first time
            // gets a new group.
            QActionGroup *&g = groups[group];
            if (!g) {
                g = new QActionGroup(this);
                // ExclusiveOptional lets a group's checked item be unchecked again, leaving none
                // checked.
                g->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            }
            g->addAction(a);
        }
        // The check mark follows the filter state, not Qt's own toggling.
        connect(a, &QAction::triggered, this, [this, i] { toggleItem(i); });
        items_.push_back(a);
    }
    syncChecks();
}

void FilterMenu::syncChecks()
{
    const auto &items = filters_.items();
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i]->setChecked(items[i].checked);
}

bool FilterMenu::applyCurrent(const SelectFilters &previous)
{
    // Without an apply callback every change is accepted.
    if (apply_ && !apply_(filters_.expression())) {
        filters_ = previous;
        syncChecks();
        return false;
    }
    syncChecks();
    emit filterChanged(filters_.expression(), filters_.caption());
    return true;
}

void FilterMenu::toggleItem(int index)
{
    const SelectFilters previous = filters_;
    filters_.toggle(index);
    applyCurrent(previous);
}

void FilterMenu::switchOff()
{
    const SelectFilters previous = filters_;
    filters_.clearChecks();
    applyCurrent(previous);
}

} // namespace kv::docs
