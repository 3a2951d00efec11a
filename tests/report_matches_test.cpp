// The matches a log holds and the protocol each is read with: the coach's own record of its
// version, what the form of the server's messages tells without one, and which facts a
// match's parameter messages tell (a protocol-7 server's hold fewer).
#include <support/fixture_lines.h>
#include <support/world_feed.h>

#include <log_matches.h>
#include <log_text.h>
#include <match_replay.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace vorsk_report;
using vorsk::Vector2D;

namespace {

// A failed load is reported with the error text but does not stop the test, so the checks after it
// run on whatever the log then holds.
void assign(LogText & log, const std::string & text)
{
    std::string error;
    EXPECT_TRUE(log.assign(text, "test", &error)) << error;
}

// Every line gets its newline, the last one too. The comparison with matches[1].text() below is
// exact, so this ending is part of what is expected.
std::string join(const std::vector<std::string> & lines)
{
    std::string text;
    for (const std::string & l : lines) {
        text += l + '\n';
    }
    return text;
}

TEST(ReportMatches, TheVersionOfTheCoachsRecord)
{
    // A version of 0.0 stands for a line that gives no usable version, whatever the reason.
    struct Case {
        const char * line;
        double version;
    };
    // The version has to be the first group after offline_log: with (team Us) before it the result
    // is 0.0, while groups after it do no harm. Extra spaces are accepted and fractions kept, so
    // 13.5 stays 13.5. A number out of range, a word in place of a number and a line cut before
    // its brackets close all give 0.0.
    const Case cases[] = {
        { "(offline_log (version 14))", 14.0 },
        { "(offline_log (version 7))", 7.0 },
        { "(offline_log (version 13.5) (team Us) (started 2026))", 13.5 },
        { "(offline_log  (version  9 ))", 9.0 },
        { "(offline_log (version 15))", 0.0 }, // no version the coach registers with
        { "(offline_log (version 0))", 0.0 },
        { "(offline_log (version x))", 0.0 },
        { "(offline_log (version 14", 0.0 },
        { "(offline_log (team Us) (version 14))", 0.0 },
        { "(init l ok)", 0.0 },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(recordedVersion(c.line), c.version) << c.line;
    }
}

TEST(ReportMatches, EachMatchBeginsWithItsRecordOrItsInitReply)
{
    const std::string view = "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))";
    struct Case {
        const char * what;
        std::vector<std::string> lines;
        std::vector<std::pair<std::size_t, std::size_t>> matches;
    };
    const Case cases[] = {
        { "one match", { "(init l ok)", "(think)", view }, { { 0, 3 } } },
        { "one match with its record", { "(offline_log (version 14))", "(init l ok)", view },
            { { 0, 3 } } },
        { "two, the second without a record", { "(init l ok)", view, "(init r ok)", view },
            { { 0, 2 }, { 2, 4 } } },
        { "two with records",
            { "(offline_log (version 14))", "(init l ok)", view, "(offline_log (version 7))",
                "(init r ok)", view },
            { { 0, 3 }, { 3, 6 } } },
        { "a repeated init reply before the match is the same registration",
            { "(init l ok)", "(server_param (half_time 3))", "(init l ok)", view }, { { 0, 4 } } },
        { "a record written twice before its init reply",
            { "(offline_log (version 14))", "(offline_log (version 7))", "(init l ok)", view },
            { { 0, 4 } } },
        { "a record after a cut match",
            { "(offline_log (version 14))", "(init l ok)", "(offline_log (version 14))",
                "(init l ok)", view },
            { { 0, 2 }, { 2, 5 } } },
    };
    for (const Case & c : cases) {
        LogText log;
        assign(log, join(c.lines));
        const std::vector<MatchSlice> matches = matchesIn(log);
        // Collecting the bounds as pairs lets one comparison check the number of matches and their
        // limits, and print both lists when they differ.
        std::vector<std::pair<std::size_t, std::size_t>> got;
        for (const MatchSlice & m : matches) {
            got.emplace_back(m.first_, m.end_);
        }
        EXPECT_EQ(got, c.matches) << c.what;
    }
    // Index 3 is the case "two with records". A case inserted before it in the table moves it, and
    // the numbers used below would no longer fit.
    LogText two;
    assign(two, join(cases[3].lines));
    const std::vector<MatchSlice> matches = matchesIn(two);
    // This has to be fatal, because the lines below index matches[1].
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[1].text(two), join({ cases[3].lines.begin() + 3, cases[3].lines.end() }));
    EXPECT_EQ(matches[1].protocol_.version_, 7.0);
    EXPECT_EQ(matches[1].protocol_.source_, ProtocolVersion::RECORDED);
    EXPECT_FALSE(matches[1].whole(two));
}

