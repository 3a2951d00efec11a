// A warmed-up coach cycle (receive, route, analyse the view and hearing, decide, answer)
// allocates nothing: for the bare agent, and for the team's coach while it substitutes
// tired players and tells its players the opponents' types.
#include "alloc_counter.h"

#include <sample_coach.h>

#include <vorsk/coach/coach_agent.h>
#include <vorsk/common/audio_codec.h>
#include <vorsk/common/basic_client.h>
#include <vorsk/common/command_sink.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/server_param.h>
#include <vorsk/gz/gzcompressor.h>

#include <support/fixture_lines.h>
#include <support/match_feed.h>
#include <support/null_streams.h>
#include <support/real_server_params.h>
#include <support/scratch_dir.h>
#include <support/udp_peer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>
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

class CountedSampleCoach : public SampleCoach {
public:
    int decisions = 0;

    using vorsk::CoachAgent::handleMessage;
    using vorsk::CoachAgent::handleStart;

    //! The model itself, to make opponents' types change as often as the test wants.
    vorsk::GlobalWorldModel & model() { return M_worldmodel; }

protected:
    void actionImpl() override
    {
        ++decisions;
        SampleCoach::actionImpl();
    }
};

std::string datagram(const std::string & text)
{
    return text + '\0';
}

//! The real server's views with both teams complete, so that the records stay the same.
std::vector<std::string> fullTeamViews()
{
    std::vector<std::string> views;
    for (const std::string & line : vorsk_test::realServerLines("see_global-samples.txt")) {
        if (line.find("(p \"Righties\" 11)") != std::string::npos) {
            views.push_back(line);
        }
    }
    return views;
}

//! The real server's view of one cycle, renumbered.
std::string seeGlobal(
    const std::vector<std::string> & samples, const std::size_t k, const long cycle)
{
    const std::string & s = samples[k % samples.size()];
    return "(see_global " + std::to_string(cycle) + s.substr(s.find(' ', 12));
}

std::string hear(const long cycle, const std::string & sender, const std::string & said)
{
    return datagram("(hear " + std::to_string(cycle) + " " + sender + " \"" + said + "\")");
}

std::string ours(const int unum)
{
    return "(p \"Lefties\" " + std::to_string(unum) + (unum == 1 ? " goalie" : "") + ")";
}

std::string theirs(const int unum)
{
    return "(p \"Righties\" " + std::to_string(unum) + ")";
}

