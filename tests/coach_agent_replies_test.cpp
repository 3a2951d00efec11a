// The coach agent against a server that loses, repeats, reorders and refuses: the answers
// tied to their commands and handed to the policy, what refusals teach, what is asked for
// again, deflated datagrams before the ok, nothing before registration, lost parameters,
// stale views and where the offline record marks a decision.
#include <vorsk/coach/coach_agent.h>
#include <vorsk/coach/command_reply.h>
#include <vorsk/coach/command_tracker.h>
#include <vorsk/coach/global_visual_sensor.h>
#include <vorsk/common/basic_client.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/gz/gzcompressor.h>

#include <support/coach_driver.h>
#include <support/fixture_lines.h>
#include <support/report_capture.h>
#include <support/scratch_dir.h>
#include <support/server_messages.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using vorsk::CoachAgent;
using vorsk::CommandReply;
using vorsk::GameTime;
using vorsk::PlayerParam;
using vorsk_test::countOccurrences;
using vorsk_test::fixtureParams;
using vorsk_test::hearReferee;
using vorsk_test::ReportedOutput;
using vorsk_test::seeGlobal;

namespace {

//! A policy that records decisions and every reply, and may act through callbacks.
class ReplyCoach : public CoachAgent {
public:
    std::vector<GameTime> decisions;
    std::vector<std::string> replies; //!< "status command [reason]"
    std::function<void(ReplyCoach &)> on_decide;
    //! Called from the reply hook before it reads its reply.
    std::function<void(ReplyCoach &)> on_reply;

    using CoachAgent::handleMessage;
    using CoachAgent::handleStart;
    using CoachAgent::handleTimeout;

    vorsk::GlobalWorldModel & model() { return M_worldmodel; }

protected:
    void actionImpl() override
    {
        decisions.push_back(world().time());
        if (on_decide) {
            on_decide(*this);
        }
    }

    void handleReply(const CommandReply & r) override
    {
        if (on_reply) {
            on_reply(*this);
        }
        std::string line = r.accepted() ? "accepted " : r.refused() ? "refused " : "lost ";
        line += std::string(r.command_);
        if (!r.reason_.empty()) {
            line += " " + std::string(r.reason_);
        }
        replies.push_back(line);
    }
};

using Session = vorsk_test::CoachDriver<ReplyCoach>;
using Texts = std::vector<std::string>;

bool contains(const std::string & text, const std::string & part)
{
    return text.find(part) != std::string::npos;
}

//! Registered, with the real server's parameters, the eye's ok, past kick-off at cycle 1.
void playingAt1(Session & s)
{
    s.registerAs();
    s.deliver(fixtureParams());
    s.deliver({ "(ok eye on)", seeGlobal(0), hearReferee(0, "kick_off_l"), seeGlobal(1),
        hearReferee(1, "play_on") });
    s.sent();
}

} // namespace

TEST(CoachAgentReplies, NothingIsSentOrDecidedBeforeTheInitReply)
{
    Session s({});
    ASSERT_NE(s.start(), "");
    s.coach.on_decide = [](ReplyCoach & c) { c.doTeamNames(); };
    // Time-outs before the reply: a decision now would send to the well-known port.
    s.timeout(50);
    s.timeout(1000);
    EXPECT_TRUE(s.coach.decisions.empty());
    EXPECT_EQ(s.sent(), Texts());

    s.deliver({ "(init l ok)" });
    EXPECT_EQ(s.sent(), Texts({ "(eye on)" }));
    s.timeout(50);
    EXPECT_EQ(s.coach.decisions.size(), 1u);
    EXPECT_EQ(s.sent(), Texts({ "(team_names)" }));
}

TEST(CoachAgentReplies, DeflatedDatagramsAreReadWithoutTheOkAndThenCommandsGoDeflated)
{
    Session s({ "--compression", "1" });
    s.registerAs();
    ASSERT_EQ(s.sent(), Texts({ "(eye on)", "(compression 1)" }));

    // The ok was lost: the server deflates anyway.
    s.coach.on_decide = [](ReplyCoach & c) { c.doTeamNames(); };
    ReportedOutput output;
    s.deliverDeflated({ seeGlobal(0), "(think)" });
    output.stop();
    EXPECT_FALSE(contains(output.err(), "unsupported")) << output.err();
    EXPECT_TRUE(
        contains(output.out(), " set compression level 1: the server's messages come deflated"))
        << output.out();
    // The decision's command and the "(done)" leave deflated.
    EXPECT_EQ(s.commands.compressionLevel(), 1);
    ASSERT_EQ(s.coach.decisions.size(), 1u);
    EXPECT_EQ(s.sent(), Texts({ "(team_names)", "(done)" }));

    // A plain message is still read as such, compression on or not.
    s.deliver({ hearReferee(0, "kick_off_l") });
    EXPECT_EQ(s.coach.world().gameMode().type(), vorsk::GameMode::KickOff_);
}

