// The coach program as a whole, run as a child process against a loopback peer.
#include <vorsk/common/soccer_agent.h>

#include <support/child_process.h>
#include <support/fixture_lines.h>
#include <support/scratch_dir.h>
#include <support/server_messages.h>
#include <support/udp_peer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using vorsk_test::ChildProcess;
using vorsk_test::countOccurrences;
using vorsk_test::sampleCoachPath;
using vorsk_test::UdpPeer;

namespace {

// The banner's last line with the newlines around it. Tests put it before the start line to show
// that nothing is printed between the two.
const std::string PROGRAM_RULE = "\n" + std::string(65, '*') + "\n";

// Child processes report plain numbers, so the enumerators are compared as integers. STOPPED is 1,
// which some tests below write directly.
int statusOf(const vorsk::ExitStatus s)
{
    return static_cast<int>(s);
}

//! The start line of a coach of the given team against the peer, with no logs.
std::string startLine(const UdpPeer & server, const std::string & team = "VARTEN_base")
{
    // Names the port the coach was told to contact. It differs from port() once the peer has moved
    // to a fresh port.
    return team + " coach: start: team " + team
        + ", server 127.0.0.1:" + std::to_string(server.wellKnownPort())
        + ", protocol 14, online, log folder /tmp (no logs)\n";
}

//! The end line of a coach that saw no view (so no team names), with no logs.
std::string endLine(const std::string & why, const std::string & team = "VARTEN_base")
{
    // "left" and "right" stand in for the team names, which the coach learns only from a view.
    return team + " coach: finished: " + why + ", score left 0-0 right; no logs\n";
}

const std::string FINISHED = endLine("stopped");

bool endsWith(const std::string & text, const std::string & tail)
{
    // Without the size test the unsigned difference would wrap for a text shorter than the tail,
    // and compare() would throw.
    return text.size() >= tail.size()
        && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

//! A coach started against the peer, with the given further options.
std::vector<std::string> coachArgs(const UdpPeer & server, const std::vector<std::string> & options)
{
    // Reads the peer's current port, so it has to be called before the peer moves.
    std::vector<std::string> args
        = { sampleCoachPath(), "--host", "127.0.0.1", "--port", std::to_string(server.port()) };
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

//! Answers the coach's registration from a fresh port, as the server does.
void registerCoach(UdpPeer & server, const std::string & expected_eye = "(eye on)",
    const std::string & team = "VARTEN_base")
{
    // Times are in milliseconds; a busy host gets up to five seconds to start the coach.
    ASSERT_EQ(server.receiveText(5000), "(init " + team + " (version 14))");
    // Moving before the answer makes the coach take its server port from the reply's sender. Later
    // commands have to arrive at the fresh port.
    ASSERT_TRUE(server.moveToFreshPort());
    ASSERT_TRUE(server.sendText("(init l ok)"));
    // An empty string means that no request for the eye is expected, as with a coach run with the
    // eye off.
    if (!expected_eye.empty()) {
        ASSERT_EQ(server.receiveText(5000), expected_eye);
    }
}

} // namespace

TEST(MainCoach, HelpPrintsEveryOptionGroupWithDefaults)
{
    ChildProcess coach({ sampleCoachPath(), "--help" });
    ASSERT_TRUE(coach.started());
    // Help ends with the same status as a stopped run, not with one of its own.
    EXPECT_EQ(coach.wait(), statusOf(vorsk::ExitStatus::STOPPED));

    // Byte for byte as committed: the banner, a blank line and the groups, printed after the
    // system options were read (so the help switch shows as on). Start scripts and the
    // coaches of other teams read this text; a change to it is a change of the interface.
    const std::string expected
        = vorsk_test::readWholeFile(std::string(VORSK_TEST_DATA_DIR) + "/sample_coach-help.txt");
    // Stops on an empty reference text, so the comparison below is never made against nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(coach.out(), expected);
    EXPECT_EQ(coach.err(), "");
}

TEST(MainCoach, BadOptionsAndConfigurationStopBeforeAnyContact)
{
    vorsk_test::ScratchDir scratch;
    const std::string conf = scratch.path() + "/coach.conf";
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // coach reads it. Its content is valid, which leaves version 15 as the only thing wrong in the
    // row that uses it.
    std::ofstream(conf) << "team_name: FromFile\n";
    // Each row fails for one kind of reason and gives the complete error output. The first rows
    // show that unknown options are all reported, not just the first.
    const struct {
        std::vector<std::string> options;
        std::string err;
    } cases[] = {
        { { "--team", "MyTeam", "--log-dir", "x" },
            "***ERROR*** unknown option --team: did you mean --team_name?\n"
            "***ERROR*** unknown option --log-dir: did you mean --log_dir?\n" },
        { { "--bogus", "-z" },
            "***ERROR*** unknown option --bogus\n***ERROR*** unknown option -z\n" },
        { { "--port" }, "***ERROR*** CmdLineParser. No value for [--port]\n" },
        { { "-p", "abc" },
            "bad lexical cast: source type value could not be interpreted as target  [abc]\n"
            "***ERROR*** CmdLineParser. Invalid value. name=[p] value=[abc]\n" },
        { { "--coach-config", conf + ".missing" },
            "***ERROR*** ConfFileParser. Failed to open config file [" + conf + ".missing]\n" },
        { { "--coach-config", conf, "-v", "15" }, "Unsupported client version: 15\n" },
        { { "--offline_logging", "--log_dir", scratch.path() + "/missing" },
            "VARTEN_base coach: ***ERROR*** the log folder " + scratch.path()
                + "/missing cannot take the logs asked for: No such file or directory\n" },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.err);
        // A fresh peer for each row keeps a datagram from one coach out of the next check.
        UdpPeer server;
        ChildProcess coach(coachArgs(server, c.options));
        ASSERT_TRUE(coach.started());
        EXPECT_EQ(coach.wait(), statusOf(vorsk::ExitStatus::BAD_CONFIGURATION));
        EXPECT_EQ(coach.err(), c.err);
        EXPECT_EQ(coach.out(), ""); // not even a banner
        // The coach has already exited, so a datagram sent over loopback would be waiting and 20
        // ms is enough.
        EXPECT_EQ(server.receive(20), std::nullopt);
    }
}

TEST(MainCoach, SignalsFinishTheAgentAndExitWithOne)
{
    for (const int sig : { SIGINT, SIGTERM, SIGHUP }) {
        SCOPED_TRACE(sig);
        UdpPeer server;
        // A wait of 60 seconds keeps the silence of the peer from ending the run before the signal
        // does.
        ChildProcess coach(coachArgs(server, { "--server_wait_seconds", "60" }));
        ASSERT_TRUE(coach.started());
        // Registration has to be complete before the signal, or there would be no server port to
        // say goodbye to.
        registerCoach(server);

        ASSERT_TRUE(coach.signal(sig));
        EXPECT_EQ(coach.wait(), statusOf(vorsk::ExitStatus::STOPPED));
        EXPECT_EQ(coach.err(), "Killed. Exiting...\n");
        const std::string out = coach.out();
        // Only the tail is compared, because the banner comes first.
        EXPECT_TRUE(endsWith(out, startLine(server) + FINISHED)) << out;
        // Guards against finishing twice, once for the signal and once on the way out.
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
        // Recorded lines are replayed without their init reply, since registerCoach has already
        // sent one.
        if (msg.rfind("(init ", 0) != 0) {
            ASSERT_TRUE(server.sendText(msg));
        }
    }
    ASSERT_TRUE(server.sendText("(hear 0 referee kick_off_l)"));
    // The referee's time_over ends the run, not the cycle number that comes with it.
    ASSERT_TRUE(server.sendText("(hear 6000 referee time_over)"));

    // The goodbye is collected before the exit status, as it is sent on the way out.
    EXPECT_EQ(server.receiveText(), "(bye)");
    EXPECT_EQ(coach.wait(), statusOf(vorsk::ExitStatus::MATCH_OVER));
    const std::string out = coach.out();
    EXPECT_TRUE(endsWith(out, PROGRAM_RULE + startLine(server) + endLine("time over"))) << out;
    // One goodbye only; nothing follows it.
    EXPECT_EQ(server.receive(20), std::nullopt);
}

TEST(MainCoach, SilentServerEndsTheRun)
{
    // Both run at once: with the eye on the coach gives up after the wait, with the eye off
    // it asks for the ball in between and gives up after twice the wait.
    UdpPeer eye_server;
    UdpPeer blind_server;
    const auto started = std::chrono::steady_clock::now();
    // An interval of 100 ms fits several loop passes into the one-second wait.
    ChildProcess eye(
        coachArgs(eye_server, { "--server_wait_seconds", "1", "--interval_msec", "100" }));
    ChildProcess blind(coachArgs(blind_server,
        { "--server_wait_seconds", "1", "--interval_msec", "100", "--use_eye", "off" }));
    ASSERT_TRUE(eye.started());
    ASSERT_TRUE(blind.started());
    registerCoach(eye_server);
    // With the eye off the coach asks for nothing after the init reply, hence the empty
    // expectation.
    registerCoach(blind_server, "");

    std::vector<double> asked; // seconds after the start
    // The first question comes only after a second of silence, so the first receive waits longer.
    // Later ones use a shorter limit, and the loop ends once the questions stop.
    int wait_ms = 3000;
    while (std::optional<std::string> cmd = blind_server.receiveText(wait_ms)) {
        wait_ms = 500; // ten times the loop's interval
        EXPECT_EQ(*cmd, "(check_ball)");
        asked.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    EXPECT_EQ(eye.wait(), statusOf(vorsk::ExitStatus::SERVER_LOST));
    EXPECT_EQ(blind.wait(), statusOf(vorsk::ExitStatus::SERVER_LOST));

    // Both coaches end with the same words and differ only in the seconds: 1 with the eye on, 2
    // with it off.
    const auto lost = [](const UdpPeer & server, const int seconds) {
        const std::string wait = std::to_string(seconds);
        return "VARTEN_base coach: waited " + wait + " seconds. server down??\n"
            + endLine("lost the server 127.0.0.1:" + std::to_string(server.wellKnownPort())
                + " at cycle 0: nothing heard for " + wait + " s");
    };
    EXPECT_TRUE(endsWith(eye.out(), lost(eye_server, 1))) << eye.out();
    EXPECT_EQ(eye.err(), "");
    // No goodbye to a silent server; the unanswered "(eye on)" was only asked for again.
    while (std::optional<std::string> cmd = eye_server.receiveText(20)) {
        EXPECT_EQ(*cmd, "(eye on)");
    }

    EXPECT_TRUE(endsWith(blind.out(), lost(blind_server, 2))) << blind.out();
    // The questions fill the second between the first and the second wait, so an interval of 100
    // ms gives about ten. The wide bounds allow for a busy host.
    ASSERT_GE(asked.size(), 5u);
    EXPECT_LE(asked.size(), 11u);
    // The time was taken before the child was started, so a question that follows a full second of
    // silence cannot measure less than 1.0.
    EXPECT_GE(asked.front(), 1.0);
}

TEST(MainCoach, ReplaysAnOfflineClientLog)
{
    vorsk_test::ScratchDir scratch;
    const std::string & dir = scratch.path();
    // A replay looks in the log folder for the team name followed by "-coach.ocl", so "-t T" finds
    // this file.
    const std::string path = dir + "/T-coach.ocl";
    // The view supplies the team names, which is why the end line below says Lefties and Righties
    // instead of left and right.
    const std::string view = vorsk_test::realServerLines("see_global-samples.txt").front();
    // One message per line; the blank line after the init reply must not disturb the replay.
    std::ofstream(path) << "(init l ok)\n\n" << view << "\n(think)\n(hear 0 referee time_over)\n";

    // No host, port or peer: everything the coach reads comes from the file.
    ChildProcess coach({ sampleCoachPath(), "--offline_client_mode", "--log_dir", dir, "-t", "T" });
    ASSERT_TRUE(coach.started());
    EXPECT_EQ(coach.wait(), statusOf(vorsk::ExitStatus::MATCH_OVER));
    // The log closes with time_over, yet the reason given is the end of the replayed log. The
    // status is still that of a finished match.
    EXPECT_TRUE(endsWith(coach.out(),
        PROGRAM_RULE + "T coach: start: team T, replay of " + path
            + ", protocol 14, offline, log folder " + dir
            + " (no logs)\nT coach: finished: end of the replayed log, score Lefties 0-0 "
            + "Righties; no logs\n"))
        << coach.out();
    EXPECT_EQ(coach.err(), "");

    // No log to replay: a configuration to mend.
    ChildProcess missing(
        { sampleCoachPath(), "--offline_client_mode", "--log_dir", dir, "-t", "U" });
    ASSERT_TRUE(missing.started());
    // Team U has no log in the same folder, so the lookup fails by team name.
    EXPECT_EQ(missing.wait(), statusOf(vorsk::ExitStatus::BAD_CONFIGURATION));
    EXPECT_EQ(
        missing.err(), "Failed to open the offline client log file [" + dir + "/U-coach.ocl]\n");
    // The banner is already out when the file turns out to be absent, but no start line may follow
    // it.
    EXPECT_TRUE(endsWith(missing.out(), PROGRAM_RULE)) << missing.out();
}

// ---- registration --------------------------------------------------------------------------

TEST(MainCoach, RegistrationIsAskedAgainUntilAPlayerOfTheTeamIsThere)
{
    // A start script starts the coach with its players: the server refuses it until the
    // first of them has connected.
    UdpPeer server;
    // Taken before the peer moves, because the messages name the port the coach was sent to.
    const std::string where = "127.0.0.1:" + std::to_string(server.port());
    // The server wait is far longer than the test, so only the registration logic decides when to
    // ask again.
    ChildProcess coach(coachArgs(server, { "-t", "Early", "--server_wait_seconds", "60" }));
    ASSERT_TRUE(coach.started());
    std::vector<double> asked;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(server.receiveText(3000), "(init Early (version 14))");
        asked.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        // The third attempt is left unanswered here; it is accepted below from the fresh port.
        if (i < 2) {
            ASSERT_TRUE(server.sendText("(error no_such_team)"));
        }
    }
    ASSERT_TRUE(server.moveToFreshPort());
    // "r" puts the team on the right, which the registration line has to repeat.
    ASSERT_TRUE(server.sendText("(init r ok)"));
    EXPECT_EQ(server.receiveText(), "(eye on)");
    ASSERT_TRUE(server.sendText("(hear 0 referee time_over)"));
    EXPECT_EQ(server.receiveText(), "(bye)");

    EXPECT_EQ(coach.wait(), statusOf(vorsk::ExitStatus::MATCH_OVER));
    // Attempts are a second apart, measured where they arrive. The margin of 0.3 covers
    // scheduling.
    EXPECT_NEAR(asked[1] - asked[0], 1.0, 0.3);
    EXPECT_NEAR(asked[2] - asked[1], 1.0, 0.3);
    // The answer is told once, and what became of it.
    EXPECT_EQ(coach.err(),
        "Early coach: ***WARNING*** " + where
            + " answers (error no_such_team): no player of team Early has connected yet; asking "
              "again every second for up to 30 s\n");
    // The count includes the successful attempt: two refusals and one acceptance.
    EXPECT_NE(coach.out().find("Early coach: registered with " + where
                  + " after 3 attempts, right side\n" + endLine("time over", "Early")),
        std::string::npos)
        << coach.out();
}

TEST(MainCoach, NeverRegisteredEndsWithItsStatusAndSaysWhatFailedAndWhere)
{
    // A refused coach touches no file: every coach here records into the same folder.
    vorsk_test::ScratchDir scratch;
    // One coach and its peer, with the complete error output and the reason repeated in its end
    // line.
    struct Case {
        std::string team;
        std::string answer; // to every init; empty: silence
        std::vector<std::string> options;
        int inits; // how many the coach sends before it gives up
        std::string err; // with HERE for the server's host:port
        std::string why;
    };
    const std::string refused = " coach: ***ERROR*** HERE refused team ";
    // Four answers are final, so a single init is sent. "no_such_team" and silence may still
    // change, so the coach keeps asking: with a wait of 2 seconds and a second between attempts it
    // sends two. The player port does accept the coach, which therefore has a place to give back.
    const std::vector<Case> cases = {
        { "Twice", "(error already_have_coach)", {}, 1,
            "Twice" + refused
                + "Twice (error already_have_coach): team Twice has an online coach in this match "
                  "already (one that left without (bye) keeps its place)\n",
            "not registered: HERE refused team Twice (error already_have_coach)" },
        { "Gone", "(error connection_failed)", {}, 1,
            "Gone" + refused
                + "Gone (error connection_failed): team Gone's coach has left this match and "
                  "cannot come back in it\n",
            "not registered: HERE refused team Gone (error connection_failed)" },
        { "Seven", "(error illegal_client_version)", { "-v", "7" }, 1,
            "Seven" + refused
                + "Seven (error illegal_client_version): the server does not take protocol "
                  "version 7\n",
            "not registered: HERE refused team Seven (error illegal_client_version)" },
        { "Player", "(init l 1 before_kick_off)", {}, 1,
            "Player coach: ***ERROR*** this is a player port: HERE took team Player's coach as "
            "player 1 of the left side (init l 1 before_kick_off); leaving it with (bye). The "
            "online coach's port is 6002 unless the server was told otherwise\n",
            "not registered: HERE is a player port" },
        { "Alone", "(error no_such_team)", { "--register_wait_seconds", "2" }, 2,
            "Alone coach: ***WARNING*** HERE answers (error no_such_team): no player of team Alone "
            "has connected yet; asking again every second for up to 2 s\n"
            "Alone coach: ***ERROR*** not registered: HERE answered (error no_such_team) for 2 "
            "seconds: no player of team Alone connected\n",
            "not registered: HERE answered (error no_such_team) for 2 s" },
        { "Silent", "", { "--register_wait_seconds", "2" }, 2,
            "Silent coach: ***WARNING*** no answer from HERE yet; asking again every second for "
            "up to 2 s\nSilent coach: ***ERROR*** no answer from HERE to the registration of team "
            "Silent in 2 seconds. server down??\n",
            "not registered: no answer from HERE in 2 s" },
    };
    // Held by pointer, so neither the peer nor the child moves when the vector grows. The child is
    // declared after its peer and is destroyed first.
    struct Run {
        UdpPeer server;
        std::unique_ptr<ChildProcess> coach;
        std::vector<std::string> inits;
    };
    std::vector<std::unique_ptr<Run>> runs;
    for (const Case & c : cases) {
        runs.push_back(std::make_unique<Run>());
        // Logging and debugging are both asked for, so the folder would show files if a refused
        // coach had opened its logs.
        std::vector<std::string> options
            = { "-t", c.team, "--offline_logging", "--debug", "--log_dir", scratch.path() };
        options.insert(options.end(), c.options.begin(), c.options.end());
        runs.back()->coach
            = std::make_unique<ChildProcess>(coachArgs(runs.back()->server, options));
        ASSERT_TRUE(runs.back()->coach->started());
    }
    // Every server answers each init as it comes, the player port from a port of its own.
    for (bool any = true; any;) {
        any = false;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            Run & run = *runs[i];
            // A wait of 1 ms per peer lets one thread serve all the coaches in turn.
            while (std::optional<std::string> got = run.server.receiveText(1)) {
                any = true;
                run.inits.push_back(*got);
                // A reply that begins with "(init " accepts the client, so it comes from a new
                // port as in a real registration.
                if (cases[i].answer.rfind("(init ", 0) == 0) {
                    ASSERT_TRUE(run.server.moveToFreshPort());
                }
                if (!cases[i].answer.empty()) {
                    ASSERT_TRUE(run.server.sendText(cases[i].answer));
                }
            }
            // The loop goes on while a coach is running or something has just arrived. It ends
            // with a pass in which no datagram came and every child had exited.
            any = any || !run.coach->poll();
        }
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Case & c = cases[i];
        Run & run = *runs[i];
        SCOPED_TRACE(c.team);
        // Fills in the port, known only once the peer exists. The search starts again after each
        // replacement and ends because the address does not contain HERE.
        const auto here = [&run](std::string text) {
            const std::string where = "127.0.0.1:" + std::to_string(run.server.wellKnownPort());
            for (std::size_t at; (at = text.find("HERE")) != std::string::npos;) {
                text.replace(at, 4, where);
            }
            return text;
        };
        // The loop above has already seen the exit, so no waiting is needed.
        EXPECT_EQ(run.coach->wait(0), statusOf(vorsk::ExitStatus::NOT_REGISTERED));
        const std::vector<std::string> bye = { "(bye)" };
        // Protocol 14 is the default; only the row whose options begin with -v asks for 7.
        std::vector<std::string> expected(static_cast<std::size_t>(c.inits),
            "(init " + c.team + " (version "
                + (c.options.empty() || c.options[0] != "-v" ? "14" : "7") + "))");
        if (c.team == "Player") {
            expected.insert(expected.end(), bye.begin(), bye.end()); // the place given back
        }
        // Compares the whole conversation, so an extra attempt or an unexpected goodbye fails as
        // well.
        EXPECT_EQ(run.inits, expected);
        EXPECT_EQ(run.coach->err(), here(c.err));
        const std::string out = run.coach->out();
        EXPECT_TRUE(endsWith(out, c.team + " coach: finished: " + here(c.why) + "; no logs\n"))
            << out;
    }
    // Not one file was made, and none written over.
    EXPECT_EQ(std::system(("test -z \"$(ls -A " + scratch.path() + ")\"").c_str()), 0);
}

