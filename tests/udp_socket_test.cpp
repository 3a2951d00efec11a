#include <vorsk/net/udp_socket.h>

#include <support/udp_peer.h>

#include <gtest/gtest.h>

#include <poll.h>

#include <string>

using vorsk::UDPSocket;
using vorsk_test::UdpPeer;

namespace {

bool waitReadable(const int fd, const int timeout_ms = 2000)
{
    pollfd p = { fd, POLLIN, 0 };
    return ::poll(&p, 1, timeout_ms) == 1;
}

std::string receiveOne(UDPSocket & socket)
{
    char buf[256];
    if (!waitReadable(socket.fd())) {
        return "<timeout>";
    }
    const int n = socket.receive(buf, sizeof(buf));
    return n > 0 ? std::string(buf, n) : "<" + std::to_string(n) + ">";
}

} // namespace

TEST(UDPSocket, FollowsTheSenderPortButNotPortZero)
{
    UdpPeer server;
    ASSERT_TRUE(server.ok());
    UDPSocket client("127.0.0.1", server.port());
    ASSERT_TRUE(client.isOpen());

    ASSERT_EQ(client.send("(init)", 7), 7);
    EXPECT_EQ(server.receive(), std::string("(init)\0", 7));
    ASSERT_NE(server.clientPort(), 0);

    // The answer comes from another port; from then on the client talks to that port.
    ASSERT_TRUE(server.moveToFreshPort());
    ASSERT_TRUE(server.sendText("(init l ok)"));
    EXPECT_EQ(receiveOne(client), std::string("(init l ok)\0", 12));
    ASSERT_EQ(client.send("(eye on)", 9), 9);
    EXPECT_EQ(server.receiveText(), "(eye on)");
    EXPECT_FALSE(server.receiveOnWellKnownPort(20));

    // A datagram claiming source port 0 leaves the destination alone.
    if (!server.sendRawFromPortZero(server.clientPort(), "zero")) {
        GTEST_SKIP() << "raw sockets are not permitted here";
    }
    EXPECT_EQ(receiveOne(client), "zero");
    ASSERT_EQ(client.send("(look)", 7), 7);
    EXPECT_EQ(server.receiveText(), "(look)");
}

TEST(UDPSocket, NothingPendingIsZeroAndSilent)
{
    UdpPeer server;
    UDPSocket client("localhost", server.port());
    ASSERT_TRUE(client.isOpen());
    char buf[16];
    testing::internal::CaptureStderr();
    EXPECT_EQ(client.receive(buf, sizeof(buf)), 0);
    EXPECT_EQ(client.receive(buf, sizeof(buf)), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(UDPSocket, UnresolvableHostLeavesTheSocketClosed)
{
    // A malformed name fails in the resolver itself, without asking any name server.
    testing::internal::CaptureStderr();
    UDPSocket client("bad..name", 6000);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(client.fd(), -1);
    EXPECT_FALSE(client.isOpen());
    EXPECT_TRUE(testing::internal::RE::FullMatch(err,
        "\\*\\*\\*ERROR\\*\\*\\* BasicSocket::setAddr\\(\\) failed to find host "
        "\\[bad\\.\\.name\\]\n"
        "BasicSocket\\. error -?[0-9]+[A-Za-z].*\n"))
        << err;
}

TEST(UDPSocket, ClosedSocketFailsLoudly)
{
    UDPSocket local(0);
    ASSERT_TRUE(local.isOpen());
    EXPECT_EQ(local.close(), 0);
    EXPECT_EQ(local.fd(), -1);
    EXPECT_EQ(local.close(), 0);

    char buf[8];
    testing::internal::CaptureStderr();
    EXPECT_EQ(local.send("x", 1), -1);
    EXPECT_EQ(local.receive(buf, sizeof(buf)), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("sendto: "), std::string::npos) << err;
    EXPECT_NE(err.find("recvfrom: "), std::string::npos) << err;
}

TEST(UDPSocket, OnceLockedListensOnlyToTheServer)
{
    UdpPeer server;
    UdpPeer neighbour; // another program on the server's host
    UdpPeer stranger("127.0.0.2"); // another host
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(neighbour.ok());
    ASSERT_TRUE(stranger.ok()) << "127.0.0.2 cannot be bound here";
    UDPSocket client("127.0.0.1", server.port());
    ASSERT_TRUE(client.isOpen());
    ASSERT_EQ(client.send("(init)", 7), 7);
    ASSERT_TRUE(server.receive());
    const int client_port = server.clientPort();

    testing::internal::CaptureStderr();
    // Another host is never heard, also before the server has answered; the receive reads
    // past it to the server's answer, from a fresh port, which is followed.
    ASSERT_TRUE(stranger.sendTextTo(client_port, "(think)"));
    ASSERT_TRUE(server.moveToFreshPort());
    ASSERT_TRUE(server.sendText("(init l ok)"));
    EXPECT_EQ(receiveOne(client), std::string("(init l ok)\0", 12));
    EXPECT_FALSE(client.peerLocked());
    client.lockPeer();
    EXPECT_TRUE(client.peerLocked());

    // Locked: another port of the server's host and the stranger again are read past.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(neighbour.sendTextTo(client_port, "(think)"));
        ASSERT_TRUE(stranger.sendTextTo(client_port, "(think)"));
    }
    ASSERT_TRUE(server.sendText("(see 1)"));
    EXPECT_EQ(receiveOne(client), std::string("(see 1)\0", 8));
    char buf[16];
    EXPECT_EQ(client.receive(buf, sizeof(buf)), 0);

    // Commands still go to the server's port, and to nobody else.
    ASSERT_EQ(client.send("(done)", 7), 7);
    EXPECT_EQ(server.receiveText(), "(done)");
    EXPECT_FALSE(neighbour.receive(20));
    EXPECT_FALSE(stranger.receive(20));

    const std::string err = testing::internal::GetCapturedStderr();
    const std::string tail = "; further ones from there are dropped silently\n";
    const std::string expected
        = "***WARNING*** ignored a datagram from 127.0.0.2:" + std::to_string(stranger.port())
        + ", not the server (127.0.0.1:" + std::to_string(server.wellKnownPort()) + ")" + tail
        + "***WARNING*** ignored a datagram from 127.0.0.1:" + std::to_string(neighbour.port())
        + ", not the server (127.0.0.1:" + std::to_string(server.port()) + ")" + tail;
    EXPECT_EQ(err, expected);
}

TEST(UDPSocket, AFloodOfStrangersCannotKeepOneReceiveBusy)
{
    UdpPeer server;
    UdpPeer neighbour;
    UDPSocket client("127.0.0.1", server.port());
    ASSERT_TRUE(client.isOpen());
    ASSERT_EQ(client.send("(init)", 7), 7);
    ASSERT_TRUE(server.receive());
    client.lockPeer();

    const int flood = UDPSocket::MAX_DROPPED_PER_RECEIVE + 5;
    for (int i = 0; i < flood; ++i) {
        ASSERT_TRUE(neighbour.sendTextTo(server.clientPort(), "(think)"));
    }
    ASSERT_TRUE(server.sendText("(see 1)"));
    ASSERT_TRUE(waitReadable(client.fd()));

    testing::internal::CaptureStderr();
    char buf[16];
    EXPECT_EQ(client.receive(buf, sizeof(buf)), 0); // read past as many as it may, then stops
    EXPECT_EQ(client.receive(buf, sizeof(buf)), 8); // the rest of the flood, then the server
    EXPECT_EQ(std::string(buf, 8), std::string("(see 1)\0", 8));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err; // one line for the whole flood
}
