// The coach agent driven by messages in memory, as the loop drives it: registration, routing
// and analysis of every message kind, time keeping, decisions, commands, offline record and
// replay; and driven by hand through its message-level face.
#include <vorsk/coach/coach_agent.h>
#include <vorsk/coach/coach_audio_sensor.h>
#include <vorsk/coach/global_visual_sensor.h>
#include <vorsk/coach/substitution_planner.h>
#include <vorsk/common/basic_client.h>
#include <vorsk/common/logger.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>
#include <vorsk/common/team_graphic.h>
#include <vorsk/gz/gzcompressor.h>

#include <support/coach_driver.h>
#include <support/compressed_samples.h>
#include <support/fixture_lines.h>
#include <support/report_capture.h>
#include <support/scratch_dir.h>
#include <support/server_messages.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using vorsk::BasicClient;
using vorsk::CoachAgent;
using vorsk::GameTime;
using vorsk::PlayerParam;
using vorsk::ServerParam;
using vorsk_test::fileExists;
using vorsk_test::fixtureParams;
using vorsk_test::hearReferee;
using vorsk_test::readWholeFile;
using vorsk_test::ReportedOutput;
using vorsk_test::ScratchDir;
using vorsk_test::seeGlobal;

namespace {

//! A policy that records when it is asked to decide, and may act through a callback.
class TestCoach : public CoachAgent {
public:
    // World time at each call of actionImpl, in call order. Tests compare the whole list, so an
    // extra or a missing decision fails just as a wrong time does.
    std::vector<GameTime> decisions;
    // Empty unless a test sets it, which is why actionImpl checks it first: calling an empty
    // std::function throws.
    std::function<void(TestCoach &)> on_decide;
    // These three count the calls of the parameter hooks, so a test can tell that a message
    // reached its hook and how often. The fixture's parameters are expected to give 1, 1 and 18.
    int server_param_hooks = 0;
    int player_param_hooks = 0;
    int player_type_hooks = 0;

    using CoachAgent::handleExit;
    using CoachAgent::handleMessage;
    using CoachAgent::handleMessageOffline;
    using CoachAgent::handleStart;
    using CoachAgent::handleStartOffline;
    using CoachAgent::handleTimeout;

protected:
    void actionImpl() override
    {
        // The time is stored before the callback runs, so nothing the callback does can change
        // which time is recorded for this decision.
        decisions.push_back(world().time());
        if (on_decide) {
            on_decide(*this);
        }
    }
    void handleServerParam() override { ++server_param_hooks; }
    void handlePlayerParam() override { ++player_param_hooks; }
    void handlePlayerType() override { ++player_type_hooks; }
};

// Plain search for a substring, case and blanks included. An empty part would be found in any
// text.
bool contains(const std::string & text, const std::string & part)
{
    return text.find(part) != std::string::npos;
}

using Session = vorsk_test::CoachDriver<TestCoach>;
using Texts = std::vector<std::string>;
using Times = std::vector<GameTime>;

//! A message and what the coach prints on reading it.
struct Printed {
    // The message as delivered; it also labels the case when a check fails.
    std::string msg;
    // The whole expected text of standard output, not a part of it. An empty string means that the
    // message must print nothing there, and the same holds for the error stream below.
    std::string out;
    std::string err;
};

//! Delivers each message alone and compares what the coach printed on each stream.
void expectPrinted(Session & s, const std::vector<Printed> & cases)
{
    for (const Printed & c : cases) {
        SCOPED_TRACE(c.msg);
        // A new capture for each message, so that what one message prints cannot be counted for
        // the next. The session itself is kept, so the state left by earlier messages carries on
        // through the list.
        ReportedOutput output;
        s.deliver({ c.msg });
        output.stop();
        EXPECT_EQ(output.out(), c.out);
        EXPECT_EQ(output.err(), c.err);
    }
}

} // namespace

// ==== start-up ==============================================================

TEST(CoachAgentStart, ConfigurationFileThenCommandLine)
{
    ScratchDir dir;
    const std::string conf = dir.path() + "/coach.conf";
    // The four lines separate key and value in different ways: colon, equals sign and plain blank.
    // The unnamed stream is destroyed at the end of this statement, so the file is written and
    // closed before the session reads it.
    std::ofstream(conf) << "team_name: FileTeam\nport = 7000\ncompression 3\nuse_eye off\n";
    Session s({ "--coach-config", conf, "-t", "CliTeam" }, false);
    // The file can go now because its values were read while the session was built; the checks
    // below need just the stored configuration.
    std::remove(conf.c_str());

    ASSERT_TRUE(s.init_ok);
    // The team name is given in both places, and the command line's CliTeam must win over
    // FileTeam. Port 7000, compression 3 and the eye being off stand in the file alone and must
    // survive the reading of the command line.
    EXPECT_EQ(s.coach.config().teamName(), "CliTeam");
    EXPECT_EQ(s.coach.config().port(), 7000);
    EXPECT_EQ(s.coach.config().compression(), 3);
    EXPECT_FALSE(s.coach.config().useEye());
    EXPECT_EQ(s.client.clientMode(), BasicClient::ONLINE);
}

// The setting is given by neither source, by each alone, and by both in conflict. In the last case
// the file says off and the command line turns it on, so the expected result is on.
TEST(CoachAgentStart, PreciseTypeAnalysisFromFileOrCommandLine)
{
    ScratchDir dir;
    const std::string on_file = dir.path() + "/on.conf";
    std::ofstream(on_file) << "team_name: FileTeam\nprecise_type_analysis: on\n";
    const std::string off_file = dir.path() + "/off.conf";
    std::ofstream(off_file) << "precise_type_analysis: off\n";
    const struct {
        std::vector<std::string> options;
        bool precise;
    } cases[] = {
        { {}, false },
        { { "--precise_type_analysis" }, true },
        { { "--coach-config", on_file }, true },
        { { "--coach-config", off_file, "--precise_type_analysis" }, true },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        ReportedOutput output;
        Session s(c.options, false);
        output.stop();
        ASSERT_TRUE(s.init_ok);
        // Silence on the error stream shows that the option is known in the file as well as on the
        // command line.
        EXPECT_EQ(output.err(), "");
        EXPECT_EQ(s.coach.config().preciseTypeAnalysis(), c.precise);
        // The configuration and the analyzer inside the world model are checked apart: a value
        // that was parsed but not handed on to the analyzer would pass the line above and fail
        // here.
        EXPECT_EQ(s.coach.world().playerTypeAnalyzer().isPrecise(), c.precise);
    }
}

TEST(CoachAgentStart, ProtocolVersionRange)
{
    // The cases lie on both sides of each limit: 1 is taken and 0.5 refused, 14.5 is taken and 15
    // refused. A version between 14 and 15 therefore counts as supported.
    const struct {
        const char * version;
        bool ok;
    } cases[] = { { "14", true }, { "14.5", true }, { "1", true }, { "15", false },
        { "0.5", false }, { "-3", false } };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.version);
        ReportedOutput output;
        // For the last case the value starts with a minus sign. It must still be read as the value
        // of -v and not as an option of its own, because the error has to name the version -3.
        Session s({ "-v", c.version }, false);
        output.stop();
        EXPECT_EQ(s.init_ok, c.ok);
        EXPECT_EQ(output.err(),
            c.ok ? std::string() : "Unsupported client version: " + std::string(c.version) + "\n");
    }
}

TEST(CoachAgentStart, HelpStopsTheStart)
{
    ReportedOutput output;
    Session s({ "--help", "-t", "x" }, false, false);
    output.stop();
    // Asking for help makes the start fail although nothing is wrong with the options, so the
    // caller does not go on to connect. The last check of the test confirms that nothing was sent.
    EXPECT_FALSE(s.init_ok);
    EXPECT_TRUE(contains(output.out(), "\n System options:\n  --help (=on)")) << output.out();
    // The help shows the default team name VARTEN_base, even though -t x stands on the same
    // command line.
    EXPECT_TRUE(contains(
        output.out(), "\n Coach options:\n  --team_name [ -t ] <Value> (=\"VARTEN_base\")"));
    EXPECT_TRUE(contains(output.out(), "\n Analysis options:\n  --precise_type_analysis (=off) "));
    EXPECT_EQ(s.sent(), Texts());
}

// The same topics are asked for in both rounds and --debug alone differs, so a topic without
// --debug must stay without effect.
TEST(CoachAgentStart, DebugTopicsOnlyWithDebug)
{
    ScratchDir dir;
    for (const bool debug : { false, true }) {
        SCOPED_TRACE(debug);
        std::vector<std::string> options
            = { "--debug_system", "--debug_kick", "--log_dir", dir.path() };
        if (debug) {
            options.push_back("--debug");
        }
        Session s(options);
        s.registerAs();
        // The log file opens at registration; the topics chosen at start-up apply to it.
        EXPECT_EQ(vorsk::dlog.isOpen() && vorsk::dlog.isEnabled(vorsk::Logger::SYSTEM), debug);
        EXPECT_EQ(vorsk::dlog.isOpen() && vorsk::dlog.isEnabled(vorsk::Logger::KICK), debug);
        // This topic was not asked for, so it must be off in both rounds. It guards against
        // --debug turning on every topic.
        EXPECT_FALSE(vorsk::dlog.isEnabled(vorsk::Logger::SENSOR));
    }
}

// The log object belongs to the process while the clock that stamps its lines belongs to the
// agent. The inner block ends the agent's life first, and then the log is used as later code of
// the process might use it.
TEST(CoachAgentStart, TheDebugLogOutlivesTheAgentWhoseClockStampsIt)
{
    ScratchDir dir;
    const std::string path = dir.path() + "/after.log";
    {
        // Declared before the coach and so destroyed after it: the coach is given the client's
        // address in init.
        vorsk::BasicClient client;
        TestCoach coach;
        const char * argv[] = { "coach", "--debug", "--debug_system" };
        ReportedOutput output; // the banner
        ASSERT_TRUE(coach.init(&client, 3, argv));
        // Opened by hand, because this agent does not register and registration is where the agent
        // opens its own log.
        vorsk::dlog.open(path);
        // The precondition of the test: if the topic were off already here, the checks after the
        // block would hold without proving anything.
        ASSERT_TRUE(vorsk::dlog.isEnabled(vorsk::Logger::SYSTEM));
    }
    // The agent and its clock are gone: the log must not read the clock, nor write a line.
    EXPECT_FALSE(vorsk::dlog.isEnabled(vorsk::Logger::SYSTEM));
    vorsk::dlog.addText(vorsk::Logger::SYSTEM, "after the agent");
    // Flushed before the file is read, so that a line written by mistake would be in the file and
    // be noticed.
    vorsk::dlog.flush();
    // Turns the topics off again for the tests that follow, since they share this log object.
    // Opening /dev/null next points the log away from the scratch file before that file is read.
    vorsk::dlog.setLogFlag(nullptr, vorsk::Logger::LEVEL_ANY, false);
    vorsk::dlog.open("/dev/null");
    std::ifstream written(path);
    const std::string text((std::istreambuf_iterator<char>(written)), {});
    EXPECT_EQ(text, "");
}

