// The framework half of the online coach: start-up, registration, message routing and
// analysis, time keeping, the decision cycle and the commands a policy can issue.
#ifndef VORSK_COACH_COACH_AGENT_H
#define VORSK_COACH_COACH_AGENT_H

#include <vorsk/coach/coach_config.h>
#include <vorsk/coach/coach_debug_client.h>
#include <vorsk/coach/command_reply.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/common/soccer_agent.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorsk {

class CoachAudioSensor;
class CoachCommand;
class CommandSink;
class GlobalVisualSensor;
class MessageSource;
class SayMessageParser;
class TeamGraphic;

/*!
  A SoccerAgent that speaks the coach protocol. It reads its options, registers with the
  server, routes every server message to its analysis, keeps the game time (including the
  cycles during which the server's clock stands still) and calls the policy's actionImpl()
  at most once per game time: after a "(think)" in synchronous mode, on the first loop
  time-out after a new global view otherwise, and at each recorded "(think)" when replaying
  an offline client log.

  The team's policy derives from it, implements actionImpl() and acts through the do...
  operations, which check the server's limits before anything is sent.

  The agent is driven by messages: receive() hands it one server message, timeout() tells
  it time has passed without one, decide() asks it to decide; its commands go to the
  command sink it is given (setCommandSink). BasicClient::run drives it so from a socket or
  a recorded log, through the handlers below; a test, a tool or another loop may drive it
  directly, with the time of each call its own.

  Once warmed up, a cycle (receive, route, analyse the global view and hearing, decide,
  answer "(done)") allocates nothing while logging is off: commands are rendered into one
  reused buffer.

  Registration: the init command is asked again every second while the server is silent or
  answers no_such_team, up to config().registerWaitSeconds(); any other refusal, or a
  player's init reply (a player port), ends the run (ExitStatus::NOT_REGISTERED). No log
  file is opened before the server takes the coach, and none is written over: a file of the
  same name is moved aside under a name with its time (the offline client log begins with
  "(offline_log (version V))", from which a replay takes its protocol version). The run
  begins with one start line and ends with one end line on the standard output;
  config().quiet() leaves only those, warnings and errors.

  The agent owns its parameters (context(): the server's and the players' parameters and
  the player types its parameter messages set, which it hands to what reads them), world
  model, sensors, debug client, command bookkeeping and log files (it records the offline
  client log from the messages it is given); it does not own the BasicClient given to
  init() nor the command sink. Two agents in one process never see each other's
  parameters. References it hands out (world(), the sensors, config()) stay valid while the
  agent lives; what they show changes with each message. Not thread-safe. With debugging
  on, the process-wide debug log stamps its lines with this agent's clock until the agent
  is destroyed.
*/
class CoachAgent : public SoccerAgent {
public:
    //! The clock of the calls that drive the agent: it times answers and registration.
    using Clock = std::chrono::steady_clock;
    //! Logo tiles (column, row) the server has acknowledged.
    using TeamGraphicOKSet = std::set<std::pair<int, int>>;
    //! (uniform number, player type id) pairs for doChangePlayerTypes.
    using PlayerTypePairs = std::vector<std::pair<int, int>>;

private:
    class Impl;
    std::unique_ptr<Impl> M_impl;

protected:
    CoachConfig M_config;
    CoachDebugClient M_debug_client;
    GlobalWorldModel M_worldmodel;
    TeamGraphicOKSet M_team_graphic_ok_set;

public:
    CoachAgent();
    ~CoachAgent() override;

    /*!
      Says goodbye while a server that took the coach is alive (online, that ends the
      connection's life; "(bye)" is said once in a run whatever calls for it), sets the exit
      status and reports the end line: "TEAM coach: finished: WHY, score ...; logs: ...".
      handleExit() calls it after the loop; the owner calls it when it stops the run itself
      (a signal), which then ends as ExitStatus::STOPPED. A second call only reports again.
    */
    void finalize();

    /*!
      Routes the reports of the agent, its world model, sensors, type analysis and debug
      client to reporter (not owned; it must outlive the agent or be replaced first; null:
      back to processReporter()). Code the agent does not own (option and parameter parsing,
      the parameter sets, the client's socket, geometry) reports to processReporter(): a
      coach that routes everything installs its reporter there too (setProcessReporter).
    */
    void setReporter(Reporter * reporter) override;

    // ---- driving the agent by messages --------------------------------------------
    // Each call takes the time it happens at (now), by which answers that do not come and
    // the registration's asks are timed; commands sent between calls count at the time of
    // the last call.

    /*!
      Commands go to sink from now on (not owned; it must outlive the agent's use of it).
      Null: to the client given to init(), which sends to the server or, replaying, drops
      them; without a client, nowhere (the do... operations are false).
    */
    void setCommandSink(CommandSink * sink);

    /*!
      Takes settings made in code instead of a command line: checks and applies them as
      init() does with the options (the debug topics, the type analysis). False, with the
      reason reported, when they cannot be used (a protocol version out of range, an empty
      host, a log folder that cannot take the logs asked for). A replay is asked for by
      config.offlineClientMode(); without a client, nothing is read from a file.
    */
    bool configure(const CoachConfig & config);

    /*!
      Begins a run with a server behind the command sink: reports the start line and sends
      the init command, asked again at time-outs while the server is silent or its team is
      not there yet. BasicClient's online start connects first and then does the same.
    */
    void start(Clock::time_point now = Clock::now());

