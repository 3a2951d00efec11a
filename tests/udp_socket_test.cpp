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