TEST(MainCoach, QuietLeavesTheStartAndEndLinesWarningsAndErrors)
{
    UdpPeer server;
    ChildProcess coach(coachArgs(server, { "--quiet", "--compression", "12" }));
    ASSERT_TRUE(coach.started());
    registerCoach(server);
    for (const std::string & msg : vorsk_test::realServerLines("init-and-params.txt")) {
        if (msg.rfind("(init ", 0) != 0) {
            ASSERT_TRUE(server.sendText(msg));
        }
    }
    ASSERT_TRUE(server.sendText("(ok eye on)")); // shown without --quiet
    ASSERT_TRUE(server.sendText("(warning no_such_player)")); // a warning stays
    ASSERT_TRUE(server.sendText("(hear 0 referee time_over)"));
    EXPECT_EQ(server.receiveText(), "(bye)");
    EXPECT_EQ(coach.wait(), statusOf(vorsk::ExitStatus::MATCH_OVER));
    // Compared in full and not just at the end, so the banner and the "(ok eye on)" echo must both
    // be gone.
    EXPECT_EQ(coach.out(), startLine(server) + endLine("time over"));
    // The warning comes before the first referee message, so it is stamped with the time before
    // cycle 0.
    EXPECT_EQ(coach.err(), "VARTEN_base coach: [-1, 0] recv (warning no_such_player)\n");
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
    // The port the coach sends from, as its peer saw it. Other sockets need it to reach the coach
    // directly.
    const int coach_port = server.clientPort();

    // Each would have been answered, and would have taken every later command with it.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(neighbour.sendTextTo(coach_port, "(think)"));
        ASSERT_TRUE(neighbour.sendTextTo(coach_port, "(ok eye on)"));
        ASSERT_TRUE(stranger.sendTextTo(coach_port, "(think)"));
    }
    // Five "(think)" requests would have brought answers by now. The second socket needs only a
    // short wait, as this one has already given the coach time.
    EXPECT_EQ(neighbour.receive(300), std::nullopt);
    EXPECT_EQ(stranger.receive(20), std::nullopt);
    ASSERT_TRUE(server.sendText("(think)"));
    // The answer reaching the server shows that its address was not replaced by that of another
    // sender.
    EXPECT_EQ(server.receiveText(), "(done)");
    // A late answer to one of the foreign requests would turn up here as a second "(done)".
    EXPECT_EQ(server.receive(100), std::nullopt);

    ASSERT_TRUE(coach.signal(SIGTERM));
    EXPECT_EQ(server.receiveText(), "(bye)");
    EXPECT_EQ(coach.wait(), 1);
    // Here port() is right: once registered, the server is the fresh port it answered from.
    const std::string server_at = ", not the server (127.0.0.1:" + std::to_string(server.port())
        + "); further ones from there are dropped silently\n";
    // Fifteen foreign datagrams give two warnings, one for each sender, in the order in which they
    // first appeared.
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
    // Stays empty while the coach runs; poll() does not block, so the flood goes on until the
    // exit.
    std::optional<int> status;
    while (!status && std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
        neighbour.sendTextTo(coach_port, "(think)");
        // Ten milliseconds between datagrams makes about ten in each interval of 100 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        status = coach.poll();
    }
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Does not wait, so a coach that outlived the flood fails here.
    EXPECT_EQ(coach.wait(0), statusOf(vorsk::ExitStatus::SERVER_LOST));
    EXPECT_TRUE(endsWith(coach.out(),
        "VARTEN_base coach: waited 1 seconds. server down??\n"
            + endLine("lost the server 127.0.0.1:" + std::to_string(server.wellKnownPort())
                + " at cycle 0: nothing heard for 1 s")))
        << coach.out();
    // Below the loop's limit of five seconds, so passing means the coach gave up while datagrams
    // were still arriving.
    EXPECT_LT(seconds, 4.0);
    // However many datagrams came, their one sender is reported once.
    EXPECT_EQ(countOccurrences(coach.err(), "***WARNING*** ignored a datagram"), 1u) << coach.err();
}

