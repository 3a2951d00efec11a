#include <support/child_process.h>
#include <support/udp_peer.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

using vorsk_test::ChildProcess;
using vorsk_test::sampleCoachPath;
using vorsk_test::UdpPeer;

namespace {

const std::string LIBRARY_RULE = std::string(66, '*') + "\n";
const std::string PROGRAM_RULE = "\n" + std::string(65, '*') + "\n";

bool waitForOutput(
    const ChildProcess & child, const std::string & text, const int timeout_ms = 3000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (child.out().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

TEST(MainCoach, SignalsFinishTheAgentAndExitWithOne)
{
    for (const int sig : { SIGINT, SIGTERM, SIGHUP }) {
        SCOPED_TRACE(sig);
        UdpPeer server;
        ChildProcess coach(
            { sampleCoachPath(), "--host", "127.0.0.1", "--port", std::to_string(server.port()),
                "--interval-msec", "10", "--server-wait-msec", "60000" });
        ASSERT_TRUE(coach.started());
        ASSERT_EQ(server.receiveText(5000), "(init vorsk (version 14))");
        ASSERT_TRUE(server.moveToFreshPort());
        ASSERT_TRUE(server.sendText("(init l ok)"));
        ASSERT_TRUE(waitForOutput(coach, "(init l ok)\n")) << coach.out();

        ASSERT_TRUE(coach.signal(sig));
        EXPECT_EQ(coach.wait(), 1);
        EXPECT_EQ(coach.err(), "Killed. Exiting...\n");
        const std::string out = coach.out();
        EXPECT_EQ(out.substr(out.size() - 17), "spine: finished.\n") << out;
        EXPECT_EQ(out.find("spine: finished."), out.size() - 17) << "finished twice";
        // Finishing says goodbye while the server is alive, to the port it answered from.
        EXPECT_EQ(server.receiveText(), "(bye)");
    }
}

TEST(MainCoach, HelpStopsBeforeTheProgramBanner)
{
    ChildProcess coach({ sampleCoachPath(), "--help" });
    ASSERT_TRUE(coach.started());
    EXPECT_EQ(coach.wait(), 1);
    const std::string out = coach.out();
    EXPECT_EQ(out.substr(0, LIBRARY_RULE.size()), LIBRARY_RULE);
    EXPECT_NE(out.find("\n Spine options:\n  --help (=off)"), std::string::npos) << out;
    EXPECT_EQ(out.find(PROGRAM_RULE), std::string::npos);
}

TEST(MainCoach, ReplaysAnOfflineClientLog)
{
    const std::string path
        = testing::TempDir() + "vorsk_main_offline_" + std::to_string(::getpid());
    std::ofstream(path) << "(init l ok)\n\n(see_global 0)\n(think)\n";
    ChildProcess coach({ sampleCoachPath(), "--offline", "--offline-log", path });
    ASSERT_TRUE(coach.started());
    EXPECT_EQ(coach.wait(), 0);
    const std::string out = coach.out();
    const std::size_t banner_end = out.rfind(PROGRAM_RULE);
    ASSERT_NE(banner_end, std::string::npos) << out;
    EXPECT_EQ(out.substr(banner_end + PROGRAM_RULE.size()),
        "(init l ok)\n(see_global 0)\n(think)\nspine: finished.\n");
    EXPECT_EQ(coach.err(), "");
    std::remove(path.c_str());
}

TEST(MainCoach, SilentServerEndsTheRunNormally)
{
    UdpPeer server;
    ChildProcess coach({ sampleCoachPath(), "-h", "127.0.0.1", "-p", std::to_string(server.port()),
        "--interval-msec", "10", "--server-wait-msec", "50", "--bogus" });
    ASSERT_TRUE(coach.started());
    EXPECT_EQ(coach.wait(), 0);
    EXPECT_EQ(server.receiveText(), "(init vorsk (version 14))");
    EXPECT_FALSE(server.receive(20)); // no goodbye to a silent server
    EXPECT_NE(coach.err().find("unsupported options: --bogus"), std::string::npos) << coach.err();
}
