// The team's coach driven by messages in memory, the test playing the server: the first
// substitution, tired players, the broadcast of the opponents' types, the logo upload and
// the start-up options. What the coach prints is read through the reporter it is given.
#include <sample_coach.h>
#include <team_logo.h>

#include <vorsk/coach/coach_audio_sensor.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/common/audio_codec.h>
#include <vorsk/common/audio_memory.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/team_graphic.h>

#include <support/coach_driver.h>
#include <support/match_simulator.h>
#include <support/report_capture.h>
#include <support/say_parsers.h>
#include <support/scratch_dir.h>
#include <support/server_messages.h>
#include <support/stream_capture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using vorsk::GameTime;
using vorsk::ReportStream;
using vorsk::TeamGraphic;
using vorsk_test::CaptureReporter;
using vorsk_test::countOccurrences;
using vorsk_test::fixtureParams;
using vorsk_test::hearReferee;
using vorsk_test::Output;
using vorsk_test::ProcessReportCapture;
using vorsk_test::Reports;
using vorsk_test::seeGlobal;
using vorsk_test::warningReport;

namespace {

//! The team's coach with one change opened for the test.
class PolicyCoach : public SampleCoach {
public:
    using SampleCoach::substituteTo;

    //! The model itself, to put in what the analysis would otherwise take long to find.
    vorsk::GlobalWorldModel & model() { return M_worldmodel; }
};

using Session = vorsk_test::CoachDriver<PolicyCoach>;
using Texts = std::vector<std::string>;
using Edits = std::vector<std::pair<std::string, std::string>>;

//! The lines reported for one stream, each with its newline: what the stream would show.
std::string linesOn(const Reports & reports, const ReportStream stream)
{
    std::string text;
    for (const vorsk_test::CapturedReport & r : reports) {
        if (r.stream_ == stream) {
            text += r.line_ + '\n';
        }
    }
    return text;
}

std::string errLines(const Reports & reports)
{
    return linesOn(reports, ReportStream::ERR);
}

std::string outLines(const Reports & reports)
{
    return linesOn(reports, ReportStream::OUT);
}

bool startsWith(const std::string & text, const std::string & prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

Texts startingWith(const Texts & texts, const std::string & prefix)
{
    Texts selected;
    for (const std::string & t : texts) {
        if (startsWith(t, prefix)) {
            selected.push_back(t);
        }
    }
    return selected;
}

//! The real server's parameter messages with some parameters given other values.
Texts paramsWith(const Edits & edits)
{
    Texts msgs = fixtureParams();
    for (const auto & e : edits) {
        bool found = false;
        for (std::string & m : msgs) {
            const std::string::size_type pos = m.find(e.first);
            if (pos != std::string::npos) {
                m.replace(pos, e.first.size(), e.second);
                found = true;
            }
        }
        EXPECT_TRUE(found) << e.first;
    }
    return msgs;
}

//! The kick-off view without one of our players.
std::string seeGlobalWithout(const long cycle, const int unum)
{
    std::string view = seeGlobal(cycle);
    const std::string entry = " ((p \"Lefties\" " + std::to_string(unum) + ")";
    const std::string::size_type start = view.find(entry);
    const std::string::size_type end = view.find(')', start + entry.size());
    return view.erase(start, end + 1 - start);
}

//! What a teammate says about its stamina recovery (rate 1 is the initial recovery).
std::string hearRecovery(const long cycle, const int unum, const double rate)
{
    return "(hear " + std::to_string(cycle) + " (p \"Lefties\" " + std::to_string(unum) + ") \"r"
        + vorsk::AudioCodec::i().encodePercentageToChar(rate) + "\")";
}

/*!
  A synchronous match from the server's seat: each decide() delivers messages with a
  "(think)" and collects what the coach sends up to its "(done)"; substitutions are
  announced back and logo tiles acknowledged as the server does. What the coach reports
  after its start-up is kept in reports.
*/
class Match {
public:
    //! Outlives the coach, which reports to it.
    CaptureReporter reports;
    Session s;
    //! Tiles the peer does not acknowledge.
    std::set<std::pair<int, int>> unacknowledged;
    //! Answers given once instead of the usual ones (none: the answer is lost).
    std::map<std::string, Texts> instead;

    explicit Match(const Texts & options, const Edits & edits = {})
        : s(options)
    {
        EXPECT_TRUE(s.init_ok);
        s.coach.setReporter(&reports);
        s.registerAs();
        s.deliver(paramsWith(edits));
        s.sent();
        reports.clear();
        EXPECT_EQ(s.coach.context().playerTypes().playerTypeMap().size(), 18u);
    }

    //! One decision; the commands sent for it (and before it), without the "(done)".
    Texts decide(Texts texts)
    {
        texts.push_back("(think)");
        s.deliver(texts);
        Texts commands = s.sent();
        const Texts::iterator done = std::find(commands.begin(), commands.end(), "(done)");
        EXPECT_NE(done, commands.end()) << "the decision was not closed";
        commands.erase(done, commands.end());
        answer(commands);
        return commands;
    }

private:
    void answer(const Texts & commands)
    {
        Texts replies;
        for (const std::string & c : commands) {
            const auto other = instead.find(c);
            if (other != instead.end()) {
                replies.insert(replies.end(), other->second.begin(), other->second.end());
                instead.erase(other);
                continue;
            }
            int unum = 0;
            int type = 0;
            int x = 0;
            int y = 0;
            if (std::sscanf(c.c_str(), "(change_player_type %d %d)", &unum, &type) == 2) {
                replies.push_back("(change_player_type " + std::to_string(unum) + " "
                    + std::to_string(type) + ")");
                replies.push_back("(ok change_player_type " + std::to_string(unum) + " "
                    + std::to_string(type) + ")");
            } else if (std::sscanf(c.c_str(), "(team_graphic (%d %d ", &x, &y) == 2
                && unacknowledged.count({ x, y }) == 0) {
                replies.push_back(
                    "(ok team_graphic " + std::to_string(x) + " " + std::to_string(y) + ")");
            } else if (startsWith(c, "(say ")) {
                replies.push_back("(ok say)");
            }
        }
        if (!replies.empty()) {
            s.deliver(replies);
        }
    }
};

std::string change(const int unum, const int type)
{
    return "(change_player_type " + std::to_string(unum) + " " + std::to_string(type) + ")";
}

/*
  With the real server's 18 types, field players in the order 11, 2, 3, 10, 9, 6, 4, 5, 7,
  8. Type 4 is the fastest (1.046), but type 8 (1.039) lies within 0.01 of it, needs as few
  cycles (7) and costs less stamina per cycle, so 8 goes first; type 0 (1.000) is kept for
  the goalie, and type 1 (0.988, 5 cycles) follows type 3 (1.006).
*/
const Texts FIRST_FIELD = { change(11, 8), change(2, 4), change(3, 3), change(10, 1), change(9, 6),
    change(6, 11), change(4, 7), change(5, 2), change(7, 10), change(8, 9) };

Texts withGoalie(const Texts & field)
{
    Texts all = { change(1, 0) };
    all.insert(all.end(), field.begin(), field.end());
    return all;
}

const char * const TABLE_HEADER = "id speed step inc  power  stam  karea\n";

} // namespace

// ==== the first substitution ===================================================

TEST(SampleCoachFirstSubstitution, FastestTypesInTheFixedOrderAfterTenStoppedCycles)
{
    Match m({});
    for (int stopped = 1; stopped <= 10; ++stopped) {
        EXPECT_EQ(m.decide({ seeGlobal(0) }), Texts()) << stopped;
    }

    m.reports.clear();
    Output output; // given a reporter, the coach prints nothing itself
    const Texts first = m.decide({ seeGlobal(0) });
    output.stop();
    EXPECT_EQ(output.out(), "");
    EXPECT_EQ(output.err(), "");
    EXPECT_EQ(m.s.coach.world().time(), GameTime(0, 11));
    EXPECT_EQ(first, withGoalie(FIRST_FIELD));

    // The type table: a header and one row per type, information on the error stream.
    const Reports said = m.reports.take();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front(),
        vorsk_test::CapturedReport({ "sample_coach", vorsk::Severity::INFO, ReportStream::ERR,
            "id speed step inc  power  stam  karea" }));
    const std::string err = errLines(said);
    EXPECT_TRUE(startsWith(err, TABLE_HEADER)) << err;
    EXPECT_EQ(countOccurrences(err, "\n"), 19u) << err;
    for (const char * row : { " 0 1.000   6  45.0 100.0  55.0  1.085\n",
             " 4 1.046   7  47.3 100.0  52.7  1.023\n", " 8 1.039   7  48.4 100.0  51.6  1.143\n",
             " 17 0.777   5  45.9 100.0  54.1  1.046\n" }) {
        EXPECT_NE(err.find(row), std::string::npos) << row << err;
    }
    const std::string out = outLines(said);
    EXPECT_EQ(countOccurrences(out, "Lefties coach: change player "), 11u);
    EXPECT_NE(out.find("Lefties coach: change player 11 to type 8\n"), std::string::npos);

