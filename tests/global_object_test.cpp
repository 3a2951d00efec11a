/*
 * Checks the records that hold one observed ball or player, above all how a player record absorbs
 * a new observation. An observation is itself a GlobalPlayerObject filled through setters; update
 * copies what can be seen, counts how long a state has lasted and keeps knowledge the observation
 * lacks. The type id and the pointer to its data are set by different calls, so both are checked.
 */
#include <vorsk/coach/global_object.h>
#include <vorsk/common/agent_context.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>

#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using vorsk::AngleDeg;
using vorsk::GlobalBallObject;
using vorsk::GlobalPlayerObject;
using vorsk::PlayerTypeSet;
using vorsk::ServerParam;

namespace {

// Returns the printed form for comparison; print adds no line end of its own.
std::string dump(const GlobalPlayerObject & p)
{
    std::ostringstream os;
    p.print(os);
    return os.str();
}

//! An observation as the visual sensor builds one.
GlobalPlayerObject seen(const bool point, const bool kick, const bool tackle, const bool charged)
{
    GlobalPlayerObject o;
    o.setTeam(vorsk::RIGHT, 7, false);
    o.setPos(1.5, -2.0);
    o.setVel(0.25, 0.5);
    o.setAngle(30.0, 15.0);
    // Left out rather than set to a neutral angle, because any call to setArm marks the player as
    // pointing.
    if (point) {
        o.setArm(-60.0);
    }
    o.setKick(kick);
    if (tackle) {
        o.setTackle();
    }
    if (charged) {
        o.setCharged();
    }
    return o;
}

} // namespace

// An unset player position is invalid, whereas velocity and angles start at zero, so only the
// position reveals that nothing has been seen yet.
TEST(GlobalObjectTest, FreshRecordsStartEmpty)
{
    const GlobalBallObject ball;
    EXPECT_EQ(ball.pos().x, 0.0);
    EXPECT_EQ(ball.pos().y, 0.0);
    EXPECT_EQ(ball.vel().x, 0.0);
    EXPECT_EQ(ball.vel().y, 0.0);

    const GlobalPlayerObject p;
    EXPECT_EQ(p.side(), vorsk::NEUTRAL);
    EXPECT_EQ(p.unum(), -1);
    EXPECT_FALSE(p.goalie());
    EXPECT_EQ(p.type(), vorsk::Hetero_Unknown);
    EXPECT_EQ(p.playerTypePtr(), nullptr);
    EXPECT_FALSE(p.pos().isValid());
    EXPECT_EQ(p.vel().x, 0.0);
    EXPECT_EQ(p.vel().y, 0.0);
    EXPECT_EQ(p.body().degree(), 0.0);
    EXPECT_EQ(p.face().degree(), 0.0);
    EXPECT_EQ(p.recovery(), ServerParam::DEFAULT_RECOVER_INIT);
    EXPECT_FALSE(p.isPointing());
    EXPECT_FALSE(p.kicked());
    EXPECT_FALSE(p.isTackling());
    EXPECT_FALSE(p.isCharged());
    EXPECT_EQ(p.card(), vorsk::NO_CARD);
}

// Marking a goalie sets the type id alone. The pointer stays null until setPlayerType is given a
// set to search, so code holding such a record must test it.
TEST(GlobalObjectTest, GoalieMarkFixesTheDefaultTypeButLooksNothingUp)
{
    GlobalPlayerObject goalie;
    goalie.setTeam(vorsk::LEFT, 1, true);
    EXPECT_TRUE(goalie.goalie());
    EXPECT_EQ(goalie.type(), vorsk::Hetero_Default);
    EXPECT_EQ(goalie.playerTypePtr(), nullptr);

    GlobalPlayerObject field;
    field.setTeam(vorsk::RIGHT, 9, false);
    EXPECT_EQ(field.side(), vorsk::RIGHT);
    EXPECT_EQ(field.unum(), 9);
    EXPECT_EQ(field.type(), vorsk::Hetero_Unknown);
}

