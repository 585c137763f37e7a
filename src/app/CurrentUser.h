#pragma once
// The user the main window works for: set by the login, read by the lock,
// the users window and the report access rules.
#include <QString>

namespace kv::app {

struct CurrentUser {
    bool loggedIn = false;
    QString name; // login name, trimmed
    QString password; // as stored: a hash, or a password not yet hashed
    QString surname, firstName, patronymic;
    qint64 id = 0;
    uint32_t recNo = 0;
    QChar level = QLatin1Char('0'); // "0" while nobody has logged in

    // Surname, first name and patronymic joined by single blanks, or the
    // login name when they are all empty.
    QString displayName() const
    {
        const QString full
            = (surname.trimmed() + QLatin1Char(' ') + firstName.trimmed() + QLatin1Char(' ') + patronymic.trimmed())
                  .simplified();
        return full.isEmpty() ? name : full;
    }
};

} // namespace kv::app
