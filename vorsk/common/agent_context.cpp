/*
 * Links agents' contexts into a doubly linked list in construction order, so that process() finds
 * the newest one alive without a search, whatever order they are destroyed in; standalone contexts
 * stay out of it.
 */
#include <vorsk/common/agent_context.h>

namespace vorsk {

namespace {

//! The newest agent's context alive, the end of the list through them; null: none.
AgentContext * s_newest_agent = nullptr;

} // namespace

AgentContext::AgentContext(const Role role)
    : M_player_types(M_server_param, M_player_param)
    , M_role(role)
    , M_older(nullptr)
    , M_newer(nullptr)
{
    if (M_role == Role::AGENT) {
        M_older = s_newest_agent;
        if (M_older) {
            M_older->M_newer = this;
        }
        s_newest_agent = this;
    }
}

AgentContext::~AgentContext()
{
    if (M_role != Role::AGENT) {
        return;
    }
    if (M_older) {
        M_older->M_newer = M_newer;
    }
    if (M_newer) {
        M_newer->M_older = M_older;
    } else {
        s_newest_agent = M_older;
    }
}

AgentContext & AgentContext::process()
{
    if (s_newest_agent) {
        return *s_newest_agent;
    }
    // Standalone by the default argument, so it stays out of the list.
    static AgentContext s_own;
    return s_own;
}

} // namespace vorsk
