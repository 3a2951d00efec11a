// The coach's standing with the server, driven by hand: what each answer to the init
// command and each time-out before one lead to, how the run ends, and when the eye, the
// compression request and the goodbye are to be asked for again or at all.
#include <vorsk/coach/coach_config.h>
#include <vorsk/coach/command_reply.h>
#include <vorsk/coach/server_session.h>

#include <support/coach_options.h>
#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using vorsk::CoachConfig;
using vorsk::CommandReply;
using vorsk::ExitStatus;
using vorsk::ServerSession;
using Step = vorsk::ServerSession::Step;
using std::chrono::milliseconds;

namespace {

const ServerSession::Clock::time_point T0 {};

//! The settings the options give (the team is always "Team" at server:6002).
CoachConfig configWith(std::vector<std::string> options)
{
    options.insert(options.begin(), { "-t", "Team", "-h", "server" });
    return vorsk_test::coachConfigWith(options);
}

CommandReply reply(const CommandReply::Status status, const std::string & command)
{
    CommandReply r;
    r.status_ = status;
    r.command_ = command;
    r.keyword_ = command.substr(1, command.find_first_of(" )") - 1);
    return r;
}

} // namespace

TEST(ServerSession, EachAnswerToTheInitCommandLeadsSomewhere)
{
    const struct {
        std::vector<const char *> answers;
        Step last;
        bool registered;
        std::string end; // why the run ended; empty while it goes on
        bool error_said; // the session words the registration's faults itself
    } cases[] = {
        { { "(init r ok)" }, Step::REGISTERED, true, "", false },
        // Once registered, an answer to an ask made twice is nothing.
        { { "(init l ok)", "(init l ok)" }, Step::WAIT, true, "", false },
        { { "(error no_such_team)", "(error no_such_team)", "(init l ok)" }, Step::REGISTERED, true,
            "", false },
        { { "(init l 3 before_kick_off)" }, Step::LEAVE, false,
            "not registered: server:6002 is a player port", true },
        // Said by the agent, with the world model's time.
        { { "(init x ok)" }, Step::UNEXPECTED, false,
            "not registered: unexpected answer from server:6002: (init x ok)", false },
        { { "(error already_have_coach)" }, Step::END, false,
            "not registered: server:6002 refused team Team (error already_have_coach)", true },
        // After the end nothing more is read.
        { { "(error already_have_coach)", "(init l ok)" }, Step::WAIT, false,
            "not registered: server:6002 refused team Team (error already_have_coach)", true },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.answers.front());
        const CoachConfig config = configWith({});
        ServerSession session(config);
        vorsk_test::CaptureReporter reports;
        session.setReporter(&reports);
        session.initSent(T0);
        EXPECT_TRUE(session.registering());
        Step step = Step::WAIT;
        for (const std::string answer : c.answers) {
            vorsk::SideID side = vorsk::NEUTRAL;
            step = answer.rfind("(init", 0) == 0 ? session.readInitReply(answer, &side)
                                                 : session.readRefusal(answer);
            if (step == Step::REGISTERED) {
                EXPECT_EQ(side, answer == "(init r ok)" ? vorsk::RIGHT : vorsk::LEFT);
            }
        }
        EXPECT_EQ(step, c.last);
        EXPECT_EQ(session.registered(), c.registered);
        EXPECT_EQ(session.end().known() ? session.end().why() : std::string(), c.end);
        if (!c.end.empty()) {
            EXPECT_EQ(session.end().status(), ExitStatus::NOT_REGISTERED);
        }
        EXPECT_EQ(reports.contains("***ERROR***"), c.error_said) << reports.text();
    }
}

