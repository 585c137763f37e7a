#include "UserStore.h"

#include "PasswordHash.h"
#include "StatusCode.h"
#include "TDMform.h"
#include "Table.h"

namespace kv::app {

using kv::dbf::Table;

namespace {
const QString kId = QStringLiteral("ID");
const QString kName = QStringLiteral("NAME");
const QString kParol = QStringLiteral("PAROL");
const QString kStat = QStringLiteral("STAT");
} // namespace

UserStore::UserStore(kv::storage::TDMform &dm)
    : own_(std::make_unique<Table>())
    , t_(*own_)
{
    dm.OpenApDBF(QStringLiteral("DBF"), kTable, QString(), t_);
}

UserStore::UserStore(Table &users)
    : t_(users)
{
}

UserStore::~UserStore() = default;

std::vector<UserStore::Entry> UserStore::entries()
{
    std::vector<Entry> list;
    for (bool ok = t_.first(); ok; ok = t_.next())
        list.push_back({t_.integer(kId), t_.text(kName).trimmed(), t_.text(kStat), t_.recNo()});
    return list;
}

QString UserStore::statusOf(uint32_t recNo)
{
    if (recNo == 0)
        return QString();
    t_.go(recNo);
    if (t_.eof() || t_.isDeleted())
        return QString();
    return t_.text(kStat);
}

QString UserStore::stored(const QString &password) const
{
    const QString h = PasswordHash::hash(password);
    return h.size() <= t_.fieldWidth(kParol) ? h : password.trimmed();
}

CurrentUser UserStore::read() const
{
    CurrentUser u;
    u.name = t_.text(kName).trimmed();
    u.password = t_.text(kParol).trimmed();
    u.surname = t_.text(QStringLiteral("FAM_OP")).trimmed();
    u.firstName = t_.text(QStringLiteral("IMIA_OP")).trimmed();
    u.patronymic = t_.text(QStringLiteral("OTCH_OP")).trimmed();
    u.id = t_.integer(kId);
    u.recNo = t_.recNo();
    const QString stat = t_.text(kStat);
    u.level = stat.isEmpty() ? QLatin1Char(' ') : stat[0];
    return u;
}

bool UserStore::startupCheck(const QString &defaultAdminPassword)
{
    const uint32_t count = t_.visibleCount();
    if (count == 0) {
        t_.append();
        t_.setInteger(kId, 1);
        t_.setText(kName, QStringLiteral("admin"));
        t_.setText(kParol, stored(defaultAdminPassword));
        t_.setText(kStat, StatusCode::make(StatusCode::kProtectedAdministrator));
        t_.post();
    } else if (count == 1) {
        // Repair what is missing, but never reset a password the
        // administrator has set.
        t_.first();
        if (t_.integer(kId) == 0)
            t_.setInteger(kId, 1);
        if (t_.text(kName).trimmed().isEmpty())
            t_.setText(kName, QStringLiteral("admin"));
        if (t_.text(kParol).trimmed().isEmpty())
            t_.setText(kParol, stored(defaultAdminPassword));
        if (t_.isEditing())
            t_.post();
    }
    t_.first();
    if (!StatusCode::isValid(t_.text(kStat))) {
        t_.setText(kStat, StatusCode::make(StatusCode::kProtectedAdministrator));
        t_.post();
    }
    return protectionOn();
}

bool UserStore::protectionOn()
{
    if (!t_.first())
        return false;
    const QString stat = t_.text(kStat);
    return !stat.isEmpty() && stat[0] != StatusCode::kAdministrator;
}

void UserStore::setProtection(bool on)
{
    if (!t_.first())
        return;
    t_.setText(kStat, StatusCode::make(on ? StatusCode::kProtectedAdministrator : StatusCode::kAdministrator));
    t_.post();
}

QStringList UserStore::names()
{
    QStringList out;
    for (bool ok = t_.first(); ok; ok = t_.next())
        out << t_.text(kName).trimmed();
    return out;
}

std::optional<CurrentUser> UserStore::find(const QString &name)
{
    const QString wanted = name.trimmed();
    for (bool ok = t_.first(); ok; ok = t_.next())
        if (t_.text(kName).trimmed() == wanted)
            return read();
    return std::nullopt;
}

bool UserStore::checkPassword(CurrentUser &user, const QString &typed)
{
    if (!PasswordHash::verify(user.password, typed))
        return false;
    if (!PasswordHash::isHash(user.password) && user.recNo > 0) {
        t_.go(user.recNo);
        if (!t_.eof()) {
            const QString h = stored(typed);
            if (h != t_.text(kParol).trimmed()) {
                t_.setText(kParol, h);
                t_.post();
                user.password = h;
            }
        }
    }
    return true;
}

bool UserStore::nameExists(const QString &name)
{
    for (bool ok = t_.first(); ok; ok = t_.next())
        if (t_.text(kName).trimmed() == name)
            return true;
    return false;
}

qint64 UserStore::addUser(const QString &name, const QString &password, QChar level, const QString &surname,
    const QString &firstName, const QString &patronymic)
{
    const qint64 id = (t_.last() ? t_.integer(kId) : 0) + 1;
    t_.append();
    t_.setInteger(kId, id);
    t_.setText(kName, name.trimmed());
    t_.setText(kParol, stored(password));
    t_.setText(kStat, StatusCode::make(level));
    t_.setText(QStringLiteral("FAM_OP"), surname);
    t_.setText(QStringLiteral("IMIA_OP"), firstName);
    t_.setText(QStringLiteral("OTCH_OP"), patronymic);
    t_.post();
    return id;
}

QString UserStore::newPasswordProblem(const QString &password, const QString &repeat, const QString &defaultPassword)
{
    const QString typed = password.trimmed();
    if (typed.isEmpty())
        return QStringLiteral("Задайте новый пароль.");
    if (repeat.trimmed() != typed)
        return QStringLiteral("Ошибка при повторе пароля пользователя. Попробуйте еще раз.");
    if (typed == defaultPassword.trimmed())
        return QStringLiteral("Новый пароль должен отличаться от пароля по умолчанию.");
    return QString();
}

bool UserStore::mayDelete(const QString &name)
{
    const QString n = name.trimmed();
    return n != QLatin1String("supervisor") && n != QLatin1String("admin");
}

void UserStore::deleteUser(uint32_t recNo)
{
    t_.go(recNo);
    if (!t_.eof())
        t_.deleteRecord();
}

void UserStore::updateOwn(CurrentUser &user, const QString &newPassword, const QString &surname,
    const QString &firstName, const QString &patronymic)
{
    t_.go(user.recNo);
    if (t_.eof())
        return;
    if (!newPassword.trimmed().isEmpty()) {
        user.password = stored(newPassword);
        t_.setText(kParol, user.password);
    }
    user.surname = surname.trimmed();
    user.firstName = firstName.trimmed();
    user.patronymic = patronymic.trimmed();
    t_.setText(QStringLiteral("FAM_OP"), user.surname);
    t_.setText(QStringLiteral("IMIA_OP"), user.firstName);
    t_.setText(QStringLiteral("OTCH_OP"), user.patronymic);
    t_.post();
}

} // namespace kv::app
