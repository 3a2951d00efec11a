// The real server's parameters and player types, in a context of their own.
#ifndef VORSK_TESTS_SUPPORT_REAL_SERVER_PARAMS_H
#define VORSK_TESTS_SUPPORT_REAL_SERVER_PARAMS_H

#include <vorsk/common/agent_context.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>

#include <vector>

namespace vorsk_test {

/*!
  A context holding what the real server sends (protocol 14): its server_param and
  player_param messages and its 18 player types. Hand context() to what reads parameters
  (the world model, the type analysis, the planner); nothing else sees them. Not copyable:
  the types point into it.
*/
class RealServerParams {
private:
    vorsk::AgentContext M_context;
    std::vector<vorsk::PlayerType> M_types;

public:
    RealServerParams();
    RealServerParams(const RealServerParams &) = delete;
    RealServerParams & operator=(const RealServerParams &) = delete;

    vorsk::AgentContext & context() { return M_context; }
    const vorsk::AgentContext & context() const { return M_context; }
    const vorsk::ServerParam & serverParam() const { return M_context.serverParam(); }
    const vorsk::PlayerParam & playerParam() const { return M_context.playerParam(); }
    const vorsk::PlayerTypeSet & playerTypes() const { return M_context.playerTypes(); }

    //! The captured types, as read from their messages, indexed by id.
    const std::vector<vorsk::PlayerType> & types() const { return M_types; }

    //! Whether the context's type set holds exactly the captured types (the captures read).
    bool typeSetHoldsThem() const;
};

} // namespace vorsk_test

#endif
