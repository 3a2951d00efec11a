// What an operator reads of a coach's run: one line when it starts, one when it ends, and
// with --quiet nothing else but warnings and errors.
#ifndef VORSK_COACH_COACH_RUN_LINES_H
#define VORSK_COACH_COACH_RUN_LINES_H

#include <vorsk/common/soccer_agent.h>
#include <vorsk/reporter.h>

#include <string>
#include <vector>

namespace vorsk {

class CoachConfig;
class GlobalWorldModel;

//! Passes on warnings and errors only; the lines it drops are the informational ones.
class QuietReporter : public Reporter {
private:
    ReporterSlot M_inner;

public:
    //! Where the lines it keeps go (not owned; null: processReporter() at each report).
    void setInner(Reporter * inner) { M_inner.set(inner); }
    Reporter & inner() const { return M_inner.get(); }
    void report(const Report & report) override;
};

//! Why a run ended and the exit status that goes with it; the first reason given holds.
class RunEnd {
private:
    bool M_known = false;
    ExitStatus M_status = ExitStatus::MATCH_OVER;
    std::string M_why;

public:
    //! Later reasons are consequences of the first (a goodbye after a failed log), not causes.
    void set(ExitStatus status, const std::string & why);
    bool known() const { return M_known; }
    ExitStatus status() const { return M_status; }
    const std::string & why() const { return M_why; }
};

/*!
  "TEAM coach: start: team TEAM, server HOST:PORT, protocol V, online, log folder DIR (LOGS)";
  for a replay "replay of PATH" and "offline". LOGS names the logs asked for, or says none.
*/
std::string runStartLine(const CoachConfig & config, bool online, const std::string & replay_path);

/*!
  "TEAM coach: finished: WHY, score LEFT L-R RIGHT; logs: PATH, PATH" (the score once a match
  was seen; "no logs" when none was written).
*/
std::string runEndLine(const CoachConfig & config, const RunEnd & end,
    const GlobalWorldModel * world, const std::vector<std::string> & logs);

} // namespace vorsk

#endif
