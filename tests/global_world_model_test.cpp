// The coach's world model: set-up, bookkeeping of types, substitutions and cards, the
// free-form budget, the records kept from the global views, and the queries.
#include <support/dlog_capture.h>
#include <support/real_server_params.h>
#include <support/report_capture.h>
#include <support/world_feed.h>

#include <vorsk/coach/global_world_model.h>
#include <vorsk/common/audio_memory.h>
#include <vorsk/common/logger.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/server_param.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace vorsk;
using vorsk_test::CaptureReporter;
using vorsk_test::ProcessReportCapture;
using vorsk_test::RealServerParams;
using vorsk_test::ViewBall;
using vorsk_test::ViewPlayer;
using vorsk_test::WorldFeed;

namespace {

// A ball at the origin with a zero second vector, for tests in which the ball plays no part. A
// test that must tell whether a view was applied hands over a different ViewBall in the view it
// checks.
const ViewBall BALL { Vector2D(0.0, 0.0), Vector2D(0.0, 0.0) };

// The two ends of the 64-bit cycle range. MAX_COUNT has no successor, so a plain + 1 or a signed
// difference between the two would overflow, which is what the tests using them probe.
constexpr std::int64_t MAX_COUNT = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MIN_COUNT = std::numeric_limits<std::int64_t>::min();

// Builds one player entry of a global view; fields not set here keep ViewPlayer's own defaults. In
// the tests below the flag "t" makes the record count a tackle cycle and "goalie" marks the
// goalkeeper.
ViewPlayer player(
    const SideID side, const int unum, const Vector2D & pos, const std::string & flags = "")
{
    ViewPlayer p;
    p.side_ = side;
    p.unum_ = unum;
    p.pos_ = pos;
    p.flags_ = flags;
    return p;
}

//! The text after "global_world_model:LINE", for reports that carry the reporting line.
std::string afterLocation(const std::string & report, const std::string & unit_and_separator)
{
    // rfind() with start 0 can match only at the very beginning, so this is a prefix test. The
    // mismatch returns the whole report behind a marker, so that the comparison in the test fails
    // and shows what was really said.
    if (report.rfind(unit_and_separator, 0) != 0) {
        return "(no location) " + report;
    }
    std::size_t i = unit_and_separator.size();
    // Skips the digits only: "global_world_model:120 *** ERROR" gives " *** ERROR", with its
    // leading blank kept. The cast is needed because isdigit() is undefined for negative char
    // values.
    while (i < report.size() && std::isdigit(static_cast<unsigned char>(report[i]))) {
        ++i;
    }
    return report.substr(i);
}

// googletest builds a new fixture object for each test, so M_said starts empty every time. Inside
// one test both members live on through all its cases: parameter changes add up, and reports pile
// up until clear().
class GlobalWorldModelTest : public testing::Test {
protected:
    RealServerParams M_params;
    //! What the models a test hands it (heardBy()) report; outlives them.
    CaptureReporter M_said;

    //! The model, reporting to M_said from now on.
    GlobalWorldModel & heardBy(GlobalWorldModel & world)
    {
        world.setReporter(&M_said);
        return world;
    }

    // A fatal failure in SetUp() keeps googletest from running the test body, so no test goes on
    // with a type set that its expected numbers do not fit.
    void SetUp() override { ASSERT_TRUE(M_params.typeSetHoldsThem()); }

    void setServerParam(const std::string & pairs)
    {
        // Takes one or more "(name value)" pairs and wraps them into a single message. This
        // changes the parameters of the context, not the model: tests that change
        // say_coach_cnt_max for a model already built call world.setServerParam() as well, while
        // the free-form periods take effect at once.
        M_params.context().serverParam().parse(("(server_param " + pairs + ")").c_str(), 14.0);
    }

    void setPlayerParam(const std::string & pairs)
    {
        // As with the server parameters, the list of available types is filled only by
        // world.setPlayerParam(), while canSubstitute() follows a change made here without it.
        M_params.context().playerParam().parse(("(player_param " + pairs + ")").c_str(), 14.0);
    }

    //! A decision at that time: the simplest way to move the model's clock.
    static void at(GlobalWorldModel & world, const GameTime & time)
    {
        // The time is taken as given, even when it lies before the current one; two tests below
        // turn the clock back this way. No view is applied, so seeTime() and the records'
        // positions stay as they were.
        world.updateJustBeforeDecision(time);
    }
};

// ---- set-up ------------------------------------------------------------------------

TEST_F(GlobalWorldModelTest, StartsUnsetAndTakesTheInitReplyAndTheParameters)
{
    // Built directly and not through a WorldFeed, so that the values are seen before init() and
    // before either parameter set has been taken over.
    GlobalWorldModel world(M_params.context());
    EXPECT_EQ(world.ourSide(), NEUTRAL);
    // With our side still NEUTRAL the other side comes out as LEFT, not NEUTRAL. Only ourSide()
    // therefore tells whether the side is known yet.
    EXPECT_EQ(world.theirSide(), LEFT);
    EXPECT_EQ(world.time(), GameTime(-1, 0));
    EXPECT_EQ(world.seeTime(), GameTime(-1, 0));
    EXPECT_EQ(world.trainingTime(), GameTime(-1, 0));
    EXPECT_EQ(world.gameMode().type(), GameMode::BeforeKickOff);
    EXPECT_TRUE(world.players().empty());
    EXPECT_TRUE(world.availablePlayerTypeId().empty());
    // Before the player parameters arrive there is a single slot, for type 0, and it holds all
    // eleven players.
    EXPECT_EQ(world.playerTypeUsedCount(LEFT), std::vector<int>({ 11 }));
    EXPECT_EQ(world.freeformSendCount(), 0);

    world.init(RIGHT, 14);
    EXPECT_EQ(world.ourSide(), RIGHT);
    EXPECT_EQ(world.theirSide(), LEFT);
    EXPECT_EQ(world.clientVersion(), 14);

    setServerParam("(say_coach_cnt_max 7)");
    world.setServerParam();
    EXPECT_EQ(world.freeformAllowedCount(), 7);

    world.setPlayerParam();
    // setPlayerParam() widens the table to one slot for each of the 18 types. The eleven uses stay
    // on type 0, because every player starts with it.
    std::vector<int> used(18, 0);
    used[0] = 11;
    EXPECT_EQ(world.ourPlayerTypeUsedCount(), used);
    EXPECT_EQ(world.theirPlayerTypeUsedCount(), used);

    world.setTrainingTime(GameTime(42, 1));
    EXPECT_EQ(world.trainingTime(), GameTime(42, 1));

    auto memory = std::make_shared<AudioMemory>();
    world.setAudioMemory(memory);
    EXPECT_EQ(world.audioMemory(), memory);
}

// The list is a multiset in ascending order: each id stands in it pt_max times, and every use
// later takes one copy out. With 3 types and pt_max 2 it is 0, 0, 1, 1, 2, 2; with pt_max 0 it is
// empty.
TEST_F(GlobalWorldModelTest, AvailableTypesHoldEachTypeAsOftenAsItMayBeUsed)
{
    struct Case {
        const char * params;
        std::vector<int> expected;
    };
    std::vector<int> once;
    for (int id = 0; id < 18; ++id) {
        once.push_back(id);
    }
    // Starts at 1 because type 0 is not listed when allow_mult_default_type lets it be used
    // without limit. That leaves 17 types with 3 copies each, 51 entries.
    std::vector<int> thrice_without_default;
    for (int id = 1; id < 18; ++id) {
        thrice_without_default.insert(thrice_without_default.end(), 3, id);
    }
    const Case cases[] = {
        { "(player_types 18)(pt_max 1)(allow_mult_default_type 0)", once },
        { "(player_types 18)(pt_max 3)(allow_mult_default_type 1)", thrice_without_default },
        { "(player_types 3)(pt_max 2)(allow_mult_default_type 0)", { 0, 0, 1, 1, 2, 2 } },
        { "(player_types 3)(pt_max 0)(allow_mult_default_type 0)", {} },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.params);
        setPlayerParam(c.params);
        // A new model for each case, since setPlayerParam() on a model that already has a list
        // appends to it. The parameters must be in place before the call below reads them.
        GlobalWorldModel world(M_params.context());
        world.setPlayerParam();
        EXPECT_EQ(world.availablePlayerTypeId(), c.expected);
    }
}