    // Once only; the server's announcements are in the model.
    EXPECT_EQ(m.decide({ seeGlobal(0) }), Texts());
    EXPECT_EQ(m.s.coach.world().ourPlayerTypeId(11), 8);
    EXPECT_EQ(m.s.coach.world().ourSubstituteCount(), 0); // before kick-off: not counted
    m.decide({ hearReferee(0, "kick_off_l") });
    EXPECT_EQ(m.decide({ seeGlobal(1) }), Texts());
}

TEST(SampleCoachFirstSubstitution, VersionsMissingTeammatesMissingTypesAndTheDefaultType)
{
    const std::string prefix = "Lefties coach: ";
    Texts without_7 = withGoalie(FIRST_FIELD);
    without_7.erase(without_7.begin() + 9, without_7.end()); // 7 is skipped: 8 gets its type
    without_7.push_back(change(8, 10));

    const struct {
        const char * name;
        Texts options;
        Edits edits;
        int missing;
        Texts expected;
        Texts err_lines;
    } cases[] = {
        // Before version 14 the goalie is left to the server.
        { "version 13", { "-v", "13" }, {}, 0, FIRST_FIELD, {} },
        { "teammate 7 absent", {}, {}, 7, without_7,
            { prefix + " teammate 7 does not exist. skip first substitution.\n" } },
        // A type the server announced but never described is reported and left out.
        { "type 18 never arrived", {}, { { "(player_types 18)", "(player_types 19)" } }, 0,
            withGoalie(FIRST_FIELD), { prefix + " could not get the player type 18\n" } },
        // A hostile count: the first few are named, the rest counted, and no time is lost.
        { "65535 types announced", {}, { { "(player_types 18)", "(player_types 65535)" } }, 0,
            withGoalie(FIRST_FIELD),
            { prefix + " could not get the player type 20\n",
                prefix + " could not get the player type ... and 65514 more\n" } },
        // The default type without limit, which the server gives any number of players:
        // within 0.01 of type 3 and as quick to top speed but cheaper in stamina, it is
        // picked for everyone after 11 and 2 (its twelve extra entries outlast the field
        // players), and every one of them gets it, the goalie too.
        { "default type without limit", {},
            { { "(allow_mult_default_type 0)", "(allow_mult_default_type 1)" } }, 0,
            withGoalie({ change(11, 8), change(2, 4), change(3, 0), change(10, 0), change(9, 0),
                change(6, 0), change(4, 0), change(5, 0), change(7, 0), change(8, 0) }),
            {} },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.name);
        Match m(c.options, c.edits);
        const std::string view = c.missing ? seeGlobalWithout(0, c.missing) : seeGlobal(0);
        for (int stopped = 1; stopped <= 10; ++stopped) {
            m.decide({ view });
        }
        m.reports.clear();
        const Texts first = m.decide({ view });
        const Reports said = m.reports.take();
        const std::string err = errLines(said);
        EXPECT_EQ(first, c.expected);
        EXPECT_TRUE(startsWith(err, TABLE_HEADER)) << err;
        for (const std::string & line : c.err_lines) {
            EXPECT_NE(err.find(line), std::string::npos) << line << err;
        }
        // Whatever the planner picks, the rule the coach asks by lets it be given.
        EXPECT_EQ(err.find("cannot change"), std::string::npos) << err;
        EXPECT_EQ(countOccurrences(outLines(said), "Lefties coach: change player "), first.size());
    }
}

