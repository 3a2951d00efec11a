/*
 * Runs BasicClient against a UDP peer on the loopback address, or against a record file, and
 * checks its event loop, settings, traffic and offline log. In the loop tests run() calls the
 * hooks of a scripted agent, which read through the same client, note what they got and steer the
 * run: the start hook connects, and a time-out hook ends the loop by marking the server as gone or
 * by setting a stop flag. The traffic tests use no agent and poll the non-blocking client against
 * a deadline instead.
 */
#include <vorsk/common/basic_client.h>
#include <vorsk/common/soccer_agent.h>
#include <vorsk/gz/gzcompressor.h>
#include <vorsk/net/udp_socket.h>

#include <support/udp_peer.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using vorsk::BasicClient;
using vorsk_test::UdpPeer;

namespace {

//! An agent whose reactions each test scripts; it records what the client made it do.
class ScriptedAgent : public vorsk::SoccerAgent {
public:
    std::function<bool()> on_start;
    std::function<bool()> on_start_offline;
    std::function<void(int, int)> on_timeout;

    // Count and waited milliseconds of each time-out, in order; { 2, 20 } is the second one in a
    // row at an interval of 10 ms.
    std::vector<std::pair<int, int>> timeouts;
    std::vector<std::string> messages;
    // Results of recvMessage(), kept in step with messages: the same index in both belongs to the
    // same message.
    std::vector<int> received_sizes;
    int exits = 0;
    int wakeups = 0;
    bool leave_unread = false; // as if every datagram were refused by the socket

    void attach(BasicClient & client)
    {
        const char * argv[] = { "test" };
        testing::internal::CaptureStdout(); // the library banner
        init(&client, 1, argv);
        // The text is dropped, but the call is needed: gtest allows one stdout capture at a time,
        // so one left open would make the next attach() abort.
        testing::internal::GetCapturedStdout();
    }

protected:
    bool initImpl(vorsk::CmdLineParser &) override { return true; }
    // An unset hook counts as a refusal, since && stops before an empty std::function is called,
    // which would throw. The refused replay at the end of these tests relies on the same rule for
    // the offline hook.
    bool handleStart() override { return on_start && on_start(); }
    bool handleStartOffline() override { return on_start_offline && on_start_offline(); }

    void handleMessage() override
    {
        ++wakeups;
        if (leave_unread) {
            return;
        }
        int n = 0;
        // Several datagrams can be waiting at one wake-up, so this reads until the client reports
        // nothing more (0) or an error (below 0).
        while ((n = M_client->recvMessage()) > 0) {
            received_sizes.push_back(n);
            messages.push_back(M_client->message());
        }
    }

    void handleMessageOffline() override
    {
        // Takes one record for each call instead of draining, so the loop decides after each
        // record whether to go on.
        const int n = M_client->recvMessage();
        if (n > 0) {
            received_sizes.push_back(n);
            messages.push_back(M_client->message());
        }
    }

    void handleTimeout(const int count, const int waited) override
    {
        // Stored before the hook runs, so a hook that looks at timeouts.size() already counts the
        // current time-out.
        timeouts.emplace_back(count, waited);
        if (on_timeout) {
            on_timeout(count, waited);
        }
    }

