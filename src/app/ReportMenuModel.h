#pragma once
// The "Отчеты" menu as data: which report definitions are listed, how they
// are grouped, and how an item is drawn. Built from the definitions in
// menu order; the main window turns it into menu items.
#include "ReportDefinition.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>
#include <vector>

namespace kv::app {

struct ReportMenuItem {
    QString caption; // NAMEOT, trimmed
    QString name; // "mitOt" + NO_OT
    uint32_t tag = 0; // record number in MASSOT; 0 for "пусто"
    bool group = false; // a "GRU" record
    bool separator = false; // a definition titled "-": a line between items
    bool enabled = true;
    std::vector<ReportMenuItem> children;
};

// The look of one report item, from its MASSOT record.
struct ReportMenuStyle {
    bool showIcon = false;
    QString picture; // the picture chosen for the item (MASKICO), as stored
    std::optional<QFont> font; // when BOLD_MENU is set
    std::optional<QColor> text; // when FONT_MENU is set (not while highlighted)
    std::optional<QColor> background;
};

class ReportMenuModel {
public:
    // The items of the menu from the definitions in menu order.
    static std::vector<ReportMenuItem> build(const std::vector<kv::reports::ReportDefinition> &definitions);
    // The style of a definition's item; `base` is the menu's own font.
    static ReportMenuStyle style(const kv::reports::ReportDefinition &definition, const QFont &base);
    // A colour as the settings and definitions store it: decimal, red in
    // the low byte; negative values are system colours (invalid here).
    static QColor storedColor(qint64 value);
};

} // namespace kv::app
