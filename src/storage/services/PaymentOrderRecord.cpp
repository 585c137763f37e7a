/*
 * Maps one record of the PP table to a PaymentOrder and back. Reading looks field numbers up
 * through Fields, either once per read or once for a whole walk, and fails on any missing field
 * except DAT_EXEC. Purpose paragraphs pass through PurposeText: read right-trims the five fields
 * and joins them, and store splits the text back into them. Store appends or edits, writes field
 * by field and posts, and cancels the edit on any exception.
 */
#include "PaymentOrderRecord.h"

#include "DbfError.h"
#include "PurposeText.h"
#include "Table.h"

namespace kv::storage {

using kv::dbf::Table;

namespace {

// Drops trailing whitespace only, so a paragraph's leading spaces survive: "  abc  " becomes "
// abc".
QString rightTrimmed(QString s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1].isSpace())
        --n;
    s.truncate(n);
    return s;
}

QString trimmedText(const Table &t, int index)
{
    return t.text(index).trimmed();
}

// The number of a field the reader needs; a table without it is refused
// with the engine's own message for an unknown field.
int required(const Table &t, const char *name)
{
    const QString field = QLatin1String(name);
    const int index = t.fieldIndex(field);
    if (index < 0)
        t.text(field); // throws
    return index;
}

void putText(Table &t, const char *name, const QString &value)
{
    const QString field = QLatin1String(name);
    // The text is trimmed, then cut to the field's width: with a width of 5, " ABCDEFG " is stored
    // as "ABCDE".
    t.setText(field, value.trimmed().left(t.fieldWidth(field)));
}

} // namespace

// Fields are looked up in declaration order, so the first missing one in that order is the one
// reported.
PaymentOrderRecord::Fields::Fields(const Table &pp)
    : num(required(pp, "NUM"))
    , dat(required(pp, "DAT"))
    , sum(required(pp, "SUM"))
    , nds(required(pp, "NDS"))
    , vidPl(required(pp, "VID_PL"))
    , status(required(pp, "STATUS"))
    , orgPlat(required(pp, "ORG_PLAT"))
    , bankPlat(required(pp, "BANK_PLAT"))
    , rsPlat(required(pp, "RS_PLAT"))
    , namePol(required(pp, "NAME_POL"))
    , orgPol(required(pp, "ORG_POL"))
    , bankPol(required(pp, "BANK_POL"))
    , rsPol(required(pp, "RS_POL"))
    , vop(required(pp, "VOP"))
    , nazn(required(pp, "NAZN"))
    , code(required(pp, "CODE"))
    , srokPl(required(pp, "SROK_PL"))
    , ocher(required(pp, "OCHER"))
    , rezPole(required(pp, "REZPOLE"))
    , p4(required(pp, "P4"))
    , p5(required(pp, "P5"))
    , p6(required(pp, "P6"))
    , p7(required(pp, "P7"))
    , p8(required(pp, "P8"))
    , p9(required(pp, "P9"))
    , p10(required(pp, "P10"))
    , fl1(required(pp, "FL1"))
    , fl2(required(pp, "FL2"))
    , noStamp(required(pp, "NOSTAMP"))
    , noTwo(required(pp, "NOTWO"))
    , insNds(required(pp, "INSNDS"))
    , ok(required(pp, "OK"))
    // Tables from before the structure upgrade have no such field.
    , executed(pp.fieldIndex(QStringLiteral("DAT_EXEC")))
{
    // The five purpose fields are required too, in fieldNames order, with WHAT first.
    for (size_t i = 0; i < purpose.size(); ++i)
        purpose[i] = required(pp, PurposeText::fieldNames()[i]);
}

PaymentOrder PaymentOrderRecord::read(const Table &pp)
{
    // Looks every field number up again on each call; a walk over many records should build Fields
    // once.
    return read(pp, Fields(pp));
}

