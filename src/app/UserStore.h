#pragma once
// The rules of the users table: the built-in administrator and the
// protection switch kept in the first record, login names and passwords,
// adding and deleting users. Opens the USERS table of the data root itself,
// or works on one the caller has open.
#include "CurrentUser.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace kv::dbf {
class Table;
}

namespace kv::storage {
class TDMform;
}

namespace kv::app {

class UserStore {
public:
    static inline const QString kTable = QStringLiteral("USERS");

    // Opens the users table through the data module (which knows its
    // password); the table closes with the store.
    explicit UserStore(kv::storage::TDMform &dm);
    explicit UserStore(kv::dbf::Table &users);
    ~UserStore();

    // One line of the list of users.
    struct Entry {
        qint64 id = 0;
        QString name;
        QString status; // the stored status code (its level first)
        uint32_t recNo = 0;
    };
    // Every user in physical order.
    std::vector<Entry> entries();
    // The stored status code of the user at this record; "" when gone.
    QString statusOf(uint32_t recNo);

    // The check at every start: an empty table gets the administrator
    // (ID 1, "admin", the default password, protection on); a table with
    // one record gets ID 1 and the name "admin" where they are missing and
    // the default password only where none is set; a first record whose
    // status code fails the check rule gets protection on. Returns true
    // when protection is on.
    bool startupCheck(const QString &defaultAdminPassword);
    bool protectionOn();
    // Writes the switch into the first record's status code.
    void setProtection(bool on);

    // Login names in physical order.
    QStringList names();
    // The first user whose trimmed name equals the trimmed given one.
    std::optional<CurrentUser> find(const QString &name);
    // True when the typed password is the user's. A password still stored
    // as typed is replaced by its hash on the first success.
    bool checkPassword(CurrentUser &user, const QString &typed);
    // True when some record's name is exactly this one.
    bool nameExists(const QString &name);

    // Appends a user: ID one above the last record's, trimmed name and
    // password (hashed), the status code of the level. Returns the ID.
    qint64 addUser(const QString &name, const QString &password, QChar level, const QString &surname,
        const QString &firstName, const QString &patronymic);
    // The built-in administrators cannot be deleted (exact names).
    static bool mayDelete(const QString &name);
    void deleteUser(uint32_t recNo);
    // Why a new password cannot replace the built-in default one: empty,
    // not repeated alike, or the default itself; "" when it can.
    static QString newPasswordProblem(const QString &password, const QString &repeat, const QString &defaultPassword);
    // Writes a new password (when not empty) and the trimmed names of a user.
    void updateOwn(CurrentUser &user, const QString &newPassword, const QString &surname, const QString &firstName,
        const QString &patronymic);

private:
    // The hash of a password, or the password itself when the field is too
    // narrow for a hash (an old table layout).
    QString stored(const QString &password) const;
    CurrentUser read() const;

    std::unique_ptr<kv::dbf::Table> own_;
    kv::dbf::Table &t_;
};

} // namespace kv::app
