/*
 * Keeps the armed plan in a per-thread pointer. Scopes nest by restoring the previous plan, and
 * before() counts each change, then fails the chosen one or, with persistent, every later one too.
 */
#include "FileFaults.h"

namespace kv::dbf {

namespace {
thread_local FileFaults::Plan *armed = nullptr;
} // namespace

FileFaults::Scope::Scope(Plan &plan)
    : previous_(armed)
{
    armed = &plan;
}

FileFaults::Scope::~Scope()
{
    armed = previous_;
}

int FileFaults::before(Change)
{
    Plan *plan = armed;
    if (!plan)
        return 0;
    ++plan->changes;
    if (plan->failAt == 0 || plan->changes < plan->failAt || (!plan->persistent && plan->changes > plan->failAt))
        return 0;
    ++plan->faults;
    return plan->error;
}

} // namespace kv::dbf
