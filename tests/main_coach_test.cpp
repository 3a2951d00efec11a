// The coach program as a whole, run as a child process against a loopback peer.
#include <vorsk/coach/coach_config.h>
#include <vorsk/param/param_map.h>
#include <vorsk/version.h>

#include <support/child_process.h>
#include <support/coach_session.h>
#include <support/fixture_lines.h>
#include <support/scratch_dir.h>
#include <support/udp_peer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using vorsk_test::ChildProcess;
using vorsk_test::countOccurrences;
using vorsk_test::sampleCoachPath;
using vorsk_test::UdpPeer;

namespace {

const std::string PROGRAM_RULE = "\n" + std::string(65, '*') + "\n";
const std::string FINISHED = "VARTEN_base coach: finished.\n";

bool endsWith(const std::string & text, const std::string & tail)
{
    return text.size() >= tail.size()
        && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

//! A coach started against the peer, with the given further options.
std::vector<std::string> coachArgs(const UdpPeer & server, const std::vector<std::string> & options)
{
    std::vector<std::string> args
        = { sampleCoachPath(), "--host", "127.0.0.1", "--port", std::to_string(server.port()) };
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

//! Answers the coach's registration from a fresh port, as the server does.
void registerCoach(UdpPeer & server, const std::string & expected_eye = "(eye on)",
    const std::string & team = "VARTEN_base")
{
    ASSERT_EQ(server.receiveText(5000), "(init " + team + " (version 14))");
    ASSERT_TRUE(server.moveToFreshPort());
    ASSERT_TRUE(server.sendText("(init l ok)"));
    if (!expected_eye.empty()) {
        ASSERT_EQ(server.receiveText(5000), expected_eye);
    }
}

} // namespace

TEST(MainCoach, HelpPrintsEveryOptionGroupWithDefaults)
{
    ChildProcess coach({ sampleCoachPath(), "--help" });
    ASSERT_TRUE(coach.started());
    EXPECT_EQ(coach.wait(), 1);

    // The banner of start-up, then the help: the banner again, a blank line and the groups
    // (printed after the system options were read, so the help switch shows as on).
    vorsk::CoachSystemOptions system;
    vorsk::ParamMap system_map(vorsk::CoachSystemOptions::GROUP_NAME);
    system.createParamMap(system_map);
    system.help_ = true;
    vorsk::CoachConfig config;
    vorsk::ParamMap coach_map("Coach options");
    config.createParamMap(coach_map);
    vorsk::ParamMap analysis_map(vorsk::CoachConfig::ANALYSIS_GROUP_NAME);
    config.createAnalysisParamMap(analysis_map);
    std::ostringstream expected;
    expected << vorsk::copyright() << vorsk::copyright() << '\n';
    system_map.printHelp(expected, true);
    coach_map.printHelp(expected, true);
    analysis_map.printHelp(expected, true);

    EXPECT_EQ(coach.out(), expected.str());
    EXPECT_EQ(coach.err(), "");
    EXPECT_NE(expected.str().find("\n System options:\n  --help (=on) "), std::string::npos);
    // The analysis group follows the coach options' last line.
    EXPECT_NE(expected.str().find("  --debug_action_chain (=off)\n\n Analysis options:\n"
                                  "  --precise_type_analysis (=off) "),
        std::string::npos);
}

TEST(MainCoach, BadVersionStopsBeforeAnyContact)
{
    UdpPeer server;
    ChildProcess coach(coachArgs(server, { "-v", "15" }));
    ASSERT_TRUE(coach.started());
    EXPECT_EQ(coach.wait(), 1);
    EXPECT_EQ(coach.err(), "Unsupported client version: 15\n");
    EXPECT_EQ(coach.out().find(PROGRAM_RULE), std::string::npos);
    EXPECT_EQ(server.receive(20), std::nullopt);
}

TEST(MainCoach, SignalsFinishTheAgentAndExitWithOne)
{
    for (const int sig : { SIGINT, SIGTERM, SIGHUP }) {
        SCOPED_TRACE(sig);
        UdpPeer server;
        ChildProcess coach(coachArgs(server, { "--server_wait_seconds", "60" }));
        ASSERT_TRUE(coach.started());
        registerCoach(server);

        ASSERT_TRUE(coach.signal(sig));
        EXPECT_EQ(coach.wait(), 1);
        EXPECT_EQ(coach.err(), "Killed. Exiting...\n");
        const std::string out = coach.out();
        EXPECT_TRUE(endsWith(out, FINISHED)) << out;
        EXPECT_EQ(countOccurrences(out, FINISHED), 1u) << out;
        // Finishing says goodbye while the server is alive, to the port it answered from.
        EXPECT_EQ(server.receiveText(), "(bye)");
    }
}

TEST(MainCoach, TimeOverEndsTheMatch)
{
    UdpPeer server;
    ChildProcess coach(coachArgs(server, {}));
    ASSERT_TRUE(coach.started());
    registerCoach(server);
    for (const std::string & msg : vorsk_test::realServerLines("init-and-params.txt")) {
        if (msg.rfind("(init ", 0) != 0) {
            ASSERT_TRUE(server.sendText(msg));
        }
    }
    ASSERT_TRUE(server.sendText("(hear 0 referee kick_off_l)"));
    ASSERT_TRUE(server.sendText("(hear 6000 referee time_over)"));

    EXPECT_EQ(server.receiveText(), "(bye)");
    EXPECT_EQ(coach.wait(), 0);
    const std::string out = coach.out();
    EXPECT_TRUE(endsWith(out, PROGRAM_RULE + FINISHED)) << out;
    EXPECT_EQ(server.receive(20), std::nullopt);
}

TEST(MainCoach, SilentServerEndsTheRun)
{
    // Both run at once: with the eye on the coach gives up after the wait, with the eye off
    // it asks for the ball in between and gives up after twice the wait.
    UdpPeer eye_server;
    UdpPeer blind_server;
    const auto started = std::chrono::steady_clock::now();
    ChildProcess eye(coachArgs(
        eye_server, { "--server_wait_seconds", "1", "--interval_msec", "100", "--bogus", "x" }));
    ChildProcess blind(coachArgs(blind_server,
        { "--server_wait_seconds", "1", "--interval_msec", "100", "--use_eye", "off" }));
    ASSERT_TRUE(eye.started());
    ASSERT_TRUE(blind.started());
    registerCoach(eye_server);
    registerCoach(blind_server, "");

    std::vector<double> asked; // seconds after the start
    int wait_ms = 3000;
    while (std::optional<std::string> cmd = blind_server.receiveText(wait_ms)) {
        wait_ms = 500; // ten times the loop's interval
        EXPECT_EQ(*cmd, "(check_ball)");
        asked.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    EXPECT_EQ(eye.wait(), 0);
    EXPECT_EQ(blind.wait(), 0);

    EXPECT_TRUE(
        endsWith(eye.out(), "VARTEN_base coach: waited 1 seconds. server down??\n" + FINISHED))
        << eye.out();
    EXPECT_EQ(eye.err(), "coach: ***WARNING*** detected unsupported options: --bogus x \n");
    // No goodbye to a silent server; the unanswered "(eye on)" was only asked for again.
    while (std::optional<std::string> cmd = eye_server.receiveText(20)) {
        EXPECT_EQ(*cmd, "(eye on)");
    }

    EXPECT_TRUE(
        endsWith(blind.out(), "VARTEN_base coach: waited 2 seconds. server down??\n" + FINISHED))
        << blind.out();
    ASSERT_GE(asked.size(), 5u);
    EXPECT_LE(asked.size(), 11u);
    EXPECT_GE(asked.front(), 1.0);
}

TEST(MainCoach, ReplaysAnOfflineClientLog)
{
    vorsk_test::ScratchDir scratch;
    const std::string & dir = scratch.path();
    const std::string path = dir + "/T-coach.ocl";
    const std::string view = vorsk_test::realServerLines("see_global-samples.txt").front();
    std::ofstream(path) << "(init l ok)\n\n" << view << "\n(think)\n(hear 0 referee time_over)\n";

    ChildProcess coach({ sampleCoachPath(), "--offline_client_mode", "--log_dir", dir, "-t", "T" });
    ASSERT_TRUE(coach.started());
    EXPECT_EQ(coach.wait(), 0);
    EXPECT_TRUE(endsWith(coach.out(), PROGRAM_RULE + "T coach: finished.\n")) << coach.out();
    EXPECT_EQ(coach.err(), "");
}

TEST(MainCoach, FailedStartFinishesOnceWithoutGoodbye)
{
    UdpPeer server;
    ChildProcess coach(
        coachArgs(server, { "--offline_logging", "--log_dir", "/nonexistent-vorsk-dir" }));
    ASSERT_TRUE(coach.started());
    EXPECT_EQ(coach.wait(), 0);
    EXPECT_EQ(coach.err(),
        "Failed to open the offline client log file "
        "[/nonexistent-vorsk-dir/VARTEN_base-coach.ocl]\n");
    EXPECT_TRUE(endsWith(coach.out(), PROGRAM_RULE + FINISHED)) << coach.out();
    EXPECT_EQ(countOccurrences(coach.out(), FINISHED), 1u);
    EXPECT_EQ(server.receive(50), std::nullopt);
}

// ---- hostile peers and hostile values ------------------------------------------------------

TEST(MainCoach, ListensOnlyToTheServerOnceRegistered)
{
    UdpPeer server;
    UdpPeer neighbour; // another program on the server's host
    UdpPeer stranger("127.0.0.2"); // another host
    ASSERT_TRUE(stranger.ok()) << "127.0.0.2 cannot be bound here";
    ChildProcess coach(coachArgs(server, { "--server_wait_seconds", "60" }));
    ASSERT_TRUE(coach.started());
    registerCoach(server);
    // Answered as the server does: unanswered, the coach would ask again after a second.
    ASSERT_TRUE(server.sendText("(ok eye on)"));
    const int coach_port = server.clientPort();

    // Each would have been answered, and would have taken every later command with it.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(neighbour.sendTextTo(coach_port, "(think)"));
        ASSERT_TRUE(neighbour.sendTextTo(coach_port, "(ok eye on)"));
        ASSERT_TRUE(stranger.sendTextTo(coach_port, "(think)"));
    }
    EXPECT_EQ(neighbour.receive(300), std::nullopt);
    EXPECT_EQ(stranger.receive(20), std::nullopt);
    ASSERT_TRUE(server.sendText("(think)"));
    EXPECT_EQ(server.receiveText(), "(done)");
    EXPECT_EQ(server.receive(100), std::nullopt);

    ASSERT_TRUE(coach.signal(SIGTERM));
    EXPECT_EQ(server.receiveText(), "(bye)");
    EXPECT_EQ(coach.wait(), 1);
    const std::string server_at = ", not the server (127.0.0.1:" + std::to_string(server.port())
        + "); further ones from there are dropped silently\n";
    EXPECT_EQ(coach.err(),
        "***WARNING*** ignored a datagram from 127.0.0.1:" + std::to_string(neighbour.port())
            + server_at + "***WARNING*** ignored a datagram from 127.0.0.2:"
            + std::to_string(stranger.port()) + server_at + "Killed. Exiting...\n");
}

TEST(MainCoach, AFloodFromElsewhereCannotHideASilentServer)
{
    UdpPeer server;
    UdpPeer neighbour;
    ChildProcess coach(
        coachArgs(server, { "--server_wait_seconds", "1", "--interval_msec", "100" }));
    ASSERT_TRUE(coach.started());
    registerCoach(server);
    const int coach_port = server.clientPort();

    // Ten datagrams per loop interval for up to five seconds: each used to count as the
    // server's sign of life.
    const auto started = std::chrono::steady_clock::now();
    std::optional<int> status;
    while (!status && std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
        neighbour.sendTextTo(coach_port, "(think)");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        status = coach.poll();
    }
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(coach.wait(0), 0);
    EXPECT_TRUE(
        endsWith(coach.out(), "VARTEN_base coach: waited 1 seconds. server down??\n" + FINISHED))
        << coach.out();
    EXPECT_LT(seconds, 4.0);
    EXPECT_EQ(countOccurrences(coach.err(), "***WARNING*** ignored a datagram"), 1u) << coach.err();
}

TEST(MainCoach, ASlowDownFactorOfAnySizeStillDecidesAndNoticesSilence)
{
    // The interval grows with the factor but never past the wait for a silent server; a
    // factor that is not a positive number counts as 1. All coaches run at once.
    struct Case {
        const char * factor;
        const char * gave_up; // after the last message: the wait, then one interval more
    };
    const Case cases[] = {
        { "2147483647", "waited 2 seconds" },
        { "0", "waited 1 seconds" },
        { "-3", "waited 1 seconds" },
        { "nan", "waited 1 seconds" },
    };
    struct Run {
        UdpPeer server;
        std::unique_ptr<ChildProcess> coach;
        std::string team;
    };
    vorsk_test::ScratchDir scratch;
    std::vector<std::unique_ptr<Run>> runs;
    for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        runs.push_back(std::make_unique<Run>());
        Run & run = *runs.back();
        run.team = "T" + std::to_string(runs.size());
        run.coach = std::make_unique<ChildProcess>(coachArgs(run.server,
            { "-t", run.team, "--server_wait_seconds", "1", "--offline_logging", "--log_dir",
                scratch.path() }));
        ASSERT_TRUE(run.coach->started());
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        Run & run = *runs[i];
        registerCoach(run.server, "(eye on)", run.team);
        ASSERT_TRUE(run.server.sendText(std::string("(server_param (slow_down_factor ")
            + cases[i].factor + ")(synch_mode 0))"));
        ASSERT_TRUE(run.server.sendText(vorsk_test::seeGlobal(1)));
    }
    const auto silent_since = std::chrono::steady_clock::now();

    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].factor);
        Run & run = *runs[i];
        EXPECT_EQ(run.coach->wait(6000), 0);
        const std::string out = run.coach->out();
        EXPECT_TRUE(endsWith(out,
            run.team + " coach: " + cases[i].gave_up + ". server down??\n" + run.team
                + " coach: finished.\n"))
            << out;
        // The decision on the view, recorded in the client log as it is taken.
        const std::string log
            = vorsk_test::readWholeFile(scratch.path() + "/" + run.team + "-coach.ocl");
        EXPECT_NE(log.find("(see_global 1 "), std::string::npos);
        EXPECT_NE(log.find("\n(think)\n", log.find("(see_global 1 ")), std::string::npos) << log;
    }
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - silent_since).count();
    EXPECT_LT(seconds, 2.0 + 1.5); // the wait, one capped interval and room for a busy host
}

