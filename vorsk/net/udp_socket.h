// The client's datagram socket.
#ifndef VORSK_NET_UDP_SOCKET_H
#define VORSK_NET_UDP_SOCKET_H

#include <vorsk/net/basic_socket.h>
#include <vorsk/net/peer_filter.h>

namespace vorsk {

/*!
  A non-blocking UDP socket.

  A client socket (made with a host name) listens only to the server. The server answers a
  client's first datagram from a port of its own and expects every later datagram there,
  so until lockPeer() a datagram from any port of the server's address is taken and the
  destination follows its port. lockPeer() fixes the server's address and port as they are
  then: from that moment only datagrams from exactly there are taken. Datagrams from any
  other sender, before the lock or after it, never reach the caller: receive() reads past
  them, reports each sender once on the standard error stream (see PeerFilter), and returns
  0 when nothing from the server is pending. A client that never locks still follows the
  server as before, and still ignores other hosts.

  A socket bound to a local port (no destination) takes every datagram and follows its
  sender's port.
*/
class UDPSocket : public BasicSocket {
public:
    //! At most this many foreign datagrams are read past in one receive(), which then
    //! reports nothing pending, so a flood cannot keep one receive() busy.
    static constexpr int MAX_DROPPED_PER_RECEIVE = 64;

private:
    bool M_client;
    PeerFilter M_peer_filter;

public:
    //! A client socket on any local port whose datagrams go to hostname:port.
    UDPSocket(const char * hostname, const int port);

    //! A socket bound to a local port, with no destination.
    explicit UDPSocket(const int port);

    int send(const char * data, const std::size_t len) override;
    int receive(char * buf, const std::size_t len) override;

    //! From now on only the server's current address and port are listened to.
    void lockPeer() { M_peer_filter.lock(); }
    bool peerLocked() const { return M_peer_filter.locked(); }
};

} // namespace vorsk

#endif