// Face is body plus neck, brought back into range: 170 and 30 make 200, which becomes -160. A body
// of 725 is two full turns too many and becomes 5, and a neck of -10 then gives -5. Exactly 180 is
// kept and not turned into -180.
TEST(GlobalObjectTest, AnglesAndPointingAreNormalised)
{
    struct Case {
        double body, neck, want_body, want_face;
    };
    const Case cases[] = {
        { 170.0, 30.0, 170.0, -160.0 },
        { -170.0, -30.0, -170.0, 160.0 },
        { 190.0, 0.0, -170.0, -170.0 },
        { 180.0, 1.0, 180.0, -179.0 },
        { -90.0, 90.0, -90.0, 0.0 },
        { 725.0, -10.0, 5.0, -5.0 },
    };
    for (const Case & c : cases) {
        GlobalPlayerObject p;
        p.setAngle(c.body, c.neck);
        EXPECT_DOUBLE_EQ(p.body().degree(), c.want_body) << c.body << " " << c.neck;
        EXPECT_DOUBLE_EQ(p.face().degree(), c.want_face) << c.body << " " << c.neck;
    }

    GlobalPlayerObject p;
    // The pointing direction is brought into range too, and a single call already counts as one
    // cycle.
    p.setArm(370.0);
    EXPECT_EQ(p.pointtoCycle(), 1);
    EXPECT_DOUBLE_EQ(p.pointtoAngle().degree(), 10.0);
}

// The counters belong to the record being updated. Each observation says only that a state holds
// now, with a count of 1, so copying that count would leave the record at 1 for ever.
TEST(GlobalObjectTest, UpdateCountsConsecutiveObservations)
{
    GlobalPlayerObject p;
    for (int i = 1; i <= 3; ++i) {
        p.update(seen(true, false, true, true));
        EXPECT_EQ(p.tackleCycle(), i);
        EXPECT_EQ(p.chargedCycle(), i);
        EXPECT_EQ(p.pointtoCycle(), i);
    }
    EXPECT_DOUBLE_EQ(p.pointtoAngle().degree(), -60.0);

    // One observation without the states resets every counter; the arm keeps its direction.
    p.update(seen(false, true, false, false));
    EXPECT_EQ(p.tackleCycle(), 0);
    EXPECT_EQ(p.chargedCycle(), 0);
    EXPECT_EQ(p.pointtoCycle(), 0);
    EXPECT_FALSE(p.isPointing());
    EXPECT_DOUBLE_EQ(p.pointtoAngle().degree(), -60.0);
    EXPECT_TRUE(p.kicked());

    // Starting again counts from 1; the kick flag is copied, not counted.
    p.update(seen(false, false, true, false));
    EXPECT_EQ(p.tackleCycle(), 1);
    EXPECT_FALSE(p.isCharged());
    EXPECT_FALSE(p.kicked());
}

// The record starts with values that differ from the observation, which tells copied fields from
// kept ones. Side, number and goalie mark are overwritten, while an unknown type or a missing card
// does not erase what is known.
TEST(GlobalObjectTest, UpdateCopiesTheViewAndKeepsTheBookkeeping)
{
    GlobalPlayerObject p;
    p.setTeam(vorsk::LEFT, 1, true); // a known type: the default one
    p.setRecovery(0.75);
    p.setCard(vorsk::YELLOW);

    const GlobalPlayerObject o = seen(false, false, false, false); // type -1, no card
    p.update(o);

    EXPECT_EQ(p.side(), vorsk::RIGHT);
    EXPECT_EQ(p.unum(), 7);
    EXPECT_FALSE(p.goalie());
    EXPECT_EQ(p.pos().x, 1.5);
    EXPECT_EQ(p.pos().y, -2.0);
    EXPECT_EQ(p.vel().x, 0.25);
    EXPECT_EQ(p.vel().y, 0.5);
    EXPECT_EQ(p.body().degree(), 30.0);
    // The observation was built with body 30 and neck 15.
    EXPECT_EQ(p.face().degree(), 45.0);

    EXPECT_EQ(p.type(), vorsk::Hetero_Default);
    EXPECT_EQ(p.recovery(), 0.75);
    EXPECT_EQ(p.card(), vorsk::YELLOW);
}

