/*
 * Runs the coach's session with the soccer server, from options and registration through messages
 * and decisions to the goodbye and the exit status. Incoming messages go to Impl::route(), and
 * action() takes at most one decision per game time, whether a "(think)", a time-out or the caller
 * asks for it. Commands pass through render() and sendText(), which holds back texts refused
 * before and notes sent ones in replies_. Each entry point sets or resets the current time before
 * work that reads it. The reason for the end is kept in session_, from which finalize() takes the
 * exit status and the end line.
 */
#include <vorsk/coach/coach_agent.h>
#include <vorsk/coach/coach_agent_impl.h>

#include <vorsk/coach/coach_audio_sensor.h>
#include <vorsk/coach/coach_command.h>
#include <vorsk/coach/coach_log_files.h>
#include <vorsk/coach/coach_logs.h>
#include <vorsk/coach/coach_run_lines.h>
#include <vorsk/coach/global_visual_sensor.h>
#include <vorsk/coach/message_router.h>
#include <vorsk/coach/parameter_intake.h>
#include <vorsk/coach/reply_desk.h>
#include <vorsk/coach/server_clock.h>
#include <vorsk/coach/server_session.h>
#include <vorsk/common/audio_memory.h>
#include <vorsk/common/basic_client.h>
#include <vorsk/common/command_sink.h>
#include <vorsk/common/logger.h>
#include <vorsk/common/message_source.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/say_message_parser.h>
#include <vorsk/common/server_param.h>
#include <vorsk/common/team_graphic.h>
#include <vorsk/game_mode.h>
#include <vorsk/message_cursor.h>
#include <vorsk/param/cmd_line_parser.h>
#include <vorsk/param/conf_file_parser.h>
#include <vorsk/param/param_map.h>
#include <vorsk/util/reused_text_buf.h>
#include <vorsk/version.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <sstream>
#include <string_view>

namespace vorsk {

namespace {

/*!
  The position of the first character of a free-form text the server would not take (it
  takes letters, digits, blanks and ( ) . + - * / ? < > _), or npos.
*/
std::size_t firstUnsayable(const std::string & text)
{
    static constexpr std::string_view SAYABLE_MARKS = " ().+-*/?<>_";
    // For "go (3)!" the result is 6, the position of the exclamation mark; an empty text gives
    // npos.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Compared as plain ASCII ranges, so the answer does not change with the process locale,
        // as std::isalnum could.
        const bool alnum
            = ('a' <= c && c <= 'z') || ('A' <= c && c <= 'Z') || ('0' <= c && c <= '9');
        if (!alnum && SAYABLE_MARKS.find(c) == std::string_view::npos) {
            return i;
        }
    }
    return std::string::npos;
}

} // namespace

/*!
  base_msec stretched by the server's slow-down factor, but never past cap_msec (waiting
  longer than for a silent server helps nobody) nor below base_msec; a factor that is not
  positive counts as 1.
*/
std::int64_t CoachAgent::Impl::slowedDownMSec(
    const std::int64_t base_msec, const int factor, const std::int64_t cap_msec)
{
    // Returned before the cap is looked at, so an unstretched wait may be longer than cap_msec.
    if (factor <= 1) {
        return base_msec;
    }
    const std::int64_t scaled = base_msec * factor; // an int times an int: fits in 64 bits
    if (scaled <= cap_msec) {
        return scaled;
    }
    // With base 20 and cap 5000, factor 10 gives 200 and factor 500 gives 5000 instead of 10000;
    // with cap 0 and factor 10 the result is 20.
    return cap_msec < base_msec ? base_msec : cap_msec;
}

// ==== construction, accessors =============================================

CoachAgent::CoachAgent()
    : M_impl(new Impl(*this))
    , M_worldmodel(context())
{
    M_worldmodel.setAudioMemory(std::make_shared<AudioMemory>());
}

CoachAgent::~CoachAgent()
{
    // The debug log stamps its lines with this agent's clock: it must not outlive it.
    dlog.detachClock(&M_impl->clock_.current());
}

const GlobalVisualSensor & CoachAgent::visualSensor() const
{
    return M_impl->visual_;
}

const CoachAudioSensor & CoachAgent::audioSensor() const
{
    return M_impl->audio_;
}

bool CoachAgent::addSayMessageParser(std::shared_ptr<SayMessageParser> parser)
{
    return M_impl->audio_.addParser(std::move(parser));
}