TEST(MainCoach, ASignalEndsACoachOnAHugeSlowDownFactorAtOnce)
{
    UdpPeer server;
    ChildProcess coach(coachArgs(server, { "--server_wait_seconds", "60" }));
    ASSERT_TRUE(coach.started());
    registerCoach(server);
    ASSERT_TRUE(server.sendText("(server_param (slow_down_factor 2147483647)(synch_mode 0))"));
    ASSERT_TRUE(server.sendText(vorsk_test::seeGlobal(1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    ASSERT_TRUE(coach.signal(SIGTERM));
    EXPECT_EQ(server.receiveText(2000), "(bye)");
    EXPECT_EQ(coach.wait(2000), 1);
}

TEST(MainCoach, HugeTypeCountsNeitherExhaustNorSilenceTheCoach)
{
    UdpPeer server;
    ChildProcess coach(coachArgs(server, { "--server_wait_seconds", "60" }));
    ASSERT_TRUE(coach.started());
    registerCoach(server);
    ASSERT_TRUE(server.sendText(
        "(player_param (player_types 2147483647)(pt_max 2147483647)(allow_mult_default_type 0))"));
    ASSERT_TRUE(server.sendText("(think)"));
    EXPECT_EQ(server.receiveText(3000), "(done)");

    ASSERT_TRUE(coach.signal(SIGTERM));
    EXPECT_EQ(server.receiveText(2000), "(bye)");
    EXPECT_EQ(coach.wait(2000), 1);
    const std::string err = coach.err();
    EXPECT_EQ(countOccurrences(err,
                  "player_param: pt_max 2147483647 is more than any team can use; 11 is used\n"),
        1u)
        << err.substr(0, 2000);
    EXPECT_EQ(countOccurrences(err,
                  "player_param: player_types 2147483647 is more than a server can announce; 65535 "
                  "is used\n"),
        1u);
}
