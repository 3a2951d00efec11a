#include <vorsk/common/basic_client.h>

#include <vorsk/common/soccer_agent.h>
#include <vorsk/net/udp_socket.h>
#include <vorsk/reporter.h>

#include <sys/select.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>

namespace vorsk {

namespace {

//! select's result for one descriptor: 1 readable, 0 after msec, -1 with errno set.
int waitReadable(const int fd, const std::int64_t msec)
{
    fd_set read_fds;
    FD_ZERO(&read_fds);
    FD_SET(fd, &read_fds);
    timeval timeout;
    timeout.tv_sec = static_cast<time_t>(msec / 1000);
    timeout.tv_usec = static_cast<suseconds_t>((msec % 1000) * 1000);
    return ::select(fd + 1, &read_fds, nullptr, nullptr, &timeout);
}

} // namespace

BasicClient::BasicClient()
    : M_client_mode(ONLINE)
    , M_server_alive(false)
    , M_interval_msec(10)
    , M_stop_flag(nullptr)
{
}

BasicClient::~BasicClient() = default;

void BasicClient::run(SoccerAgent * agent)
{
    assert(agent);
    if (!agent) {
        return;
    }

    if (M_client_mode == OFFLINE) {
        runOffline(agent);
    } else {
        runOnline(agent);
    }

    // A stop requested by a signal is finished by whoever set the flag.
    if (!stopRequested()) {
        agent->handleExit();
    }
}

void BasicClient::runOnline(SoccerAgent * agent)
{
    if (!agent->handleStart() || !M_server_alive) {
        return;
    }

    int timeout_count = 0;
    std::int64_t waited_msec = 0;
    std::chrono::steady_clock::time_point wait_start = std::chrono::steady_clock::now();
    while (M_server_alive && !stopRequested()) {
        const int fd = M_datagrams.fd();
        if (fd < 0 || fd >= FD_SETSIZE) {
            // select cannot watch this descriptor.
            processReport("basic_client", Severity::ERROR)
                << "***ERROR*** BasicClient::run() no socket to wait on. [" << fd << "]";
            return;
        }
        // An interval used up while refused datagrams kept waking the loop ends without
        // another wait: a flood that keeps the socket readable cannot hold off the time-out.
        const std::int64_t remaining = remainingMSec(wait_start);
        const int ret = (remaining > 0 ? waitReadable(fd, remaining) : 0);
        if (ret < 0) {
            if (errno == EINTR) {
                // A signal: the loop condition decides whether to go on.
                continue;
            }
            reportErrno("basic_client", "select");
            return;
        }

        if (ret == 0) {
            ++timeout_count;
            waited_msec += M_interval_msec;
            agent->handleTimeout(timeout_count, static_cast<int>(waited_msec));
            wait_start = std::chrono::steady_clock::now();
            continue;
        }

        const std::uint64_t received_before = M_datagrams.receivedCount();
        agent->handleMessage();
        if (M_datagrams.receivedCount() != received_before) {
            timeout_count = 0;
            waited_msec = 0;
            wait_start = std::chrono::steady_clock::now();
        }
        // Otherwise only datagrams the socket refused woke the loop: the interval runs on,
        // so that nobody but the server can hold off a time-out.
    }
}

std::int64_t BasicClient::remainingMSec(const std::chrono::steady_clock::time_point & since) const
{
    using std::chrono::milliseconds;
    const auto elapsed = std::chrono::steady_clock::now() - since;
    const std::int64_t elapsed_msec = std::chrono::duration_cast<milliseconds>(elapsed).count();
    return std::max<std::int64_t>(0, std::min(M_interval_msec, M_interval_msec - elapsed_msec));
}

void BasicClient::runOffline(SoccerAgent * agent)
{
    if (!agent->handleStartOffline()) {
        return;
    }
    while (M_server_alive && !stopRequested()) {
        agent->handleMessageOffline();
    }
}

bool BasicClient::connectTo(const char * hostname, const int port, const long & interval_msec)
{
    if (M_client_mode == OFFLINE) {
        M_socket.reset();
        M_datagrams.setSocket(nullptr);
        M_commands.setSocket(nullptr);
        return true;
    }

    M_socket = std::make_shared<UDPSocket>(hostname, port);
    M_datagrams.setSocket(M_socket);
    M_commands.setSocket(M_socket);
    if (M_socket->fd() == -1) {
        processReport("basic_client", Severity::ERROR)
            << "BasicClinet::connectTo() Failed to create connection.";
        M_server_alive = false;
        return false;
    }

    M_server_alive = true;
    setIntervalMSec(interval_msec);
    return true;
}

int BasicClient::sendMessage(const char * msg)
{
    // Replaying, commands go nowhere but count as sent: the policy decides as it did live.
    if (M_client_mode == OFFLINE) {
        return M_nowhere.sendMessage(msg);
    }
    return M_commands.sendMessage(msg);
}

int BasicClient::recvMessage()
{
    if (M_client_mode == OFFLINE) {
        const int n = M_replay.recvMessage();
        if (n <= 0) {
            M_server_alive = false;
        }
        return n;
    }

    const int n = M_datagrams.recvMessage();
    if (n > 0) {
        M_record.record(M_datagrams.message());
    }
    return n;
}

const std::string & BasicClient::message() const
{
    return M_client_mode == OFFLINE ? M_replay.message() : M_datagrams.message();
}

void BasicClient::setIntervalMSec(const long & interval_msec)
{
    if (interval_msec <= 0) {
        processReport("basic_client", Severity::ERROR)
            << "***ERROR*** interval msec must be positive value. [" << interval_msec << "]";
        return;
    }
    if (interval_msec < 10) {
        processReport("basic_client", Severity::ERROR)
            << "***ERROR*** interval msec should be more than or equal 10. [" << interval_msec
            << "]";
        return;
    }
    M_interval_msec = interval_msec;
}

int BasicClient::setCompressionLevel(const int level)
{
    const int old_level = M_commands.setCompressionLevel(level);
    // A level taken is the sink's now; a refused one never is (the sink's is always valid).
    if (M_commands.compressionLevel() == level) {
        M_datagrams.resetInflater(level > 0);
    }
    return old_level;
}

bool BasicClient::openOfflineLog(const std::string & filepath, const std::string & first_record)
{
    if (M_client_mode == OFFLINE) {
        return M_replay.open(filepath);
    }
    return M_record.open(filepath, first_record, M_datagrams.message());
}

} // namespace vorsk