    void handleExit() override { ++exits; }
};

//! Receives on a non-blocking client with a bounded wait.
int recvWithin(BasicClient & client, const int timeout_ms = 2000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int n = 0;
    // The receive comes before the deadline test, so at least one attempt is made even with a wait
    // of 0. A negative result ends the wait at once; a returned 0 means that nothing came in time.
    while ((n = client.recvMessage()) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return n;
}

std::string tempPath(const std::string & name)
{
    // The process id keeps test programs that run at the same time from writing to each other's
    // files.
    return testing::TempDir() + "vorsk_basic_client_" + name + "_" + std::to_string(::getpid());
}

std::string readFile(const std::string & path)
{
    std::ifstream in(path);
    std::ostringstream os;
    // Inserting an empty buffer sets the fail bit of os but leaves its text empty, so an empty
    // file reads as "".
    os << in.rdbuf();
    return os.str();
}

std::string inflateFresh(const std::string & datagram)
{
    std::string out;
    // A new decompressor knows nothing of earlier datagrams, so the text comes out right only if
    // this datagram is a zlib stream of its own.
    vorsk::GZDecompressor().decompress(datagram.data(), static_cast<int>(datagram.size()), out);
    return out;
}

} // namespace

// ---- the loop --------------------------------------------------------------------------

TEST(BasicClientLoop, TimeoutsCountSinceTheLastArrival)
{
    UdpPeer server;
    BasicClient client;
    ScriptedAgent agent;
    agent.attach(client);
    agent.on_start = [&] {
        return client.connectTo("127.0.0.1", server.port(), 10) && client.sendMessage("(init)") > 0;
    };
    agent.on_timeout = [&](const int, const int) {
        // The total number of time-outs picks the step, because the count argument starts again:
        // the fourth call gets count 1.
        switch (agent.timeouts.size()) {
        case 3:
            // Something arrives: the counters start again.
            ASSERT_EQ(server.receiveText(), "(init)");
            ASSERT_TRUE(server.sendText("(see 1)"));
            break;
        case 4:
            // A new interval counts from the next wait on.
            client.setIntervalMSec(30);
            break;
        case 6:
            client.setServerAlive(false);
            break;
        }
    };

    client.run(&agent);

    // The message after { 3, 30 } resets both numbers. The fourth wait still lasts 10 ms; then the
    // interval of 30 is added to what was waited before: 10 + 30 = 40, 40 + 30 = 70.
    const std::vector<std::pair<int, int>> expected
        = { { 1, 10 }, { 2, 20 }, { 3, 30 }, { 1, 10 }, { 2, 40 }, { 3, 70 } };
    EXPECT_EQ(agent.timeouts, expected);
    EXPECT_EQ(agent.messages, std::vector<std::string> { "(see 1)" });
    EXPECT_EQ(agent.exits, 1);
}

// In the first case the hook itself refuses. In the second it returns true although connectTo()
// failed, so run() has to notice from the client's own state that there is nothing to wait for.
TEST(BasicClientLoop, AFailedStartGoesStraightToExit)
{
    struct Case {
        const char * what;
        const char * host;
        bool start_result;
        std::string error;
    };
    const std::vector<Case> cases = {
        { "handleStart refuses", "127.0.0.1", false, "" },
        { "no connection", "bad..name", true,
            "BasicClinet::connectTo() Failed to create connection.\n" },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.what);
        BasicClient client;
        ScriptedAgent agent;
        agent.attach(client);
        agent.on_start = [&] {
            client.connectTo(c.host, 6000, 10);
            return c.start_result;
        };
        testing::internal::CaptureStderr();
        client.run(&agent);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(agent.timeouts.empty());
        EXPECT_EQ(agent.exits, 1);
        // Compares the end of stderr, so lines printed earlier do not matter. The size test keeps
        // substr() from throwing when less was printed than expected. With an empty expected text
        // the tail is empty too, so that case checks nothing about stderr.
        EXPECT_EQ(
            err.substr(err.size() < c.error.size() ? 0 : err.size() - c.error.size()), c.error);
    }
}

TEST(BasicClientLoop, StopFlagEndsTheLoopWithoutExit)
{
    UdpPeer server;
    BasicClient client;
    ScriptedAgent agent;
    agent.attach(client);
    // This is the type a signal handler may write. The client gets its address, so it must outlive
    // run().
    volatile std::sig_atomic_t stop = 0;
    client.setStopFlag(&stop);
    agent.on_start = [&] { return client.connectTo("127.0.0.1", server.port(), 10); };
    agent.on_timeout = [&](const int count, const int) {
        if (count == 2) {
            // Set from inside the hook, without raising a signal. The loop must see it before the
            // next wait, so no third time-out is recorded.
            stop = SIGTERM;
        }
    };
    client.run(&agent);
    EXPECT_EQ(agent.timeouts.size(), 2u);
    EXPECT_EQ(agent.exits, 0); // the flag's owner finishes the agent
    // The flag ends the loop without marking the server as gone, unlike setServerAlive(false) in
    // the other tests.
    EXPECT_TRUE(client.isServerAlive());
}