TEST(CoachAgentReplies, EitherConfirmationTakesAChangeOnce)
{
    Session s({});
    playingAt1(s);
    const vorsk::GlobalWorldModel & w = s.coach.world();
    const auto changeTo = [&s](const int unum, const int type) {
        s.coach.on_decide = [=](ReplyCoach & c) { c.doChangePlayerType(unum, type); };
        s.deliver({ seeGlobal(static_cast<long>(s.coach.decisions.size()) + 2), "(think)" });
        s.sent();
    };

    ReportedOutput output;
    changeTo(2, 3); // announced, then confirmed
    s.deliver({ "(change_player_type 2 3)", "(ok change_player_type 2 3)" });
    changeTo(4, 5); // the announcement lost
    s.deliver({ "(ok change_player_type 4 5)" });
    changeTo(6, 7); // told three times over a repeating network
    s.deliver({ "(change_player_type 6 7)", "(change_player_type 6 7)",
        "(ok change_player_type 6 7)", "(ok change_player_type 6 7)" });
    output.stop();

    EXPECT_EQ(w.ourPlayerTypeId(2), 3);
    EXPECT_EQ(w.ourPlayerTypeId(4), 5);
    EXPECT_EQ(w.ourPlayerTypeId(6), 7);
    EXPECT_EQ(w.ourSubstituteCount(), 3);
    EXPECT_EQ(s.coach.replies,
        Texts({ "accepted (eye on)", "accepted (change_player_type 2 3)",
            "accepted (change_player_type 4 5)", "accepted (change_player_type 6 7)" }));
    EXPECT_EQ(countOccurrences(output.out(), " is now type "), 3u) << output.out();
}

TEST(CoachAgentReplies, RefusalsTeachAndAreNotRepeatedInTheSameSituation)
{
    Session s({});
    playingAt1(s);
    const vorsk::GlobalWorldModel & w = s.coach.world();
    const auto available = [&w](const int type) {
        return std::count(w.availablePlayerTypeId().begin(), w.availablePlayerTypeId().end(), type);
    };
    // The server gave our goalie type 0 at kick-off: none is left.
    EXPECT_EQ(available(0), 0);
    ASSERT_EQ(available(4), 1);

    // A stoppage; the server refuses type 4 (a lost announcement gave it to someone) and
    // then any change (its count is ahead of ours).
    s.deliver({ hearReferee(2, "kick_in_l"), seeGlobal(2) });
    s.coach.on_decide = [](ReplyCoach & c) {
        c.doChangePlayerType(9, 4);
        c.doChangePlayerType(8, 5);
    };
    s.deliver({ "(think)" });
    EXPECT_EQ(
        s.sent(), Texts({ "(change_player_type 9 4)", "(change_player_type 8 5)", "(done)" }));
    s.deliver({ "(warning no_left_of_that_type)", "(warning no_subs_left)" });
    EXPECT_EQ(s.coach.replies,
        Texts({ "accepted (eye on)", "refused (change_player_type 9 4) no_left_of_that_type",
            "refused (change_player_type 8 5) no_subs_left" }));
    EXPECT_EQ(available(4), 0);
    EXPECT_EQ(w.ourSubstituteCount(), s.coach.context().playerParam().subsMax());

    // The same command in the same stoppage is not sent again; said once.
    ReportedOutput output;
    bool sent_again = true;
    s.coach.on_decide = [&sent_again](ReplyCoach & c) { sent_again = c.doChangePlayerType(9, 4); };
    s.deliver({ seeGlobal(3), "(think)" });
    s.deliver({ seeGlobal(4), "(think)" });
    output.stop();
    EXPECT_FALSE(sent_again);
    EXPECT_EQ(s.sent(), Texts({ "(done)", "(done)" }));
    EXPECT_EQ(countOccurrences(output.err(),
                  "not sent again while nothing changed: "
                  "(change_player_type 9 4) was refused "
                  "(no_left_of_that_type)"),
        1u)
        << output.err();

    // Once the play mode has changed, the caller may try again.
    s.deliver(
        { hearReferee(5, "play_on"), hearReferee(5, "free_kick_l"), seeGlobal(5), "(think)" });
    EXPECT_TRUE(sent_again);
}

