// What each of the analyzer's checks rules out, when it holds back, and how it decides;
// with the real server's 18 player types.
#include <support/real_server_params.h>
#include <support/report_capture.h>
#include <support/world_feed.h>

#include <vorsk/coach/player_type_analyzer.h>
#include <vorsk/common/player_param.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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

// Reach of a full-power dash of the real types (effort max × dash power rate × 100), as
// the test reads the captured messages: 0: 0.6, 1: 0.647, 11: 0.614, all others below 0.6.
// From standing a move shows its velocity before the noise of up to a tenth of it: a move
// of m needs a reach of m / 1.1, so 0.67 rules out all but 1 and 11, and 0.70 all but 1.
// Kickable areas: 4: 1.023, 10: 0.993, 11: 1.040, 12: 1.007, 14: 1.024, 16: 1.018,
// 17: 1.046; all others above 1.08.

//! A world feed whose model, and so its analysis, reports to a capture.
struct Feed : WorldFeed {
    //! What the analysis and the model reported.
    CaptureReporter said;

    explicit Feed(const vorsk::AgentContext & context, const int version = 14)
        : WorldFeed(context, version)
    {
        world().setReporter(&said);
    }
    ~Feed() { world().setReporter(nullptr); }

    //! The lines for the standard output: the analysis's namings and restarts.
    std::string printed() const
    {
        std::string out;
        for (const vorsk_test::CapturedReport & r : said.reports()) {
            if (r.stream_ == ReportStream::OUT) {
                out += r.line_ + '\n';
            }
        }
        return out;
    }
    Feed(const Feed &) = delete;
    Feed & operator=(const Feed &) = delete;
};

const ViewBall FAR_BALL { Vector2D(-30.0, 20.0), Vector2D(0.0, 0.0) };

ViewPlayer them(const int unum, const Vector2D & pos, const Vector2D & vel = Vector2D(0.0, 0.0),
    const double body = 0.0, const std::string & flags = "")
{
    ViewPlayer p;
    p.side_ = RIGHT;
    p.unum_ = unum;
    p.pos_ = pos;
    p.vel_ = vel;
    p.body_ = body;
    p.flags_ = flags;
    return p;
}

ViewPlayer us(const int unum, const Vector2D & pos, const std::string & flags = "")
{
    ViewPlayer p;
    p.side_ = LEFT;
    p.unum_ = unum;
    p.pos_ = pos;
    p.flags_ = flags;
    return p;
}

const ViewPlayer OUR_GOALIE = us(1, Vector2D(-50.0, 0.0));
//! Never substituted: it keeps the default type.
const ViewPlayer THEIR_GOALIE = them(1, Vector2D(50.0, 0.0));

class PlayerTypeAnalyzerTest : public testing::Test {
protected:
    RealServerParams M_params;

    void SetUp() override
    {
        ASSERT_EQ(M_params.types().size(), 18u);
        ASSERT_TRUE(M_params.typeSetHoldsThem());
    }

    //! A coach whose opponent 5 was just substituted, in play on from cycle 10.
    static void startPlayOn(WorldFeed & feed, const std::string & mode = "play_on")
    {
        feed.world().setPlayerType(RIGHT, 5, Hetero_Unknown);
        feed.mode(mode, GameTime(10, 0));
    }

    static std::vector<int> excluded(const GlobalWorldModel & world, const int unum)
    {
        std::vector<int> ids;
        for (int id = 0; id < 18; ++id) {
            if (world.playerTypeAnalyzer().isRuledOut(unum, id)) {
                ids.push_back(id);
            }
        }
        return ids;
    }

    static std::vector<int> allBut(const std::vector<int> & kept)
    {
        std::vector<int> ids;
        for (int id = 0; id < 18; ++id) {
            bool keep = false;
            for (const int k : kept) {
                keep = keep || k == id;
            }
            if (!keep) {
                ids.push_back(id);
            }
        }
        return ids;
    }

    /*!
      Opponent 5 seen at from in cycles 10 and 11 (the settling cycles: the first is no
      successor of anything, the second the first of play on), then at to in cycle 12,
      with the given velocity reported.
    */
    static void moveInCycle12(WorldFeed & feed, const Vector2D & from, const Vector2D & to,
        const Vector2D & vel = Vector2D(0.0, 0.0), const ViewBall & ball = FAR_BALL,
        const bool their_goalie_seen = true)
    {
        const auto view = [their_goalie_seen](const ViewPlayer & five) {
            return their_goalie_seen ? std::vector<ViewPlayer> { OUR_GOALIE, THEIR_GOALIE, five }
                                     : std::vector<ViewPlayer> { OUR_GOALIE, five };
        };
        feed.see(GameTime(10, 0), ball, view(them(5, from)));
        feed.see(GameTime(11, 0), ball, view(them(5, from)));
        feed.see(GameTime(12, 0), ball, view(them(5, to, vel)));
    }
};