TEST(SampleCoachFirstSubstitution, NeverMadeByACoachThatComesAfterKickOff)
{
    Match m({});
    m.decide({ hearReferee(0, "kick_off_l"), seeGlobal(1) });
    Texts sent;
    for (long cycle = 2; cycle <= 14; ++cycle) {
        const Texts commands = m.decide({ seeGlobal(cycle) });
        sent.insert(sent.end(), commands.begin(), commands.end());
    }
    EXPECT_EQ(sent, Texts());
}

TEST(SampleCoachFirstSubstitution, ARefusedOrUnansweredChangeIsMadeGoodBeforeKickOff)
{
    Match m({});
    // Type 4 was given to someone else (its announcement lost); 3's answer is lost.
    m.instead[change(2, 4)] = { "(warning no_left_of_that_type)" };
    m.instead[change(3, 3)] = {};
    for (int stopped = 1; stopped <= 10; ++stopped) {
        m.decide({ seeGlobal(0) });
    }
    ASSERT_EQ(m.decide({ seeGlobal(0) }), withGoalie(FIRST_FIELD));

    // The next candidate for 2 at once, neither the refused type nor the one 3 waits for.
    const Texts replanned = m.decide({ seeGlobal(0) });
    ASSERT_EQ(replanned.size(), 1u);
    int unum = 0;
    int type = 0;
    ASSERT_EQ(std::sscanf(replanned[0].c_str(), "(change_player_type %d %d)", &unum, &type), 2);
    EXPECT_EQ(unum, 2);
    EXPECT_EQ(type, 13) << "the fastest of what is left: 5, 12..17";
    // 3's change is given up after two decisions and asked for again, unchanged.
    EXPECT_EQ(m.decide({ seeGlobal(0) }), Texts({ change(3, 3) }));
    EXPECT_EQ(m.decide({ seeGlobal(0) }), Texts());
    EXPECT_EQ(m.s.coach.world().ourPlayerTypeId(2), 13);
    EXPECT_EQ(m.s.coach.world().ourPlayerTypeId(3), 3);
}

