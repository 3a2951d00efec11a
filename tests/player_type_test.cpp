#include <vorsk/common/agent_context.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>
#include <vorsk/geom/angle_deg.h>
#include <vorsk/geom/vector_2d.h>

#include <support/fixture_lines.h>
#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace vorsk;
using vorsk_test::ProcessReportCapture;
using vorsk_test::Reports;

namespace {

std::vector<std::string> realTypeMessages()
{
    return vorsk_test::realServerLinesStartingWith("init-and-params.txt", "(player_type ");
}

//! Error reports of the types, one a line.
Reports typeErrors(const std::vector<std::string> & lines)
{
    return vorsk_test::errorReports("player_type", lines);
}

//! Every test reads parameters of its own: the defaults until it changes them.
class PlayerTypeTest : public testing::Test {
protected:
    AgentContext M_context;

    ServerParam & sp() { return M_context.serverParam(); }
    PlayerParam & pp() { return M_context.playerParam(); }

    //! The real server's parameter messages.
    void useRealServerParams()
    {
        const std::string sp_msg
            = vorsk_test::realServerLinesStartingWith("init-and-params.txt", "(server_param ")
                  .at(0);
        const std::string pp_msg
            = vorsk_test::realServerLinesStartingWith("init-and-params.txt", "(player_param ")
                  .at(0);
        ASSERT_TRUE(sp().parse(sp_msg.c_str(), 14.0));
        ASSERT_TRUE(pp().parse(pp_msg.c_str(), 14.0));
    }

    //! Reads a type message; what it reported goes to *reports.
    PlayerType parseType(
        const std::string & msg, Reports * reports = nullptr, const double version = 14.0)
    {
        ProcessReportCapture capture;
        PlayerType t(sp(), msg.c_str(), version);
        if (reports) {
            *reports = capture.take();
        }
        return t;
    }

    void setPlayerTypes(const int n)
    {
        const std::string msg = "(player_param (player_types " + std::to_string(n) + "))";
        pp().parse(msg.c_str(), 14.0);
    }
};

} // namespace

TEST_F(PlayerTypeTest, RealTypesLoadInOrderAndTheDummyBecomesTheFastest)
{
    useRealServerParams();
    const std::vector<std::string> msgs = realTypeMessages();
    ASSERT_EQ(msgs.size(), 18u);
    ASSERT_EQ(pp().playerTypes(), 18);

    PlayerTypeSet set(sp(), pp());
    ASSERT_EQ(set.playerTypeMap().size(), 1u);
    EXPECT_EQ(set.get(-1)->id(), 0);

    ProcessReportCapture capture;
    for (std::size_t k = 0; k < msgs.size(); ++k) {
        const PlayerType t(sp(), msgs[k].c_str(), 14.0);
        EXPECT_EQ(t.id(), static_cast<int>(k));
        set.insert(t);
        // The id-0 message finds the default type in place and is dropped.
        EXPECT_EQ(set.playerTypeMap().size(), std::max<std::size_t>(1, k + 1));
        if (k + 1 < msgs.size()) {
            EXPECT_EQ(set.get(-1)->id(), 0) << "dummy rebuilt before the set was complete";
        }
    }
    EXPECT_EQ(capture.take(), Reports());

    int expected_id = 0;
    for (const auto & kv : set.playerTypeMap()) {
        EXPECT_EQ(kv.first, expected_id);
        EXPECT_EQ(kv.second.id(), expected_id);
        ++expected_id;
    }

    // Fastest by the rule, computed independently (see DerivedQuantitiesOfRealTypes):
    // type 4 reaches 1.04556, type 8 1.03876 is within 0.01 but needs as many cycles (7).
    EXPECT_EQ(set.get(-1)->id(), 4);
    EXPECT_NEAR(set.get(-1)->realSpeedMax(), 1.0455649509, 1e-9);

    // A further type overflows and changes nothing.
    const PlayerType extra = parseType("(player_type (id 18)(player_speed_max 1.05))");
    set.insert(extra);
    EXPECT_EQ(capture.take(), typeErrors({ "# of player type over flow" }));
    EXPECT_EQ(set.playerTypeMap().size(), 18u);

    // The real id-0 message yields the same values as the default type rebuilt from the
    // server's parameters.
    const PlayerType from_msg(sp(), msgs[0].c_str(), 14.0);
    EXPECT_EQ(from_msg.toStr(), set.get(0)->toStr());
}

