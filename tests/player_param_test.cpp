/*
 * Checks how a PlayerParam takes its values from player_param messages and what it keeps when a
 * message is partial, malformed or out of range. Each test starts from a default-constructed
 * object and feeds it text through one helper, which returns the parse result and hands back the
 * reported text in err. Messages accumulate: a parameter that a message does not set keeps its
 * value from the message before, so the order of calls within a test matters. The version passed
 * along goes with the syntax: the tests use name and value pairs from 8.0 up and bare positional
 * values at 7.0.
 */
#include <vorsk/common/player_param.h>
#include <vorsk/param/param_map.h>

#include <support/fixture_lines.h>
#include <support/param_text.h>

#include <gtest/gtest.h>

#include <string>

using namespace vorsk;

namespace {

bool parseCaptured(
    PlayerParam & params, const std::string & msg, const double version, std::string * err)
{
    // The qualification is needed: an unqualified call would find this function itself and recurse
    // without end.
    return vorsk_test::parseCaptured(params, msg, version, err);
}

} // namespace

TEST(PlayerParamTest, Defaults)
{
    const PlayerParam pp;
    EXPECT_EQ(pp.paramMap().groupName(), "player_param");
    // Counts the whole map, so adding or removing a parameter must change this number too.
    EXPECT_EQ(pp.paramMap().parameters().size(), 29u);
    EXPECT_EQ(pp.playerTypes(), 7);
    EXPECT_EQ(pp.subsMax(), 3);
    EXPECT_EQ(pp.ptMax(), 3);
    EXPECT_TRUE(pp.allowMultDefaultType());
    EXPECT_DOUBLE_EQ(pp.playerDecayDeltaMax(), 0.2);
    EXPECT_DOUBLE_EQ(pp.newStaminaIncMaxDeltaFactor(), -10000.0);
    EXPECT_EQ(pp.randomSeed(), -1);
}

TEST(PlayerParamTest, RealServerMessage)
{
    PlayerParam params;
    const auto lines
        = vorsk_test::realServerLinesStartingWith("init-and-params.txt", "(player_param ");
    // Must be an ASSERT: with no matching line, front() below would be undefined behaviour.
    ASSERT_EQ(lines.size(), 1u);

    std::string err;
    EXPECT_TRUE(parseCaptured(params, lines.front(), 14.0, &err));
    EXPECT_EQ(err, "");

    const PlayerParam & pp = params;
    EXPECT_EQ(pp.playerTypes(), 18);
    // Equal to the default of 3, so this alone does not show that the value was read; the 18 types
    // and pt_max 1 around it do differ from their defaults.
    EXPECT_EQ(pp.subsMax(), 3);
    EXPECT_EQ(pp.ptMax(), 1);
    EXPECT_FALSE(pp.allowMultDefaultType());
    EXPECT_EQ(pp.randomSeed(), 11);
    EXPECT_DOUBLE_EQ(pp.effortMaxDeltaFactor(), -0.004);
    EXPECT_DOUBLE_EQ(pp.effortMinDeltaFactor(), -0.004);
    EXPECT_DOUBLE_EQ(pp.extraStaminaDeltaMax(), 50);
    EXPECT_DOUBLE_EQ(pp.kickRandDeltaFactor(), 1);
    EXPECT_DOUBLE_EQ(pp.kickableMarginDeltaMin(), -0.1);
    EXPECT_DOUBLE_EQ(pp.kickableMarginDeltaMax(), 0.1);
    EXPECT_DOUBLE_EQ(pp.newDashPowerRateDeltaMin(), -0.0012);
    EXPECT_DOUBLE_EQ(pp.newDashPowerRateDeltaMax(), 0.0008);
    EXPECT_DOUBLE_EQ(pp.newStaminaIncMaxDeltaFactor(), -6000);
    EXPECT_DOUBLE_EQ(pp.playerDecayDeltaMin(), -0.1);
    EXPECT_DOUBLE_EQ(pp.playerDecayDeltaMax(), 0.1);
    EXPECT_DOUBLE_EQ(pp.playerSizeDeltaFactor(), -100);
    EXPECT_DOUBLE_EQ(pp.inertiaMomentDeltaFactor(), 25);
}

