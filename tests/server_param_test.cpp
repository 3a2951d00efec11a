/*
 * Checks how ServerParam takes its values from a captured server message, from hand-written
 * messages and from the old list of bare values. The captured line is split a second time by
 * helpers here, so the parser's result is compared with text it did not produce. Version 14.0 is
 * passed with messages of "(name value)" pairs and version 7.0 with positional ones. Each test
 * builds its own ServerParam, but the tables inside a test run row after row on one object, so in
 * several of them a row builds on what earlier rows set. Values derived from other members are
 * checked after good, partial and broken messages alike.
 */
#include <vorsk/common/server_param.h>
#include <vorsk/param/param_map.h>

#include <support/fixture_lines.h>
#include <support/param_text.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace vorsk;

namespace {

// Gives the captured message only if exactly one fixture line matches. With none or several it
// gives an empty string, which the first test that uses it asserts against before going on.
std::string serverParamMessage()
{
    // The space at the end of the prefix keeps out lines whose first word merely begins with
    // server_param.
    const auto lines
        = vorsk_test::realServerLinesStartingWith("init-and-params.txt", "(server_param ");
    return lines.size() == 1 ? lines.front() : std::string();
}

//! The fixture's (name, value text) pairs, split independently of the parser under test:
//! every "(name value)" group, where a value is either quoted or runs up to the ")".
std::map<std::string, std::string> fixturePairs(const std::string & msg)
{
    // A repeated name would overwrite the earlier pair, so the size of the map also tells whether
    // all the names differ.
    std::map<std::string, std::string> pairs;
    // Starting at 1 steps over the parenthesis that opens the message itself. For an empty message
    // the search finds nothing and the map stays empty.
    std::size_t pos = msg.find('(', 1);
    while (pos != std::string::npos) {
        // The positions found are used unchecked from here on, so each group must be a name, one
        // space and a closed value. Use this on well-formed text only, not on the broken messages
        // further down.
        const std::size_t space = msg.find(' ', pos);
        // The end lies one past a closing quote, or at the ")" of a plain value. In "(port 6000)"
        // the space is at 5 and the end at 10, which gives the name "port" and the four characters
        // "6000". A quoted value may contain parentheses and keeps its quotes.
        const std::size_t end
            = msg[space + 1] == '"' ? msg.find('"', space + 2) + 1 : msg.find(')', space);
        pairs[msg.substr(pos + 1, space - pos - 1)] = msg.substr(space + 1, end - space - 1);
        // Going on from the end of the value, not from its start, keeps a "(" inside a quoted
        // string from being taken for a new group.
        pos = msg.find('(', end);
    }
    return pairs;
}

// Goes through the entity's own printing, so a comparison covers both the stored value and its
// text form. The pointer must not be null.
std::string printed(const ParamPtr & p)
{
    std::ostringstream os;
    p->printValue(os);
    return os.str();
}

//! What an entity prints after taking the server's text, by the entity's kind.
std::string expectedPrint(const ParamPtr & p, const std::string & server_text)
{
    // The server sends 1 or 0 for switches and for booleans, but the two print different words, so
    // the runtime type decides which is expected. Text other than "1" counts as off or false.
    if (dynamic_cast<ParamSwitch *>(p.get())) {
        return server_text == "1" ? "on" : "off";
    }
    if (dynamic_cast<ParamGeneric<bool> *>(p.get())) {
        return server_text == "1" ? "true" : "false";
    }
    return server_text; // numbers as sent; strings keep their quotes in print
}

// Gives back the parser's own verdict, with the reported text in err. The two are separate: a
// named message with unknown or refused pairs still returns true and reports them, while a short
// positional one returns false and reports nothing.
bool parseCaptured(
    ServerParam & params, const std::string & msg, const double version, std::string * err)
{
    return vorsk_test::parseCaptured(params, msg, version, err);
}

// Counts line ends, so a last line without one is left out. The tests use it to prove that nothing
// was reported beyond the lines they look for.
int lineCount(const std::string & s)
{
    int n = 0;
    for (char c : s) {
        n += c == '\n';
    }
    return n;
}

} // namespace