// INFERRED is expected where the parameters are positional and a view is there to tell 6 from 7.
// Where the messages leave the question open, a version is still given, but as ASSUMED.
TEST(ReportMatches, WithoutARecordTheFormOfTheMessagesTellsOlderProtocols)
{
    const std::string named = "(server_param (half_time 300)(synch_mode 1))";
    const std::string positional = "(server_param 14.02 5 0.3 0.4)";
    // The two views differ just in how they name objects: the short g and b go with protocol 7,
    // the full goal and ball with protocol 6.
    const std::string newer_view = "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))";
    const std::string older_view
        = "(see_global 0 ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball) 0 0 0 0))";
    struct Case {
        std::vector<std::string> lines;
        double version;
        ProtocolVersion::Source source;
    };
    // Positional parameters alone give 7 and named ones 14, both assumed. With no parameters at
    // all the answer is 14 as well. The last case has a record, but 99 is not accepted as a
    // version, so the messages decide as if the record were absent: positional with the short
    // names gives an inferred 7.
    const Case cases[] = {
        { { "(init l ok)", positional, newer_view }, 7.0, ProtocolVersion::INFERRED },
        { { "(init l ok)", positional, older_view }, 6.0, ProtocolVersion::INFERRED },
        { { "(init l ok)", positional }, 7.0, ProtocolVersion::ASSUMED },
        { { "(init l ok)", named, newer_view }, 14.0, ProtocolVersion::ASSUMED },
        { { "(init l ok)", "(think)" }, 14.0, ProtocolVersion::ASSUMED },
        { { "(offline_log (version 99))", "(init l ok)", positional, newer_view }, 7.0,
            ProtocolVersion::INFERRED },
    };
    for (const Case & c : cases) {
        LogText log;
        assign(log, join(c.lines));
        const std::vector<MatchSlice> matches = matchesIn(log);
        // Fatal because matches[0] is read next. Each case has at least two lines, so lines[1] is
        // there to print.
        ASSERT_EQ(matches.size(), 1u) << c.lines[1];
        EXPECT_EQ(matches[0].protocol_.version_, c.version) << c.lines[1];
        EXPECT_EQ(matches[0].protocol_.source_, c.source) << c.lines[1];
        // A version that was not recorded comes with a note, whether it was inferred or assumed.
        EXPECT_FALSE(matches[0].protocol_.note_.empty());
    }
}

// ---- a protocol-7 match, replayed ---------------------------------------------------

//! The parameters of the positional form, in its order; "=..." are values it holds that
//! have no name of their own, worked out from named ones or fixed.
const char * const SERVER_PARAM_V7[] = { "goal_width", "inertia_moment", "player_size",
    "player_decay", "player_rand", "player_weight", "player_speed_max", "player_accel_max",
    "stamina_max", "stamina_inc_max", "recover_init", "recover_dec_thr", "recover_min",
    "recover_dec", "effort_init", "effort_dec_thr", "effort_min", "effort_dec", "effort_inc_thr",
    "effort_inc", "kick_rand", "team_actuator_noise", "prand_factor_l", "prand_factor_r",
    "kick_rand_factor_l", "kick_rand_factor_r", "ball_size", "ball_decay", "ball_rand",
    "ball_weight", "ball_speed_max", "ball_accel_max", "dash_power_rate", "kick_power_rate",
    "kickable_margin", "control_radius", "=control_radius_width", "maxpower", "minpower",
    "maxmoment", "minmoment", "maxneckmoment", "minneckmoment", "maxneckang", "minneckang",
    "visible_angle", "visible_distance", "wind_dir", "wind_force", "wind_ang", "wind_rand",
    "=kickable_area", "catchable_area_l", "catchable_area_w", "catch_probability",
    "goalie_max_moves", "ckick_margin", "offside_active_area_size", "wind_none", "wind_random",
    "say_coach_cnt_max", "say_coach_msg_size", "clang_win_size", "clang_define_win",
    "clang_meta_win", "clang_advice_win", "clang_info_win", "clang_mess_delay",
    "clang_mess_per_cycle", "half_time", "simulator_step", "send_step", "recv_step",
    "sense_body_step", "=300", "say_msg_size", "hear_max", "hear_inc", "hear_decay",
    "catch_ban_cycle", "slow_down_factor", "use_offside", "forbid_kick_off_offside",
    "offside_kick_margin", "audio_cut_dist", "quantize_step", "quantize_step_l", "=0.1", "=0.1",
    "=0.1", "=0.01", "=0.01", "=0.1", "=0.1", "coach", "coach_w_referee", "old_coach_hear",
    "send_vi_step", "start_goal_l", "start_goal_r", "fullstate_l", "fullstate_r",
    "drop_ball_time" };