TEST_F(PlayerTypeAnalyzerTest, AccelerationsBeyondAllButOneTypeNameIt)
{
    Feed feed(M_params.context());
    startPlayOn(feed);

    // From standing: 0.67 in one cycle is beyond every type's dash but those of 1 and 11.
    moveInCycle12(feed, Vector2D(0.0, 0.0), Vector2D(0.67, 0.0));
    EXPECT_EQ(excluded(feed.world(), 5), allBut({ 1, 11 }));
    EXPECT_EQ(feed.world().playerTypeAnalyzer().possibleTypeCount(5), 2);
    EXPECT_EQ(feed.world().theirPlayerTypeId(5), Hetero_Unknown);

    // 0.70 from standing again: only type 1 reaches that.
    feed.said.clear();
    feed.see(GameTime(13, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(1.37, 0.0)) });
    EXPECT_EQ(feed.printed(), "[13, 0] Us Coach: determined opponent 5 type = 1\n");
    ASSERT_EQ(feed.said.reports().size(), 1u);
    EXPECT_EQ(feed.said.reports()[0].unit_, "player_type_analyzer");
    EXPECT_EQ(feed.said.reports()[0].stream_, ReportStream::OUT);
    EXPECT_EQ(feed.world().playerTypeAnalyzer().possibleTypeCount(5), 1);

    EXPECT_EQ(feed.world().playerTypeAnalyzer().playerTypeId(5), 1);
    EXPECT_EQ(feed.world().theirPlayerTypeId(5), 1);
    EXPECT_EQ(feed.world().opponent(5)->type(), 1);
    ASSERT_NE(feed.world().opponent(5)->playerTypePtr(), nullptr);
    EXPECT_EQ(feed.world().opponent(5)->playerTypePtr()->id(), 1);
    EXPECT_EQ(feed.world().theirPlayerTypeUsedCount()[1], 1);
    EXPECT_EQ(feed.world().playerTypeAnalyzer().opponentTypeUsedCount()[1], 1);
}

TEST_F(PlayerTypeAnalyzerTest, NothingIsComparedAcrossACycleGap)
{
    Feed feed(M_params.context());
    startPlayOn(feed);
    const Vector2D start(0.0, 0.0);
    feed.see(GameTime(10, 0), FAR_BALL, { OUR_GOALIE, them(5, start) });
    feed.see(GameTime(11, 0), FAR_BALL, { OUR_GOALIE, them(5, start) });
    // Cycle 12 is missing: the 0.67 between 11 and 13 may have taken two cycles.
    feed.see(GameTime(13, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(0.67, 0.0)) });
    EXPECT_EQ(feed.world().playerTypeAnalyzer().updatedTime(), GameTime(13, 0));
    EXPECT_TRUE(excluded(feed.world(), 5).empty());

    // The state was recorded: the next cycle is compared with it, a step of 0.67 again.
    feed.see(GameTime(14, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(1.34, 0.0)) });
    EXPECT_EQ(excluded(feed.world(), 5), allBut({ 1, 11 }));
}

// A hostile server's largest cycle has no successor: the smallest cycle after it is a gap,
// not the next picture to compare with.
TEST_F(PlayerTypeAnalyzerTest, NothingIsComparedAcrossTheEndOfTheCycleRange)
{
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    struct Case {
        GameTime first;
        GameTime second;
        GameTime third;
        bool compared;
    };
    const Case cases[] = {
        { GameTime(MAX - 2, 0), GameTime(MAX - 1, 0), GameTime(MAX, 0), true },
        { GameTime(MAX - 1, 0), GameTime(MAX, 0), GameTime(MIN, 0), false },
        { GameTime(7, MAX - 2), GameTime(7, MAX - 1), GameTime(7, MAX), true },
        { GameTime(7, MAX - 1), GameTime(7, MAX), GameTime(7, MIN), false },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(std::to_string(c.third.cycle()) + ", " + std::to_string(c.third.stopped()));
        Feed feed(M_params.context());
        startPlayOn(feed);
        feed.see(c.first, FAR_BALL, { OUR_GOALIE, them(5, Vector2D(0.0, 0.0)) });
        feed.see(c.second, FAR_BALL, { OUR_GOALIE, them(5, Vector2D(0.0, 0.0)) });
        feed.see(c.third, FAR_BALL, { OUR_GOALIE, them(5, Vector2D(0.67, 0.0)) });
        EXPECT_EQ(feed.world().playerTypeAnalyzer().updatedTime(), c.third);
        EXPECT_EQ(excluded(feed.world(), 5), c.compared ? allBut({ 1, 11 }) : std::vector<int> {});
    }
}

TEST_F(PlayerTypeAnalyzerTest, AnalysesOnlyFreeMovementAfterTheFirstCycleOfAMode)
{
    struct Case {
        const char * mode;
        bool analysed;
    };
    // Set plays of the opponents, so that the referee's hand is no question.
    const Case cases[] = {
        { "play_on", true },
        { "kick_in_r", true },
        { "free_kick_r", true },
        { "corner_kick_r", true },
        { "goal_kick_r", true },
        { "kick_off_r", false },
        { "indirect_free_kick_r", false },
        { "penalty_kick_r", false },
        { "foul_charge_l", false },
        { "before_kick_off", false },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.mode);
        Feed feed(M_params.context());
        startPlayOn(feed, c.mode);
        moveInCycle12(feed, Vector2D(0.0, 0.0), Vector2D(0.67, 0.0));
        EXPECT_EQ(excluded(feed.world(), 5), c.analysed ? allBut({ 1, 11 }) : std::vector<int>());
    }

    // The first cycle of a new mode (a kick-in ends in play on) is not analysed.
    Feed feed(M_params.context());
    startPlayOn(feed, "kick_in_r");
    feed.see(GameTime(10, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(0.0, 0.0)) });
    feed.see(GameTime(11, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(0.0, 0.0)) });
    feed.see(GameTime(12, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(0.0, 0.0)) });
    feed.mode("play_on", GameTime(13, 0));
    feed.see(GameTime(13, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(0.67, 0.0)) });
    EXPECT_TRUE(excluded(feed.world(), 5).empty());
    feed.see(GameTime(14, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(1.34, 0.0)) });
    EXPECT_EQ(excluded(feed.world(), 5), allBut({ 1, 11 }));
}