TEST(BasicClientLoop, StrangersCannotHoldOffTheTimeouts)
{
    UdpPeer server;
    UdpPeer neighbour;
    BasicClient client;
    ScriptedAgent agent;
    agent.attach(client);
    // Written by the start hook and read by the flood thread, hence atomic. While it is 0 the
    // thread sends nothing.
    std::atomic<int> client_port { 0 };
    agent.on_start = [&] {
        if (!client.connectTo("127.0.0.1", server.port(), 10) || client.sendMessage("(init)") <= 0
            || !server.receive()) {
            return false;
        }
        // The peer is locked before the port is published to the flood thread, so no stranger's
        // datagram can reach a client that would still follow it.
        client.lockPeer();
        client_port = server.clientPort();
        return true;
    };

    // A neighbour sends bursts of more than one receive reads past, far more often than the
    // interval, for two seconds at most.
    std::atomic<bool> stop { false };
    // Becomes true when the thread has left its loop, whether by the stop flag or because the two
    // seconds ran out.
    std::atomic<bool> flood_over { false };
    std::thread flood([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!stop && std::chrono::steady_clock::now() < until) {
            for (int i = 0; client_port != 0 && i < 2 * vorsk::UDPSocket::MAX_DROPPED_PER_RECEIVE;
                 ++i) {
                neighbour.sendTextTo(client_port, "(think)");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        flood_over = true;
    });
    bool flooded_at_last_timeout = false;
    agent.on_timeout = [&](const int count, const int) {
        if (count == 5) {
            // Noted before the loop ends, to prove that the fifth time-out came during the flood
            // and not after it had dried up.
            flooded_at_last_timeout = !flood_over;
            client.setServerAlive(false);
        }
    };
    testing::internal::CaptureStderr();
    client.run(&agent);
    stop = true;
    // The thread uses locals of this test by reference, and destroying a joinable std::thread ends
    // the program, so it is joined before anything is checked.
    flood.join();
    const std::string err = testing::internal::GetCapturedStderr();

    // The time-outs came one interval after the other while the flood went on.
    const std::vector<std::pair<int, int>> expected
        = { { 1, 10 }, { 2, 20 }, { 3, 30 }, { 4, 40 }, { 5, 50 } };
    EXPECT_EQ(agent.timeouts, expected);
    EXPECT_TRUE(flooded_at_last_timeout);
    EXPECT_TRUE(agent.messages.empty());
    // The whole of stderr is compared, so a second warning for the same sender would fail here,
    // however many datagrams were dropped.
    EXPECT_EQ(err,
        "***WARNING*** ignored a datagram from 127.0.0.1:" + std::to_string(neighbour.port())
            + ", not the server (127.0.0.1:" + std::to_string(server.port())
            + "); further ones from there are dropped silently\n");
}

TEST(BasicClientLoop, ASocketThatStaysReadableCannotHoldOffTheTimeouts)
{
    // What a flood faster than the drain looks like to the loop: the socket is readable
    // at every wait and no message is taken.
    UdpPeer server;
    BasicClient client;
    ScriptedAgent agent;
    agent.attach(client);
    // The "(think)" sent by the start hook stays in the socket, so each wait returns at once. Such
    // a wake-up takes no message and must not reset the time-out count.
    agent.leave_unread = true;
    agent.on_start = [&] {
        return client.connectTo("127.0.0.1", server.port(), 10) && client.sendMessage("(init)") > 0
            && server.receive() && server.sendText("(think)");
    };
    agent.on_timeout = [&](const int count, const int) {
        if (count == 3) {
            client.setServerAlive(false);
        }
    };
    client.run(&agent);
    const std::vector<std::pair<int, int>> expected = { { 1, 10 }, { 2, 20 }, { 3, 30 } };
    EXPECT_EQ(agent.timeouts, expected);
    // More wake-ups than time-outs show that the socket really was readable while the intervals
    // ran out.
    EXPECT_GT(agent.wakeups, 3);
}

TEST(BasicClientSettings, IntervalAndCompressionRefusals)
{
    BasicClient client;
    const std::vector<std::pair<long, std::string>> intervals = {
        { 0, "***ERROR*** interval msec must be positive value. [0]\n" },
        { -5, "***ERROR*** interval msec must be positive value. [-5]\n" },
        { 9, "***ERROR*** interval msec should be more than or equal 10. [9]\n" },
        { 10, "" },
        { 250, "" },
    };
    // Follows the last accepted value: a refused one must leave the interval alone. It stays 10
    // through 0, -5 and 9, and ends at 250.
    long current = client.intervalMSec();
    EXPECT_EQ(current, 10);
    for (const auto & c : intervals) {
        testing::internal::CaptureStderr();
        client.setIntervalMSec(c.first);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.second) << c.first;
        // An empty error text marks the value as one the client accepts.
        if (c.second.empty()) {
            current = c.first;
        }
        EXPECT_EQ(client.intervalMSec(), current);
    }

    struct Level {
        int level;
        // The level in force before the call. A refused level returns the current one and changes
        // nothing: after 3, both 10 and -1 return 3.
        int returned;
        std::string error;
        // Whether compressor and decompressor exist after the call; they come and go together, and
        // level 0 removes both.
        bool objects;
    };
    // The rows run in order on one client, so each depends on the level the row before it left
    // behind.
    const std::vector<Level> levels = {
        { 3, 0, "", true },
        { 10, 3, "***ERROR*** unsupported compression level 10\n", true },
        { -1, 3, "***ERROR*** unsupported compression level -1\n", true },
        { 0, 3, "", false },
        { 9, 0, "", true },
        { 0, 9, "", false },
        { 0, 0, "", false },
    };
    for (const Level & l : levels) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(client.setCompressionLevel(l.level), l.returned) << l.level;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), l.error);
        EXPECT_EQ(client.hasCompressor(), l.objects);
        EXPECT_EQ(client.hasDecompressor(), l.objects);
    }
}

