// The server's parameter messages taken into the parameter sets, and what was lost of them.
#ifndef VORSK_COACH_PARAMETER_INTAKE_H
#define VORSK_COACH_PARAMETER_INTAKE_H

#include <string>

namespace vorsk {

class AgentContext;
class PlayerParam;
class PlayerTypeSet;
class ServerParam;

/*!
  Applies the server_param, player_param and player_type messages to the sets it is given,
  and when the match begins tells what never came. Over UDP any of them may be lost: without
  the player parameters the types received say how many there are at least, and the safest
  limits are assumed for the coach's own changes (pt_max 1, allow_mult_default_type 0).

  The sets are not owned and must outlive the intake; player types are read by the server
  parameters given. Messages are NUL-terminated and read during the call only. Faults in
  them are reported by the sets. Not thread-safe.
*/
class ParameterIntake {
private:
    ServerParam & M_server_param;
    PlayerParam & M_player_param;
    PlayerTypeSet & M_player_types;
    bool M_server_param_seen;
    bool M_player_param_seen;
    int M_highest_type_seen;
    bool M_checked;

public:
    ParameterIntake(
        ServerParam & server_param, PlayerParam & player_param, PlayerTypeSet & player_types);
    //! Into the sets of an agent's context.
    explicit ParameterIntake(AgentContext & context);

    void takeServerParam(const char * msg, double version);
    void takePlayerParam(const char * msg, double version);
    /*!
      Adds the type to the set. Before the player parameters, a type beyond the count known
      makes the safest limits assumed with room for it: true then (the limits of our changes
      are assumed, not the server's).
    */
    bool takePlayerType(const char * msg, double version);

    //! Whether check() has been called.
    bool checked() const { return M_checked; }

    /*!
      Once the match begins (whatever parameters were to come have come): assumes the
      player parameters if they were lost (*assumed set, the type limits then are assumed)
      and returns the warning that names what was lost, from " ***WARNING*** not received
      from the server:" on; empty when nothing was lost, or when no parameters came at all
      (a server that sends none).
    */
    std::string check(bool * assumed);

private:
    //! Without the player parameters: at least this many types, and the safest limits.
    void assumePlayerParam(int types);
};

} // namespace vorsk

#endif
