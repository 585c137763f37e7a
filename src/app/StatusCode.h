#pragma once
// The three-character status code of a user: the access level followed by
// two check characters derived from it, so that a code typed into the
// table by hand is noticed. The same rule writes and checks every code.
#include <QString>

namespace kv::app {

class StatusCode {
public:
    static constexpr QChar kAdministrator = QLatin1Char('0');
    static constexpr QChar kProtectedAdministrator = QLatin1Char('1'); // first record: protection on
    static constexpr QChar kAccountant = QLatin1Char('2');

    // The level followed by its check characters.
    static QString make(QChar level);
    // True when the second and third characters agree with the first.
    static bool isValid(const QString &code);
    // "Администратор" for levels 0 and 1, "Бухгалтер" for 2, else "".
    static QString levelName(const QString &code);
};

} // namespace kv::app