// No message is parsed here, so these are the values a new object starts with. Later tests rely on
// several of them, such as the half time of 300, the player size and the speed limit of 1.2.
TEST(ServerParamTest, DefaultsAndDerivedValues)
{
    const ServerParam sp;
    EXPECT_EQ(sp.paramMap().groupName(), "server_param");
    // Pins the number of registered parameters: adding or removing one means changing this number.
    // It is larger than the 187 pairs of the captured message, so some entities are not set by
    // that message.
    EXPECT_EQ(sp.paramMap().parameters().size(), 194u);
    for (const ParamPtr & p : sp.paramMap().parameters()) {
        EXPECT_EQ(p->shortName(), "");
        EXPECT_EQ(p->description(), "");
    }

    EXPECT_DOUBLE_EQ(sp.goalWidth(), 14.02);
    EXPECT_DOUBLE_EQ(sp.staminaMax(), 4000.0);
    EXPECT_DOUBLE_EQ(sp.defaultPlayerSpeedMax(), 1.2);
    EXPECT_DOUBLE_EQ(sp.minDashPower(), -100.0);
    EXPECT_DOUBLE_EQ(sp.staminaCapacity(), -1.0);
    EXPECT_EQ(sp.halfTime(), 300);
    EXPECT_EQ(sp.onlineCoachPort(), 6002);
    EXPECT_EQ(sp.landmarkFile(), "~/.rcssserver-landmark.xml");
    EXPECT_EQ(sp.logDateFormat(), "%Y%m%d%H%M-");
    EXPECT_TRUE(sp.kickoffOffside());
    EXPECT_FALSE(sp.coachMode());
    EXPECT_EQ(sp.lcmStep(), 300);
    EXPECT_DOUBLE_EQ(sp.minCatchProbability(), 0.0);
    EXPECT_DOUBLE_EQ(sp.reliableCatchAreaL(), 0.0);

    // 100 * 0.006 * 1 / (1 - 0.4) = 1.0, below the speed limit 1.2
    EXPECT_DOUBLE_EQ(sp.defaultRealSpeedMax(), 1.0);
    // The reach is the diagonal of the catch length and half the catch width: 2^2 + 0.5^2 = 4.25.
    EXPECT_DOUBLE_EQ(sp.catchableArea(), std::sqrt(4.25));
    // Player size 0.3, ball size 0.085 and kickable margin 0.7 add up to 1.085. The control width
    // below is the control radius 2 less the same player size.
    EXPECT_DOUBLE_EQ(sp.defaultKickableArea(), 1.085);
    EXPECT_DOUBLE_EQ(sp.controlRadiusWidth(), 1.7);

    // A half time of 300 gives 3000 cycles, a factor of ten that the overflow tests below push to
    // its limits.
    EXPECT_EQ(sp.actualHalfTime(), 3000);
    EXPECT_DOUBLE_EQ(sp.pitchHalfLength(), 52.5);
    EXPECT_DOUBLE_EQ(sp.goalHalfWidth(), 7.01);
    // With a stamina maximum of 4000 these thresholds stand at 0.3, 0.3 and 0.6 of it.
    EXPECT_DOUBLE_EQ(sp.recoverDecThrValue(), 1200.0);
    EXPECT_DOUBLE_EQ(sp.effortDecThrValue(), 1200.0);
    EXPECT_DOUBLE_EQ(sp.effortIncThrValue(), 2400.0);
    EXPECT_DOUBLE_EQ(sp.penaltyAreaWidth(), 40.32);
    EXPECT_EQ(ServerParam::maxPlayer(), 11);
}

// Covers the path from the message to the parameter map. The accessors are not touched here, so a
// parameter bound to the wrong member would only show in the next test.
TEST(ServerParamTest, RealServerMessageSetsEveryKnownParameter)
{
    ServerParam params;
    const std::string msg = serverParamMessage();
    ASSERT_FALSE(msg.empty());
    const auto pairs = fixturePairs(msg);
    // Guards the loop below, which would pass without checking anything if the splitting helper
    // returned no pairs, and would miss some if pairs were lost or merged.
    ASSERT_EQ(pairs.size(), 187u);

    std::string err;
    EXPECT_TRUE(parseCaptured(params, msg, 14.0, &err));
    EXPECT_EQ(err, ""); // the server sends nothing this system does not know

    const ParamMap & map = params.paramMap();
    for (const auto & kv : pairs) {
        SCOPED_TRACE(kv.first);
        const ParamPtr p = map.findLongName(kv.first);
        // Has to stop the test, because the next line prints through this pointer.
        ASSERT_TRUE(p);
        EXPECT_EQ(printed(p), expectedPrint(p, kv.second));
    }
}