TEST(CoachAgentStart, OfflineClientModeNeedsItsLog)
{
    // The folder is new and empty, so the recorded log that offline mode needs cannot be there.
    ScratchDir dir;
    ReportedOutput output;
    Session s({ "--offline_client_mode", "--log_dir", dir.path(), "-t", "Lefties" }, false);
    // The client is in offline mode as soon as the options are read; the log is missed later, when
    // the start is attempted. The failed start must also leave the server marked as not alive, so
    // that a loop would end.
    EXPECT_EQ(s.client.clientMode(), BasicClient::OFFLINE);
    EXPECT_FALSE(s.coach.handleStartOffline());
    EXPECT_FALSE(s.client.isServerAlive());
    EXPECT_EQ(output.err(),
        "Failed to open the offline client log file [" + dir.path() + "/Lefties-coach.ocl]\n");
}

// ==== registration ============================================================

TEST(CoachAgentRegistration, InitCommandWithTheConfiguredTeamNameAndVersion)
{
    // The coach name goes into the command when --use_coach_name is on and the name is not empty;
    // otherwise the command has the same form as without a name. Versions are written without
    // needless decimals: 14, but 13.5.
    const struct {
        std::vector<std::string> options;
        const char * text;
    } cases[] = {
        { {}, "(init Lefties (version 14))" },
        { { "--use_coach_name", "on", "--coach_name", "c1" }, "(init Lefties c1 (version 14))" },
        { { "--use_coach_name", "on", "--coach_name", "" }, "(init Lefties (version 14))" },
        { { "--coach_name", "c1" }, "(init Lefties (version 14))" },
        { { "-v", "13.5", "-t", "VARTEN_base" }, "(init VARTEN_base (version 13.5))" },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.text);
        Session s(c.options);
        ASSERT_TRUE(s.init_ok);
        EXPECT_EQ(s.start(), c.text);
    }
}

TEST(CoachAgentRegistration, EyeAfterTheReplyAndParametersAreApplied)
{
    // A session without options of its own registers as team Lefties, and the expected texts of
    // the tests below rely on that name.
    Session s({});
    ReportedOutput output;
    s.registerAs();
    // sent() hands over what was sent since the last call and forgets it. Each check therefore
    // sees the new commands alone, and a later check for an empty list means that nothing more was
    // sent.
    EXPECT_EQ(s.sent(), Texts({ "(eye on)" }));
    EXPECT_EQ(s.coach.world().ourSide(), vorsk::LEFT);
    EXPECT_TRUE(s.client.isServerAlive());

    s.deliver(fixtureParams());
    EXPECT_EQ(s.coach.server_param_hooks, 1);
    EXPECT_EQ(s.coach.player_param_hooks, 1);
    // One call for each player type, against one call each for the server and the player
    // parameters.
    EXPECT_EQ(s.coach.player_type_hooks, 18);
    const vorsk::AgentContext & params = s.coach.context();
    EXPECT_EQ(params.serverParam().halfTime(), 10);
    EXPECT_EQ(params.serverParam().freeformWaitPeriod(), 20);
    EXPECT_TRUE(params.serverParam().synchMode());
    EXPECT_EQ(params.playerParam().playerTypes(), 18);
    EXPECT_EQ(params.playerTypes().playerTypeMap().size(), 18u);
    EXPECT_EQ(s.coach.world().availablePlayerTypeId().size(), 18u);
    EXPECT_EQ(s.coach.world().freeformAllowedCount(), 128);
    // Synchronised: the wait interval is not stretched.
    EXPECT_EQ(s.client.intervalMSec(), 50);
    // Taking the parameters calls for no answer to the server.
    EXPECT_EQ(s.sent(), Texts());
    output.stop();
    EXPECT_EQ(output.out(), "");
    EXPECT_EQ(output.err(), "");
}

TEST(CoachAgentRegistration, RightSideWithoutEye)
{
    Session s({ "--use_eye", "off" });
    // The reply is given here to put the coach on the right side; without an argument the driver
    // answers for the left side.
    s.registerAs("(init r ok)");
    EXPECT_EQ(s.coach.world().ourSide(), vorsk::RIGHT);
    EXPECT_EQ(s.sent(), Texts());
}

// Each case ends the same way, with a dead client and the status NOT_REGISTERED. They differ in
// whether the server took the coach as something: if it did, the place has to be given back.
TEST(CoachAgentRegistration, BadInitRepliesEndTheCoach)
{
    // The time [-1, 0] is the agent's clock before any message brought a cycle.
    const std::string unexpected = "Lefties coach: [-1, 0] received unexpected init message. ";
    // The first three replies cannot be understood, so no goodbye is sent. The fourth names player
    // 1 of the left side: a place on the field is taken, and (bye) frees it. PORT in the texts is
    // filled in below with the driver's port.
    const struct {
        const char * reply;
        std::string err;
        Texts sent;
        std::string why;
    } cases[] = {
        { "(init x ok)", unexpected + "(init x ok)\n", {},
            "not registered: unexpected answer from 127.0.0.1:PORT: (init x ok)" },
        { "(init l refused)", unexpected + "(init l refused)\n", {},
            "not registered: unexpected answer from 127.0.0.1:PORT: (init l refused)" },
        { "(init )", unexpected + "(init )\n", {},
            "not registered: unexpected answer from 127.0.0.1:PORT: (init )" },
        // The player port took the coach as a player: that place is given back.
        { "(init l 1 before_kick_off)",
            "Lefties coach: ***ERROR*** this is a player port: 127.0.0.1:PORT took team Lefties's "
            "coach as player 1 of the left side (init l 1 before_kick_off); leaving it with (bye). "
            "The online coach's port is 6002 unless the server was told otherwise\n",
            { "(bye)" }, "not registered: 127.0.0.1:PORT is a player port" },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.reply);
        Session s({});
        const std::string port = std::to_string(Session::PORT);
        // Replaces every PORT in a text. The port is made of digits, so a replacement cannot bring
        // in a new match and the loop ends. The search minds case, so the ordinary word port in
        // the messages is left as it is.
        const auto withPort = [&port](std::string text) {
            for (std::size_t at; (at = text.find("PORT")) != std::string::npos;) {
                text.replace(at, 4, port);
            }
            return text;
        };
        ReportedOutput output;
        s.registerAs(c.reply);
        EXPECT_FALSE(s.client.isServerAlive());
        EXPECT_EQ(s.sent(), c.sent);
        // Called as the loop does at its end. It prints the closing line with the reason, and must
        // not send a goodbye after the one that the fourth case has sent already; the last check
        // of the loop proves that.
        s.coach.handleExit();
        output.stop();
        EXPECT_EQ(output.err(), withPort(c.err));
        EXPECT_EQ(output.out(), "Lefties coach: finished: " + withPort(c.why) + "; no logs\n");
        EXPECT_EQ(s.coach.exitStatus(), static_cast<int>(vorsk::ExitStatus::NOT_REGISTERED));
        EXPECT_EQ(s.sent(), Texts());
    }
}

TEST(CoachAgentRegistration, SlowedDownServerStretchesTheWait)
{
    // The interval is 50 ms times the factor when the server is not synchronised: 50 times 3 gives
    // 150. With synch_mode 1 the factor is left out and the interval stays 50, and a factor of 1
    // changes nothing.
    const struct {
        const char * params;
        long interval;
    } cases[] = {
        { "(server_param (slow_down_factor 3)(synch_mode 0))", 150 },
        { "(server_param (slow_down_factor 3)(synch_mode 1))", 50 },
        { "(server_param (slow_down_factor 1)(synch_mode 0))", 50 },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.params);
        Session s({});
        s.registerAs();
        s.deliver({ c.params });
        EXPECT_EQ(s.client.intervalMSec(), c.interval);
    }
}

TEST(CoachAgentRegistration, CompressionRequestedOnlyForLevelsOneToNine)
{
    // The values stand at both ends of the accepted range and just outside it: 1 and 9 are
    // requested, while -1, 0 and 10 send no command at all.
    for (const int level : { -1, 0, 1, 9, 10 }) {
        SCOPED_TRACE(level);
        Session s({ "--compression", std::to_string(level) });
        s.registerAs();
        // The order counts: the eye is asked for first and the compression after it.
        Texts expected = { "(eye on)" };
        if (1 <= level && level <= 9) {
            expected.push_back("(compression " + std::to_string(level) + ")");
        }
        EXPECT_EQ(s.sent(), expected);
        EXPECT_EQ(s.commands.compressionLevel(), 0); // not before the server agrees
    }
}

TEST(CoachAgentRegistration, LogFilesOpenAtRegistrationWithOrWithoutTrailingSlash)
{
    for (const bool slash : { false, true }) {
        SCOPED_TRACE(slash);
        // A new folder for each round, so that files left by the round without the slash cannot
        // satisfy the checks of the round with it.
        ScratchDir dir;
        const std::string base = dir.path() + "/Lefties-coach";
        {
            Session s({ "--debug", "--debug_server_logging", "--offline_logging", "--log_dir",
                dir.path() + (slash ? "/" : "") });
            // The start and the reply are done in two steps here, where other tests call
            // registerAs, because the checks between them must see the moment when the coach has
            // asked but has not been accepted.
            ASSERT_NE(s.start(), "");
            // Nothing before the server takes the coach: one it refuses touches no file.
            EXPECT_FALSE(fileExists(base + ".ocl"));
            EXPECT_FALSE(fileExists(base + ".log"));
            EXPECT_FALSE(fileExists(base + ".dcl"));
            s.deliver({ "(init l ok)" });
            EXPECT_TRUE(fileExists(base + ".log"));
            EXPECT_TRUE(fileExists(base + ".dcl"));
            EXPECT_TRUE(s.coach.debugClient().isWriteMode());
            // One message after the reply, so that the record read below has something following
            // its first two lines. The session ends with this block, before the record is read
            // back.
            s.deliver({ seeGlobal(0) });
        }
        // The record names its protocol version, then starts with the init reply.
        EXPECT_EQ(readWholeFile(base + ".ocl"),
            "(offline_log (version 14))\n(init l ok)\n" + seeGlobal(0) + "\n");
    }
}