TEST_F(PlayerTypeTest, IdZeroMessageIsDroppedAndResetOnlyRefreshesTheDummy)
{
    setPlayerTypes(3);

    PlayerTypeSet set(sp(), pp());
    set.insert(parseType("(player_type (id 0)(player_speed_max 2)(player_decay 0.3))"));
    EXPECT_DOUBLE_EQ(set.get(0)->playerSpeedMax(), 1.2); // the server's default stays

    // New server parameters: the default type in the map stays, the dummy follows.
    sp().parse("(server_param (player_speed_max 1.3))", 14.0);
    set.resetDefaultType();
    EXPECT_DOUBLE_EQ(set.get(0)->playerSpeedMax(), 1.2);
    EXPECT_DOUBLE_EQ(set.get(-1)->playerSpeedMax(), 1.3);
    EXPECT_EQ(set.playerTypeMap().size(), 1u);
}

TEST_F(PlayerTypeTest, DerivedQuantitiesOfRealTypes)
{
    useRealServerParams();
    const std::vector<std::string> msgs = realTypeMessages();
    ASSERT_EQ(msgs.size(), 18u);

    // Expected values were computed outside this code base by this Python script, under
    // the real server's parameters (ball_size 0.085, catchable_area_l 1.2,
    // catchable_area_w 1, max_dash_power 100, stamina_max 8000, stamina_capacity 130600,
    // recover/effort thresholds 0.3/0.3/0.6):
    //
    //   L, W, S = 1.2, 1.0, (stretch - 1) * 1.2
    //   kickable = player_size + kickable_margin + 0.085
    //   reliable = hypot(L - S, W / 2);  max_catch = hypot(L + S, W / 2)
    //   A = 100 * dash_power_rate * effort_max;  rsm = min(speed_max, A / (1 - decay))
    //   speed = dist = 0; P = 100; a = A
    //   for n in 1..50:
    //       if speed + a > speed_max: a = speed_max - speed; P = min(100, a / (dpr * effort))
    //       speed += a; dist += speed; table.append(dist)
    //       if cycles < 0 and speed >= rsm - 0.01: cycles = n
    //       (stamina: one dash of P, then one wait by the server's rules; stop at 0)
    //       speed *= decay
    //   keep = min(100, (1 - decay) * speed_max / (effort_max * dpr)); cons = keep - inc
    //
    // Output (id: rsm, cycles, kickable, reliable, max_catch, cons, table[0], table[4],
    // table[49]):
    //   1: 0.9880487914 5 1.150236 1.0118726033 1.6004023760 58.5561
    //      0.6470306674 4.4220424147 48.8816875214
    //   4: 1.0455649509 7 1.022941 1.0199264099 1.5916161226 52.7309
    //      0.5392438500 4.2722389419 51.2965180418
    //   17: 0.7770061364 5 1.046024 1.0550005384 1.5536616543 54.0824
    //      0.4766256652 3.3995717143 38.3606196596
    // By hand for type 1: A = 100 * 0.00659268 * 0.981438 = 0.647031,
    // rsm = 0.647031 / (1 - 0.345143) = 0.988049.
    struct Expected {
        int id;
        double rsm;
        int cycles;
        double kickable;
        double reliable;
        double max_catch;
        double consumption;
        double t1;
        double t5;
        double t50;
    };
    const Expected cases[] = {
        { 1, 0.9880487914, 5, 1.150236, 1.0118726033, 1.6004023760, 58.5561, 0.6470306674,
            4.4220424147, 48.8816875214 },
        { 4, 1.0455649509, 7, 1.022941, 1.0199264099, 1.5916161226, 52.7309, 0.5392438500,
            4.2722389419, 51.2965180418 },
        { 17, 0.7770061364, 5, 1.046024, 1.0550005384, 1.5536616543, 54.0824, 0.4766256652,
            3.3995717143, 38.3606196596 },
    };
    for (const Expected & e : cases) {
        SCOPED_TRACE(e.id);
        const PlayerType t = parseType(msgs.at(e.id));
        EXPECT_EQ(t.id(), e.id);
        EXPECT_NEAR(t.realSpeedMax(), e.rsm, 1e-9);
        EXPECT_NEAR(t.realSpeedMax2(), e.rsm * e.rsm, 1e-9);
        EXPECT_NEAR(t.playerSpeedMax2(), 1.05 * 1.05, 1e-12);
        EXPECT_EQ(t.cyclesToReachMaxSpeed(), e.cycles);
        EXPECT_NEAR(t.kickableArea(), e.kickable, 1e-9);
        EXPECT_NEAR(t.reliableCatchableDist(), e.reliable, 1e-9);
        EXPECT_NEAR(t.maxCatchableDist(), e.max_catch, 1e-9);
        EXPECT_NEAR(t.getDashPowerToKeepMaxSpeed(), 100.0, 1e-9);
        EXPECT_NEAR(t.getOneStepStaminaComsumption(), e.consumption, 1e-9);
        ASSERT_EQ(t.dashDistanceTable().size(), 50u);
        EXPECT_NEAR(t.dashDistanceTable()[0], e.t1, 1e-9);
        EXPECT_NEAR(t.dashDistanceTable()[4], e.t5, 1e-9);
        EXPECT_NEAR(t.dashDistanceTable()[49], e.t50, 1e-9);
    }
}

