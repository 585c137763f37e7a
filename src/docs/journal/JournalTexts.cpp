/*
 * Builds the journal's fixed texts by joining set phrases with the caller's kind title,
 * organisation names, document number and date. Every function works only from its arguments and,
 * for the delete question, the kind's delete word, ending and scope flag, so none reads the tables
 * or keeps state.
 */
#include "JournalTexts.h"

#include "DocKind.h"

namespace kv::docs {

QString JournalTexts::title(const QString &kindTitle, const QString &ownOrgName, bool chooser, bool ownChooser)
{
    // The own-organisation chooser has one fixed title; the kind title and the other flags are
    // ignored.
    if (ownChooser)
        return QStringLiteral("Выбор собственной организации");
    QString text = kindTitle;
    // Only a null name leaves the part out: an empty but non-null name still adds ": ".
    if (!ownOrgName.isNull())
        text += QStringLiteral(": ") + ownOrgName;
    if (chooser)
        text += QStringLiteral(": выбор");
    return text;
}

QString JournalTexts::allOrganisationsTitle(const QString &kindTitle, const QString &newOwnerName)
{
    // When no owner name is given, a fixed phrase stands in its place inside the parentheses.
    return kindTitle + QStringLiteral(": все организации (новые - ")
        + (newOwnerName.isEmpty() ? QStringLiteral("собственная организация не выбрана") : newOwnerName)
        + QLatin1Char(')');
}

QString JournalTexts::newDocumentHint(const QString &newOwnerName)
{
    return newOwnerName.isEmpty() ? QStringLiteral("Создать новый документ: сначала выберите собственную организацию")
                                  : QStringLiteral("Создать новый документ организации ") + newOwnerName;
}

QString JournalTexts::deleteQuestion(const kv::storage::DocKindInfo &kind, const QString &number, const QString &date)
{
    QString text = kind.deleteWord;
    // The number and date appear only for kinds with an own scope.
    if (kind.ownScope)
        text += QStringLiteral(" № ") + number + QStringLiteral(" от ") + date;
    return text + QStringLiteral(" будет удален") + kind.deleteEnding + QStringLiteral(".\nПодтвердите удаление !");
}

QString JournalTexts::markQuestion(const QString &name)
{
    return QStringLiteral("Организация \"") + name + QStringLiteral("\" не отмечена как собственная. Отметить?");
}

} // namespace kv::docs
