// Registering with the server, driven by hand through time: when the init command is asked
// again, when it is given up, what each answer means and how often it is told.
#include <vorsk/coach/coach_registration.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using vorsk::CoachRegistration;
using Verdict = vorsk::CoachRegistration::Verdict;
using std::chrono::milliseconds;

namespace {

// The clock's zero point. All times in these tests are offsets from it, so they never sleep or
// read the real clock.
const CoachRegistration::Clock::time_point T0 {};

CoachRegistration::Clock::time_point at(const int msec)
{
    return T0 + milliseconds(msec);
}

// The defaults give the server:6002 and the team Team found in the expected messages. The argument
// is the bound in seconds on the whole registration.
CoachRegistration registration(const int wait_seconds = 30)
{
    return CoachRegistration("Team", "server", 6002, 14.0, wait_seconds);
}

} // namespace

TEST(CoachRegistration, EachAnswerMeansOneThing)
{
    // An init answer with a side and ok is a registration, also with doubled blanks. One with a
    // side, a number and a play mode comes from a player port, but without the mode it is merely
    // unexpected. Of the errors only no_such_team leaves hope. An unknown error or warning counts
    // as a refusal, so that the coach does not go on asking in vain.
    const struct {
        const char * answer;
        Verdict verdict;
        vorsk::SideID side;
        std::string outcome;
    } cases[] = {
        { "(init l ok)", Verdict::REGISTERED, vorsk::LEFT, "" },
        { "(init r ok)", Verdict::REGISTERED, vorsk::RIGHT, "" },
        { "(init  r  ok)", Verdict::REGISTERED, vorsk::RIGHT, "" },
        { "(error no_such_team)", Verdict::NOT_YET, vorsk::NEUTRAL,
            "not registered: server:6002 answered (error no_such_team)" },
        { "(error already_have_coach)", Verdict::REFUSED, vorsk::NEUTRAL,
            "not registered: server:6002 refused team Team (error already_have_coach)" },
        { "(error connection_failed)", Verdict::REFUSED, vorsk::NEUTRAL,
            "not registered: server:6002 refused team Team (error connection_failed)" },
        { "(error illegal_client_version)", Verdict::REFUSED, vorsk::NEUTRAL,
            "not registered: server:6002 refused team Team (error illegal_client_version)" },
        { "(error something_new)", Verdict::REFUSED, vorsk::NEUTRAL,
            "not registered: server:6002 refused team Team (error something_new)" },
        { "(warning odd)", Verdict::REFUSED, vorsk::NEUTRAL,
            "not registered: server:6002 refused team Team (warning odd)" },
        { "(init l 1 before_kick_off)", Verdict::PLAYER_PORT, vorsk::LEFT,
            "not registered: server:6002 is a player port" },
        { "(init r 11 play_on)", Verdict::PLAYER_PORT, vorsk::RIGHT,
            "not registered: server:6002 is a player port" },
        { "(init x ok)", Verdict::UNEXPECTED, vorsk::NEUTRAL,
            "not registered: unexpected answer from server:6002: (init x ok)" },
        { "(init l 1)", Verdict::UNEXPECTED, vorsk::NEUTRAL,
            "not registered: unexpected answer from server:6002: (init l 1)" },
        { "(init", Verdict::UNEXPECTED, vorsk::NEUTRAL,
            "not registered: unexpected answer from server:6002: (init" },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.answer);
        // Each answer gets a new registration, because earlier asks and answers change what is
        // said about later ones.
        CoachRegistration r = registration();
        r.sent(at(0));
        const CoachRegistration::Reading reading = r.read(c.answer);
        EXPECT_EQ(reading.verdict_, c.verdict);
        EXPECT_EQ(reading.side_, c.side);
        EXPECT_EQ(r.outcome(), c.outcome);
        // A final answer says so at once; an accepted one needs no words of its own.
        EXPECT_EQ(reading.note_.empty(),
            c.verdict == Verdict::REGISTERED || c.verdict == Verdict::UNEXPECTED);
    }
}