TEST_F(PlayerTypeTest, DummyRuleSpeedFirstThenCycles)
{
    setPlayerTypes(3);

    // Under the default server parameters (speed limit 1.2, full power 100, effort 1),
    // rsm = 100 * dpr / (1 - decay) and cycles = first n with rsm * (1 - decay^n) >= rsm - 0.01:
    //   decay 0.58, dpr 0.00462  -> rsm 1.100, 9 cycles   (S9)
    //   decay 0.62, dpr 0.004199 -> rsm 1.105, 10 cycles  (F10)
    //   decay 0.62, dpr 0.00418  -> rsm 1.100, 10 cycles  (S10)
    //   decay 0.58, dpr 0.004641 -> rsm 1.105, 9 cycles   (F9)
    //   decay 0.62, dpr 0.004256 -> rsm 1.120, 10 cycles  (V10)
    // The default type (rsm 1.0) is slower than all of them by more than 0.01.
    auto type = [this](const int id, const double decay, const double dpr) {
        std::ostringstream os;
        os << "(player_type (id " << id << ")(player_decay " << decay << ")(dash_power_rate " << dpr
           << ")(effort_max 1))";
        return parseType(os.str());
    };
    struct Case {
        const char * what;
        double decay1, dpr1, decay2, dpr2;
        int dummy_id;
    };
    const Case cases[] = {
        { "0.005 slower but fewer cycles, later id: F10 then S9", 0.62, 0.004199, 0.58, 0.00462,
            2 },
        { "a faster type always replaces: S9 then F10", 0.58, 0.00462, 0.62, 0.004199, 2 },
        { "faster and fewer cycles: S10 then F9", 0.62, 0.00418, 0.58, 0.004641, 2 },
        { "faster and fewer cycles: F9 then S10", 0.58, 0.004641, 0.62, 0.00418, 1 },
        { "0.02 apart the faster wins: S9 then V10", 0.58, 0.00462, 0.62, 0.004256, 2 },
        { "0.02 apart the faster wins: V10 then S9", 0.62, 0.004256, 0.58, 0.00462, 1 },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.what);
        PlayerTypeSet set(sp(), pp());
        const PlayerType t1 = type(1, c.decay1, c.dpr1);
        const PlayerType t2 = type(2, c.decay2, c.dpr2);
        set.insert(t1);
        EXPECT_EQ(set.get(-1)->id(), 0);
        set.insert(t2);
        EXPECT_EQ(set.get(-1)->id(), c.dummy_id);
    }

    // The cycles of the crafted types, as the comment above says.
    EXPECT_EQ(type(1, 0.58, 0.00462).cyclesToReachMaxSpeed(), 9);
    EXPECT_EQ(type(1, 0.62, 0.004199).cyclesToReachMaxSpeed(), 10);
    EXPECT_NEAR(type(1, 0.62, 0.004256).realSpeedMax(), 1.12, 1e-9);
}

