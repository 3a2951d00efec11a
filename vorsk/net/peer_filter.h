// Which senders a client socket takes datagrams from.
#ifndef VORSK_NET_PEER_FILTER_H
#define VORSK_NET_PEER_FILTER_H

#include <vorsk/net/basic_socket.h>

#include <array>
#include <cstddef>
#include <iosfwd>

namespace vorsk {

/*!
  Decides, for every datagram a client socket receives, whether it comes from the server.

  The server answers a client's first datagram from a port of its own, so until the client
  has recognised that answer any port of the server's address is taken and followed. Once
  the client locks the filter, only the exact address and port it then talks to are taken:
  nobody else on the network can redirect the client's commands or feed it messages.

  Every other sender is dropped and reported once, in one line. The senders already
  reported are kept in a fixed table; when it is full, one more line says so and further
  new senders are dropped without a word, so a flood of forged senders costs no memory.
*/
class PeerFilter {
public:
    enum Verdict {
        TAKE = 0, //!< from the server: take it
        FOLLOW = 1, //!< from the server's address before the lock: take it, answer its port
        DROP = 2, //!< from anyone else
    };

    static constexpr std::size_t MAX_REPORTED = 32;

private:
    bool M_locked;
    std::array<SocketEndpoint, MAX_REPORTED> M_reported;
    std::size_t M_reported_count;
    bool M_table_full_reported;

public:
    PeerFilter();

    Verdict judge(const SocketEndpoint & sender, const SocketEndpoint & server) const;

    //! From now on only the server's exact address and port are taken.
    void lock() { M_locked = true; }
    bool locked() const { return M_locked; }

    //! One line on os the first time a sender is dropped; nothing for a sender reported before.
    void reportDropped(
        const SocketEndpoint & sender, const SocketEndpoint & server, std::ostream & os);

private:
    bool wasReported(const SocketEndpoint & sender) const;
};

} // namespace vorsk

#endif