// Reads the values back through the accessors, many of which are named differently from their
// parameter. This catches a name tied to the wrong member, which a look at the map alone would not
// reveal.
TEST(ServerParamTest, RenamedAndDefaultMembersTakeTheServerValues)
{
    ServerParam params;
    const std::string msg = serverParamMessage();
    const auto pairs = fixturePairs(msg);
    std::string err;
    parseCaptured(params, msg, 14.0, &err);

    const ServerParam & sp = params;
    using Get = std::function<double()>;
    // Every getter is wrapped to return double, so that real, integer and boolean members fit in
    // one table. A boolean becomes 1 or 0, the same form in which the server sends it.
    const std::vector<std::pair<const char *, Get>> accessors = {
        { "prand_factor_l", [&] { return sp.playerRandFactorL(); } },
        { "prand_factor_r", [&] { return sp.playerRandFactorR(); } },
        { "maxpower", [&] { return sp.maxPower(); } },
        { "minpower", [&] { return sp.minPower(); } },
        { "maxmoment", [&] { return sp.maxMoment(); } },
        { "minmoment", [&] { return sp.minMoment(); } },
        { "maxneckmoment", [&] { return sp.maxNeckMoment(); } },
        { "minneckmoment", [&] { return sp.minNeckMoment(); } },
        { "maxneckang", [&] { return sp.maxNeckAngle(); } },
        { "minneckang", [&] { return sp.minNeckAngle(); } },
        { "wind_ang", [&] { return sp.windAngle(); } },
        { "catchable_area_l", [&] { return sp.catchAreaL(); } },
        { "catchable_area_w", [&] { return sp.catchAreaW(); } },
        { "ckick_margin", [&] { return sp.cornerKickMargin(); } },
        { "wind_random", [&] { return sp.useWindRandom(); } },
        { "say_coach_cnt_max", [&] { return sp.coachSayCountMax(); } },
        { "say_coach_msg_size", [&] { return sp.coachSayMsgSize(); } },
        { "say_msg_size", [&] { return sp.playerSayMsgSize(); } },
        { "hear_max", [&] { return sp.playerHearMax(); } },
        { "hear_inc", [&] { return sp.playerHearInc(); } },
        { "hear_decay", [&] { return sp.playerHearDecay(); } },
        { "forbid_kick_off_offside", [&] { return sp.kickoffOffside(); } },
        { "quantize_step", [&] { return sp.distQuantizeStep(); } },
        { "quantize_step_l", [&] { return sp.landmarkDistQuantizeStep(); } },
        { "coach", [&] { return sp.coachMode(); } },
        { "coach_w_referee", [&] { return sp.coachWithRefereeMode(); } },
        { "old_coach_hear", [&] { return sp.useOldCoachHear(); } },
        { "port", [&] { return sp.playerPort(); } },
        { "coach_port", [&] { return sp.trainerPort(); } },
        { "olcoach_port", [&] { return sp.onlineCoachPort(); } },
        { "verbose", [&] { return sp.verboseMode(); } },
        { "send_vi_step", [&] { return sp.coachSendViStep(); } },
        { "text_log_fixed", [&] { return sp.useTextLogFixed(); } },
        { "game_log_fixed", [&] { return sp.useGameLogFixed(); } },
        { "text_log_dated", [&] { return sp.useTextLogDated(); } },
        { "game_log_dated", [&] { return sp.useGameLogDated(); } },
        { "record_messages", [&] { return sp.recordMessage(); } },
        { "profile", [&] { return sp.useProfile(); } },
        { "keepaway", [&] { return sp.keepawayMode(); } },
        { "player_size", [&] { return sp.defaultPlayerSize(); } },
        { "player_decay", [&] { return sp.defaultPlayerDecay(); } },
        { "player_speed_max", [&] { return sp.defaultPlayerSpeedMax(); } },
        { "stamina_inc_max", [&] { return sp.defaultStaminaIncMax(); } },
        { "inertia_moment", [&] { return sp.defaultInertiaMoment(); } },
        { "dash_power_rate", [&] { return sp.defaultDashPowerRate(); } },
        { "kickable_margin", [&] { return sp.defaultKickableMargin(); } },
        { "kick_rand", [&] { return sp.defaultKickRand(); } },
        { "extra_stamina", [&] { return sp.defaultExtraStamina(); } },
        { "stamina_max", [&] { return sp.staminaMax(); } },
        { "stamina_capacity", [&] { return sp.staminaCapacity(); } },
        { "half_time", [&] { return sp.halfTime(); } },
        { "slow_down_factor", [&] { return sp.slowDownFactor(); } },
        { "synch_mode", [&] { return sp.synchMode(); } },
        { "freeform_wait_period", [&] { return sp.freeformWaitPeriod(); } },
        { "freeform_send_period", [&] { return sp.freeformSendPeriod(); } },
        { "nr_normal_halfs", [&] { return sp.nrNormalHalfs(); } },
        { "side_dash_rate", [&] { return sp.sideDashRate(); } },
        { "back_dash_rate", [&] { return sp.backDashRate(); } },
        { "min_dash_angle", [&] { return sp.minDashAngle(); } },
        { "min_dash_power", [&] { return sp.minDashPower(); } },
        { "ball_speed_max", [&] { return sp.ballSpeedMax(); } },
        { "recover_min", [&] { return sp.recoverMin(); } },
    };
    for (const auto & a : accessors) {
        SCOPED_TRACE(a.first);
        // Checked first because at() throws for a name that is not in the map, which would end the
        // test without naming the problem.
        ASSERT_EQ(pairs.count(a.first), 1u);
        EXPECT_DOUBLE_EQ(a.second(), std::stod(pairs.at(a.first)));
    }
    // Strings cannot go through the numeric table. The accessors give them without the quotes that
    // the message and the printed form carry.
    EXPECT_EQ(sp.gameLogDir(), "/tmp/rcss-capture/probe");
    EXPECT_EQ(sp.logDateFormat(), "%Y%m%d%H%M%S-");

    // Derived from the server's values: sqrt(1.2^2 + 0.5^2) = 1.3;
    // 100 * 0.006 * 1 / 0.6 = 1.0, below player_speed_max 1.05.
    EXPECT_DOUBLE_EQ(sp.catchableArea(), 1.3);
    EXPECT_DOUBLE_EQ(sp.defaultRealSpeedMax(), 1.0);
    EXPECT_DOUBLE_EQ(sp.defaultKickableArea(), 1.085);
}