// ---- sending and receiving -------------------------------------------------------------

TEST(BasicClientTraffic, PlainMessagesKeepTheirBoundsAndFollowTheServer)
{
    UdpPeer server;
    BasicClient client;
    ASSERT_TRUE(client.connectTo("127.0.0.1", server.port(), 10));
    EXPECT_TRUE(client.isServerAlive());
    EXPECT_EQ(client.recvMessage(), 0);

    // Six characters and the terminating NUL, which is sent as well.
    EXPECT_EQ(client.sendMessage("(init)"), 7);
    EXPECT_EQ(server.receive(), std::string("(init)\0", 7));

    // The server answers from its own port and is followed there.
    ASSERT_TRUE(server.moveToFreshPort());
    // Strings with a NUL inside are built with an explicit length, since a plain literal would end
    // at the first NUL.
    const std::vector<std::pair<std::string, std::string>> datagrams = {
        { std::string("(init l ok)\0", 12), "(init l ok)" },
        { std::string("(a)\0(b)", 7), "(a)" }, // cut at the NUL
        { "no nul at all", "no nul at all" }, // terminated after the last byte
        { std::string(8192, 'x'), std::string(8192, 'x') }, // a full buffer without NUL
        { std::string(9000, 'y'), std::string(8192, 'y') }, // the rest of the datagram is lost
    };
    for (const auto & d : datagrams) {
        ASSERT_TRUE(server.sendRaw(d.first));
        // The result counts the bytes read, not the text: "(a)\0(b)" gives 7 while the message is
        // "(a)", and 9000 bytes give 8192.
        EXPECT_EQ(
            recvWithin(client), static_cast<int>(std::min<std::size_t>(d.first.size(), 8192)));
        EXPECT_EQ(client.message(), d.second);
    }
    EXPECT_EQ(client.recvMessage(), 0);
    // A receive that finds nothing leaves the last message in place.
    EXPECT_EQ(client.message(), std::string(8192, 'y'));

    EXPECT_EQ(client.sendMessage("(bye)"), 6);
    EXPECT_EQ(server.receiveText(), "(bye)");
    // Nothing may arrive at the old port within 10 ms, because the client now answers to the port
    // the server last sent from.
    EXPECT_FALSE(server.receiveOnWellKnownPort(10));
}