TEST(CoachAgentReplies, AFreeformRefusalInPlayOnHoldsForItsWindowOnly)
{
    Session s({});
    playingAt1(s);
    const vorsk::ServerParam & sp = s.coach.context().serverParam();
    const long wait = sp.freeformWaitPeriod();
    const long window_open = 1 + wait + 1; // play on began at cycle 1
    bool sent = false;
    s.coach.on_decide = [&sent](ReplyCoach & c) { sent = c.doSayFreeform("hello"); };

    s.deliver({ seeGlobal(window_open), "(think)" });
    ASSERT_TRUE(sent);
    s.deliver({ "(error cannot_say_freeform_while_playon)" });
    s.deliver({ seeGlobal(window_open + 1), "(think)" });
    EXPECT_FALSE(sent) << "the same window";
    s.deliver({ seeGlobal(window_open + wait), "(think)" });
    EXPECT_TRUE(sent) << "the next window";
}

TEST(CoachAgentReplies, FreeformTextTheServerWouldRefuseIsNotSentNorCounted)
{
    Session s({});
    s.registerAs();
    s.deliver(fixtureParams());
    s.sent();
    const vorsk::GlobalWorldModel & w = s.coach.world();
    const struct {
        const char * text;
        bool sent;
    } cases[] = {
        { "possession us 57% them 43%", false },
        { "say \"hi\"", false },
        { "a,b", false },
        { "line\nbreak", false },
        { "(player_types (1 0)(2 -1)(3 17))", true },
        { "pass to 7 + run_left? <fast> / 2*x.", true },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.text);
        const int count = w.freeformSendCount();
        ReportedOutput output;
        EXPECT_EQ(s.coach.doSayFreeform(c.text), c.sent);
        output.stop();
        EXPECT_EQ(w.freeformSendCount(), count + (c.sent ? 1 : 0));
        EXPECT_EQ(
            contains(output.err(), "free form message not sent: the server takes only"), !c.sent)
            << output.err();
        EXPECT_EQ(s.sent().size(), c.sent ? 1u : 0u);
    }
}

TEST(CoachAgentReplies, AnUnansweredEyeIsAskedForAgainUntilAViewComes)
{
    Session s({});
    s.registerAs();
    EXPECT_EQ(s.sent(), Texts({ "(eye on)" }));
    s.deliver(fixtureParams());
    // No view and no decision: after a second the eye is asked for again.
    s.pass(999);
    s.timeout(50);
    EXPECT_EQ(s.sent(), Texts());
    s.pass(1);
    s.timeout(50);
    EXPECT_EQ(s.sent(), Texts({ "(eye on)" }));
    EXPECT_EQ(s.coach.replies, Texts({ "lost (eye on)" }));

    // A view shows the eye is on, even though its ok never came.
    s.deliver({ seeGlobal(0) });
    s.pass(1050);
    s.timeout(50);
    EXPECT_EQ(s.sent(), Texts());
}

TEST(CoachAgentReplies, AReplyStaysItsOwnWhileTheHookSendsAndGivesUpAnother)
{
    // With every place of the tracker taken, a command sent gives up the oldest as lost. A
    // hook that sends while it reads its reply must still read its own, and hear of the
    // one it gave up afterwards.
    Session s({});
    playingAt1(s);
    s.coach.replies.clear();
    bool sent_from_hook = false;
    s.coach.on_decide = [](ReplyCoach & c) {
        c.doEye(true);
        for (std::size_t i = 1; i < vorsk::CommandTracker::CAPACITY; ++i) {
            c.doEye(false);
        }
        c.on_decide = nullptr;
        c.doEye(true); // gives up the first "(eye on)"
    };
    s.coach.on_reply = [&sent_from_hook](ReplyCoach & c) {
        if (!sent_from_hook) {
            sent_from_hook = true;
            c.doEye(false); // gives up the oldest "(eye off)"
        }
    };
    s.timeout(50);
    EXPECT_EQ(s.coach.replies, Texts({ "lost (eye on)", "lost (eye off)" }));
}

