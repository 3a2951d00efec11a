// The reply desk: outcomes handed on one at a time in the order they became known (also
// when handing one on brings about another), refusals held in their situation, and answers
// that do not come given up by decisions or by the caller's clock.
#include <vorsk/coach/command_tracker.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/coach/reply_desk.h>
#include <vorsk/coach/server_clock.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using std::chrono::milliseconds;
using vorsk::CommandReply;
using vorsk::ReplyDesk;

namespace {

const ReplyDesk::Clock::time_point T0 {};

//! Keeps each outcome as "status command [reason]", and may act on it first.
class Listener : public ReplyDesk::Listener {
public:
    std::vector<std::string> heard;
    std::function<void(const CommandReply &)> on_reply;

    void settle(const CommandReply & reply) override
    {
        const CommandReply before = reply; // a reply may be copied
        if (on_reply) {
            on_reply(reply);
        }
        // Whatever the listener did meanwhile, its reply is still its own.
        EXPECT_EQ(reply.command_, before.command_);
        std::string line = reply.accepted() ? "accepted " : reply.refused() ? "refused " : "lost ";
        line += reply.command_;
        if (!reply.reason_.empty()) {
            line += " " + reply.reason_;
        }
        heard.push_back(line);
    }
};

struct Desk {
    Listener listener;
    vorsk::ServerClock clock;
    vorsk::GlobalWorldModel world;
    ReplyDesk desk { listener, clock, world };
};

} // namespace

TEST(ReplyDesk, OutcomesAreHandedOnInTurnAlsoWhenOneBringsAboutAnother)
{
    Desk d;
    d.desk.sent("(eye on)", T0);
    for (std::size_t i = 1; i < vorsk::CommandTracker::CAPACITY; ++i) {
        d.desk.sent("(eye off)", T0);
    }
    EXPECT_TRUE(d.listener.heard.empty());
    // Every place is taken: one more gives up the oldest, and the listener, hearing of it,
    // sends another, which gives up the next oldest, heard after it.
    bool sent = false;
    d.listener.on_reply = [&d, &sent](const CommandReply &) {
        if (!sent) {
            sent = true;
            d.desk.sent("(look)", T0);
        }
    };
    d.desk.sent("(team_names)", T0);
    EXPECT_EQ(d.listener.heard, std::vector<std::string>({ "lost (eye on)", "lost (eye off)" }));

    // Answers settle the commands they answer; one that fits none is told.
    d.listener.heard.clear();
    EXPECT_FALSE(d.desk.answer("(ok team_names (team l A) (team r B))"));
    EXPECT_TRUE(d.desk.answer("(ok check_ball 0 in_field)"));
    EXPECT_FALSE(d.desk.answer("(see_global 0)"));
    EXPECT_EQ(d.listener.heard, std::vector<std::string>({ "accepted (team_names)" }));
    EXPECT_TRUE(d.desk.waiting("(look)"));
}

TEST(ReplyDesk, ARefusalHoldsUntilThePlayModeChanges)
{
    Desk d;
    d.desk.sent("(change_player_type 9 4)", T0);
    d.desk.answer("(warning no_left_of_that_type)");
    EXPECT_EQ(d.listener.heard,
        std::vector<std::string>({ "refused (change_player_type 9 4) no_left_of_that_type" }));
    EXPECT_FALSE(d.desk.substitutionWaiting(9));

    bool first = false;
    EXPECT_EQ(d.desk.refusedBefore("(change_player_type 9 4)", &first), "no_left_of_that_type");
    EXPECT_TRUE(first);
    EXPECT_EQ(d.desk.refusedBefore("(change_player_type 9 4)", &first), "no_left_of_that_type");
    EXPECT_FALSE(first); // said once
    EXPECT_EQ(d.desk.refusedBefore("(change_player_type 9 5)", &first), "");
    EXPECT_EQ(d.desk.refusedBefore("(done)", &first), ""); // never answered, never refused
    d.desk.playModeChanged();
    EXPECT_EQ(d.desk.refusedBefore("(change_player_type 9 4)", &first), "");
}

TEST(ReplyDesk, AnAnswerWaitsTwoDecisionsOrASecondOfTheCallersClock)
{
    Desk d;
    d.desk.sent("(eye on)", T0);
    d.desk.decisionTaken();
    d.desk.expire(T0 + milliseconds(999));
    EXPECT_TRUE(d.listener.heard.empty());
    d.desk.expire(T0 + milliseconds(1000));
    EXPECT_EQ(d.listener.heard, std::vector<std::string>({ "lost (eye on)" }));

    d.listener.heard.clear();
    d.desk.sent("(eye on)", T0);
    d.desk.decisionTaken();
    d.desk.expire(T0);
    EXPECT_TRUE(d.listener.heard.empty());
    d.desk.decisionTaken();
    d.desk.expire(T0);
    EXPECT_EQ(d.listener.heard, std::vector<std::string>({ "lost (eye on)" }));
}