TEST(SampleCoachTiredPlayers, BelowProtocolFourteenTheGoaliesTypeIsNeverGiven)
{
    // The server gives the goalie type 0 at kick-off; among what is left it would be the
    // fastest for a tired player.
    Match m({ "-v", "13" }, { { "(half_time 10)", "(half_time 60)" } });
    for (int stopped = 1; stopped <= 11; ++stopped) {
        m.decide({ seeGlobal(0) });
    }
    m.decide({ hearReferee(0, "kick_off_l"), seeGlobal(1) });
    Texts stoppage = { hearReferee(700, "foul_charge_r"), seeGlobal(700) };
    for (const int unum : { 2, 5, 9 }) {
        stoppage.push_back(hearRecovery(700, unum, 0.5));
    }
    const Texts changes = m.decide(stoppage);
    EXPECT_EQ(changes.size(), 3u);
    for (const std::string & c : changes) {
        EXPECT_EQ(c.find(" 0)"), std::string::npos) << c;
    }
}

// ==== tired players =============================================================

TEST(SampleCoachTiredPlayers, ReplacedDuringStoppagesFromFiveHundredCyclesBeforeTheEnd)
{
    // 2 x 600 cycles of normal time: the check starts at cycle 700. With this lowest
    // recovery, the second highest rate a player can say is exactly the margin below the
    // initial recovery of 1.
    Match m({},
        { { "(half_time 10)", "(half_time 60)" }, { "(recover_min 0.5)", "(recover_min 0.854)" } });
    for (int stopped = 1; stopped <= 11; ++stopped) {
        m.decide({ seeGlobal(0) });
    }
    m.decide({ hearReferee(0, "kick_off_l"), seeGlobal(1) });

    // 2, 5, 9 and 11 say their recovery fell; 4 only to the margin, which is not tired.
    const auto tiredAt = [](const long cycle) {
        Texts texts = { seeGlobal(cycle) };
        for (const int unum : { 2, 5, 9, 11 }) {
            texts.push_back(hearRecovery(cycle, unum, 0.9));
        }
        texts.push_back(hearRecovery(cycle, 4, 72.0 / 73.0));
        return texts;
    };

    Texts at_699 = tiredAt(699);
    at_699.insert(at_699.begin(), hearReferee(699, "foul_charge_l"));
    EXPECT_EQ(m.decide(at_699), Texts()); // too early
    EXPECT_LT(m.s.coach.world().teammate(2)->recovery(), 1.0 - 0.002);
    EXPECT_EQ(m.s.coach.world().teammate(4)->recovery(), 1.0 - 0.002);

    Texts at_700 = tiredAt(700);
    at_700.insert(at_700.begin(), hearReferee(700, "play_on"));
    EXPECT_EQ(m.decide(at_700), Texts()); // the ball is in play

    // The remaining types fastest first, until the three substitutions are used up.
    Texts stopped_700 = tiredAt(700);
    stopped_700.insert(stopped_700.begin(), hearReferee(700, "foul_charge_r"));
    EXPECT_EQ(m.decide(stopped_700), Texts({ change(2, 13), change(5, 16), change(9, 5) }));
    EXPECT_EQ(m.s.coach.world().time(), GameTime(700, 1));
    EXPECT_EQ(m.s.coach.world().ourSubstituteCount(), 3);
    EXPECT_EQ(m.decide(tiredAt(700)), Texts());

    EXPECT_TRUE(m.s.coach.world().teammate(11)->recovery() < 0.998);
    m.reports.clear();
    m.s.coach.substituteTo(11, 12);
    EXPECT_EQ(m.reports.take(),
        Reports({ warningReport("sample_coach",
            "***Warning*** Lefties coach: over the substitution max. cannot change the player 11 "
            "to type 12") }));
    EXPECT_EQ(m.s.sent(), Texts());
}