bool CoachAgent::removeSayMessageParser(const char header)
{
    return M_impl->audio_.removeParser(header);
}

void CoachAgent::setReporter(Reporter * reporter)
{
    // The reporter is handed to each part separately, so a new part that reports needs its own
    // line here. applyConfig() comes through here as well when it puts quiet_ in front.
    SoccerAgent::setReporter(reporter);
    M_worldmodel.setReporter(reporter);
    M_debug_client.setReporter(reporter);
    M_impl->visual_.setReporter(reporter);
    M_impl->audio_.setReporter(reporter);
    M_impl->clock_.setReporter(reporter);
    M_impl->session_.setReporter(reporter);
    M_impl->logs_.setReporter(reporter);
}

void CoachAgent::setCommandSink(CommandSink * sink)
{
    M_impl->sink_ = sink;
}

bool CoachAgent::running() const
{
    return M_impl->alive();
}

bool CoachAgent::decisionAsked() const
{
    // Stays true until action() clears it; a caller that feeds messages through receive() can use
    // it to learn when to call decide().
    return M_impl->think_received_;
}

// ==== start-up ==========================================================

bool CoachAgent::initImpl(CmdLineParser & cmd_parser)
{
    CoachSystemOptions system;
    ParamMap system_map(CoachSystemOptions::GROUP_NAME);
    system.createParamMap(system_map);

    ParamMap coach_map("Coach options");
    M_config.createParamMap(coach_map);
    ParamMap analysis_map(CoachConfig::ANALYSIS_GROUP_NAME);
    M_config.createAnalysisParamMap(analysis_map);

    // The system options come first because they decide what follows: whether to print the help,
    // and which configuration file to read. The other two maps must already exist, since the help
    // lists them too.
    cmd_parser.parse(system_map);

    if (system.help_) {
        // One report: the banner, a blank line and the option groups, whose last line ends
        // with the newline the report leaves out.
        std::ostringstream help;
        help << copyright() << '\n';
        system_map.printHelp(help, true);
        coach_map.printHelp(help, true);
        analysis_map.printHelp(help, true);
        std::string text = help.str();
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        M_impl->info() << text;
        // False stops the start-up, but no exit status is set, unlike for a configuration file
        // that cannot be used.
        return false;
    }

    // The file sets what the command line does not. A file named but missing is no
    // configuration to play with.
    if (!system.coach_config_file_.empty()) {
        ConfFileParser conf_parser(system.coach_config_file_, ":=", "");
        if (!conf_parser.parse({ &coach_map, &analysis_map })) {
            setExitStatus(ExitStatus::BAD_CONFIGURATION);
            return false;
        }
    }
    // Parsed after the file so that a value given on the command line overwrites the file's; the
    // other way round the file would win.
    cmd_parser.parse(coach_map);
    cmd_parser.parse(analysis_map);
    // Remembered for a replay, where replayVersion() has to know whether the version was asked for
    // or is just the configured one.
    M_impl->version_given_ = cmd_parser.count("version") > 0;
    return M_impl->applyConfig();
}

bool CoachAgent::configure(const CoachConfig & config)
{
    M_config = config;
    // A version that arrives inside a CoachConfig does not count as asked for on the command line,
    // and an earlier initImpl() must not leave the flag set.
    M_impl->version_given_ = false;
    return M_impl->applyConfig();
}

bool CoachAgent::quiet() const
{
    return M_config.quiet();
}

bool CoachAgent::Impl::applyConfig()
{
    // quiet_ wraps the reporter in use. Without the second test, a repeated call would make quiet_
    // its own inner reporter. This comes before the settings check so that its errors already take
    // the new path.
    if (config().quiet() && &agent_.reporter() != &quiet_) {
        quiet_.setInner(&agent_.reporter());
        agent_.setReporter(&quiet_);
    }
    if (!usableSettings()) {
        agent_.setExitStatus(ExitStatus::BAD_CONFIGURATION);
        return false;
    }

    // The log topics receive a pointer to this clock's time, not a copy, which is why the
    // destructor detaches it.
    logs_.setDebugTopics(&clock_.current());
    world().setPreciseTypeAnalysis(config().preciseTypeAnalysis());

    // There may be no client at all, when the agent is driven through start(), receive() and a
    // command sink.
    if (config().offlineClientMode() && agent_.M_client) {
        agent_.M_client->setClientMode(BasicClient::OFFLINE);
    }
    return true;
}