TEST(CoachRegistration, AskedAgainEverySecondWithinTheBound)
{
    CoachRegistration r = registration(3);
    // Without a first ask there is nothing to repeat, however late it is.
    EXPECT_FALSE(r.dueAgain(at(5000))); // nothing asked yet
    r.sent(at(0));
    EXPECT_FALSE(r.dueAgain(at(999)));
    EXPECT_TRUE(r.dueAgain(at(1000)));
    // The ask goes out 40 ms late, and the next second counts from it: 2000 is too early, 2040 is
    // due. The no_such_team answer in between does not bring the next ask forward.
    r.sent(at(1040));
    r.read("(error no_such_team)");
    EXPECT_FALSE(r.dueAgain(at(2000)));
    EXPECT_TRUE(r.dueAgain(at(2040)));
    r.sent(at(2050));
    // The last ask leaves its answer half a second before the bound.
    EXPECT_FALSE(r.dueAgain(at(3050)));
    EXPECT_FALSE(r.overdue(at(2999)));
    // The bound runs from the first ask at 0, not from the latest one at 2050.
    EXPECT_TRUE(r.overdue(at(3000)));
    // One attempt for each call of sent: at 0, 1040 and 2050.
    EXPECT_EQ(r.attempts(), 3);

    // A bound below a second leaves the server a second to answer.
    CoachRegistration brief = registration(0);
    brief.sent(at(0));
    EXPECT_FALSE(brief.overdue(at(999)));
    EXPECT_TRUE(brief.overdue(at(1000)));
    // A full second has passed since the ask, which would normally make another due, but the bound
    // has run out at the same moment.
    EXPECT_FALSE(brief.dueAgain(at(1000)));
}

TEST(CoachRegistration, EachAnswerAndTheFirstSilenceAreToldOnce)
{
    CoachRegistration r = registration(30);
    r.sent(at(0));
    EXPECT_EQ(r.silenceNote(at(900)), "");
    // Silence is worth a word only after a full second, so 900 ms gives nothing and 1000 ms gives
    // the one warning. The new ask at 1100 does not bring the warning back, though it too is
    // unanswered for more than a second at 2200.
    EXPECT_EQ(r.silenceNote(at(1000)),
        "Team coach: ***WARNING*** no answer from server:6002 yet; asking again every second for "
        "up to 30 s");
    EXPECT_EQ(r.silenceNote(at(1100)), "");
    r.sent(at(1100));
    EXPECT_EQ(r.silenceNote(at(2200)), ""); // told already

    const std::string not_yet = "Team coach: ***WARNING*** server:6002 answers (error "
                                "no_such_team): no player of team Team has connected yet; asking "
                                "again every second for up to 30 s";
    // The silence told before does not use up this note: each kind of news is told once on its
    // own. The same answer to the next ask is then quiet.
    EXPECT_EQ(r.read("(error no_such_team)").note_, not_yet);
    r.sent(at(3000));
    EXPECT_EQ(r.read("(error no_such_team)").note_, "");
    EXPECT_TRUE(r.wasSlow());
    // giveUp is passed no time. The 30 seconds in its text are the bound from the constructor,
    // though the last ask here was made at 3 s. Its words depend on whether the server has
    // answered at all.
    EXPECT_EQ(r.giveUp(),
        "Team coach: ***ERROR*** not registered: server:6002 answered (error no_such_team) for 30 "
        "seconds: no player of team Team connected");
    // Giving up adds the "for 30 s". Before it, the same answer gives an outcome without a
    // duration, as in the table of the first test.
    EXPECT_EQ(r.outcome(), "not registered: server:6002 answered (error no_such_team) for 30 s");

    CoachRegistration silent = registration(5);
    silent.sent(at(0));
    EXPECT_EQ(silent.giveUp(),
        "Team coach: ***ERROR*** no answer from server:6002 to the registration of team Team in 5 "
        "seconds. server down??");
    EXPECT_EQ(silent.outcome(), "not registered: no answer from server:6002 in 5 s");
}

TEST(CoachRegistration, ARefusalAfterAnUnansweredAskMayAnswerThatAsk)
{
    // The answer to the first ask may be lost while the server took the coach: the place is
    // then held, and only the coach's own earlier ask holds it.
    const std::string refused = "Team coach: ***ERROR*** server:6002 refused team Team (error "
                                "already_have_coach): team Team has an online coach in this match "
                                "already (one that left without (bye) keeps its place)";
    // With a single ask the refusal can only answer that one, so the note ends without a word
    // about an earlier registration.
    CoachRegistration first = registration();
    first.sent(at(0));
    EXPECT_EQ(first.read("(error already_have_coach)").note_, refused);

    CoachRegistration again = registration();
    again.sent(at(0));
    // Two asks are out when the refusal comes, and this is what adds the last part of the note.
    again.sent(at(1000));
    EXPECT_EQ(again.read("(error already_have_coach)").note_,
        refused + " (or an earlier registration of this coach was taken and its answer lost)");
}
