#include <vorsk/coach/coach_agent.h>

#include <vorsk/coach/coach_audio_sensor.h>
#include <vorsk/coach/coach_command.h>
#include <vorsk/coach/coach_log_files.h>
#include <vorsk/coach/coach_registration.h>
#include <vorsk/coach/coach_run_lines.h>
#include <vorsk/coach/command_tracker.h>
#include <vorsk/coach/global_visual_sensor.h>
#include <vorsk/common/audio_memory.h>
#include <vorsk/common/basic_client.h>
#include <vorsk/common/logger.h>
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
#include <deque>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>

namespace vorsk {

namespace {

/*!
  The position of the first character of a free-form text the server would not take (it
  takes letters, digits, blanks and ( ) . + - * / ? < > _), or npos.
*/
std::size_t firstUnsayable(const std::string & text)
{
    static constexpr std::string_view SAYABLE_MARKS = " ().+-*/?<>_";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alnum
            = ('a' <= c && c <= 'z') || ('A' <= c && c <= 'Z') || ('0' <= c && c <= '9');
        if (!alnum && SAYABLE_MARKS.find(c) == std::string_view::npos) {
            return i;
        }
    }
    return std::string::npos;
}

bool startsWith(const std::string_view text, const std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

/*!
  The agent's private state: time keeping, the play mode, the sensors, the command buffer
  and the logo tile budget. The analysis of every message kind lives here.
*/
class CoachAgent::Impl {
public:
    CoachAgent & agent_;

    bool think_received_;
    bool server_cycle_stopped_;
    GameTime last_decision_time_;
    GameTime current_time_;
    GameMode game_mode_;
    GlobalVisualSensor visual_;
    CoachAudioSensor audio_;

    //! Commands are rendered here, with the stream's default number formatting.
    ReusedTextBuf command_buf_;
    std::ostream command_stream_;

    //! Logo tiles sent in the game time team_graphic_time_.
    GameTime team_graphic_time_;
    int team_graphic_count_;

    //! The commands waiting for the server's answers, and the refusals seen.
    CommandTracker commands_;
    //! Decisions taken so far: the measure of how long an answer may take.
    std::int64_t decisions_;
    //! Play modes announced so far: a refusal holds until the next one.
    std::int64_t mode_serial_;
    //! The server's init reply has come: commands go to the right port from now on.
    bool registered_;
    //! The eye is known to be on: its "(ok eye on)" or a global view came.
    bool eye_confirmed_;
    //! The compression level asked for (0: none), and whether the server took it.
    int compression_requested_;
    bool compression_confirmed_;
    //! What the server's parameter messages brought, checked once the match begins.
    bool server_param_seen_;
    bool player_param_seen_;
    int highest_type_seen_;
    bool parameters_checked_;

    //! Registering: the init command asked again while the server is silent or the team is
    //! not there yet; made at the start (online) or for the replayed init reply.
    std::optional<CoachRegistration> registration_;
    //! "(bye)" has been said: it is never said twice.
    bool bye_sent_;
    //! Why the run ended, for the end line and the exit status.
    RunEnd end_;
    //! With --quiet the agent's reports pass through it; the start and end lines do not.
    QuietReporter quiet_;
    //! The start line was reported, so the end line follows.
    bool started_;
    //! The protocol version was given on the command line.
    bool version_given_;
    //! The log files this run wrote, for the end line.
    std::vector<std::string> logs_written_;

    explicit Impl(CoachAgent & agent)
        : agent_(agent)
        , think_received_(false)
        , server_cycle_stopped_(true)
        , last_decision_time_(-1, 0)
        , current_time_(0, 0)
        , command_buf_(BasicClient::MAX_MESG)
        , command_stream_(&command_buf_)
        , team_graphic_time_(-1, 0)
        , team_graphic_count_(0)
        , decisions_(0)
        , mode_serial_(0)
        , registered_(false)
        , eye_confirmed_(false)
        , compression_requested_(0)
        , compression_confirmed_(false)
        , server_param_seen_(false)
        , player_param_seen_(false)
        , highest_type_seen_(-1)
        , parameters_checked_(false)
        , bye_sent_(false)
        , started_(false)
        , version_given_(false)
    {
    }

    BasicClient & client() { return *agent_.M_client; }
    const CoachConfig & config() const { return agent_.M_config; }
    GlobalWorldModel & world() { return agent_.M_worldmodel; }
    int version() const { return static_cast<int>(config().version()); }

    //! The team name, " coach: " and the world model's time, opening most reports.
    ReportLine & prefix(ReportLine && line) const
    {
        return line << config().teamName() << " coach: " << agent_.M_worldmodel.time();
    }

    //! Reports of the agent, to the reporter it was given.
    ReportLine info() const { return ReportLine(agent_.reporter(), "coach_agent", Severity::INFO); }
    ReportLine warning() const
    {
        return ReportLine(agent_.reporter(), "coach_agent", Severity::WARNING);
    }
    ReportLine error() const
    {
        return ReportLine(agent_.reporter(), "coach_agent", Severity::ERROR);
    }
    //! The start and end lines: past --quiet, to where the agent reports otherwise.
    ReportLine runLine()
    {
        Reporter & to = (&agent_.reporter() == &quiet_ ? quiet_.inner() : agent_.reporter());
        return ReportLine(to, "coach_agent", Severity::INFO);
    }
    //! "host:port" of the server, as the lines name it.
    std::string where() const { return config().host() + ':' + std::to_string(config().port()); }

    //! Renders the command into the reused buffer; the text is empty when it failed.
    const std::string & render(const CoachCommand & com)
    {
        command_buf_.reset();
        command_stream_.clear();
        com.toStr(command_stream_);
        return command_buf_.text();
    }

    /*!
      Sends one command text, unless the server refused this very text in the same
      situation (said once). What the server will answer is kept for its answer.
    */
    bool sendText(const std::string & text);
    //! Whether the server refused this very text in the same situation (said once).
    bool refusedAgain(const std::string & text);

    // ---- the server's answers ---------------------------------------------------------
    CommandTracker::Moment moment() const
    {
        return CommandTracker::Moment { current_time_, decisions_, CommandTracker::Clock::now() };
    }
    CommandTracker::Situation situation(std::string_view keyword) const;
    //! Ties an answer to its command; true when it answers none that waits.
    bool readAnswer(std::string_view msg);
    //! A change of our player nobody waits for, its numbers read from `in`.
    void confirmUnwaitedChange(MessageCursor in);
    //! Gives up the commands whose answers did not come in time.
    void expireCommands();
    /*!
      What an outcome tells about the server, then the policy's hook. What settling sends
      may make the tracker give up another command and overwrite its reply, so each outcome
      is copied first; one that comes while another is being settled waits its turn.
    */
    void settle(const CommandReply & reply);
    void settleHeld(const CommandReply & reply);
    //! An outcome copied out of the tracker, with its texts.
    struct HeldReply {
        CommandReply reply_ {};
        std::string command_;
        std::string answer_;
        void hold(const CommandReply & reply);
    };
    //! Reused slots (a deque, so that a slot stays put while more are added).
    std::deque<HeldReply> held_;
    std::size_t held_count_ = 0;
    bool settling_ = false;
    void learnSubstitution(const CommandReply & reply);
    //! A change of our player's type the server confirmed; told twice, taken once.
    void confirmOurChange(int unum, int type);
    //! Our messages go deflated as soon as the server's come so, even if its ok was lost.
    void serverDeflates();
    //! Says once what the server's parameter messages did not bring, and what is assumed.
    void checkParameters();
    //! Without the player parameters: at least this many types, and the safest limits.
    void assumePlayerParam(int types);
    //! Types there are at least when `id` is one: one more, short of a hostile id's overflow.
    static int typesWith(const int id)
    {
        return id < std::numeric_limits<int>::max() ? id + 1 : id;
    }

    // ---- start-up and registration ------------------------------------------------
    //! The settings a run cannot start with are reported, one line each; false then.
    bool usableSettings();
    void setDebugFlags();
    //! Whether any log file is asked for (in the mode the options choose).
    bool logsAsked() const;
    //! Before registering: the log folder takes files (else one line).
    bool logFolderUsable();
    //! Moves a file of the log's name aside, said in one line; false (reported) when it stays.
    bool keepAside(const std::string & path, const std::string & ext);
    bool openDebugLog();
    //! Online: the offline client log, headed by the version record and the init reply.
    bool openRecord();
    //! Offline: the log to replay.
    bool openReplayLog();
    //! Offline: plays at the version the log was recorded with, when it names one.
    void takeRecordedVersion(const std::string & path);
    //! The logs, once registered; false when one cannot be written.
    bool initDebug();
    CoachRegistration & registration();
    void sendInitCommand();
    void analyzeInit(MessageCursor & in);
    //! Registered on side: the world, the logs, the eye and the settings.
    void registered(SideID side);
    //! An error or warning before registration: the server's answer to the init command.
    void readRegistrationAnswer(MessageCursor & in);
    //! A time-out before registration: ask again, or give up at the bound.
    void registrationTimeout();
    void sendSettingCommands();
    //! Says "(bye)" once; online that ends the connection's life.
    void sendByeCommand();
    //! Leaves the server for good: the goodbye where the server took the coach.
    void leave(ExitStatus status, const std::string & why);
    void reportStart(bool online, const std::string & replay_path);
    void reportEnd();
    void printDebug();
    //! The world as the decision sees it, in the debug log's world topic.
    void logWorld();

    // ---- routing -----------------------------------------------------------------
    //! Whose time a message's head holds.
    enum class Time {
        NONE,
        OF_VIEW, //!< a view: it marks a step while the clock stands still
        OF_HEARING,
    };
    //! The messages of one kind: the exact text they begin with, and who reads the rest.
    struct Route {
        std::string_view head_;
        Time time_;
        void (Impl::*read_)(MessageCursor & in);
    };
    static const Route ROUTES[];
    static const Route OK_ROUTES[];

    //! The router's cursor runs over the client's whole message, a terminated C string.
    static const char * whole(const MessageCursor & in) { return in.text().data(); }

    // ---- time keeping --------------------------------------------------------------
    /*!
      Reads the time of a view or a hearing and moves the game time on. A message older
      than the game time (reordered on the way) leaves the time as it is: a view is then
      dropped (false), a hearing is still heard.
    */
    bool readTime(MessageCursor & in, Time kind);
    void updateCurrentTime(std::int64_t new_time, bool by_see_global);
    void updateServerStatus() { server_cycle_stopped_ = game_mode_.isServerCycleStoppedMode(); }

    // ---- analysis of each message kind, from past its head ------------------------
    void analyzeServerParam(MessageCursor & in);
    void analyzePlayerParam(MessageCursor & in);
    void analyzePlayerType(MessageCursor & in);
    void analyzeChangePlayerType(MessageCursor & in);
    void analyzeSeeGlobal(MessageCursor & in);
    void analyzeThink(MessageCursor &) { think_received_ = true; }
    void analyzeHear(MessageCursor & in);
    void analyzeHearReferee(MessageCursor & in);
    //! A card, "yellow_card_S_N" or "red_card_S_N"; what could be read is taken, a fault shown.
    void analyzeCard(std::string_view text, Card card, const MessageCursor & msg);
    void analyzeOK(MessageCursor & in);
    void analyzeOKTeamGraphic(MessageCursor & in);
    void analyzeOKChangePlayerType(MessageCursor & in);
    void analyzeOKCompression(MessageCursor & in);
    void analyzeOKTeamNames(MessageCursor & in);
    void showOKLook(MessageCursor &) { prefix(info()) << "recv (ok look ..."; }
    void showOKCheckBall(MessageCursor &) { prefix(info()) << " recv (ok check_ball ..."; }
    void ignore(MessageCursor &) { }
    //! Errors, warnings, inclusions and scores are only shown.
    void analyzeReport(MessageCursor & in);
    //! A refusal is shown, then tied to the command it refuses.
    void analyzeRefusal(MessageCursor & in);
};

/*
  Every server message by the text it begins with, in the order they are tried. The head
  is read here once; a message that begins with none is reported as unsupported.
*/
const CoachAgent::Impl::Route CoachAgent::Impl::ROUTES[] = {
    { "(see_global ", Time::OF_VIEW, &Impl::analyzeSeeGlobal },
    { "(hear ", Time::OF_HEARING, &Impl::analyzeHear },
    { "(think)", Time::NONE, &Impl::analyzeThink },
    { "(change_player_type ", Time::NONE, &Impl::analyzeChangePlayerType },
    { "(clang ", Time::NONE, &Impl::ignore },
    { "(player_type ", Time::NONE, &Impl::analyzePlayerType },
    { "(player_param ", Time::NONE, &Impl::analyzePlayerParam },
    { "(server_param ", Time::NONE, &Impl::analyzeServerParam },
    { "(ok ", Time::NONE, &Impl::analyzeOK },
    { "(error ", Time::NONE, &Impl::analyzeRefusal },
    { "(warning ", Time::NONE, &Impl::analyzeRefusal },
    { "(score ", Time::NONE, &Impl::analyzeReport },
    { "(init ", Time::NONE, &Impl::analyzeInit },
    { "(include ", Time::NONE, &Impl::analyzeReport },
    // The head of an offline client log, taken when the replay started; no server sends it.
    { "(offline_log ", Time::NONE, &Impl::ignore },
};

//! The server's acceptances, by what follows "(ok "; any other is only shown.
const CoachAgent::Impl::Route CoachAgent::Impl::OK_ROUTES[] = {
    { "say)", Time::NONE, &Impl::ignore },
    { "team_graphic ", Time::NONE, &Impl::analyzeOKTeamGraphic },
    { "look ", Time::NONE, &Impl::showOKLook },
    { "check_ball ", Time::NONE, &Impl::showOKCheckBall },
    { "change_player_type ", Time::NONE, &Impl::analyzeOKChangePlayerType },
    { "compression ", Time::NONE, &Impl::analyzeOKCompression },
    { "team_names ", Time::NONE, &Impl::analyzeOKTeamNames },
};

// ==== construction, accessors =============================================

CoachAgent::CoachAgent()
    : M_impl(new Impl(*this))
{
    M_worldmodel.setAudioMemory(std::make_shared<AudioMemory>());
}

CoachAgent::~CoachAgent()
{
    // The debug log stamps its lines with this agent's clock: it must not outlive it.
    dlog.detachClock(&M_impl->current_time_);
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

bool CoachAgent::sendCommand(const CoachCommand & com)
{
    const std::string & text = M_impl->render(com);
    if (text.empty()) {
        return false;
    }
    return M_impl->sendText(text);
}

bool CoachAgent::Impl::refusedAgain(const std::string & text)
{
    if (!CommandTracker::expectsAnswer(text)) {
        return false;
    }
    const std::string_view keyword
        = std::string_view(text).substr(1, text.find_first_of(" ()", 1) - 1);
    bool first = false;
    const std::string_view reason = commands_.refusedBefore(text, situation(keyword), &first);
    if (reason.empty()) {
        return false;
    }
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
    const bool answered = CommandTracker::expectsAnswer(text);
    if (client().sendMessage(text.c_str()) <= 0) {
        return false;
    }
    if (answered && commands_.sent(text, moment()) == CommandTracker::DELIVER) {
        settle(commands_.reply());
    }
    return true;
}

CommandTracker::Situation CoachAgent::Impl::situation(const std::string_view keyword) const
{
    // A free-form refusal in play on holds for its send window only.
    const std::int64_t window = keyword == "say" ? agent_.M_worldmodel.freeformPeriod() : -1;
    return CommandTracker::Situation { mode_serial_, window };
}

bool CoachAgent::Impl::readAnswer(const std::string_view msg)
{
    switch (commands_.answer(msg, moment())) {
    case CommandTracker::DELIVER:
        settle(commands_.reply());
        return false;
    case CommandTracker::UNMATCHED:
        return true;
    default:
        return false;
    }
}

void CoachAgent::Impl::confirmUnwaitedChange(MessageCursor in)
{
    // The server's own change at kick-off, or an answer that came after its command was
    // given up.
    std::int64_t unum = -1;
    std::int64_t type = -1;
    if (in.integer(&unum) && in.integer(&type) && in.word(")")) {
        confirmOurChange(static_cast<int>(std::clamp<std::int64_t>(unum, -1, MAX_PLAYER + 1)),
            static_cast<int>(std::clamp<std::int64_t>(type, -1, std::numeric_limits<int>::max())));
    }
}

void CoachAgent::Impl::expireCommands()
{
    while (commands_.expireOne(moment())) {
        settle(commands_.reply());
    }
}

namespace {
//! The part of `to` that `view` is of `from`; empty when `view` lies outside `from`.
std::string_view rebased(
    const std::string_view view, const std::string_view from, const std::string_view to)
{
    if (view.empty() || view.data() < from.data()
        || view.data() + view.size() > from.data() + from.size()) {
        return std::string_view();
    }
    return to.substr(static_cast<std::size_t>(view.data() - from.data()), view.size());
}
} // namespace

void CoachAgent::Impl::HeldReply::hold(const CommandReply & reply)
{
    command_.assign(reply.command_.data(), reply.command_.size());
    answer_.assign(reply.answer_.data(), reply.answer_.size());
    reply_ = reply;
    reply_.command_ = command_;
    reply_.answer_ = answer_;
    reply_.keyword_ = rebased(reply.keyword_, reply.command_, command_);
    reply_.reason_ = rebased(reply.reason_, reply.answer_, answer_);
}

void CoachAgent::Impl::settle(const CommandReply & reply)
{
    if (held_count_ == held_.size()) {
        held_.emplace_back();
        held_.back().command_.reserve(CommandTracker::MAX_TEXT);
        held_.back().answer_.reserve(CommandTracker::MAX_TEXT);
    }
    held_[held_count_++].hold(reply);
    if (settling_) {
        return;
    }
    settling_ = true;
    for (std::size_t i = 0; i < held_count_; ++i) {
        settleHeld(held_[i].reply_);
    }
    held_count_ = 0;
    settling_ = false;
}

void CoachAgent::Impl::settleHeld(const CommandReply & reply)
{
    if (reply.isCommand("change_player_type")) {
        learnSubstitution(reply);
    } else if (reply.isCommand("say")) {
        if (reply.reason_ == "said_too_many_freeform_messages") {
            world().markFreeformExhausted();
        }
    } else if (reply.isCommand("eye") && reply.command_ == "(eye on)") {
        eye_confirmed_ = eye_confirmed_ || reply.accepted();
        // Without the eye there is no view and, in synchronous mode, no "(think)" at all.
        if (reply.lost() && !eye_confirmed_ && config().useEye()
            && !commands_.waiting(reply.command_)) {
            agent_.doEye(true);
        }
    } else if (reply.isCommand("compression")) {
        compression_confirmed_ = compression_confirmed_ || reply.accepted();
        if (reply.lost() && !compression_confirmed_ && client().compressionLevel() == 0
            && !commands_.waiting(reply.command_)) {
            sendSettingCommands();
        }
    }
    if (reply.refused()) {
        commands_.rememberRefusal(reply, situation(reply.keyword_));
    }
    agent_.handleReply(reply);
}

void CoachAgent::Impl::learnSubstitution(const CommandReply & reply)
{
    if (reply.accepted()) {
        confirmOurChange(reply.unum_, reply.type_);
    } else if (reply.reason_ == "no_left_of_that_type"
        || reply.reason_ == "out_of_range_player_type") {
        world().markPlayerTypeUsedUp(reply.type_);
    } else if (reply.reason_ == "no_subs_left") {
        world().markSubstitutionsExhausted();
    }
}

void CoachAgent::Impl::confirmOurChange(const int unum, const int type)
{
    const GlobalWorldModel & wm = world();
    if (1 <= unum && unum <= MAX_PLAYER && wm.playerTypeConfirmed(wm.ourSide(), unum)
        && wm.ourPlayerTypeId(unum) == type) {
        return; // told twice
    }
    world().setPlayerType(wm.ourSide(), unum, type);
    if (wm.playerTypeConfirmed(wm.ourSide(), unum)) {
        prefix(info()) << " player " << unum << " is now type " << type;
    }
}

void CoachAgent::Impl::serverDeflates()
{
    if (compression_requested_ <= 0 || client().compressionLevel() > 0) {
        return;
    }
    compression_confirmed_ = true;
    prefix(info()) << " set compression level " << compression_requested_
                   << ": the server's messages come deflated";
    client().setCompressionLevel(compression_requested_);
}

void CoachAgent::Impl::assumePlayerParam(const int types)
{
    // Of the limits the safest are taken for our own changes; the type analysis does not
    // rely on them.
    std::ostringstream param;
    param << "(player_param (player_types " << std::max(types, PlayerParam::i().playerTypes())
          << ")(pt_max 1)(allow_mult_default_type 0))";
    PlayerParam::instance().parse(param.str().c_str(), 14.0);
    world().setTypeLimitsAssumed(true);
}

void CoachAgent::Impl::checkParameters()
{
    parameters_checked_ = true;
    if (!server_param_seen_ && !player_param_seen_ && highest_type_seen_ < 0) {
        return; // no parameters at all: not a server that sends them
    }
    std::ostringstream lost;
    const auto separator = [&lost]() { return lost.tellp() == 0 ? " " : ", "; };
    if (!server_param_seen_) {
        lost << separator() << "server_param";
    }
    std::ostringstream assumed;
    if (!player_param_seen_) {
        lost << separator() << "player_param";
        assumePlayerParam(typesWith(highest_type_seen_));
        world().setPlayerParam();
        assumed << " Taken instead: " << PlayerParam::i().playerTypes()
                << (highest_type_seen_ >= 0 ? " player types (the highest id received)"
                                            : " player types (none received)")
                << ", pt_max 1, allow_mult_default_type 0.";
    }
    // The ids are listed up to a bound: a hostile count must not make a huge line.
    constexpr int LISTED_IDS = 20;
    int types_lost = 0;
    const PlayerTypeSet::PlayerTypeMap & received = PlayerTypeSet::i().playerTypeMap();
    for (int id = 0; id < PlayerParam::i().playerTypes(); ++id) {
        if (received.count(id) != 0) {
            continue;
        }
        if (types_lost < LISTED_IDS) {
            lost << (types_lost == 0 ? separator() : " ") << (types_lost == 0 ? "player_type " : "")
                 << id;
        }
        ++types_lost;
    }
    if (types_lost > LISTED_IDS) {
        lost << " and " << types_lost - LISTED_IDS << " more";
    }
    if (types_lost > 0) {
        assumed << " No opponent is named while his type could be one not received.";
    }
    if (lost.tellp() > 0) {
        prefix(warning()) << " ***WARNING*** not received from the server:" << lost.str() << '.'
                          << assumed.str();
    }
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
    cmd_parser.parse(coach_map);
    cmd_parser.parse(analysis_map);
    M_impl->version_given_ = cmd_parser.count("version") > 0;

    if (M_config.quiet() && &reporter() != &M_impl->quiet_) {
        M_impl->quiet_.setInner(&reporter());
        setReporter(&M_impl->quiet_);
    }
    if (!M_impl->usableSettings()) {
        setExitStatus(ExitStatus::BAD_CONFIGURATION);
        return false;
    }

    M_impl->setDebugFlags();
    M_worldmodel.setPreciseTypeAnalysis(M_config.preciseTypeAnalysis());

    if (M_config.offlineClientMode() && M_client) {
        M_client->setClientMode(BasicClient::OFFLINE);
    }
    return true;
}

bool CoachAgent::quiet() const
{
    return M_config.quiet();
}

bool CoachAgent::Impl::usableSettings()
{
    if (config().version() < 1.0 || 15.0 <= config().version()) {
        error() << "Unsupported client version: " << config().version();
        return false;
    }
    if (!config().offlineClientMode() && config().host().empty()) {
        error() << config().teamName() << " coach: ***ERROR*** coach: server host name is empty";
        return false;
    }
    return logFolderUsable();
}

bool CoachAgent::Impl::logsAsked() const
{
    const CoachConfig & c = config();
    return (!c.offlineClientMode() && c.offlineLogging()) || c.debug() || c.debugServerLogging();
}

bool CoachAgent::Impl::logFolderUsable()
{
    std::string why;
    if (!logsAsked() || CoachLogFiles::folderTakesFiles(config().logDir(), &why)) {
        return true;
    }
    error() << config().teamName() << " coach: ***ERROR*** the log folder "
            << (config().logDir().empty() ? std::string(".") : config().logDir())
            << " cannot take the logs asked for: " << why;
    return false;
}

void CoachAgent::Impl::setDebugFlags()
{
    const CoachConfig & c = config();
    if (!c.debug()) {
        return;
    }
    const bool topics[] = { c.debugSystem(), c.debugSensor(), c.debugWorld(), c.debugAction(),
        c.debugIntercept(), c.debugKick(), c.debugHold(), c.debugDribble(), c.debugPass(),
        c.debugCross(), c.debugShoot(), c.debugClear(), c.debugBlock(), c.debugMark(),
        c.debugPositioning(), c.debugRole(), c.debugPlan(), c.debugTeam(), c.debugCommunication(),
        c.debugAnalyzer(), c.debugActionChain() };
    std::int32_t bit = Logger::SYSTEM;
    for (const bool on : topics) {
        dlog.setLogFlag(&current_time_, bit, on);
        bit <<= 1;
    }
}

bool CoachAgent::Impl::keepAside(const std::string & path, const std::string & ext)
{
    std::string moved_to;
    std::string why;
    if (!CoachLogFiles::moveAside(path, ext, &moved_to, &why)) {
        error() << config().teamName() << " coach: ***ERROR*** " << path
                << " is there and cannot be moved aside: " << why;
        return false;
    }
    if (!moved_to.empty()) {
        info() << config().teamName() << " coach: kept the earlier " << path << " as " << moved_to;
    }
    return true;
}

bool CoachAgent::Impl::openDebugLog()
{
    const std::string path
        = coachLogFilePath(config().logDir(), config().teamName(), config().debugLogExt());
    if (!keepAside(path, config().debugLogExt()) || !dlog.open(path)) {
        error() << config().teamName() << " coach: "
                << " Failed to open the debug log file [" << path << "]";
        return false;
    }
    logs_written_.push_back(path);
    return true;
}

bool CoachAgent::Impl::openRecord()
{
    const std::string & ext = config().offlineLogExt();
    const std::string path = coachLogFilePath(config().logDir(), config().teamName(), ext);
    if (!keepAside(path, ext)
        || !client().openOfflineLog(path, CoachLogFiles::offlineLogRecord(config().version()))) {
        error() << "Failed to open the offline client log file [" << path << "]";
        return false;
    }
    logs_written_.push_back(path);
    return true;
}

bool CoachAgent::Impl::openReplayLog()
{
    const std::string path
        = coachLogFilePath(config().logDir(), config().teamName(), config().offlineLogExt());
    if (!client().openOfflineLog(path)) {
        error() << "Failed to open the offline client log file [" << path << "]";
        end_.set(ExitStatus::BAD_CONFIGURATION, "no log to replay at " + path);
        client().setServerAlive(false);
        return false;
    }
    return true;
}

void CoachAgent::Impl::takeRecordedVersion(const std::string & path)
{
    double recorded = 0.0;
    if (!CoachLogFiles::recordedVersion(path, &recorded) || recorded == config().version()) {
        return; // a log from before the record: the configured version, as always
    }
    if (recorded < 1.0 || 15.0 <= recorded) {
        warning() << config().teamName() << " coach: ***WARNING*** " << path
                  << " was recorded at protocol " << recorded
                  << ", which this coach does not speak: replayed at " << config().version();
        return;
    }
    if (version_given_) {
        warning() << config().teamName() << " coach: ***WARNING*** " << path
                  << " was recorded at protocol " << recorded << ": replayed at " << recorded
                  << ", not at the --version " << config().version() << " given";
    }
    agent_.M_config.setVersion(recorded);
}

bool CoachAgent::Impl::initDebug()
{
    const CoachConfig & c = config();
    if (client().clientMode() == BasicClient::ONLINE) {
        if (c.debugServerConnect()) {
            agent_.M_debug_client.connect(c.debugServerHost(), c.debugServerPort());
        }
        // Opened only now, so that a coach the server refuses touches no file, and the
        // record starts with the init reply.
        if (c.offlineLogging() && !openRecord()) {
            return false;
        }
    }
    if (c.debug() && !openDebugLog()) {
        return false;
    }
    if (c.debugServerLogging()) {
        const std::string path = coachLogFilePath(c.logDir(), c.teamName(), ".dcl");
        if (!keepAside(path, ".dcl") || !agent_.M_debug_client.open(c.logDir(), c.teamName())) {
            error() << c.teamName() << " coach: ***ERROR*** Failed to open the debug client file ["
                    << path << "]";
            return false;
        }
        logs_written_.push_back(path);
    }
    return true;
}

// ==== online and offline start, registration ================================

bool CoachAgent::handleStart()
{
    if (!M_client) {
        return false;
    }
    Impl & impl = *M_impl;
    impl.reportStart(true, std::string());
    if (!M_client->connectTo(M_config.host().c_str(), M_config.port(), M_config.intervalMSec())) {
        impl.error() << M_config.teamName() << " coach: ***ERROR*** Failed to connect to "
                     << impl.where() << '.';
        impl.end_.set(ExitStatus::NOT_REGISTERED, "not registered: cannot reach " + impl.where());
        M_client->setServerAlive(false);
        return false;
    }
    // No log is opened before the server takes the coach: one it refuses touches no file.
    impl.sendInitCommand();
    return true;
}

bool CoachAgent::handleStartOffline()
{
    if (!M_client) {
        return false;
    }
    Impl & impl = *M_impl;
    const std::string path
        = coachLogFilePath(M_config.logDir(), M_config.teamName(), M_config.offlineLogExt());
    impl.takeRecordedVersion(path);
    if (!impl.openReplayLog()) {
        return false;
    }
    impl.reportStart(false, path);
    M_client->setServerAlive(true);
    return true;
}

CoachRegistration & CoachAgent::Impl::registration()
{
    if (!registration_) {
        registration_.emplace(config().teamName(), config().host(), config().port(),
            config().version(), config().registerWaitSeconds());
    }
    return *registration_;
}

void CoachAgent::Impl::sendInitCommand()
{
    if (!client().isServerAlive()) {
        error() << config().teamName() << " coach: server is not alive";
        return;
    }
    const std::string & coach_name = (config().useCoachName() && !config().coachName().empty())
        ? config().coachName()
        : std::string();
    const CoachInitCommand com(config().teamName(), config().version(), coach_name);
    if (!agent_.sendCommand(com)) {
        error() << config().teamName() << " coach: Failed to init coach...\nExit ...";
        end_.set(ExitStatus::NOT_REGISTERED,
            "not registered: the init command could not be sent to " + where());
        client().setServerAlive(false);
        return;
    }
    registration().sent(CoachRegistration::Clock::now());
}

void CoachAgent::Impl::analyzeInit(MessageCursor & in)
{
    if (registered_ || end_.known()) {
        return; // the answer to an ask made twice, or after the end
    }
    const CoachRegistration::Reading reading = registration().read(in.text());
    switch (reading.verdict_) {
    case CoachRegistration::Verdict::REGISTERED:
        registered(reading.side_);
        return;
    case CoachRegistration::Verdict::PLAYER_PORT:
        // The server keeps that player until he says goodbye.
        error() << reading.note_;
        leave(ExitStatus::NOT_REGISTERED, registration().outcome());
        return;
    default:
        prefix(error()) << " received unexpected init message. " << in.text();
        end_.set(ExitStatus::NOT_REGISTERED, registration().outcome());
        client().setServerAlive(false);
        return;
    }
}

void CoachAgent::Impl::registered(const SideID side)
{
    client().lockPeer(); // the answer's port is the server's for good; nobody else is heard
    world().init(side, version());
    registered_ = true;
    if (registration_ && registration_->wasSlow()) {
        info() << config().teamName() << " coach: registered with " << where() << " after "
               << registration_->attempts() << " attempts, " << (side == LEFT ? "left" : "right")
               << " side";
    }
    if (!initDebug()) {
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

void CoachAgent::Impl::readRegistrationAnswer(MessageCursor & in)
{
    if (end_.known()) {
        return;
    }
    const CoachRegistration::Reading reading = registration().read(in.text());
    if (reading.verdict_ == CoachRegistration::Verdict::NOT_YET) {
        if (!reading.note_.empty()) {
            warning() << reading.note_;
        }
        return;
    }
    error() << reading.note_;
    end_.set(ExitStatus::NOT_REGISTERED, registration().outcome());
    client().setServerAlive(false);
}

void CoachAgent::Impl::registrationTimeout()
{
    if (!registration_ || end_.known() || !client().isServerAlive()) {
        return;
    }
    const CoachRegistration::Clock::time_point now = CoachRegistration::Clock::now();
    if (registration_->overdue(now)) {
        error() << registration_->giveUp();
        end_.set(ExitStatus::NOT_REGISTERED, registration_->outcome());
        client().setServerAlive(false);
        return;
    }
    const std::string silence = registration_->silenceNote(now);
    if (!silence.empty()) {
        warning() << silence;
    }
    if (registration_->dueAgain(now)) {
        sendInitCommand();
    }
}

void CoachAgent::Impl::sendSettingCommands()
{
    if (config().compression() < 1 || 9 < config().compression()) {
        return;
    }
    // Compression starts only when the server shows it switched; the request goes out plain.
    compression_requested_ = config().compression();
    const std::string & text = render(CoachCompressionCommand(config().compression()));
    if (!text.empty()) {
        dlog.addText(Logger::SYSTEM, "---- send[%s]", text.c_str());
        sendText(text);
    }
}

// ==== ending ============================================================

void CoachAgent::setReporter(Reporter * reporter)
{
    SoccerAgent::setReporter(reporter);
    M_worldmodel.setReporter(reporter);
    M_debug_client.setReporter(reporter);
    M_impl->visual_.setReporter(reporter);
    M_impl->audio_.setReporter(reporter);
}

void CoachAgent::handleExit()
{
    Impl & impl = *M_impl;
    if (!impl.end_.known() && M_client) {
        // The loop ended without the agent knowing why: the end of a replayed log, or the
        // connection failed under it.
        if (M_client->clientMode() == BasicClient::OFFLINE) {
            impl.end_.set(ExitStatus::MATCH_OVER, "end of the replayed log");
        } else if (impl.registered_) {
            impl.end_.set(ExitStatus::SERVER_LOST, "lost the server " + impl.where());
        } else {
            impl.end_.set(ExitStatus::NOT_REGISTERED, "not registered with " + impl.where());
        }
    }
    finalize();
}

void CoachAgent::finalize()
{
    Impl & impl = *M_impl;
    // Whoever ends the run without a reason of the agent's (a signal) stops it.
    impl.end_.set(ExitStatus::STOPPED, "stopped");
    // Only a server that took the coach has a place to give back.
    if (M_client && M_client->isServerAlive() && impl.registered_) {
        impl.sendByeCommand();
    }
    setExitStatus(impl.end_.status());
    impl.reportEnd();
}

void CoachAgent::Impl::sendByeCommand()
{
    if (bye_sent_) {
        return;
    }
    bye_sent_ = true;
    agent_.sendCommand(CoachByeCommand());
    // A replay goes on to the end of the record: what the live coach read in the drain
    // after its goodbye, and the decision it took then, are in it too.
    if (client().clientMode() == BasicClient::ONLINE) {
        client().setServerAlive(false);
    }
}

void CoachAgent::Impl::leave(const ExitStatus status, const std::string & why)
{
    end_.set(status, why);
    if (client().clientMode() == BasicClient::ONLINE) {
        sendByeCommand();
    } else {
        client().setServerAlive(false);
    }
}

void CoachAgent::Impl::reportStart(const bool online, const std::string & replay_path)
{
    started_ = true;
    runLine() << runStartLine(config(), online, replay_path);
}

void CoachAgent::Impl::reportEnd()
{
    if (!started_) {
        return; // nothing began that could end
    }
    runLine() << runEndLine(
        config(), end_, registered_ ? &agent_.M_worldmodel : nullptr, logs_written_);
}

void CoachAgent::Impl::logWorld()
{
    // Everything a decision may read, so that a replay can be held to the live match line by
    // line; costly, so only with the topic on.
    if (!dlog.isEnabled(Logger::WORLD)) {
        return;
    }
    const GlobalWorldModel & wm = agent_.M_worldmodel;
    const GlobalBallObject & ball = wm.ball();
    dlog.addText(Logger::WORLD,
        "coach_agent: decision sees mode %d side %d score %d-%d ball (%.6g %.6g) (%.6g %.6g)",
        static_cast<int>(wm.gameMode().type()), static_cast<int>(wm.gameMode().side()),
        wm.gameMode().scoreLeft(), wm.gameMode().scoreRight(), ball.pos().x, ball.pos().y,
        ball.vel().x, ball.vel().y);
    for (const GlobalPlayerObject * p : wm.players()) {
        dlog.addText(Logger::WORLD,
            "coach_agent: decision sees %c %d type %d (%.6g %.6g) (%.6g %.6g) body %.6g recovery "
            "%.6g card %d",
            p->side() == LEFT ? 'l' : 'r', p->unum(), p->type(), p->pos().x, p->pos().y, p->vel().x,
            p->vel().y, p->body().degree(), p->recovery(), static_cast<int>(p->card()));
    }
}

void CoachAgent::Impl::printDebug()
{
    if (config().debugServerConnect() || config().debugServerLogging()) {
        agent_.M_debug_client.writeAll(agent_.M_worldmodel);
    } else {
        agent_.M_debug_client.clear();
    }
    dlog.flush();
}

// ==== dispatch and decision ============================================

void CoachAgent::handleMessage()
{
    if (!M_client) {
        M_impl->error() << "CoachAgent::handleMessage(). Client is not registered.";
        return;
    }

    const GameTime start_time = M_impl->current_time_;
    int counter = 0;
    while (M_client->recvMessage() > 0) {
        if (M_client->lastMessageDeflated()) {
            M_impl->serverDeflates();
        }
        parse(M_client->message().c_str());
        ++counter;
    }

    const GameTime & now = M_impl->current_time_;
    if (start_time.cycle() < std::numeric_limits<std::int64_t>::max()
        && start_time.cycle() + 1 < now.cycle() && start_time.stopped() == 0
        && now.stopped() == 0) {
        M_impl->error() << M_config.teamName()
                        << " coach: parser used several steps -- missed an action!  received"
                        << counter << " messages     start time=" << start_time
                        << " end time=" << now;
    }

    // A decision gives up what waited too long itself.
    if (M_impl->think_received_) {
        action();
    } else {
        M_impl->expireCommands();
    }
}

void CoachAgent::handleMessageOffline()
{
    if (!M_client) {
        M_impl->error() << "CoachAgent::handleMessageOffline(). Client is not registered.";
        return;
    }
    if (M_client->recvMessage() > 0) {
        parse(M_client->message().c_str());
    }
    if (M_impl->think_received_) {
        dlog.addText(Logger::SYSTEM, "coach_agent: Got think message: decide action");
        action();
    }
}

void CoachAgent::parse(const char * msg)
{
    Impl & impl = *M_impl;
    MessageCursor in(msg);
    for (const Impl::Route & route : Impl::ROUTES) {
        if (in.literal(route.head_)) {
            if (route.time_ == Impl::Time::NONE || impl.readTime(in, route.time_)) {
                (impl.*route.read_)(in);
            }
            return;
        }
    }
    impl.prefix(impl.error()) << " received unsupported Message : [" << msg << "]";
}

void CoachAgent::action()
{
    Impl & impl = *M_impl;
    if (!impl.registered_) {
        // Until the init reply names the server's port for us, nothing may be sent.
        impl.think_received_ = false;
        return;
    }

    // The record marks the decision where it is taken, after everything read so far, so
    // that a replay decides on the same messages.
    if (M_config.offlineLogging()) {
        M_client->printOfflineThink();
    }

    ++impl.decisions_;
    impl.expireCommands();
    M_worldmodel.updateJustBeforeDecision(impl.current_time_);

    if (impl.current_time_ != impl.last_decision_time_) {
        impl.logWorld();
        actionImpl();
        impl.last_decision_time_ = impl.current_time_;
    }

    // Every "(think)" is answered, also when this game time was decided already.
    if (impl.think_received_) {
        sendCommand(CoachDoneCommand());
        impl.think_received_ = false;
    }

    impl.printDebug();
}

namespace {

/*!
  base_msec stretched by the server's slow-down factor, but never past cap_msec (waiting
  longer than for a silent server helps nobody) nor below base_msec; a factor that is not
  positive counts as 1.
*/
std::int64_t slowedDownMSec(
    const std::int64_t base_msec, const int factor, const std::int64_t cap_msec)
{
    if (factor <= 1) {
        return base_msec;
    }
    const std::int64_t scaled = base_msec * factor; // an int times an int: fits in 64 bits
    if (scaled <= cap_msec) {
        return scaled;
    }
    return cap_msec < base_msec ? base_msec : cap_msec;
}

} // namespace

void CoachAgent::handleTimeout(const int /*timeout_count*/, const int waited_msec)
{
    if (!M_client) {
        M_impl->error() << "CoachAgent::handleTimeout(). Client is not registered.";
        return;
    }
    Impl & impl = *M_impl;
    if (!impl.registered_) {
        // Until the server takes the coach, its own clock says when to ask again or give up.
        impl.registrationTimeout();
        return;
    }

    const std::int64_t wait_msec = static_cast<std::int64_t>(M_config.serverWaitSeconds()) * 1000;
    if (waited_msec > wait_msec) {
        if (M_config.useEye() || waited_msec > wait_msec * 2) {
            M_impl->info() << M_config.teamName() << " coach: waited " << waited_msec / 1000
                           << " seconds. server down??";
            std::ostringstream why;
            why << "lost the server " << impl.where() << " at cycle " << impl.current_time_.cycle()
                << ": nothing heard for " << waited_msec / 1000 << " s";
            impl.end_.set(ExitStatus::SERVER_LOST, why.str());
            M_client->setServerAlive(false);
            return;
        }
        // Without the eye the server sends nothing unasked; ask it for the ball.
        doCheckBall();
    }

    if (impl.current_time_ != impl.last_decision_time_
        && (impl.visual_.time() == impl.current_time_
            || waited_msec >= slowedDownMSec(20, ServerParam::i().slowDownFactor(), wait_msec))) {
        if (ServerParam::i().synchMode()) {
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
        impl.expireCommands();
    }
}

// ==== time keeping ======================================================

bool CoachAgent::Impl::readTime(MessageCursor & in, const Time kind)
{
    std::int64_t cycle = 0;
    if (!in.integer(&cycle)) {
        error() << config().teamName() << " coach:" << agent_.M_worldmodel.time()
                << " ***ERROR*** failed to parse time msg=[" << in.text() << "]";
        return false;
    }
    if (registered_ && !parameters_checked_) {
        // The parameter messages come before the match: what is missing now is lost.
        checkParameters();
    }
    // The server's clock never goes back: an older message was overtaken on the way.
    if (cycle < current_time_.cycle()) {
        dlog.addText(Logger::SYSTEM, "coach_agent: a message of cycle %ld came after cycle %ld",
            static_cast<long>(cycle), static_cast<long>(current_time_.cycle()));
        // A late hearing is still heard: a late play mode still holds.
        return kind == Time::OF_HEARING;
    }
    updateCurrentTime(cycle, kind == Time::OF_VIEW);
    return true;
}

void CoachAgent::Impl::updateCurrentTime(const std::int64_t new_time, const bool by_see_global)
{
    if (server_cycle_stopped_) {
        if (new_time == current_time_.cycle()) {
            // Only a global view marks a new step while the clock stands still.
            if (by_see_global) {
                dlog.addText(Logger::LEVEL_ANY,
                    "CYCLE %ld-%ld -------------------- stopped time was updated by see_global",
                    static_cast<long>(new_time), static_cast<long>(current_time_.stopped() + 1));
                current_time_.addStopped(1);
            }
            return;
        }

        dlog.addText(Logger::LEVEL_ANY, "CYCLE %ld-0 -------------------- return from cycle stop",
            static_cast<long>(new_time));
        if (!isNextStep(current_time_.cycle(), new_time)) {
            error() << "coach: server cycle stopped mode:"
                    << " previous server time is incorrect?? " << current_time_ << " -> "
                    << new_time;
            dlog.addText(Logger::SYSTEM,
                "server cycle stopped mode: previous server time is incorrect??  (%ld, %ld) -> %ld",
                static_cast<long>(current_time_.cycle()),
                static_cast<long>(current_time_.stopped()), static_cast<long>(new_time));
        }
        current_time_.assign(new_time, 0);
        return;
    }

    if (new_time == current_time_.cycle()) {
        // The same cycle after the clock stood still (the kick-off after the stopped steps
        // before it): the time stays where the stop left it. Going back to stopped step 0
        // would decide a second time at a time already decided, after kick-off.
        return;
    }
    dlog.addText(Logger::LEVEL_ANY,
        "CYCLE %ld-0  -------------------------------------------------",
        static_cast<long>(new_time));
    current_time_.assign(new_time, 0);
}

// ==== analysis ==========================================================

void CoachAgent::Impl::analyzeServerParam(MessageCursor & in)
{
    ServerParam::instance().parse(whole(in), config().version());
    server_param_seen_ = true;
    PlayerTypeSet::instance().resetDefaultType();

    // A slowed-down server sends everything later; wait as much longer.
    const ServerParam & sp = ServerParam::i();
    if (!sp.synchMode() && sp.slowDownFactor() > 1) {
        client().setIntervalMSec(static_cast<long>(slowedDownMSec(config().intervalMSec(),
            sp.slowDownFactor(), static_cast<std::int64_t>(config().serverWaitSeconds()) * 1000)));
    }
    world().setServerParam();
    agent_.handleServerParam();
}

void CoachAgent::Impl::analyzePlayerParam(MessageCursor & in)
{
    PlayerParam::instance().parse(whole(in), config().version());
    player_param_seen_ = true;
    world().setTypeLimitsAssumed(false);
    world().setPlayerParam();
    agent_.handlePlayerParam();
}

void CoachAgent::Impl::analyzePlayerType(MessageCursor & in)
{
    const PlayerType type(whole(in), config().version());
    highest_type_seen_ = std::max(highest_type_seen_, type.id());
    if (!player_param_seen_ && type.id() >= PlayerParam::i().playerTypes()) {
        // The player parameters come before the types: without them, the types received
        // tell how many there are at least, and none of them may be dropped as one too many.
        assumePlayerParam(typesWith(type.id()));
    }
    PlayerTypeSet::instance().insert(type);
    agent_.handlePlayerType();
}

void CoachAgent::Impl::analyzeChangePlayerType(MessageCursor & in)
{
    if (readAnswer(in.text())) {
        confirmUnwaitedChange(in);
    }
    // "U T" changed our player: readAnswer took it. "U" alone is an opponent's change, whose
    // new type the server does not tell.
    int unum = -1;
    int type = -1;
    if (!in.integer(&unum)) {
        error() << " ***ERROR*** parse error. " << in.text();
        return;
    }
    if (!in.integer(&type)) {
        world().setPlayerType(world().theirSide(), unum, Hetero_Unknown);
    }
}

void CoachAgent::Impl::analyzeSeeGlobal(MessageCursor & in)
{
    // A view comes only while the eye is on, whatever became of the answer to "(eye on)".
    eye_confirmed_ = true;
    visual_.parse(in, version(), current_time_);
    if (visual_.time() == current_time_) {
        world().updateAfterSeeGlobal(visual_, current_time_);
    }
}

void CoachAgent::Impl::analyzeHear(MessageCursor & in)
{
    MessageCursor after_sender = in;
    const std::string_view sender = after_sender.token(127);
    if (sender.empty()) {
        prefix(error()) << " Error. failed to parse audio sender. [" << in.text() << "]";
        return;
    }

    if (sender == "referee") {
        analyzeHearReferee(after_sender);
    } else if (startsWith(sender, "(p")) {
        if (config().hearSay()) {
            audio_.parsePlayerMessage(in, current_time_);
        }
    }
    // Other coaches and the trainer are not listened to.
}

void CoachAgent::Impl::analyzeHearReferee(MessageCursor & in)
{
    in.skipSpace();
    const std::string_view text = in.until(')', 511);
    if (text.empty()) {
        prefix(error()) << " ***ERROR*** Failed to scan playmode." << in.text();
        return;
    }

    if (game_mode_.update(text, current_time_)) {
        ++mode_serial_;
        updateServerStatus();
        if (game_mode_.isGameEndMode()) {
            // A replay goes on to the end of its log, which ends it.
            if (client().clientMode() == BasicClient::ONLINE) {
                end_.set(ExitStatus::MATCH_OVER, "time over");
            }
            sendByeCommand();
        } else {
            world().updateGameMode(game_mode_, current_time_);
        }
        return;
    }

    if (startsWith(text, "yellow_card")) {
        analyzeCard(text, YELLOW, in);
    } else if (startsWith(text, "red_card")) {
        analyzeCard(text, RED, in);
    } else if (startsWith(text, "training")) {
        world().setTrainingTime(current_time_);
    } else {
        prefix(error()) << " Unknown playmode string." << text;
    }
}

void CoachAgent::Impl::analyzeCard(
    const std::string_view text, const Card card, const MessageCursor & msg)
{
    const std::string_view colour = (card == RED ? "red" : "yellow");
    char side = '?';
    int unum = -1;
    MessageCursor in(text);
    if (!in.literal(colour) || !in.literal("_card_") || !in.character(&side) || !in.literal("_")
        || !in.integer(&unum)) {
        prefix(error()) << " could not parse the " << colour << " card message [" << msg.text()
                        << "]";
    }
    const SideID card_side = (side == 'l' ? LEFT : side == 'r' ? RIGHT : NEUTRAL);
    if (card == RED) {
        world().setRedCard(card_side, unum);
    } else {
        world().setYellowCard(card_side, unum);
    }
}

void CoachAgent::Impl::analyzeOK(MessageCursor & in)
{
    MessageCursor change = in;
    if (readAnswer(in.text()) && change.literal("change_player_type")) {
        confirmUnwaitedChange(change);
    }
    for (const Route & route : OK_ROUTES) {
        if (in.literal(route.head_)) {
            (this->*route.read_)(in);
            return;
        }
    }
    // "(ok eye ..." and every other reply are only shown.
    prefix(info()) << " recv " << in.text();
}

void CoachAgent::Impl::analyzeOKChangePlayerType(MessageCursor & in)
{
    // Our change, taken by readAnswer.
    int unum = -1;
    int type = -1;
    if (!in.integer(&unum) || !in.integer(&type)) {
        error() << " ***ERROR*** parse error. " << in.text();
    }
}

void CoachAgent::Impl::analyzeOKCompression(MessageCursor & in)
{
    int level = 0;
    if (in.integer(&level)) {
        prefix(info()) << " set compression level " << level;
        // At once: the next datagram of this drain already comes compressed.
        client().setCompressionLevel(level);
    }
}

void CoachAgent::Impl::analyzeOKTeamGraphic(MessageCursor & in)
{
    int x = -1;
    int y = -1;
    if (in.integer(&x) && in.integer(&y) && x >= 0 && y >= 0) {
        agent_.M_team_graphic_ok_set.emplace(x, y);
        return;
    }
    prefix(info()) << " recv illegal message. " << in.text();
}

void CoachAgent::Impl::analyzeOKTeamNames(MessageCursor & in)
{
    prefix(info()) << " recv " << in.text();
    // "(team l NAME) (team r NAME))": a name is up to 31 characters other than ')'.
    constexpr std::size_t MAX_NAME = 31;
    std::string_view name;
    if (!in.pattern(" (team l ") || (name = in.until(')', MAX_NAME)).empty()) {
        return;
    }
    world().setTeamName(LEFT, std::string(name));
    if (in.pattern(") (team r ") && !(name = in.until(')', MAX_NAME)).empty()) {
        world().setTeamName(RIGHT, std::string(name));
    }
}

void CoachAgent::Impl::analyzeReport(MessageCursor & in)
{
    prefix(warning()) << " recv " << in.text();
}

void CoachAgent::Impl::analyzeRefusal(MessageCursor & in)
{
    // Before registration the only command sent is the init: this answers it.
    if (!registered_ && client().clientMode() == BasicClient::ONLINE && registration_) {
        readRegistrationAnswer(in);
        return;
    }
    analyzeReport(in);
    readAnswer(in.text());
}

// ==== commands ===========================================================

bool CoachAgent::isWaitingForAnswer(const std::string & command) const
{
    return M_impl->commands_.waiting(command);
}

bool CoachAgent::isSubstitutionWaiting(const int unum) const
{
    return M_impl->commands_.substitutionWaiting(unum);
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
    if (unum < 1 || MAX_PLAYER < unum) {
        M_impl->error() << M_config.teamName() << "coach: " << M_worldmodel.time()
                        << " (doChangePlayerType) Illegal player number = " << unum;
        return false;
    }
    if (type < 0 || PlayerParam::i().playerTypes() <= type) {
        M_impl->prefix(M_impl->error()) << "(doChangePlayerType) Illegal player type = " << type;
        return false;
    }
    return sendCommand(CoachChangePlayerTypeCommand(unum, type));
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
    if (msg.empty() || static_cast<std::size_t>(ServerParam::i().coachSayMsgSize()) < msg.size()) {
        M_impl->prefix(M_impl->warning())
            << " ***WARNING** invalid free form message length = " << msg.size();
        return false;
    }

    if (M_config.version() < 7.0) {
        if (M_worldmodel.gameMode().type() == GameMode::PlayOn) {
            M_impl->prefix(M_impl->warning())
                << " ***WARNING*** cannot send message while playon. ";
            return false;
        }
        M_worldmodel.incFreeformSendCount();
        return sendCommand(CoachSayCommand(msg));
    }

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
    M_worldmodel.incFreeformSendCount();
    return sendCommand(say);
}

bool CoachAgent::doTeamGraphic(const int x, const int y, const TeamGraphic & team_graphic)
{
    Impl & impl = *M_impl;
    if (impl.current_time_ != impl.team_graphic_time_) {
        impl.team_graphic_count_ = 0;
        impl.team_graphic_time_ = impl.current_time_;
    }
    ++impl.team_graphic_count_;
    if (impl.team_graphic_count_ > M_config.maxTeamGraphicPerCycle()) {
        return false;
    }

    const TeamGraphic::Map::const_iterator tile
        = team_graphic.tiles().find(TeamGraphic::Index(x, y));
    if (tile == team_graphic.tiles().end() || !tile->second) {
        impl.prefix(impl.warning()) << " ***WARNING*** The xpm tile (" << x << "," << y
                                    << ") does not found in the team graphic.";
        return false;
    }

    return sendCommand(CoachTeamGraphicTileCommand(x, y, *tile->second));
}

} // namespace vorsk