// A refused pair must cost only itself. The pairs next to each inserted one are checked
// afterwards, since they are the first to suffer if the parser loses its place.
TEST(ServerParamTest, UnknownOrRejectedParametersDoNotStopTheOthers)
{
    ServerParam params;
    std::string msg = serverParamMessage();
    // Insert parameters of a newer server at the front, in the middle and at the end.
    msg.insert(msg.find('(', 1), "(red_card_probability 0.4)");
    // The name port is known, but its value has a fraction that an integer entity refuses. It
    // comes before the genuine port pair, which must still take effect.
    msg.insert(msg.find("(half_time"), "(illegal_defense_width 40.32)(port 6000.0)");
    // Inserting one character before the end puts the pair inside the parenthesis that closes the
    // message.
    msg.insert(msg.size() - 1, "(max_catch_angle 90)");

    std::string err;
    EXPECT_TRUE(parseCaptured(params, msg, 14.0, &err));
    const std::string head = "***ERROR*** RCSSParamParser. unknown parameter name or invalid "
                             "value. name=[";
    // Four refused pairs give one parser line each, and the bad port adds one from its entity: 4 +
    // 1 = 5.
    EXPECT_EQ(lineCount(err), 5) << err; // the int entity adds its conversion failure
    // Each expected text runs to the line end, so the value must be reported exactly as sent, for
    // instance 6000.0 and not 6000.
    EXPECT_NE(err.find(head + "red_card_probability] value=[0.4]\n"), std::string::npos);
    EXPECT_NE(err.find(head + "illegal_defense_width] value=[40.32]\n"), std::string::npos);
    EXPECT_NE(err.find(head + "port] value=[6000.0]\n"), std::string::npos);
    EXPECT_NE(err.find(head + "max_catch_angle] value=[90]\n"), std::string::npos);

    const ServerParam & sp = params;
    EXPECT_EQ(sp.halfTime(), 10); // right after the unknown ones
    EXPECT_EQ(sp.playerPort(), 56094); // the later valid "port" pair
    EXPECT_DOUBLE_EQ(sp.audioCutDist(), 50); // the first pair after the inserted one
    EXPECT_DOUBLE_EQ(sp.windRand(), 0); // the last one
    EXPECT_DOUBLE_EQ(sp.staminaMax(), 8000);
}

// Both refused pairs are known names with unreadable values, and a good pair stands between them
// to show that reading goes on.
TEST(ServerParamTest, RejectedValueKeepsThePreviousOne)
{
    ServerParam params;
    std::string err;
    EXPECT_TRUE(parseCaptured(
        params, "(server_param (port 6000.0)(half_time 20)(synch_mode maybe))", 14.0, &err));
    EXPECT_EQ(lineCount(err), 4) << err; // the entity's line and the parser's, for two pairs
    // As a number the refused text equals the default port, so it is the line count above that
    // shows the refusal.
    EXPECT_EQ(params.playerPort(), 6000);
    EXPECT_EQ(params.halfTime(), 20);
    EXPECT_FALSE(params.synchMode());
}

// A good message, then every kind of bad one: what the good one set stays, value for value.
TEST(ServerParamTest, BadMessagesAfterAGoodOneChangeNothing)
{
    ServerParam params;
    const ServerParam & sp = params;
    std::string err;
    ASSERT_TRUE(parseCaptured(params, serverParamMessage(), 14.0, &err));
    // Turns the state into one string. It reads through the reference at each call, so a later
    // call sees what the messages in between have done.
    const auto snapshot = [&sp] {
        std::ostringstream os;
        // 17 significant digits are enough to tell any two different doubles apart, so even a
        // change in the last bit of the values written here alters the string.
        os.precision(17);
        os << vorsk_test::paramValues(sp) << sp.defaultKickableArea() << ' ' << sp.catchableArea()
           << ' ' << sp.controlRadiusWidth() << ' ' << sp.defaultRealSpeedMax() << ' '
           << sp.lcmStep() << ' ' << sp.dirQuantizeStep();
        return os.str();
    };
    const std::string good = snapshot();
    // If the good message matched the defaults, a parser that reset everything on a bad one would
    // go unnoticed. The half time is 10 here against a default of 300.
    ASSERT_EQ(sp.halfTime(), 10); // the message differs from the defaults

    // The first three rows begin with a complete goal_width pair and break off later. That pair
    // must not be applied either, so a named message has to be split as a whole before any of its
    // values is stored. In the fourth row the splitting works but each value is refused.
    const struct {
        const char * msg;
        double version;
    } bad[] = {
        { "(server_param (goal_width 99)(half_time 3)(inertia_moment", 14.0 }, // cut short
        { "(server_param (goal_width 99)(landmark_file \"x)", 14.0 }, // unclosed quote
        { "(server_param (goal_width 99)(x", 14.0 }, // a name without a value
        { "(server_param (goal_width abc)(half_time 1.5)(use_offside maybe)(coach 2))", 14.0 },
        { "(server_param)", 14.0 },
        { "", 14.0 },
        { "\xff\xfe(\x01 \x7f", 14.0 },
        { "(server_param x 1 2 3)", 7.0 }, // the first positional value unreadable
        { "", 7.0 },
    };
    for (const auto & b : bad) {
        SCOPED_TRACE(b.msg);
        // The verdict is left unchecked because it is not the same for all rows: refused values
        // alone do not make a message fail. What counts here is the state.
        parseCaptured(params, b.msg, b.version, &err);
        EXPECT_EQ(snapshot(), good);
    }
}

