/*
 * Checks how a datagram's sender is judged against the server's endpoint, and what is written
 * about senders that were dropped. Until the filter is locked a matching address is enough,
 * whatever the port; afterwards the port has to match too. Judging and reporting are separate
 * calls, so the second test reports senders directly, without a verdict first. The filter
 * remembers whom it has reported, which is why that test keeps one filter throughout.
 */
#include <vorsk/net/peer_filter.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

using vorsk::PeerFilter;
using vorsk::SocketEndpoint;

namespace {

// The highest byte is the first part of the dotted address, as the reports print it: 0x0a000207
// comes out as 10.0.2.7.
constexpr std::uint32_t LOCALHOST = 0x7f000001; // 127.0.0.1
constexpr std::uint32_t OTHER_HOST = 0x0a000207; // 10.0.2.7

SocketEndpoint at(const std::uint32_t address, const std::uint16_t port)
{
    SocketEndpoint e;
    e.address_ = address;
    e.port_ = port;
    return e;
}

} // namespace

TEST(PeerFilter, FollowsTheServersAddressUntilLockedThenOnlyItsPort)
{
    struct Case {
        // Whether lock() is called before the sender is judged.
        bool locked;
        SocketEndpoint sender;
        PeerFilter::Verdict verdict;
    };
    const SocketEndpoint server = at(LOCALHOST, 6002);
    // The server's own endpoint gets FOLLOW before the lock and TAKE after it, so the verdict
    // depends on the state as well as on the sender.
    const Case cases[] = {
        { false, at(LOCALHOST, 6002), PeerFilter::FOLLOW },
        { false, at(LOCALHOST, 40312), PeerFilter::FOLLOW }, // the answer to the init
        { false, at(OTHER_HOST, 6002), PeerFilter::DROP },
        { true, at(LOCALHOST, 6002), PeerFilter::TAKE },
        { true, at(LOCALHOST, 40312), PeerFilter::DROP },
        { true, at(LOCALHOST, 0), PeerFilter::DROP },
        { true, at(OTHER_HOST, 6002), PeerFilter::DROP },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(std::to_string(c.locked) + " " + std::to_string(c.sender.address_) + ":"
            + std::to_string(c.sender.port_));
        // A new filter for each case, so that a lock does not carry over to the next.
        PeerFilter filter;
        if (c.locked) {
            filter.lock();
        }
        EXPECT_EQ(filter.locked(), c.locked);
        EXPECT_EQ(filter.judge(c.sender, server), c.verdict);
    }
}

TEST(PeerFilter, EachSenderIsReportedOnceAndTheTableIsBounded)
{
    PeerFilter filter;
    filter.lock();
    const SocketEndpoint server = at(LOCALHOST, 6002);
    // Never cleared, so the later checks see everything written since the start.
    std::ostringstream os;

    filter.reportDropped(at(OTHER_HOST, 40312), server, os);
    filter.reportDropped(at(OTHER_HOST, 40312), server, os);
    EXPECT_EQ(os.str(),
        "***WARNING*** ignored a datagram from 10.0.2.7:40312, not the server (127.0.0.1:6002); "
        "further ones from there are dropped silently\n");

    // A flood of forged senders fills the table once, then says so once, then nothing.
    for (std::uint16_t port = 1; port < 200; ++port) {
        // The first sender holds one place, so ports 1 to 31 fill the 32. Port 32 gets the closing
        // message, and ports 33 to 199 add nothing.
        filter.reportDropped(at(LOCALHOST, port), server, os);
    }
    // A sender already in the table stays silent when the table is full, too.
    filter.reportDropped(at(OTHER_HOST, 40312), server, os);
    const std::string text = os.str();
    std::size_t lines = 0;
    for (const char c : text) {
        lines += (c == '\n');
    }
    // One line for each sender in the table, and one for the closing message.
    EXPECT_EQ(lines, PeerFilter::MAX_REPORTED + 1);
    const std::string last_line = "***WARNING*** ignored a datagram from 127.0.0.1:32, not the "
                                  "server (127.0.0.1:6002); 32 other senders were reported "
                                  "already, datagrams from any further ones are dropped "
                                  "silently\n";
    // Stops the test if the text is too short, since the unsigned subtraction below would wrap
    // around.
    ASSERT_GE(text.size(), last_line.size());
    EXPECT_EQ(text.substr(text.size() - last_line.size()), last_line);
}