TEST(CoachAgentRegistration, LogsOfTheSameNameAreMovedAsideNeverWrittenOver)
{
    ScratchDir dir;
    const std::string base = dir.path() + "/Lefties-coach";
    // One file is planted for each log the session will open, with its own name inside, so that
    // the checks can tell which file was moved where.
    for (const char * ext : { ".ocl", ".log", ".dcl" }) {
        std::ofstream(base + ext) << "the last match's " << ext << '\n';
    }
    // Capturing starts before the session is built, because the lines about the moved files come
    // while the session registers.
    ReportedOutput output;
    {
        Session s(
            { "--debug", "--debug_server_logging", "--offline_logging", "--log_dir", dir.path() });
        s.registerAs();
        s.deliver({ seeGlobal(0) });
    }
    output.stop();
    EXPECT_EQ(output.err(), "");
    for (const std::string ext : { ".ocl", ".log", ".dcl" }) {
        SCOPED_TRACE(ext);
        // Each earlier file under a name with its time, said in one line, and whole.
        const std::string said = "Lefties coach: kept the earlier " + base + ext + " as ";
        const std::size_t at = output.out().find(said);
        ASSERT_NE(at, std::string::npos) << output.out();
        const std::size_t name_at = at + said.size();
        // The new name is the rest of that line, from just after " as " up to the line's end.
        const std::string moved
            = output.out().substr(name_at, output.out().find('\n', at) - name_at);
        // The new name must be base, stamp and ending in this order. Cutting base from the front
        // and the ending from the back leaves the stamp, for example -20240131-154500 between
        // Lefties-coach and .ocl.
        const std::string stamp
            = moved.substr(base.size(), moved.size() - base.size() - ext.size());
        // Front and back put together must give the old path again, which proves that the stamp
        // was put in before the ending and that nothing else of the name changed.
        EXPECT_EQ(
            moved.substr(0, base.size()) + moved.substr(moved.size() - ext.size()), base + ext);
        // The stamp has 16 characters: a dash, eight digits, a dash and six digits. The next check
        // allows nothing but digits and dashes in it.
        EXPECT_EQ(stamp.size(), std::string("-YYYYMMDD-HHMMSS").size()) << moved;
        EXPECT_EQ(stamp.find_first_not_of("-0123456789"), std::string::npos) << moved;
        EXPECT_EQ(readWholeFile(moved), "the last match's " + ext + "\n");
        // The plain name must exist again, now as the new session's own log.
        EXPECT_TRUE(fileExists(base + ext));
    }
    // rfind with position 0 can match just at the very start, so a result of 0 means that the text
    // begins with these two lines: the new record starts afresh and is not added to the earlier
    // one.
    EXPECT_EQ(
        readWholeFile(base + ".ocl").rfind("(offline_log (version 14))\n(init l ok)\n", 0), 0u);
}

TEST(CoachAgentRegistration, AFolderThatTakesNoLogsStopsTheStartBeforeAnythingIsSent)
{
    const int bad_configuration = static_cast<int>(vorsk::ExitStatus::BAD_CONFIGURATION);
    // Three reasons to refuse: a folder that is not there, a path that is not a folder, and an
    // empty host name. The last shows that the same exit status serves settings that have nothing
    // to do with logs.
    const struct {
        std::vector<std::string> options;
        std::string err;
    } cases[] = {
        { { "--debug", "--log_dir", "/nonexistent-vorsk-dir" },
            "Lefties coach: ***ERROR*** the log folder /nonexistent-vorsk-dir cannot take the logs "
            "asked for: No such file or directory\n" },
        { { "--offline_logging", "--log_dir", "/dev/null" },
            "Lefties coach: ***ERROR*** the log folder /dev/null cannot take the logs asked for: "
            "not a folder\n" },
        { { "--host", "" }, "Lefties coach: ***ERROR*** coach: server host name is empty\n" },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.err);
        // Capturing must start before the session, since the error is printed while the session is
        // being built.
        ReportedOutput output;
        Session s(c.options);
        output.stop();
        EXPECT_FALSE(s.init_ok);
        EXPECT_EQ(s.coach.exitStatus(), bad_configuration);
        EXPECT_EQ(output.err(), c.err);
    }
    // Without a log asked for the folder does not matter.
    Session s({ "--log_dir", "/nonexistent-vorsk-dir" });
    EXPECT_TRUE(s.init_ok);
}

TEST(CoachAgentRegistration, ALogThatCannotBeWrittenAfterRegistrationLeavesWithGoodbye)
{
    ScratchDir dir;
    // The folder takes files, but a folder has the debug log's name.
    ASSERT_EQ(::mkdir((dir.path() + "/Lefties-coach.log").c_str(), 0700), 0);
    Session s({ "--debug", "--offline_logging", "--log_dir", dir.path() });
    // The check of the folder at start-up passes, because the folder itself does take files. The
    // trouble with the one name shows up at registration, when the server has already accepted the
    // coach.
    ASSERT_TRUE(s.init_ok);
    ReportedOutput output;
    s.registerAs();
    EXPECT_EQ(s.sent(), Texts({ "(bye)" })); // not the eye: the coach leaves at once
    EXPECT_FALSE(s.client.isServerAlive());
    s.coach.handleExit();
    output.stop();
    // Ending the run after the goodbye must not send a second one.
    EXPECT_EQ(s.sent(), Texts());
    EXPECT_EQ(s.coach.exitStatus(), static_cast<int>(vorsk::ExitStatus::BAD_CONFIGURATION));
    EXPECT_EQ(output.err(),
        "Lefties coach: ***ERROR*** " + dir.path()
            + "/Lefties-coach.log is there and cannot be moved aside: a folder has its name\n"
              "Lefties coach:  Failed to open the debug log file ["
            + dir.path() + "/Lefties-coach.log]\n");
    // The offline record did open, so it is listed under logs; the debug log did not and is
    // absent. No view has named the teams, so the score speaks of left and right.
    EXPECT_EQ(output.out(),
        "Lefties coach: finished: left the server: a log file cannot be written, score left 0-0 "
        "right; logs: "
            + dir.path() + "/Lefties-coach.ocl\n");
}

// ==== compression ============================================================

TEST(CoachAgentCompression, SwitchesWithinTheDrainThatConfirmsIt)
{
    Session s({ "--compression", "1" });
    s.registerAs();
    ASSERT_EQ(s.sent(), Texts({ "(eye on)", "(compression 1)" }));

    // The confirmation comes plain, everything after it in the same drain compressed: the
    // real server's own datagrams up to its next compression change (their wire form is
    // the client's business: BasicClientTraffic).
    s.inbox.push(std::string("(ok compression 1)") + '\0');
    std::size_t deflated = 0;
    // Takes the samples up to the next change of the compression level and stops there, because
    // what follows would be in another form than the level confirmed here.
    for (const auto & sample : vorsk_test::realCompressedDatagrams()) {
        if (sample.second.rfind("(ok compression ", 0) == 0) {
            break;
        }
        s.inbox.push(sample.second, true);
        ++deflated;
    }
    // Guards the sample data: with too few compressed messages the test would say little about the
    // switch.
    ASSERT_GE(deflated, 4u);

    // Gives the decision a command to send, so that the deflated output is checked with a real
    // command and not with the closing (done) alone.
    s.coach.on_decide = [](TestCoach & c) { c.doTeamNames(); };
    ReportedOutput output;
    // An empty list adds no message: this call just drains what was put into the inbox above, in
    // one go.
    s.deliver({});
    output.stop();
    EXPECT_EQ(s.commands.compressionLevel(), 1);
    // The last view's cycle could be read, so the messages behind the confirmation were inflated
    // within the same drain. Had the switch waited for the next drain, they would have been
    // reported as unsupported.
    EXPECT_EQ(s.coach.visualSensor().time().cycle(), 151) << output.err();
    EXPECT_EQ(s.coach.world().teamNameRight(), "Righties");
    EXPECT_TRUE(contains(output.out(), " set compression level 1\n")) << output.out();
    EXPECT_TRUE(contains(output.out(), "recv (ok look ...\n")) << output.out();
    EXPECT_FALSE(contains(output.err(), "unsupported")) << output.err();

    // The real server's "(think)" was among them: the decision's command and the "(done)"
    // leave deflated.
    ASSERT_EQ(s.coach.decisions.size(), 1u);
    EXPECT_EQ(s.sent(), Texts({ "(team_names)", "(done)" }));

    // The switch must hold for later drains too, in both directions: the message comes in deflated
    // and the goodbye leaves at level 1.
    s.deliverDeflated({ hearReferee(151, "time_over") });
    EXPECT_EQ(s.sent(), Texts({ "(bye)" }));
    EXPECT_EQ(s.commands.compressionLevel(), 1);
}

// ==== time keeping =============================================================

TEST(CoachAgentTime, StoppedCyclesAndTheReturnFromAStop)
{
    Session s({});
    s.registerAs();
    // One turn of the loop: what came is read, then a time-out of 10 ms follows, which in normal
    // mode decides if a view brought a new time.
    const auto step = [&s](const std::vector<std::string> & texts) {
        s.deliver(texts);
        s.timeout(10);
    };

    ReportedOutput output;
    step({ seeGlobal(0) });
    step({ "(hear 0 (p \"Lefties\" 4) \"r_s_\")" }); // hearing does not advance a stop
    step({ seeGlobal(0) });
    step({ seeGlobal(0) });
    step({ hearReferee(0, "kick_off_l") });
    step({ seeGlobal(1) });
    step({ hearReferee(1, "foul_charge_r") });
    step({ seeGlobal(1) });
    step({ seeGlobal(2) }); // the next cycle: no warning
    output.stop();
    EXPECT_FALSE(contains(output.err(), "incorrect")) << output.err();

    output.start();
    step({ hearReferee(2, "foul_charge_r"), seeGlobal(2) });
    // Views are expected cycle by cycle, so a step from 2 to 5 out of a stop is reported. The
    // clock still takes the new cycle and the coach still decides, as the last entry of the list
    // below shows.
    step({ seeGlobal(5) });
    output.stop();
    EXPECT_TRUE(contains(output.err(),
        "coach: server cycle stopped mode: previous server time is incorrect?? [2, 1] -> 5\n"))
        << output.err();

    // The second number counts the views within a stopped cycle. The three views of cycle 0 give
    // (0,1) to (0,3), the kick-off lets cycle 1 start at (1,0), the foul makes the next view
    // (1,1), and the message heard in between adds no entry.
    EXPECT_EQ(s.coach.decisions,
        Times({ GameTime(0, 1), GameTime(0, 2), GameTime(0, 3), GameTime(1, 0), GameTime(1, 1),
            GameTime(2, 0), GameTime(2, 1), GameTime(5, 0) }));
}

