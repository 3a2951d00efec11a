// Tying the server's answers to the commands they answer: matching, the double
// confirmation of a change, refusals, lost commands and the situation of a refusal.
#include <vorsk/coach/command_tracker.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vorsk::CommandReply;
using vorsk::CommandTracker;
using vorsk::GameTime;

namespace {

// A moment whose decision number is also its game time. The start is fixed at the first call and
// shared by all the tests, so only the differences in milliseconds count.
CommandTracker::Moment at(const std::int64_t decision, const int ms = 0)
{
    static const CommandTracker::Clock::time_point start = CommandTracker::Clock::now();
    return CommandTracker::Moment { GameTime(decision, 0), decision,
        start + std::chrono::milliseconds(ms) };
}

//! Sends the commands at decision 0.
void sendAll(CommandTracker & t, const std::vector<std::string> & commands)
{
    for (const std::string & c : commands) {
        // Here NOT_AN_ANSWER means that no waiting command had to be given up to make room for the
        // new one.
        EXPECT_EQ(t.sent(c, at(0)), CommandTracker::NOT_AN_ANSWER) << c;
    }
}

// Turns a status into a word, so the tables can hold plain text and a failure reads well.
const char * statusName(const CommandReply::Status s)
{
    return s == CommandReply::ACCEPTED ? "accepted"
        : s == CommandReply::REFUSED   ? "refused"
                                       : "lost";
}

} // namespace

TEST(CommandTracker, EachAnswerSettlesTheCommandItAnswers)
{
    // The order matters: a refusal names no command and goes to the oldest one it can mean. (eye
    // on) is first, so the unknown_command error falls on it.
    const std::vector<std::string> sent
        = { "(eye on)", "(change_player_type 2 3)", "(change_player_type 4 5)",
              "(say (freeform \"a\"))", "(team_graphic (3 4 \"8 8 1 1\"))", "(check_ball)" };
    // The rows are one conversation and each relies on those before it. The change 4 5 is
    // delivered once, its repeat and first (ok are absorbed, and a second (ok finds nothing
    // waiting. The next substitution refusal therefore falls on 2 3, and the one after it on
    // nothing. SETTLED does not always end a command: team_graphic survives invalid_tile_location
    // and is accepted by the next row.
    const struct {
        const char * answer;
        CommandTracker::Match match;
        const char * command; // what the answer settles
        const char * status;
        const char * reason;
    } cases[] = {
        // Announced first, confirmed second: one outcome, the "(ok" settles nothing more.
        { "(change_player_type 4 5)", CommandTracker::DELIVER, "(change_player_type 4 5)",
            "accepted", "" },
        { "(change_player_type 4 5)", CommandTracker::SETTLED, "", "", "" },
        { "(ok change_player_type 4 5)", CommandTracker::SETTLED, "", "", "" },
        { "(ok change_player_type 4 5)", CommandTracker::UNMATCHED, "", "", "" },
        // Refusals name no command: the oldest one of their kind.
        { "(warning no_left_of_that_type)", CommandTracker::DELIVER, "(change_player_type 2 3)",
            "refused", "no_left_of_that_type" },
        { "(warning no_subs_left)", CommandTracker::UNMATCHED, "", "", "" },
        { "(warning invalid_tile_location)", CommandTracker::SETTLED, "", "", "" },
        { "(ok team_graphic 3 4)", CommandTracker::DELIVER, "(team_graphic (3 4 \"8 8 1 1\"))",
            "accepted", "" },
        { "(warning message_not_null_terminated)", CommandTracker::SETTLED, "", "", "" },
        { "(error cannot_say_freeform_while_playon)", CommandTracker::DELIVER,
            "(say (freeform \"a\"))", "refused", "cannot_say_freeform_while_playon" },
        // A refusal of no known kind refuses whatever was sent first.
        { "(error unknown_command)", CommandTracker::DELIVER, "(eye on)", "refused",
            "unknown_command" },
        { "(ok check_ball 7 in_field)", CommandTracker::DELIVER, "(check_ball)", "accepted", "" },
        { "(ok eye on)", CommandTracker::UNMATCHED, "", "", "" },
        // Not answers at all, or too malformed to be one.
        { "(change_player_type 7)", CommandTracker::NOT_AN_ANSWER, "", "", "" },
        { "(change_player_type 99999999999 1)", CommandTracker::NOT_AN_ANSWER, "", "", "" },
        { "(see_global 0 ((b) 0 0 0 0))", CommandTracker::NOT_AN_ANSWER, "", "", "" },
        { "(ok change_player_type 4)", CommandTracker::UNMATCHED, "", "", "" },
        { "(ok", CommandTracker::UNMATCHED, "", "", "" },
        { "(warning", CommandTracker::UNMATCHED, "", "", "" },
    };

    CommandTracker t;
    sendAll(t, sent);
    for (const auto & c : cases) {
        SCOPED_TRACE(c.answer);
        // An assertion that stops the test, since after one wrong match the later rows would meet
        // another state and fail for no reason of their own.
        ASSERT_EQ(t.answer(c.answer, at(1)), c.match);
        // Only DELIVER puts a new outcome into reply(). After the other results there is nothing
        // new to compare.
        if (c.match != CommandTracker::DELIVER) {
            continue;
        }
        const CommandReply & r = t.reply();
        EXPECT_EQ(r.command_, c.command);
        EXPECT_STREQ(statusName(r.status_), c.status);
        EXPECT_EQ(r.reason_, c.reason);
        EXPECT_EQ(r.answer_, c.answer);
        // The reply keeps both times: that of the answer, decision 1, and that of the sending,
        // decision 0.
        EXPECT_EQ(r.time_, GameTime(1, 0));
        EXPECT_EQ(r.sent_time_, GameTime(0, 0));
    }
    // Six commands were sent and six rows deliver one, so nothing may be left waiting.
    EXPECT_EQ(t.waitingCount(), 0u);
}