// Any half time the message can carry gives a cycle count; beyond an int it saturates.
TEST(ServerParamTest, HalfTimeInCyclesNeverOverflows)
{
    ServerParam params;
    // 214748364 * 10 = 2147483640 still fits an int, whose maximum is 2147483647. One more would
    // give 2147483650, so the result stays at the maximum, and the lowest half time stays at the
    // minimum in the same way.
    const struct {
        const char * msg;
        int cycles;
    } cases[] = {
        { "(server_param (half_time 214748364))", 2147483640 },
        { "(server_param (half_time 214748365))", std::numeric_limits<int>::max() },
        { "(server_param (half_time 2147483647))", std::numeric_limits<int>::max() },
        { "(server_param (half_time -2147483648))", std::numeric_limits<int>::min() },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.msg);
        std::string err;
        EXPECT_TRUE(parseCaptured(params, c.msg, 14.0, &err));
        // The half time itself is a valid int in each row. Only the cycle count is cut, and that
        // happens without a report.
        EXPECT_EQ(err, "");
        EXPECT_EQ(params.actualHalfTime(), c.cycles);
    }
}

// Normal time in cycles: none without halves, the largest int64 once it is beyond any cycle.
TEST(ServerParamTest, NormalTimeInCycles)
{
    ServerParam params;
    constexpr std::int64_t ENDLESS = std::numeric_limits<std::int64_t>::max();
    // Cycles are half time * 10 * halves, so 300 and 2 give 6000. Two negative factors must give 0
    // although their product is positive, so the signs have to be checked one by one. The count
    // for one longest half already exceeds an int, so it cannot be built on the saturated half
    // time. With 429496729 halves the product is 17179869177 below the int64 maximum; one more
    // half adds 21474836470 and passes it.
    const struct {
        const char * msg;
        std::int64_t cycles;
    } cases[] = {
        { "(server_param (half_time 300)(nr_normal_halfs 2))", 6000 },
        { "(server_param (half_time 0)(nr_normal_halfs 2))", 0 },
        { "(server_param (half_time -1)(nr_normal_halfs -2))", 0 },
        { "(server_param (half_time 300)(nr_normal_halfs 0))", 0 },
        { "(server_param (half_time 2147483647)(nr_normal_halfs 1))", 21474836470 },
        { "(server_param (half_time 2147483647)(nr_normal_halfs 429496729))",
            std::int64_t { 2147483647 } * 429496729 * 10 },
        { "(server_param (half_time 2147483647)(nr_normal_halfs 429496730))", ENDLESS },
        { "(server_param (half_time 2147483647)(nr_normal_halfs 2147483647))", ENDLESS },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.msg);
        std::string err;
        EXPECT_TRUE(parseCaptured(params, c.msg, 14.0, &err));
        EXPECT_EQ(params.normalTimeCycles(), c.cycles);
    }
}

// Settings add up from row to row, so the table must keep its order. Each message names only some
// of the inputs, and the derived values must combine those with what earlier messages left.
TEST(ServerParamTest, DerivedValuesAreRecomputedAfterEveryMessage)
{
    ServerParam params;
    struct Case {
        const char * msg;
        double kickable_area;
        double catchable_area;
        double real_speed_max;
        double control_radius_width;
    };
    // The last row shows the carry-over: the player size 0.3 comes from the second row, giving 0.3
    // + 0.1 + 0.6 = 1.0 for kicking and 3 - 0.3 = 2.7 for control. The speed 0.64 is still that of
    // the row before.
    const Case cases[] = {
        // kickable = 0.7 + 0.085 + 0.35; control width = 2 - 0.35
        { "(server_param (player_size 0.35))", 1.135, std::sqrt(4.25), 1.0, 1.65 },
        // 100 * 0.006 / (1 - 0.5) = 1.2, exactly the limit
        { "(server_param (player_size 0.3)(player_decay 0.5))", 1.085, std::sqrt(4.25), 1.2, 1.7 },
        // 100 * 0.006 / 0.4 = 1.5, limited to 1.2
        { "(server_param (player_decay 0.6))", 1.085, std::sqrt(4.25), 1.2, 1.7 },
        // effort_init and max_dash_power enter: 80 * 0.006 * 0.8 / 0.6 = 0.64
        { "(server_param (player_decay 0.4)(effort_init 0.8)(max_dash_power 80))", 1.085,
            std::sqrt(4.25), 0.64, 1.7 },
        // sqrt(1.5^2 + 1^2); ball size and kickable margin enter the kickable area
        { "(server_param (catchable_area_l 1.5)(catchable_area_w 2)(ball_size 0.1)"
          "(kickable_margin 0.6)(control_radius 3))",
            1.0, std::sqrt(3.25), 0.64, 2.7 },
    };
    const ServerParam & sp = params;
    for (const Case & c : cases) {
        SCOPED_TRACE(c.msg);
        std::string err;
        EXPECT_TRUE(parseCaptured(params, c.msg, 14.0, &err));
        EXPECT_EQ(err, "");
        // A tolerance is needed because the decimals in the table and the sums computed from the
        // members may round differently in the last bits.
        EXPECT_NEAR(sp.defaultKickableArea(), c.kickable_area, 1e-12);
        EXPECT_NEAR(sp.catchableArea(), c.catchable_area, 1e-12);
        EXPECT_NEAR(sp.defaultRealSpeedMax(), c.real_speed_max, 1e-12);
        EXPECT_NEAR(sp.controlRadiusWidth(), c.control_radius_width, 1e-12);
    }

    // A message that cannot be split still leaves consistent derived values.
    std::string err;
    EXPECT_FALSE(parseCaptured(params, "(server_param (player_size 0.5", 14.0, &err));
    // Still the area from the last row. Had the player size 0.5 been taken from the unfinished
    // message, it would be 1.2.
    EXPECT_NEAR(sp.defaultKickableArea(), 1.0, 1e-12);
}