bool CoachAgent::Impl::usableSettings()
{
    // The range is half open: 1.0 and 14.9 are accepted, 15.0 is not.
    if (config().version() < 1.0 || 15.0 <= config().version()) {
        error() << "Unsupported client version: " << config().version();
        return false;
    }
    // A replay connects to nothing, so it may leave the host empty.
    if (!config().offlineClientMode() && config().host().empty()) {
        error() << config().teamName() << " coach: ***ERROR*** coach: server host name is empty";
        return false;
    }
    return logs_.folderUsable();
}

// ==== the replayed log ===================================================

bool CoachAgent::Impl::openReplayLog()
{
    const std::string path
        = coachLogFilePath(config().logDir(), config().teamName(), config().offlineLogExt());
    // Uses the client without a test; handleStartOffline() has made sure that there is one.
    if (!agent_.M_client->openOfflineLog(path)) {
        error() << "Failed to open the offline client log file [" << path << "]";
        session_.endAs(ExitStatus::BAD_CONFIGURATION, "no log to replay at " + path);
        stopRun();
        return false;
    }
    return true;
}

// ==== the run: start, registration, end ======================================

bool CoachAgent::handleStart()
{
    if (!M_client) {
        return false;
    }
    Impl & impl = *M_impl;
    impl.nowUnknown();
    // Reported before connecting, so that a failed connection also gets its end line: reportEnd()
    // prints nothing for a run that was never reported as started.
    impl.reportStart(true, std::string());
    if (!M_client->connectTo(M_config.host().c_str(), M_config.port(), M_config.intervalMSec())) {
        impl.error() << M_config.teamName() << " coach: ***ERROR*** Failed to connect to "
                     << impl.session_.where() << '.';
        impl.session_.endAs(
            ExitStatus::NOT_REGISTERED, "not registered: cannot reach " + impl.session_.where());
        impl.stopRun();
        return false;
    }
    // No log is opened before the server takes the coach: one it refuses touches no file.
    impl.sendInitCommand();
    // True even if the init command could not be sent; sendInitCommand() has then recorded the
    // reason and stopped the run itself.
    return true;
}

void CoachAgent::start(const Clock::time_point now)
{
    // Must come first: sendInitCommand() passes now() on to the session as the time of the
    // request.
    M_impl->setNow(now);
    M_impl->reportStart(true, std::string());
    M_impl->sendInitCommand();
}

bool CoachAgent::handleStartOffline()
{
    if (!M_client) {
        return false;
    }
    Impl & impl = *M_impl;
    const std::string path
        = coachLogFilePath(M_config.logDir(), M_config.teamName(), M_config.offlineLogExt());
    // Settled before the start line is written, because that line is made from the configuration.
    M_config.setVersion(impl.logs_.replayVersion(path, impl.version_given_));
    if (!impl.openReplayLog()) {
        return false;
    }
    impl.reportStart(false, path);
    M_client->setServerAlive(true);
    return true;
}

void CoachAgent::Impl::sendInitCommand()
{
    if (!alive()) {
        error() << config().teamName() << " coach: server is not alive";
        return;
    }
    // The conditional makes a temporary string, which the const reference keeps alive to the end
    // of the function. An empty name means that none was wanted or none was configured.
    const std::string & coach_name = (config().useCoachName() && !config().coachName().empty())
        ? config().coachName()
        : std::string();
    const CoachInitCommand com(config().teamName(), config().version(), coach_name);
    if (!agent_.sendCommand(com)) {
        error() << config().teamName() << " coach: Failed to init coach...\nExit ...";
        session_.endAs(ExitStatus::NOT_REGISTERED,
            "not registered: the init command could not be sent to " + session_.where());
        stopRun();
        return;
    }
    // Noted only after a successful send. ServerSession::timeout() decides on asking again or
    // giving up, and each repeat passes here with a fresh time.
    session_.initSent(now());
}

void CoachAgent::Impl::init(MessageCursor & in)
{
    SideID side = NEUTRAL;
    // The session judges the reply and this switch only acts on it; a step not listed needs no
    // action, and the coach goes on waiting.
    switch (session_.readInitReply(in.text(), &side)) {
    case ServerSession::Step::REGISTERED:
        registered(side);
        return;
    case ServerSession::Step::LEAVE:
        leave(ExitStatus::NOT_REGISTERED, session_.end().why());
        return;
    case ServerSession::Step::UNEXPECTED:
        prefix(error()) << " received unexpected init message. " << in.text();
        stopRun();
        return;
    default:
        return;
    }
}