TEST(CoachAgentTime, TheClockStartingAgainInTheSameCycleDoesNotTakeTheTimeBack)
{
    // The kick-off starts the server's clock in the cycle its stopped steps were counted in;
    // a hearing of that cycle must not take the time back to step 0, which was decided
    // already (a second decision there would send logo tiles after kick-off).
    Session s({});
    s.registerAs();
    const auto step = [&s](const std::vector<std::string> & texts) {
        s.deliver(texts);
        s.timeout(30); // long enough to decide without a view of the time
    };
    step({ "(hear 0 (p \"Lefties\" 4) \"r_s_\")" });
    step({ seeGlobal(0) });
    step({ seeGlobal(0) });
    // Both messages are of cycle 0, which had reached step 2. The time must stay at (0,2), so this
    // turn brings no decision, and the next entry is (1,0).
    step({ hearReferee(0, "kick_off_l"), "(hear 0 (p \"Lefties\" 4) \"r_s_\")" });
    EXPECT_EQ(s.coach.world().time(), GameTime(0, 2));
    step({ seeGlobal(1) });
    EXPECT_EQ(s.coach.decisions,
        Times({ GameTime(0, 0), GameTime(0, 1), GameTime(0, 2), GameTime(1, 0) }));
}

TEST(CoachAgentTime, MissedActionWarning)
{
    Session s({});
    s.registerAs();
    // The kick-off starts the clock, so that the cycles that follow count as running ones.
    s.deliver({ hearReferee(0, "kick_off_l"), seeGlobal(1) });
    // Sets the time from which the next drain is measured: [10, 0], the start time in the warning.
    s.deliver({ "(hear 10 referee play_on)" });

    ReportedOutput output;
    // One drain that carries the clock from 10 past 11 to 12. Cycle 11 went by without a chance to
    // decide, and the warning names both ends and the three messages.
    s.deliver({ seeGlobal(11), "(hear 11 (p \"Lefties\" 4) \"r_s_\")", seeGlobal(12) });
    output.stop();
    EXPECT_TRUE(contains(output.err(),
        "Lefties coach: parser used several steps -- missed an action!  received3 messages     "
        "start time=[10, 0] end time=[12, 0]\n"))
        << output.err();

    // One step at a time is no miss.
    output.start();
    s.deliver({ seeGlobal(13) });
    output.stop();
    // From 12 to 13 is one step. The capture was started anew, so the earlier warning does not
    // count here.
    EXPECT_FALSE(contains(output.err(), "missed an action")) << output.err();
}

TEST(CoachAgentTime, UnreadableCycles)
{
    Session s({});
    s.registerAs();
    ReportedOutput output;
    // Three ways to fail: a view whose cycle is not a number, a hearing with nothing in it, and a
    // hearing with a cycle but no sender. Each gives one report, and the texts differ by how far
    // the reading got.
    s.deliver({ "(see_global x)", "(hear)", "(hear 0 " });
    output.stop();
    EXPECT_EQ(output.err(),
        "Lefties coach:[-1, 0] ***ERROR*** failed to parse time msg=[(see_global x)]\n"
        "Lefties coach: [-1, 0] received unsupported Message : [(hear)]\n"
        "Lefties coach: [-1, 0] Error. failed to parse audio sender. [(hear 0 ]\n");
}

// ==== decisions ================================================================

TEST(CoachAgentDecision, SynchronousModeDecidesAfterTheDrainWithThink)
{
    Session s({});
    s.registerAs();
    s.deliver(fixtureParams()); // the probe match ran synchronised
    // The whole test depends on this mode, so it stops here if the fixture does not bring it.
    ASSERT_TRUE(s.coach.context().serverParam().synchMode());
    // Drops the commands of the registration, so that the checks below see the answers to (think)
    // alone.
    s.sent();

    // The decision comes after the whole drain, so it sees the view that followed "(think)".
    s.deliver({ seeGlobal(0), "(think)", seeGlobal(0) });
    // The first view gives step 1 and the second, after (think), step 2. A decision made while
    // draining would have been recorded at (0,1).
    EXPECT_EQ(s.coach.decisions, Times({ GameTime(0, 2) }));
    EXPECT_EQ(s.sent(), Texts({ "(done)" }));

    // Another "(think)" in the same game time: no decision, but an answer.
    s.deliver({ "(think)" });
    // A time-out in the same game time must not bring a second decision either.
    s.timeout(10);
    EXPECT_EQ(s.coach.decisions.size(), 1u);
    EXPECT_EQ(s.sent(), Texts({ "(done)" }));

    // Two "(think)" in one drain are one request.
    s.deliver({ seeGlobal(0), "(think)", "(think)" });
    // The view moves the time to step 3, so there is something to decide; the doubled request
    // still gives one decision and one (done).
    EXPECT_EQ(s.coach.decisions, Times({ GameTime(0, 2), GameTime(0, 3) }));
    EXPECT_EQ(s.sent(), Texts({ "(done)" }));
}

TEST(CoachAgentDecision, NormalModeDecidesOnTheFirstTimeoutAfterANewView)
{
    Session s({});
    s.registerAs();
    s.deliver({ seeGlobal(0) });
    EXPECT_TRUE(s.coach.decisions.empty()); // not while draining
    s.timeout(10);
    // The later time-outs find the time already decided and must do nothing, since decisions go by
    // game time and not by time-out.
    s.timeout(20);
    s.timeout(30);
    EXPECT_EQ(s.coach.decisions, Times({ GameTime(0, 1) }));

    // A new cycle known only from hearing: decided once 20 ms passed without a message.
    s.deliver({ hearReferee(0, "kick_off_l"), "(hear 1 referee play_on)" });
    s.timeout(10);
    EXPECT_EQ(s.coach.decisions.size(), 1u);
    s.timeout(20);
    s.timeout(30);
    // At 10 ms the coach still waits for the view of cycle 1. At 20 ms it decides without it, and
    // at 30 ms the cycle is already decided.
    EXPECT_EQ(s.coach.decisions, Times({ GameTime(0, 1), GameTime(1, 0) }));
    EXPECT_EQ(s.sent(), Texts({ "(eye on)" })); // no "(done)" without "(think)"
}

TEST(CoachAgentDecision, SilentServerWithTheEyeOn)
{
    Session s({ "--server_wait_seconds", "1" });
    s.registerAs();
    s.sent();
    ReportedOutput output;
    // Exactly the limit of one second is still allowed; the next time-out, at 1010 ms, goes past
    // it and ends the run.
    s.timeout(1000);
    EXPECT_TRUE(s.client.isServerAlive());
    s.timeout(1010);
    output.stop();
    EXPECT_FALSE(s.client.isServerAlive());
    EXPECT_EQ(output.out(), "Lefties coach: waited 1 seconds. server down??\n");
    // No goodbye is sent to a server that is taken to be down.
    EXPECT_EQ(s.sent(), Texts());
}

// With the eye off the server may have nothing to send, so silence alone does not prove it down.
// The coach asks for the ball to provoke an answer, and gives up after twice the configured wait.
TEST(CoachAgentDecision, SilentServerWithTheEyeOffIsAskedForTheBall)
{
    Session s({ "--server_wait_seconds", "1", "--use_eye", "off" });
    s.registerAs();
    ReportedOutput output;
    s.timeout(1000);
    EXPECT_EQ(s.sent(), Texts());
    s.timeout(1010);
    s.timeout(1500);
    s.timeout(2000);
    // One question for each of the three time-outs past the first second. At 2000 ms, exactly
    // twice the limit, the coach still asks; at 2010 ms it stops without asking again.
    EXPECT_EQ(s.sent(), Texts({ "(check_ball)", "(check_ball)", "(check_ball)" }));
    EXPECT_TRUE(s.client.isServerAlive());
    s.timeout(2010);
    output.stop();
    EXPECT_FALSE(s.client.isServerAlive());
    EXPECT_EQ(s.sent(), Texts());
    EXPECT_EQ(output.out(), "Lefties coach: waited 2 seconds. server down??\n");
}

TEST(CoachAgentDecision, TimeOverSaysGoodbyeExactlyOnce)
{
    Session s({});
    s.registerAs();
    s.sent();
    ReportedOutput output;
    // Time over told twice in one drain (as it may come), then the loop's end and a signal.
    s.deliver({ hearReferee(6000, "time_over"), seeGlobal(6000), hearReferee(6000, "time_over") });
    EXPECT_FALSE(s.client.isServerAlive());
    EXPECT_EQ(s.sent(), Texts({ "(bye)" }));
    // The two closing calls one after the other. Each prints the end line, hence the doubled text
    // expected below, but the goodbye has gone already and must not be repeated.
    s.coach.handleExit();
    s.coach.finalize();
    output.stop();
    EXPECT_EQ(s.sent(), Texts());
    EXPECT_EQ(s.coach.exitStatus(), static_cast<int>(vorsk::ExitStatus::MATCH_OVER));
    const std::string end
        = "Lefties coach: finished: time over, score Lefties 0-0 Righties; no logs\n";
    EXPECT_EQ(output.out(), end + end);
}

// ==== analysis of each message kind =================================================

