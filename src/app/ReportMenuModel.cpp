/*
 * Turns report definitions into menu item trees and item styles. build copies each definition into
 * a flat row, then keeps the top-level rows: group 0, shown in the main menu, and of kind DOC, SP
 * or GRU. A GRU row collects the main-menu reports whose group equals its number, and a group that
 * holds only separators or nothing gets one disabled "пусто" child. style derives the icon,
 * picture, font and colours from a definition's menu settings.
 */
#include "ReportMenuModel.h"

#include "DefinitionCodec.h"

#include <algorithm>

namespace kv::app {

namespace {
struct Row {
    uint32_t recNo;
    QString kind;
    qint64 group;
    qint64 number;
    bool mainMenu;
    QString caption;
    bool separator;
};

ReportMenuItem itemOf(const Row &r)
{
    ReportMenuItem item;
    item.caption = r.caption;
    // The object name comes from the definition's number, e.g. number 12 gives "mitOt12".
    item.name = QStringLiteral("mitOt") + QString::number(r.number);
    item.tag = r.recNo;
    item.separator = r.separator;
    // A GRU record titled "-" is a line, not a group, and gets no children.
    item.group = r.kind == QLatin1String("GRU") && !item.separator;
    return item;
}

bool isReport(const QString &kind)
{
    return kind == QLatin1String("DOC") || kind == QLatin1String("SP");
}
} // namespace

std::vector<ReportMenuItem> ReportMenuModel::build(const std::vector<kv::reports::ReportDefinition> &definitions)
{
    std::vector<Row> rows;
    for (const auto &d : definitions)
        rows.push_back({d.recNo, d.kind, d.group, d.number, d.mainMenu, d.title, d.isSeparator()});

    std::vector<ReportMenuItem> items;
    for (const Row &r : rows) {
        // Groups are one level deep: rows with a nonzero group appear only as children of the GRU
        // whose number matches, so a GRU that has a nonzero group is never listed.
        if (r.group != 0 || !r.mainMenu || !(isReport(r.kind) || r.kind == QLatin1String("GRU")))
            continue;
        ReportMenuItem item = itemOf(r);
        if (item.group) {
            // Children keep definition order, and only DOC and SP rows qualify, so GRU rows never
            // nest.
            for (const Row &c : rows)
                if (isReport(c.kind) && c.group == r.number && c.mainMenu)
                    item.children.push_back(itemOf(c));
            // Lines alone make no contents.
            if (std::all_of(
                    item.children.begin(), item.children.end(), [](const ReportMenuItem &c) { return c.separator; })) {
                item.children.clear();
                // The placeholder keeps tag 0 and is disabled, so it cannot start a report.
                ReportMenuItem empty;
                empty.caption = QStringLiteral("пусто");
                empty.enabled = false;
                item.children.push_back(empty);
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

QColor ReportMenuModel::storedColor(qint64 value)
{
    if (value < 0)
        return QColor();
    // Red sits in the low byte: 255 (0x0000FF) gives red, and 16711680 (0xFF0000) gives blue. Bits
    // above the third byte are masked off.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

ReportMenuStyle ReportMenuModel::style(const kv::reports::ReportDefinition &d, const QFont &base)
{
    ReportMenuStyle s;
    s.showIcon = d.menu.showIcon;
    s.picture = kv::reports::DefinitionCodec::loadMask(d.templates, false).ico.trimmed();
    if (d.menu.ownFont) {
        QFont f = base;
        const QString &flags = d.menu.styleFlags;
        // Each of the first four characters of the flags switches one attribute on when it is "1".
        // A shorter string turns the missing attributes off, e.g. "10" gives bold only, even over
        // a bold base font.
        f.setBold(flags.mid(0, 1) == QLatin1String("1"));
        f.setItalic(flags.mid(1, 1) == QLatin1String("1"));
        f.setUnderline(flags.mid(2, 1) == QLatin1String("1"));
        f.setStrikeOut(flags.mid(3, 1) == QLatin1String("1"));
        // A zero or negative size, or an empty family, keeps the base font's value.
        if (d.menu.size > 0)
            f.setPointSize(d.menu.size);
        if (!d.menu.family.isEmpty())
            f.setFamily(d.menu.family);
        s.font = f;
    }
    if (d.menu.ownColours) {
        // A negative stored value, a system colour, leaves the optional empty, so the menu's own
        // colour is used.
        if (QColor c = storedColor(d.menu.color); c.isValid())
            s.text = c;
        if (QColor c = storedColor(d.menu.background); c.isValid())
            s.background = c;
    }
    return s;
}

} // namespace kv::app