TEST(CoachAgentReplies, LostParametersAreInferredAndSaidOnce)
{
    Session s({});
    s.registerAs();
    // The player parameters and type 5 lost on the way.
    Texts params;
    for (const std::string & m : fixtureParams()) {
        if (m.rfind("(player_param ", 0) != 0 && m.rfind("(player_type (id 5)", 0) != 0) {
            params.push_back(m);
        }
    }
    ASSERT_EQ(params.size(), fixtureParams().size() - 2);
    ReportedOutput output;
    s.deliver(params);
    s.deliver({ seeGlobal(0), seeGlobal(0), hearReferee(0, "kick_off_l") });
    output.stop();

    const vorsk::AgentContext & taken = s.coach.context();
    EXPECT_EQ(taken.playerParam().playerTypes(), 18);
    EXPECT_EQ(taken.playerParam().ptMax(), 1);
    EXPECT_FALSE(taken.playerParam().allowMultDefaultType());
    EXPECT_EQ(taken.playerTypes().playerTypeMap().count(17), 1u);
    EXPECT_EQ(countOccurrences(output.err(),
                  "***WARNING*** not received from the server: "
                  "player_param, player_type 5. Taken instead: 18 "
                  "player types (the highest id received), pt_max 1, "
                  "allow_mult_default_type 0. No opponent is named "
                  "while his type could be one not received.\n"),
        1u)
        << output.err();
    // Every type but the lost one may be given, each once.
    const std::vector<int> & available = s.coach.world().availablePlayerTypeId();
    EXPECT_EQ(available.size(), 18u - 1u) << "type 0 went to the goalie at kick-off";
}

TEST(CoachAgentReplies, TheLargestTypeIdWithoutPlayerParametersCountsAsTheLargestCount)
{
    Session s({});
    s.registerAs();
    ReportedOutput output;
    // Counting the types up to this id overflowed an int, when it came and again when the
    // match began without the player parameters.
    s.deliver({ "(player_type (id 2147483647)(player_speed_max 1))" });
    s.deliver({ seeGlobal(0) });
    output.stop();
    EXPECT_EQ(s.coach.context().playerParam().playerTypes(), PlayerParam::MAX_PLAYER_TYPES);
    EXPECT_EQ(countOccurrences(output.err(),
                  "player_param: player_types 2147483647 is more than a server can announce; 65535 "
                  "is used\n"),
        2u)
        << output.err();
    EXPECT_EQ(countOccurrences(output.err(),
                  "Taken instead: 65535 player types (the highest id received), pt_max 1"),
        1u)
        << output.err();
}

TEST(CoachAgentReplies, AViewOvertakenOnTheWayIsNotTakenBackInTime)
{
    Session s({});
    playingAt1(s);
    s.deliver({ seeGlobal(10), seeGlobal(12), seeGlobal(11), "(hear 11 referee free_kick_l)" });
    EXPECT_EQ(s.coach.world().time(), GameTime(12, 0));
    EXPECT_EQ(s.coach.visualSensor().time(), GameTime(12, 0));
    // A late play mode still holds.
    EXPECT_EQ(s.coach.world().gameMode().type(), vorsk::GameMode::FreeKick_);
}

TEST(CoachAgentReplies, TheRecordMarksADecisionAfterEverythingReadBeforeIt)
{
    vorsk_test::ScratchDir dir;
    {
        Session s({ "--offline_logging", "--log_dir", dir.path() });
        s.registerAs();
        s.deliver({ "(server_param (synch_mode 1))" });
        // The play mode of the new cycle arrives after its "(think)", in the same drain.
        s.deliver({ seeGlobal(0), "(think)", hearReferee(0, "kick_off_l") });
    }
    const std::string record = vorsk_test::readWholeFile(dir.path() + "/Lefties-coach.ocl");
    const std::string::size_type think = record.find("(think)");
    ASSERT_NE(think, std::string::npos) << record;
    EXPECT_LT(record.find("kick_off_l"), think) << record;
    EXPECT_EQ(countOccurrences(record, "(think)"), 1u) << record;
}