TEST(PlayerParamTest, PartialMessagesAndBooleanForms)
{
    PlayerParam params;
    const PlayerParam & pp = params;
    std::string err;

    EXPECT_TRUE(parseCaptured(params, "(player_param (player_types 18))", 8.0, &err));
    EXPECT_EQ(pp.playerTypes(), 18);
    // Not named in the message, so both limits stay at their default of 3.
    EXPECT_EQ(pp.subsMax(), 3);
    EXPECT_EQ(pp.ptMax(), 3);

    // The expected values alternate, starting opposite to the default of true. A word that was
    // ignored would leave the previous value standing and fail its check.
    const std::pair<const char *, bool> words[] = { { "0", false }, { "1", true },
        { "false", false }, { "on", true }, { "no", false }, { "yes", true } };
    for (const auto & w : words) {
        EXPECT_TRUE(parseCaptured(params,
            std::string("(player_param (allow_mult_default_type ") + w.first + "))", 14.0, &err));
        EXPECT_EQ(err, "");
        EXPECT_EQ(pp.allowMultDefaultType(), w.second) << w.first;
    }
}

// A good message, then every kind of bad one: what the good one set stays, value for value.
TEST(PlayerParamTest, BadMessagesAfterAGoodOneChangeNothing)
{
    PlayerParam params;
    const auto messages
        = vorsk_test::realServerLinesStartingWith("init-and-params.txt", "(player_param ");
    ASSERT_EQ(messages.size(), 1u);
    std::string err;
    ASSERT_TRUE(parseCaptured(params, messages.front(), 14.0, &err));
    const std::string good = vorsk_test::paramValues(params);
    // With values equal to the defaults, a parse that reset everything would go unnoticed in the
    // comparisons below.
    ASSERT_EQ(params.playerTypes(), 18); // the message differs from the defaults

    // The first two break off after a well-formed player_types 3, so they catch a parser that
    // stores values before it has seen the whole message.
    const struct {
        const char * msg;
        double version;
    } bad[] = {
        { "(player_param (player_types 3)(subs_max 9)(pt_max", 14.0 },
        { "(player_param (player_types 3)(subs_max \"9)", 14.0 },
        { "(player_param (player_types x)(subs_max 1.5)(allow_mult_default_type maybe))", 14.0 },
        { "(player_param)", 14.0 },
        { "\x7f\x01(player_param (player_types 3))", 14.0 },
        { "(player_param x 1 2)", 7.0 },
        { "(player_param", 7.0 },
    };
    for (const auto & b : bad) {
        SCOPED_TRACE(b.msg);
        // The result is deliberately left unchecked; only the values matter here. The same object
        // goes through all cases, so each one starts from what the previous ones left.
        parseCaptured(params, b.msg, b.version, &err);
        EXPECT_EQ(vorsk_test::paramValues(params), good);
    }
}

TEST(PlayerParamTest, OldPositionalFormat)
{
    PlayerParam params;
    const PlayerParam & pp = params;
    std::string err;

    // 19 values: three counts, then the 16 ranges from player_speed_max_delta_min on.
    EXPECT_TRUE(parseCaptured(params,
        "(player_param 18 4 2 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.1 "
        "1.2 1.3 1.4 1.5 1.6)",
        7.0, &err));
    EXPECT_EQ(err, "");
    EXPECT_EQ(pp.playerTypes(), 18);
    EXPECT_EQ(pp.subsMax(), 4);
    EXPECT_EQ(pp.ptMax(), 2);
    // The ranges rise by 0.1 per position, so the nth range must hold n × 0.1: the third 0.3, the
    // ninth 0.9, the sixteenth 1.6. A parameter read one place off shows at once.
    EXPECT_DOUBLE_EQ(pp.playerSpeedMaxDeltaMin(), 0.1);
    EXPECT_DOUBLE_EQ(pp.staminaIncMaxDeltaFactor(), 0.3);
    EXPECT_DOUBLE_EQ(pp.playerSizeDeltaFactor(), 0.9);
    EXPECT_DOUBLE_EQ(pp.kickableMarginDeltaMin(), 1.0);
    EXPECT_DOUBLE_EQ(pp.effortMaxDeltaFactor(), 1.5);
    EXPECT_DOUBLE_EQ(pp.effortMinDeltaFactor(), 1.6);
    EXPECT_TRUE(pp.allowMultDefaultType()); // not part of the old format
    EXPECT_EQ(pp.randomSeed(), -1);

    // A non-numeric 5th value: the counts and the first range are set, the rest kept.
    EXPECT_FALSE(parseCaptured(params, "(player_param 9 5 6 0.7 x 0.9)", 7.0, &err));
    EXPECT_EQ(err, "");
    // Positional values are stored as they are read, so those before the bad one remain although
    // the parse fails.
    EXPECT_EQ(pp.playerTypes(), 9);
    EXPECT_EQ(pp.subsMax(), 5);
    EXPECT_EQ(pp.ptMax(), 6);
    EXPECT_DOUBLE_EQ(pp.playerSpeedMaxDeltaMin(), 0.7);
    // Still 0.2 from the first message, since x stood in its place. The 0.9 after x is not taken
    // either: the next check finds the earlier 0.3.
    EXPECT_DOUBLE_EQ(pp.playerSpeedMaxDeltaMax(), 0.2);
    EXPECT_DOUBLE_EQ(pp.staminaIncMaxDeltaFactor(), 0.3);
}

