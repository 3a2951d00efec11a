#include <vorsk/common/basic_client.h>

#include <vorsk/common/soccer_agent.h>
#include <vorsk/gz/gzcompressor.h>
#include <vorsk/net/udp_socket.h>
#include <vorsk/reporter.h>

#include <sys/select.h>
#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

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
    , M_compression_level(0)
    , M_last_deflated(false)
    , M_stop_flag(nullptr)
    , M_received_count(0)
{
    std::memset(M_message, 0, sizeof(M_message));
    M_compression_message.reserve(MAX_MESG);
    M_decompression_message.reserve(MAX_MESG);
}

BasicClient::~BasicClient()
{
    if (M_offline_out.is_open()) {
        M_offline_out.flush();
        M_offline_out.close();
    }
    M_compressor.reset();
    M_decompressor.reset();
    M_socket.reset();
    M_offline_in.close();
}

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
        const int fd = (M_socket ? M_socket->fd() : -1);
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

        const std::uint64_t received_before = M_received_count;
        agent->handleMessage();
        if (M_received_count != received_before) {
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
        return true;
    }

    M_socket = std::make_shared<UDPSocket>(hostname, port);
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
    if (M_client_mode == OFFLINE) {
        return 1;
    }
    if (!M_socket || !msg) {
        return 0;
    }

    // The server expects every command to end with its NUL.
    const std::size_t len = std::strlen(msg) + 1;
    if (M_compression_level > 0 && M_compressor) {
        M_compressor->compress(msg, static_cast<int>(len), M_compression_message);
        if (M_compression_message.empty()) {
            return 0;
        }
        return M_socket->send(M_compression_message.data(), M_compression_message.size());
    }
    return M_socket->send(msg, len);
}

int BasicClient::recvMessage()
{
    if (M_client_mode == OFFLINE) {
        while (std::getline(M_offline_in, M_decompression_message)) {
            if (!M_decompression_message.empty()) {
                return static_cast<int>(M_decompression_message.size());
            }
        }
        M_server_alive = false;
        return 0;
    }

    if (!M_socket) {
        return 0;
    }

    const int n = M_socket->receive(M_message, MAX_MESG);
    if (n <= 0) {
        return n;
    }
    ++M_received_count;

    // A plain message begins with its parenthesis; anything else may be deflated.
    M_last_deflated = M_message[0] != '(' && inflateDatagram(n);
    if (!M_last_deflated) {
        M_message[n] = '\0';
        M_decompression_message.assign(M_message, std::strlen(M_message));
    }

    // "(think)" lines of the record mark where the agent decided (printOfflineThink); the
    // server's own "(think)" is not one, since the decision comes after the whole drain.
    if (M_offline_out.is_open() && M_decompression_message != OFFLINE_THINK) {
        M_offline_out.write(M_decompression_message.data(),
            static_cast<std::streamsize>(M_decompression_message.size()));
        M_offline_out.put('\n');
    }
    return n;
}

bool BasicClient::inflateDatagram(const int n)
{
    if (!M_decompressor) {
        M_decompressor = std::make_shared<GZDecompressor>();
    }
    const int status = M_decompressor->decompress(M_message, n, M_decompression_message);
    if ((status != Z_OK && status != Z_BUF_ERROR && status != Z_STREAM_END)
        || M_decompression_message.empty()) {
        return false;
    }
    // The inflated text carries the server's NUL too; the message ends there.
    const std::string::size_type nul = M_decompression_message.find('\0');
    if (nul != std::string::npos) {
        M_decompression_message.resize(nul);
    }
    return true;
}

void BasicClient::lockPeer()
{
    if (M_socket) {
        M_socket->lockPeer();
    }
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
    if (level < 0 || 9 < level) {
        processReport("basic_client", Severity::ERROR)
            << "***ERROR*** unsupported compression level " << level;
        return M_compression_level;
    }

    const int old_level = M_compression_level;
    M_compression_level = level;
    if (level == 0) {
        M_compressor.reset();
        M_decompressor.reset();
        return old_level;
    }

    M_compressor = std::make_shared<GZCompressor>(level);
    M_decompressor = std::make_shared<GZDecompressor>();
    return old_level;
}

bool BasicClient::openOfflineLog(const std::string & filepath, const std::string & first_record)
{
    if (M_client_mode == OFFLINE) {
        if (M_offline_in.is_open()) {
            M_offline_in.close();
        }
        M_offline_in.clear();
        M_offline_in.open(filepath);
        return M_offline_in.is_open();
    }

    if (M_offline_out.is_open()) {
        M_offline_out.close();
    }
    M_offline_out.clear();
    M_offline_out.open(filepath, std::ios::out | std::ios::trunc);
    if (!M_offline_out.is_open()) {
        return false;
    }

    if (!first_record.empty()) {
        M_offline_out << first_record << '\n';
    }
    // What arrived before the log was opened (typically the init reply) is kept too.
    if (!M_decompression_message.empty()) {
        M_offline_out << M_decompression_message << '\n';
    }
    M_offline_out << std::flush;
    return true;
}

void BasicClient::printOfflineThink()
{
    if (M_offline_out.is_open()) {
        M_offline_out << OFFLINE_THINK << '\n' << std::flush;
    }
}

} // namespace vorsk