// The order is the meaning here: positional() writes bare values in this order, so two names
// swapped would put each value in the other's place without any error from this code.
const char * const PLAYER_PARAM_V7[]
    = { "player_types", "subs_max", "pt_max", "player_speed_max_delta_min",
          "player_speed_max_delta_max", "stamina_inc_max_delta_factor", "player_decay_delta_min",
          "player_decay_delta_max", "inertia_moment_delta_factor", "dash_power_rate_delta_min",
          "dash_power_rate_delta_max", "player_size_delta_factor", "kickable_margin_delta_min",
          "kickable_margin_delta_max", "kick_rand_delta_factor", "extra_stamina_delta_min",
          "extra_stamina_delta_max", "effort_max_delta_factor", "effort_min_delta_factor" };
const char * const PLAYER_TYPE_V7[] = { "id", "player_speed_max", "stamina_inc_max", "player_decay",
    "inertia_moment", "dash_power_rate", "player_size", "kickable_margin", "kick_rand",
    "extra_stamina", "effort_max", "effort_min" };

//! The named values of a message of the current form.
std::map<std::string, std::string> namedValues(const std::string & message)
{
    // Each group is read as "(name value)". In "(server_param (half_time 3))" the bracket is at
    // 14, the space at 24 and the closing bracket at 26, which gives the name half_time and the
    // value 3. The groups must hold a space and no brackets of their own. If a name comes twice,
    // the last value stays.
    std::map<std::string, std::string> values;
    // The search starts at 1 to step over the bracket that opens the message itself.
    for (std::size_t open = message.find('(', 1); open != std::string::npos;
         open = message.find('(', open + 1)) {
        const std::size_t space = message.find(' ', open);
        const std::size_t close = message.find(')', space);
        values[message.substr(open + 1, space - open - 1)]
            = message.substr(space + 1, close - space - 1);
    }
    return values;
}

// Rewrites a message of named groups as bare values in the given order. N is deduced from the
// array, so a list can grow without a count to keep in step.
template <std::size_t N>
std::string positional(const std::string & message, const char * const (&order)[N])
{
    // A map that can be changed, because looking up a name that the message lacks adds it with an
    // empty value.
    std::map<std::string, std::string> v = namedValues(message);
    // std::stod throws on an empty string, so the names used in the sums below must be in the
    // message.
    const auto number = [&v](const char * name) { return std::stod(v[name]); };
    std::string out = message.substr(0, message.find(' '));
    for (const char * name : order) {
        std::string value = v[name];
        // With control_radius 2 and player_size 0.3, "=control_radius_width" becomes 1.700000, the
        // six decimals coming from std::to_string. Text that matches neither sum is written as it
        // stands, so "=300" gives 300.
        if (name[0] == '=') {
            const std::string what = name + 1;
            value = what == "control_radius_width"
                ? std::to_string(number("control_radius") - number("player_size"))
                : what == "kickable_area" ? std::to_string(
                      number("kickable_margin") + number("ball_size") + number("player_size"))
                                          : what;
        }
        // A missing value is written as 0 and not skipped: values are told apart by place alone,
        // so a gap would shift all that follow.
        out += " " + (value.empty() ? std::string("0") : value);
    }
    return out + ")";
}

//! The real server's opening, as a server talking protocol 7 would send it.
std::vector<std::string> protocol7Opening()
{
    std::vector<std::string> lines;
    for (const std::string & l : vorsk_test::realServerLines("init-and-params.txt")) {
        // Calling rfind with position 0 tests the start of the line and nothing further. Lines of
        // other kinds, such as the init reply, pass through unchanged and in their old order.
        if (l.rfind("(server_param ", 0) == 0) {
            lines.push_back(positional(l, SERVER_PARAM_V7));
        } else if (l.rfind("(player_param ", 0) == 0) {
            lines.push_back(positional(l, PLAYER_PARAM_V7));
        } else if (l.rfind("(player_type ", 0) == 0) {
            lines.push_back(positional(l, PLAYER_TYPE_V7));
        } else {
            lines.push_back(l);
        }
    }
    return lines;
}

