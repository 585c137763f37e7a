#include "OrderWarnings.h"

#include "MessageDialogs.h"
#include "OrderCheck.h"
#include "OrderParty.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

namespace kv::docs {

using kv::storage::PaymentOrder;

QString OrderWarnings::controlName(const QString &field)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("PAYER"), QStringLiteral("NamePlat")},
        {QStringLiteral("PAYEE"), QStringLiteral("NamePol")},
        {QStringLiteral("RS_PLAT"), QStringLiteral("RsPlat")},
        {QStringLiteral("RS_POL"), QStringLiteral("RsPol")},
        {QStringLiteral("STATUS"), QStringLiteral("StatPlat")},
        {QStringLiteral("CODE"), QStringLiteral("EditCode")},
        {QStringLiteral("WHAT"), QStringLiteral("rve")},
        {QStringLiteral("P4"), QStringLiteral("KBK")},
        {QStringLiteral("P5"), QStringLiteral("Edit105")},
        {QStringLiteral("P6"), QStringLiteral("BasePlat")},
        {QStringLiteral("P7"), QStringLiteral("Edit107")},
        {QStringLiteral("P8"), QStringLiteral("Edit108")},
        {QStringLiteral("P9"), QStringLiteral("Edit109")},
        {QStringLiteral("P10"), QStringLiteral("TypePlat")},
    };
    return names.value(field);
}

bool OrderWarnings::show(kv::storage::TDMform &dm, const PaymentOrder &o, const Anchor &anchor, int codeWidth)
{
    if (codeWidth > 0 && o.code.trimmed().size() > codeWidth) {
        kv::common::ShowError(anchor(QStringLiteral("CODE")),
            QStringLiteral("Код (поле 22) длиннее поля таблицы (%1 знаков): поручение не записано").arg(codeWidth));
        return false;
    }
    const OrderParty payer = OrderParty::read(dm, o.orgPlat, o.bankPlat, o.rsPlat);
    const OrderParty payee = OrderParty::read(dm, o.orgPol, o.bankPol, o.rsPol);
    // One balloon a field, its warnings one under the other.
    QStringList fields;
    QHash<QString, QStringList> texts;
    for (const CheckNote &note : OrderCheck::check(o, payer, payee)) {
        if (!fields.contains(note.field))
            fields << note.field;
        texts[note.field] << note.text;
    }
    for (const QString &field : fields)
        kv::common::ShowWarning(anchor(field), texts.value(field).join(QLatin1Char('\n')));
    return true;
}

} // namespace kv::docs