TEST(CommandTracker, SubstitutionNumbersAndWhatIsNotAnswered)
{
    CommandTracker t;
    // These commands get no answer that could be tied to them. They may be passed to sent like the
    // others, but are not kept, or each would later be given up as lost.
    for (const char * none : { "(init Team (version 14))", "(done)", "(bye)", "" }) {
        EXPECT_FALSE(CommandTracker::expectsAnswer(none)) << none;
        t.sent(none, at(0));
    }
    EXPECT_EQ(t.waitingCount(), 0u);

    t.sent("(change_player_type 9 0)", at(0));
    // This question looks at the player's number alone, whereas waiting() below compares the whole
    // command.
    EXPECT_TRUE(t.substitutionWaiting(9));
    EXPECT_FALSE(t.substitutionWaiting(8));
    EXPECT_TRUE(t.waiting("(change_player_type 9 0)"));
    // The other change of the same player is not this one.
    EXPECT_EQ(t.answer("(ok change_player_type 9 1)", at(0)), CommandTracker::UNMATCHED);
    ASSERT_EQ(t.answer("(ok change_player_type 9 0)", at(0)), CommandTracker::DELIVER);
    EXPECT_EQ(t.reply().unum_, 9);
    EXPECT_EQ(t.reply().type_, 0);
    EXPECT_TRUE(t.reply().isCommand("change_player_type"));
    EXPECT_FALSE(t.substitutionWaiting(9));

    t.sent("(say (freeform \"x\"))", at(0));
    ASSERT_EQ(t.answer("(ok say)", at(0)), CommandTracker::DELIVER);
    // A command that is no substitution has -1 for its player. 0 would not do as a mark for the
    // type, since it is a real type above.
    EXPECT_EQ(t.reply().unum_, -1);
    EXPECT_EQ(t.reply().keyword_, "say");
}