TEST_F(PlayerTypeTest, MessageErrors)
{
    Reports err;

    // An unknown name stops reading; what came before stays.
    PlayerType t = parseType("(player_type (id 5)(player_speed_max 1.1)(unknown_param 3)"
                             "(player_decay 0.5))",
        &err);
    EXPECT_EQ(t.id(), 5);
    EXPECT_DOUBLE_EQ(t.playerSpeedMax(), 1.1);
    EXPECT_DOUBLE_EQ(t.playerDecay(), sp().defaultPlayerDecay());
    EXPECT_EQ(err, typeErrors({ "player_type: param name error (player_decay 0.5))" }));

    t = parseType("(player_type (id 3)(player_decay 0.5)(kick_rand abc)(inertia_moment 2))", &err);
    EXPECT_EQ(t.id(), 3);
    EXPECT_DOUBLE_EQ(t.playerDecay(), 0.5);
    EXPECT_EQ(
        err, typeErrors({ "PlayerType parameter read error: (kick_rand abc)(inertia_moment 2))" }));

    // Any word is accepted in the id pair, but the id must be a number of 0 or more.
    t = parseType("( player_type ( number 7 ) ( player_size 0.4 ) )", &err);
    EXPECT_EQ(t.id(), 7);
    EXPECT_DOUBLE_EQ(t.playerSize(), 0.4);
    EXPECT_EQ(err, Reports());

    for (const char * bad : { "(player_type (id -2)(player_size 0.4))", "(player_type (id x))",
             "(server_param (id 1))", "", "((((" }) {
        t = parseType(bad, &err);
        EXPECT_EQ(t.id(), -1) << bad;
        EXPECT_DOUBLE_EQ(t.playerSize(), sp().defaultPlayerSize());
        EXPECT_EQ(err, typeErrors({ std::string("PlayerType id read error. ") + bad }));
    }

    // Such a type is not inserted: it would take a real type's place.
    setPlayerTypes(2);
    PlayerTypeSet set(sp(), pp());
    set.insert(t);
    EXPECT_EQ(set.playerTypeMap().size(), 1u);
    set.insert(parseType("(player_type (id 1))"));
    EXPECT_EQ(set.playerTypeMap().size(), 2u);
}

