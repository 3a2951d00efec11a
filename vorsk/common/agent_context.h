// The parameters one agent plays by: the server's, the players' and the player types.
#ifndef VORSK_COMMON_AGENT_CONTEXT_H
#define VORSK_COMMON_AGENT_CONTEXT_H

#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>

namespace vorsk {

/*!
  The server parameters, the player parameters and the player types of one agent. Every
  agent owns one (SoccerAgent::context()) and hands it to what it owns: the world model, the
  type analysis, the sensors, the commands. Two agents in one process (both teams' coaches
  in a test, a tool replaying two logs) therefore never see each other's parameters. A
  fresh context holds the server's defaults and the default type; the agent's parameter
  messages fill it. A test or a tool may build one of its own for the parts it uses.

  The process-wide accessors ServerParam::i() / instance(), PlayerParam::i() / instance()
  and PlayerTypeSet::i() / instance() remain for coaches written against them: they read
  process(). The library itself never does; it reads the context it was given.

  Not copyable or movable: the type set and the types point into it. Not thread-safe: an
  agent's context enlists in a process-wide list while it lives, so agents are built and
  destroyed on one thread at a time.
*/
class AgentContext {
public:
    //! Whose context it is: only an agent's can be the one the accessors read.
    enum class Role {
        STANDALONE, //!< a test's or a tool's own
        AGENT, //!< an agent's, enlisted for process() while it lives
    };

private:
    ServerParam M_server_param;
    PlayerParam M_player_param;
    PlayerTypeSet M_player_types;
    Role M_role;
    //! The agents' contexts alive, oldest first (a list through them).
    AgentContext * M_older;
    AgentContext * M_newer;

public:
    explicit AgentContext(Role role = Role::STANDALONE);
    ~AgentContext();
    AgentContext(const AgentContext &) = delete;
    AgentContext & operator=(const AgentContext &) = delete;

    ServerParam & serverParam() { return M_server_param; }
    const ServerParam & serverParam() const { return M_server_param; }
    PlayerParam & playerParam() { return M_player_param; }
    const PlayerParam & playerParam() const { return M_player_param; }
    PlayerTypeSet & playerTypes() { return M_player_types; }
    const PlayerTypeSet & playerTypes() const { return M_player_types; }

    Role role() const { return M_role; }

    /*!
      The context the process-wide accessors read: that of the newest agent alive (the one
      constructed last of those not yet destroyed), so that with one agent it is that agent's,
      and an agent's constructor, and what it builds, see the agent's own. With several
      agents alive the older ones' code reads the newest one's parameters through the
      accessors: it should ask its agent (SoccerAgent::context()). With no agent alive, the
      process's own context, which lives as long as the process and which no agent reads or
      writes (the server's defaults, unless someone writes into it through the accessors).
    */
    static AgentContext & process();
};

} // namespace vorsk

#endif