TEST(CommandTracker, UnansweredCommandsAreGivenUpAfterTwoDecisionsOrASecond)
{
    CommandTracker t;
    t.sent("(eye on)", at(0));
    t.sent("(change_player_type 2 3)", at(0));
    t.sent("(change_player_type 4 5)", at(0));
    // Announced, its "(ok" lost: the change stands, and is given up without a word.
    ASSERT_EQ(t.answer("(change_player_type 4 5)", at(0)), CommandTracker::DELIVER);

    // One decision later is too early. The milliseconds are 0 in all these moments, so the rule of
    // one second plays no part.
    EXPECT_FALSE(t.expireOne(at(1)));
    std::vector<std::string> lost;
    // Each call gives up one lost command and puts it into reply(), so the caller loops and reads
    // the reply before calling again. The oldest comes first.
    while (t.expireOne(at(2))) {
        EXPECT_TRUE(t.reply().lost());
        EXPECT_TRUE(t.reply().answer_.empty());
        lost.emplace_back(t.reply().command_);
    }
    EXPECT_EQ(lost, (std::vector<std::string> { "(eye on)", "(change_player_type 2 3)" }));
    EXPECT_EQ(t.waitingCount(), 0u);
    // Giving up has removed the announced change too, so its late (ok has nothing left to settle.
    EXPECT_EQ(t.answer("(ok change_player_type 4 5)", at(2)), CommandTracker::UNMATCHED);

    // With no decision at all (no view yet), a second of waiting.
    t.sent("(eye on)", at(5, 0));
    // The decision stays at 5 throughout, so only time can end the wait: 999 ms is too short, 1000
    // ms is enough.
    EXPECT_FALSE(t.expireOne(at(5, 999)));
    EXPECT_TRUE(t.expireOne(at(5, 1000)));
}

TEST(CommandTracker, TooManyWaitingGivesUpTheOldest)
{
    CommandTracker t;
    // Fills the tracker exactly. The number in each text shows later which command was given up.
    for (std::size_t i = 0; i < CommandTracker::CAPACITY; ++i) {
        ASSERT_EQ(t.sent("(say (freeform \"" + std::to_string(i) + "\"))", at(0)),
            CommandTracker::NOT_AN_ANSWER);
    }
    // Here sent itself delivers an outcome: the oldest command is lost to make room. Callers must
    // therefore look at its result. The new command takes the place, so the count stays at
    // CAPACITY.
    ASSERT_EQ(t.sent("(check_ball)", at(0)), CommandTracker::DELIVER);
    EXPECT_TRUE(t.reply().lost());
    EXPECT_EQ(t.reply().command_, "(say (freeform \"0\"))");
    EXPECT_EQ(t.waitingCount(), CommandTracker::CAPACITY);
    // (ok say) does not tell which say it means, so it settles the oldest still waiting. Number 0
    // is gone, which makes it number 1.
    ASSERT_EQ(t.answer("(ok say)", at(0)), CommandTracker::DELIVER);
    EXPECT_EQ(t.reply().command_, "(say (freeform \"1\"))");
}

TEST(CommandTracker, ARefusalHoldsInItsSituationOnly)
{
    CommandTracker t;
    t.sent("(change_player_type 9 0)", at(0));
    ASSERT_EQ(t.answer("(warning cannot_sub_while_playon)", at(0)), CommandTracker::DELIVER);
    const CommandTracker::Situation kick_in { 4, -1 };
    // answer() is not told the situation, so the refusal is remembered in a separate call with the
    // situation handed in.
    t.rememberRefusal(t.reply(), kick_in);

    bool first = false;
    // The first lookup sets first, so the caller can say the reason once. The second returns the
    // same reason, with first cleared.
    EXPECT_EQ(
        t.refusedBefore("(change_player_type 9 0)", kick_in, &first), "cannot_sub_while_playon");
    EXPECT_TRUE(first);
    EXPECT_EQ(
        t.refusedBefore("(change_player_type 9 0)", kick_in, &first), "cannot_sub_while_playon");
    EXPECT_FALSE(first) << "said once";
    // Each of these lookups changes one thing: the type in the command, then one or the other
    // number of the situation. A single difference is enough for the refusal not to apply.
    EXPECT_EQ(t.refusedBefore("(change_player_type 9 1)", kick_in, &first), "");
    EXPECT_EQ(t.refusedBefore("(change_player_type 9 0)", { 5, -1 }, &first), "");
    EXPECT_EQ(t.refusedBefore("(change_player_type 9 0)", { 4, 2 }, &first), "");
}
