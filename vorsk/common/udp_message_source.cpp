/*
 * Takes one datagram per call from the shared socket and leaves its text in M_text. recvMessage()
 * tries the inflater only when the first byte is not "(", and falls back to the raw bytes if that
 * fails. The inflater is kept between datagrams until resetInflater() replaces or drops it.
 */
#include <vorsk/common/udp_message_source.h>

#include <vorsk/gz/gzcompressor.h>
#include <vorsk/net/udp_socket.h>

#include <zlib.h>

#include <cstring>
#include <utility>

namespace vorsk {

UdpMessageSource::UdpMessageSource()
    : M_last_deflated(false)
    , M_received_count(0)
{
    std::memset(M_datagram, 0, sizeof(M_datagram));
    M_text.reserve(MAX_MESG);
}

UdpMessageSource::~UdpMessageSource() = default;

void UdpMessageSource::setSocket(std::shared_ptr<UDPSocket> socket)
{
    M_socket = std::move(socket);
}

int UdpMessageSource::fd() const
{
    return M_socket ? M_socket->fd() : -1;
}

int UdpMessageSource::recvMessage()
{
    if (!M_socket) {
        return 0;
    }

    const int n = M_socket->receive(M_datagram, MAX_MESG);
    if (n <= 0) {
        return n;
    }
    ++M_received_count;

    // A plain message begins with its parenthesis; anything else may be deflated.
    M_last_deflated = M_datagram[0] != '(' && inflateDatagram(n);
    if (!M_last_deflated) {
        // With n at most MAX_MESG this index stays within the extra last byte, and the terminator
        // bounds the strlen() below.
        M_datagram[n] = '\0';
        M_text.assign(M_datagram, std::strlen(M_datagram));
    }
    return n;
}

bool UdpMessageSource::inflateDatagram(const int n)
{
    if (!M_decompressor) {
        M_decompressor = std::make_shared<GZDecompressor>();
    }
    const int status = M_decompressor->decompress(M_datagram, n, M_text);
    // Z_BUF_ERROR only says that zlib could make no further progress, so text already inflated
    // still counts. After false, M_text may hold leftovers, which recvMessage() overwrites.
    if ((status != Z_OK && status != Z_BUF_ERROR && status != Z_STREAM_END) || M_text.empty()) {
        return false;
    }
    // The inflated text carries the server's NUL too; the message ends there.
    const std::string::size_type nul = M_text.find('\0');
    if (nul != std::string::npos) {
        M_text.resize(nul);
    }
    return true;
}

void UdpMessageSource::lockPeer()
{
    if (M_socket) {
        M_socket->lockPeer();
    }
}

void UdpMessageSource::resetInflater(const bool on)
{
    if (on) {
        M_decompressor = std::make_shared<GZDecompressor>();
    } else {
        M_decompressor.reset();
    }
}

} // namespace vorsk
