/*
 * Judges a sender against the current destination and writes a limited number of warning lines
 * about rejected ones. judge() changes nothing: the caller moves its port on FOLLOW and calls
 * reportDropped() on DROP.
 */
#include <vorsk/net/peer_filter.h>

#include <algorithm>
#include <ostream>

namespace vorsk {

namespace {

std::ostream & operator<<(std::ostream & os, const SocketEndpoint & e)
{
    return os << ((e.address_ >> 24) & 0xff) << '.' << ((e.address_ >> 16) & 0xff) << '.'
              << ((e.address_ >> 8) & 0xff) << '.' << (e.address_ & 0xff) << ':' << e.port_;
}

} // namespace

PeerFilter::PeerFilter()
    : M_locked(false)
    , M_reported()
    , M_reported_count(0)
    , M_table_full_reported(false)
{
}

PeerFilter::Verdict PeerFilter::judge(
    const SocketEndpoint & sender, const SocketEndpoint & server) const
{
    // With the destination at port 6000, a datagram from the same address but port 6001 is FOLLOW
    // before the lock and DROP after it.
    if (M_locked) {
        return sender == server ? TAKE : DROP;
    }
    return sender.address_ == server.address_ ? FOLLOW : DROP;
}

void PeerFilter::reportDropped(
    const SocketEndpoint & sender, const SocketEndpoint & server, std::ostream & os)
{
    if (wasReported(sender)) {
        return;
    }
    // Senders 1 to 32 are stored and named; the 33rd gets the closing line but no slot, and later
    // new ones get nothing.
    if (M_reported_count < M_reported.size()) {
        M_reported[M_reported_count++] = sender;
        os << "***WARNING*** ignored a datagram from " << sender << ", not the server (" << server
           << "); further ones from there are dropped silently" << std::endl;
        return;
    }
    if (!M_table_full_reported) {
        M_table_full_reported = true;
        os << "***WARNING*** ignored a datagram from " << sender << ", not the server (" << server
           << "); " << MAX_REPORTED
           << " other senders were reported already, datagrams from any further ones are "
              "dropped silently"
           << std::endl;
    }
}

bool PeerFilter::wasReported(const SocketEndpoint & sender) const
{
    // Unused slots hold all-zero endpoints, so the search stops at the end of the filled part.
    const auto end = M_reported.begin() + static_cast<std::ptrdiff_t>(M_reported_count);
    return std::find(M_reported.begin(), end, sender) != end;
}

} // namespace vorsk