PaymentOrder PaymentOrderRecord::read(const Table &pp, const Fields &f)
{
    PaymentOrder o;
    o.num = pp.integer(f.num);
    o.dat = pp.date(f.dat);
    o.sum = pp.number(f.sum);
    o.nds = pp.number(f.nds);
    o.vidPl = trimmedText(pp, f.vidPl);
    o.status = trimmedText(pp, f.status);
    o.orgPlat = int(pp.integer(f.orgPlat));
    o.bankPlat = int(pp.integer(f.bankPlat));
    o.rsPlat = trimmedText(pp, f.rsPlat);
    o.namePol = trimmedText(pp, f.namePol);
    o.orgPol = int(pp.integer(f.orgPol));
    o.bankPol = int(pp.integer(f.bankPol));
    o.rsPol = trimmedText(pp, f.rsPol);
    // Blank paragraphs after WHAT are dropped by join: WHAT "A", a blank WHAT2 and WHAT3 "C" read
    // as "A\nC", which a later store writes to WHAT and WHAT2.
    PurposeText::Fields fields;
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i] = rightTrimmed(pp.text(f.purpose[i]));
    o.purpose = PurposeText::join(fields);
    o.vop = trimmedText(pp, f.vop);
    o.nazn = trimmedText(pp, f.nazn);
    o.code = trimmedText(pp, f.code);
    o.srokPl = trimmedText(pp, f.srokPl);
    o.ocher = trimmedText(pp, f.ocher);
    o.rezPole = trimmedText(pp, f.rezPole);
    o.p4 = trimmedText(pp, f.p4);
    o.p5 = trimmedText(pp, f.p5);
    o.p6 = trimmedText(pp, f.p6);
    o.p7 = trimmedText(pp, f.p7);
    o.p8 = trimmedText(pp, f.p8);
    o.p9 = trimmedText(pp, f.p9);
    o.p10 = trimmedText(pp, f.p10);
    o.fl1 = pp.logical(f.fl1);
    o.fl2 = pp.logical(f.fl2);
    o.noStamp = pp.logical(f.noStamp);
    o.noTwo = pp.logical(f.noTwo);
    o.insNds = int(pp.integer(f.insNds));
    o.ok = pp.logical(f.ok);
    // Without the field, the date stays null.
    if (f.executed >= 0)
        o.executed = pp.date(f.executed);
    return o;
}

uint32_t PaymentOrderRecord::store(Table &pp, const PaymentOrder &o, uint32_t recNo)
{
    try {
        if (recNo == 0) {
            pp.append();
        } else {
            pp.go(recNo);
            // Being at eof after go is taken to mean there is no such record; the error comes
            // before edit, so the catch below cancels nothing and only passes it on.
            if (pp.eof())
                throw kv::dbf::DbfError(kv::dbf::DbfError::Kind::Usage,
                    QStringLiteral("Платежное поручение (запись %1) не найдено").arg(recNo));
            pp.edit();
        }
        pp.setNumber(QStringLiteral("NUM"), double(o.num));
        pp.setDate(QStringLiteral("DAT"), o.dat);
        pp.setNumber(QStringLiteral("SUM"), o.sum);
        pp.setNumber(QStringLiteral("NDS"), o.nds);
        putText(pp, "VID_PL", o.vidPl);
        putText(pp, "STATUS", o.status);
        pp.setNumber(QStringLiteral("ORG_PLAT"), o.orgPlat);
        pp.setNumber(QStringLiteral("BANK_PLAT"), o.bankPlat);
        putText(pp, "RS_PLAT", o.rsPlat);
        putText(pp, "NAME_POL", o.namePol);
        pp.setNumber(QStringLiteral("ORG_POL"), o.orgPol);
        pp.setNumber(QStringLiteral("BANK_POL"), o.bankPol);
        putText(pp, "RS_POL", o.rsPol);
        // The purpose does not go through putText: split trims only the whole text and cuts each
        // paragraph to 120 characters, so inner paragraphs keep their leading spaces.
        const PurposeText::Fields fields = PurposeText::split(o.purpose);
        for (size_t i = 0; i < fields.size(); ++i)
            pp.setText(QLatin1String(PurposeText::fieldNames()[i]), fields[i]);
        putText(pp, "VOP", o.vop);
        putText(pp, "NAZN", o.nazn);
        putText(pp, "CODE", o.code);
        putText(pp, "SROK_PL", o.srokPl);
        putText(pp, "OCHER", o.ocher);
        putText(pp, "REZPOLE", o.rezPole);
        putText(pp, "P4", o.p4);
        putText(pp, "P5", o.p5);
        putText(pp, "P6", o.p6);
        putText(pp, "P7", o.p7);
        putText(pp, "P8", o.p8);
        putText(pp, "P9", o.p9);
        putText(pp, "P10", o.p10);
        pp.setLogical(QStringLiteral("FL1"), o.fl1);
        pp.setLogical(QStringLiteral("FL2"), o.fl2);
        pp.setLogical(QStringLiteral("NOSTAMP"), o.noStamp);
        pp.setLogical(QStringLiteral("NOTWO"), o.noTwo);
        pp.setNumber(QStringLiteral("INSNDS"), o.insNds);
        pp.setLogical(QStringLiteral("OK"), o.ok);
        // AUTHOR is emptied on every store, whether the record is new or changed.
        pp.setText(QStringLiteral("AUTHOR"), QString());
        pp.post();
    } catch (...) {
        // Only an edit or append in progress is cancelled; the exception always goes on to the
        // caller.
        if (pp.isEditing())
            pp.cancel();
        throw;
    }
    // After an append this is the new record's number.
    return pp.recNo();
}

} // namespace kv::storage
