#pragma once
// One workstation's session: the data module it works on, the host that
// shows the language's messages, and the own organisation the user works
// for. Each report run, print and calculation gets a context of its own
// from here (LangRuntime), so that runs never see each other's lists,
// period or organisation. Creating a session sets the table engine's
// defaults for the workstation.
#include <memory>

namespace kv::storage {
class TDMform;
}

namespace kv::lang {

class LangHost;
class LangRuntime;

class WorkstationSession {
public:
    explicit WorkstationSession(kv::storage::TDMform *dm = nullptr, LangHost *host = nullptr);

    kv::storage::TDMform *dataModule() const { return dm_; }
    LangHost *host() const { return host_; }
    void setHost(LangHost *host) { host_ = host; }
    // The own organisation the user works for; 0 when none is chosen.
    int ownOrganisation() const { return ownOrg_; }
    void setOwnOrganisation(int code) { ownOrg_ = code; }

    // A context for one run: this session's data module and host, the own
    // organisation given (by default the session's), empty lists.
    std::unique_ptr<LangRuntime> newRun() const;
    std::unique_ptr<LangRuntime> newRun(int ownOrganisation) const;

private:
    kv::storage::TDMform *dm_;
    LangHost *host_;
    int ownOrg_ = 0;
};

} // namespace kv::lang