TEST(ServerSession, TimeOutsAskAgainEverySecondAndGiveUpAtTheBound)
{
    const CoachConfig config = configWith({ "--register_wait_seconds", "3" });
    ServerSession session(config);
    vorsk_test::CaptureReporter reports;
    session.setReporter(&reports);
    EXPECT_EQ(session.timeout(T0), Step::WAIT); // nothing asked yet: nothing to time
    session.initSent(T0);
    EXPECT_EQ(session.timeout(T0 + milliseconds(999)), Step::WAIT);
    EXPECT_EQ(session.timeout(T0 + milliseconds(1000)), Step::ASK_AGAIN);
    EXPECT_TRUE(reports.contains("Team coach: ***WARNING*** no answer from server:6002 yet"));
    session.initSent(T0 + milliseconds(1000));
    EXPECT_EQ(session.timeout(T0 + milliseconds(2000)), Step::ASK_AGAIN);
    session.initSent(T0 + milliseconds(2000));
    // Half a second before the bound no ask is left; at the bound it is given up.
    EXPECT_EQ(session.timeout(T0 + milliseconds(2999)), Step::WAIT);
    EXPECT_EQ(session.timeout(T0 + milliseconds(3000)), Step::END);
    EXPECT_EQ(session.end().why(), "not registered: no answer from server:6002 in 3 s");
    EXPECT_EQ(session.timeout(T0 + milliseconds(9000)), Step::WAIT);

    // Nor does an ended run time anything.
    ServerSession stopped(config);
    stopped.initSent(T0);
    stopped.setAlive(false);
    EXPECT_EQ(stopped.timeout(T0 + milliseconds(1000)), Step::WAIT);
}

TEST(ServerSession, TheFirstReasonForTheEndHolds)
{
    const CoachConfig config = configWith({});
    ServerSession session(config);
    EXPECT_TRUE(session.alive());
    EXPECT_FALSE(session.end().known());
    session.endAs(ExitStatus::MATCH_OVER, "time over");
    session.endAs(ExitStatus::STOPPED, "stopped");
    EXPECT_EQ(session.end().status(), ExitStatus::MATCH_OVER);
    EXPECT_EQ(session.end().why(), "time over");
    EXPECT_EQ(session.where(), "server:6002");
    EXPECT_TRUE(session.sayBye());
    EXPECT_FALSE(session.sayBye()); // said once in a run
}

TEST(ServerSession, TheEyeIsAskedForAgainUntilItIsKnownToBeOn)
{
    const struct {
        std::vector<std::string> options;
        bool view_first;
        CommandReply::Status status;
        bool again;
    } cases[] = {
        { {}, false, CommandReply::LOST, true },
        { {}, true, CommandReply::LOST, false }, // a view shows it is on
        { {}, false, CommandReply::ACCEPTED, false },
        { {}, false, CommandReply::REFUSED, false },
        { { "--use_eye", "off" }, false, CommandReply::LOST, false },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options) + (c.view_first ? " view" : ""));
        const CoachConfig config = configWith(c.options);
        ServerSession session(config);
        if (c.view_first) {
            session.viewSeen();
        }
        EXPECT_EQ(session.eyeAnswered(reply(c.status, "(eye on)")), c.again);
    }
    // Once accepted, a lost ask made twice is not asked again.
    const CoachConfig config = configWith({});
    ServerSession session(config);
    EXPECT_FALSE(session.eyeAnswered(reply(CommandReply::ACCEPTED, "(eye on)")));
    EXPECT_FALSE(session.eyeAnswered(reply(CommandReply::LOST, "(eye on)")));
}

TEST(ServerSession, CompressionIsAskedForOnceTheServerMayTakeIt)
{
    for (const int level : { -1, 0, 1, 9, 10 }) {
        SCOPED_TRACE(level);
        const CoachConfig config = configWith({ "--compression", std::to_string(level) });
        EXPECT_EQ(ServerSession(config).compressionToAsk(), (1 <= level && level <= 9) ? level : 0);
    }

    const CoachConfig config = configWith({ "--compression", "3" });
    ServerSession session(config);
    // Deflated messages before any request are nothing to follow.
    EXPECT_EQ(session.serverDeflates(0), 0);
    session.compressionAsked(3);
    // The answer lost: asked again while our commands still go plain.
    EXPECT_TRUE(session.compressionAnswered(reply(CommandReply::LOST, "(compression 3)"), 0));
    EXPECT_FALSE(session.compressionAnswered(reply(CommandReply::LOST, "(compression 3)"), 3));
    // The server's deflated messages show it switched: our commands follow, once.
    EXPECT_EQ(session.serverDeflates(0), 3);
    EXPECT_EQ(session.serverDeflates(3), 0);
    EXPECT_FALSE(session.compressionAnswered(reply(CommandReply::LOST, "(compression 3)"), 0));
}