TEST_F(GlobalWorldModelTest, AvailableTypesStayWithinWhatATeamCanUse)
{
    // Unbounded, these counts asked for 2^31 entries per type.
    {
        ProcessReportCapture lowered; // the parameter set reports the counts it lowers
        // Both counts are the largest int. The inner block ends the capture before the model is
        // built, so it covers only what the parsing reports.
        setPlayerParam("(player_types 2147483647)(pt_max 2147483647)(allow_mult_default_type 0)");
        EXPECT_TRUE(lowered.contains("player_types")) << lowered.text();
    }
    GlobalWorldModel world(M_params.context());
    world.setPlayerParam();
    const std::vector<int> & available = world.availablePlayerTypeId();
    // 65535 types with 11 copies each, one for every player of a team, make 720885 entries. It is
    // an ASSERT because back() below needs a list that is not empty.
    ASSERT_EQ(available.size(), 65535u * 11u);
    EXPECT_EQ(std::count(available.begin(), available.end(), 0), 11);
    EXPECT_EQ(available.back(), 65534);
    EXPECT_EQ(world.ourPlayerTypeUsedCount().size(), 65535u);
}

TEST_F(GlobalWorldModelTest, TeamNamesMustBeNamedAndSided)
{
    GlobalWorldModel world(M_params.context());
    heardBy(world);
    world.init(LEFT, 14);
    world.setTeamName(LEFT, "Us");
    world.setTeamName(RIGHT, "Them");
    EXPECT_EQ(world.ourTeamName(), "Us");
    EXPECT_EQ(world.theirTeamName(), "Them");
    // Valid names must pass in silence; it also means the next report is the first one in M_said.
    EXPECT_EQ(M_said.text(), "");

    // An empty name is reported and still replaces "Them", whereas the invalid side further down
    // is reported and changes neither name.
    world.setTeamName(RIGHT, "");
    EXPECT_EQ(
        afterLocation(M_said.text(), "global_world_model:"), " *** ERROR *** Empty team name \n");
    EXPECT_EQ(world.teamNameRight(), ""); // stored all the same

    M_said.clear();
    world.setTeamName(NEUTRAL, "Nobody");
    EXPECT_EQ(
        afterLocation(M_said.text(), "global_world_model:"), " *** ERROR *** Invalid side = 0\n");
    // Index 0 is the report on the invalid side only because M_said was cleared just before that
    // call.
    EXPECT_EQ(M_said.reports()[0].severity_, Severity::ERROR);
    EXPECT_EQ(world.teamNameLeft(), "Us");
    EXPECT_EQ(world.teamNameRight(), "");
}

// ---- substitutions -------------------------------------------------------------------

