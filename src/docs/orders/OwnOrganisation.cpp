/*
 * Picks the own organisation new orders are made for: the stored code if a card has it, otherwise
 * the organisations service's first one marked as own.
 */
#include "OwnOrganisation.h"

#include "OrganisationService.h"
#include "TDMform.h"

namespace kv::docs {

bool OwnOrganisation::exists(kv::storage::TDMform &dm, int code)
{
    // A code of 0 or less is never looked up; a record number of 0 counts as no card.
    return code > 0 && dm.organisations().recordOf(code) != 0;
}

int OwnOrganisation::choose(kv::storage::TDMform &dm, int stored)
{
    return exists(dm, stored) ? stored : dm.organisations().firstMarkedOwn();
}

QString OwnOrganisation::missingPayerMessage()
{
    return QStringLiteral("Не выбрана собственная организация: платежное поручение без плательщика не создается.\n"
                          "Выберите ее кнопкой \"Выбор собственной организации\" на панели инструментов "
                          "или отметьте организацию как собственную в справочнике организаций.");
}

} // namespace kv::docs
