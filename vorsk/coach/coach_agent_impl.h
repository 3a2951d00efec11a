// The agent's private part: what ties its collaborators together. Only the agent's own
// sources include it; a coach never does (it is not installed).
#ifndef VORSK_COACH_COACH_AGENT_IMPL_H
#define VORSK_COACH_COACH_AGENT_IMPL_H

#include <vorsk/coach/coach_agent.h>
#include <vorsk/coach/coach_audio_sensor.h>
#include <vorsk/coach/coach_command.h>
#include <vorsk/coach/coach_logs.h>
#include <vorsk/coach/coach_run_lines.h>
#include <vorsk/coach/global_visual_sensor.h>
#include <vorsk/coach/message_router.h>
#include <vorsk/coach/parameter_intake.h>
#include <vorsk/coach/reply_desk.h>
#include <vorsk/coach/server_clock.h>
#include <vorsk/coach/server_session.h>
#include <vorsk/common/basic_client.h>
#include <vorsk/common/command_sink.h>
#include <vorsk/common/message_source.h>
#include <vorsk/common/server_param.h>
#include <vorsk/game_mode.h>
#include <vorsk/message_cursor.h>
#include <vorsk/reporter.h>
#include <vorsk/util/reused_text_buf.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace vorsk {

/*!
  What ties the agent's parts together: it reads each kind of message for the router (into
  the world model, the sensors, the parameters, the session and the answers), learns from
  each outcome the reply desk hands on, and keeps what belongs to the run as a whole (the
  command sink, the time of the current call, the logs, the logo tile budget).
*/
class CoachAgent::Impl : public MessageRouter::Reader, public ReplyDesk::Listener {
public:
    CoachAgent & agent_;

    ServerClock clock_;
    GameMode game_mode_;
    GlobalVisualSensor visual_;
    CoachAudioSensor audio_;
    ServerSession session_;
    ParameterIntake params_;
    ReplyDesk replies_;
    CoachLogs logs_;

    //! A "(think)" arrived and the decision it asks for has not been taken yet.
    bool think_received_;
    //! Where commands go; null: to the client, if any.
    CommandSink * sink_;
    //! The time of the call that drives the agent now (or drove it last); the loop's calls
    //! read the clock only when something is timed.
    Clock::time_point now_;
    bool now_known_;
    //! The message being read (the first one an offline client log opened for it records).
    std::string_view message_;

    //! Commands are rendered here, with the stream's default number formatting.
    ReusedTextBuf command_buf_;
    std::ostream command_stream_;

    //! Logo tiles sent in the game time team_graphic_time_.
    GameTime team_graphic_time_;
    int team_graphic_count_;

    //! With --quiet the agent's reports pass through it; the start and end lines do not.
    QuietReporter quiet_;
    //! The start line was reported, so the end line follows.
    bool started_;
    //! The protocol version was given on the command line.
    bool version_given_;

    explicit Impl(CoachAgent & agent)
        : agent_(agent)
        , session_(agent.M_config)
        , params_(agent.mutableContext())
        , replies_(*this, clock_, agent.M_worldmodel)
        , logs_(agent.M_config, agent.M_debug_client)
        , think_received_(false)
        , sink_(nullptr)
        , now_(Clock::now())
        , now_known_(true)
        , command_buf_(BasicClient::MAX_MESG)
        , command_stream_(&command_buf_)
        , team_graphic_time_(-1, 0)
        , team_graphic_count_(0)
        , started_(false)
        , version_given_(false)
    {
    }

    //! The time of this call.
    Clock::time_point now()
    {
        if (!now_known_) {
            now_ = Clock::now();
            now_known_ = true;
        }
        return now_;
    }
    void setNow(const Clock::time_point now)
    {
        now_ = now;
        now_known_ = true;
    }
    //! A call of the loop: the clock is read when needed.
    void nowUnknown() { now_known_ = false; }

    const CoachConfig & config() const { return agent_.M_config; }
    GlobalWorldModel & world() { return agent_.M_worldmodel; }
    const ServerParam & serverParam() const { return agent_.context().serverParam(); }
    int version() const { return static_cast<int>(config().version()); }

    /*!
      base_msec stretched by the server's slow-down factor, but never past cap_msec (waiting
      longer than for a silent server helps nobody) nor below base_msec; a factor that is not
      positive counts as 1.
    */
    static std::int64_t slowedDownMSec(std::int64_t base_msec, int factor, std::int64_t cap_msec);