// A hostile server's normal time, longer than any cycle: its end is never near.
TEST(SampleCoachTiredPlayers, NoneWhenNormalTimeIsBeyondAnyCycle)
{
    Match m({},
        { { "(half_time 10)", "(half_time 1000000000)" },
            { "(nr_normal_halfs 2)", "(nr_normal_halfs 1000000000)" } });
    m.decide({ hearReferee(0, "kick_off_l"), seeGlobal(1) });
    EXPECT_EQ(m.decide({ hearReferee(7, "free_kick_l"), seeGlobal(7), hearRecovery(7, 3, 0.5) }),
        Texts());
}

TEST(SampleCoachTiredPlayers, NoneDuringPenaltiesOrWithoutTiredTeammates)
{
    Match m({});
    m.decide({ hearReferee(0, "kick_off_l"), seeGlobal(1) });
    // Normal time is 200 cycles here, so every stoppage is late enough.
    EXPECT_EQ(m.decide({ hearReferee(5, "foul_charge_l"), seeGlobal(5) }), Texts());
    EXPECT_EQ(
        m.decide({ hearReferee(6, "penalty_setup_l"), seeGlobal(6), hearRecovery(6, 3, 0.5) }),
        Texts());
    EXPECT_EQ(m.decide({ hearReferee(7, "free_kick_l"), seeGlobal(7), hearRecovery(7, 3, 0.5) }),
        Texts({ change(3, 8) }));
}

// ==== the opponents' types ==========================================================

TEST(SampleCoachBroadcast, OnceForEachNewlyDeterminedOpponentWithinTheWindows)
{
    Match m({});
    const auto says = [&m](Texts texts) { return startingWith(m.decide(texts), "(say "); };

    EXPECT_EQ(says({ seeGlobal(0) }), Texts()); // every opponent of the default type
    m.s.deliver({ "(change_player_type 3)" });
    EXPECT_EQ(says({ seeGlobal(0) }), Texts()); // substituted: not known yet

    m.s.coach.model().setPlayerType(vorsk::RIGHT, 3, 7);
    m.reports.clear();
    const Texts told = says({ seeGlobal(0) });
    EXPECT_EQ(told,
        Texts({ "(say (freeform \"(player_types (1 0)(2 0)(3 7)(4 0)(5 0)(6 0)(7 0)(8 0)(9 0)"
                "(10 0)(11 0))\"))" }));
    EXPECT_EQ(m.reports.take(),
        Reports({ { "sample_coach", vorsk::Severity::INFO, ReportStream::OUT,
            "Lefties coach: [0, 3] sent freeform (player_types (1 0)(2 0)(3 7)(4 0)(5 0)(6 0)"
            "(7 0)(8 0)(9 0)(10 0)(11 0))" } }));
    EXPECT_EQ(says({ seeGlobal(0) }), Texts());

    // In play on only within a window: more than 20 cycles after play on began, then the
    // first 10 of every 20. At kick-off the server gave every opponent field player not
    // substituted a type of its own, not told: those are unknown now.
    m.decide({ hearReferee(0, "kick_off_l"), "(hear 1 referee play_on)", seeGlobal(1) });
    m.s.deliver({ "(change_player_type 4)" });
    m.s.coach.model().setPlayerType(vorsk::RIGHT, 4, 5);
    Texts sent;
    m.reports.clear();
    for (long cycle = 2; cycle <= 30; ++cycle) {
        for (const std::string & say : says({ seeGlobal(cycle) })) {
            sent.push_back(std::to_string(cycle) + " " + say);
        }
    }
    EXPECT_EQ(sent,
        Texts({ "22 (say (freeform \"(player_types (1 0)(2 -1)(3 7)(4 5)(5 -1)(6 -1)(7 -1)(8 -1)"
                "(9 -1)(10 -1)(11 -1))\"))" }));
    const std::string err = errLines(m.reports.take());
    EXPECT_EQ(err, "") << "no refusals: the coach waits for the window";
}

