#pragma once
// The journal's own sentences: window titles, the delete question and the
// question of the own-organisation chooser.
#include <QDate>
#include <QString>

namespace kv::storage {
struct DocKindInfo;
}

namespace kv::docs {

class JournalTexts {
public:
    static QString noColumns() { return QStringLiteral("Не описаны поля для вывода списком"); }
    static QString noOwnOrganisation() { return QStringLiteral("Собственная организация не выбрана!!!"); }

    // The kind's title, ": " and the own organisation's name when there is
    // one, ": выбор" in a chooser; the own-organisation chooser has a title
    // of its own.
    static QString title(const QString &kindTitle, const QString &ownOrgName, bool chooser, bool ownChooser);
    // The title of the orders of all organisations, naming whose a new
    // order will be ("" when no own organisation is chosen).
    static QString allOrganisationsTitle(const QString &kindTitle, const QString &newOwnerName);
    // The hint of "Новый" there.
    static QString newDocumentHint(const QString &newOwnerName);
    // "<word>[ № <num> от <date>] будет удален<ending>." and on the next
    // line "Подтвердите удаление !"; the number and date only for orders.
    static QString deleteQuestion(
        const kv::storage::DocKindInfo &kind, const QString &number = QString(), const QString &date = QString());
    // Организация "<name>" не отмечена как собственная. Отметить?
    static QString markQuestion(const QString &name);
};

} // namespace kv::docs