TEST_F(PlayerTypeTest, ValuesInEveryFormOfTheCLibrary)
{
    const struct {
        const char * value;
        double decay; // what is read; the default when the pair is refused
        bool refused;
    } cases[] = {
        { "0.5", 0.5, false },
        { "+.25", 0.25, false },
        { "5e-1", 0.5, false },
        { "0x1p-1", 0.5, false }, // hexadecimal
        { "1e", 1.0, false }, // a dangling exponent mark is read along
        { "1e+", 1.0, false },
        { "INF", HUGE_VAL, false },
        { "0.5.5", 0.0, true },
        { "0x", 0.0, true },
        { "infin", 0.0, true },
        { "", 0.0, true },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.value);
        Reports err;
        const std::string msg
            = std::string("(player_type(id 2)(player_decay ") + c.value + ")(player_size 0.4))";
        const PlayerType t = parseType(msg, &err);
        EXPECT_EQ(t.id(), 2);
        if (c.refused) {
            EXPECT_DOUBLE_EQ(t.playerDecay(), sp().defaultPlayerDecay());
            EXPECT_EQ(err,
                typeErrors({ std::string("PlayerType parameter read error: (player_decay ")
                    + c.value + ")(player_size 0.4))" }));
        } else {
            EXPECT_EQ(t.playerDecay(), c.decay);
            EXPECT_DOUBLE_EQ(t.playerSize(), 0.4);
            EXPECT_EQ(err, Reports());
        }
    }

    // A name longer than 63 characters makes its pair unreadable, in the id pair too.
    const std::string long_name(64, 'a');
    Reports err;
    PlayerType t = parseType("(player_type (id 1)(" + long_name + " 0.5))", &err);
    EXPECT_EQ(t.id(), 1);
    EXPECT_EQ(err, typeErrors({ "PlayerType parameter read error: (" + long_name + " 0.5))" }));
    t = parseType("(player_type (" + long_name + " 1))", &err);
    EXPECT_EQ(t.id(), -1);
    EXPECT_EQ(err, typeErrors({ "PlayerType id read error. (player_type (" + long_name + " 1))" }));
}

TEST_F(PlayerTypeTest, OldMessageFormat)
{
    Reports err;
    PlayerType t
        = parseType("(player_type 3 1.1 40 0.5 6 0.005 0.35 0.8 0.1 10 0.9 0.5)", &err, 7.0);
    EXPECT_EQ(err, Reports());
    EXPECT_EQ(t.id(), 3);
    EXPECT_DOUBLE_EQ(t.playerSpeedMax(), 1.1);
    EXPECT_DOUBLE_EQ(t.staminaIncMax(), 40);
    EXPECT_DOUBLE_EQ(t.playerDecay(), 0.5);
    EXPECT_DOUBLE_EQ(t.inertiaMoment(), 6);
    EXPECT_DOUBLE_EQ(t.dashPowerRate(), 0.005);
    EXPECT_DOUBLE_EQ(t.playerSize(), 0.35);
    EXPECT_DOUBLE_EQ(t.kickableMargin(), 0.8);
    EXPECT_DOUBLE_EQ(t.kickRand(), 0.1);
    EXPECT_DOUBLE_EQ(t.extraStamina(), 10);
    EXPECT_DOUBLE_EQ(t.effortMax(), 0.9);
    EXPECT_DOUBLE_EQ(t.effortMin(), 0.5);
    EXPECT_DOUBLE_EQ(t.kickPowerRate(), sp().kickPowerRate());
    EXPECT_DOUBLE_EQ(t.catchAreaLengthStretch(), 1.0);
    // 100 * 0.005 * 0.9 / (1 - 0.5) = 0.9
    EXPECT_NEAR(t.realSpeedMax(), 0.9, 1e-12);

    // Reading stops silently at the first word that is not a number.
    t = parseType("(player_type 4 1.1 x 0.5)", &err, 7.0);
    EXPECT_EQ(err, Reports());
    EXPECT_EQ(t.id(), 4);
    EXPECT_DOUBLE_EQ(t.playerSpeedMax(), 1.1);
    EXPECT_DOUBLE_EQ(t.staminaIncMax(), sp().defaultStaminaIncMax());
    EXPECT_DOUBLE_EQ(t.playerDecay(), sp().defaultPlayerDecay());
}

TEST_F(PlayerTypeTest, GetAndDefaultSet)
{
    PlayerTypeSet set(sp(), pp());
    ASSERT_NE(set.get(0), nullptr);
    EXPECT_EQ(set.get(0)->id(), 0);
    EXPECT_EQ(set.get(-1), &set.dummyType());

    ProcessReportCapture capture;
    EXPECT_EQ(set.get(99), nullptr);
    EXPECT_EQ(set.get(-2), nullptr);
    EXPECT_EQ(capture.take(),
        typeErrors({ "PlayerTypeSet: get : player type id error 99",
            "PlayerTypeSet: get : player type id error -2" }));

    // The default type mirrors the server's parameters.
    const PlayerType & d = *set.get(0);
    const ServerParam & params = sp();
    EXPECT_DOUBLE_EQ(d.playerSpeedMax(), params.defaultPlayerSpeedMax());
    EXPECT_DOUBLE_EQ(d.effortMax(), params.effortInit());
    EXPECT_DOUBLE_EQ(d.kickableArea(), params.defaultKickableArea());
    EXPECT_DOUBLE_EQ(d.realSpeedMax(), params.defaultRealSpeedMax());

    // The process-wide set starts the same way.
    ASSERT_NE(PlayerTypeSet::i().get(0), nullptr);
    EXPECT_EQ(PlayerTypeSet::i().get(0)->id(), 0);
}