TEST_F(PlayerTypeAnalyzerTest, DecayOfAPlayerWhoTurnedInsteadOfDashing)
{
    // Running at 0.5 the cycle before, a player that turns (10 degrees) moves by its
    // velocity and reports it decayed: 0.2 after moving 0.5 is the decay 0.4 of type 0.
    // With the noise allowance of 10% only types of decay 0.364 to 0.444 explain it.
    const std::vector<int> kept = { 0, 2, 3, 6, 7, 9, 13, 17 };

    Feed feed(M_params.context());
    startPlayOn(feed);
    feed.see(GameTime(10, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(0.0, 0.0)) });
    feed.see(
        GameTime(11, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(0.5, 0.0), Vector2D(0.5, 0.0)) });
    feed.see(GameTime(12, 0), FAR_BALL,
        { OUR_GOALIE, them(5, Vector2D(1.0, 0.0), Vector2D(0.2, 0.0), 10.0) });
    EXPECT_EQ(excluded(feed.world(), 5), allBut(kept));
}

TEST_F(PlayerTypeAnalyzerTest, APlayerThatHardlyMovedShowsNoDecay)
{
    struct Case {
        double move;
        bool ruled_out;
    };
    // A player coasting at v who moves by v and reports v fits no decay below 1; but only a
    // move of at least 0.01 is taken as evidence.
    const Case cases[] = { { 0.005, false }, { 0.0099, false }, { 0.02, true } };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.move);
        Feed feed(M_params.context());
        startPlayOn(feed);
        const Vector2D vel(c.move, 0.0);
        feed.see(GameTime(10, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(0.0, 0.0)) });
        feed.see(GameTime(11, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(0.0, 0.0), vel) });
        feed.said.clear();
        feed.see(GameTime(12, 0), FAR_BALL, { OUR_GOALIE, them(5, vel, vel, 10.0) });
        const std::string printed = feed.printed();
        EXPECT_EQ(printed,
            c.ruled_out ? "[12, 0] Us Coach: no player type for opponent 5. restart analysis.\n"
                        : "");
        EXPECT_TRUE(excluded(feed.world(), 5).empty());
    }
}

TEST_F(PlayerTypeAnalyzerTest, AnOpponentWithoutCandidatesIsAnalysedAfresh)
{
    Feed feed(M_params.context());
    startPlayOn(feed);
    feed.said.clear();
    moveInCycle12(feed, Vector2D(0.0, 0.0), Vector2D(1.0, 0.0)); // no type dashes 1.0
    EXPECT_EQ(
        feed.printed(), "[12, 0] Us Coach: no player type for opponent 5. restart analysis.\n");
    // Afresh, but not from nothing: their goalie, never substituted, holds type 0.
    EXPECT_EQ(excluded(feed.world(), 5), std::vector<int>({ 0 }));
    EXPECT_EQ(feed.world().playerTypeAnalyzer().playerTypeId(5), Hetero_Unknown);

    feed.see(GameTime(13, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(1.67, 0.0)) });
    EXPECT_EQ(excluded(feed.world(), 5), allBut({ 1, 11 }));
}

TEST_F(PlayerTypeAnalyzerTest, ANamedTypeAtItsLimitIsRuledOutForTheOthers)
{
    Feed feed(M_params.context());
    startPlayOn(feed);
    feed.world().setPlayerType(RIGHT, 6, Hetero_Unknown);
    const ViewPlayer six = them(6, Vector2D(10.0, 10.0));
    const ViewPlayer seven = them(7, Vector2D(10.0, -10.0)); // never substituted
    for (int cycle = 10; cycle <= 11; ++cycle) {
        feed.see(GameTime(cycle, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D()), six, seven });
    }
    feed.see(GameTime(12, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(0.67, 0.0)), six, seven });
    feed.said.clear();
    feed.see(GameTime(13, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(1.37, 0.0)), six, seven });
    ASSERT_EQ(feed.world().theirPlayerTypeId(5), 1);

    // pt_max is 1: nobody else of theirs can be of type 1.
    EXPECT_EQ(excluded(feed.world(), 6), std::vector<int>({ 1 }));
    EXPECT_EQ(feed.world().playerTypeAnalyzer().playerTypeId(7), Hetero_Default);
    EXPECT_TRUE(excluded(feed.world(), 7).empty());

    // A new substitution starts that player over; the used count stays.
    feed.world().setPlayerType(RIGHT, 5, Hetero_Unknown);
    EXPECT_EQ(feed.world().playerTypeAnalyzer().playerTypeId(5), Hetero_Unknown);
    EXPECT_EQ(feed.world().theirPlayerTypeId(5), Hetero_Unknown);
    EXPECT_TRUE(excluded(feed.world(), 5).empty());
    EXPECT_EQ(feed.world().playerTypeAnalyzer().opponentTypeUsedCount()[1], 1);
}

