/*
 * Reads bank names and cards from SPR_BANK through one shared table in code order. Every lookup
 * goes through seek, which does an exact seek by code on that handle. As a result, name, card and
 * columnText each move the shared position.
 */
#include "BankService.h"

#include "CodeLookup.h"
#include "SettingsService.h"

namespace kv::storage {

kv::dbf::Table *BankService::seek(qint64 code)
{
    kv::dbf::Table &t = table_.get();
    // nullptr when no record carries the code.
    return SeekCode(t, code) ? &t : nullptr;
}

QString BankService::name(int code, bool shortName)
{
    kv::dbf::Table *t = seek(code);
    if (!t)
        return QString();
    const QString name = RecordName(*t, shortName);
    // With BANKNP off, the name is returned untrimmed, as RecordName gave it.
    if (!settings_.flag(QStringLiteral("BANKNP")))
        return name;
    QString kind = t->text(QStringLiteral("TNP")).trimmed();
    // With SHORTNP, a non-empty kind is cut to its first letter and a dot, so "город" becomes
    // "г.".
    if (settings_.flag(QStringLiteral("SHORTNP")) && !kind.isEmpty())
        kind = kind.left(1) + QLatin1Char('.');
    return name.trimmed() + QStringLiteral(", ") + kind + QLatin1Char(' ') + t->text(QStringLiteral("NNP")).trimmed();
}

BankCard BankService::card(int code)
{
    BankCard card;
    // Codes of 0 or below return the empty card without opening or seeking the table.
    if (code <= 0)
        return card;
    card.name = name(code, false).trimmed();
    // Seeks again to stand on the record while the fields are read.
    kv::dbf::Table *t = seek(code);
    if (!t)
        return card;
    card.found = true;
    card.bik = t->text(QStringLiteral("BIK")).trimmed();
    card.ks = t->text(QStringLiteral("KS")).trimmed();
    card.plainName = t->text(QStringLiteral("NAME")).trimmed();
    card.tnp = t->text(QStringLiteral("TNP")).trimmed();
    card.nnp = t->text(QStringLiteral("NNP")).trimmed();
    return card;
}

kv::dbf::Table &BankService::table()
{
    return table_.get();
}

QString BankService::columnText(const QVariant &code)
{
    const qint64 value = code.toLongLong();
    // A zero or blank code gives "", and toLongLong yields 0 for text that is not a number.
    if (value == 0 || code.toString().trimmed().isEmpty())
        return QString();
    kv::dbf::Table *t = seek(value);
    // Unlike card(), NAME is returned here with its padding.
    return t ? t->text(QStringLiteral("NAME")) : QString();
}

} // namespace kv::storage
