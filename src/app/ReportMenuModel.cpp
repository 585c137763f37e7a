#include "ReportMenuModel.h"

#include "Table.h"

namespace kv::app {

namespace {
struct Row {
    uint32_t recNo;
    QString kind;
    qint64 group;
    qint64 number;
    bool mainMenu;
    QString caption;
};

ReportMenuItem itemOf(const Row &r)
{
    ReportMenuItem item;
    item.caption = r.caption;
    item.name = QStringLiteral("mitOt") + QString::number(r.number);
    item.tag = r.recNo;
    item.group = r.kind == QLatin1String("GRU");
    return item;
}

bool isReport(const QString &kind)
{
    return kind == QLatin1String("DOC") || kind == QLatin1String("SP");
}
} // namespace

std::vector<ReportMenuItem> ReportMenuModel::build(kv::dbf::Table &t)
{
    std::vector<Row> rows;
    for (bool ok = t.first(); ok; ok = t.next())
        rows.push_back({t.recNo(), t.text(QStringLiteral("ID_OT")).trimmed().toUpper(),
            t.integer(QStringLiteral("ID_GR")), t.integer(QStringLiteral("NO_OT")),
            t.logical(QStringLiteral("MAIN_MENU")), t.text(QStringLiteral("NAMEOT")).trimmed()});

    std::vector<ReportMenuItem> items;
    for (const Row &r : rows) {
        if (r.group != 0 || !r.mainMenu || !(isReport(r.kind) || r.kind == QLatin1String("GRU")))
            continue;
        ReportMenuItem item = itemOf(r);
        if (item.group) {
            for (const Row &c : rows)
                if (isReport(c.kind) && c.group == r.number && c.mainMenu)
                    item.children.push_back(itemOf(c));
            if (item.children.empty()) {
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
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

ReportMenuStyle ReportMenuModel::style(kv::dbf::Table &t, uint32_t recNo, const QFont &base)
{
    ReportMenuStyle s;
    t.go(recNo);
    if (t.eof())
        return s;
    s.showIcon = t.logical(QStringLiteral("SHOW_ICO"));
    if (t.logical(QStringLiteral("BOLD_MENU"))) {
        QFont f = base;
        const QString flags = t.text(QStringLiteral("STYLE_MENU"));
        f.setBold(flags.mid(0, 1) == QLatin1String("1"));
        f.setItalic(flags.mid(1, 1) == QLatin1String("1"));
        f.setUnderline(flags.mid(2, 1) == QLatin1String("1"));
        f.setStrikeOut(flags.mid(3, 1) == QLatin1String("1"));
        if (const qint64 size = t.integer(QStringLiteral("SIZE_MENU")); size > 0)
            f.setPointSize(int(size));
        if (const QString family = t.text(QStringLiteral("SRIFT_MENU")).trimmed(); !family.isEmpty())
            f.setFamily(family);
        s.font = f;
    }
    if (t.logical(QStringLiteral("FONT_MENU"))) {
        if (QColor c = storedColor(t.integer(QStringLiteral("COLOR_MENU"))); c.isValid())
            s.text = c;
        if (QColor c = storedColor(t.integer(QStringLiteral("FON_MENU"))); c.isValid())
            s.background = c;
    }
    return s;
}

} // namespace kv::app
