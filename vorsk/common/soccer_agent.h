// The abstract agent that BasicClient runs.
#ifndef VORSK_COMMON_SOCCER_AGENT_H
#define VORSK_COMMON_SOCCER_AGENT_H

#include <vorsk/reporter.h>

namespace vorsk {

class BasicClient;
class CmdLineParser;

/*!
  An agent reacts to the client's events: start, each arrival, each time-out of the wait,
  the end. BasicClient drives it; nothing else calls the handlers. Not thread-safe: the
  handlers run on the thread that called BasicClient::run.
*/
class SoccerAgent {
    friend class BasicClient;

protected:
    //! The client that runs this agent; set by init, not owned.
    BasicClient * M_client;

private:
    ReporterSlot M_reporter;

public:
    SoccerAgent();
    virtual ~SoccerAgent();
    SoccerAgent(const SoccerAgent &) = delete;
    SoccerAgent & operator=(const SoccerAgent &) = delete;

    /*!
      Prepares the agent from the command line; false means the process must stop: the
      client is null, or initImpl refused (help was printed, a setting is unusable), after
      which the client is marked not alive. The client is kept, not owned: it must outlive
      the agent's use of it. argv is read during the call only.
    */
    bool init(BasicClient * client, const int argc, const char * const * argv);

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
    virtual bool initImpl(CmdLineParser & cmd_parser) = 0;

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
