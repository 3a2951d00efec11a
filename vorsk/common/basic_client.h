// The connection to the server and the event loop that drives an agent.
#ifndef VORSK_COMMON_BASIC_CLIENT_H
#define VORSK_COMMON_BASIC_CLIENT_H

#include <vorsk/common/command_sink.h>
#include <vorsk/common/message_source.h>
#include <vorsk/common/offline_log_reader.h>
#include <vorsk/common/offline_log_writer.h>
#include <vorsk/common/udp_command_sink.h>
#include <vorsk/common/udp_message_source.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vorsk {

class SoccerAgent;
class UDPSocket;

/*!
  The loop that runs an agent, and the wiring of its parts: online, the server's datagrams
  (UdpMessageSource) and the commands (UdpCommandSink) on one UDP connection, every message
  recorded in an offline client log while one is opened here (OfflineLogWriter); offline,
  the messages of such a log (OfflineLogReader) and the commands sent nowhere
  (NullCommandSink). It waits on the socket with a time-out and hands every arrival and
  every time-out to the agent.

  It is the agent's message source and command sink as well, in the mode it runs in: an
  agent reads and sends through it without knowing which parts are behind. (A CoachAgent
  records its offline client log itself, from what it reads.)

  Receiving allocates nothing in steady state: the datagram buffer is fixed and the message
  texts are reserved at construction. Faults are reported to processReporter().
  Not thread-safe, except for the stop flag.
*/
class BasicClient : public MessageSource, public CommandSink {
public:
    enum Mode {
        ONLINE = 0,
        OFFLINE = 1,
    };

    //! The largest datagram taken in one receive.
    static constexpr std::size_t MAX_MESG = UdpMessageSource::MAX_MESG;
    //! The line that marks a decision in the offline client log.
    static constexpr const char * OFFLINE_THINK = OfflineLogWriter::THINK;

private:
    Mode M_client_mode;
    std::shared_ptr<UDPSocket> M_socket;
    UdpMessageSource M_datagrams;
    UdpCommandSink M_commands;
    OfflineLogReader M_replay;
    NullCommandSink M_nowhere;
    OfflineLogWriter M_record;
    bool M_server_alive;
    std::int64_t M_interval_msec;
    const volatile std::sig_atomic_t * M_stop_flag;

public:
    BasicClient();
    ~BasicClient() override;
    BasicClient(const BasicClient &) = delete;
    BasicClient & operator=(const BasicClient &) = delete;

    /*!
      Runs the agent on the calling thread until it stops, then calls its handleExit once
      (unless stopped by a signal). The agent is not owned; null returns at once.
    */
    void run(SoccerAgent * agent);

    /*!
      Opens the UDP connection (offline: drops the socket and succeeds). hostname is read
      during the call only. On failure it reports, marks the server not alive and is false.
    */
    bool connectTo(const char * hostname, const int port, const long & interval_msec);

    /*!
      Sends the NUL-terminated text with its NUL, deflated while compression is on; msg is
      read during the call only. Returns the bytes sent; 0 when there is no socket, msg is
      null or deflating failed; -1 (reported) when the socket fails. Offline: 1, nothing sent.
    */
    int sendMessage(const char * msg) override;

    /*!
      Takes the next message into message(); bytes received, 0 when none, -1 on error
      (reported). A datagram longer than MAX_MESG is cut there; a plain one ends at its
      first NUL. Offline: the next non-empty line of the log; at its end the server is
      marked not alive and 0 returned.
      A datagram that does not begin with "(" and inflates as a zlib stream is taken as
      deflated whether or not compression was switched on here: the server deflates from
      the moment it handles a compression request, and its answer to the request may be
      lost on the way.
    */
    int recvMessage() override;

    //! Whether the last datagram received came deflated.
    bool lastMessageDeflated() const override { return M_datagrams.lastMessageDeflated(); }

    /*!
      Call once the server's answer to the registration is recognised: from then on only
      datagrams from the address and port that answer came from are taken (see UDPSocket).
      Without a socket (offline) it does nothing.
    */
    void lockPeer() { M_datagrams.lockPeer(); }

    //! The wait time-out of the loop; takes effect at the next wait. Below 10 ms: reported, kept.
    void setIntervalMSec(const long & interval_msec);

    void setServerAlive(const bool alive) { M_server_alive = alive; }

    /*!
      0 switches compression off, 1..9 on with fresh zlib streams both ways; returns the
      previous level. Another level is reported and changes nothing (it returns the current
      level).
    */
    int setCompressionLevel(const int level) override;

    /*!
      Online: records into filepath, truncating it (whoever must keep a file of that name
      moves it aside first), beginning with first_record as a line of its own when it is not
      empty and then the last message received (the answer that made the recording start);
      offline: replays filepath, closing the one replayed before (first_record is not used).
      False, with no report, when the file cannot be opened.
    */
    bool openOfflineLog(
        const std::string & filepath, const std::string & first_record = std::string());

    /*!
      Records a decision point in the offline client log. A received "(think)" is not
      recorded as a message, so the record's "(think)" lines are exactly the decisions and a
      replay decides where the live agent did, after everything it had read.
    */
    void printOfflineThink() { M_record.recordThink(); }

    /*!
      A flag set asynchronously (by a signal handler) to stop the loop. The loop checks it
      before every wait and replay step and then returns without calling handleExit, so the
      owner of the flag can finish the agent itself. The flag is not owned and must outlive
      the run; null: no flag.
    */
    void setStopFlag(const volatile std::sig_atomic_t * flag) { M_stop_flag = flag; }
    bool stopRequested() const { return M_stop_flag && *M_stop_flag != 0; }

    Mode clientMode() const { return M_client_mode; }
    void setClientMode(const Mode mode) { M_client_mode = mode; }
    bool isServerAlive() const { return M_server_alive; }
    std::int64_t intervalMSec() const { return M_interval_msec; }
    int compressionLevel() const override { return M_commands.compressionLevel(); }
    bool hasCompressor() const { return M_commands.hasCompressor(); }
    bool hasDecompressor() const { return M_datagrams.hasDecompressor(); }

    //! The text of the last message received or replayed; overwritten by the next recvMessage.
    const std::string & message() const override;

private:
    void runOnline(SoccerAgent * agent);
    void runOffline(SoccerAgent * agent);
    //! What is left of the wait interval begun at since (0 to the whole interval).
    std::int64_t remainingMSec(const std::chrono::steady_clock::time_point & since) const;
};

} // namespace vorsk

#endif