// The rate is 1 straight ahead, side_dash_rate at 90 degrees either way and back_dash_rate at 180,
// with straight lines between them. The direction is first brought into the allowed range and onto
// the angle step, so changing a limit or the step changes the rate for the same input.
TEST(ServerParamTest, DashDirRate)
{
    ServerParam params;
    const ServerParam & sp = params;

    // With the default limits (both 0) every direction counts as straight ahead.
    for (double dir : { -180.0, -90.0, 0.0, 45.0, 90.0, 180.0 }) {
        EXPECT_DOUBLE_EQ(sp.dashDirRate(dir), 1.0) << dir;
    }

    struct Case {
        const char * params;
        double dir;
        double rate;
    };
    // Rows without parameters run on the settings of the rows above, so they cannot be moved
    // freely. For -120 with side 0.4 and back 0.7, a third of the way from side to back gives 0.4
    // + 0.3 / 3 = 0.5, the same as the formula in that row.
    const Case cases[] = {
        { "(max_dash_angle 180)(min_dash_angle -180)(dash_angle_step 1)", 0.0, 1.0 },
        { "", 90.0, 0.25 },
        { "", -90.0, 0.25 },
        { "", 180.0, 0.5 },
        { "", -180.0, 0.5 },
        { "", 45.0, 0.625 }, // 0.25 + 0.75 * (1 - 45 / 90)
        { "", 135.0, 0.375 }, // 0.5 - 0.25 * (1 - 45 / 90)
        { "", 200.0, 0.5 }, // limited to 180
        { "", 44.6, 0.625 }, // rounded to the 1-degree step: 45
        { "(dash_angle_step 45)", 30.0, 0.625 }, // uses 45
        { "", 22.5, 1.0 }, // 0.5 steps round to even: 0
        { "", 67.5, 0.25 }, // 1.5 steps round to even: 2 steps = 90
        { "(dash_angle_step 0)", 44.6, 0.25 + 0.75 * (1 - 44.6 / 90) }, // no step
        { "(max_dash_angle 90)(min_dash_angle -90)", 180.0, 0.25 },
        // the real server's rates: side 0.4, back 0.7
        { "(max_dash_angle 180)(min_dash_angle -180)(dash_angle_step 1)"
          "(side_dash_rate 0.4)(back_dash_rate 0.7)",
            45.0, 0.7 },
        { "", 135.0, 0.55 },
        { "", -120.0, 0.7 - 0.3 * (1 - 30.0 / 90) },
        // rates at or below 1e-5 become 1e-5; above 1 they are cut to 1
        { "(side_dash_rate 0)(back_dash_rate 0)", 90.0, 1e-5 },
        { "", 180.0, 1e-5 },
        { "(side_dash_rate 2)", 0.0, 1.0 },
        { "", 90.0, 1.0 },
    };
    for (const Case & c : cases) {
        // Only rows that carry parameters send a message; the others go straight to the check and
        // keep the current settings.
        if (*c.params) {
            std::string err;
            parseCaptured(params, std::string("(server_param ") + c.params + ")", 14.0, &err);
            // Stops the test, because a refused setting would leave all the following rows running
            // on the wrong state.
            ASSERT_EQ(err, "");
        }
        EXPECT_NEAR(sp.dashDirRate(c.dir), c.rate, 1e-12) << c.params << " dir " << c.dir;
    }

    // The power is limited at both ends, here to the default range of -100 to 100, and a value
    // inside the range passes unchanged. The rows above do not alter these limits.
    EXPECT_DOUBLE_EQ(sp.normalizeDashPower(120.0), 100.0);
    EXPECT_DOUBLE_EQ(sp.normalizeDashPower(-120.0), -100.0);
    EXPECT_DOUBLE_EQ(sp.normalizeDashPower(30.0), 30.0);
}