TEST_F(GlobalWorldModelTest, SubstitutionsCountFromKickOffAndUseUpTheAvailableTypes)
{
    WorldFeed feed(M_params.context());
    GlobalWorldModel & world = feed.world();
    // The same two players are fed again and again, so what changes in their records comes from
    // the calls in between and not from the view.
    const std::vector<ViewPlayer> view
        = { player(LEFT, 2, Vector2D(-10.0, 0.0)), player(RIGHT, 7, Vector2D(10.0, 0.0)) };
    feed.see(GameTime(0, 0), BALL, view);
    // Given before the change of type, so that the NO_CARD check below shows that the substitution
    // took the card away.
    world.setYellowCard(LEFT, 2);

    // Before kick-off: the type changes, the substitution does not count.
    std::string log
        = vorsk_test::dlogLines(Logger::WORLD, [&] { world.setPlayerType(LEFT, 2, 5); });
    EXPECT_EQ(log, "77 4 M global_world_model: erase available player type 5\n");
    EXPECT_EQ(world.ourPlayerTypeId(2), 5);
    EXPECT_EQ(world.ourSubstituteCount(), 0);
    // A use moves from the old type to the new one: type 0 goes from 11 to 10 and type 5 from 0 to
    // 1, so the sum stays at eleven players.
    EXPECT_EQ(world.ourPlayerTypeUsedCount()[0], 10);
    EXPECT_EQ(world.ourPlayerTypeUsedCount()[5], 1);
    std::vector<int> available = { 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 };
    EXPECT_EQ(world.availablePlayerTypeId(), available);
    // A fresh player: no card, rested.
    EXPECT_EQ(world.teammate(2)->card(), NO_CARD);
    EXPECT_EQ(world.teammate(2)->recovery(), M_params.serverParam().recoverInit());
    // The record takes the type with the next view.
    feed.see(GameTime(0, 1), BALL, view);
    EXPECT_EQ(world.teammate(2)->type(), 5);
    ASSERT_NE(world.teammate(2)->playerTypePtr(), nullptr);
    EXPECT_EQ(world.teammate(2)->playerTypePtr()->id(), 5);

    // A second use of a type that was used up removes nothing.
    log = vorsk_test::dlogLines(Logger::WORLD, [&] { world.setPlayerType(LEFT, 3, 5); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(world.availablePlayerTypeId(), available);
    EXPECT_EQ(world.ourPlayerTypeUsedCount()[5], 2);

    // After kick-off every change counts, on each side.
    feed.see(GameTime(1, 0), BALL, view);
    world.setPlayerType(LEFT, 4, 6);
    world.setPlayerType(RIGHT, 7, Hetero_Unknown);
    // One and not three: the changes of players 2 and 3 were made in cycle 0.
    EXPECT_EQ(world.ourSubstituteCount(), 1);
    EXPECT_EQ(world.theirSubstituteCount(), 1);
    EXPECT_EQ(world.substituteCount(LEFT), 1);
    EXPECT_EQ(world.theirPlayerTypeId(7), Hetero_Unknown);
    // Their 7 leaves type 0, 11 becoming 10, and no other slot rises. When unknown types are in
    // play the counts of a side no longer add up to eleven.
    EXPECT_EQ(world.theirPlayerTypeUsedCount()[0], 10); // the unknown one is not counted
    EXPECT_EQ(world.playerTypeAnalyzer().playerTypeId(7), Hetero_Unknown);
    // As with our own player above, the record shows the new type only once another view has been
    // applied.
    feed.see(GameTime(2, 0), BALL, view);
    EXPECT_EQ(world.opponent(7)->type(), Hetero_Unknown);
}

TEST_F(GlobalWorldModelTest, AtTheFirstKickOffOurGoalieWithoutATypeHoldsTypeZero)
{
    // A coach below protocol 14 gives its goalie no type; the server then gives it type 0
    // without a word, and type 0 is used up for the rest of the match.
    for (const bool goalie_changed : { false, true }) {
        SCOPED_TRACE(goalie_changed);
        WorldFeed feed(M_params.context());
        GlobalWorldModel & world = feed.world();
        const std::vector<ViewPlayer> view = { player(LEFT, 1, Vector2D(-50.0, 0.0), "goalie"),
            player(LEFT, 2, Vector2D(-10.0, 0.0)), player(RIGHT, 1, Vector2D(50.0, 0.0), "goalie"),
            player(RIGHT, 5, Vector2D(10.0, 0.0)) };
        feed.see(GameTime(0, 0), BALL, view);
        if (goalie_changed) {
            // Setting type 0 on a player who has it already is no empty step: it marks the type as
            // confirmed and takes the copy of type 0 off the list. In cycle 0 it costs no
            // substitution.
            world.setPlayerType(LEFT, 1, 0); // the protocol-14 coach's own change
        }
        EXPECT_EQ(world.playerTypeConfirmed(LEFT, 1), goalie_changed);
        EXPECT_FALSE(world.kickedOff());
        // A copy, not a reference, because the kick-off below changes the list that it is compared
        // with.
        const std::vector<int> before = world.availablePlayerTypeId();

        // The mode change alone triggers the step; no new view is fed between the checks before it
        // and those after it.
        feed.mode("kick_off_l", GameTime(0, 1));
        EXPECT_TRUE(world.kickedOff());
        EXPECT_TRUE(world.playerTypeConfirmed(LEFT, 1));
        EXPECT_EQ(world.ourPlayerTypeId(1), 0);
        EXPECT_EQ(world.ourSubstituteCount(), 0);
        EXPECT_EQ(std::count(world.availablePlayerTypeId().begin(),
                      world.availablePlayerTypeId().end(), 0),
            0);
        // Unchanged goalie: 18 entries before and 17 after, since the kick-off takes the 0.
        // Changed goalie: setPlayerType() had taken it already, so the list has 17 entries both
        // times and must not lose another.
        EXPECT_EQ(world.availablePlayerTypeId().size(), before.size() - (goalie_changed ? 0 : 1));
        // Their field players got types of their own, told or not; their goalie type 0.
        EXPECT_EQ(world.theirPlayerTypeId(1), 0);
        EXPECT_EQ(world.theirPlayerTypeId(5), Hetero_Unknown);
        // Their 11 was never in a view. The switch to Hetero_Unknown covers all their field
        // numbers, not only the players seen.
        EXPECT_EQ(world.theirPlayerTypeId(11), Hetero_Unknown);
        EXPECT_EQ(world.theirSubstituteCount(), 0);

        // Only the first kick-off: a goal's kick-off gives nothing.
        feed.mode("kick_off_r", GameTime(50, 0));
        EXPECT_EQ(world.availablePlayerTypeId().size(), before.size() - (goalie_changed ? 0 : 1));
        EXPECT_EQ(world.ourSubstituteCount(), 0);
    }
}

TEST_F(GlobalWorldModelTest, RefusalsUseUpTypesSubstitutionsAndFreeform)
{
    WorldFeed feed(M_params.context());
    GlobalWorldModel & world = feed.world();
    setPlayerParam("(pt_max 2)");
    world.setPlayerParam();
    // Reads the list afresh at each call, so it can be used before and after a refusal.
    const auto uses = [&world](const int type) {
        return std::count(
            world.availablePlayerTypeId().begin(), world.availablePlayerTypeId().end(), type);
    };
    ASSERT_EQ(uses(7), 2 + 1); // the real server's pt_max 1 was appended first

    // A refusal takes out all three copies of type 7, where a substitution takes out one. Type 8
    // shows that the neighbours stay.
    world.markPlayerTypeUsedUp(7);
    EXPECT_EQ(uses(7), 0);
    EXPECT_EQ(uses(8), 3);

    // Moves the clock well past kick-off, where substitutions count, with an empty view because no
    // player is needed.
    feed.see(GameTime(100, 0), BALL, {});
    EXPECT_EQ(world.ourSubstituteCount(), 0);
    world.markSubstitutionsExhausted();
    // The count is set to the limit, whatever it was before, so later checks see no substitution
    // left. Only our side is touched.
    EXPECT_EQ(world.ourSubstituteCount(), M_params.playerParam().subsMax());
    EXPECT_EQ(world.theirSubstituteCount(), 0);

    setServerParam("(say_coach_cnt_max 5)");
    world.setServerParam();
    // One message sent, then the refusal: the count jumps from 1 to the allowance of 5 instead of
    // going up by one.
    world.incFreeformSendCount();
    world.markFreeformExhausted();
    EXPECT_EQ(world.freeformSendCount(), 5);
    EXPECT_FALSE(world.canSendFreeform());
    setServerParam("(say_coach_cnt_max -1)");
    world.setServerParam();
    // With a negative allowance the count must keep its 5. Copying the allowance into it, as in
    // the limited case, would make it -1.
    world.markFreeformExhausted(); // unlimited: nothing to use up
    EXPECT_EQ(world.freeformSendCount(), 5);
}

TEST_F(GlobalWorldModelTest, SubstitutionsWithBadArgumentsAreReportedAndIgnored)
{
    struct Case {
        SideID side;
        int unum;
        int type;
        const char * report;
    };
    // Each case has one bad argument and two good ones, so the report names the check that refused
    // it. 18 is the first id past the end, as the real parameters hold types 0 to 17.
    const Case cases[] = {
        { NEUTRAL, 2, 5, " ***ERROR*** Illegal side = 0\n" },
        { LEFT, 0, 5, " ***ERROR*** Illegal unum 0\n" },
        { RIGHT, 12, 5, " ***ERROR*** Illegal unum 12\n" },
        { LEFT, 2, 18, " ***ERROR*** Illegal player type id 18\n" },
        { LEFT, 2, -2, " ***ERROR*** Illegal player type id -2\n" },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.report);
        WorldFeed feed(M_params.context());
        // In cycle 5 an accepted change would count as a substitution. In cycle 0 the zero counts
        // checked below would prove nothing.
        at(feed.world(), GameTime(5, 0));
        // M_said is shared by all cases and has to be emptied for each. The model is connected to
        // it only after its set-up, so set-up reports stay out.
        M_said.clear();
        heardBy(feed.world()).setPlayerType(c.side, c.unum, c.type);
        EXPECT_EQ(afterLocation(M_said.text(), "global_world_model:"), c.report);
        EXPECT_EQ(feed.world().ourSubstituteCount(), 0);
        EXPECT_EQ(feed.world().theirSubstituteCount(), 0);
        EXPECT_EQ(feed.world().availablePlayerTypeId().size(), 18u);
        EXPECT_EQ(feed.world().ourPlayerTypeId(2), 0);
    }
}

TEST_F(GlobalWorldModelTest, CanSubstituteChecksEveryLimitAndSaysWhy)
{
    WorldFeed feed(M_params.context());
    GlobalWorldModel & world = heardBy(feed.world());
    // Uses up the one copy of type 5, which the two refusals about that type in the table depend
    // on.
    world.setPlayerType(LEFT, 3, 5); // before kick-off

    // What is reported (to the error stream by default), and what goes to the debug log after
    // "global_world_model: ".
    const std::string warning = "Us coach: ***WARNING*** (GlobalWorldModel::canSubstitute) ";
    struct Case {
        int unum;
        int type;
        bool allowed;
        std::string report;
        std::string log;
    };
    // Type 5 is used up for everybody, yet player 3 gets the answer that he holds it already: that
    // check comes before the ptMax one. Every answer is logged, the allowed one too, but only
    // refusals are reported.
    const Case before_limit[] = {
        { 2, 7, true, "", "(canSubstitute) ok. unum=2 type=7" },
        { 0, 7, false, warning + "illegal uniform number 0\n",
            "(canSubstitute) illegal uniform number 0" },
        { 12, 7, false, warning + "illegal uniform number 12\n",
            "(canSubstitute) illegal uniform number 12" },
        { 2, 18, false, warning + "illegal player type id 18\n",
            "(canSubstitute) illegal player type id 18" },
        { 2, -1, false, warning + "illegal player type id -1\n",
            "(canSubstitute) illegal player type id -1" },
        { 2, 5, false, "Us coach: over the ptMax. type=5 used_count=1\n",
            "(canSubstitute) over the ptMax. type=5 used_count=1" },
        { 3, 5, false, "Us coach: player 3 holds type 5 already.\n",
            "(canSubstitute) already held. unum=3 type=5" },
        // Before kick-off nobody holds a type yet: the one use of the default type is free
        // (the server takes it for the goalie when the coach leaves him without a type).
        { 2, 0, true, "", "(canSubstitute) ok. unum=2 type=0" },
    };
    for (const Case & c : before_limit) {
        SCOPED_TRACE(std::to_string(c.unum) + " to " + std::to_string(c.type));
        M_said.clear();
        const std::string log = vorsk_test::dlogLines(
            Logger::WORLD, [&] { EXPECT_EQ(world.canSubstitute(c.unum, c.type), c.allowed); });
        EXPECT_EQ(M_said.text(), c.report);
        EXPECT_EQ(log, "77 4 M global_world_model: " + c.log + "\n");
        // The one rule, quietly.
        EXPECT_EQ(
            world.substitutionVerdict(c.unum, c.type) == GlobalWorldModel::ALLOWED, c.allowed);
    }
    M_said.clear();
    // Both arguments are out of range here, and canSubstitute() would warn. Callers that only want
    // to know the answer can use the verdict without filling the error stream.
    world.substitutionVerdict(0, 99);
    EXPECT_EQ(M_said.text(), "") << "the rule says nothing";

    // After kick-off, three substitutions use up the limit; before, any number is free.
    at(world, GameTime(0, 3));
    // Players 4 to 7 take types 8 to 11. That is four changes, one more than the limit, and all in
    // cycle 0, so the count stays at 0.
    for (int unum = 4; unum <= 7; ++unum) {
        world.setPlayerType(LEFT, unum, unum + 4);
    }
    EXPECT_TRUE(world.canSubstitute(2, 7));
    at(world, GameTime(100, 0));
    // Players 8 to 10 take types 12 to 14. Type 7 has not been touched by either loop, so the
    // refusal below can come only from the substitution limit.
    for (int unum = 8; unum <= 10; ++unum) {
        world.setPlayerType(LEFT, unum, unum + 4);
    }
    M_said.clear();
    std::string log
        = vorsk_test::dlogLines(Logger::WORLD, [&] { EXPECT_FALSE(world.canSubstitute(2, 7)); });
    EXPECT_EQ(M_said.text(), "Us coach: over the substitution max.\n");
    EXPECT_EQ(log, "77 4 M global_world_model: (canSubstitute) over the substitution max\n");
    EXPECT_EQ(world.substitutionVerdict(2, 7), GlobalWorldModel::NO_SUBS_LEFT);

    // The default type, when it may be used without limit.
    setPlayerParam("(allow_mult_default_type 1)(subs_max 10)");
    log = vorsk_test::dlogLines(Logger::WORLD, [&] { EXPECT_TRUE(world.canSubstitute(2, 0)); });
    EXPECT_EQ(log, "77 4 M global_world_model: (canSubstitute) allow multiple default type\n");

    // A coach that does not know its side yet is not held back.
    GlobalWorldModel unsided(M_params.context());
    EXPECT_TRUE(unsided.canSubstitute(0, 99));
}

// ---- cards -------------------------------------------------------------------------

TEST_F(GlobalWorldModelTest, CardsAreKeptPerSideAndNumber)
{
    WorldFeed feed(M_params.context());
    GlobalWorldModel & world = feed.world();
    feed.see(GameTime(1, 0), BALL,
        { player(LEFT, 2, Vector2D(-10.0, 0.0)), player(RIGHT, 4, Vector2D(10.0, 0.0)) });

    world.setYellowCard(RIGHT, 4);
    world.setRedCard(LEFT, 2);
    // Opponent 9 has no record to carry a card. The card queries read the table, so they still
    // answer for him, while opponent(4) and teammate(2) show the card in their records as well.
    world.setYellowCard(RIGHT, 9); // not in view: only the table
    EXPECT_EQ(world.opponent(4)->card(), YELLOW);
    EXPECT_EQ(world.teammate(2)->card(), RED);
    EXPECT_TRUE(world.isYellowCarded(RIGHT, 4));
    EXPECT_TRUE(world.isOpponentYellowCarded(4));
    EXPECT_TRUE(world.isOpponentYellowarded(9));
    EXPECT_FALSE(world.isOpponentRedCarded(4));
    EXPECT_TRUE(world.isTeammateRedCarded(2));
    // A red-carded player is not reported as yellow-carded: the two queries ask for the exact
    // card, not for at least that card.
    EXPECT_FALSE(world.isTeammateYellowCarded(2));
    // Number 2 is red-carded on the left only. The side is part of the key, so the same number on
    // the right has no card.
    EXPECT_FALSE(world.isRedCarded(RIGHT, 2));

    struct Case {
        // A pointer to the setter lets one loop run both. The reports are compared in full, so the
        // two blanks and the missing blank before the number are part of what is expected.
        void (GlobalWorldModel::*set)(SideID, int);
        SideID side;
        int unum;
        const char * report;
    };
    const Case cases[] = {
        { &GlobalWorldModel::setYellowCard, NEUTRAL, 3,
            "Us coach: ***ERROR*** (GlobalWorldModel::setYellowCard)  Illegal side\n" },
        { &GlobalWorldModel::setRedCard, NEUTRAL, 3,
            "Us coach: ***ERROR*** (GlobalWorldModel::setRedCard)  Illegal side\n" },
        { &GlobalWorldModel::setYellowCard, LEFT, 0,
            "Us coach: ***ERROR*** (GlobalWorldModel::setYellowCard)  Illegal uniform number0\n" },
        { &GlobalWorldModel::setRedCard, RIGHT, -1,
            "Us coach: ***ERROR*** (GlobalWorldModel::setRedCard)  Illegal uniform number-1\n" },
    };
    heardBy(world);
    for (const Case & c : cases) {
        M_said.clear();
        (world.*c.set)(c.side, c.unum);
        EXPECT_EQ(M_said.text(), c.report);
    }

    // Cleared once for all four queries, so their reports must come in the order of the calls. Bad
    // arguments get a harmless answer, false or Hetero_Unknown, and these reports carry no team
    // name.
    M_said.clear();
    EXPECT_FALSE(world.isYellowCarded(NEUTRAL, 4));
    EXPECT_FALSE(world.isRedCarded(LEFT, 12));
    EXPECT_EQ(world.playerTypeId(NEUTRAL, 4), Hetero_Unknown);
    EXPECT_EQ(world.playerTypeId(RIGHT, 0), Hetero_Unknown);
    EXPECT_EQ(M_said.text(),
        "***ERROR*** (GlobalWorldModel::isYellowCarded) invalid side = 0\n"
        "***ERROR*** (GlobalWorldModel::isRedCarded) invalid unum = 12\n"
        "***ERROR*** (GlobalWorldModel::playerTypeId) invalid side = 0\n"
        "***ERROR*** (GlobalWorldModel::playerTypeId) invalid unum = 0\n");
}

// ---- free-form budget ------------------------------------------------------------------

TEST_F(GlobalWorldModelTest, FreeformDuringPlayOnOnlyInTheSendWindows)
{
    setServerParam("(freeform_wait_period 600)(freeform_send_period 20)");
    WorldFeed feed(M_params.context());
    GlobalWorldModel & world = feed.world();
    feed.mode("kick_off_l", GameTime(0, 3));
    EXPECT_TRUE(world.canSendFreeform());
    feed.mode("play_on", GameTime(100, 0));
    EXPECT_EQ(world.lastPlayOnStart(), 100);

    // Walks through every cycle of two wait periods and a little more. The ASSERT stops at the
    // first wrong cycle instead of printing up to 1301 failures.
    for (int elapsed = 0; elapsed <= 1300; ++elapsed) {
        at(world, GameTime(100 + elapsed, 0));
        // The two windows are not alike: after 600 cycles exactly the first is still closed and
        // opens at 601, while the second is open from 1200 on. Both close when 20 cycles past the
        // multiple of 600 are reached, at 620 and 1220.
        const bool open
            = (601 <= elapsed && elapsed <= 619) || (1200 <= elapsed && elapsed <= 1219);
        ASSERT_EQ(world.canSendFreeform(), open) << "E = " << elapsed;
    }

    // Play on announced again does not move the start; a stoppage opens the way.
    feed.mode("play_on", GameTime(1500, 0));
    EXPECT_EQ(world.lastPlayOnStart(), 100);
    feed.mode("kick_in_r", GameTime(1501, 0));
    EXPECT_TRUE(world.canSendFreeform());
    feed.mode("play_on", GameTime(1502, 0));
    EXPECT_EQ(world.lastPlayOnStart(), 1502);
    // A new start means 0 cycles elapsed, so the wait begins again although the stoppage one cycle
    // earlier was open.
    EXPECT_FALSE(world.canSendFreeform());
}

TEST_F(GlobalWorldModelTest, FreeformPeriodsNumberTheWindowsOfPlayOn)
{
    WorldFeed feed(M_params.context());
    GlobalWorldModel & world = feed.world();
    // Set after the feed has built its model, without telling the model: the periods are read when
    // they are needed.
    setServerParam("(freeform_wait_period 20)(freeform_send_period 10)");
    feed.mode("kick_in_l", GameTime(5, 0));
    EXPECT_EQ(world.freeformPeriod(), -1);
    feed.mode("play_on", GameTime(10, 0));
    // The number is the elapsed time divided by the wait period, rounded down: cycle 29 is 19 / 20
    // = 0, cycle 30 is 20 / 20 = 1 and cycle 50 is 40 / 20 = 2. It does not tell whether sending
    // is allowed, as cycle 49 is past the 10 cycles of its window and still has number 1.
    const struct {
        std::int64_t cycle;
        std::int64_t period;
    } cases[] = { { 10, 0 }, { 29, 0 }, { 30, 1 }, { 31, 1 }, { 49, 1 }, { 50, 2 } };
    for (const auto & c : cases) {
        at(world, GameTime(c.cycle, 0));
        EXPECT_EQ(world.freeformPeriod(), c.period) << c.cycle;
    }
    // The mode is still play_on, so this -1 comes from the wait period alone. Zero has to be
    // caught before anything is divided by it.
    setServerParam("(freeform_wait_period 0)");
    EXPECT_EQ(world.freeformPeriod(), -1);
}

TEST_F(GlobalWorldModelTest, WithoutAWaitPeriodFreeformWaitsForAStoppage)
{
    setServerParam("(freeform_wait_period 0)(freeform_send_period 20)");
    WorldFeed feed(M_params.context());
    GlobalWorldModel & world = feed.world();
    feed.mode("play_on", GameTime(100, 0));
    // 0, 1, 20 and 600 cycles after the start, which include the moments at which a window would
    // begin or end with the periods of the other tests.
    for (const int cycle : { 100, 101, 120, 700 }) {
        at(world, GameTime(cycle, 0));
        EXPECT_FALSE(world.canSendFreeform()) << cycle;
    }
    feed.mode("free_kick_l", GameTime(701, 0));
    EXPECT_TRUE(world.canSendFreeform());
}

TEST_F(GlobalWorldModelTest, FreeformAllowanceIsUsedUpAndRenewedAtTheEndOfNormalTime)
{
    // Two halves of 300 seconds at 10 cycles a second end normal time at cycle 2 x 300 x 10 =
    // 6000, and the multiples of that number are the ends that the table uses.
    setServerParam("(say_coach_cnt_max 2)(half_time 300)(nr_normal_halfs 2)");
    WorldFeed feed(M_params.context());
    GlobalWorldModel & world = heardBy(feed.world());
    feed.mode("kick_in_l", GameTime(10, 0));
    EXPECT_TRUE(world.canSendFreeform());
    world.incFreeformSendCount();
    world.incFreeformSendCount();
    EXPECT_EQ(world.freeformSendCount(), 2);
    // kick_in_l is a stoppage, so the time would be right; the used-up allowance alone closes the
    // way.
    EXPECT_FALSE(world.canSendFreeform());

    struct Case {
        const char * mode;
        GameTime time;
        int allowed_after;
        const char * report;
    };
    // The cases run in this order on one model and the allowance adds up: 2, then 4 at cycle 6000,
    // then 6 at cycle 12000. Cycle 5999 is one short, and 9000 is no multiple of 6000.
    const Case cases[] = {
        { "kick_in_r", GameTime(5999, 0), 2, "" },
        { "time_over", GameTime(6000, 0), 2, "" }, // the game ends here: no new allowance
        { "kick_off_r", GameTime(6000, 0), 4, "Us coach: [6000, 0] new freeform allowed\n" },
        { "play_on", GameTime(6000, 0), 4, "" }, // once per end of normal time
        { "kick_in_l", GameTime(9000, 0), 4, "" },
        { "goal_kick_l", GameTime(12000, 0), 6, "Us coach: [12000, 0] new freeform allowed\n" },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.mode);
        M_said.clear();
        feed.mode(c.mode, c.time);
        EXPECT_EQ(M_said.text(), c.report);
        // Standard error, as it always was.
        for (const vorsk_test::CapturedReport & r : M_said.reports()) {
            EXPECT_EQ(r.stream_, ReportStream::ERR);
        }
        EXPECT_EQ(world.freeformAllowedCount(), c.allowed_after);
    }
    // The number of messages sent is not reset: it is still 2. Sending is possible again because
    // the allowance has grown to 6.
    feed.mode("free_kick_r", GameTime(12001, 0));
    EXPECT_TRUE(world.canSendFreeform());

    // A negative allowance means no limit.
    setServerParam("(say_coach_cnt_max -1)");
    world.setServerParam();
    // Sending goes on being counted without a limit, and the count, now far above any allowance
    // used here, must not matter.
    for (int i = 0; i < 1000; ++i) {
        world.incFreeformSendCount();
    }
    EXPECT_TRUE(world.canSendFreeform());
}