TEST_F(PlayerTypeAnalyzerTest, MovesTheRefereeMayHaveMadeAreNotHeldAgainstThePlayer)
{
    struct Case {
        const char * mode;
        Vector2D ball;
        Vector2D from;
        bool analysed;
    };
    const Vector2D step(0.67, 0.0);
    const Case cases[] = {
        // At our set plays the referee keeps them 9.15 away from the ball.
        { "free_kick_l", Vector2D(0.0, 0.0), Vector2D(10.0, 0.0), false },
        { "kick_in_l", Vector2D(0.0, 34.0), Vector2D(0.0, 23.0), false },
        { "free_kick_l", Vector2D(0.0, 0.0), Vector2D(13.0, 0.0), true },
        { "free_kick_r", Vector2D(0.0, 0.0), Vector2D(10.0, 0.0), true },
        // At our goal kick, also out of the penalty areas.
        { "goal_kick_l", Vector2D(-47.0, 9.16), Vector2D(40.0, 0.0), false },
        { "goal_kick_l", Vector2D(-47.0, 9.16), Vector2D(30.0, 0.0), true },
        { "goal_kick_r", Vector2D(47.0, 9.16), Vector2D(-40.0, 0.0), true },
        // Far outside the field, at any time.
        { "play_on", Vector2D(0.0, 0.0), Vector2D(55.0, 0.0), false },
        { "play_on", Vector2D(0.0, 0.0), Vector2D(0.0, 37.5), false },
        { "play_on", Vector2D(0.0, 0.0), Vector2D(54.0, 0.0), true },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " from x=" + std::to_string(c.from.x)
            + " y=" + std::to_string(c.from.y));
        Feed feed(M_params.context());
        startPlayOn(feed, c.mode);
        const ViewBall ball { c.ball, Vector2D(0.0, 0.0) };
        moveInCycle12(feed, c.from, c.from + step, Vector2D(0.0, 0.0), ball);
        EXPECT_EQ(excluded(feed.world(), 5), c.analysed ? allBut({ 1, 11 }) : std::vector<int>());
    }

    // Not held against him, but remembered all the same: with the ball gone far, the next
    // cycle is compared with where the referee's cycle left him, one more step on.
    Feed feed(M_params.context());
    startPlayOn(feed, "free_kick_l");
    const Vector2D from(10.0, 0.0);
    moveInCycle12(feed, from, from + step, Vector2D(0.0, 0.0), { Vector2D(), Vector2D() });
    feed.see(GameTime(13, 0), FAR_BALL, { OUR_GOALIE, THEIR_GOALIE, them(5, from + step * 2.0) });
    EXPECT_EQ(excluded(feed.world(), 5), allBut({ 1, 11 }));
    EXPECT_EQ(feed.printed(), "");
}

TEST_F(PlayerTypeAnalyzerTest, MovesOfAPossibleCollisionAreNotHeldAgainstThePlayer)
{
    struct Case {
        const char * what;
        ViewPlayer other;
        Vector2D vel;
    };
    // Opponent 5 ends at (10.61, 0) in cycle 12.
    const Case cases[] = {
        { "near a teammate", us(9, Vector2D(10.61, 0.6)), Vector2D(0.0, 0.0) },
        { "near an opponent", them(8, Vector2D(10.61, 0.6)), Vector2D(0.0, 0.0) },
        { "near the ball", us(1, Vector2D(-50.0, 0.0)), Vector2D(0.0, 0.0) },
        // A collision reverses the velocity; the server leaves the players up to about 0.7
        // apart, where the distances above no longer tell.
        { "bounced", us(9, Vector2D(10.61, 0.69)), Vector2D(-0.01, 0.0) },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.what);
        Feed feed(M_params.context());
        startPlayOn(feed);
        const bool ball_near = std::string(c.what) == "near the ball";
        const ViewBall ball { ball_near ? Vector2D(10.61, 0.35) : FAR_BALL.pos_, Vector2D() };
        const Vector2D from(10.0, 0.0);
        const ViewPlayer other_before = c.other.side_ == RIGHT ? them(8, Vector2D(20.0, 20.0))
                                                               : us(9, Vector2D(-20.0, -20.0));
        for (int cycle = 10; cycle <= 11; ++cycle) {
            feed.see(GameTime(cycle, 0), ball, { OUR_GOALIE, them(5, from), other_before });
        }
        feed.see(
            GameTime(12, 0), ball, { OUR_GOALIE, them(5, Vector2D(10.61, 0.0), c.vel), c.other });
        // Undisturbed, 0.61 from standing would rule out all but the fastest dashers.
        EXPECT_TRUE(excluded(feed.world(), 5).empty());
    }

    // Near a goal post (with its 2 m of margin).
    Feed feed(M_params.context());
    startPlayOn(feed);
    moveInCycle12(feed, Vector2D(50.0, 6.0), Vector2D(50.61, 6.0));
    EXPECT_TRUE(excluded(feed.world(), 5).empty());
}

TEST_F(PlayerTypeAnalyzerTest, TurnsBeyondATypesInertiaRuleItOut)
{
    // Turning 60 degrees at speed 0.5 needs an inertia moment of at most 4.71: types 0, 2,
    // 3, 4, 6, 7 and 8 are heavier. The player stays on its spot, so the decay tells nothing.
    Feed feed(M_params.context());
    startPlayOn(feed);
    feed.see(GameTime(10, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D()) });
    feed.see(GameTime(11, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(), Vector2D(0.5, 0.0)) });
    feed.see(GameTime(12, 0), FAR_BALL,
        { OUR_GOALIE, them(5, Vector2D(0.005, 0.0), Vector2D(0.2, 0.0), 60.0) });
    EXPECT_EQ(excluded(feed.world(), 5), std::vector<int>({ 0, 2, 3, 4, 6, 7, 8 }));
}

