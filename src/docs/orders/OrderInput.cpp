#include "OrderInput.h"

#include "DateParse.h"

#include <QRegularExpression>

namespace kv::docs {

bool OrderInput::readNumber(const QString &text, qint64 &out, QString &error)
{
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    static const QRegularExpression upTo10(QStringLiteral("^[0-9]{0,10}$"));
    if (!upTo10.match(digits).hasMatch()) {
        error = QStringLiteral("Номер платежного поручения задан неверно: \"%1\". Допустимо не более 10 цифр.")
                    .arg(text.trimmed());
        return false;
    }
    out = digits.toLongLong();
    return true;
}

bool OrderInput::readDate(const QString &text, QDate &out, QString &error)
{
    if (kv::common::IsBlankDateText(text) || text.trimmed() == QLatin1String("..")) {
        error = QStringLiteral("Не указана дата платежного поручения !!!");
        return false;
    }
    const QDate d = kv::common::ReadDateText(text);
    if (!d.isValid()) {
        error = QStringLiteral("Дата задана неверно !!!");
        return false;
    }
    out = d;
    return true;
}

bool OrderInput::readAmount(const QString &text, int maxWhole, const QString &what, double &out, QString &error)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) {
        out = 0;
        return true;
    }
    static const QRegularExpression number(QStringLiteral("^(-?)([0-9]*)(?:\\.([0-9]*))?$"));
    const auto m = number.match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) {
        error = QStringLiteral("%1 задана неверно: \"%2\".").arg(what, text.trimmed());
        return false;
    }
    QString whole = m.captured(2);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() > maxWhole) {
        error = QStringLiteral("%1 \"%2\" слишком велика: допустимо не более %3 цифр до точки.")
                    .arg(what, text.trimmed())
                    .arg(maxWhole);
        return false;
    }
    const double value = t.toDouble();
    if (value < 0) {
        error = QStringLiteral("%1 не может быть отрицательной.").arg(what);
        return false;
    }
    out = value;
    return true;
}

} // namespace kv::docs