TEST(CoachAgentAnalysis, RepliesReportsAndUnknownMessages)
{
    Session s({});
    s.registerAs();
    s.sent();
    // The common start of the reports. It ends without a blank, because the reports themselves
    // differ there: the one for (ok look ...) follows the bracket directly.
    const std::string p = "Lefties coach: [-1, 0]";
    // An empty pair of texts means that the message is accepted in silence. Confirmations are
    // reported on standard output, while errors, warnings and what cannot be read go to the error
    // stream.
    const std::vector<Printed> cases = {
        { "(ok say)", "", "" },
        { "(ok look 0 ((g r) 52.5 0))", p + "recv (ok look ...\n", "" },
        { "(ok check_ball 0 in_field)", p + " recv (ok check_ball ...\n", "" },
        { "(ok eye on)", p + " recv (ok eye on)\n", "" },
        // Either confirmation of a change takes it: the announcement may have been lost.
        { "(ok change_player_type 2 3)", p + " player 2 is now type 3\n", "" },
        { "(ok compression x)", "", "" },
        { "(ok team_graphic -1 0)", p + " recv illegal message. (ok team_graphic -1 0)\n", "" },
        { "(ok team_graphic 3)", p + " recv illegal message. (ok team_graphic 3)\n", "" },
        { "(ok frobnicate)", p + " recv (ok frobnicate)\n", "" },
        { "(error unknown_command)", "", p + " recv (error unknown_command)\n" },
        { "(warning no_such_player)", "", p + " recv (warning no_such_player)\n" },
        { "(score 10 1 0)", "", p + " recv (score 10 1 0)\n" },
        { "(include x)", "", p + " recv (include x)\n" },
        { "(clang (ver 7 8))", "", "" },
        { "(change_player_type x)", "", " ***ERROR*** parse error. (change_player_type x)\n" },
        { "(hear 0 Righties_coach \"hello\")", "", "" },
        { "(hear 0 self \"x\")", "", "" },
        { "(hear 0 referee", "", p + " ***ERROR*** Failed to scan playmode.(hear 0 referee\n" },
        { "(hear 0 referee no_such_mode)", "", p + " Unknown playmode string.no_such_mode\n" },
        { "(foo)", "", p + " received unsupported Message : [(foo)]\n" },
        { "(ok", "", p + " received unsupported Message : [(ok]\n" },
        { "", "", p + " received unsupported Message : []\n" },
    };
    expectPrinted(s, cases);
    // Even an error reported by the server or a cut message must not end the run.
    EXPECT_TRUE(s.client.isServerAlive());
    // Neither of the two bad tile confirmations, (-1, 0) and the one with a single number, may
    // leave an entry.
    EXPECT_TRUE(s.coach.teamGraphicOKSet().empty());
    EXPECT_EQ(s.sent(), Texts());
}

TEST(CoachAgentAnalysis, SubstitutionsCardsTeamNamesTilesTraining)
{
    Session s({});
    s.registerAs();
    // A reference into the session's coach, so each check below reads the state at that moment.
    const vorsk::GlobalWorldModel & w = s.coach.world();

    ReportedOutput output;
    // The real server announces our change before confirming it; the confirmation changes
    // nothing, and the other team's change has no type.
    s.deliver(
        { "(change_player_type 3 5)", "(ok change_player_type 3 5)", "(change_player_type 7)" });
    // Two numbers speak of our own team: player 3 now has type 5. One number speaks of the other
    // team, so its player 7 becomes unknown while our player 7 keeps type 0.
    EXPECT_EQ(w.ourPlayerTypeId(3), 5);
    EXPECT_EQ(w.theirPlayerTypeId(7), vorsk::Hetero_Unknown);
    EXPECT_EQ(w.ourPlayerTypeId(7), 0);

    // The kick-off must come first: it starts the clock, so that the messages of cycle 1 are noted
    // at the time (1,0) that is checked for the training.
    s.deliver({ hearReferee(0, "kick_off_l"), hearReferee(1, "yellow_card_r_9"),
        hearReferee(1, "red_card_l_5"), hearReferee(1, "training") });
    EXPECT_TRUE(w.isYellowCarded(vorsk::RIGHT, 9));
    EXPECT_TRUE(w.isRedCarded(vorsk::LEFT, 5));
    EXPECT_EQ(w.trainingTime(), GameTime(1, 0));
    output.stop();
    EXPECT_EQ(output.err(), "");

    output.start();
    // The last part names neither a side nor a number, so no card can be noted and the whole
    // message is reported.
    s.deliver({ hearReferee(1, "yellow_card_x") });
    output.stop();
    EXPECT_TRUE(contains(output.err(),
        " could not parse the yellow card message [(hear 1 referee "
        "yellow_card_x)]\n"))
        << output.err();

    output.start();
    s.deliver({ "(ok team_names (team l A))" });
    EXPECT_EQ(w.teamNameLeft(), "A");
    EXPECT_EQ(w.teamNameRight(), "");
    // The text after the closing bracket, here a line end, must not spoil the reading of the
    // names.
    s.deliver({ "(ok team_names (team l Lefties) (team r Righties))\n" });
    EXPECT_EQ(w.teamNameLeft(), "Lefties");
    EXPECT_EQ(w.teamNameRight(), "Righties");

    // The first tile is confirmed twice. The result is a set, so three confirmations leave two
    // entries.
    s.deliver({ "(ok team_graphic 3 2)", "(ok team_graphic 0 0)", "(ok team_graphic 3 2)" });
    EXPECT_EQ(s.coach.teamGraphicOKSet(), CoachAgent::TeamGraphicOKSet({ { 0, 0 }, { 3, 2 } }));
}

TEST(CoachAgentAnalysis, TeammatesAreHeard)
{
    for (const bool hear : { true, false }) {
        SCOPED_TRACE(hear);
        Session s({ "--hear_say", hear ? "on" : "off" });
        s.registerAs();
        // Two senders are of the coach's own team, one in the longer form for the goalie, and the
        // third belongs to the other team and is not counted. With --hear_say off the two
        // teammates are left out as well.
        s.deliver({ seeGlobal(0), "(hear 0 (p \"Lefties\" 4) \"r_s_\")",
            "(hear 0 (p \"Lefties\" 1 goalie) \"r_s_\")", "(hear 0 (p \"Righties\" 2) \"s_\")" });
        EXPECT_EQ(s.coach.audioSensor().teammateMessages().size(), hear ? 2u : 0u);
    }
}

/*
  Where the heads of messages are read loosely, as the server's texts allow: any run of
  white space (or none) between the parts, signs on numbers, texts cut at their limits. A
  message is taken by its first characters, so text after a known head changes nothing.
*/
TEST(CoachAgentAnalysis, LooselyWrittenMessages)
{
    Session s({});
    s.registerAs();
    s.sent();
    const vorsk::GlobalWorldModel & w = s.coach.world();
    const std::string p = "Lefties coach: [0, 0]"; // decided at 0 after the "(think)"
    // Longer than a team name may be, to show below where it is cut.
    const std::string long_name(40, 'n');
    const std::vector<Printed> cases = {
        { "(think) and more", "", "" },
        { "(think x)", "", p + " received unsupported Message : [(think x)]\n" },
        { "(okx)", "", p + " received unsupported Message : [(okx)]\n" },
        { "(ok  eye on)", p + " recv (ok  eye on)\n", "" },
        { "(ok team_graphic +2 3)", "", "" },
        { "(ok compression +0)", p + " set compression level 0\n", "" },
        { "(ok change_player_type 3)", "",
            " ***ERROR*** parse error. (ok change_player_type 3)\n" },
        { "(change_player_type 4 x)", "", "" },
        { "(change_player_type +5)", "", "" },
        { "(hear 0referee kick_off_l)", "", "" },
        { "(hear 0 referee\tyellow_card_r_+7)", "", "" },
        { "(hear 0 referee red_card_l_)", "",
            p
                + " could not parse the red card message [(hear 0 referee red_card_l_)]\n"
                  " coach: ***ERROR*** (GlobalWorldModel::setRedCard)  Illegal uniform "
                  "number-1\n" },
        { "(hear 0 referee " + std::string(600, 'x'), "",
            p + " Unknown playmode string." + std::string(511, 'x') + "\n" },
        { "(ok team_names (team l  A )(team r B))",
            p + " recv (ok team_names (team l  A )(team r B))\n", "" },
        { "(ok team_names (team l " + long_name,
            p + " recv (ok team_names (team l " + long_name + "\n", "" },
    };
    expectPrinted(s, cases);
    // Of the two messages that look like a request, (think) with text after it counts and (think
    // x) does not, so there is one answer.
    EXPECT_EQ(s.sent(), Texts({ "(done)" }));
    EXPECT_EQ(s.coach.teamGraphicOKSet(), CoachAgent::TeamGraphicOKSet({ { 2, 3 } }));
    // In (change_player_type 4 x) the second part is no number, so the message is taken as the
    // form with one number, about the other team's player 4.
    EXPECT_EQ(w.theirPlayerTypeId(4), vorsk::Hetero_Unknown);
    EXPECT_EQ(w.theirPlayerTypeId(5), vorsk::Hetero_Unknown);
    // The report shows all 40 letters while the stored name is cut at 31. That message names no
    // right team, so the name B from the message before it stays.
    EXPECT_EQ(w.teamNameLeft(), std::string(31, 'n'));
    EXPECT_EQ(w.teamNameRight(), "B");
    // The cycle and the sender stood together as 0referee, and the mode was still understood.
    EXPECT_EQ(w.gameMode().type(), vorsk::GameMode::KickOff_);
    EXPECT_TRUE(w.isYellowCarded(vorsk::RIGHT, 7));
    // A red card without a number is reported and must not fall back on some player.
    EXPECT_FALSE(w.isRedCarded(vorsk::LEFT, 1));
}

TEST(CoachAgentAnalysis, NumbersBeyondAnIntNameNothingValid)
{
    Session s({ "--compression", "0" });
    s.registerAs();
    const vorsk::GlobalWorldModel & w = s.coach.world();
    ReportedOutput output;
    // Wrapped around, each would have been 1 or 3: a compression level, a card, a change.
    s.deliver({ "(ok compression 4294967297)", hearReferee(0, "yellow_card_l_4294967297"),
        "(change_player_type 4294967299)" });
    output.stop();
    // 4294967297 is 2 to the power 32 plus 1, so keeping the low 32 bits would give level 1, and a
    // card for player 1. Likewise 4294967299 would give player 3.
    EXPECT_EQ(s.commands.compressionLevel(), 0);
    EXPECT_FALSE(w.isYellowCarded(vorsk::LEFT, 1));
    EXPECT_EQ(w.theirPlayerTypeId(3), vorsk::Hetero_Default);
    // The report shows the largest int, so a number too large is held at that limit and then
    // refused like any other bad level.
    EXPECT_TRUE(contains(output.err(), "unsupported compression level 2147483647")) << output.err();
}