TEST_F(PlayerTypeTest, DashTableUnderDefaultsAndWhenStaminaRunsOut)
{

    // Defaults: A = 0.6, decay 0.4, top speed 1.0 is below the limit 1.2, so the speed
    // after n dashes is 1 - 0.4^n and the distance the sum of those speeds:
    // 0.6, 1.44, 2.376, 3.3504; within 0.01 of 1.0 first at n = 6 (1 - 0.4^6 = 0.995904).
    PlayerType t(sp());
    ASSERT_EQ(t.dashDistanceTable().size(), 50u);
    const double expected[] = { 0.6, 1.44, 2.376, 3.3504 };
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(t.dashDistanceTable()[k], expected[k], 1e-12);
    }
    EXPECT_EQ(t.cyclesToReachMaxSpeed(), 6);
    EXPECT_EQ(t.cyclesToReachMaxSpeed(100.0), 6);
    // at half power: a = 0.3, top 0.5, first n with 0.5 * (1 - 0.4^n) >= 0.49 is 5
    EXPECT_EQ(t.cyclesToReachMaxSpeed(-50.0), 5);

    // With no capacity left nothing is regained: 4000 stamina last exactly 40 dashes.
    sp().parse("(server_param (stamina_capacity 0))", 14.0);
    const PlayerType tired(sp());
    EXPECT_EQ(tired.dashDistanceTable().size(), 40u);

    // A speed limit below the reachable speed: the dash that would pass it is cut, and
    // the top speed is the limit. 100 * 0.006 / (1 - 0.6) = 1.5 > 1.2.
    sp().parse("(server_param (stamina_capacity -1)(player_decay 0.6))", 14.0);
    const PlayerType limited(sp());
    EXPECT_DOUBLE_EQ(limited.realSpeedMax(), 1.2);
    // speeds 0.6, 0.96, 1.176, then 1.176 * 0.6 + 0.6 > 1.2 so the 4th dash reaches 1.2
    EXPECT_NEAR(limited.dashDistanceTable()[3], 0.6 + 0.96 + 1.176 + 1.2, 1e-12);
    EXPECT_EQ(limited.cyclesToReachMaxSpeed(), 4);
}

