/*
 * Words the start and end lines of a coach's run, filters reports for quiet running and keeps the
 * reason a run ended. runStartLine() is built from the configuration alone; runEndLine() also
 * needs a RunEnd whose reason has been set, since it prints why() as it stands. Both return the
 * text and leave reporting to the caller.
 */
#include <vorsk/coach/coach_run_lines.h>

#include <vorsk/coach/coach_config.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/game_mode.h>

#include <sstream>

namespace vorsk {

void QuietReporter::report(const Report & report)
{
    // A dropped line does not reach the inner reporter at all, so nothing behind it can log it
    // either.
    if (report.severity_ != Severity::INFO) {
        inner().report(report);
    }
}

void RunEnd::set(const ExitStatus status, const std::string & why)
{
    // Status and reason are taken together or not at all, so the status of one end cannot be
    // paired with the reason of another.
    if (M_known) {
        return;
    }
    M_known = true;
    M_status = status;
    M_why = why;
}

namespace {

//! The logs the configuration asks for, as words.
std::string logsAsked(const CoachConfig & config, const bool online)
{
    std::string asked;
    const auto add
        = [&asked](const char * what) { asked += (asked.empty() ? "" : ", ") + std::string(what); };
    // A replay leaves this log out of the line even when the configuration turns it on.
    if (online && config.offlineLogging()) {
        add("offline log");
    }
    if (config.debug()) {
        add("debug log");
    }
    if (config.debugServerLogging()) {
        add("debug drawings");
    }
    return asked.empty() ? std::string("no logs") : asked;
}

std::string teamOrSide(const std::string & name, const char * side)
{
    return name.empty() ? std::string(side) : name;
}

} // namespace

std::string runStartLine(
    const CoachConfig & config, const bool online, const std::string & replay_path)
{
    std::ostringstream line;
    line << config.teamName() << " coach: start: team " << config.teamName() << ", ";
    if (online) {
        line << "server " << config.host() << ':' << config.port();
    } else {
        line << "replay of " << replay_path;
    }
    line << ", protocol " << config.version() << ", " << (online ? "online" : "offline")
         << ", log folder " << (config.logDir().empty() ? std::string(".") : config.logDir())
         << " (" << logsAsked(config, online) << ')';
    return line.str();
}

std::string runEndLine(const CoachConfig & config, const RunEnd & end,
    const GlobalWorldModel * world, const std::vector<std::string> & logs)
{
    std::ostringstream line;
    line << config.teamName() << " coach: finished: " << end.why();
    // Without a world model the score is left out; with one, unnamed teams read as "left 2-1
    // right".
    if (world) {
        const GameMode & mode = world->gameMode();
        line << ", score " << teamOrSide(world->teamNameLeft(), "left") << ' ' << mode.scoreLeft()
             << '-' << mode.scoreRight() << ' ' << teamOrSide(world->teamNameRight(), "right");
    }
    if (logs.empty()) {
        line << "; no logs";
    } else {
        line << "; logs:";
        for (std::size_t i = 0; i < logs.size(); ++i) {
            line << (i == 0 ? " " : ", ") << logs[i];
        }
    }
    return line.str();
}

} // namespace vorsk