// Cycles and parameters at the ends of their ranges, as a hostile server may send them:
// the budget keeps its meaning instead of wrapping around.
TEST_F(GlobalWorldModelTest, FreeformBudgetHoldsAtTheEndsOfTheRanges)
{
    setServerParam("(freeform_wait_period 600)(freeform_send_period 20)");
    struct Window {
        std::int64_t play_on;
        std::int64_t now;
        bool open;
    };
    // The elapsed time between the two ends does not fit a signed 64-bit number, only an unsigned
    // one. With 2^64 - 1 cycles the remainder by 600 is 15, inside the 20 of a window; 16 cycles
    // earlier it is 599, just before it.
    const Window windows[] = {
        { -1000, -399, true }, // 601 cycles of play on
        { MIN_COUNT, MAX_COUNT, true }, // 2^64 - 1 cycles, 15 into a window
        { MIN_COUNT, MAX_COUNT - 16, false }, // one cycle before that window
        { MAX_COUNT, MIN_COUNT, false }, // the clock went back
        { MAX_COUNT, MAX_COUNT, false },
    };
    for (const Window & w : windows) {
        SCOPED_TRACE(std::to_string(w.play_on) + " to " + std::to_string(w.now));
        WorldFeed feed(M_params.context());
        // A stoppage at the same time comes first, so that the play_on after it is a change of
        // mode and sets the start to exactly this cycle.
        feed.mode("kick_in_l", GameTime(w.play_on, 0));
        feed.mode("play_on", GameTime(w.play_on, 0));
        at(feed.world(), GameTime(w.now, 0));
        EXPECT_EQ(feed.world().canSendFreeform(), w.open);
    }

    // Normal time longer than any cycle: no cycle ends it, so none brings an allowance. The
    // first cycle is where the length's product would end if it wrapped around 64 bits.
    setServerParam("(half_time 2147483647)(nr_normal_halfs 2147483647)");
    // 2147483647 x 2147483647 x 10 cycles is far beyond 64 bits; cut down to them it leaves
    // 9223371993905102858, a positive cycle. A wrapped product would take that cycle for the end
    // of normal time and renew the allowance there.
    for (const std::int64_t cycle : { std::int64_t { 9223371993905102858 }, MAX_COUNT }) {
        SCOPED_TRACE(cycle);
        WorldFeed feed(M_params.context());
        // Read from the new model and not written out, so the test holds for whatever allowance
        // the parameters give.
        const int allowed = feed.world().freeformAllowedCount();
        M_said.clear();
        heardBy(feed.world());
        feed.mode("kick_in_l", GameTime(cycle, 0));
        EXPECT_EQ(M_said.text(), "");
        EXPECT_EQ(feed.world().freeformAllowedCount(), allowed);
    }

    // Allowances of the largest count stay at the largest count; of the smallest, unlimited.
    for (const int count : { std::numeric_limits<int>::max(), std::numeric_limits<int>::min() }) {
        SCOPED_TRACE(count);
        // One half of one second makes normal time 10 cycles long, so each kick-off in the loop
        // below falls on an end and brings an allowance. Adding the largest int to itself would
        // overflow, and adding the smallest could lose the sign that means no limit.
        setServerParam(
            "(half_time 1)(nr_normal_halfs 1)(say_coach_cnt_max " + std::to_string(count) + ")");
        WorldFeed feed(M_params.context());
        heardBy(feed.world());
        for (const int cycle : { 10, 20, 30 }) {
            feed.mode("kick_off_l", GameTime(cycle, 0));
        }
        EXPECT_EQ(feed.world().freeformAllowedCount(), count);
        EXPECT_TRUE(feed.world().canSendFreeform());
    }
}