TEST_F(PlayerTypeAnalyzerTest, AKickIsAttributedOnlyToTheOnePlayerWhoCanHaveMadeIt)
{
    // The ball lay still at the origin and now rolls: it was kicked. Opponent 5 stood 1.05
    // from it, out of reach of the types 4, 10, 11, 12, 14, 16 and 17.
    const std::vector<int> short_reach = { 4, 10, 11, 12, 14, 16, 17 };
    const ViewBall still { Vector2D(0.0, 0.0), Vector2D(0.0, 0.0) };
    const ViewBall rolling { Vector2D(1.0, 0.0), Vector2D(0.94, 0.0) };
    const Vector2D kicker(-1.05, 0.0);

    struct Case {
        const char * what;
        int version;
        std::string flag_5; //!< opponent 5's flag in the kick cycle
        Vector2D teammate; //!< where our player 9 stands throughout
        std::string flag_9;
        double body_5; //!< opponent 5's body in the kick cycle (0 before)
        bool attributed;
    };
    const Vector2D far_mate(-20.0, -20.0);
    const Vector2D near_mate(0.0, 1.1);
    const Case cases[] = {
        // The view flags kickers from protocol 13 on.
        { "flagged alone", 14, "k", far_mate, "", 0.0, true },
        { "not flagged", 14, "", far_mate, "", 0.0, false },
        { "flagged with a flagged teammate", 14, "k", near_mate, "k", 0.0, false },
        { "flagged beside an unflagged teammate", 14, "k", near_mate, "", 0.0, true },
        { "flagged at protocol 13", 13, "k", far_mate, "", 0.0, true },
        // Before, the only player within reach of the ball is taken as the kicker.
        { "alone within reach", 12, "", far_mate, "", 0.0, true },
        { "a teammate within reach too", 12, "", near_mate, "", 0.0, false },
        { "alone within reach but turned", 12, "", far_mate, "", 30.0, false },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.what);
        Feed feed(M_params.context(), c.version);
        startPlayOn(feed);
        for (int cycle = 10; cycle <= 11; ++cycle) {
            feed.see(GameTime(cycle, 0), still, { OUR_GOALIE, us(9, c.teammate), them(5, kicker) });
        }
        feed.see(GameTime(12, 0), rolling,
            { OUR_GOALIE, us(9, c.teammate, c.flag_9),
                them(5, kicker, Vector2D(0.0, 0.0), c.body_5, c.flag_5) });
        EXPECT_EQ(excluded(feed.world(), 5), c.attributed ? short_reach : std::vector<int>());
    }
}

TEST_F(PlayerTypeAnalyzerTest, AKickFlagFarFromTheBallIsNeitherTheKickNorAPause)
{
    // The ball was kicked while opponent 5 (type 3), 20 m away, shows a kick flag: a missed
    // attempt, or the flag of an earlier kick still shown while the player dashes on. Taken
    // as the kicker it would rule out every type at once; taken as a player that did not
    // dash, its dash would too (the decay check would see the dash as noise).
    const ViewBall still { Vector2D(0.0, 0.0), Vector2D(0.0, 0.0) };
    const ViewBall rolling { Vector2D(1.0, 0.0), Vector2D(0.94, 0.0) };
    const std::vector<int> short_reach = { 4, 10, 11, 12, 14, 16, 17 };
    const double decay = M_params.types()[3].playerDecay();
    // Running: 0.5 in cycle 11, then a dash of 0.3 on top of the velocity in cycle 12.
    const Vector2D run_vel(0.5 * decay, 0.0);
    const Vector2D dash_move = run_vel + Vector2D(0.3, 0.0);
    for (const bool precise : { false, true }) {
        struct Case {
            const char * what;
            bool running;
            std::string flag_6; //!< opponent 6, 1.05 from the ball
            std::vector<int> excluded_6;
        };
        const Case cases[] = {
            { "standing, nobody else flagged", false, "", {} },
            { "standing, the near one flagged too", false, "k", short_reach },
            { "dashing on, nobody else flagged", true, "", {} },
        };
        for (const Case & c : cases) {
            SCOPED_TRACE(std::string(c.what) + (precise ? ", precise" : ", default"));
            Feed feed(M_params.context());
            feed.world().setPreciseTypeAnalysis(precise);
            feed.world().setPlayerType(RIGHT, 6, Hetero_Unknown);
            startPlayOn(feed);
            const Vector2D at(-20.0, 0.0);
            const ViewPlayer near = them(6, Vector2D(-1.05, 0.0));
            feed.see(GameTime(10, 0), still,
                { OUR_GOALIE, THEIR_GOALIE, them(5, c.running ? at - Vector2D(0.5, 0.0) : at),
                    near });
            feed.see(GameTime(11, 0), still,
                { OUR_GOALIE, THEIR_GOALIE, them(5, at, c.running ? run_vel : Vector2D()), near });
            feed.said.clear();
            feed.see(GameTime(12, 0), rolling,
                { OUR_GOALIE, THEIR_GOALIE,
                    c.running ? them(5, at + dash_move, dash_move * decay, 0.0, "k")
                              : them(5, at, Vector2D(), 0.0, "k"),
                    them(6, Vector2D(-1.05, 0.0), Vector2D(), 0.0, c.flag_6) });
            const std::string printed = feed.printed();
            if (precise && c.running) {
                // The decay of the move names it.
                EXPECT_EQ(printed, "[12, 0] Us Coach: determined opponent 5 type = 3\n");
            } else {
                EXPECT_EQ(printed, "");
                // Precisely, the others' default type counts toward its limit.
                EXPECT_EQ(excluded(feed.world(), 5),
                    precise ? std::vector<int>({ 0 }) : std::vector<int>());
            }
            std::vector<int> want_6 = c.excluded_6;
            if (precise) {
                want_6.insert(want_6.begin(), 0);
            }
            if (precise && c.running) {
                want_6.push_back(3); // pt_max 1: opponent 5 has it
            }
            EXPECT_EQ(excluded(feed.world(), 6), want_6);
        }
    }
}

// ---- precise mode ------------------------------------------------------------------
// In the fixture's world only opponents 5 (and 6) were substituted; the others still have
// the default type, which pt_max 1 then rules out for the substituted ones in precise mode.

TEST_F(PlayerTypeAnalyzerTest, PreciselyTheDecayOfOneMoveNamesTheType)
{
    // Opponent 5 stood, then dashed 0.39 diagonally; the view prints six significant
    // digits of the position and of the velocity, decay × move. The speed limits allow every
    // type; the decay tells even 14 from 15 (0.351552 and 0.351127).
    const Vector2D from(31.4159, -27.1828);
    const Vector2D move(0.312345, -0.233456);
    for (const int type : { 3, 5, 8, 10, 14, 15, 16, 17 }) {
        SCOPED_TRACE(type);
        for (const bool precise : { false, true }) {
            Feed feed(M_params.context());
            feed.world().setPreciseTypeAnalysis(precise);
            startPlayOn(feed);
            const double decay = M_params.types()[static_cast<std::size_t>(type)].playerDecay();
            feed.said.clear();
            moveInCycle12(feed, from, from + move, move * decay);
            const std::string printed = feed.printed();
            if (precise) {
                EXPECT_EQ(printed,
                    "[12, 0] Us Coach: determined opponent 5 type = " + std::to_string(type)
                        + "\n");
                EXPECT_EQ(feed.world().theirPlayerTypeId(5), type);
            } else {
                EXPECT_EQ(printed, "");
                EXPECT_TRUE(excluded(feed.world(), 5).empty());
            }
        }
    }
}