TEST(BasicClientTraffic, CompressedBothWaysWithTheRealCaptures)
{
    UdpPeer server;
    BasicClient client;
    ASSERT_TRUE(client.connectTo("127.0.0.1", server.port(), 10));
    // The request itself leaves as plain text, 15 characters and the NUL, because the level is set
    // only after the server has it.
    ASSERT_EQ(client.sendMessage("(compression 1)"), 16);
    ASSERT_TRUE(server.receive());
    client.setCompressionLevel(1);

    // Each command is its own zlib stream with the text and its NUL.
    for (const char * command : { "(eye on)", "(team_names)", "(check_ball)" }) {
        const int sent = client.sendMessage(command);
        const auto datagram = server.receive();
        ASSERT_TRUE(datagram);
        // With compression on, the result is the size of the deflated datagram, not of the
        // command.
        EXPECT_EQ(sent, static_cast<int>(datagram->size()));
        EXPECT_EQ(datagram->substr(0, 2), "\x78\x01");
        EXPECT_EQ(inflateFresh(*datagram), std::string(command) + '\0');
    }

    const auto samples = vorsk_test::realCompressedDatagrams();
    // Guards the loop below, which would pass without testing anything if the list were empty.
    ASSERT_EQ(samples.size(), 21u);
    for (const auto & s : samples) {
        ASSERT_TRUE(server.sendRaw(s.first));
        EXPECT_EQ(recvWithin(client), static_cast<int>(s.first.size()));
        std::string text = client.message();
        if (!text.empty() && text.back() == '\n') { // team_names ends with one
            text.pop_back();
        }
        EXPECT_EQ(text, s.second);
    }

    // Garbage never breaks the next datagram.
    std::string noise(8192, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) {
        // A fixed formula gives the same noise on each run: 7, 138, 13 and so on.
        noise[i] = static_cast<char>((i * 131 + 7) & 0xff);
    }
    for (const std::string & junk :
        { noise, std::string("\x78\x01\xff", 3), std::string(8192, 'x') }) {
        ASSERT_TRUE(server.sendRaw(junk));
        // Junk is still reported with its size on the wire, not as an error; the good datagram
        // after it shows that the decompressor has recovered.
        EXPECT_EQ(recvWithin(client), static_cast<int>(junk.size()));
        ASSERT_TRUE(server.sendRaw(samples[1].first));
        EXPECT_GT(recvWithin(client), 0);
        EXPECT_EQ(client.message(), "(think)");
    }

    // Level 0 returns to plain text.
    EXPECT_EQ(client.setCompressionLevel(0), 1);
    EXPECT_EQ(client.sendMessage("(done)"), 7);
    EXPECT_EQ(server.receive(), std::string("(done)\0", 7));
}

TEST(BasicClientTraffic, OfflineModeSendsNothing)
{
    BasicClient client;
    client.setClientMode(BasicClient::OFFLINE);
    // The same host makes connectTo() fail in the loop test, so success here means that no
    // connection was tried.
    EXPECT_TRUE(client.connectTo("bad..name", 6000, 10));
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(client.sendMessage("(init)"), 1);
}

