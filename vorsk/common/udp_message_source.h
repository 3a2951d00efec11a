// The server's datagrams, inflated when they come deflated.
#ifndef VORSK_COMMON_UDP_MESSAGE_SOURCE_H
#define VORSK_COMMON_UDP_MESSAGE_SOURCE_H

#include <vorsk/common/message_source.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vorsk {

class GZDecompressor;
class UDPSocket;

/*!
  Reads the server's datagrams from a socket shared with the commands' sink. A datagram that
  does not begin with "(" and inflates as a zlib stream is taken as deflated, whether or not
  compression was agreed: the server deflates from the moment it handles a compression
  request, and its answer to the request may be lost on the way.

  Receiving allocates nothing in steady state: the datagram buffer is fixed and the message
  text reserved at construction. Faults are reported to processReporter(). Not thread-safe.
*/
class UdpMessageSource : public MessageSource {
public:
    //! The largest datagram taken in one receive.
    static constexpr std::size_t MAX_MESG = 8192;

private:
    std::shared_ptr<UDPSocket> M_socket;
    // One byte more than a datagram, so a full one can still be terminated.
    char M_datagram[MAX_MESG + 1];
    std::shared_ptr<GZDecompressor> M_decompressor;
    std::string M_text;
    bool M_last_deflated;
    // Messages taken from the socket, so that a loop can tell a wake-up by a datagram the
    // socket refused from an arrival.
    std::uint64_t M_received_count;

public:
    UdpMessageSource();
    ~UdpMessageSource() override;
    UdpMessageSource(const UdpMessageSource &) = delete;
    UdpMessageSource & operator=(const UdpMessageSource &) = delete;

    //! Reads from socket from now on (null: nothing comes).
    void setSocket(std::shared_ptr<UDPSocket> socket);
    //! The socket's descriptor; -1 without one.
    int fd() const;

    /*!
      Takes the next datagram into message(): bytes received, 0 when none is pending (or no
      socket), -1 on error (reported). A datagram longer than MAX_MESG is cut there; a plain
      one ends at its first NUL.
    */
    int recvMessage() override;
    const std::string & message() const override { return M_text; }
    bool lastMessageDeflated() const override { return M_last_deflated; }

    //! From now on only datagrams from the server's current address and port are taken.
    void lockPeer();

    //! Starts a fresh inflate stream when on, drops it when off (one is made when needed).
    void resetInflater(bool on);
    bool hasDecompressor() const { return M_decompressor != nullptr; }

    //! Messages taken so far.
    std::uint64_t receivedCount() const { return M_received_count; }

private:
    //! Inflates the datagram into the message text; false when it is no zlib stream.
    bool inflateDatagram(int n);
};

} // namespace vorsk

#endif