TEST(CoachAgentAnalysis, TeamNamesAsTheServerWritesThem)
{
    Session s({});
    s.registerAs();
    ReportedOutput output;
    s.deliver({ "(ok team_names (team l  A )(team r B))" });
    // Blanks before a name are skipped and those after it are kept: the name runs up to the
    // closing bracket, which gives "A " with its blank.
    EXPECT_EQ(s.coach.world().teamNameLeft(), "A ");
    EXPECT_EQ(s.coach.world().teamNameRight(), "B");
}

// ==== commands ======================================================================

TEST(CoachAgentCommands, SimpleCommands)
{
    Session s({});
    s.registerAs();
    s.sent();
    // Each call returns true when its command was sent, and the commands must leave in the order
    // of the calls.
    EXPECT_TRUE(s.coach.doCheckBall());
    EXPECT_TRUE(s.coach.doLook());
    EXPECT_TRUE(s.coach.doTeamNames());
    EXPECT_TRUE(s.coach.doEye(false));
    EXPECT_TRUE(s.coach.doEye(true));
    EXPECT_EQ(
        s.sent(), Texts({ "(check_ball)", "(look)", "(team_names)", "(eye off)", "(eye on)" }));
}

TEST(CoachAgentCommands, SubstitutionsAreCheckedBeforeSending)
{
    // Declared before the session, so that it outlives the coach that is given its address below.
    vorsk_test::CaptureReporter reports;
    Session s({});
    s.registerAs();
    // With 18 types the valid ids run from 0 to 17. A pt_max of 1 lets one player hold a type,
    // which the last part of the test needs.
    s.deliver({ "(player_param (player_types 18)(pt_max 1))" });
    s.sent();
    s.coach.setReporter(&reports);
    ASSERT_EQ(s.coach.context().playerParam().playerTypes(), 18);

    // Just outside the limits: player 0, then types 18 and -1. The call after them uses player 11
    // and type 17, the highest of both, and goes through.
    EXPECT_FALSE(s.coach.doChangePlayerType(0, 3));
    EXPECT_FALSE(s.coach.doChangePlayerType(5, 18));
    EXPECT_FALSE(s.coach.doChangePlayerType(5, -1));
    EXPECT_TRUE(s.coach.doChangePlayerType(11, 17));
    // The bad pair in the middle is reported and skipped, and the pair after it still goes. With
    // the bad pair last, on the next line, the call returns false although the change of player 2
    // was sent, so false does not mean that nothing left.
    EXPECT_TRUE(s.coach.doChangePlayerTypes({ { 2, 3 }, { 12, 1 }, { 4, 5 } }));
    EXPECT_FALSE(s.coach.doChangePlayerTypes({ { 2, 3 }, { 12, 1 } }));
    EXPECT_FALSE(s.coach.doChangePlayerTypes({}));
    EXPECT_EQ(reports.text(),
        "Leftiescoach: [-1, 0] (doChangePlayerType) Illegal player number = 0\n"
        "Lefties coach: [-1, 0](doChangePlayerType) Illegal player type = 18\n"
        "Lefties coach: [-1, 0](doChangePlayerType) Illegal player type = -1\n"
        "Leftiescoach: [-1, 0] (doChangePlayerType) Illegal player number = 12\n"
        "Leftiescoach: [-1, 0] (doChangePlayerType) Illegal player number = 12\n");
    EXPECT_EQ(s.sent(),
        Texts({ "(change_player_type 11 17)", "(change_player_type 2 3)",
            "(change_player_type 4 5)", "(change_player_type 2 3)" }));

    // What the model thinks the server would refuse still goes: the server has the last word.
    s.deliver({ "(ok change_player_type 11 17)" });
    // Once the server has confirmed type 17 for player 11, the model knows two reasons against the
    // next calls: player 11 has that type already, and with one player per type it is used up for
    // player 10.
    ASSERT_EQ(s.coach.world().substitutionVerdict(11, 17), vorsk::GlobalWorldModel::ALREADY_HELD);
    ASSERT_EQ(s.coach.world().substitutionVerdict(10, 17), vorsk::GlobalWorldModel::TYPE_USED_UP);
    reports.clear();
    // The agent's own check looks at the ranges of the numbers, not at the model's verdict, so
    // both commands are sent.
    EXPECT_TRUE(s.coach.doChangePlayerType(11, 17));
    EXPECT_TRUE(s.coach.doChangePlayerType(10, 17));
    EXPECT_EQ(s.sent(), Texts({ "(change_player_type 11 17)", "(change_player_type 10 17)" }));
}

TEST(CoachAgentCommands, FreeformLengthAndTiming)
{
    Session s({});
    s.registerAs();
    s.sent();
    // The limit is read from the parameters, so the test follows a change of the default. One
    // character above it is refused and exactly the limit is accepted.
    const std::size_t limit
        = static_cast<std::size_t>(s.coach.context().serverParam().coachSayMsgSize());

    ReportedOutput output;
    EXPECT_FALSE(s.coach.doSayFreeform(""));
    EXPECT_FALSE(s.coach.doSayFreeform(std::string(limit + 1, 'a')));
    EXPECT_TRUE(s.coach.doSayFreeform(std::string(limit, 'a')));
    EXPECT_TRUE(s.coach.doSayFreeform("abc"));
    // Two of the four attempts were sent; refused messages do not use up the allowance.
    EXPECT_EQ(s.coach.world().freeformSendCount(), 2);

    // In play on, not within the first wait period.
    s.deliver({ hearReferee(0, "kick_off_l"), hearReferee(1, "play_on") });
    EXPECT_FALSE(s.coach.doSayFreeform("abc"));
    output.stop();
    EXPECT_EQ(output.err(),
        "Lefties coach: [-1, 0] ***WARNING** invalid free form message length = 0\n"
        "Lefties coach: [-1, 0] ***WARNING** invalid free form message length = "
            + std::to_string(limit + 1)
            + "\n"
              "Lefties coach: [1, 0] ***WARNING*** cannot send freeform now. \n");
    EXPECT_EQ(s.sent(),
        Texts({ "(say (freeform \"" + std::string(limit, 'a') + "\"))",
            "(say (freeform \"abc\"))" }));
    EXPECT_EQ(s.coach.world().freeformSendCount(), 2);
}

TEST(CoachAgentCommands, FreeformInTheOldProtocol)
{
    // At this version a free message is sent as it is given, inside (say ...) and without the
    // freeform wrapper, and play on blocks it with a warning of its own.
    Session s({ "-v", "6" });
    s.registerAs();
    s.sent();
    EXPECT_TRUE(s.coach.doSayFreeform("(info x)"));
    s.deliver({ hearReferee(0, "kick_off_l"), hearReferee(1, "play_on") });
    ReportedOutput output;
    EXPECT_FALSE(s.coach.doSayFreeform("(info y)"));
    output.stop();
    EXPECT_EQ(
        output.err(), "Lefties coach: [1, 0] ***WARNING*** cannot send message while playon. \n");
    EXPECT_EQ(s.sent(), Texts({ "(say (info x))" }));
    EXPECT_EQ(s.coach.world().freeformSendCount(), 1);
}

TEST(CoachAgentCommands, TeamGraphicTilesWithinTheBudgetPerGameTime)
{
    // A picture of 16 by 8 pixels with two colours and one character for each pixel. The left half
    // is all a and the right half all b, so cutting it into tiles of 8 by 8 gives two tiles of one
    // colour each.
    static const char * const XPM[] = { "16 8 2 1", "a c #ff0000", "b c #00ff00",
        "aaaaaaaabbbbbbbb", "aaaaaaaabbbbbbbb", "aaaaaaaabbbbbbbb", "aaaaaaaabbbbbbbb",
        "aaaaaaaabbbbbbbb", "aaaaaaaabbbbbbbb", "aaaaaaaabbbbbbbb", "aaaaaaaabbbbbbbb" };
    vorsk::TeamGraphic logo;
    ASSERT_TRUE(logo.createXpmTiles(XPM));
    ASSERT_EQ(logo.tiles().size(), 2u);

    // Two tiles for each game time, so that the third call at the same time is the first to be
    // refused.
    Session s({ "--max_team_graphic_per_cycle", "2" });
    s.registerAs();
    s.sent();
    ReportedOutput output;
    EXPECT_TRUE(s.coach.doTeamGraphic(0, 0, logo));
    EXPECT_TRUE(s.coach.doTeamGraphic(1, 0, logo));
    EXPECT_FALSE(s.coach.doTeamGraphic(0, 0, logo)); // budget spent, silently

    s.deliver({ seeGlobal(0) }); // a new stopped step is a new game time
    // The picture has no tile at (5,5). The attempt is reported and uses one of the two places, so
    // the next tile still goes and the one after it is refused.
    EXPECT_FALSE(s.coach.doTeamGraphic(5, 5, logo)); // reported, and counts
    EXPECT_TRUE(s.coach.doTeamGraphic(0, 0, logo));
    EXPECT_FALSE(s.coach.doTeamGraphic(1, 0, logo));
    output.stop();
    EXPECT_EQ(output.err(),
        "Lefties coach: [0, 1] ***WARNING*** The xpm tile (5,5) does not "
        "found in the team graphic.\n");

    const Texts sent = s.sent();
    ASSERT_EQ(sent.size(), 3u);
    // The tile's own header says one colour, not the two of the whole picture: each tile carries
    // just the colours it uses.
    EXPECT_EQ(sent[0].rfind("(team_graphic (0 0 \"8 8 1 1\" \"a c #ff0000\" \"aaaaaaaa\"", 0), 0u)
        << sent[0];
    EXPECT_EQ(sent[1].rfind("(team_graphic (1 0 \"8 8 1 1\" \"b c #00ff00\" \"bbbbbbbb\"", 0), 0u)
        << sent[1];
    EXPECT_EQ(sent[0].substr(sent[0].size() - 2), "))");
    // The same tile sent at a later time gives the same text.
    EXPECT_EQ(sent[2], sent[0]);
}

// ==== offline client log ==================================================================

