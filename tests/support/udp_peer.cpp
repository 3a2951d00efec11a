/*
 * Exchanges datagrams with a client under test through plain IPv4 sockets. Construction opens one
 * socket that serves as both the well-known and the active one; moveToFreshPort splits the two by
 * putting a new socket in the active role. Receives go through receiveFrom, which waits with poll
 * and notes the sender's port, and sendText and sendRaw aim at that port, so they fail until a
 * datagram has been received.
 */
#include <support/udp_peer.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vorsk_test {

namespace {

// Larger than any UDP payload over IPv4 (65507 bytes), so recvfrom never cuts a datagram short.
constexpr std::size_t MAX_DATAGRAM = 65536;

int openLocal(const std::uint32_t address, int * port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd == -1) {
        return -1;
    }
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(address);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

sockaddr_in loopback(const int port)
{
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    return addr;
}

std::uint32_t parseAddress(const char * text)
{
    in_addr addr;
    return ::inet_pton(AF_INET, text, &addr) == 1 ? ntohl(addr.s_addr) : INADDR_NONE;
}

} // namespace

UdpPeer::UdpPeer()
    : UdpPeer("127.0.0.1")
{
}

UdpPeer::UdpPeer(const char * local_address)
    : M_local_address(parseAddress(local_address))
    , M_well_known_fd(-1)
    , M_active_fd(-1)
    , M_well_known_port(0)
    , M_active_port(0)
    , M_client_port(0)
{
    // Opened in the body, after the initialisers, because openLocal writes the port into a member
    // that they set to 0.
    M_well_known_fd
        = M_local_address == INADDR_NONE ? -1 : openLocal(M_local_address, &M_well_known_port);
    M_active_fd = M_well_known_fd;
    M_active_port = M_well_known_port;
}

UdpPeer::~UdpPeer()
{
    if (M_active_fd != -1 && M_active_fd != M_well_known_fd) {
        ::close(M_active_fd);
    }
    if (M_well_known_fd != -1) {
        ::close(M_well_known_fd);
    }
}

bool UdpPeer::moveToFreshPort()
{
    int port = 0;
    // The new socket is made first, so a failure leaves the current port in use.
    const int fd = openLocal(M_local_address, &port);
    if (fd == -1) {
        return false;
    }
    // Closes a fresh socket from an earlier move, never the well-known one, which
    // receiveOnWellKnownPort still reads.
    if (M_active_fd != M_well_known_fd) {
        ::close(M_active_fd);
    }
    M_active_fd = fd;
    M_active_port = port;
    return true;
}

std::optional<std::string> UdpPeer::receiveFrom(const int fd, const int timeout_ms)
{
    if (fd == -1) {
        return std::nullopt;
    }
    pollfd p = { fd, POLLIN, 0 };
    int ready = 0;
    do {
        ready = ::poll(&p, 1, timeout_ms);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        return std::nullopt;
    }

    std::vector<char> buf(MAX_DATAGRAM);
    sockaddr_in from;
    socklen_t len = sizeof(from);
    const ssize_t n
        = ::recvfrom(fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr *>(&from), &len);
    // Zero is no error: an empty datagram comes back as an empty string, not as nothing.
    if (n < 0) {
        return std::nullopt;
    }
    // Noted for either socket, so a datagram read on the well-known port also redirects later
    // sends.
    M_client_port = ntohs(from.sin_port);
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::optional<std::string> UdpPeer::receive(const int timeout_ms)
{
    return receiveFrom(M_active_fd, timeout_ms);
}

std::optional<std::string> UdpPeer::receiveText(const int timeout_ms)
{
    std::optional<std::string> data = receive(timeout_ms);
    if (data) {
        // c_str() ends in a NUL of its own, so a datagram without one is kept whole; "(look)" with
        // its NUL shrinks from 7 bytes to 6.
        data->resize(std::strlen(data->c_str()));
    }
    return data;
}

std::optional<std::string> UdpPeer::receiveOnWellKnownPort(const int timeout_ms)
{
    return receiveFrom(M_well_known_fd, timeout_ms);
}

void UdpPeer::drain()
{
    // receiveFrom overwrites the client port with the sender of each discarded datagram; stray
    // ones must not change where sends go.
    const int saved = M_client_port;
    // With timeout 0 poll does not wait, and an empty datagram does not end the loop, as the
    // optional still holds a value.
    while (receiveFrom(M_active_fd, 0)) { }
    if (M_well_known_fd != M_active_fd) {
        while (receiveFrom(M_well_known_fd, 0)) { }
    }
    M_client_port = saved;
}

bool UdpPeer::sendText(const std::string & text)
{
    return sendTextTo(M_client_port, text);
}

bool UdpPeer::sendTextTo(const int port, const std::string & text)
{
    return sendRawTo(port, text + std::string(1, '\0'));
}

bool UdpPeer::sendRaw(const std::string & bytes)
{
    return sendRawTo(M_client_port, bytes);
}

bool UdpPeer::sendRawTo(const int port, const std::string & bytes)
{
    if (M_active_fd == -1 || port <= 0) {
        return false;
    }
    const sockaddr_in to = loopback(port);
    const ssize_t n = ::sendto(M_active_fd, bytes.data(), bytes.size(), 0,
        reinterpret_cast<const sockaddr *>(&to), sizeof(to));
    return n == static_cast<ssize_t>(bytes.size());
}

bool UdpPeer::sendRawFromPortZero(const int port, const std::string & bytes)
{
    // Only a raw socket can forge the source port; the kernel adds the IP header.
    const int fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd == -1) {
        return false;
    }
    std::string packet(8, '\0');
    const std::uint16_t src = 0;
    const std::uint16_t dst = htons(static_cast<std::uint16_t>(port));
    // The UDP length counts the 8 header bytes too: a payload of "zero" gives 12.
    const std::uint16_t length = htons(static_cast<std::uint16_t>(8 + bytes.size()));
    std::memcpy(&packet[0], &src, 2);
    std::memcpy(&packet[2], &dst, 2);
    std::memcpy(&packet[4], &length, 2); // checksum 0: none, allowed over IPv4
    packet += bytes;
    const sockaddr_in to = loopback(0);
    const ssize_t n = ::sendto(
        fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof(to));
    ::close(fd);
    return n == static_cast<ssize_t>(packet.size());
}

} // namespace vorsk_test