// ---- global views ---------------------------------------------------------------------

TEST_F(GlobalWorldModelTest, KeepsOneRecordPerPlayerWhileItStaysInView)
{
    WorldFeed feed(M_params.context());
    GlobalWorldModel & world = feed.world();
    feed.see(GameTime(1, 0), BALL,
        { player(LEFT, 1, Vector2D(-50.0, 0.0)), player(LEFT, 2, Vector2D(-10.0, 0.0), "t"),
            player(RIGHT, 3, Vector2D(10.0, 0.0)) });
    ASSERT_EQ(world.players().size(), 3u);
    // Kept to compare addresses after the next view. Such a pointer is good only while the player
    // stays in view, as the record is given up when he leaves.
    const GlobalPlayerObject * two = world.teammate(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->tackleCycle(), 1);
    EXPECT_EQ(world.teammates().size(), 2u);
    EXPECT_EQ(world.opponents().size(), 1u);
    EXPECT_EQ(world.opponent(2), nullptr);
    EXPECT_EQ(world.teammate(3), nullptr);

    // Our 1 leaves the view, their 4 comes in; the order is the new message's.
    feed.see(GameTime(2, 0), BALL,
        { player(LEFT, 2, Vector2D(-9.0, 0.0), "t"), player(RIGHT, 4, Vector2D(20.0, 0.0)),
            player(RIGHT, 3, Vector2D(11.0, 0.0)) });
    ASSERT_EQ(world.players().size(), 3u);
    // The record has moved from index 1 to index 0 without being replaced. Had it been built anew,
    // its tackle count below would be 1 and not 2.
    EXPECT_EQ(world.players()[0], two); // the same record, still counting
    EXPECT_EQ(two->tackleCycle(), 2);
    EXPECT_EQ(two->pos(), Vector2D(-9.0, 0.0));
    EXPECT_EQ(world.players()[1]->unum(), 4);
    EXPECT_EQ(world.players()[2]->unum(), 3);
    EXPECT_EQ(world.teammate(1), nullptr);
    ASSERT_EQ(world.playersRight().size(), 2u);
    EXPECT_EQ(world.playersRight()[0]->unum(), 4);
    EXPECT_EQ(world.playersRight()[1]->unum(), 3);
    EXPECT_EQ(world.playersLeft().size(), 1u);

    // A player back in view starts a new record.
    feed.see(GameTime(3, 0), BALL,
        { player(LEFT, 1, Vector2D(-50.0, 0.0), "t"), player(LEFT, 2, Vector2D(-8.0, 0.0)) });
    EXPECT_EQ(world.teammate(1)->tackleCycle(), 1);
    EXPECT_EQ(world.teammate(2)->tackleCycle(), 0);
    EXPECT_TRUE(world.opponents().empty());
}