void CoachAgent::Impl::registered(const SideID side)
{
    // The answer's port is the server's for good; nobody else is heard.
    if (agent_.M_client) {
        agent_.M_client->lockPeer();
    }
    // The side is known only from the server's reply, so the world model is set up here and not at
    // construction.
    world().init(side, version());
    session_.reportRegistered(side);
    // The coach is already registered at this point, so a log that cannot be opened ends in
    // leave(), which says goodbye to the server, and not in a bare stop. Nothing further is asked
    // of the server in that case.
    if (!logs_.openRegistered(!offline(), message_)) {
        leave(ExitStatus::BAD_CONFIGURATION, "left the server: a log file cannot be written");
        return;
    }
    if (config().useEye()) {
        agent_.doEye(true);
    }
    if (config().hearSay()) {
        audio_.setTeamName(config().teamName());
    }
    sendSettingCommands();
}

void CoachAgent::Impl::sendSettingCommands()
{
    const int level = session_.compressionToAsk();
    if (level == 0) {
        return;
    }
    // Compression starts only when the server shows it switched; the request goes out plain.
    session_.compressionAsked(level);
    // Rendered and sent in two steps, not through sendCommand(), so that the text can be written
    // to the debug log before it goes out.
    const std::string & text = render(CoachCompressionCommand(level));
    if (!text.empty()) {
        dlog.addText(Logger::SYSTEM, "---- send[%s]", text.c_str());
        sendText(text);
    }
}

void CoachAgent::Impl::serverDeflates()
{
    // Called for each deflated message, not just the first; level 0 says that there is nothing to
    // switch.
    const int level = session_.serverDeflates(sinkCompression());
    if (level == 0) {
        return;
    }
    prefix(info()) << " set compression level " << level << ": the server's messages come deflated";
    sink()->setCompressionLevel(level);
}

void CoachAgent::handleExit()
{
    Impl & impl = *M_impl;
    if (!impl.session_.end().known() && M_client) {
        // The loop ended without the agent knowing why: the end of a replayed log, or the
        // connection failed under it.
        const std::string where = impl.session_.where();
        // Asked before registered(), because a replayed log normally contains the registration too
        // and its end would otherwise be reported as a lost server.
        if (impl.offline()) {
            impl.session_.endAs(ExitStatus::MATCH_OVER, "end of the replayed log");
        } else if (impl.session_.registered()) {
            impl.session_.endAs(ExitStatus::SERVER_LOST, "lost the server " + where);
        } else {
            impl.session_.endAs(ExitStatus::NOT_REGISTERED, "not registered with " + where);
        }
    }
    finalize();
}

void CoachAgent::finalize()
{
    Impl & impl = *M_impl;
    // Whoever ends the run without a reason of the agent's (a signal) stops it.
    impl.session_.endAs(ExitStatus::STOPPED, "stopped");
    // Only a server that took the coach has a place to give back.
    if (impl.alive() && impl.session_.registered()) {
        impl.sendByeCommand();
    }
    // Read only after endAs() above, so that there is a status even when nothing else ended the
    // run.
    setExitStatus(impl.session_.end().status());
    impl.logs_.flush();
    impl.reportEnd();
}

void CoachAgent::Impl::sendByeCommand()
{
    // Both leave() and finalize() can get here in one run; the session decides whether a goodbye
    // is still due.
    if (!session_.sayBye()) {
        return;
    }
    agent_.sendCommand(CoachByeCommand());
    // A replay goes on to the end of the record: what the live coach read in the drain
    // after its goodbye, and the decision it took then, are in it too.
    if (!offline()) {
        stopRun();
    }
}

void CoachAgent::Impl::leave(const ExitStatus status, const std::string & why)
{
    session_.endAs(status, why);
    // Online, sendByeCommand() stops the run itself once the goodbye is out; a replay has no
    // server to say it to and is stopped directly.
    if (!offline()) {
        sendByeCommand();
    } else {
        stopRun();
    }
}

void CoachAgent::Impl::reportStart(const bool online, const std::string & replay_path)
{
    // Lets reportEnd() keep silent when start-up ended earlier, for example after the help or a
    // bad configuration.
    started_ = true;
    runLine() << runStartLine(config(), online, replay_path);
}