TEST_F(PlayerTypeAnalyzerTest, PreciselyAPushedPlayerRulesOutNothing)
{
    struct Case {
        const char * what;
        Vector2D move;
        Vector2D vel;
    };
    // Neither fits any type's decay: something moved the player besides its velocity.
    const Case cases[] = {
        { "moved 1.0 from standing, faster than any dash", Vector2D(1.0, 0.0), Vector2D(0.4, 0.0) },
        { "velocity across its move", Vector2D(0.3, 0.0), Vector2D(0.1, 0.1) },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.what);
        Feed feed(M_params.context());
        feed.world().setPreciseTypeAnalysis(true);
        startPlayOn(feed);
        feed.said.clear();
        moveInCycle12(feed, Vector2D(10.0, 5.0), Vector2D(10.0, 5.0) + c.move, c.vel);
        EXPECT_EQ(feed.printed(), "");
        EXPECT_EQ(excluded(feed.world(), 5), std::vector<int>({ 0 }));
    }
}

TEST_F(PlayerTypeAnalyzerTest, PreciselyTheDefaultTypeOfTheOthersCountsTowardItsLimit)
{
    struct Case {
        bool precise;
        bool allow_mult_default_type;
        bool goalie_seen;
        bool default_ruled_out;
    };
    const Case cases[] = {
        { true, false, true, true },
        { true, true, true, false }, // any number of players may have the default type
        { true, false, false, false }, // a team without a goalie: nobody plays number 1
        { false, false, true, false },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(std::string(c.precise ? "precise" : "default") + ", allow_mult_default_type "
            + (c.allow_mult_default_type ? "1" : "0") + (c.goalie_seen ? "" : ", no goalie"));
        ASSERT_TRUE(M_params.context().playerParam().parse(c.allow_mult_default_type
                ? "(player_param (allow_mult_default_type 1))"
                : "(player_param (allow_mult_default_type 0))",
            14.0));
        Feed feed(M_params.context());
        feed.world().setPreciseTypeAnalysis(c.precise);
        startPlayOn(feed);
        // Standing: no evidence.
        moveInCycle12(
            feed, Vector2D(10.0, 5.0), Vector2D(10.0, 5.0), Vector2D(), FAR_BALL, c.goalie_seen);
        EXPECT_EQ(excluded(feed.world(), 5),
            c.default_ruled_out ? std::vector<int>({ 0 }) : std::vector<int>());
    }
}

TEST_F(PlayerTypeAnalyzerTest, ABallThatMayHaveBouncedOrBeenTackledNamesNoKicker)
{
    // As in the kick test above, the ball at the origin starts rolling while opponent 5,
    // 1.05 away, shows the only kick flag; but someone else may have moved the ball. The
    // precise analysis rules out type 0 all the same: their goalie holds it.
    const ViewBall still { Vector2D(0.0, 0.0), Vector2D(0.0, 0.0) };
    const ViewBall rolling { Vector2D(1.0, 0.0), Vector2D(0.94, 0.0) };
    struct Case {
        const char * what;
        ViewPlayer other;
    };
    const Case cases[] = {
        { "the ball now touches a player", us(9, Vector2D(1.2, 0.3)) },
        { "a player tackles next to it", us(9, Vector2D(0.5, 1.5), "t") },
    };
    for (const Case & c : cases) {
        for (const bool precise : { false, true }) {
            SCOPED_TRACE(std::string(c.what) + (precise ? ", precise" : ", default"));
            Feed feed(M_params.context());
            feed.world().setPreciseTypeAnalysis(precise);
            startPlayOn(feed);
            const ViewPlayer other_before = us(9, c.other.pos_);
            for (int cycle = 10; cycle <= 11; ++cycle) {
                feed.see(GameTime(cycle, 0), still,
                    { OUR_GOALIE, THEIR_GOALIE, other_before, them(5, Vector2D(-1.05, 0.0)) });
            }
            feed.see(GameTime(12, 0), rolling,
                { OUR_GOALIE, THEIR_GOALIE, c.other,
                    them(5, Vector2D(-1.05, 0.0), Vector2D(), 0.0, "k") });
            EXPECT_EQ(
                excluded(feed.world(), 5), precise ? std::vector<int>({ 0 }) : std::vector<int>());
        }
    }
}

