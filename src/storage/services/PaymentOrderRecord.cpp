#include "PaymentOrderRecord.h"

#include "DbfError.h"
#include "PurposeText.h"
#include "Table.h"

namespace kv::storage {

using kv::dbf::Table;

namespace {

QString rightTrimmed(QString s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1].isSpace())
        --n;
    s.truncate(n);
    return s;
}

QString trimmedText(const Table &t, const char *name)
{
    return t.text(QLatin1String(name)).trimmed();
}

void putText(Table &t, const char *name, const QString &value)
{
    const QString field = QLatin1String(name);
    t.setText(field, value.trimmed().left(t.fieldWidth(field)));
}

} // namespace

PaymentOrder PaymentOrderRecord::read(const Table &pp)
{
    PaymentOrder o;
    o.num = pp.integer(QStringLiteral("NUM"));
    o.dat = pp.date(QStringLiteral("DAT"));
    o.sum = pp.number(QStringLiteral("SUM"));
    o.nds = pp.number(QStringLiteral("NDS"));
    o.vidPl = trimmedText(pp, "VID_PL");
    o.status = trimmedText(pp, "STATUS");
    o.orgPlat = int(pp.integer(QStringLiteral("ORG_PLAT")));
    o.bankPlat = int(pp.integer(QStringLiteral("BANK_PLAT")));
    o.rsPlat = trimmedText(pp, "RS_PLAT");
    o.namePol = trimmedText(pp, "NAME_POL");
    o.orgPol = int(pp.integer(QStringLiteral("ORG_POL")));
    o.bankPol = int(pp.integer(QStringLiteral("BANK_POL")));
    o.rsPol = trimmedText(pp, "RS_POL");
    PurposeText::Fields fields;
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i] = rightTrimmed(pp.text(QLatin1String(PurposeText::fieldNames()[i])));
    o.purpose = PurposeText::join(fields);
    o.vop = trimmedText(pp, "VOP");
    o.nazn = trimmedText(pp, "NAZN");
    o.code = trimmedText(pp, "CODE");
    o.srokPl = trimmedText(pp, "SROK_PL");
    o.ocher = trimmedText(pp, "OCHER");
    o.rezPole = trimmedText(pp, "REZPOLE");
    o.p4 = trimmedText(pp, "P4");
    o.p5 = trimmedText(pp, "P5");
    o.p6 = trimmedText(pp, "P6");
    o.p7 = trimmedText(pp, "P7");
    o.p8 = trimmedText(pp, "P8");
    o.p9 = trimmedText(pp, "P9");
    o.p10 = trimmedText(pp, "P10");
    o.fl1 = pp.logical(QStringLiteral("FL1"));
    o.fl2 = pp.logical(QStringLiteral("FL2"));
    o.noStamp = pp.logical(QStringLiteral("NOSTAMP"));
    o.noTwo = pp.logical(QStringLiteral("NOTWO"));
    o.insNds = int(pp.integer(QStringLiteral("INSNDS")));
    o.ok = pp.logical(QStringLiteral("OK"));
    // Tables from before the structure upgrade have no such field.
    if (pp.fieldIndex(QStringLiteral("DAT_EXEC")) >= 0)
        o.executed = pp.date(QStringLiteral("DAT_EXEC"));
    return o;
}

uint32_t PaymentOrderRecord::store(Table &pp, const PaymentOrder &o, uint32_t recNo)
{
    try {
        if (recNo == 0) {
            pp.append();
        } else {
            pp.go(recNo);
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
        pp.setText(QStringLiteral("AUTHOR"), QString());
        pp.post();
    } catch (...) {
        if (pp.isEditing())
            pp.cancel();
        throw;
    }
    return pp.recNo();
}

} // namespace kv::storage