// In this format a value has no name and its place alone decides which member it sets, so the
// table below must follow the exact order of the list. One wrong or missing entry shifts
// everything after it.
TEST(ServerParamTest, OldPositionalFormat)
{
    ServerParam params;
    ServerParam & sp = params;

    // The 103 positions with each member's kind; the two derived members (37, 52) are
    // read too but recomputed afterwards.
    enum Kind { REAL, INT, BOOL };
    using Get = std::function<double()>;
    // The kind decides which test value a position gets, since integers need text without a
    // fraction and booleans have only two values.
    struct Field {
        Kind kind;
        // Empty for the two derived positions. Calling an empty std::function throws, so each use
        // tests it first.
        Get get;
    };
    // clang-format off
    const std::vector<Field> fields = {
        { REAL, [&] { return sp.goalWidth(); } },
        { REAL, [&] { return sp.defaultInertiaMoment(); } },
        { REAL, [&] { return sp.defaultPlayerSize(); } },
        { REAL, [&] { return sp.defaultPlayerDecay(); } },
        { REAL, [&] { return sp.playerRand(); } },
        { REAL, [&] { return sp.playerWeight(); } },
        { REAL, [&] { return sp.defaultPlayerSpeedMax(); } },
        { REAL, [&] { return sp.playerAccelMax(); } },
        { REAL, [&] { return sp.staminaMax(); } },
        { REAL, [&] { return sp.defaultStaminaIncMax(); } },
        { REAL, [&] { return sp.recoverInit(); } },
        { REAL, [&] { return sp.recoverDecThr(); } },
        { REAL, [&] { return sp.recoverMin(); } },
        { REAL, [&] { return sp.recoverDec(); } },
        { REAL, [&] { return sp.effortInit(); } },
        { REAL, [&] { return sp.effortDecThr(); } },
        { REAL, [&] { return sp.effortMin(); } },
        { REAL, [&] { return sp.effortDec(); } },
        { REAL, [&] { return sp.effortIncThr(); } },
        { REAL, [&] { return sp.effortInc(); } },
        { REAL, [&] { return sp.defaultKickRand(); } },
        { BOOL, [&] { return sp.teamActuatorNoise(); } },
        { REAL, [&] { return sp.playerRandFactorL(); } },
        { REAL, [&] { return sp.playerRandFactorR(); } },
        { REAL, [&] { return sp.kickRandFactorL(); } },
        { REAL, [&] { return sp.kickRandFactorR(); } },
        { REAL, [&] { return sp.ballSize(); } },
        { REAL, [&] { return sp.ballDecay(); } },
        { REAL, [&] { return sp.ballRand(); } },
        { REAL, [&] { return sp.ballWeight(); } },
        { REAL, [&] { return sp.ballSpeedMax(); } },
        { REAL, [&] { return sp.ballAccelMax(); } },
        { REAL, [&] { return sp.defaultDashPowerRate(); } },
        { REAL, [&] { return sp.kickPowerRate(); } },
        { REAL, [&] { return sp.defaultKickableMargin(); } },
        { REAL, [&] { return sp.controlRadius(); } },
        { REAL, nullptr }, // control radius width
        { REAL, [&] { return sp.maxPower(); } },
        { REAL, [&] { return sp.minPower(); } },
        { REAL, [&] { return sp.maxMoment(); } },
        { REAL, [&] { return sp.minMoment(); } },
        { REAL, [&] { return sp.maxNeckMoment(); } },
        { REAL, [&] { return sp.minNeckMoment(); } },
        { REAL, [&] { return sp.maxNeckAngle(); } },
        { REAL, [&] { return sp.minNeckAngle(); } },
        { REAL, [&] { return sp.visibleAngle(); } },
        { REAL, [&] { return sp.visibleDistance(); } },
        { REAL, [&] { return sp.windDir(); } },
        { REAL, [&] { return sp.windForce(); } },
        { REAL, [&] { return sp.windAngle(); } },
        { REAL, [&] { return sp.windRand(); } },
        { REAL, nullptr }, // kickable area
        { REAL, [&] { return sp.catchAreaL(); } },
        { REAL, [&] { return sp.catchAreaW(); } },
        { REAL, [&] { return sp.catchProbability(); } },
        { INT, [&] { return sp.goalieMaxMoves(); } },
        { REAL, [&] { return sp.cornerKickMargin(); } },
        { REAL, [&] { return sp.offsideActiveAreaSize(); } },
        { BOOL, [&] { return sp.windNone(); } },
        { BOOL, [&] { return sp.useWindRandom(); } },
        { INT, [&] { return sp.coachSayCountMax(); } },
        { INT, [&] { return sp.coachSayMsgSize(); } },
        { INT, [&] { return sp.clangWinSize(); } },
        { INT, [&] { return sp.clangDefineWin(); } },
        { INT, [&] { return sp.clangMetaWin(); } },
        { INT, [&] { return sp.clangAdviceWin(); } },
        { INT, [&] { return sp.clangInfoWin(); } },
        { INT, [&] { return sp.clangMessDelay(); } },
        { INT, [&] { return sp.clangMessPerCycle(); } },
        { INT, [&] { return sp.halfTime(); } },
        { INT, [&] { return sp.simulatorStep(); } },
        { INT, [&] { return sp.sendStep(); } },
        { INT, [&] { return sp.recvStep(); } },
        { INT, [&] { return sp.senseBodyStep(); } },
        { INT, [&] { return sp.lcmStep(); } },
        { INT, [&] { return sp.playerSayMsgSize(); } },
        { INT, [&] { return sp.playerHearMax(); } },
        { INT, [&] { return sp.playerHearInc(); } },
        { INT, [&] { return sp.playerHearDecay(); } },
        { INT, [&] { return sp.catchBanCycle(); } },
        { INT, [&] { return sp.slowDownFactor(); } },
        { BOOL, [&] { return sp.useOffside(); } },
        { BOOL, [&] { return sp.kickoffOffside(); } },
        { REAL, [&] { return sp.offsideKickMargin(); } },
        { REAL, [&] { return sp.audioCutDist(); } },
        { REAL, [&] { return sp.distQuantizeStep(); } },
        { REAL, [&] { return sp.landmarkDistQuantizeStep(); } },
        { REAL, [&] { return sp.dirQuantizeStep(); } },
        { REAL, [&] { return sp.distQuantizeStepL(); } },
        { REAL, [&] { return sp.distQuantizeStepR(); } },
        { REAL, [&] { return sp.landmarkDistQuantizeStepL(); } },
        { REAL, [&] { return sp.landmarkDistQuantizeStepR(); } },
        { REAL, [&] { return sp.dirQuantizeStepL(); } },
        { REAL, [&] { return sp.dirQuantizeStepR(); } },
        { BOOL, [&] { return sp.coachMode(); } },
        { BOOL, [&] { return sp.coachWithRefereeMode(); } },
        { BOOL, [&] { return sp.useOldCoachHear(); } },
        { INT, [&] { return sp.coachSendViStep(); } },
        { INT, [&] { return sp.startGoalL(); } },
        { INT, [&] { return sp.startGoalR(); } },
        { BOOL, [&] { return sp.fullstateL(); } },
        { BOOL, [&] { return sp.fullstateR(); } },
        { INT, [&] { return sp.dropBallTime(); } },
    };
    // clang-format on
    ASSERT_EQ(fields.size(), 103u);

    // Restores the positional-only members too when the test ends.
    std::ostringstream original;
    original.precision(17);
    original << "(server_param";
    for (const Field & f : fields) {
        // The derived positions are sent as 0 to hold their place; leaving them out would move
        // every later value forward by one or two.
        original << ' ' << (f.get ? f.get() : 0.0);
    }
    original << ')';

    // Distinct values per position: k + 0.25 for reals, 1000 + k for integers, and
    // booleans flipped from their current value.
    std::vector<double> before;
    std::vector<double> values;
    // The default precision of six digits is enough here: the longest values, such as 102.25 or
    // 1102, are written in full.
    std::ostringstream full;
    full << "(server_param";
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const Field & f = fields[k];
        // Keeps the value from before any message, for checking the positions that the short
        // message does not reach.
        before.push_back(f.get ? f.get() : 0.0);
        if (f.kind == BOOL) {
            // A boolean cannot carry a number of its own, so it gets the opposite of its current
            // value, which shows that the position was written.
            values.push_back(before.back() != 0.0 ? 0.0 : 1.0);
        } else {
            // The value tells the position it belongs to: with k counted from 0, the real at k =
            // 34 gets 34.25 and the integer at k = 55 gets 1055. A mismatch in a failed check thus
            // points to the place the value came from.
            values.push_back(f.kind == INT ? 1000.0 + k : k + 0.25);
        }
        full << ' ' << values.back();
    }
    full << ')';
    auto valueAt = [&](const std::size_t k) { return values[k]; };

    // A message that ends after 50 values sets those 50 and reports failure.
    {
        std::ostringstream shortmsg;
        shortmsg << "(server_param";
        for (std::size_t k = 0; k < 50; ++k) {
            shortmsg << ' ' << valueAt(k);
        }
        shortmsg << ')';
        std::string err;
        // Unlike a named message that breaks off, a short list keeps the values already read.
        // Nothing is reported, so the return value is the only sign that the list was incomplete.
        EXPECT_FALSE(parseCaptured(params, shortmsg.str(), 7.0, &err));
        EXPECT_EQ(err, "");
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (fields[k].get) {
                // Exact comparison works because quarters and whole numbers of this size have an
                // exact binary form. From index 50 on the members must still hold their earlier
                // values.
                EXPECT_EQ(fields[k].get(), k < 50 ? valueAt(k) : before[k]) << "position " << k + 1;
            }
        }
        // derived from the new values: kickable margin 34.25 + ball size 26.25 + size 2.25
        EXPECT_DOUBLE_EQ(sp.defaultKickableArea(), 34.25 + 26.25 + 2.25);
        // Position 37 is within the 50 values and was sent as 36.25, yet the result must be 33,
        // which shows that the value read there is replaced by the derived one.
        EXPECT_DOUBLE_EQ(sp.controlRadiusWidth(), 35.25 - 2.25);
    }

    // The whole list sets every position and succeeds.
    std::string err;
    EXPECT_TRUE(parseCaptured(params, full.str(), 7.0, &err));
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (fields[k].get) {
            EXPECT_EQ(fields[k].get(), valueAt(k)) << "position " << k + 1;
        }
    }
    // The full list also reaches position 52 and sends 51.25 for this area; the recomputed 62.75
    // must win.
    EXPECT_DOUBLE_EQ(sp.defaultKickableArea(), 34.25 + 26.25 + 2.25);

    // A value that is not a number stops reading there.
    EXPECT_FALSE(parseCaptured(params, "(server_param 1.5 2.5 x 4.5)", 7.0, &err));
    EXPECT_DOUBLE_EQ(sp.goalWidth(), 1.5);
    EXPECT_DOUBLE_EQ(sp.defaultInertiaMoment(), 2.5);
    // The unreadable third value leaves the player size at 2.25 from the full list, and the 4.5
    // after it must not slip into its place.
    EXPECT_DOUBLE_EQ(sp.defaultPlayerSize(), valueAt(2));

    // Parameters outside the old list are not touched by it.
    EXPECT_DOUBLE_EQ(sp.maxDashPower(), 100.0);

    // Sends back the values saved at the start, which also proves that a complete list of ordinary
    // values is accepted. The zeros at the two derived positions do no harm, since those members
    // are computed again.
    EXPECT_TRUE(parseCaptured(params, original.str(), 7.0, &err));
}