TEST_F(GlobalWorldModelTest, AViewOfTheSameTimeIsAppliedOnce)
{
    WorldFeed feed(M_params.context());
    GlobalWorldModel & world = heardBy(feed.world());
    feed.see(GameTime(5, 0), BALL, { player(LEFT, 2, Vector2D(-10.0, 0.0), "t") });
    // With the clock at 4, time() no longer equals the time of the view. The repeat can be
    // recognised only by the time of the last view, which is what this step checks.
    at(world, GameTime(4, 0)); // the clock moved by something else meanwhile
    feed.see(GameTime(5, 0), ViewBall { Vector2D(3.0, 3.0), Vector2D() },
        { player(LEFT, 2, Vector2D(-20.0, 0.0), "t") });
    // Measured from the clock, 5 would be the plain successor of 4. The warning shows that the
    // comparison is made with the last view, also at 5.
    EXPECT_TRUE(M_said.contains(" missed cycles? ")) << M_said.text();
    // The clock follows the repeated view although its contents are dropped.
    EXPECT_EQ(world.time(), GameTime(5, 0));
    EXPECT_EQ(world.seeTime(), GameTime(5, 0));
    EXPECT_EQ(world.ball().pos(), Vector2D(0.0, 0.0));
    EXPECT_EQ(world.teammate(2)->pos(), Vector2D(-10.0, 0.0));
    // Applying the view twice would have counted the same tackle cycle again and given 2.
    EXPECT_EQ(world.teammate(2)->tackleCycle(), 1);
}