namespace {

//! The messages of a short match: stopped steps, kick-off, a foul, hearing, a missed step.
void playShortMatch(Session & s, const bool synchronous)
{
    // Plays one turn in either mode. The list is taken by value because the request is added to
    // it, at the end, where it follows the turn's other messages.
    const auto step = [&](std::vector<std::string> texts) {
        if (synchronous) {
            texts.push_back("(think)");
        }
        s.deliver(texts);
        s.timeout(10);
        // The second time-out is for turns where the cycle is known from hearing alone, such as
        // cycle 5 below: in normal mode those are decided at 20 ms, not at 10.
        s.timeout(20);
    };
    step({ seeGlobal(0) });
    step({ seeGlobal(0), "(hear 0 (p \"Lefties\" 4) \"r_s_\")" });
    step({ seeGlobal(0), hearReferee(0, "kick_off_l") });
    step({ seeGlobal(1) });
    step({ "(hear 1 (p \"Lefties\" 4) \"r_s_\")" });
    // Two cycles in one drain, so cycle 2 passes without a decision. The replay must skip it in
    // the same way.
    step({ seeGlobal(2), seeGlobal(3) });
    step({ hearReferee(3, "foul_charge_l"), seeGlobal(3) });
    step({ seeGlobal(3) });
    step({ hearReferee(3, "free_kick_r"), seeGlobal(4) });
    step({ "(hear 5 referee play_on)" });
    step({ seeGlobal(6) });
}

} // namespace

TEST(CoachAgentOffline, ReplayDecidesAtTheRecordedTimes)
{
    for (const bool synchronous : { false, true }) {
        SCOPED_TRACE(synchronous);
        ScratchDir dir;
        // Kept outside the block, because the session that made the record is gone before the
        // replay starts.
        Times recorded;
        {
            Session s({ "--offline_logging", "--log_dir", dir.path() });
            s.registerAs();
            // Sent as a message, so that the mode stands in the record too and the replay plays by
            // it.
            s.deliver({ synchronous ? "(server_param (synch_mode 1))"
                                    : "(server_param (synch_mode 0))" });
            ReportedOutput output;
            playShortMatch(s, synchronous);
            recorded = s.coach.decisions;
        }
        // Makes sure that the match brought enough decisions for the comparison below to mean
        // something.
        ASSERT_GE(recorded.size(), 8u);

        Session replay(
            { "--offline_client_mode", "--log_dir", dir.path(), "-t", "Lefties" }, false);
        ASSERT_TRUE(replay.init_ok);
        ReportedOutput output;
        // The client's own loop runs on the recorded file to its end; no message or time-out is
        // given by hand here.
        replay.client.run(&replay.coach);
        output.stop();
        EXPECT_EQ(replay.coach.decisions, recorded);
        EXPECT_EQ(output.out(),
            "Lefties coach: start: team Lefties, replay of " + dir.path()
                + "/Lefties-coach.ocl, protocol 14, offline, log folder " + dir.path()
                + " (no logs)\nLefties coach: finished: end of the replayed log, score Lefties 0-0 "
                  "Righties; no logs\n");
        // Reaching the end of the record counts as a finished match, even though it holds no time
        // over.
        EXPECT_EQ(replay.coach.exitStatus(), static_cast<int>(vorsk::ExitStatus::MATCH_OVER));
    }
}

TEST(CoachAgentOffline, ReplayPlaysAtTheVersionTheLogWasRecordedAt)
{
    const std::string path_note
        = "Lefties coach: ***WARNING*** DIR/Lefties-coach.ocl was recorded at protocol ";
    // A readable version in the record wins, also over -v, with a warning if the two differ.
    // Without a record the option counts, or else the default 14. Version 99 falls back to 14 with
    // a warning, an unreadable one without. Further items in the record's head, as in the second
    // case, are ignored.
    const struct {
        const char * first_line; // before the init reply; none for a log of before the record
        std::vector<std::string> options;
        double version;
        std::string err;
    } cases[] = {
        { "(offline_log (version 7))", {}, 7.0, "" },
        { "(offline_log (version 7) (recorded_by someone) (more (nested)))", {}, 7.0, "" },
        { "(offline_log (version 14))", { "-v", "14" }, 14.0, "" },
        { "(offline_log (version 7))", { "-v", "14" }, 7.0,
            path_note + "7: replayed at 7, not at the --version 14 given\n" },
        { nullptr, { "-v", "13" }, 13.0, "" },
        { nullptr, {}, 14.0, "" },
        { "(offline_log (version 99))", {}, 14.0,
            path_note + "99, which this coach does not speak: replayed at 14\n" },
        { "(offline_log (version x))", {}, 14.0, "" },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.first_line ? c.first_line : "no record");
        ScratchDir dir;
        {
            std::ofstream log(dir.path() + "/Lefties-coach.ocl");
            if (c.first_line) {
                log << c.first_line << '\n';
            }
            // One view and one request, so exactly one decision is expected. The block closes the
            // file before the replay opens it.
            log << "(init l ok)\n" << seeGlobal(0) << "\n(think)\n";
        }
        std::vector<std::string> options
            = { "--offline_client_mode", "--log_dir", dir.path(), "-t", "Lefties" };
        options.insert(options.end(), c.options.begin(), c.options.end());
        Session replay(options, false);
        ASSERT_TRUE(replay.init_ok);
        ReportedOutput output;
        replay.client.run(&replay.coach);
        output.stop();
        EXPECT_EQ(replay.coach.config().version(), c.version);
        EXPECT_EQ(replay.coach.decisions.size(), 1u); // the record's head is no message to report
        std::string err = c.err;
        // Puts the path of this round's scratch folder, not known when the table was written, into
        // the expected text.
        for (std::size_t at; (at = err.find("DIR")) != std::string::npos;) {
            err.replace(at, 3, dir.path());
        }
        EXPECT_EQ(output.err(), err);
    }
}

TEST(CoachAgentDecision, ATimerDecisionIsOrdinaryInNormalModeAndAMissedThinkInSynchronousMode)
{
    for (const bool synchronous : { false, true }) {
        SCOPED_TRACE(synchronous);
        ScratchDir dir;
        {
            Session s({ "--debug", "--debug_system", "--log_dir", dir.path() });
            s.registerAs();
            s.deliver(
                { synchronous ? "(server_param (synch_mode 1))" : "(server_param (synch_mode 0))",
                    seeGlobal(0) });
            // A view has come but no (think). Both modes decide once on this time-out; they differ
            // in how the log speaks of it.
            s.timeout(50);
            ASSERT_EQ(s.coach.decisions.size(), 1u);
        }
        // Read after the session has ended, so that the log is complete.
        const std::string log = readWholeFile(dir.path() + "/Lefties-coach.log");
        // Each mode must write its own text and not the other's, so both texts are looked for in
        // both rounds.
        EXPECT_EQ(contains(log, "----- TIMEOUT DECISION !! [50]ms from last sensory"), synchronous)
            << log;
        EXPECT_EQ(contains(log,
                      "coach_agent: decision on the loop time-out, [50]ms after the last message"),
            !synchronous)
            << log;
    }
}

// ==== any bytes ========================================================================

TEST(CoachAgentRobustness, CutAndExtremeMessagesAreSafe)
{
    Session s({ "--compression", "0" });
    s.registerAs();
    // The parameters come first, so that the messages below meet an agent with its player types
    // known.
    s.deliver(fixtureParams());

    // Every message kind the agent reads, cut at every length and sent without the NUL.
    std::vector<std::string> whole = { seeGlobal(12), "(hear 12 referee yellow_card_l_11)",
        "(hear 12 referee red_card_r_3)", "(hear 12 referee foul_charge_l)",
        "(hear 12 (p \"Lefties\" 1 goalie) \"r_s_\")", "(hear 12 Righties_coach \"x\")",
        "(change_player_type 3 5)", "(change_player_type 7)", "(ok change_player_type 3 5)",
        "(ok team_graphic 31 7)", "(ok team_names (team l Lefties) (team r Righties))",
        "(ok compression 0)", "(ok look 0 ((g r) 52.5 0) ((b) 0 0 0 0))",
        "(ok check_ball 3 in_field)", "(init l ok)", "(error x)", "(clang (ver 7 8))", "(think)" };
    for (const std::string & p : fixtureParams()) {
        // Cut to 300 characters to keep the number of datagrams down, since a message of n
        // characters gives n + 1 of them.
        whole.push_back(p.substr(0, 300));
    }
    std::vector<std::string> datagrams;
    for (const std::string & w : whole) {
        // Goes from the empty text to the whole message, both included: (think) with its 7
        // characters gives 8 datagrams.
        for (std::size_t n = 0; n <= w.size(); ++n) {
            datagrams.push_back(w.substr(0, n));
        }
    }
    // Numbers at and past the ends of their types. The cycles move the agent's clock through
    // its stopped and running rules at the extremes, twice each so that views of the same
    // extreme time meet the world model's and the analyzer's successor checks.
    for (const char * n : { "9223372036854775807", "-9223372036854775808",
             "99999999999999999999999", "9223372036854775807", "-1", "2147483648" }) {
        // Among the values are the ends of a signed 64-bit number, one far beyond them, and
        // 2147483648, which is one more than the largest int.
        const std::string num = n;
        const std::string view = seeGlobal(0);
        // Puts the number in place of the view's cycle. The head with its blank takes the places 0
        // to 11, so the search from 12 finds the blank after the cycle, and the rest of the view
        // is kept from there.
        datagrams.push_back("(see_global " + num + view.substr(view.find(' ', 12)));
        datagrams.push_back("(hear " + num + " referee play_on)");
        datagrams.push_back("(hear " + num + " referee foul_charge_r)");
        datagrams.push_back("(hear " + num + " (p \"Lefties\" 2) \"r_\")");
        datagrams.push_back("(change_player_type " + num + " " + num + ")");
        datagrams.push_back("(ok team_graphic " + num + " " + num + ")");
        datagrams.push_back("(hear 0 referee yellow_card_l_" + num + ")");
        // Longer than MAX_MESG by the digits of the number, with nothing in it that opens a known
        // message.
        datagrams.push_back(std::string(BasicClient::MAX_MESG, '(') + num);
    }
    datagrams.push_back("(see_global" + std::string(BasicClient::MAX_MESG, ' '));
    datagrams.push_back("(hear 1 referee " + std::string(BasicClient::MAX_MESG, 'x'));
    datagrams.push_back("(hear 1 " + std::string(BasicClient::MAX_MESG, 'x'));

    ReportedOutput output;
    // Delivered in groups of 40 with a time-out after each, so that decisions happen between the
    // broken messages too. The smaller of the two ends keeps the last group inside the list.
    for (std::size_t i = 0; i < datagrams.size(); i += 40) {
        s.deliverRaw(std::vector<std::string>(datagrams.begin() + static_cast<long>(i),
            datagrams.begin() + static_cast<long>(std::min(i + 40, datagrams.size()))));
        s.timeout(20);
    }
    output.stop();
    // Getting here at all is the main result; the report shows that the messages were really
    // looked at.
    EXPECT_TRUE(contains(output.err(), "received unsupported Message"));
}