TEST_F(PlayerTypeTest, DistanceAndCatchComputations)
{
    useRealServerParams();
    const PlayerType t = parseType(realTypeMessages().at(1));
    const std::vector<double> & table = t.dashDistanceTable();

    struct DistCase {
        double dist;
        int cycles;
    };
    const DistCase dist_cases[] = {
        { 0.0005, 0 },
        { 0.001, 0 },
        { -3.0, 0 },
        { table[0], 1 },
        { table[0] + 0.0009, 1 }, // within the 0.001 tolerance
        { table[0] + 0.002, 2 },
        { table[9], 10 },
        { table[49], 50 },
        { table[49] + 0.5, 51 },
        { table[49] + 3 * t.realSpeedMax(), 53 },
        { table[49] + 3 * t.realSpeedMax() + 0.01, 54 },
    };
    for (const DistCase & c : dist_cases) {
        EXPECT_EQ(t.cyclesToReachDistance(c.dist), c.cycles) << c.dist;
    }

    // Catch: L 1.2, W 1, stretch 1.26691 -> S = 0.320292; reliable 1.011873, max 1.600402.
    const double s = 0.26691 * 1.2;
    EXPECT_DOUBLE_EQ(t.getCatchProbability(0.5), 1.0);
    EXPECT_DOUBLE_EQ(t.getCatchProbability(1.7), 0.0);
    // at x = L: (1 - (1.2 - (1.2 - S)) / (2 S)) = 0.5
    EXPECT_NEAR(t.getCatchProbability(std::hypot(1.2, 0.5)), 0.5, 1e-12);
    EXPECT_NEAR(t.reliableCatchableDist(0.5), std::hypot(1.2, 0.5), 1e-12);
    EXPECT_NEAR(t.reliableCatchableDist(1.0), std::hypot(1.2 - s, 0.5), 1e-12);
    EXPECT_NEAR(t.reliableCatchableDist(0.0), std::hypot(1.2 + s, 0.5), 1e-12);

    ProcessReportCapture capture;
    EXPECT_NEAR(t.reliableCatchableDist(1.5), t.reliableCatchableDist(), 1e-12);
    EXPECT_NEAR(t.reliableCatchableDist(-0.5), t.maxCatchableDist(), 1e-12);
    EXPECT_DOUBLE_EQ(t.getCatchProbability(-1.0), 1.0);
    EXPECT_EQ(capture.take(),
        typeErrors(
            { "internal error at PlayerType::reliableCatchableDist(): probability 1.5 too big",
                "internal error at PlayerType::reliableCatchableDist(): probability -0.5 too small",
                "internal error at PlayerType::getCatchProbability(dist): negative distance -1" }));

    // Without a stretch the reliable and largest distances coincide; at that distance
    // the catch is certain (no division by a zero stretch).
    const PlayerType plain = parseType(realTypeMessages().at(0));
    EXPECT_DOUBLE_EQ(plain.reliableCatchableDist(), plain.maxCatchableDist());
    EXPECT_DOUBLE_EQ(plain.getCatchProbability(plain.maxCatchableDist()), 1.0);

    // A catch probability below 1 makes no distance reliable.
    sp().parse("(server_param (catch_probability 0.8))", 14.0);
    EXPECT_DOUBLE_EQ(t.reliableCatchableDist(), 0.0);
    EXPECT_DOUBLE_EQ(t.reliableCatchableDist(0.9), 0.0); // 0.9 / 0.8 > 1
    EXPECT_NEAR(t.getCatchProbability(std::hypot(1.2, 0.5)), 0.4, 1e-12);
}

TEST_F(PlayerTypeTest, KickDashAndStaminaComputations)
{
    const PlayerType t(sp()); // defaults: kpr 0.027, size 0.3, margin 0.7, ball 0.085

    // 0.027 * (1 - 0.25 * 90 / 180 - 0.25 * (0.585 - 0.385) / 0.7)
    EXPECT_NEAR(t.kickRate(0.585, -90.0), 0.027 * (1 - 0.125 - 0.25 * 0.2 / 0.7), 1e-12);
    EXPECT_NEAR(t.kickRate(0.385, 0.0), 0.027, 1e-12);
    EXPECT_NEAR(t.dashRate(0.8), 0.0048, 1e-12);
    EXPECT_NEAR(t.dashRate(0.8, 90.0), 0.0048, 1e-12); // dash angles limited to 0
    sp().parse("(server_param (max_dash_angle 180)(min_dash_angle -180)"
               "(dash_angle_step 1))",
        14.0);
    EXPECT_NEAR(t.dashRate(0.8, 90.0), 0.0048 * 0.25, 1e-12);

    // used 100, available 4000 - 1200 - 1 - 100 = 2699, net 100 - 45 * 1 = 55 -> 49
    EXPECT_EQ(t.getMaxDashCyclesSavingRecovery(100.0, 4000.0, 1.0), 49);
    // backward: used 2 * 40 = 80, available 2719, net 80 - 45 * 0.5 = 57.5 -> 47
    EXPECT_EQ(t.getMaxDashCyclesSavingRecovery(-40.0, 4000.0, 0.5), 47);
    EXPECT_EQ(t.getMaxDashCyclesSavingRecovery(100.0, 1250.0, 1.0), 0);
    // regain covers the dash: recovery is never at risk
    EXPECT_EQ(t.getMaxDashCyclesSavingRecovery(40.0, 4000.0, 1.0), std::numeric_limits<int>::max());

    // top speed 1.2 at decay 0.4 needs 0.72 / (0.006 * 1) = 120, cut to 100
    EXPECT_DOUBLE_EQ(t.getDashPowerToKeepMaxSpeed(), 100.0);
    EXPECT_NEAR(t.getDashPowerToKeepMaxSpeed(1.5), 80.0, 1e-12);
    EXPECT_DOUBLE_EQ(t.getOneStepStaminaComsumption(), 55.0);
}

