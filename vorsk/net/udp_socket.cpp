#include <vorsk/net/udp_socket.h>

#include <vorsk/reporter.h>

#include <sstream>
#include <string>

namespace vorsk {

namespace {

//! The filter's line about a dropped sender, if it has one, as a warning.
void reportDropped(
    PeerFilter & filter, const SocketEndpoint & sender, const SocketEndpoint & server)
{
    std::ostringstream text;
    filter.reportDropped(sender, server, text);
    std::string line = text.str();
    if (line.empty()) {
        return;
    }
    line.pop_back(); // the filter ends its line; a report is given without the newline
    processReport("udp_socket", Severity::WARNING) << line;
}

} // namespace

UDPSocket::UDPSocket(const char * hostname, const int port)
    : M_client(true)
{
    // Each step closes the socket itself on failure, except the last.
    if (open(DATAGRAM_TYPE) && bind(0) && setAddr(hostname, port) && setNonBlocking() == -1) {
        close();
    }
}

UDPSocket::UDPSocket(const int port)
    : M_client(false)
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
    if (!M_client) {
        return receiveDatagramPacket(buf, len, true);
    }

    for (int dropped = 0; dropped < MAX_DROPPED_PER_RECEIVE; ++dropped) {
        SocketEndpoint sender;
        const int n = receiveDatagramFrom(buf, len, &sender);
        if (n < 0 || (n == 0 && sender == SocketEndpoint())) {
            return n; // an error, or nothing pending
        }
        const SocketEndpoint server = destination();
        switch (M_peer_filter.judge(sender, server)) {
        case PeerFilter::FOLLOW:
            setDestinationPort(sender.port_);
            return n;
        case PeerFilter::TAKE:
            return n;
        case PeerFilter::DROP:
            reportDropped(M_peer_filter, sender, server);
            break;
        }
    }
    return 0;
}

} // namespace vorsk