void CoachAgent::Impl::reportEnd()
{
    if (!started_) {
        return; // nothing began that could end
    }
    // The world model is passed only after registration, since before that world().init() has not
    // run and it has nothing to tell about a match.
    runLine() << runEndLine(config(), session_.end(),
        session_.registered() ? &agent_.M_worldmodel : nullptr, logs_.written());
}

// ==== driving: messages, decisions, time-outs ================================

void CoachAgent::receive(const char * message, const Clock::time_point now)
{
    if (!message) {
        return;
    }
    // Routes this one message and takes no decision, even for a "(think)"; the caller follows with
    // decide(). receiveAll() does both.
    M_impl->setNow(now);
    M_impl->route(message);
}

void CoachAgent::receiveAll(MessageSource & source, const Clock::time_point now)
{
    M_impl->setNow(now);
    M_impl->drain(source);
}

void CoachAgent::Impl::drain(MessageSource & source)
{
    // A copy, because routing moves the clock on; end_time below can be a reference, as it is read
    // after the loop.
    const GameTime start_time = clock_.current();
    int counter = 0;
    while (source.recvMessage() > 0) {
        // Handled before the message is routed, so that a command sent while routing already finds
        // the compression level set.
        if (source.lastMessageDeflated()) {
            serverDeflates();
        }
        route(source.message().c_str());
        ++counter;
    }

    const GameTime & end_time = clock_.current();
    // From cycle 100 to 101 is normal, from 100 to 102 a cycle went by without a decision. The
    // first test keeps the + 1 from overflowing, and with the clock stopped at either end the
    // cycles are not compared.
    if (start_time.cycle() < std::numeric_limits<std::int64_t>::max()
        && start_time.cycle() + 1 < end_time.cycle() && start_time.stopped() == 0
        && end_time.stopped() == 0) {
        error() << config().teamName()
                << " coach: parser used several steps -- missed an action!  received" << counter
                << " messages     start time=" << start_time << " end time=" << end_time;
    }

    // A decision gives up what waited too long itself.
    if (think_received_) {
        action();
    } else {
        replies_.expire(now());
    }
}

void CoachAgent::handleMessage()
{
    if (!M_client) {
        M_impl->error() << "CoachAgent::handleMessage(). Client is not registered.";
        return;
    }
    M_impl->nowUnknown();
    M_impl->drain(*M_client);
}

void CoachAgent::handleMessageOffline()
{
    if (!M_client) {
        M_impl->error() << "CoachAgent::handleMessageOffline(). Client is not registered.";
        return;
    }
    Impl & impl = *M_impl;
    impl.nowUnknown();
    // One message per call, where drain() would read on: in a replay the decision has to fall
    // right after the "(think)" that asked for it, before later records change the world.
    if (M_client->recvMessage() > 0) {
        impl.route(M_client->message().c_str());
    }
    if (impl.think_received_) {
        dlog.addText(Logger::SYSTEM, "coach_agent: Got think message: decide action");
        impl.action();
    }
}

void CoachAgent::decide(const Clock::time_point now)
{
    M_impl->setNow(now);
    M_impl->action();
}

void CoachAgent::Impl::action()
{
    if (!session_.registered()) {
        // Until the init reply names the server's port for us, nothing may be sent.
        think_received_ = false;
        return;
    }

    logs_.decisionTaken();

    // Old requests are given up before the world update and the decision, so that actionImpl()
    // does not see them as still waiting.
    replies_.decisionTaken();
    replies_.expire(now());
    world().updateJustBeforeDecision(clock_.current());

    // Several callers can ask for the same game time, such as a time-out followed by a late
    // "(think)"; actionImpl() runs for the first of them only.
    if (clock_.undecided()) {
        // Logged before actionImpl(), so the record shows the world the decision was made from.
        logs_.logWorld(world());
        agent_.actionImpl();
        clock_.markDecided();
    }

    // Every "(think)" is answered, also when this game time was decided already.
    if (think_received_) {
        agent_.sendCommand(CoachDoneCommand());
        think_received_ = false;
    }

    // Comes after the done command, so the server does not wait for this work.
    logs_.decisionDone(world());
}

void CoachAgent::handleTimeout(const int /*timeout_count*/, const int waited_msec)
{
    if (!M_client) {
        M_impl->error() << "CoachAgent::handleTimeout(). Client is not registered.";
        return;
    }
    M_impl->nowUnknown();
    M_impl->timeout(waited_msec);
}