TEST_F(PlayerTypeTest, NormalizeAccel)
{
    const PlayerType t(sp()); // speed limit 1.2
    // Within the limit: unchanged.
    double mag = 0.5;
    EXPECT_FALSE(t.normalizeAccel(Vector2D(0.5, 0.0), AngleDeg(0.0), &mag));
    EXPECT_DOUBLE_EQ(mag, 0.5);

    // Along the velocity: 1.0 + a must end at 1.2.
    mag = 0.6;
    EXPECT_TRUE(t.normalizeAccel(Vector2D(1.0, 0.0), AngleDeg(0.0), &mag));
    EXPECT_NEAR(mag, 0.2, 1e-12);

    // Across it: velocity (0, 0.72) and acceleration along x end on the circle of 1.2:
    // sqrt(1.44 - 0.5184) = 0.96.
    mag = 2.0;
    EXPECT_TRUE(t.normalizeAccel(Vector2D(0.0, 0.72), AngleDeg(0.0), &mag));
    EXPECT_NEAR(mag, 0.96, 1e-12);

    Vector2D accel(0.0, 2.0);
    EXPECT_TRUE(t.normalizeAccel(Vector2D(-0.72, 0.0), &accel));
    EXPECT_NEAR(accel.x, 0.0, 1e-12);
    EXPECT_NEAR(accel.y, 0.96, 1e-12);
    EXPECT_NEAR((Vector2D(-0.72, 0.0) + accel).r(), 1.2, 1e-12);

    Vector2D small(0.0, 0.1);
    EXPECT_FALSE(t.normalizeAccel(Vector2D(0.5, 0.0), &small));
    EXPECT_DOUBLE_EQ(small.y, 0.1);

    // Too fast already and no acceleration to shorten: reported, left as it is.
    Vector2D none(0.0, 0.0);
    EXPECT_TRUE(t.normalizeAccel(Vector2D(2.0, 0.0), &none));
    EXPECT_DOUBLE_EQ(none.r(), 0.0);
}

TEST_F(PlayerTypeTest, TextForms)
{
    useRealServerParams();
    // The message form reproduces the server's own message.
    for (const std::string & msg : realTypeMessages()) {
        EXPECT_EQ(parseType(msg).toStr(), msg);
    }

    const PlayerType t = parseType(realTypeMessages().at(2));
    std::ostringstream os;
    t.print(os);
    EXPECT_EQ(os.str(),
        "player_type id : 2\n"
        "  player_speed_max : 1.05\n"
        "  stamina_inc_max :  45.9852\n"
        "  player_decay : 0.442752\n"
        "  inertia_moment : 6.06881\n"
        "  dash_power_rate : 0.0058358\n"
        "  player_size : 0.3\n"
        "  kickable_margin : 0.757078\n"
        "  kick_rand : 0.157078\n"
        "  extra_stamina : 79.3833\n"
        "  effort_max : 0.882467\n"
        "  effort_min : 0.482467\n");

    PlayerTypeSet set(sp(), pp());
    std::ostringstream all;
    set.print(all);
    EXPECT_EQ(all.str().rfind("All Player Types: 1\nplayer_type id : 0\n", 0), 0u);
}