TEST_F(GlobalWorldModelTest, WarnsOfMissedCyclesAndAppliesTheViewAnyway)
{
    struct Case {
        GameTime before;
        GameTime now;
        bool warns;
    };
    // A view follows on without a warning if the cycle goes up by one, if the stopped count goes
    // up by one in the same cycle, or if that count goes back to 0 in the same cycle. From
    // MAX_COUNT to MIN_COUNT looks like one step only to arithmetic that wraps, so those cases
    // must warn.
    const Case cases[] = {
        { GameTime(8, 0), GameTime(9, 0), false },
        { GameTime(0, 3), GameTime(0, 4), false },
        { GameTime(20, 5), GameTime(20, 0), false }, // the clock runs again
        { GameTime(20, 5), GameTime(21, 0), false },
        { GameTime(8, 0), GameTime(10, 0), true },
        { GameTime(0, 3), GameTime(0, 5), true },
        { GameTime(20, 0), GameTime(20, 0), true },
        // A hostile server's largest counts have no successor; the clock does not wrap.
        { GameTime(MAX_COUNT - 1, 0), GameTime(MAX_COUNT, 0), false },
        { GameTime(MAX_COUNT, 0), GameTime(MIN_COUNT, 0), true },
        { GameTime(0, MAX_COUNT), GameTime(0, MIN_COUNT), true },
        { GameTime(MAX_COUNT, MAX_COUNT), GameTime(MIN_COUNT, 0), true },
    };
    for (const Case & c : cases) {
        std::ostringstream name;
        name << c.before << " then " << c.now;
        SCOPED_TRACE(name.str());
        WorldFeed feed(M_params.context());
        heardBy(feed.world());
        feed.see(c.before, BALL, {});
        // The first view may itself look like a jump from the model's starting time; only the
        // second one is under test.
        M_said.clear();
        feed.see(c.now, ViewBall { Vector2D(1.0, 2.0), Vector2D() }, {});
        const std::string err = M_said.text();
        std::ostringstream expected;
        expected << " missed cycles? last updated time = " << c.before << " current = " << c.now
                 << '\n';
        // When no warning is due the raw text is compared, so that any report at all fails the
        // case. This report has a blank and not a colon after the unit name, hence the different
        // prefix.
        EXPECT_EQ(c.warns ? afterLocation(err, "global_world_model ") : err,
            c.warns ? expected.str() : "");
        // The location it names stays as released, wherever the code moves.
        EXPECT_EQ(err.rfind("global_world_model 188 ", 0), c.warns ? 0u : std::string::npos);
        // The case with equal times is left out, because a repeated view is not applied and the
        // ball stays at the origin.
        if (c.now != c.before) {
            EXPECT_EQ(feed.world().ball().pos(), Vector2D(1.0, 2.0));
        }
    }
}

