/*
 * Chooses which log files a run of the coach keeps, opens them and feeds them. The calls follow
 * the run: folderUsable before registering, openRegistered once the server has taken the coach,
 * then the decision methods in each cycle. The three openers share one pattern: build the path,
 * move an earlier file aside, open, and add the path to M_written only on success. The topic
 * flags, the world lines and the flush after a decision go to the shared dlog, which openDebugLog
 * opens when debug is on.
 */
#include <vorsk/coach/coach_logs.h>

#include <vorsk/coach/coach_config.h>
#include <vorsk/coach/coach_debug_client.h>
#include <vorsk/coach/coach_log_files.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/common/logger.h>

#include <cstdint>

namespace vorsk {

CoachLogs::CoachLogs(const CoachConfig & config, CoachDebugClient & debug_client)
    : M_config(config)
    , M_debug_client(debug_client)
{
}

// In offline client mode the offline client log does not count, because openRegistered opens it
// only online; a replay with that option alone needs no log folder.
bool CoachLogs::asked() const
{
    const CoachConfig & c = M_config;
    return (!c.offlineClientMode() && c.offlineLogging()) || c.debug() || c.debugServerLogging();
}

bool CoachLogs::folderUsable()
{
    std::string why;
    // The folder is looked at only when some log is asked for, so a coach that writes nothing
    // starts even where the folder is missing.
    if (!asked() || CoachLogFiles::folderTakesFiles(M_config.logDir(), &why)) {
        return true;
    }
    M_reporter.line("coach_agent", Severity::ERROR)
        << M_config.teamName() << " coach: ***ERROR*** the log folder "
        << (M_config.logDir().empty() ? std::string(".") : M_config.logDir())
        << " cannot take the logs asked for: " << why;
    return false;
}

void CoachLogs::setDebugTopics(const GameTime * clock) const
{
    const CoachConfig & c = M_config;
    if (!c.debug()) {
        return;
    }
    // The order is that of the Logger's flag bits: entry n, counted from 0, gets SYSTEM shifted
    // left n times, so debugWorld, entry 2, sets SYSTEM << 2. A topic inserted out of place would
    // move every later one onto a wrong flag. Topics that are off are passed too, as false.
    const bool topics[] = { c.debugSystem(), c.debugSensor(), c.debugWorld(), c.debugAction(),
        c.debugIntercept(), c.debugKick(), c.debugHold(), c.debugDribble(), c.debugPass(),
        c.debugCross(), c.debugShoot(), c.debugClear(), c.debugBlock(), c.debugMark(),
        c.debugPositioning(), c.debugRole(), c.debugPlan(), c.debugTeam(), c.debugCommunication(),
        c.debugAnalyzer(), c.debugActionChain() };
    std::int32_t bit = Logger::SYSTEM;
    for (const bool on : topics) {
        dlog.setLogFlag(clock, bit, on);
        bit <<= 1;
    }
}

bool CoachLogs::keepAside(const std::string & path, const std::string & ext)
{
    std::string moved_to;
    std::string why;
    if (!CoachLogFiles::moveAside(path, ext, &moved_to, &why)) {
        M_reporter.line("coach_agent", Severity::ERROR)
            << M_config.teamName() << " coach: ***ERROR*** " << path
            << " is there and cannot be moved aside: " << why;
        return false;
    }
    // An empty moved_to means that no file was there, so there is nothing to tell.
    if (!moved_to.empty()) {
        M_reporter.line("coach_agent", Severity::INFO)
            << M_config.teamName() << " coach: kept the earlier " << path << " as " << moved_to;
    }
    return true;
}

// Stops at the first log that cannot be opened: later ones are not tried, while those already open
// stay open and listed in M_written.
bool CoachLogs::openRegistered(const bool online, const std::string_view first_message)
{
    const CoachConfig & c = M_config;
    if (online) {
        // The result of connect is not looked at, so a viewer that cannot be reached does not stop
        // the coach; only a log file that fails makes this method return false.
        if (c.debugServerConnect()) {
            M_debug_client.connect(c.debugServerHost(), c.debugServerPort());
        }
        // The record starts with the init reply.
        if (c.offlineLogging() && !openRecord(first_message)) {
            return false;
        }
    }
    if (c.debug() && !openDebugLog()) {
        return false;
    }
    return !c.debugServerLogging() || openDrawings();
}

bool CoachLogs::openRecord(const std::string_view first_message)
{
    const std::string & ext = M_config.offlineLogExt();
    const std::string path = coachLogFilePath(M_config.logDir(), M_config.teamName(), ext);
    // The short circuit matters: when the earlier file cannot be moved, open is not reached and
    // that file stays as it was. Such a failure gives two lines, the one from keepAside with the
    // reason and the one below.
    if (!keepAside(path, ext)
        || !M_record.open(
            path, CoachLogFiles::offlineLogRecord(M_config.version()), first_message)) {
        M_reporter.line("coach_agent", Severity::ERROR)
            << "Failed to open the offline client log file [" << path << "]";
        return false;
    }
    M_written.push_back(path);
    return true;
}

bool CoachLogs::openDebugLog()
{
    const std::string path
        = coachLogFilePath(M_config.logDir(), M_config.teamName(), M_config.debugLogExt());
    if (!keepAside(path, M_config.debugLogExt()) || !dlog.open(path)) {
        M_reporter.line("coach_agent", Severity::ERROR)
            << M_config.teamName() << " coach: "
            << " Failed to open the debug log file [" << path << "]";
        return false;
    }
    M_written.push_back(path);
    return true;
}

bool CoachLogs::openDrawings()
{
    // This path serves only for moving aside and for M_written; the debug client builds its own
    // from the folder and the team name. The two must agree, or the client would truncate a file
    // that was not moved aside.
    const std::string path = coachLogFilePath(M_config.logDir(), M_config.teamName(), ".dcl");
    if (!keepAside(path, ".dcl") || !M_debug_client.open(M_config.logDir(), M_config.teamName())) {
        M_reporter.line("coach_agent", Severity::ERROR)
            << M_config.teamName() << " coach: ***ERROR*** Failed to open the debug client file ["
            << path << "]";
        return false;
    }
    M_written.push_back(path);
    return true;
}

// With 14 configured, a log recorded at 9 is replayed at 9, with a warning only if 14 was given on
// the command line. A log recorded at 15 is replayed at 14 with a warning, since the upper bound
// is exclusive.
double CoachLogs::replayVersion(const std::string & path, const bool version_given)
{
    const double configured = M_config.version();
    double recorded = 0.0;
    if (!CoachLogFiles::recordedVersion(path, &recorded) || recorded == configured) {
        return configured; // a log from before the record: the configured version, as always
    }
    if (recorded < 1.0 || 15.0 <= recorded) {
        M_reporter.line("coach_agent", Severity::WARNING)
            << M_config.teamName() << " coach: ***WARNING*** " << path
            << " was recorded at protocol " << recorded
            << ", which this coach does not speak: replayed at " << configured;
        return configured;
    }
    if (version_given) {
        M_reporter.line("coach_agent", Severity::WARNING)
            << M_config.teamName() << " coach: ***WARNING*** " << path
            << " was recorded at protocol " << recorded << ": replayed at " << recorded
            << ", not at the --version " << configured << " given";
    }
    return recorded;
}

void CoachLogs::decisionTaken()
{
    // The record marks the decision where it is taken, after everything read so far, so
    // that a replay decides on the same messages.
    if (M_config.offlineLogging()) {
        M_record.recordThink();
    }
}

void CoachLogs::logWorld(const GlobalWorldModel & wm) const
{
    // Everything a decision may read, so that a replay can be held to the live match line by
    // line; costly, so only with the topic on.
    if (!dlog.isEnabled(Logger::WORLD)) {
        return;
    }
    const GlobalBallObject & ball = wm.ball();
    // Numbers are rounded to six significant digits, so values that differ only beyond them give
    // the same line.
    dlog.addText(Logger::WORLD,
        "coach_agent: decision sees mode %d side %d score %d-%d ball (%.6g %.6g) (%.6g %.6g)",
        static_cast<int>(wm.gameMode().type()), static_cast<int>(wm.gameMode().side()),
        wm.gameMode().scoreLeft(), wm.gameMode().scoreRight(), ball.pos().x, ball.pos().y,
        ball.vel().x, ball.vel().y);
    // The lines come in the order of wm.players(), so comparing two runs line by line depends on
    // that order too.
    for (const GlobalPlayerObject * p : wm.players()) {
        dlog.addText(Logger::WORLD,
            "coach_agent: decision sees %c %d type %d (%.6g %.6g) (%.6g %.6g) body %.6g recovery "
            "%.6g card %d",
            p->side() == LEFT ? 'l' : 'r', p->unum(), p->type(), p->pos().x, p->pos().y, p->vel().x,
            p->vel().y, p->body().degree(), p->recovery(), static_cast<int>(p->card()));
    }
}

void CoachLogs::decisionDone(const GlobalWorldModel & world)
{
    // writeAll clears the client when it is done, so both branches leave it empty. Drawings left
    // over would appear in the next cycle's record and use up its MAX_ELEMENTS.
    if (M_config.debugServerConnect() || M_config.debugServerLogging()) {
        M_debug_client.writeAll(world);
    } else {
        M_debug_client.clear();
    }
    dlog.flush();
}

} // namespace vorsk