TEST(MainCoach, ASlowDownFactorOfAnySizeStillDecidesAndNoticesSilence)
{
    // The interval grows with the factor but never past the wait for a silent server; a
    // factor that is not a positive number counts as 1. All coaches run at once.
    struct Case {
        // Kept as text so that values such as "nan" reach the coach's parser unchanged.
        const char * factor;
        const char * gave_up; // after the last message: the wait, then one interval more
    };
    // The huge factor is capped at the wait of 1 second, so the coach notices after 1 + 1 = 2
    // seconds. The others count as 1 and leave a short interval, which rounds to 1 second.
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
        // Distinct names T1 to T4 keep the client logs apart in the shared folder.
        run.team = "T" + std::to_string(runs.size());
        run.coach = std::make_unique<ChildProcess>(coachArgs(run.server,
            { "-t", run.team, "--server_wait_seconds", "1", "--offline_logging", "--log_dir",
                scratch.path() }));
        ASSERT_TRUE(run.coach->started());
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        Run & run = *runs[i];
        registerCoach(run.server, "(eye on)", run.team);
        // With synch_mode 0 the peer sends no "(think)", so the coach has to decide by its own
        // interval, the one the factor stretches.
        ASSERT_TRUE(run.server.sendText(std::string("(server_param (slow_down_factor ")
            + cases[i].factor + ")(synch_mode 0))"));
        ASSERT_TRUE(run.server.sendText(vorsk_test::seeGlobal(1)));
    }
    // Taken after the last message to the last coach, so the silence of the others began no later.
    const auto silent_since = std::chrono::steady_clock::now();

    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].factor);
        Run & run = *runs[i];
        EXPECT_EQ(run.coach->wait(6000), statusOf(vorsk::ExitStatus::SERVER_LOST));
        const std::string out = run.coach->out();
        EXPECT_NE(out.find(run.team + " coach: " + cases[i].gave_up + ". server down??\n" + run.team
                      + " coach: finished: lost the server 127.0.0.1:"),
            std::string::npos)
            << out;
        // The decision on the view, recorded in the client log as it is taken.
        const std::string log
            = vorsk_test::readWholeFile(scratch.path() + "/" + run.team + "-coach.ocl");
        EXPECT_NE(log.find("(see_global 1 "), std::string::npos);
        // Searching from the view onwards accepts only a decision that follows it. The peer sent
        // no "(think)", so the line can come only from the coach.
        EXPECT_NE(log.find("\n(think)\n", log.find("(see_global 1 ")), std::string::npos) << log;
    }
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - silent_since).count();
    EXPECT_LT(seconds, 2.0 + 1.5); // the wait, one capped interval and room for a busy host
}

