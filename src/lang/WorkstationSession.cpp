/*
 * Builds per-run LangRuntime contexts from the session's data module, host and own organisation;
 * every session constructed applies the table engine's workstation defaults again.
 */
#include "WorkstationSession.h"

#include "EngineDefaults.h"
#include "LangRuntime.h"

namespace kv::lang {

WorkstationSession::WorkstationSession(kv::storage::TDMform *dm, LangHost *host)
    : dm_(dm)
    , host_(host)
{
    kv::storage::EngineDefaults::apply();
}

std::unique_ptr<LangRuntime> WorkstationSession::newRun() const
{
    return newRun(ownOrg_);
}

std::unique_ptr<LangRuntime> WorkstationSession::newRun(int ownOrganisation) const
{
    return std::make_unique<LangRuntime>(dm_, ownOrganisation, host_);
}

} // namespace kv::lang