// ---- recovery -------------------------------------------------------------------------

TEST_F(GlobalWorldModelTest, TeammatesRecoveryFollowsWhatTheyReport)
{
    WorldFeed feed(M_params.context());
    GlobalWorldModel & world = feed.world();
    auto memory = std::make_shared<AudioMemory>();
    // The model shares the memory with the test, so reports written through the local pointer
    // later on are there at the next decision.
    world.setAudioMemory(memory);
    const std::vector<ViewPlayer> view = { player(LEFT, 2, Vector2D(-10.0, 0.0)),
        player(LEFT, 3, Vector2D(-20.0, 0.0)), player(RIGHT, 2, Vector2D(10.0, 0.0)) };
    // Play on, because in a before-kick-off mode everybody is set back to full recovery and no
    // report could show.
    feed.mode("play_on", GameTime(100, 0));
    feed.see(GameTime(100, 0), BALL, view);

    // recover_min 0.5 + (recover_init 1 - 0.5) x rate
    memory->setRecovery(2, 0.5, GameTime(100, 0));
    memory->setRecovery(12, 0.0, GameTime(100, 0)); // no such teammate
    const std::string log = vorsk_test::dlogLines(
        Logger::WORLD, [&] { world.updateJustBeforeDecision(GameTime(100, 0)); });
    // Exactly one line: the report of number 12 finds no teammate and is passed over without a
    // trace.
    EXPECT_EQ(log, "77 4 M global_world_model:(updateTeammateStamina) sender=2 recovery=0.750\n");
    EXPECT_DOUBLE_EQ(world.teammate(2)->recovery(), 0.75);
    EXPECT_DOUBLE_EQ(world.teammate(3)->recovery(), 1.0);
    // The report came from our number 2; the opponent with the same number must not be changed by
    // it.
    EXPECT_DOUBLE_EQ(world.opponent(2)->recovery(), 1.0);

    // Reports of another cycle are not this decision's.
    memory->setRecovery(3, 0.0, GameTime(101, 0));
    // The report is dated 101 and the decision is at 102. Reports are matched by equal time, so
    // this one is dropped and not applied late.
    world.updateJustBeforeDecision(GameTime(102, 0));
    EXPECT_DOUBLE_EQ(world.teammate(3)->recovery(), 1.0);

    // Before a kick-off of normal time everybody has rested.
    feed.mode("before_kick_off", GameTime(103, 0));
    world.updateJustBeforeDecision(GameTime(103, 0));
    // Goes from 0.75 back to 1.0 without any report from the player.
    EXPECT_DOUBLE_EQ(world.teammate(2)->recovery(), 1.0);
}

// ---- queries --------------------------------------------------------------------------

TEST_F(GlobalWorldModelTest, FindsKickablePlayersAndTheNearestOne)
{
    WorldFeed feed(M_params.context());
    GlobalWorldModel & world = feed.world();
    // Type 0 reaches 1.085, type 10 only 0.993.
    world.setPlayerType(LEFT, 2, 10);
    const ViewBall ball { Vector2D(0.0, 0.0), Vector2D() };
    feed.see(GameTime(1, 0), ball,
        { player(LEFT, 2, Vector2D(1.0, 0.0)), player(RIGHT, 4, Vector2D(-1.1, 0.0)) });
    // Our 2 stands at 1.0, within the reach of type 0 but outside his own 0.993, and their 4 at
    // 1.1 is just beyond 1.085. A model that used the default type for everybody would answer
    // true.
    EXPECT_FALSE(world.existKickablePlayer());
    feed.see(GameTime(2, 0), ball,
        { player(LEFT, 2, Vector2D(1.0, 0.0)), player(RIGHT, 4, Vector2D(-1.08, 0.0)) });
    // Only their 4 has moved, from 1.1 to 1.08 and so inside 1.085. An opponent alone is enough
    // for the answer.
    EXPECT_TRUE(world.existKickablePlayer());

    // Our 2 is 0.5 away and their 4 is 1.58. For the point below it is about 5 against 3.56, so
    // each side is the nearest once.
    EXPECT_EQ(world.getPlayerNearestTo(Vector2D(0.5, 0.0)), world.teammate(2));
    EXPECT_EQ(world.getPlayerNearestTo(Vector2D(-3.0, 3.0)), world.opponent(4));
    // Callers have to be ready for a null pointer even when there are players in view.
    EXPECT_EQ(world.getPlayerNearestTo(Vector2D(500.0, 0.0)), nullptr); // beyond any field
}

TEST_F(GlobalWorldModelTest, PrintsTheBallAndEveryRecord)
{
    WorldFeed feed(M_params.context());
    feed.see(GameTime(7, 0), ViewBall { Vector2D(1.5, -2.0), Vector2D(0.25, 0.0) },
        { player(LEFT, 2, Vector2D(-10.0, 0.0)), player(RIGHT, 4, Vector2D(10.0, 5.0)) });
    std::ostringstream os;
    feed.world().print(os);
    std::ostringstream expected;
    expected << "coach world [7, 0]\nBall: (1.5, -2) (0.25, 0)\n";
    // The records' own print() supplies the expected text, so this test fixes only the header, the
    // order of the records and the line end after each, and survives a change in how a record
    // prints itself.
    feed.world().players()[0]->print(expected);
    expected << '\n';
    feed.world().players()[1]->print(expected);
    expected << '\n';
    EXPECT_EQ(os.str(), expected.str());
}

} // namespace