TEST_F(PlayerTypeAnalyzerTest, UnusualMovesOfTheTrueTypeKeepIt)
{
    // Opponent 5 (type 3: decay 0.434502, dash reach 0.569) ran at 0.4 along x; in cycle 12
    // it moved in ways the server's movement allows but simple limits do not: neither
    // analysis rules its type out, and precisely the decay of the move names it.
    struct Case {
        const char * what;
        double body; //!< before and in cycle 11
        Vector2D to;
        Vector2D vel;
        double body_12;
    };
    const Case cases[] = {
        // With its body at 90 degrees it dashed fully sideways, and the noise (a tenth of the
        // velocity before the noise) went along the dash: the move seen is 0.6386 from the
        // velocity before, the noise 0.0694 of it, more than a tenth of the move over 1.1.
        { "the noise of a sideways dash at its largest", 90.0, Vector2D(20.4, 10.6386),
            Vector2D(0.173801, 0.27748), 90.0 },
        // Its body changed by 3 degrees, yet it also dashed 0.05 forward: the server turns a
        // dashing player's body a little now and then, so a body change does not show that
        // the move was the velocity alone.
        { "a body change in a cycle with a dash", 0.0, Vector2D(20.45, 10.0),
            Vector2D(0.195526, 0.0), 3.0 },
    };
    const Vector2D from(20.0, 10.0);
    for (const Case & c : cases) {
        for (const bool precise : { false, true }) {
            SCOPED_TRACE(std::string(c.what) + (precise ? ", precise" : ", default"));
            Feed feed(M_params.context());
            feed.world().setPreciseTypeAnalysis(precise);
            startPlayOn(feed);
            feed.see(GameTime(10, 0), FAR_BALL,
                { OUR_GOALIE, them(5, from - Vector2D(1.0, 0.0), Vector2D(), c.body) });
            feed.see(GameTime(11, 0), FAR_BALL,
                { OUR_GOALIE, them(5, from, Vector2D(0.4, 0.0), c.body) });
            feed.said.clear();
            feed.see(GameTime(12, 0), FAR_BALL, { OUR_GOALIE, them(5, c.to, c.vel, c.body_12) });
            const std::string printed = feed.printed();
            EXPECT_FALSE(feed.world().playerTypeAnalyzer().isRuledOut(5, 3));
            EXPECT_EQ(printed, precise ? "[12, 0] Us Coach: determined opponent 5 type = 3\n" : "");
        }
    }
}

/*!
  Opponent 5 standing in cycles 10 and 11, then moving 0.3 along x each cycle from 12 on and
  reporting the given decay of each move: a player who keeps his speed.
*/
std::string runAtDecay(Feed & feed, const double decay, const int moves)
{
    const Vector2D step(0.3, 0.0);
    feed.see(GameTime(10, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D()) });
    feed.see(GameTime(11, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D()) });
    feed.said.clear();
    for (int i = 1; i <= moves; ++i) {
        feed.see(GameTime(11 + i, 0), FAR_BALL,
            { OUR_GOALIE, them(5, step * static_cast<double>(i), step * decay) });
    }
    return feed.printed();
}

//! A decay in the server's range of the real types farthest from every one of them.
double decayOfNoType(const std::vector<PlayerType> & types)
{
    double best = 0.3;
    double best_gap = 0.0;
    for (double d = 0.3; d <= 0.5; d += 0.0005) {
        double gap = 1.0;
        for (const PlayerType & t : types) {
            gap = std::min(gap, std::fabs(t.playerDecay() - d));
        }
        if (gap > best_gap) {
            best_gap = gap;
            best = d;
        }
    }
    return best;
}

TEST_F(PlayerTypeAnalyzerTest, ATypeWhoseDescriptionWasLostIsNamedOnlyOnEvidence)
{
    // The server announced 19 types; the description of type 18 never arrived. The server
    // draws every type's decay between 0.3 and 0.5 (its player parameters).
    ASSERT_TRUE(M_params.context().playerParam().parse("(player_param (player_types 19))", 14.0));
    const int lost = 18;
    const int received = 1;
    const double received_decay = M_params.types()[received].playerDecay();
    const double lost_decay = decayOfNoType(M_params.types());

    // By default: every received type but one ruled out by the dashes; the lost one may be
    // the player's all the same, so nobody is named.
    {
        Feed feed(M_params.context());
        startPlayOn(feed);
        feed.said.clear();
        moveInCycle12(feed, Vector2D(0.0, 0.0), Vector2D(0.70, 0.0));
        feed.see(GameTime(13, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(1.40, 0.0)) });
        EXPECT_EQ(feed.printed(), "");
        EXPECT_EQ(excluded(feed.world(), 5), allBut({ received }));
        EXPECT_FALSE(feed.world().playerTypeAnalyzer().isRuledOut(5, lost));
        EXPECT_EQ(feed.world().playerTypeAnalyzer().possibleTypeCount(5), 2);
        EXPECT_EQ(feed.world().theirPlayerTypeId(5), Hetero_Unknown);
    }
    // Precisely: three moves that agree on a received type's decay pin it; a lost type
    // falls that close to it once in 10000.
    {
        Feed feed(M_params.context());
        feed.world().setPreciseTypeAnalysis(true);
        startPlayOn(feed);
        EXPECT_EQ(runAtDecay(feed, received_decay, 3),
            "[14, 0] Us Coach: determined opponent 5 type = " + std::to_string(received) + "\n");
    }
    // Precisely: moves that agree on a decay no received type has show the lost type. The
    // first three cannot tell it from pushes; from the fourth on they name it.
    {
        Feed feed(M_params.context());
        feed.world().setPreciseTypeAnalysis(true);
        startPlayOn(feed);
        EXPECT_EQ(runAtDecay(feed, lost_decay, 3), "");
        EXPECT_TRUE(excluded(feed.world(), 5).empty());
        feed.said.clear();
        feed.see(GameTime(15, 0), FAR_BALL,
            { OUR_GOALIE, them(5, Vector2D(1.2, 0.0), Vector2D(0.3 * lost_decay, 0.0)) });
        EXPECT_EQ(feed.printed(),
            "[15, 0] Us Coach: determined opponent 5 type = " + std::to_string(lost) + "\n");
    }
}