void CoachAgent::timeout(const int waited_msec, const Clock::time_point now)
{
    M_impl->setNow(now);
    M_impl->timeout(waited_msec);
}

void CoachAgent::Impl::timeout(const int waited_msec)
{
    if (!session_.registered()) {
        // Until the server takes the coach, its own clock says when to ask again or give up.
        switch (session_.timeout(now())) {
        // No goodbye is sent: the server has not taken the coach, so there is no place to give
        // back.
        case ServerSession::Step::END:
            stopRun();
            break;
        case ServerSession::Step::ASK_AGAIN:
            sendInitCommand();
            break;
        default:
            break;
        }
        return;
    }

    // Widened before the multiplication: 3000000 seconds times 1000 would not fit in a 32-bit int.
    const std::int64_t wait_msec = static_cast<std::int64_t>(config().serverWaitSeconds()) * 1000;
    if (waited_msec > wait_msec) {
        // With a wait of 5 seconds, a coach with the eye on gives up once more than 5000 ms are
        // silent. Without it, silence is normal, so from there up to 10000 ms it asks for the
        // ball, and only beyond that gives up.
        if (config().useEye() || waited_msec > wait_msec * 2) {
            info() << config().teamName() << " coach: waited " << waited_msec / 1000
                   << " seconds. server down??";
            std::ostringstream why;
            why << "lost the server " << session_.where() << " at cycle "
                << clock_.current().cycle() << ": nothing heard for " << waited_msec / 1000 << " s";
            session_.endAs(ExitStatus::SERVER_LOST, why.str());
            stopRun();
            return;
        }
        // Without the eye the server sends nothing unasked; ask it for the ball.
        agent_.doCheckBall();
    }

    // Decides at once if the visual for this game time is in. Otherwise it waits 20 ms times the
    // slow-down factor (60 ms for factor 3), at most wait_msec, and then decides on what it has.
    if (clock_.undecided()
        && (visual_.time() == clock_.current()
            || waited_msec >= slowedDownMSec(20, serverParam().slowDownFactor(), wait_msec))) {
        // Only the debug text depends on the mode; the decision is taken either way.
        if (serverParam().synchMode()) {
            // The server asks for each decision with "(think)": this one never came.
            dlog.addText(
                Logger::SYSTEM, "----- TIMEOUT DECISION !! [%d]ms from last sensory", waited_msec);
        } else {
            dlog.addText(Logger::SYSTEM,
                "coach_agent: decision on the loop time-out, [%d]ms after the last message",
                waited_msec);
        }
        action(); // gives up what waited too long itself
    } else {
        replies_.expire(now());
    }
}

// ==== commands ===========================================================

bool CoachAgent::sendCommand(const CoachCommand & com)
{
    const std::string & text = M_impl->render(com);
    // An empty text means that the command has nothing to send; it reaches neither the sink nor
    // the list of awaited replies.
    if (text.empty()) {
        return false;
    }
    return M_impl->sendText(text);
}

bool CoachAgent::Impl::refusedAgain(const std::string & text)
{
    bool first = false;
    const std::string_view reason = replies_.refusedBefore(text, &first);
    if (reason.empty()) {
        return false;
    }
    // The warning comes once per refused text, but the result is true each time, so a decision
    // repeated every cycle does not flood the log.
    if (first) {
        prefix(warning()) << " ***WARNING*** not sent again while nothing changed: " << text
                          << " was refused (" << reason << ")";
    }
    return true;
}

bool CoachAgent::Impl::sendText(const std::string & text)
{
    if (refusedAgain(text)) {
        return false;
    }
    if (!sink() || sink()->sendMessage(text.c_str()) <= 0) {
        return false;
    }
    // Noted only after the sink took the text; otherwise the coach would wait for an answer to a
    // command that never left.
    replies_.sent(text, now());
    return true;
}

bool CoachAgent::isWaitingForAnswer(const std::string & command) const
{
    return M_impl->replies_.waiting(command);
}

bool CoachAgent::isSubstitutionWaiting(const int unum) const
{
    return M_impl->replies_.substitutionWaiting(unum);
}

bool CoachAgent::doCheckBall()
{
    return sendCommand(CoachCheckBallCommand());
}

bool CoachAgent::doLook()
{
    return sendCommand(CoachLookCommand());
}

bool CoachAgent::doTeamNames()
{
    return sendCommand(CoachTeamNamesCommand());
}