    /*!
      One server message: routed by its leading keyword to its analysis (the world model,
      the sensors, the parameters, the answers to commands). message is read up to its NUL,
      during the call only. A "(think)" asks for a decision: see decisionAsked().
    */
    void receive(const char * message, Clock::time_point now = Clock::now());
    void receive(const std::string & message, Clock::time_point now = Clock::now())
    {
        receive(message.c_str(), now);
    }

    /*!
      Every message source has now, in order, then the decision a "(think)" among them asked
      for (else the commands whose answers are overdue are given up): what the loop does
      when datagrams arrive. Deflated messages show the server compresses: commands are
      deflated from then on, even if the server's answer to the request was lost.
    */
    void receiveAll(MessageSource & source, Clock::time_point now = Clock::now());

    //! Whether a "(think)" came that no decision has answered yet.
    bool decisionAsked() const;

    /*!
      One decision: the world model prepared, the policy's actionImpl() at most once per game
      time, "(done)" for a "(think)" that asked. Nothing before the server took the coach.
    */
    void decide(Clock::time_point now = Clock::now());

    /*!
      waited_msec have passed since the last message: before registration the init command
      is asked again or given up; a silent server ends the run (asked for the ball first
      when the eye is off); a decision is taken when a view of a new game time came, or 20 ms
      times the slow-down factor passed without any message.
    */
    void timeout(int waited_msec, Clock::time_point now = Clock::now());

    /*!
      Whether the run goes on: false once the agent said goodbye online, gave up registering,
      lost the server or could not write a log. With a client, the client's flag: its loop
      may end the run too (the end of a replayed log).
    */
    bool running() const;

    const CoachConfig & config() const { return M_config; }
    CoachDebugClient & debugClient() { return M_debug_client; }
    const GlobalWorldModel & world() const { return M_worldmodel; }
    const GlobalVisualSensor & visualSensor() const;
    const CoachAudioSensor & audioSensor() const;
    const TeamGraphicOKSet & teamGraphicOKSet() const { return M_team_graphic_ok_set; }

    // ---- commands; each returns whether the text left the process ----------------
    // False when nothing was sent: a bad argument or a spent limit (reported through
    // reporter(), but for the logo's budget), a text the server refused before in the same
    // situation (reported once), or a socket fault (reported to processReporter()).
    bool doCheckBall();
    bool doLook();
    bool doTeamNames();
    bool doEye(const bool on);
    /*!
      One substitution. A number outside 1..11 or a type not below player_types (the world
      model's rule, substitutionVerdict()) is reported and not sent; the rule's other
      answers (types or substitutions used up) are left to the server, which has the last
      word.
    */
    bool doChangePlayerType(const int unum, const int type);
    //! One command per pair, in order; the result of the last (false when empty).
    bool doChangePlayerTypes(const PlayerTypePairs & types);
    /*!
      A free-form message to our players, within the server's length and timing limits.
      The server takes only letters, digits, blanks and ( ) . + - * / ? < > _ in it (any other
      character, a quote among them, makes it refuse the whole message): other text is
      refused here with one line, and not counted against the budget.
    */
    bool doSayFreeform(const std::string & msg);
    /*!
      One 8x8 tile of the logo, at most config().maxTeamGraphicPerCycle() per game time;
      team_graphic is read during the call only. A tile it lacks is reported and false.
      Every call counts against that budget, whether it sends or not.
    */
    bool doTeamGraphic(const int x, const int y, const TeamGraphic & team_graphic);

    // ---- the server's answers ------------------------------------------------------
    //! Whether a command with exactly this text ("(eye on)") waits for the server's answer.
    bool isWaitingForAnswer(const std::string & command) const;
    //! Whether a substitution of our player unum waits for the server's answer.
    bool isSubstitutionWaiting(int unum) const;

protected:
    bool initImpl(CmdLineParser & cmd_parser) override;
    bool quiet() const override;
    bool handleStart() override;
    bool handleStartOffline() override;
    void handleMessage() override;
    void handleMessageOffline() override;
    void handleTimeout(const int timeout_count, const int waited_msec) override;
    void handleExit() override;

    //! The policy's decision; called at most once per game time.
    virtual void actionImpl() = 0;

    //! Called after the server parameters were stored (context().serverParam() holds them).
    virtual void handleServerParam() { }
    //! Called after the player parameters were stored (context().playerParam()).
    virtual void handlePlayerParam() { }
    //! Called after each player type was stored (context().playerTypes()).
    virtual void handlePlayerType() { }

    /*!
      Called once for every command the server answers (all but "(init", "(done)" and
      "(bye)"), when its outcome is known: accepted, refused (with the server's reason) or
      lost (no answer in time). By then the agent has taken what the outcome tells about the
      server into the world model: a confirmed substitution, a type or the substitutions
      used up, the free-form messages used up. A command the server refused is not sent
      again unchanged before the play mode changes (for free-form text in play on: before
      the next send window); the do... operations then return false.
      reply is valid until this call returns (a copy may be kept); commands may be sent
      from here. An outcome they bring about (a command given up as lost because
      CommandTracker::CAPACITY commands wait) is handed over after this call.
    */
    virtual void handleReply(const CommandReply & reply) { (void)reply; }

    /*!
      Registers a decoder of our players' say items with the audio sensor, which shares its
      ownership. A null parser or a header taken already is reported and false.
    */
    bool addSayMessageParser(std::shared_ptr<SayMessageParser> parser);
    //! Drops the decoder of header; false, with a warning, when none is registered.
    bool removeSayMessageParser(const char header);

private:
    //! Renders and sends a command; false when it renders nothing or is not sent.
    bool sendCommand(const CoachCommand & com);
};

} // namespace vorsk

#endif