/*!
  A coach registered with a loopback peer that plays the server in synchronous mode and
  has sent the real server's parameters. Each cycle delivers its datagrams, lets the coach
  drain and decide, and reads back what it sent up to its "(done)".
*/
template <typename Coach> class Rig {
public:
    vorsk_test::UdpPeer server;
    vorsk::BasicClient client;
    Coach coach;
    //! Datagrams lost on the way and cycles without their "(done)".
    int failures = 0;
    //! What the coach sent besides "(done)", in order.
    std::vector<std::string> commands;

    //! Registers and receives the parameters, then whatever `setup` holds.
    void start(
        const std::vector<std::string> & setup, const std::vector<std::string> & options = {})
    {
        ASSERT_TRUE(server.ok());
        std::vector<std::string> args = { "coach", "--host", "127.0.0.1", "--port",
            std::to_string(server.port()), "-t", "Lefties" };
        args.insert(args.end(), options.begin(), options.end());
        std::vector<const char *> argv;
        for (const std::string & a : args) {
            argv.push_back(a.c_str());
        }
        std::ostringstream banner;
        std::streambuf * const saved = std::cout.rdbuf(banner.rdbuf());
        const bool init_ok = coach.init(&client, static_cast<int>(argv.size()), argv.data());
        std::cout.rdbuf(saved);
        ASSERT_TRUE(init_ok);

        ASSERT_TRUE(coach.handleStart());
        ASSERT_TRUE(server.receive());
        ASSERT_TRUE(server.moveToFreshPort());
        // The init reply, then the parameters (synchronous mode), then the test's own.
        std::vector<std::string> messages = vorsk_test::realServerLines("init-and-params.txt");
        messages.insert(messages.end(), setup.begin(), setup.end());
        for (const std::string & msg : messages) {
            ASSERT_TRUE(server.sendText(msg));
        }
        testing::internal::CaptureStderr();
        coach.handleMessage();
        testing::internal::GetCapturedStderr();
        server.drain();
    }

    //! Answers the coach's request: from now on both directions are deflated.
    void agreeCompression(const int level)
    {
        ASSERT_TRUE(server.sendText("(ok compression " + std::to_string(level) + ")"));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        coach.handleMessage();
        ASSERT_EQ(client.compressionLevel(), level);
        M_deflater = std::make_unique<vorsk::GZCompressor>(level);
    }

    //! One cycle; the heap allocations made while the coach handled it.
    std::size_t cycle(const std::vector<std::string> & datagrams)
    {
        for (const std::string & d : datagrams) {
            if (M_deflater) {
                M_deflater->compress(d.data(), static_cast<int>(d.size()), M_packed);
            }
            if (!server.sendRaw(M_deflater ? M_packed : d)) {
                ++failures;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::size_t before = vorsk_test::allocationCount();
        coach.handleMessage();
        const std::size_t used = vorsk_test::allocationCount() - before;
        readUntilDone();
        return used;
    }

private:
    std::unique_ptr<vorsk::GZCompressor> M_deflater;
    vorsk::GZDecompressor M_inflater;
    std::string M_packed;

    void readUntilDone()
    {
        while (true) {
            std::optional<std::string> text = server.receive(1000);
            if (!text) {
                ++failures;
                return;
            }
            if (M_deflater) {
                std::string plain;
                M_inflater.decompress(text->data(), static_cast<int>(text->size()), plain);
                *text = plain;
            }
            text->resize(std::strlen(text->c_str()));
            if (*text == "(done)") {
                return;
            }
            commands.push_back(*text);
        }
    }
};

std::size_t countStartingWith(const std::vector<std::string> & texts, const std::string & prefix)
{
    std::size_t n = 0;
    for (const std::string & t : texts) {
        n += t.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(CoachCycleAllocations, NoneOnceWarmedUp)
{
    Rig<QuietCoach> rig;
    rig.start({ "(hear 0 referee kick_off_l)" });
    const std::vector<std::string> views = fullTeamViews();
    ASSERT_FALSE(views.empty());

    // Every cycle: the view, every player's say message, the referee now and then, "(think)".
    std::size_t allocations = 0;
    for (long cycle = 1; cycle <= 60; ++cycle) {
        std::vector<std::string> d
            = { datagram(seeGlobal(views, static_cast<std::size_t>(cycle), cycle)) };
        for (int unum = 1; unum <= 11; ++unum) {
            d.push_back(hear(cycle, ours(unum), "r_s_"));
            d.push_back(hear(cycle, theirs(unum), "s_"));
        }
        if (cycle % 10 == 0) {
            d.push_back(datagram("(hear " + std::to_string(cycle) + " referee play_on)"));
        }
        d.push_back(datagram("(think)"));
        const std::size_t used = rig.cycle(d);
        if (cycle > 20) { // warmed up
            allocations += used;
        }
    }
    EXPECT_EQ(rig.failures, 0);
    EXPECT_EQ(rig.coach.decisions, 60);
    EXPECT_EQ(allocations, 0u);
}

TEST(CoachCycleAllocations, NoneWhenDrivenByMessagesOnceWarmedUp)
{
    // The same cycles handed to the agent one message at a time, without a loop, while it
    // records them in its offline client log.
    vorsk_test::ScratchDir dir;
    vorsk::BasicClient unused;
    QuietCoach coach;
    const char * const argv[]
        = { "coach", "--offline_logging", "--log_dir", dir.path().c_str(), "-t", "Lefties" };
    std::ostringstream banner;
    std::streambuf * const saved = std::cout.rdbuf(banner.rdbuf());
    ASSERT_TRUE(coach.init(&unused, 6, argv));
    std::cout.rdbuf(saved);
    vorsk::NullCommandSink nowhere;
    coach.setCommandSink(&nowhere);
    testing::internal::CaptureStderr();
    for (const std::string & msg : vorsk_test::realServerLines("init-and-params.txt")) {
        coach.receive(msg);
    }
    coach.receive("(hear 0 referee kick_off_l)");
    testing::internal::GetCapturedStderr();
    const std::vector<std::string> views = fullTeamViews();
    ASSERT_FALSE(views.empty());

    std::vector<std::vector<std::string>> cycles;
    for (long cycle = 1; cycle <= 60; ++cycle) {
        std::vector<std::string> c = { seeGlobal(views, static_cast<std::size_t>(cycle), cycle) };
        for (int unum = 1; unum <= 11; ++unum) {
            c.push_back(hear(cycle, ours(unum), "r_s_"));
            c.push_back(hear(cycle, theirs(unum), "s_"));
        }
        if (cycle % 10 == 0) {
            c.push_back("(hear " + std::to_string(cycle) + " referee play_on)");
        }
        c.push_back("(think)");
        cycles.push_back(std::move(c));
    }
    std::size_t allocations = 0;
    for (std::size_t k = 0; k < cycles.size(); ++k) {
        const std::size_t before = vorsk_test::allocationCount();
        for (const std::string & msg : cycles[k]) {
            coach.receive(msg.c_str());
        }
        coach.decide();
        if (k >= 20) { // warmed up
            allocations += vorsk_test::allocationCount() - before;
        }
    }
    EXPECT_EQ(coach.decisions, 60);
    EXPECT_EQ(allocations, 0u);
    coach.finalize();
    EXPECT_EQ(vorsk_test::countOccurrences(
                  vorsk_test::readWholeFile(dir.path() + "/Lefties-coach.ocl"), "\n(think)\n"),
        60u);
}

TEST(CoachCycleAllocations, TeamCoachDecidesWithoutAllocatingOnceWarmedUp)
{
    Rig<CountedSampleCoach> rig;
    // Opponent 7 comes on as a type the analysis has yet to find.
    rig.start({ "(change_player_type 7)" });
    const std::vector<std::string> views = fullTeamViews();
    ASSERT_FALSE(views.empty());

    // Normal time is short with these parameters, so every stoppage is late enough to look
    // for tired players: 2 to 5 say their recovery has fallen. The server never answers a
    // change: it waits two decisions for its answer, then counts as lost and is asked for
    // again, so a stoppage of five decisions asks for the same three three times.
    const std::string tired = std::string("r") + vorsk::AudioCodec::i().encodePercentageToChar(0.5);
    const std::string fresh = std::string("r") + vorsk::AudioCodec::i().encodePercentageToChar(1.0);
    vorsk_test::NullBuffer null_buffer;
    std::streambuf * const saved_out = std::cout.rdbuf(&null_buffer);
    std::streambuf * const saved_err = std::cerr.rdbuf(&null_buffer);

    std::size_t allocations = 0;
    std::size_t measured_from = 0;
    std::size_t stoppages = 0;
    std::size_t asking = 0; // stoppage decisions with no change waiting for its answer
    const long before_kick_off = 12; // more than ten stopped cycles: the first substitution
    for (long k = 0; k < before_kick_off + 80; ++k) {
        const long cycle = k < before_kick_off ? 0 : k - before_kick_off + 1;
        std::vector<std::string> d;
        if (cycle == 1) {
            d.push_back(datagram("(hear 0 referee kick_off_l)"));
        }
        if (cycle > 0 && cycle % 10 == 0) {
            d.push_back(datagram("(hear " + std::to_string(cycle) + " referee free_kick_l)"));
        } else if (cycle > 0 && cycle % 10 == 5) {
            d.push_back(datagram("(hear " + std::to_string(cycle) + " referee play_on)"));
        }
        d.push_back(datagram(seeGlobal(views, static_cast<std::size_t>(k), cycle)));
        for (int unum = 1; unum <= 11; ++unum) {
            d.push_back(hear(cycle, ours(unum), (2 <= unum && unum <= 5) ? tired : fresh));
            d.push_back(hear(cycle, theirs(unum), "s_"));
        }
        d.push_back(datagram("(think)"));
        // Something new to tell about an opponent at every decision, also after the decisions
        // in play on, which may not talk and so take no type into a broadcast.
        rig.coach.model().setPlayerType(vorsk::RIGHT, 7, 1 + static_cast<int>(k % 17));

        if (cycle == 31) {
            measured_from = rig.commands.size();
        }
        const std::size_t used = rig.cycle(d);
        if (cycle > 30) { // warmed up: every kind of decision has been taken
            allocations += used;
            stoppages += cycle % 10 < 5 ? 1 : 0;
            asking += cycle % 10 < 5 && cycle % 2 == 0 ? 1 : 0;
        }
    }
    std::cout.rdbuf(saved_out);
    std::cerr.rdbuf(saved_err);

    EXPECT_EQ(rig.failures, 0);
    EXPECT_EQ(rig.coach.decisions, before_kick_off + 80);
    EXPECT_EQ(allocations, 0u);
    // The measured decisions did the work: at every stoppage three substitutions and a
    // broadcast (in play on the free-form window is not open yet).
    const std::vector<std::string> measured(
        rig.commands.begin() + static_cast<long>(measured_from), rig.commands.end());
    ASSERT_GT(stoppages, 10u);
    EXPECT_EQ(countStartingWith(measured, "(change_player_type "), 3 * asking);
    EXPECT_EQ(countStartingWith(measured, "(say (freeform \"(player_types "), stoppages);
}

TEST(CoachCycleAllocations, TeamCoachThroughACompressedSimulatedMatch)
{
    // A whole short match as the server plays it, everything deflated both ways: players
    // moving by their types, several say items per message, set plays, every command
    // answered as the server answers it. The captured parameters make each half 100 cycles
    // long, so every stoppage is late enough to replace the players who tire at cycle 50.
    vorsk_test::RealServerParams real_params; // the simulator moves the players by these
    vorsk_test::MatchFeed feed(real_params.types(), 5, 10, 50);
    Rig<CountedSampleCoach> rig;
    rig.start({}, { "--compression", "1" });
    rig.agreeCompression(1);

    // Warmed up once kick-off is past and the first opponents' types are told.
    const std::int64_t warm_up = vorsk_test::MatchFeed::BEFORE_KICK_OFF_STEPS + 40;
    std::size_t allocations = 0;
    std::size_t measured_from = 0;
    std::vector<std::string> step;
    std::vector<std::string> datagrams;
    std::size_t answered = 0;
    vorsk_test::NullBuffer null_buffer;
    std::streambuf * const saved_out = std::cout.rdbuf(&null_buffer);
    std::streambuf * const saved_err = std::cerr.rdbuf(&null_buffer);
    for (std::int64_t k = 0; feed.next(step); ++k) {
        datagrams.clear();
        for (; answered < rig.commands.size(); ++answered) {
            const std::string & command = rig.commands[answered];
            if (command.rfind("(change_player_type ", 0) == 0) {
                datagrams.push_back(datagram(command));
                datagrams.push_back(datagram("(ok " + command.substr(1)));
            } else if (command.rfind("(say ", 0) == 0) {
                datagrams.push_back(datagram("(ok say)"));
            }
        }
        for (const std::string & message : step) {
            datagrams.push_back(datagram(message));
        }
        if (k == warm_up) {
            measured_from = rig.commands.size();
        }
        const std::size_t used = rig.cycle(datagrams);
        if (k >= warm_up) {
            allocations += used;
        }
    }
    std::cout.rdbuf(saved_out);
    std::cerr.rdbuf(saved_err);

    EXPECT_EQ(rig.failures, 0);
    EXPECT_EQ(rig.coach.decisions, feed.steps());
    EXPECT_EQ(allocations, 0u);
    // The coach did its work: eleven changes before kick-off, the three tired players
    // replaced while measured, and the opponents' types told.
    const std::vector<std::string> measured(
        rig.commands.begin() + static_cast<long>(measured_from), rig.commands.end());
    EXPECT_EQ(countStartingWith(rig.commands, "(change_player_type "), 14u);
    EXPECT_EQ(countStartingWith(measured, "(change_player_type "), 3u);
    EXPECT_GE(countStartingWith(measured, "(say (freeform \"(player_types "), 1u);
}
