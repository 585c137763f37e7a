#include "OwnOrganisation.h"

#include "CardSeek.h"
#include "EngineSettings.h"
#include "TDMform.h"

namespace kv::docs {

namespace {
const QString kDbf = QStringLiteral("DBF");
const QString kOrgTable = QStringLiteral("SPR_ORG");
const QString kCodeTag = QStringLiteral("Org1");
} // namespace

bool OwnOrganisation::exists(kv::storage::TDMform &dm, int code)
{
    if (code <= 0)
        return false;
    kv::dbf::Table orgs;
    dm.OpenApDBF(kDbf, kOrgTable, kCodeTag, orgs);
    return CardSeek::byCode(orgs, code);
}

int OwnOrganisation::choose(kv::storage::TDMform &dm, int stored)
{
    if (exists(dm, stored))
        return stored;
    kv::dbf::Table orgs;
    dm.OpenApDBF(kDbf, kOrgTable, kCodeTag, orgs);
    // Deleted cards are no choice, whatever the process shows at the moment.
    auto &settings = kv::dbf::EngineSettings::instance();
    const kv::dbf::EngineSettings saved = settings;
    settings.deletedHidden = true;
    const uint32_t recNo = orgs.locate(QStringLiteral("MYLABEL"));
    settings = saved;
    return recNo == 0 ? 0 : int(orgs.integer(QStringLiteral("COD")));
}

QString OwnOrganisation::missingPayerMessage()
{
    return QStringLiteral("Не выбрана собственная организация: платежное поручение без плательщика не создается.\n"
                          "Выберите ее кнопкой \"Выбор собственной организации\" на панели инструментов "
                          "или отметьте организацию как собственную в справочнике организаций.");
}

} // namespace kv::docs
