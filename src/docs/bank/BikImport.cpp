#include "BikImport.h"

#include "BankService.h"
#include "ExchangeError.h"
#include "TDMform.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace kv::bank {

namespace {

struct Stored {
    uint32_t recNo = 0;
    int code = 0;
    QString name, ks, address, index, tnp, nnp;
    QDate out;
};

QString cut(kv::dbf::Table &t, const char *field, const QString &value)
{
    return value.left(t.fieldWidth(QLatin1String(field)));
}

void put(kv::dbf::Table &t, const char *field, const QString &value)
{
    t.setText(QLatin1String(field), cut(t, field, value));
}

kv::dbf::Table &openBanks(kv::storage::TDMform &dm)
{
    kv::dbf::Table &t = dm.banks().table();
    if (t.fieldIndex(QStringLiteral("DAT_OUT")) < 0)
        throw ExchangeError(QStringLiteral(
            "В таблице SPR_BANK нет поля DAT_OUT: запустите программу, чтобы обновить структуру таблиц"));
    return t;
}

} // namespace

BikImport::Plan BikImport::plan(kv::storage::TDMform &dm, const BikDirectory &directory)
{
    kv::dbf::Table &t = openBanks(dm);
    t.setOrder(QStringLiteral("bn1"));
    QHash<QString, Stored> byBik;
    for (bool more = t.first(); more; more = t.next()) {
        const QString bik = t.text(QStringLiteral("BIK")).trimmed();
        if (bik.isEmpty() || byBik.contains(bik))
            continue; // a second card of one BIK is the user's own; the first one is kept current
        Stored s;
        s.recNo = t.recNo();
        s.code = int(t.integer(QStringLiteral("COD")));
        s.name = t.text(QStringLiteral("NAME")).trimmed();
        s.ks = t.text(QStringLiteral("KS")).trimmed();
        s.address = t.text(QStringLiteral("ADDRES")).trimmed();
        s.index = t.text(QStringLiteral("INDEX")).trimmed();
        s.tnp = t.text(QStringLiteral("TNP")).trimmed();
        s.nnp = t.text(QStringLiteral("NNP")).trimmed();
        s.out = t.date(QStringLiteral("DAT_OUT"));
        byBik.insert(bik, s);
    }

    Plan plan;
    plan.date = directory.date.isValid() ? directory.date : QDate::currentDate();
    QSet<QString> listed;
    for (const BikEntry &e : directory.entries) {
        listed.insert(e.bik);
        const auto it = byBik.constFind(e.bik);
        if (it == byBik.constEnd()) {
            if (!e.removed)
                plan.added.push_back(Change {0, 0, e, {}});
            continue;
        }
        const Stored &s = *it;
        Change change {s.recNo, s.code, e, {}};
        if (e.removed) {
            if (!s.out.isValid())
                plan.removed.push_back(change);
            else
                ++plan.unchanged;
            continue;
        }
        // Values are compared as the fields can hold them.
        auto differs = [&](const char *field, const QString &stored, const QString &incoming, const char *caption) {
            if (!incoming.isEmpty() && stored != cut(t, field, incoming).trimmed())
                change.what << QString::fromUtf8(caption);
        };
        differs("NAME", s.name, e.name, "наименование");
        differs("KS", s.ks, e.ks, "корр. счет");
        differs("ADDRES", s.address, e.address, "адрес");
        differs("INDEX", s.index, e.index, "индекс");
        differs("TNP", s.tnp, e.tnp, "тип н. п.");
        differs("NNP", s.nnp, e.nnp, "населенный пункт");
        if (s.out.isValid())
            plan.returned.push_back(change);
        else if (!change.what.isEmpty())
            plan.updated.push_back(change);
        else
            ++plan.unchanged;
    }
    // A full directory lists every bank at work: one of ours it leaves out
    // has left it. A list of changes says nothing of the others.
    if (directory.full) {
        for (auto it = byBik.constBegin(); it != byBik.constEnd(); ++it) {
            if (listed.contains(it.key()) || it->out.isValid())
                continue;
            BikEntry e;
            e.bik = it.key();
            e.name = it->name;
            e.removed = true;
            plan.removed.push_back(Change {it->recNo, it->code, e, {}});
        }
    }
    return plan;
}

void BikImport::apply(kv::storage::TDMform &dm, const Plan &plan, const std::function<void(int)> &progress)
{
    kv::dbf::Table &t = openBanks(dm);
    const size_t total = plan.added.size() + plan.updated.size() + plan.removed.size() + plan.returned.size();
    size_t done = 0;
    auto step = [&] {
        ++done;
        if (progress && (done % 256 == 0 || done == total))
            progress(int(done * 100 / std::max<size_t>(total, 1)));
    };
    auto write = [&](const BikEntry &e) {
        put(t, "BIK", e.bik);
        if (!e.name.isEmpty())
            put(t, "NAME", e.name);
        if (!e.ks.isEmpty())
            put(t, "KS", e.ks);
        if (!e.address.isEmpty())
            put(t, "ADDRES", e.address);
        if (!e.index.isEmpty())
            put(t, "INDEX", e.index);
        if (!e.tnp.isEmpty())
            put(t, "TNP", e.tnp);
        if (!e.nnp.isEmpty())
            put(t, "NNP", e.nnp);
    };
    auto change = [&](uint32_t recNo, const std::function<void()> &fill) {
        t.go(recNo);
        if (t.eof())
            return;
        t.edit();
        fill();
        t.post();
    };

    t.beginBatch();
    try {
        for (const Change &c : plan.updated) {
            change(c.recNo, [&] { write(c.entry); });
            step();
        }
        for (const Change &c : plan.returned) {
            change(c.recNo, [&] {
                write(c.entry);
                t.setDate(QStringLiteral("DAT_OUT"), QDate());
            });
            step();
        }
        for (const Change &c : plan.removed) {
            change(c.recNo, [&] { t.setDate(QStringLiteral("DAT_OUT"), plan.date); });
            step();
        }
        // New banks take the codes after the highest one, as a card would.
        int next = 0;
        t.setOrder(QStringLiteral("bn1"));
        if (t.last())
            next = int(t.integer(QStringLiteral("COD")));
        for (const Change &c : plan.added) {
            if (++next > 99999)
                throw ExchangeError(QStringLiteral("Коды банков исчерпаны: код не может быть больше 99999"));
            t.append();
            t.setNumber(QStringLiteral("COD"), next);
            write(c.entry);
            t.post();
            step();
        }
    } catch (...) {
        if (t.isEditing())
            t.cancel();
        t.endBatch();
        throw;
    }
    t.endBatch();
}

QString BikImport::summary(const Plan &plan)
{
    return QStringLiteral("Добавлено: %1, изменено: %2, исключено: %3, возвращено: %4, без изменений: %5")
        .arg(plan.added.size())
        .arg(plan.updated.size())
        .arg(plan.removed.size())
        .arg(plan.returned.size())
        .arg(plan.unchanged);
}

} // namespace kv::bank
