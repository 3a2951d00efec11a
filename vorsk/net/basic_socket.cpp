/*
 * Keeps one IPv4 descriptor and one destination address, with datagram and stream calls over them.
 * open() comes first, since setAddr() uses the socket type it records; bind() and setAddr() close
 * the descriptor when they fail, so a caller can chain the steps with && and then check for -1.
 * setAddr() fills the destination that datagram sends and connects use, and receiving can move its
 * port. Addresses are stored in network byte order and converted to host order when handed out as
 * a SocketEndpoint.
 */
#include <vorsk/net/basic_socket.h>
#include <vorsk/reporter.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vorsk {

struct AddrImpl {
    sockaddr_in addr_;
    // The type given to socket(), reused as the getaddrinfo() hint; -1 until open() is called.
    int socket_type_;

    AddrImpl()
        : socket_type_(-1)
    {
        std::memset(&addr_, 0, sizeof(addr_));
    }
};

BasicSocket::BasicSocket()
    : M_fd(-1)
    , M_dest(new AddrImpl())
{
}

BasicSocket::~BasicSocket()
{
    close();
}

bool BasicSocket::open(const SocketType type)
{
    M_dest->socket_type_ = (type == STREAM_TYPE ? SOCK_STREAM : SOCK_DGRAM);

    M_fd = ::socket(AF_INET, M_dest->socket_type_, 0);
    if (M_fd == -1) {
        // Writing the report can change errno, so the value is saved and put back for
        // reportErrno().
        const int err = errno;
        processReport("basic_socket", Severity::ERROR)
            << "***ERROR*** BasicSocket::open() failed to open a socket.";
        errno = err;
        reportErrno("basic_socket", "socket");
        processReport("basic_socket", Severity::ERROR) << err;
        return false;
    }

    // The coach never execs, but a descriptor must not leak into programs started by others.
    ::fcntl(M_fd, F_SETFD, FD_CLOEXEC);
    return true;
}

bool BasicSocket::bind(const int port)
{
    if (M_fd == -1) {
        return false;
    }

    sockaddr_in my_addr;
    std::memset(&my_addr, 0, sizeof(my_addr));
    my_addr.sin_family = AF_INET;
    my_addr.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 lets the system pick a free local port.
    my_addr.sin_port = htons(static_cast<std::uint16_t>(port));

    if (::bind(M_fd, reinterpret_cast<const sockaddr *>(&my_addr), sizeof(my_addr)) < 0) {
        processReport("basic_socket", Severity::ERROR)
            << "***ERROR*** BasicSocket::bind() failed to bind.";
        close();
        return false;
    }
    return true;
}

bool BasicSocket::setAddr(const char * hostname, const int port)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = M_dest->socket_type_;
    hints.ai_protocol = 0;
    hints.ai_flags = 0;

    addrinfo * res = nullptr;
    // A null hostname becomes a lookup error without calling getaddrinfo(), so it takes the same
    // failure path.
    const int err = (hostname ? ::getaddrinfo(hostname, nullptr, &hints, &res) : EAI_NONAME);
    if (err != 0 || !res) {
        processReport("basic_socket", Severity::ERROR)
            << "***ERROR*** BasicSocket::setAddr() failed to find host ["
            << (hostname ? hostname : "") << "]";
        processReport("basic_socket", Severity::ERROR)
            << "BasicSocket. error " << err << gai_strerror(err);
        close();
        return false;
    }

    M_dest->addr_.sin_family = AF_INET;
    M_dest->addr_.sin_port = htons(static_cast<std::uint16_t>(port));
    // Only the first result is used; the port comes from the argument because the lookup was given
    // no service name.
    M_dest->addr_.sin_addr.s_addr
        = reinterpret_cast<const sockaddr_in *>(res->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(res);
    return true;
}

int BasicSocket::setNonBlocking()
{
    // The current flags are read first so that F_SETFL adds O_NONBLOCK without clearing the
    // others.
    const int flags = ::fcntl(M_fd, F_GETFL, 0);
    if (flags == -1) {
        return -1;
    }
    return ::fcntl(M_fd, F_SETFL, flags | O_NONBLOCK);
}

// A second call does nothing and returns 0, so the destructor can follow an explicit close. The
// destination is wiped too, so setAddr() is needed again after reopening.
int BasicSocket::close()
{
    if (M_fd == -1) {
        return 0;
    }
    const int ret = ::close(M_fd);
    M_fd = -1;
    std::memset(&M_dest->addr_, 0, sizeof(M_dest->addr_));
    return ret;
}

int BasicSocket::sendDatagramPacket(const char * data, const std::size_t len)
{
    const ssize_t n = ::sendto(M_fd, data, len, 0,
        reinterpret_cast<const sockaddr *>(&M_dest->addr_), sizeof(M_dest->addr_));
    if (n < 0 || static_cast<std::size_t>(n) != len) {
        reportErrno("basic_socket", "sendto");
        return -1;
    }
    return static_cast<int>(len);
}

int BasicSocket::receiveDatagramPacket(
    char * buf, const std::size_t len, const bool overwrite_dist_addr)
{
    SocketEndpoint sender;
    const int n = receiveDatagramFrom(buf, len, &sender);
    // With nothing pending, n and the sender's port are both 0, and setDestinationPort() ignores
    // port 0, so the destination stays. Only the port is followed, never the address.
    if (n >= 0 && overwrite_dist_addr) {
        setDestinationPort(sender.port_);
    }
    return n;
}

int BasicSocket::receiveDatagramFrom(char * buf, const std::size_t len, SocketEndpoint * sender)
{
    sockaddr_in from;
    std::memset(&from, 0, sizeof(from));
    socklen_t from_size = sizeof(from);
    *sender = SocketEndpoint();
    const ssize_t n
        = ::recvfrom(M_fd, buf, len, 0, reinterpret_cast<sockaddr *>(&from), &from_size);
    if (n < 0) {
        // An empty datagram also gives 0; a caller tells it from nothing pending by the sender,
        // which stays all zero here.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return 0;
        }
        reportErrno("basic_socket", "recvfrom");
        return -1;
    }
    sender->address_ = ntohl(from.sin_addr.s_addr);
    sender->port_ = ntohs(from.sin_port);
    return static_cast<int>(n);
}

SocketEndpoint BasicSocket::destination() const
{
    SocketEndpoint dest;
    dest.address_ = ntohl(M_dest->addr_.sin_addr.s_addr);
    dest.port_ = ntohs(M_dest->addr_.sin_port);
    return dest;
}

void BasicSocket::setDestinationPort(const std::uint16_t port)
{
    if (port != 0) {
        M_dest->addr_.sin_port = htons(port);
    }
}

int BasicSocket::connectToPresetAddr()
{
    const int ret = ::connect(
        M_fd, reinterpret_cast<const sockaddr *>(&M_dest->addr_), sizeof(M_dest->addr_));
    if (ret == -1) {
        reportErrno("basic_socket", "connect");
    }
    return ret;
}

int BasicSocket::writeToStream(const char * msg, const std::size_t len)
{
    // The count can be less than len, in which case the caller still has the rest to send.
    const ssize_t n = ::send(M_fd, msg, len, 0);
    if (n == -1) {
        reportErrno("basic_socket", "send");
    }
    return static_cast<int>(n);
}

int BasicSocket::readFromStream(char * buf, const std::size_t len)
{
    const ssize_t n = ::recv(M_fd, buf, len, 0);
    if (n == -1) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return 0;
        }
        reportErrno("basic_socket", "recv");
        return -1;
    }
    return static_cast<int>(n);
}

} // namespace vorsk
