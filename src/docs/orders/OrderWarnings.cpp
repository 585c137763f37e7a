/*
 * Runs the editor's checks of a payment order before it is stored or printed, and shows the
 * message at the control of the first field it names. confirmStore first refuses a CODE too long
 * for the table column. It then gathers OrderCheck's rejections, followed by its warnings for the
 * order and both parties' cards, into one question. allowPrint looks at rejections only. The
 * Anchor callback turns a field name into the widget the message is shown at.
 */
#include "OrderWarnings.h"

#include "MessageDialogs.h"
#include "OrderCheck.h"
#include "OrderParty.h"

#include <QHash>
#include <QWidget>

namespace kv::docs {

using kv::storage::PaymentOrder;

QString OrderWarnings::controlName(const QString &field)
{
    // Built once on the first call; a field with no entry gives an empty name through value().
    static const QHash<QString, QString> names = {
        {QStringLiteral("PAYER"), QStringLiteral("NamePlat")},
        {QStringLiteral("PAYEE"), QStringLiteral("NamePol")},
        {QStringLiteral("SUM"), QStringLiteral("EditSum")},
        {QStringLiteral("BANK_POL"), QStringLiteral("BankPol")},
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

bool OrderWarnings::confirmStore(kv::storage::TDMform &dm, const PaymentOrder &o, const Anchor &anchor, int codeWidth)
{
    // A width of 0 or less skips this check. Example: with a width of 10, a code of 12 characters
    // after trimming stops the store with an error and offers no question.
    if (codeWidth > 0 && o.code.trimmed().size() > codeWidth) {
        kv::common::ShowError(anchor(QStringLiteral("CODE")),
            QStringLiteral("Код (поле 22) длиннее поля таблицы (%1 знаков): поручение не записано").arg(codeWidth));
        return false;
    }
    const OrderParty payer = OrderParty::read(dm, o.orgPlat, o.bankPlat, o.rsPlat);
    const OrderParty payee = OrderParty::read(dm, o.orgPol, o.bankPol, o.rsPol);
    // Rejections go first so that notes.front() names a field the bank would refuse whenever there
    // is one; rejected picks the heading.
    CheckNotes notes = OrderCheck::rejections(o);
    const bool rejected = !notes.empty();
    for (const CheckNote &note : OrderCheck::check(o, payer, payee))
        notes.push_back(note);
    if (notes.empty())
        return true;
    // The anchor may return null, so focus is only moved when a widget came back.
    QWidget *at = anchor(notes.front().field);
    const QString head
        = rejected ? QStringLiteral("Банк не примет такое поручение:") : QStringLiteral("Проверьте поручение:");
    if (kv::common::AskYesNo(
            at, head + QLatin1Char('\n') + OrderCheck::listText(notes) + QStringLiteral("\n\nЗаписать поручение?")))
        return true;
    // Declining returns focus to the first noted field so the user can correct it.
    if (at)
        at->setFocus();
    return false;
}

bool OrderWarnings::allowPrint(const PaymentOrder &o, const Anchor &anchor)
{
    const CheckNotes notes = OrderCheck::rejections(o);
    if (notes.empty())
        return true;
    kv::common::ShowError(anchor(notes.front().field),
        QStringLiteral("Поручение не напечатано: банк его не примет.\n") + OrderCheck::listText(notes));
    return false;
}

} // namespace kv::docs
