// The abstract agent that BasicClient runs.
#ifndef VORSK_COMMON_SOCCER_AGENT_H
#define VORSK_COMMON_SOCCER_AGENT_H

#include <vorsk/common/agent_context.h>
#include <vorsk/reporter.h>

namespace vorsk {

class BasicClient;
class CmdLineParser;

/*!
  How a run ended, as the exit status of the process that ran it. 0 only when the match was
  coached to its end, or an offline replay read its log to the end; a start script can tell
  every other end by its own status.
*/
enum class ExitStatus : int {
    MATCH_OVER = 0, //!< coached to the end of the match, or replayed to the end of the log
    STOPPED = 1, //!< the help was printed, or a signal stopped the run
    BAD_CONFIGURATION = 2, //!< an option, value, file, protocol version or log folder unusable
    NOT_REGISTERED
    = 3, //!< the server never took the coach: silent, refusing, not found, a player port
    SERVER_LOST = 4, //!< the server fell silent, or could no longer be heard, after registration
};

/*!
  An agent reacts to the client's events: start, each arrival, each time-out of the wait,
  the end. BasicClient drives it; nothing else calls the handlers. It owns the parameters
  it plays by (context()). Not thread-safe: the handlers run on the thread that called
  BasicClient::run.
*/
class SoccerAgent {
    friend class BasicClient;

protected:
    //! The client that runs this agent; set by init, not owned.
    BasicClient * M_client;

private:
    AgentContext M_context;
    ReporterSlot M_reporter;
    int M_exit_status;

public:
    SoccerAgent();
    virtual ~SoccerAgent();
    SoccerAgent(const SoccerAgent &) = delete;
    SoccerAgent & operator=(const SoccerAgent &) = delete;

    /*!
      Prepares the agent from the command line; false means the process must stop: the
      client is null, initImpl refused (help was printed, a setting is unusable), or an
      option is left that no option map took (each reported, with the name meant where one is
      close: CmdLineParser::reportLeftOptions), after which the client is marked not alive
      and exitStatus() says why. The library banner is reported once the options are taken,
      unless quiet(). The client is kept, not owned: it must outlive the agent's use of it.
      argv is read during the call only.
    */
    bool init(BasicClient * client, const int argc, const char * const * argv);

    /*!
      The process's exit status for how the agent ended (ExitStatus, as an int): after a
      failed init(), why it failed (STOPPED unless the agent said otherwise); after
      BasicClient::run, why the run ended. MATCH_OVER until something else is known.
    */
    int exitStatus() const { return M_exit_status; }

    /*!
      The parameters this agent plays by: the server parameters, the player parameters and
      the player types, as the server's messages to this agent set them (the server's
      defaults before). Owned by the agent and valid while it lives; no other agent sees
      them. ServerParam::i() and its kind read them while this is the newest agent alive.
    */
    const AgentContext & context() const { return M_context; }

    /*!
      Routes the reports of this agent and of the parts it owns to reporter, which is not
      owned and must outlive the agent or be replaced (null: back to processReporter()).
      Reports of code without an owner (parsers, parameter sets, geometry, sockets) go to
      processReporter() whatever is set here.
    */
    virtual void setReporter(Reporter * reporter) { M_reporter.set(reporter); }
    //! Where this agent reports now: never null.
    Reporter & reporter() const { return M_reporter.get(); }

protected:
    /*!
      Takes the agent's options from cmd_parser. Every option map that may take a token must
      parse it here (a derived agent's own maps after its base's): what is left afterwards is
      an unknown option and stops the start.
    */
    virtual bool initImpl(CmdLineParser & cmd_parser) = 0;

    //! Whether only the start and end lines, warnings and errors are wanted (no banner).
    virtual bool quiet() const { return false; }

    void setExitStatus(const ExitStatus status) { M_exit_status = static_cast<int>(status); }

    //! context(), to be written: where the agent applies the server's parameter messages.
    AgentContext & mutableContext() { return M_context; }

    //! Online start: connect and register; false ends the run at once.
    virtual bool handleStart() = 0;

    //! Offline start: prepare the replay of the offline client log.
    virtual bool handleStartOffline() { return true; }

    //! Some datagram is pending: drain them all through BasicClient::recvMessage.
    virtual void handleMessage() = 0;

    //! One replay step in offline mode.
    virtual void handleMessageOffline() { }

    //! timeout_count waits in a row timed out, waited_msec ms in all since the last arrival.
    virtual void handleTimeout(const int timeout_count, const int waited_msec) = 0;

    //! The loop has ended; called once.
    virtual void handleExit() = 0;
};

} // namespace vorsk

#endif
