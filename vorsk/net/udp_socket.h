// The client's datagram socket.
#ifndef VORSK_NET_UDP_SOCKET_H
#define VORSK_NET_UDP_SOCKET_H

#include <vorsk/net/basic_socket.h>

namespace vorsk {

/*!
  A non-blocking UDP socket. Receiving retargets the destination to the sender's port,
  because the server answers a client's first datagram from a port of its own and expects
  every later datagram there.
*/
class UDPSocket : public BasicSocket {
public:
    //! A client socket on any local port whose datagrams go to hostname:port.
    UDPSocket(const char * hostname, const int port);

    //! A socket bound to a local port, with no destination.
    explicit UDPSocket(const int port);

    int send(const char * data, const std::size_t len) override;
    int receive(char * buf, const std::size_t len) override;
};

} // namespace vorsk

#endif