TEST(SampleCoachBroadcast, ARefusedBroadcastGoesAgainAtTheNextChance)
{
    Match m({});
    const auto says = [&m](Texts texts) { return startingWith(m.decide(texts), "(say ").size(); };
    const std::string told = "(say (freeform \"(player_types (1 0)(2 0)(3 7)(4 0)(5 0)(6 0)(7 0)"
                             "(8 0)(9 0)(10 0)(11 0))\"))";
    // The play mode changed under the message: the server refuses it.
    m.instead[told] = { "(error cannot_say_freeform_while_playon)" };
    m.s.deliver({ "(change_player_type 3)" });
    m.s.coach.model().setPlayerType(vorsk::RIGHT, 3, 7);
    EXPECT_EQ(says({ seeGlobal(0) }), 1u);
    // Not again while nothing changed, though nothing new is found...
    m.reports.clear();
    EXPECT_EQ(says({ seeGlobal(0) }), 0u);
    EXPECT_EQ(says({ seeGlobal(0) }), 0u);
    // ...but at the next play mode, and then never again once taken.
    EXPECT_EQ(says({ hearReferee(0, "kick_off_l"), seeGlobal(1) }), 1u);
    EXPECT_EQ(says({ seeGlobal(2) }), 0u);
    const std::string err = errLines(m.reports.take());
    EXPECT_EQ(countOccurrences(err, "not sent again while nothing changed"), 1u) << err;
}

TEST(SampleCoachBroadcast, NeverBeyondTheAllowanceOrWithFreeformOff)
{
    const struct {
        const char * name;
        Texts options;
        Edits edits;
        std::size_t says;
    } cases[] = {
        { "allowance of one", {}, { { "(say_coach_cnt_max 128)", "(say_coach_cnt_max 1)" } }, 1 },
        { "free-form off", { "--use_freeform", "off" }, {}, 0 },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.name);
        Match m(c.options, c.edits);
        std::size_t says = 0;
        for (const int unum : { 3, 6, 9 }) {
            m.s.deliver({ "(change_player_type " + std::to_string(unum) + ")" });
            m.s.coach.model().setPlayerType(vorsk::RIGHT, unum, unum + 1);
            says += startingWith(m.decide({ seeGlobal(0) }), "(say ").size();
        }
        EXPECT_EQ(says, c.says);
    }
}

TEST(SampleCoachBroadcast, OpponentFoundByTheAnalysisOfItsMovement)
{
    Match m({});
    std::vector<vorsk::PlayerType> types;
    for (const auto & t : m.s.coach.context().playerTypes().playerTypeMap()) {
        types.push_back(t.second);
    }
    vorsk_test::MatchSimulator sim(types, 7);
    sim.setTeamNames("Lefties", "Righties");
    sim.placeForKickOff();
    std::string view;

    // Opponent 3 comes on as type 7 before kick-off; the server does not say which type.
    sim.setType(vorsk::RIGHT, 3, 7);
    sim.render(0, 14, view);
    m.decide({ view, "(change_player_type 3)" });
    // At kick-off the server gives every other field player the lowest type still free,
    // and tells us only that they changed.
    std::vector<int> truth(vorsk::MAX_PLAYER + 1, 0);
    truth[3] = 7;
    int next_free = 1;
    Texts kick_off = { hearReferee(0, "kick_off_l") };
    for (int unum = 2; unum <= vorsk::MAX_PLAYER; ++unum) {
        if (unum == 3) {
            continue;
        }
        next_free += next_free == 7 ? 1 : 0;
        truth[static_cast<std::size_t>(unum)] = next_free++;
        sim.setType(vorsk::RIGHT, unum, truth[static_cast<std::size_t>(unum)]);
        kick_off.push_back("(change_player_type " + std::to_string(unum) + ")");
    }
    sim.render(1, 14, view);
    kick_off.push_back("(hear 1 referee play_on)");
    kick_off.push_back(view);
    m.decide(kick_off);

    Texts says;
    long cycle = 2;
    const auto play = [&]() {
        sim.step(vorsk_test::MatchSimulator::Play::PLAY_ON, vorsk::NEUTRAL);
        sim.render(cycle, 14, view);
        const Texts s = startingWith(m.decide({ view }), "(say ");
        says.insert(says.end(), s.begin(), s.end());
        ++cycle;
    };
    while (cycle <= 600 && m.s.coach.world().theirPlayerTypeId(3) != 7) {
        play();
    }
    ASSERT_EQ(m.s.coach.world().theirPlayerTypeId(3), 7);
    // Told in the next window at the latest (every 20 cycles with these parameters).
    const long named_at = cycle;
    while (cycle <= named_at + 40
        && (says.empty() || says.back().find("(3 7)") == std::string::npos)) {
        play();
    }
    // Every opponent named is named right; those not found yet are unknown (-1). The
    // others are found on the way, each news told at once.
    ASSERT_FALSE(says.empty());
    for (const std::string & say : says) {
        EXPECT_TRUE(startsWith(say, "(say (freeform \"(player_types (1 ")) << say;
        EXPECT_EQ(countOccurrences(say, ")("), 10u) << say;
        for (int unum = 1; unum <= vorsk::MAX_PLAYER; ++unum) {
            const std::string group = "(" + std::to_string(unum) + " ";
            const std::string::size_type at = say.find(group);
            ASSERT_NE(at, std::string::npos) << unum;
            const int named = std::stoi(say.substr(at + group.size()));
            EXPECT_TRUE(named == -1 || named == truth[static_cast<std::size_t>(unum)])
                << unum << " named " << named << " in " << say;
        }
    }
    EXPECT_NE(says.back().find("(3 7)"), std::string::npos) << says.back();
}