// Takes lines the whole way from text to match record, so the tests below check what a report
// would be given and not the parsing alone.
class ReportProtocolTest : public testing::Test {
protected:
    MatchRecord replay(const std::vector<std::string> & lines)
    {
        LogText log;
        assign(log, join(lines));
        std::string error;
        const ReplayFile file(log, ourTeamNameIn(log), &error);
        // The gtest ASSERT macros need a function that returns void, and this one returns the
        // record, so failures are reported and the replay goes on.
        EXPECT_TRUE(file.ok()) << error;
        MatchRecord record;
        EXPECT_TRUE(replayLog(file, false, &record, &error)) << error;
        return record;
    }
};

TEST_F(ReportProtocolTest, AProtocol7MatchIsReadWithItsVersionAndItsFacts)
{
    const vorsk_test::ViewPlayer us { vorsk::LEFT, 2, Vector2D(-3, 1), Vector2D(), 0.0, "", false };
    std::vector<std::string> lines = protocol7Opening();
    // The record goes first, at lines[0], where the second half of this test replaces it with
    // another version.
    lines.insert(lines.begin(), "(offline_log (version 7))");
    // Our player 2 changes to type 11 before the view is sent, so the view must already show 11 at
    // index 1, the shirt number less one.
    lines.push_back("(change_player_type 2 11)");
    lines.push_back(vorsk_test::seeGlobalText(1, { Vector2D(4, 5), Vector2D() }, { us }));
    const MatchRecord rec = replay(lines);

    EXPECT_EQ(rec.protocol_.version_, 7.0);
    EXPECT_EQ(rec.protocol_.source_, ProtocolVersion::RECORDED);
    const ParamReceipt & r = rec.facts_.receipt_;
    EXPECT_TRUE(r.knows(ParamReceipt::HALF_TIME | ParamReceipt::SLOW_DOWN
        | ParamReceipt::FREEFORM_COUNT | ParamReceipt::BALL_DECAY | ParamReceipt::PLAYER_TYPES
        | ParamReceipt::SUBS_MAX | ParamReceipt::PT_MAX));
    // Protocol 7 tells neither the number of halves nor the mode nor these limits.
    for (const unsigned fact : { ParamReceipt::NORMAL_HALVES, ParamReceipt::SYNCH_MODE,
             ParamReceipt::FREEFORM_PERIODS, ParamReceipt::MULT_DEFAULT }) {
        // Testing the facts one at a time makes the failure message show which of them was wrongly
        // taken as known.
        EXPECT_FALSE(r.knows(fact)) << fact;
    }
    // The number of types the parameters announce and the list of types that arrived are kept
    // apart. Here both come to 18; the next test loses one message.
    EXPECT_EQ(rec.facts_.player_types_, 18);
    EXPECT_EQ(r.types_received_.size(), 18u);
    ASSERT_EQ(rec.views_.size(), 1u);
    EXPECT_FLOAT_EQ(rec.views_[0].ball_x_, 4.0f);
    EXPECT_EQ(rec.views_[0].our_types_[1], 11);

    // Read as protocol 14, the same messages tell nothing: no default passes for a fact.
    lines[0] = "(offline_log (version 14))";
    const MatchRecord as14 = replay(lines);
    // The whole mask is compared with 0, so one fact taken from a misread message would fail this.
    // That the server_param message arrived is noted separately and stays true.
    EXPECT_EQ(as14.facts_.receipt_.known_, 0u);
    EXPECT_TRUE(as14.facts_.receipt_.server_param_);
}

TEST_F(ReportProtocolTest, LostAndMissingParameterMessages)
{
    std::vector<std::string> lines;
    for (const std::string & l : vorsk_test::realServerLines("init-and-params.txt")) {
        // Two kinds of message are dropped: player_param, and the one player_type whose id is 14.
        // The closing bracket in the prefix makes the id match in full.
        if (l.rfind("(player_param ", 0) != 0 && l.rfind("(player_type (id 14)", 0) != 0) {
            lines.push_back(l);
        }
    }
    const MatchRecord rec = replay(lines);
    const ParamReceipt & r = rec.facts_.receipt_;
    EXPECT_TRUE(r.server_param_);
    EXPECT_FALSE(r.player_param_);
    EXPECT_TRUE(r.knows(ParamReceipt::HALF_TIME | ParamReceipt::NORMAL_HALVES
        | ParamReceipt::SYNCH_MODE | ParamReceipt::FREEFORM_PERIODS));
    // Seventeen types arrived, yet the fact stays unknown, since the player_param message was
    // lost.
    EXPECT_FALSE(r.knows(ParamReceipt::PLAYER_TYPES));
    EXPECT_EQ(r.types_received_.size(), 17u);
    // Of the 18 types, 17 are left; this makes sure the gap is the dropped id 14 and not another
    // one.
    EXPECT_EQ(std::count(r.types_received_.begin(), r.types_received_.end(), 14), 0);
}

} // namespace
