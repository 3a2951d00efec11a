// The connection to the server and the event loop that drives an agent.
#ifndef VORSK_COMMON_BASIC_CLIENT_H
#define VORSK_COMMON_BASIC_CLIENT_H

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace vorsk {

class SoccerAgent;
class UDPSocket;
class GZCompressor;
class GZDecompressor;

/*!
  Owns the UDP connection, waits on it with a time-out and hands every arrival and every
  time-out to the agent. Online it talks to a server (optionally recording every message
  in the offline client log); offline it replays such a log line by line.

  Receiving allocates nothing in steady state: the datagram buffer is fixed and both
  message strings are reserved at construction. Faults are reported to processReporter().
  Not thread-safe, except for the stop flag.
*/
class BasicClient {
public:
    enum Mode {
        ONLINE = 0,
        OFFLINE = 1,
    };

    //! The largest datagram taken in one receive.
    static constexpr std::size_t MAX_MESG = 8192;
    //! The line that marks a decision in the offline client log.
    static constexpr const char * OFFLINE_THINK = "(think)";

private:
    Mode M_client_mode;
    std::shared_ptr<UDPSocket> M_socket;
    std::ifstream M_offline_in;
    std::ofstream M_offline_out;
    bool M_server_alive;
    std::int64_t M_interval_msec;
    // One byte more than a datagram, so a full one can still be terminated.
    char M_message[MAX_MESG + 1];
    std::shared_ptr<GZCompressor> M_compressor;
    std::shared_ptr<GZDecompressor> M_decompressor;
    int M_compression_level;
    std::string M_compression_message;
    std::string M_decompression_message;
    bool M_last_deflated;
    const volatile std::sig_atomic_t * M_stop_flag;
    // Messages taken from the socket, so that the loop can tell a wake-up by a datagram the
    // socket refused from an arrival.
    std::uint64_t M_received_count;

public:
    BasicClient();
    virtual ~BasicClient();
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
    int sendMessage(const char * msg);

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
    int recvMessage();

    //! Whether the last datagram received came deflated.
    bool lastMessageDeflated() const { return M_last_deflated; }

    /*!
      Call once the server's answer to the registration is recognised: from then on only
      datagrams from the address and port that answer came from are taken (see UDPSocket).
      Without a socket (offline) it does nothing.
    */
    void lockPeer();

    //! The wait time-out of the loop; takes effect at the next wait. Below 10 ms: reported, kept.
    void setIntervalMSec(const long & interval_msec);

    void setServerAlive(const bool alive) { M_server_alive = alive; }

    /*!
      0 switches compression off, 1..9 on with fresh zlib streams; returns the previous
      level. Another level is reported and changes nothing (it returns the current level).
    */
    int setCompressionLevel(const int level);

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
    void printOfflineThink();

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
    int compressionLevel() const { return M_compression_level; }
    bool hasCompressor() const { return M_compressor != nullptr; }
    bool hasDecompressor() const { return M_decompressor != nullptr; }

    //! The text of the last message received or replayed; overwritten by the next recvMessage.
    const std::string & message() const { return M_decompression_message; }

private:
    void runOnline(SoccerAgent * agent);
    //! Inflates the datagram into the message text; false when it is no zlib stream.
    bool inflateDatagram(int n);
    void runOffline(SoccerAgent * agent);
    //! What is left of the wait interval begun at since (0 to the whole interval).
    std::int64_t remainingMSec(const std::chrono::steady_clock::time_point & since) const;
};

} // namespace vorsk

#endif