// ---- the offline client log ------------------------------------------------------------

TEST(BasicClientOfflineLog, RecordsWhatArrivesAndTheDecisionPoints)
{
    const std::string path = tempPath("record");
    {
        UdpPeer server;
        BasicClient client;
        ASSERT_TRUE(client.connectTo("127.0.0.1", server.port(), 10));
        client.printOfflineThink(); // no log yet: nothing happens
        client.sendMessage("(init)");
        ASSERT_TRUE(server.receive());

        // What arrived before the log opened is its first line.
        server.sendText("(init l ok)");
        ASSERT_GT(recvWithin(client), 0);
        ASSERT_TRUE(client.openOfflineLog(path));
        // Read while the client still has the log open, so this first line must reach the file
        // during openOfflineLog().
        EXPECT_EQ(readFile(path), "(init l ok)\n");

        server.sendText("(see_global 0)");
        ASSERT_GT(recvWithin(client), 0);
        client.printOfflineThink();
        // The record keeps this newline and adds its own, which leaves an empty line in the file;
        // the replay skips such lines.
        server.sendText("(ok team_names (team l A) (team r B))\n"); // a newline inside
        ASSERT_GT(recvWithin(client), 0);
        client.setCompressionLevel(9); // logged as inflated text
        const auto samples = vorsk_test::realCompressedDatagrams();
        server.sendRaw(samples[2].first);
        ASSERT_GT(recvWithin(client), 0);
        // Lines are flushed when the client goes.
    }
    const std::string third = vorsk_test::realCompressedDatagrams()[2].second;
    EXPECT_EQ(readFile(path),
        "(init l ok)\n(see_global 0)\n(think)\n(ok team_names (team l A) (team r B))\n\n" + third
            + "\n");

    // Opening again truncates.
    {
        BasicClient client;
        // This client has received nothing, so there is no first line to write and the file stays
        // empty.
        ASSERT_TRUE(client.openOfflineLog(path));
    }
    EXPECT_EQ(readFile(path), "");
    std::remove(path.c_str());

    BasicClient client;
    EXPECT_FALSE(client.openOfflineLog("/nonexistent-dir/x/offline.log"));
}

TEST(BasicClientOfflineLog, ReplaysRecordsOnlyAndEndsAtTheEnd)
{
    const std::string path = tempPath("replay");
    // The temporary stream closes the file at the end of this statement, before the replay opens
    // it. The empty lines and the missing last newline are part of the test.
    std::ofstream(path) << "(init l ok)\n\n(see_global 1)\n\n\n(think)\n(hear 1 referee play_on)";

    BasicClient client;
    client.setClientMode(BasicClient::OFFLINE);
    ScriptedAgent agent;
    agent.attach(client);
    agent.on_start_offline = [&] {
        // An offline client does not count as alive by itself, so the hook says so before the loop
        // starts.
        client.setServerAlive(true);
        return client.openOfflineLog(path);
    };
    client.run(&agent);

    EXPECT_EQ(agent.messages,
        (std::vector<std::string> {
            "(init l ok)", "(see_global 1)", "(think)", "(hear 1 referee play_on)" }));
    // Lengths of the text alone, without newline or NUL: "(init l ok)" is 11.
    EXPECT_EQ(agent.received_sizes, (std::vector<int> { 11, 14, 7, 24 }));
    // The end of the record marks the server as gone, which ends the loop by the normal way
    // through handleExit().
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(agent.exits, 1);
    EXPECT_EQ(client.recvMessage(), 0);

    // A refused offline start replays nothing.
    BasicClient other;
    other.setClientMode(BasicClient::OFFLINE);
    ScriptedAgent refusing;
    refusing.attach(other);
    other.run(&refusing);
    EXPECT_TRUE(refusing.messages.empty());
    EXPECT_EQ(refusing.exits, 1);
    std::remove(path.c_str());
}
