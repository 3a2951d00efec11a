// An IPv4 socket descriptor with one destination address.
#ifndef VORSK_NET_BASIC_SOCKET_H
#define VORSK_NET_BASIC_SOCKET_H

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vorsk {

struct AddrImpl;

//! An IPv4 address and port, both in host byte order.
struct SocketEndpoint {
    std::uint32_t address_ = 0;
    std::uint16_t port_ = 0;

    bool operator==(const SocketEndpoint & other) const
    {
        return address_ == other.address_ && port_ == other.port_;
    }
};

/*!
  Owns a socket descriptor and the address datagrams go to. Failures are error reports to
  processReporter(); a socket whose construction failed has fd() == -1.
*/
class BasicSocket {
public:
    enum SocketType {
        DATAGRAM_TYPE = 0,
        STREAM_TYPE = 1,
    };

private:
    int M_fd;
    std::unique_ptr<AddrImpl> M_dest;

protected:
    BasicSocket();

    bool open(const SocketType type);
    bool bind(const int port);
    bool setAddr(const char * hostname, const int port);
    int setNonBlocking();

    int sendDatagramPacket(const char * data, const std::size_t len);
    //! 0 when nothing is pending; with overwrite_dist_addr, later sends go to the sender's port.
    int receiveDatagramPacket(char * buf, const std::size_t len, const bool overwrite_dist_addr);
    //! One datagram without retargeting; *sender is the sender, or all zero when nothing came.
    int receiveDatagramFrom(char * buf, const std::size_t len, SocketEndpoint * sender);

    SocketEndpoint destination() const;
    //! Port 0 cannot be answered to, so it never replaces a usable destination.
    void setDestinationPort(const std::uint16_t port);

    int connectToPresetAddr();
    int writeToStream(const char * msg, const std::size_t len);
    int readFromStream(char * buf, const std::size_t len);

public:
    BasicSocket(const BasicSocket &) = delete;
    BasicSocket & operator=(const BasicSocket &) = delete;
    virtual ~BasicSocket();

    int fd() const { return M_fd; }
    bool isOpen() const { return M_fd != -1; }
    int close();

    virtual int send(const char * data, const std::size_t len) = 0;
    virtual int receive(char * buf, const std::size_t len) = 0;
};

} // namespace vorsk

#endif