// Lists are sized by the number of types and the uses of each: a hostile count is lowered
// to what a team can use and a server can announce, said once per message, and every other
// parameter of the message is kept.
TEST(PlayerParamTest, CountsBeyondWhatATeamCanUseAreBounded)
{
    PlayerParam params;
    const PlayerParam & pp = params;
    // 2147483647 is the largest 32-bit signed integer, so it can still be read as an int and has
    // to be caught by the limit, not by the number parsing.
    const std::string pt_max_line
        = "player_param: pt_max 2147483647 is more than any team can use; 11 is used\n";
    const std::string types_line = "player_param: player_types 2147483647 is more than a server "
                                   "can announce; 65535 is used\n";
    struct Case {
        const char * msg;
        double version;
        bool ok;
        int player_types;
        int pt_max;
        std::string err;
    };
    // The second case fails because only 4 of the 19 positional values are there, yet its counts
    // are lowered and reported. It also gives player_types before pt_max, while the report keeps
    // pt_max first. The next two sit exactly on the limits, which is silent, and one above them,
    // which is not. The last shows that only the upper side is bounded: -1 and 0 are stored
    // unchanged.
    const Case cases[] = {
        { "(player_param (pt_max 2147483647)(player_types 2147483647)(subs_max 5)"
          "(allow_mult_default_type 0)(random_seed 9))",
            14.0, true, 65535, 11, pt_max_line + types_line },
        { "(player_param 2147483647 5 2147483647 0.1)", 7.0, false, 65535, 11,
            pt_max_line + types_line },
        { "(player_param (pt_max 11)(player_types 65535))", 14.0, true, 65535, 11, "" },
        { "(player_param (pt_max 12)(player_types 65536))", 14.0, true, 65535, 11,
            "player_param: pt_max 12 is more than any team can use; 11 is used\n"
            "player_param: player_types 65536 is more than a server can announce; 65535 is "
            "used\n" },
        { "(player_param (pt_max -1)(player_types 0))", 14.0, true, 0, -1, "" },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.msg);
        std::string err;
        EXPECT_EQ(parseCaptured(params, c.msg, c.version, &err), c.ok);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(pp.playerTypes(), c.player_types);
        EXPECT_EQ(pp.ptMax(), c.pt_max);
        // Only the first two messages set subs_max; the later ones must leave the 5 alone.
        EXPECT_EQ(pp.subsMax(), 5);
    }

    // The first message kept its other parameters; a later one without the counts says nothing.
    std::string err;
    ASSERT_TRUE(parseCaptured(params,
        "(player_param (pt_max 2147483647)(player_types 2147483647)(allow_mult_default_type 0)"
        "(random_seed 9)(kick_rand_delta_factor 0.75))",
        14.0, &err));
    EXPECT_FALSE(pp.allowMultDefaultType());
    EXPECT_EQ(pp.randomSeed(), 9);
    // The telling check of the three: the loop's first message had already set the other two to
    // these values, while 0.75 can only come from this message.
    EXPECT_DOUBLE_EQ(pp.kickRandDeltaFactor(), 0.75);
    EXPECT_TRUE(parseCaptured(params, "(player_param (random_seed 10))", 14.0, &err));
    // The call before had two lowered counts to report, so this also relies on the helper
    // replacing the text in err instead of appending to it.
    EXPECT_EQ(err, "");
    EXPECT_EQ(pp.ptMax(), 11);
    EXPECT_EQ(pp.playerTypes(), 65535);
}