TEST_F(PlayerTypeAnalyzerTest, ANameIsGivenUpForAnotherDecayNotForAPush)
{
    // An opponent named type 1 (by default) is substituted without the coach hearing of it.
    // Moves that no type makes by itself (pushes nobody saw) leave his name; moves with
    // another type's decay take it, at the third within 100 cycles.
    const double other_decay = M_params.types()[2].playerDecay();
    for (const bool precise : { false, true }) {
        SCOPED_TRACE(precise ? "precise" : "default");
        Feed feed(M_params.context());
        feed.world().setPreciseTypeAnalysis(precise);
        startPlayOn(feed);
        if (precise) {
            runAtDecay(feed, M_params.types()[1].playerDecay(), 3);
        } else {
            feed.said.clear();
            moveInCycle12(feed, Vector2D(0.0, 0.0), Vector2D(0.70, 0.0));
            feed.see(GameTime(13, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(1.40, 0.0)) });
        }
        ASSERT_EQ(feed.world().theirPlayerTypeId(5), 1);

        // Three leaps of 2.0 from standing: beyond every type.
        feed.said.clear();
        Vector2D pos(0.0, 0.0);
        std::int64_t cycle = 20;
        feed.see(GameTime(cycle++, 0), FAR_BALL, { OUR_GOALIE, them(5, pos) });
        for (int i = 0; i < 3; ++i) {
            pos += Vector2D(2.0, 0.0);
            feed.see(GameTime(cycle++, 0), FAR_BALL, { OUR_GOALIE, them(5, pos) });
            feed.see(GameTime(cycle++, 0), FAR_BALL, { OUR_GOALIE, them(5, pos) });
        }
        EXPECT_EQ(feed.printed(), "");
        EXPECT_EQ(feed.world().theirPlayerTypeId(5), 1);

        // Three moves with the decay of type 2.
        feed.said.clear();
        for (int i = 0; i < 3; ++i) {
            pos += Vector2D(0.3, 0.0);
            feed.see(GameTime(cycle++, 0), FAR_BALL,
                { OUR_GOALIE, them(5, pos, Vector2D(0.3 * other_decay, 0.0)) });
        }
        EXPECT_EQ(feed.printed(),
            "[" + std::to_string(cycle - 1)
                + ", 0] Us Coach: opponent 5 moves unlike type 1. "
                  "restart analysis.\n");
        EXPECT_EQ(feed.world().theirPlayerTypeId(5), Hetero_Unknown);
    }
}

TEST_F(PlayerTypeAnalyzerTest, FewerTypesAnnouncedUnderANamedOpponentAreSafe)
{
    // A later player_param message announces fewer types than the one the opponent was
    // named with: his flags shrink under the name, which must not be written past.
    Feed feed(M_params.context());
    startPlayOn(feed);
    feed.said.clear();
    moveInCycle12(feed, Vector2D(0.0, 0.0), Vector2D(0.70, 0.0));
    feed.see(GameTime(13, 0), FAR_BALL, { OUR_GOALIE, them(5, Vector2D(1.40, 0.0)) });
    ASSERT_EQ(feed.world().theirPlayerTypeId(5), 1);

    // Then he moves with the decay of type 0, the only one left.
    ASSERT_TRUE(M_params.context().playerParam().parse("(player_param (player_types 1))", 14.0));
    feed.said.clear();
    for (std::int64_t cycle = 14; cycle <= 16; ++cycle) {
        const double x = 1.40 + 0.3 * static_cast<double>(cycle - 13);
        feed.see(GameTime(cycle, 0), FAR_BALL,
            { OUR_GOALIE, them(5, Vector2D(x, 0.0), Vector2D(0.12, 0.0)) });
    }
    EXPECT_EQ(
        feed.printed(), "[16, 0] Us Coach: opponent 5 moves unlike type 1. restart analysis.\n");
    EXPECT_EQ(feed.world().playerTypeAnalyzer().possibleTypeCount(5), 1);
    EXPECT_FALSE(feed.world().playerTypeAnalyzer().isRuledOut(5, 1));
}

TEST_F(PlayerTypeAnalyzerTest, RejectsNumbersOutsideTheTeam)
{
    Feed feed(M_params.context());
    const PlayerTypeAnalyzer & analyzer = feed.world().playerTypeAnalyzer();
    EXPECT_EQ(analyzer.playerTypeId(0), Hetero_Unknown);
    EXPECT_EQ(analyzer.playerTypeId(12), Hetero_Unknown);
    EXPECT_EQ(feed.said.text(),
        "PlayerTypeAnalyzer::playerTypeId() Illegal unum0\n"
        "PlayerTypeAnalyzer::playerTypeId() Illegal unum12\n");
    EXPECT_EQ(feed.said.reports()[0].severity_, Severity::ERROR);
    EXPECT_EQ(feed.said.reports()[0].stream_, ReportStream::ERR);

    // The quiet queries say nothing.
    feed.said.clear();
    EXPECT_FALSE(analyzer.isRuledOut(0, 1));
    EXPECT_FALSE(analyzer.isRuledOut(12, 1));
    EXPECT_FALSE(analyzer.isRuledOut(5, -1));
    EXPECT_EQ(analyzer.possibleTypeCount(0), 0);
    EXPECT_EQ(analyzer.possibleTypeCount(12), 0);
    EXPECT_EQ(feed.said.text(), "");

    feed.world().setPlayerType(RIGHT, 12, Hetero_Unknown); // refused by the world model
    EXPECT_TRUE(feed.said.contains("Illegal unum 12"));

    PlayerTypeAnalyzer other(M_params.context());
    ProcessReportCapture process;
    other.reset(0);
    // The location it names stays as released, wherever the code moves.
    EXPECT_EQ(process.text(), "player_type_analyzer 244 Illegal unum = 0\n");

    // The record kept for coaches that read it.
    EXPECT_EQ(analyzer.opponentData(0), nullptr);
    EXPECT_EQ(analyzer.opponentData(12), nullptr);
    EXPECT_EQ(analyzer.opponentData(1)->type_, analyzer.playerTypeId(1));
    EXPECT_EQ(analyzer.playerTypeId(1), Hetero_Default);
}

} // namespace
