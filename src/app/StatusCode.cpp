#include "StatusCode.h"

namespace kv::app {

namespace {
// Two letters that depend on the level through different multipliers, so
// neither the level alone nor a copied pair passes for another level.
QChar check(QChar level, int factor, int shift)
{
    return QLatin1Char(char('A' + (level.unicode() * factor + shift) % 26));
}
} // namespace

QString StatusCode::make(QChar level)
{
    return QString(level) + check(level, 7, 3) + check(level, 11, 17);
}

bool StatusCode::isValid(const QString &code)
{
    return code.size() >= 3 && code.left(3) == make(code[0]);
}

QString StatusCode::levelName(const QString &code)
{
    const QChar level = code.isEmpty() ? QChar() : code[0];
    if (level == kAdministrator || level == kProtectedAdministrator)
        return QStringLiteral("Администратор");
    if (level == kAccountant)
        return QStringLiteral("Бухгалтер");
    return QString();
}

} // namespace kv::app