    // ---- the loop's parts, where there is a loop -----------------------------------
    CommandSink * sink() const { return sink_ ? sink_ : agent_.M_client; }
    int sinkCompression() const { return sink() ? sink()->compressionLevel() : 0; }
    //! A replay of a recorded log: nothing is said to a server, the log's end ends the run.
    bool offline() const
    {
        return agent_.M_client ? agent_.M_client->clientMode() == BasicClient::OFFLINE
                               : config().offlineClientMode();
    }
    //! The loop's flag where there is a loop: it may also end a run (a log's end).
    bool alive() const
    {
        return agent_.M_client ? agent_.M_client->isServerAlive() : session_.alive();
    }
    //! Ends the run, and the loop with it.
    void stopRun()
    {
        session_.setAlive(false);
        if (agent_.M_client) {
            agent_.M_client->setServerAlive(false);
        }
    }

    // ---- reports -----------------------------------------------------------------------
    //! The team name, " coach: " and the world model's time, opening most reports.
    ReportLine & prefix(ReportLine && line) const
    {
        return line << config().teamName() << " coach: " << agent_.M_worldmodel.time();
    }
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
    void reportStart(bool online, const std::string & replay_path);
    void reportEnd();

    // ---- commands ------------------------------------------------------------------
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

    // ---- settings and logs --------------------------------------------------------
    //! Checks and applies the settings, from the command line or made in code.
    bool applyConfig();
    //! The settings a run cannot start with are reported, one line each; false then.
    bool usableSettings();
    //! Offline: the log to replay.
    bool openReplayLog();

    // ---- the session ---------------------------------------------------------------
    void sendInitCommand();
    //! Registered on side: the world, the logs, the eye and the settings.
    void registered(SideID side);
    void sendSettingCommands();
    //! Our messages go deflated as soon as the server's come so, even if its ok was lost.
    void serverDeflates();
    //! Says "(bye)" once; online that ends the connection's life.
    void sendByeCommand();
    //! Leaves the server for good: the goodbye where the server took the coach.
    void leave(ExitStatus status, const std::string & why);

    // ---- driving -------------------------------------------------------------------
    //! Records and reads one message, a terminated C string.
    void route(const char * msg)
    {
        message_ = std::string_view(msg);
        logs_.record(message_);
        MessageRouter::route(message_, *this);
        message_ = std::string_view();
    }
    //! One decision: the policy at most once per game time, "(done)" for every "(think)".
    void action();
    //! Every message source has now, then the decision asked for (see receiveAll).
    void drain(MessageSource & source);
    //! See CoachAgent::timeout.
    void timeout(int waited_msec);
    void checkParameters();

    // ---- what each outcome tells (ReplyDesk::Listener) ---------------------------------
    void settle(const CommandReply & reply) override;
    void learnSubstitution(const CommandReply & reply);
    //! A change of our player's type the server confirmed; told twice, taken once.
    void confirmOurChange(int unum, int type);
    //! A change of our player nobody waits for, its numbers read from `in`.
    void confirmUnwaitedChange(MessageCursor in);

    // ---- the reading of each kind of message (MessageRouter::Reader) -------------------
    bool readTime(MessageCursor & in, MessageRouter::Stamp stamp) override;
    void seeGlobal(MessageCursor & in) override;
    void hear(MessageCursor & in) override;
    void think(MessageCursor &) override { think_received_ = true; }
    void changePlayerType(MessageCursor & in) override;
    void playerType(MessageCursor & in) override;
    void playerParam(MessageCursor & in) override;
    void serverParam(MessageCursor & in) override;
    void ok(MessageCursor & in) override;
    void refusal(MessageCursor & in) override;
    //! Errors, warnings, inclusions and scores are only shown.
    void notice(MessageCursor & in) override { prefix(warning()) << " recv " << in.text(); }
    void init(MessageCursor & in) override;
    void unsupported(std::string_view msg) override
    {
        prefix(error()) << " received unsupported Message : [" << msg << "]";
    }
    void okTeamGraphic(MessageCursor & in) override;
    void okLook(MessageCursor &) override { prefix(info()) << "recv (ok look ..."; }
    void okCheckBall(MessageCursor &) override { prefix(info()) << " recv (ok check_ball ..."; }
    void okChangePlayerType(MessageCursor & in) override;
    void okCompression(MessageCursor & in) override;
    void okTeamNames(MessageCursor & in) override;
    //! "(ok eye ..." and every other acceptance are only shown.
    void okOther(MessageCursor & in) override { prefix(info()) << " recv " << in.text(); }

    void hearReferee(MessageCursor & in);
    //! A card, "yellow_card_S_N" or "red_card_S_N"; what could be read is taken, a fault shown.
    void hearCard(std::string_view text, Card card, const MessageCursor & msg);

    //! The router's cursor runs over the whole message, a terminated C string.
    static const char * whole(const MessageCursor & in) { return in.text().data(); }
};

} // namespace vorsk

#endif