// ==== the logo ======================================================================

namespace {

std::pair<int, int> tileOf(const std::string & command)
{
    int x = -1;
    int y = -1;
    std::sscanf(command.c_str(), "(team_graphic (%d %d ", &x, &y);
    return { x, y };
}

} // namespace

TEST(SampleCoachLogo, LargestKeysFirstUntilTheServerHasEveryTile)
{
    Match m({ "--use_team_graphic", "on" });
    m.unacknowledged = { { 24, 6 }, { 21, 3 } };

    m.reports.clear();
    const Texts first = m.decide({ seeGlobal(0) });
    const std::string out = outLines(m.reports.take());
    ASSERT_EQ(first.size(), 32u);
    std::vector<std::pair<int, int>> expected;
    for (int x = 24; expected.size() < 32; --x) {
        for (int y = 6; y >= 0 && expected.size() < 32; --y) {
            expected.emplace_back(x, y);
        }
    }
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(tileOf(first[i]), expected[i]) << first[i];
    }
    EXPECT_TRUE(startsWith(first.front(), "(team_graphic (24 6 \"8 8 ")) << first.front();
    EXPECT_EQ(out, "Lefties coach: [0, 1] send team_graphic 32 tiles\n");

    // Acknowledged tiles are not sent again; the two refused ones are, first in their turn.
    const Texts second = m.decide({ seeGlobal(0) });
    ASSERT_EQ(second.size(), 32u);
    EXPECT_EQ(tileOf(second[0]), std::make_pair(24, 6));
    EXPECT_EQ(tileOf(second[1]), std::make_pair(21, 3));
    EXPECT_EQ(tileOf(second[2]), std::make_pair(20, 2));

    // Now the server takes them all: every tile of the image, in cycle 0's decisions.
    m.unacknowledged.clear();
    std::set<std::pair<int, int>> tiles;
    for (const Texts * sent : { &first, &second }) {
        for (const std::string & t : *sent) {
            tiles.insert(tileOf(t));
        }
    }
    int decisions = 2;
    while (m.s.coach.teamGraphicOKSet().size() < 175 && decisions < 10) {
        for (const std::string & t : m.decide({ seeGlobal(0) })) {
            tiles.insert(tileOf(t));
        }
        ++decisions;
    }
    EXPECT_EQ(tiles.size(), 175u);
    EXPECT_EQ(m.s.coach.teamGraphicOKSet().size(), 175u);
    EXPECT_EQ(decisions, 6);
    EXPECT_EQ(startingWith(m.decide({ seeGlobal(0) }), "(team_graphic "), Texts());
}

TEST(SampleCoachLogo, OnlyWhileTheClockStandsAtCycleZero)
{
    Match m({ "--use_team_graphic", "on" });
    m.unacknowledged = { { 0, 0 } };
    for (int stopped = 1; stopped <= 8; ++stopped) {
        m.decide({ seeGlobal(0) });
    }
    EXPECT_EQ(m.s.coach.teamGraphicOKSet().size(), 174u);
    const Texts again = startingWith(m.decide({ seeGlobal(0) }), "(team_graphic ");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(tileOf(again.front()), std::make_pair(0, 0));

    EXPECT_EQ(
        startingWith(m.decide({ hearReferee(0, "kick_off_l"), seeGlobal(1) }), "(team_graphic "),
        Texts());
}