bool CoachAgent::doEye(const bool on)
{
    return sendCommand(CoachEyeCommand(on));
}

bool CoachAgent::doChangePlayerType(const int unum, const int type)
{
    // Only what no server could take is refused here; every other "no" of the rule (types
    // used up, no substitutions left) may be the model's mistake: the server has the last word.
    switch (M_worldmodel.substitutionVerdict(unum, type)) {
    case GlobalWorldModel::NO_SUCH_PLAYER:
        M_impl->error() << M_config.teamName() << "coach: " << M_worldmodel.time()
                        << " (doChangePlayerType) Illegal player number = " << unum;
        return false;
    case GlobalWorldModel::NO_SUCH_TYPE:
        M_impl->prefix(M_impl->error()) << "(doChangePlayerType) Illegal player type = " << type;
        return false;
    default:
        break;
    }
    return sendCommand(CoachChangePlayerTypeCommand(unum, type, context().playerParam()));
}

bool CoachAgent::doChangePlayerTypes(const PlayerTypePairs & types)
{
    bool result = false;
    for (const auto & t : types) {
        result = doChangePlayerType(t.first, t.second);
    }
    return result;
}

bool CoachAgent::doSayFreeform(const std::string & msg)
{
    // A text of exactly the allowed size passes: with a limit of 128, 128 characters go and 129 do
    // not.
    if (msg.empty()
        || static_cast<std::size_t>(context().serverParam().coachSayMsgSize()) < msg.size()) {
        M_impl->prefix(M_impl->warning())
            << " ***WARNING** invalid free form message length = " << msg.size();
        return false;
    }

    // Older versions follow a simpler rule: no free-form text during PlayOn, and none of the
    // character and allowance checks below. They also use a different say command.
    if (M_config.version() < 7.0) {
        if (M_worldmodel.gameMode().type() == GameMode::PlayOn) {
            M_impl->prefix(M_impl->warning())
                << " ***WARNING*** cannot send message while playon. ";
            return false;
        }
        M_worldmodel.incFreeformSendCount();
        return sendCommand(CoachSayCommand(msg));
    }

    // Checked before the allowance is touched, so a text that could not be sent anyway does not
    // use up one of the permitted messages.
    const std::size_t bad = firstUnsayable(msg);
    if (bad != std::string::npos) {
        M_impl->prefix(M_impl->warning())
            << " ***WARNING*** free form message not sent: the server takes "
            << "only letters, digits, blanks and ( ) . + - * / ? < > _, not '" << msg[bad]
            << "' at " << bad;
        return false;
    }
    if (!M_worldmodel.canSendFreeform()) {
        M_impl->prefix(M_impl->warning()) << " ***WARNING*** cannot send freeform now. ";
        return false;
    }
    const CoachFreeformSayCommand say(msg);
    // Counted only when it is tried: a text the server refused before is not sent at all.
    if (M_impl->refusedAgain(M_impl->render(say))) {
        return false;
    }
    // Counted before the send, so an attempt that fails in the sink still uses up one message.
    M_worldmodel.incFreeformSendCount();
    return sendCommand(say);
}

bool CoachAgent::doTeamGraphic(const int x, const int y, const TeamGraphic & team_graphic)
{
    Impl & impl = *M_impl;
    const GameTime & now = impl.clock_.current();
    // The counter belongs to one game time and starts again from 0 when the clock has moved.
    if (now != impl.team_graphic_time_) {
        impl.team_graphic_count_ = 0;
        impl.team_graphic_time_ = now;
    }
    // Counted before the tile is looked up, so a missing tile uses up a place too. With a limit of
    // 2, the third call at the same game time returns false without a warning.
    ++impl.team_graphic_count_;
    if (impl.team_graphic_count_ > M_config.maxTeamGraphicPerCycle()) {
        return false;
    }

    const TeamGraphic::Map::const_iterator tile
        = team_graphic.tiles().find(TeamGraphic::Index(x, y));
    // An index may be present with no tile behind it; testing both keeps the dereference below
    // valid.
    if (tile == team_graphic.tiles().end() || !tile->second) {
        impl.prefix(impl.warning()) << " ***WARNING*** The xpm tile (" << x << "," << y
                                    << ") does not found in the team graphic.";
        return false;
    }

    return sendCommand(CoachTeamGraphicTileCommand(x, y, *tile->second));
}

} // namespace vorsk
