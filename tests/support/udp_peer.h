// A loopback UDP endpoint that plays the server's side of a conversation in tests.
#ifndef VORSK_TEST_SUPPORT_UDP_PEER_H
#define VORSK_TEST_SUPPORT_UDP_PEER_H

#include <support/compressed_samples.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorsk_test {

/*!
  Bound to 127.0.0.1 on an ephemeral port. Every wait is bounded, so a test never hangs.

  Like the real server, it can answer from a fresh port after the first message
  (moveToFreshPort); the client must then follow it. Sends without an explicit port go
  to the last sender seen (clientPort()).
*/
class UdpPeer {
private:
    std::uint32_t M_local_address; // host byte order
    int M_well_known_fd;
    int M_active_fd;
    int M_well_known_port;
    int M_active_port;
    int M_client_port;

public:
    UdpPeer();
    //! Bound to another local address, e.g. "127.0.0.2", to play a stranger on the network.
    explicit UdpPeer(const char * local_address);
    ~UdpPeer();
    UdpPeer(const UdpPeer &) = delete;
    UdpPeer & operator=(const UdpPeer &) = delete;

    //! False when the socket could not be made; every other call then fails.
    bool ok() const { return M_active_fd != -1; }

    //! The port sends come from and receives listen on.
    int port() const { return M_active_port; }

    //! The port the peer was created on (where a client sends first).
    int wellKnownPort() const { return M_well_known_port; }

    //! The sender port of the last datagram received; 0 before any.
    int clientPort() const { return M_client_port; }

    //! Sends and receives from now on use a new ephemeral port; the old one stays open.
    bool moveToFreshPort();

    //! One datagram as raw bytes, or nothing after timeout_ms.
    std::optional<std::string> receive(int timeout_ms = 2000);

    //! One datagram cut at its first NUL (the client ends its commands with one).
    std::optional<std::string> receiveText(int timeout_ms = 2000);

    //! One datagram that arrived at the well-known port after moveToFreshPort.
    std::optional<std::string> receiveOnWellKnownPort(int timeout_ms = 2000);

    //! Throws away whatever is pending on both ports.
    void drain();

    //! Text followed by a NUL, as the server sends it, to the last sender.
    bool sendText(const std::string & text);
    bool sendTextTo(int port, const std::string & text);

    //! Bytes exactly as given (may contain NULs, need not end with one).
    bool sendRaw(const std::string & bytes);
    bool sendRawTo(int port, const std::string & bytes);

    //! Sends from source port 0 through a raw socket; false when not permitted here.
    bool sendRawFromPortZero(int port, const std::string & bytes);

private:
    std::optional<std::string> receiveFrom(int fd, int timeout_ms);
};

} // namespace vorsk_test

#endif