TEST(SampleCoachLogo, BuiltInImage)
{
    EXPECT_STREQ(team_logo_xpm[0], "200 56 4 1");
    EXPECT_STREQ(team_logo_xpm[1], "     c #fbfbfdfdfbfb");
    EXPECT_STREQ(team_logo_xpm[2], ".    c #3d3d5252aeae");
    EXPECT_STREQ(team_logo_xpm[3], "*    c #060608083d3d");
    EXPECT_STREQ(team_logo_xpm[4], "/    c #ababb8b8dddd");
    std::set<char> used;
    for (std::size_t row = 5; row < TEAM_LOGO_XPM_LINES; ++row) {
        ASSERT_EQ(std::strlen(team_logo_xpm[row]), 200u) << row;
        used.insert(team_logo_xpm[row], team_logo_xpm[row] + 200);
    }
    EXPECT_EQ(used, std::set<char>({ ' ', '.', '*', '/' }));

    TeamGraphic logo;
    ASSERT_TRUE(logo.createXpmTiles(team_logo_xpm));
    EXPECT_EQ(logo.tiles().size(), 175u);
    EXPECT_TRUE(logo.isValid());
}

// ==== start-up =======================================================================

TEST(SampleCoachStart, OptionsAndWhereTheLogoComesFrom)
{
    vorsk_test::ScratchDir dir;
    const std::string xpm = dir.path() + "/logo.xpm";
    {
        // Declarations and comments around the quoted strings, as in a real XPM file.
        std::ofstream out(xpm);
        out << "/* XPM */\nstatic char * logo[] = {\n\"16 8 2 1\",\n\"a c #ff0000\",\n"
               "\"b c #00ff00\",\n";
        for (int row = 0; row < 8; ++row) {
            out << "\"aaaaaaaabbbbbbbb\"" << (row < 7 ? ",\n" : "};\n");
        }
    }
    const std::string missing = dir.path() + "/missing.xpm";

    const struct {
        const char * name;
        Texts options;
        bool ok;
        std::size_t tiles;
        std::string err;
    } cases[] = {
        { "defaults", {}, true, 0, "" },
        { "built-in logo", { "--use_team_graphic", "on" }, true, 175, "" },
        { "logo file", { "--use_team_graphic", "on", "--team_graphic_file", xpm }, true, 2, "" },
        { "file without the logo switched on", { "--team_graphic_file", xpm }, true, 0, "" },
        { "missing file", { "--use_team_graphic", "on", "--team_graphic_file", missing }, true, 0,
            "Could not open the xpm file [" + missing + "]\n" },
        // Only once every map has parsed is an option known to be nobody's.
        { "unknown options", { "--bogus", "x", "-q", "--use-team-graphic", "on" }, false, 0,
            "***ERROR*** unknown option --bogus\n***ERROR*** unknown option -q\n"
            "***ERROR*** unknown option --use-team-graphic: did you mean --use_team_graphic?\n" },
        { "version 15", { "-v", "15" }, false, 0, "Unsupported client version: 15\n" },
        { "version 0.5", { "-v", "0.5", "--bogus" }, false, 0,
            "Unsupported client version: 0.5\n" },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.name);
        ProcessReportCapture reports; // the coach has no reporter of its own yet
        Session s(c.options);
        EXPECT_EQ(s.init_ok, c.ok);
        EXPECT_EQ(s.coach.teamGraphic().tiles().size(), c.tiles);
        EXPECT_EQ(errLines(reports.reports()), c.err);
    }
}

TEST(SampleCoachStart, EveryItemParserWritesTheModelsMemory)
{
    PolicyCoach coach;
    std::set<char> expected;
    for (const auto & parser : vorsk_test::allSayParsers(std::make_shared<vorsk::AudioMemory>())) {
        expected.insert(parser->header());
    }
    std::set<char> registered;
    for (const auto & entry : coach.audioSensor().parsers()) {
        registered.insert(entry.first);
    }
    EXPECT_EQ(registered, expected);
    EXPECT_EQ(registered.size(), 20u);
    // Held by the model and by each of the twenty parsers, and by nothing else.
    EXPECT_EQ(coach.world().audioMemory().use_count(), 21);
}

TEST(SampleCoachStart, MissingLogoFileStillPlays)
{
    ProcessReportCapture process; // the coach reads its logo before it is given a reporter
    Match m({ "--use_team_graphic", "on", "--team_graphic_file", "/nonexistent-vorsk.xpm" });
    EXPECT_TRUE(process.contains("Could not open the xpm file [/nonexistent-vorsk.xpm]"))
        << process.text();
    for (int stopped = 1; stopped <= 11; ++stopped) {
        EXPECT_EQ(startingWith(m.decide({ seeGlobal(0) }), "(team_graphic "), Texts());
    }
    EXPECT_EQ(m.s.coach.world().ourPlayerTypeId(11), 8);
}