// Compares pointers, not contents: the record refers to the entry owned by the set, so the set has
// to outlive it.
TEST(GlobalObjectTest, SetPlayerTypeLooksTheTypeUp)
{
    vorsk::AgentContext context;
    const PlayerTypeSet & types = context.playerTypes();
    GlobalPlayerObject p;
    p.setPlayerType(vorsk::Hetero_Default, types);
    EXPECT_EQ(p.type(), 0);
    EXPECT_EQ(p.playerTypePtr(), types.get(0));
    EXPECT_NE(p.playerTypePtr(), nullptr);

    // An unknown type is the set's stand-in for "any type".
    p.setPlayerType(vorsk::Hetero_Unknown, types);
    EXPECT_EQ(p.type(), -1);
    EXPECT_EQ(p.playerTypePtr(), types.get(-1));
    EXPECT_NE(p.playerTypePtr(), nullptr);

    // An id the set does not hold: the set says so, the record keeps the id without a type.
    vorsk_test::ProcessReportCapture capture;
    // The capture is created before this call and after the successful look-ups, so it holds the
    // one report expected from the failing look-up.
    p.setPlayerType(999, types);
    EXPECT_EQ(p.type(), 999);
    EXPECT_EQ(p.playerTypePtr(), nullptr);
    EXPECT_EQ(capture.reports(),
        vorsk_test::errorReports(
            "player_type", { "PlayerTypeSet: get : player type id error 999" }));

    // The record found stays through an update from an observation that knows no type.
    p.setPlayerType(vorsk::Hetero_Default, types);
    // A default record has type -1, which must erase neither the id nor the pointer.
    p.update(GlobalPlayerObject());
    EXPECT_EQ(p.type(), vorsk::Hetero_Default);
    EXPECT_EQ(p.playerTypePtr(), types.get(0));

    // Without a set named: the one the process-wide accessors read.
    p.setPlayerType(vorsk::Hetero_Default);
    EXPECT_EQ(p.playerTypePtr(), PlayerTypeSet::i().get(0));
}

// Optional parts appear only when their state is set. The goalie has no arm, kick or tackle text,
// and cycle and dir are written without a blank between them.
TEST(GlobalObjectTest, PrintWritesOneLine)
{
    GlobalPlayerObject goalie;
    goalie.setTeam(vorsk::LEFT, 1, true);
    goalie.setPos(-52.0, -0.2);
    goalie.setVel(0.0, 0.0);
    goalie.setAngle(45.0, 0.0);
    EXPECT_EQ(dump(goalie), "Player (l 1 g) (-52, -0.2) (0, 0) 45 45");

    GlobalPlayerObject busy;
    busy.setTeam(vorsk::RIGHT, 8, false);
    busy.setPos(11.5, 25.0);
    busy.setVel(0.5, -0.25);
    busy.setAngle(180.0, 1.0);
    busy.setArm(-110.0);
    busy.setKick(true);
    busy.setTackle();
    busy.setCharged(); // not part of the dump
    // The second angle is the face: 180 plus 1 wraps to -179.
    EXPECT_EQ(dump(busy),
        "Player (r 8) (11.5, 25) (0.5, -0.25) 180 -179 arm:cycle=1dir=-110 kicked tackle=1");

    // Any side other than left is written as right.
    GlobalPlayerObject nobody;
    nobody.setPos(0.0, 0.0);
    // Side NEUTRAL and number -1 are the defaults, so even a record without a team can be printed.
    EXPECT_EQ(dump(nobody), "Player (r -1) (0, 0) (0, 0) 0 0");
}