TEST(MainCoach, ASignalEndsACoachOnAHugeSlowDownFactorAtOnce)
{
    UdpPeer server;
    // The interval may grow as far as the server wait, here 60 seconds, so a signal that had to
    // wait for its end would overrun the limits below.
    ChildProcess coach(coachArgs(server, { "--server_wait_seconds", "60" }));
    ASSERT_TRUE(coach.started());
    registerCoach(server);
    ASSERT_TRUE(server.sendText("(server_param (slow_down_factor 2147483647)(synch_mode 0))"));
    ASSERT_TRUE(server.sendText(vorsk_test::seeGlobal(1)));
    // Gives the coach time to take in both messages and settle into its long wait before the
    // signal arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    ASSERT_TRUE(coach.signal(SIGTERM));
    // Two seconds are far below the 60 the wait could last, so the signal has to interrupt it.
    EXPECT_EQ(server.receiveText(2000), "(bye)");
    EXPECT_EQ(coach.wait(2000), statusOf(vorsk::ExitStatus::STOPPED));
}

TEST(MainCoach, HugeTypeCountsNeitherExhaustNorSilenceTheCoach)
{
    UdpPeer server;
    ChildProcess coach(coachArgs(server, { "--server_wait_seconds", "60" }));
    ASSERT_TRUE(coach.started());
    registerCoach(server);
    // Both counts are the largest 32-bit signed value; a coach that built or looped over that many
    // types would not answer in time.
    ASSERT_TRUE(server.sendText(
        "(player_param (player_types 2147483647)(pt_max 2147483647)(allow_mult_default_type 0))"));
    ASSERT_TRUE(server.sendText("(think)"));
    // The answer shows that the parameters were processed and the coach still serves requests.
    EXPECT_EQ(server.receiveText(3000), "(done)");

    ASSERT_TRUE(coach.signal(SIGTERM));
    EXPECT_EQ(server.receiveText(2000), "(bye)");
    EXPECT_EQ(coach.wait(2000), 1);
    const std::string err = coach.err();
    // The count is replaced by 11 and reported once, not once for every type. On failure only the
    // first 2000 characters are shown, since repeated reports could be very long.
    EXPECT_EQ(countOccurrences(err,
                  "player_param: pt_max 2147483647 is more than any team can use; 11 is used\n"),
        1u)
        << err.substr(0, 2000);
    // The number of types has its own limit, 65535, and its own single report.
    EXPECT_EQ(countOccurrences(err,
                  "player_param: player_types 2147483647 is more than a server can announce; 65535 "
                  "is used\n"),
        1u);
}