// ==== driven by hand, without a loop ========================================================

namespace {

// A fixed start for the caller's clock. The times given to the agent are counted from it, so the
// checks do not depend on how fast the test runs.
const CoachAgent::Clock::time_point T0 {};

} // namespace

TEST(CoachAgentByMessages, MessagesInCommandsOutWithoutALoop)
{
    TestCoach coach; // no options: the defaults
    // take() hands over the commands caught since the last call and empties the list, like sent()
    // of the driver.
    vorsk::CommandCapture server;
    coach.setCommandSink(&server);
    ReportedOutput output;

    coach.receive("(init l ok)", T0);
    EXPECT_EQ(server.take(), Texts({ "(eye on)" }));
    EXPECT_EQ(coach.world().ourSide(), vorsk::LEFT);

    // No answer and no view: a second of the caller's clock gives the eye up, and it is
    // asked for again.
    coach.timeout(10, T0 + std::chrono::milliseconds(999));
    EXPECT_EQ(server.take(), Texts());
    // At 999 ms nothing happens; at a full second the unanswered request counts as lost and is
    // sent again.
    coach.timeout(10, T0 + std::chrono::seconds(1));
    EXPECT_EQ(server.take(), Texts({ "(eye on)" }));
    EXPECT_TRUE(coach.decisions.empty());

    // Synchronous: the server asks, the caller decides when it has handed over what came.
    coach.receive(seeGlobal(0), T0);
    coach.receive("(think)", T0);
    // Reading the request just sets a mark. The decision is left to the caller, who may still have
    // messages to hand over.
    EXPECT_TRUE(coach.decisionAsked());
    EXPECT_TRUE(coach.decisions.empty());
    coach.decide(T0);
    EXPECT_FALSE(coach.decisionAsked());
    EXPECT_EQ(coach.decisions, Times({ GameTime(0, 1) }));
    EXPECT_EQ(server.take(), Texts({ "(done)" }));

    // Normal mode: the first time-out after a view of a new time decides, once.
    coach.receive(std::string(seeGlobal(0)), T0);
    coach.timeout(10, T0);
    // The second time-out finds the same game time and adds nothing.
    coach.timeout(20, T0);
    EXPECT_EQ(coach.decisions, Times({ GameTime(0, 1), GameTime(0, 2) }));

    // Time over: the goodbye, said once, ends the run.
    EXPECT_TRUE(coach.running());
    coach.receive(hearReferee(0, "time_over"), T0);
    EXPECT_EQ(server.take(), Texts({ "(bye)" }));
    EXPECT_FALSE(coach.running());
    coach.finalize();
    EXPECT_EQ(server.take(), Texts());
    EXPECT_EQ(coach.exitStatus(), static_cast<int>(vorsk::ExitStatus::MATCH_OVER));
    // A null message after the end must pass in silence; the two empty streams below cover it.
    coach.receive(nullptr, T0);
    output.stop();
    // No start line was asked for, so no end line comes.
    EXPECT_EQ(output.out(), "");
    EXPECT_EQ(output.err(), "");
}

TEST(CoachAgentByMessages, WithoutASinkNothingLeavesAndThePolicyStillDecides)
{
    TestCoach coach;
    // The call has to report failure when there is nowhere to send to, while the policy itself
    // runs as usual.
    coach.on_decide = [](TestCoach & c) { EXPECT_FALSE(c.doCheckBall()); };
    coach.receive("(init r ok)");
    coach.receive(seeGlobal(3));
    coach.decide();
    EXPECT_EQ(coach.decisions.size(), 1u);
    // A command that did not leave must not be remembered as waiting for its answer.
    EXPECT_FALSE(coach.isWaitingForAnswer("(check_ball)"));
}

TEST(CoachAgentByMessages, SettingsMadeInCode)
{
    ReportedOutput output;
    {
        TestCoach coach;
        vorsk::CoachConfig config;
        // Settings made in code go through the same check of the version as the command line, with
        // the same message and exit status.
        config.setVersion(99);
        EXPECT_FALSE(coach.configure(config));
        EXPECT_EQ(coach.exitStatus(), static_cast<int>(vorsk::ExitStatus::BAD_CONFIGURATION));
    }
    output.stop();
    EXPECT_EQ(output.err(), "Unsupported client version: 99\n");

    // A replay in code: the precise analysis, our players heard by the team's name, and
    // time over ends nothing (a recorded log goes on to its end).
    TestCoach coach;
    vorsk::CommandCapture server;
    coach.setCommandSink(&server);
    vorsk::CoachConfig config;
    config.setTeamName("Lefties");
    config.setPreciseTypeAnalysis(true);
    config.setOfflineClientMode(true);
    ASSERT_TRUE(coach.configure(config));
    EXPECT_EQ(coach.config().teamName(), "Lefties");
    EXPECT_TRUE(coach.world().playerTypeAnalyzer().isPrecise());
    coach.receive("(init l ok)");
    coach.receive(hearReferee(0, "time_over"));
    EXPECT_TRUE(coach.running());
    // The goodbye is still written at time over, but in a replay it does not stop the agent, as
    // the check above shows.
    EXPECT_EQ(server.take(), Texts({ "(eye on)", "(bye)" }));
}

namespace {

/*!
  A team's coach as coaches are written: its planner built in its constructor without
  naming any parameters. Each decision gives player 2 the fastest type it may, player 3
  type 2, and says a word.
*/
class PlanningCoach : public CoachAgent {
private:
    // Built together with the agent, before any parameters have come. It must therefore look them
    // up when it is used, and in its own agent: values copied at construction would be too early.
    vorsk::SubstitutionPlanner M_planner;

protected:
    void actionImpl() override
    {
        // The order matters: the list of candidates is built anew for each decision, the default
        // type is taken out, and the fastest is picked from what remains.
        M_planner.firstCandidates();
        M_planner.removeCandidate(vorsk::Hetero_Default);
        doChangePlayerType(2, M_planner.takeFastest());
        // Type 2 is valid where there are three types and out of range where there are two, which
        // tells the two agents of the test below apart.
        doChangePlayerType(3, 2);
        // Twelve characters: within a limit of 128 and over a limit of 10.
        doSayFreeform("twelve chars");
    }
};

//! One of two agents of a process, with what it sends and reports.
struct Team {
    PlanningCoach coach;
    vorsk::CommandCapture server;
    vorsk_test::CaptureReporter reports;

    Team()
    {
        // The agent keeps pointers to members of this same object, so a Team has to stay where it
        // was built: a copy would send into the original's lists.
        coach.setCommandSink(&server);
        coach.setReporter(&reports);
    }

    void receive(const Texts & messages)
    {
        for (const std::string & m : messages) {
            coach.receive(m);
        }
    }

    void decide(const long cycle)
    {
        receive({ seeGlobal(cycle), "(think)" });
        // A failed ASSERT leaves this helper alone and not the test that called it, so the test
        // goes on to its own checks.
        ASSERT_TRUE(coach.decisionAsked());
        coach.decide();
    }
};

} // namespace

TEST(CoachAgentByMessages, TwoAgentsInOneProcessEachPlayByTheirOwnParameters)
{
    // Both teams' coaches, each told other parameters, interleaved.
    Team left;
    left.receive({ "(init l ok)", "(server_param (say_coach_msg_size 128))",
        "(player_param (player_types 3)(pt_max 1))",
        "(player_type (id 1)(player_speed_max 1.0)(dash_power_rate 0.004))" });
    Team right;
    // These come between the left team's messages, whose type 2 follows below. If the two agents
    // shared one store, the later message would overwrite or extend the other team's values.
    right.receive({ "(init r ok)", "(server_param (say_coach_msg_size 10))",
        "(player_param (player_types 2)(pt_max 1))",
        "(player_type (id 1)(player_speed_max 1.2)(dash_power_rate 0.008))" });
    left.receive({ "(player_type (id 2)(player_speed_max 1.2)(dash_power_rate 0.008))" });
    left.server.take();
    right.server.take();

    EXPECT_EQ(left.coach.context().playerParam().playerTypes(), 3);
    EXPECT_EQ(right.coach.context().playerParam().playerTypes(), 2);
    // One more than the player_type messages each agent was given: type 0 is in the map without a
    // message of its own.
    EXPECT_EQ(left.coach.context().playerTypes().playerTypeMap().size(), 3u);
    EXPECT_EQ(right.coach.context().playerTypes().playerTypeMap().size(), 2u);
    // The world model must hold the agent's own parameters, the same object and not an equal copy.
    EXPECT_EQ(&left.coach.world().context(), &left.coach.context());

    // Each finds the fastest of its own types, knows its own number of types and its own
    // limit of a message's length.
    left.decide(0);
    right.decide(0);
    // The left team decides once more after the right one, so a change that the right team's turn
    // made to the left team's parameters would show in the second half of its commands.
    left.decide(1);
    // Type 2 has the higher speed, 1.2 against 1.0, so player 2 gets it. No confirmation has come
    // when the second decision is made, so it sends the same commands again.
    const Texts left_decides = { "(change_player_type 2 2)", "(change_player_type 3 2)",
        "(say (freeform \"twelve chars\"))", "(done)" };
    Texts twice = left_decides;
    twice.insert(twice.end(), left_decides.begin(), left_decides.end());
    EXPECT_EQ(left.server.take(), twice);
    EXPECT_EQ(left.reports.reports(), vorsk_test::Reports());
    // The right team has types 0 and 1, and with the default taken out 1 is the fastest. Type 2
    // for player 3 is refused, as is the text of 12 characters, so two reports take the place of
    // two commands.
    EXPECT_EQ(right.server.take(), Texts({ "(change_player_type 2 1)", "(done)" }));
    EXPECT_EQ(right.reports.text(),
        "VARTEN_base coach: [0, 1](doChangePlayerType) Illegal player type = 2\n"
        "VARTEN_base coach: [0, 1] ***WARNING** invalid free form message length = 12\n");
}
