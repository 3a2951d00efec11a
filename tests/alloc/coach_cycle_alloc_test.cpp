// A warmed-up coach cycle (receive, route, analyse the view and hearing, decide, answer)
// allocates nothing.
#include "alloc_counter.h"

#include <vorsk/coach/coach_agent.h>
#include <vorsk/common/basic_client.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/server_param.h>

#include <support/fixture_lines.h>
#include <support/param_guard.h>
#include <support/udp_peer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class QuietCoach : public vorsk::CoachAgent {
public:
    int decisions = 0;
    using vorsk::CoachAgent::handleMessage;
    using vorsk::CoachAgent::handleStart;

protected:
    void actionImpl() override { ++decisions; }
};

std::string datagram(const std::string & text)
{
    return text + '\0';
}

//! The real server's view of one cycle, renumbered.
std::string seeGlobal(
    const std::vector<std::string> & samples, const std::size_t k, const long cycle)
{
    const std::string & s = samples[k % samples.size()];
    return "(see_global " + std::to_string(cycle) + s.substr(s.find(' ', 12));
}

} // namespace

TEST(CoachCycleAllocations, NoneOnceWarmedUp)
{
    vorsk_test::ParamGuard<vorsk::ServerParam> server_guard(vorsk::ServerParam::instance());
    vorsk_test::ParamGuard<vorsk::PlayerParam> player_guard(vorsk::PlayerParam::instance());

    vorsk_test::UdpPeer server;
    ASSERT_TRUE(server.ok());
    vorsk::BasicClient client;
    QuietCoach coach;
    const std::vector<std::string> args = { "coach", "--host", "127.0.0.1", "--port",
        std::to_string(server.port()), "-t", "Lefties" };
    std::vector<const char *> argv;
    for (const std::string & a : args) {
        argv.push_back(a.c_str());
    }
    std::ostringstream banner;
    std::streambuf * const saved = std::cout.rdbuf(banner.rdbuf());
    ASSERT_TRUE(coach.init(&client, static_cast<int>(argv.size()), argv.data()));
    std::cout.rdbuf(saved);

    ASSERT_TRUE(coach.handleStart());
    ASSERT_TRUE(server.receive());
    ASSERT_TRUE(server.moveToFreshPort());
    std::vector<std::string> setup;
    for (const std::string & line : vorsk_test::realServerLines("init-and-params.txt")) {
        setup.push_back(line); // the init reply, then the parameters (synchronous mode)
    }
    setup.push_back("(hear 0 referee kick_off_l)");
    for (const std::string & msg : setup) {
        ASSERT_TRUE(server.sendText(msg));
    }
    testing::internal::CaptureStderr();
    coach.handleMessage();
    testing::internal::GetCapturedStderr();
    server.drain();

    // Every cycle: the view, every player's say message, the referee now and then, "(think)".
    std::vector<std::string> views;
    for (const std::string & line : vorsk_test::realServerLines("see_global-samples.txt")) {
        if (line.find("(p \"Righties\" 11)") != std::string::npos) {
            views.push_back(line); // full teams only, so that the records stay the same
        }
    }
    ASSERT_FALSE(views.empty());
    std::vector<std::vector<std::string>> cycles;
    for (long cycle = 1; cycle <= 60; ++cycle) {
        std::vector<std::string> d
            = { datagram(seeGlobal(views, static_cast<std::size_t>(cycle), cycle)) };
        for (int unum = 1; unum <= 11; ++unum) {
            d.push_back(datagram("(hear " + std::to_string(cycle) + " (p \"Lefties\" "
                + std::to_string(unum) + (unum == 1 ? " goalie" : "") + ") \"r_s_\")"));
            d.push_back(datagram("(hear " + std::to_string(cycle) + " (p \"Righties\" "
                + std::to_string(unum) + ") \"s_\")"));
        }
        if (cycle % 10 == 0) {
            d.push_back(datagram("(hear " + std::to_string(cycle) + " referee play_on)"));
        }
        d.push_back(datagram("(think)"));
        cycles.push_back(d);
    }

    std::size_t allocations = 0;
    int failures = 0;
    for (std::size_t k = 0; k < cycles.size(); ++k) {
        for (const std::string & d : cycles[k]) {
            if (!server.sendRaw(d)) {
                ++failures;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::size_t before = vorsk_test::allocationCount();
        coach.handleMessage();
        const std::size_t used = vorsk_test::allocationCount() - before;
        if (k >= 20) { // warmed up
            allocations += used;
        }
        if (server.receiveText(1000) != std::string("(done)")) {
            ++failures;
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(coach.decisions, 60);
    EXPECT_EQ(allocations, 0u);
}
