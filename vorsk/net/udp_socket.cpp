#include <vorsk/net/udp_socket.h>

namespace vorsk {

UDPSocket::UDPSocket(const char * hostname, const int port)
{
    // Each step closes the socket itself on failure, except the last.
    if (open(DATAGRAM_TYPE) && bind(0) && setAddr(hostname, port) && setNonBlocking() == -1) {
        close();
    }
}

UDPSocket::UDPSocket(const int port)
{
    if (open(DATAGRAM_TYPE) && bind(port) && setNonBlocking() == -1) {
        close();
    }
}

int UDPSocket::send(const char * data, const std::size_t len)
{
    return sendDatagramPacket(data, len);
}

int UDPSocket::receive(char * buf, const std::size_t len)
{
    return receiveDatagramPacket(buf, len, true);
}

} // namespace vorsk
