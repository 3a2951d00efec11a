// Replaying a coach's offline client log through the library's coach agent, so that the
// report shows exactly what the coach knew, cycle by cycle.
#ifndef VORSK_REPORT_MATCH_REPLAY_H
#define VORSK_REPORT_MATCH_REPLAY_H

#include "log_matches.h"
#include "match_record.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vorsk_report {

class LogText;

/*!
  The name our players use in their messages: the name of the coach's side (from the init
  reply; the right-hand team without one) in the first global view of the match (by
  default the log's first). Empty when it shows no view.
*/
std::string ourTeamNameIn(const LogText & log, const MatchSlice * match = nullptr);

/*!
  The log (or one match of it) as the coach agent's replay reads it, from the log's text in
  memory (which must outlive it). A team name no server gives a team (empty, longer than 64
  characters, beginning with '-', or other than letters, digits, '_' and '-') is replaced by
  a neutral one; our players' messages then cannot be told from the opponents'. The match is
  replayed with its protocol version (by default that of the log's first match), unless the
  text the log begins with names another in its record, as a coach replaying it would.
*/
class ReplayFile {
private:
    std::string M_team;
    bool M_team_usable = false;
    std::string_view M_text;
    std::size_t M_lines = 0;
    ProtocolVersion M_protocol;

public:
    //! error is not set: the text is always there to read.
    ReplayFile(const LogText & log, const std::string & team, std::string * error,
        const MatchSlice * match = nullptr);

    bool ok() const { return true; }
    //! The team name the replay registers under.
    const std::string & team() const { return M_team; }
    //! Whether that is the name the log's team uses (so our players can be heard).
    bool teamUsable() const { return M_team_usable; }
    //! The match's lines as one text, each ending with its newline.
    std::string_view text() const { return M_text; }
    //! Lines the replay reads, one per step.
    std::size_t lines() const { return M_lines; }
    const ProtocolVersion & protocol() const { return M_protocol; }

    //! Whether a name is one a server gives a team.
    static bool usableTeamName(const std::string & name);
};

/*!
  Replays the log through a coach agent with the default or the precise type analysis,
  message by message, and records what the agent knew after every message, up to where the
  coach stopped (time over) or the log ends. Everything the agent prints is swallowed but
  the type analysis's steps, which are recorded. The agent's parameters are its own, filled
  from the log: no replay sees another's. False, with *error, when the agent could not
  start.
*/
bool replayLog(const ReplayFile & file, bool precise, MatchRecord * record, std::string * error);

} // namespace vorsk_report

#endif
