/*
 * Exercises the reader that turns a see_global message into a ball, a list of players and two team
 * names. A test hands text, protocol version and time to parse, then reads the sensor's accessors
 * and whatever reached its reporter. Captured server lines are compared with a second, simpler
 * reading of the same text and with values copied by hand; built messages cover numbers, flags,
 * grammar, team order and faults. Ball and team names outlive a failed parse, so several tests
 * reuse one sensor, while the player list belongs to the latest message.
 */
#include <vorsk/coach/global_visual_sensor.h>

#include <support/fixture_lines.h>
#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using vorsk::GameTime;
using vorsk::GlobalPlayerObject;
using vorsk::GlobalVisualSensor;
using vorsk_test::CaptureReporter;
using vorsk_test::Reports;

namespace {

// The outer parenthesis is left open, so a test appends its player entries and the closing one
// itself. The ball at (1, 2) moving (0.5, -0.5) is what later checks expect to see.
const std::string HEAD = "(see_global 5 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1 2 0.5 -0.5)";
// The same view with the long keywords that protocol versions below 7 use.
const std::string OLD_HEAD
    = "(see_global 5 ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball) 1 2 0.5 -0.5)";

//! Parses msg and returns what the sensor reported to the reporter it was given meanwhile.
Reports parseReporting(GlobalVisualSensor & sensor, const std::string & msg, const int version = 14,
    const GameTime & time = GameTime(5, 0))
{
    CaptureReporter given;
    sensor.setReporter(&given);
    sensor.parse(msg, version, time);
    // The sensor keeps only a pointer, and the reporter is a local of this function. Without this
    // line the sensor would go on pointing to a destroyed object after the return.
    sensor.setReporter(nullptr);
    return given.take();
}

//! Every report is one of the sensor's own faults; forgets them (thousands of views are read).
void expectOnlySensorFaults(CaptureReporter & reports)
{
    // Taking the reports also empties the collector, which keeps memory bounded over the thousands
    // of parses. A failed ASSERT leaves only this helper, not the test that called it.
    for (const vorsk_test::CapturedReport & r : reports.take()) {
        ASSERT_EQ(r.unit_, "global_visual_sensor") << r;
        ASSERT_EQ(r.severity_, vorsk::Severity::ERROR) << r;
    }
}

/*!
  Parses an exact copy of text in a heap block of its own size, with no terminating NUL,
  so that the sanitizer build catches any read past the end.
*/
void parseExact(GlobalVisualSensor & sensor, const char * text, const std::size_t size)
{
    // An empty text still gets a block of one byte, though the view passed on has length 0.
    std::unique_ptr<char[]> copy(new char[size == 0 ? 1 : size]);
    std::memcpy(copy.get(), text, size);
    sensor.parse(std::string_view(copy.get(), size), 14, GameTime(1, 0));
    // Holds for any input at all, since a failed parse may keep some players but never more than
    // the limit.
    EXPECT_LE(sensor.players().size(), GlobalVisualSensor::MAX_PLAYERS);
}

std::vector<std::string> seeGlobalSamples()
{
    return vorsk_test::realServerLines("see_global-samples.txt");
}

//! What a message's text says about one player, read with a regular expression.
struct Expected {
    std::string team;
    int unum;
    bool goalie;
    // In message order: x, y, vx, vy, body and neck. The neck is relative to the body, so the face
    // has to be worked out as num[4] + num[5].
    double num[6];
    // The remaining words, unsorted: state letters and, if the player points, a number.
    std::vector<std::string> flags;
};

// Finds the entries by their opening text and cuts them at quotes and parentheses, independently
// of the sensor's own parser. It relies on well-formed captured lines and makes no attempt to cope
// with faults.
std::vector<Expected> expectedPlayers(const std::string & msg)
{
    // Each entry reads: ((p "Team" N [goalie]) x y vx vy body neck [flags])
    std::vector<Expected> players;
    const std::string open = "((p \"";
    // Resuming one character further on is enough, because the opening text cannot begin again
    // inside itself.
    for (std::size_t at = msg.find(open); at != std::string::npos; at = msg.find(open, at + 1)) {
        // The opening text already includes the first quote, so the name starts at at +
        // open.size() and runs to the quote found here.
        const std::size_t quote = msg.find('"', at + open.size());
        const std::size_t close = msg.find(')', quote);
        // An entry has exactly two closing parentheses, one behind the number or goalie mark and
        // one behind the flags, so the second one found ends it.
        const std::size_t end = msg.find(')', close + 1);
        Expected e { msg.substr(at + open.size(), quote - at - open.size()), 0, false, {}, {} };
        std::istringstream id(msg.substr(quote + 1, close - quote - 1));
        std::string mark;
        // Without a mark the extraction leaves the word empty, and the comparison below then gives
        // false.
        id >> e.unum >> mark;
        e.goalie = (mark == "goalie");
        std::istringstream rest(msg.substr(close + 1, end - close - 1));
        std::string word;
        for (int i = 0; i < 6 && rest >> word; ++i) {
            e.num[i] = std::stod(word);
        }
        while (rest >> word) {
            e.flags.push_back(word);
        }
        players.push_back(e);
    }
    return players;
}

// fmod keeps the sign and leaves less than a full turn, so at most one turn has to be added or
// taken away: -202 gives 158 and 200 gives -160.
double normalised(double deg)
{
    deg = std::fmod(deg, 360.0);
    return deg > 180.0 ? deg - 360.0 : (deg < -180.0 ? deg + 360.0 : deg);
}

} // namespace

// Every captured view, checked field by field against the message text itself.
TEST(GlobalVisualSensorTest, RealViewsGiveEveryPlayerAsTheTextShowsIt)
{
    std::vector<std::string> lines = seeGlobalSamples();
    ASSERT_EQ(lines.size(), 19u);
    // Replies to a look command have another beginning but the same contents, and the sensor has
    // to read them through the same call.
    const std::vector<std::string> looks
        = vorsk_test::realServerLinesStartingWith("replies.txt", "(ok look ");
    ASSERT_FALSE(looks.empty());
    lines.insert(lines.end(), looks.begin(), looks.end());

    // One sensor reads all lines in turn, so players left over from the view before would show up
    // as a wrong count.
    GlobalVisualSensor sensor;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string & msg = lines[i];
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + msg.substr(0, 40));
        EXPECT_EQ(parseReporting(sensor, msg), Reports());

        // The index tests below name samples 18 and 19. The look replies are appended behind the
        // samples and start at index 19, so they fall under the usual 22.
        const std::vector<Expected> want = expectedPlayers(msg);
        // Red cards take players off: 22 players except in the two last samples.
        const std::size_t count = (i == 17 ? 21u : i == 18 ? 20u : 22u);
        // Checks the test's own reading first; if that went wrong, comparing the sensor with it
        // would mean nothing. It also makes the indexing of both lists below valid.
        ASSERT_EQ(want.size(), count);
        ASSERT_EQ(sensor.players().size(), count);

        for (std::size_t k = 0; k < count; ++k) {
            const GlobalPlayerObject & p = sensor.players()[k];
            const Expected & e = want[k];
            SCOPED_TRACE(e.team + " " + std::to_string(e.unum));
            EXPECT_EQ(p.side(), e.team == "Lefties" ? vorsk::LEFT : vorsk::RIGHT);
            EXPECT_EQ(p.unum(), e.unum);
            EXPECT_EQ(p.goalie(), e.goalie);
            // The message carries no player type. A goalie gets the default type 0, and all others
            // stay unknown at -1.
            EXPECT_EQ(p.type(), e.goalie ? 0 : -1);
            // Exact equality is intended: both sides convert the same digits, and no arithmetic
            // follows that could round differently. The angles below are normalised on both sides
            // by separate code and so allow a tiny difference.
            EXPECT_EQ(p.pos().x, e.num[0]);
            EXPECT_EQ(p.pos().y, e.num[1]);
            EXPECT_EQ(p.vel().x, e.num[2]);
            EXPECT_EQ(p.vel().y, e.num[3]);
            EXPECT_DOUBLE_EQ(p.body().degree(), normalised(e.num[4]));
            EXPECT_DOUBLE_EQ(p.face().degree(), normalised(e.num[4] + e.num[5]));

            // An optional rather than a number with a special value, since 0 degrees is a valid
            // pointing direction.
            std::optional<double> point;
            bool kick = false, tackle = false, foul = false, yellow = false;
            for (const std::string & f : e.flags) {
                kick |= (f == "k");
                tackle |= (f == "t");
                foul |= (f == "f");
                yellow |= (f == "y");
                // A word that is none of the four letters is taken for the arm angle. stod throws
                // on anything else, so an unforeseen flag in a captured line fails the test
                // loudly.
                if (f != "k" && f != "t" && f != "f" && f != "y") {
                    point = std::stod(f);
                }
            }
            EXPECT_EQ(p.kicked(), kick);
            EXPECT_EQ(p.isTackling(), tackle);
            EXPECT_EQ(p.isCharged(), foul);
            EXPECT_EQ(p.card(), yellow ? vorsk::YELLOW : vorsk::NO_CARD);
            ASSERT_EQ(p.isPointing(), point.has_value());
            if (point) {
                EXPECT_DOUBLE_EQ(p.pointtoAngle().degree(), *point);
            }
        }
    }
    // Looked at once, after the last line: names stay as first set, and each view has the same two
    // teams in the same order.
    EXPECT_EQ(sensor.teamNameLeft(), "Lefties");
    EXPECT_EQ(sensor.teamNameRight(), "Righties");
}

// A few players copied by hand from the samples, so that the check above is not only the
// test's own reading of the text.
TEST(GlobalVisualSensorTest, RealViewsHandPickedPlayers)
{
    struct Pick {
        // The line is counted from 1 and the player from 0, hence the subtraction where the line
        // is fetched.
        int line, index;
        vorsk::SideID side;
        int unum;
        bool goalie;
        // The last value is the face, not the neck as in the message, so the addition and the wrap
        // at 180 were done by hand.
        double x, y, vx, vy, body, face;
        double point; // 999: not pointing
        bool kick, tackle, foul;
        vorsk::Card card;
    };
    using vorsk::LEFT;
    using vorsk::NO_CARD;
    using vorsk::RIGHT;
    using vorsk::YELLOW;
    const Pick picks[] = {
        { 1, 0, LEFT, 1, true, -52, -0.2, 0, 0, 45, 45, 999, false, false, false, NO_CARD },
        { 1, 11, RIGHT, 1, true, 49.3, -1, 0, 0, 0, 0, 999, false, false, false, NO_CARD },
        { 3, 2, LEFT, 3, false, -20.1003, -4.1974, 0.097862, 0.0156182, 49, 99, 999, false, false,
            false, NO_CARD },
        { 3, 9, LEFT, 10, false, -0.14795, -0.960923, 0.015025, 0.000278911, 76, 76, 121, true,
            false, false, NO_CARD },
        { 3, 17, RIGHT, 7, false, 11.2746, 0.954789, -0.184074, -0.049267, -178, 158, 999, false,
            false, false, NO_CARD },
        { 6, 8, LEFT, 9, false, 10.6, 25, 0, 0, 180, -179, 999, false, false, true, NO_CARD },
        { 6, 18, RIGHT, 8, false, 11.5, 25, 0, 0, 180, 180, -110, false, true, false, NO_CARD },
        { 9, 17, RIGHT, 7, false, -8.5, -25, 0, 0, 180, -179, 999, false, false, false, YELLOW },
        { 14, 9, LEFT, 10, false, -0.457915, 0.290735, -7.93204e-11, -5.29693e-10, 39, 71, 999,
            false, false, false, NO_CARD },
        // Right 6 was sent off: right 7 moves up one place, then 5 and 6 are both gone.
        { 18, 16, RIGHT, 7, false, -3.4356, -28.3782, -0.0123939, 0.00848909, -123, -122, 999,
            false, false, false, YELLOW },
        { 19, 15, RIGHT, 7, false, 1.84439, -16.0876, 0.0168216, -0.0628832, -98, -97, 150, false,
            false, false, YELLOW },
    };
    const std::vector<std::string> lines = seeGlobalSamples();
    ASSERT_EQ(lines.size(), 19u);
    GlobalVisualSensor sensor;
    for (const Pick & k : picks) {
        SCOPED_TRACE("line " + std::to_string(k.line) + " player " + std::to_string(k.index));
        // Jumps between lines while using one sensor, so a pick must not depend on the view parsed
        // before it.
        sensor.parse(lines[k.line - 1], 14, GameTime(k.line, 0));
        // Stops before indexing the list if the view yielded fewer players than the pick needs.
        ASSERT_LT(static_cast<std::size_t>(k.index), sensor.players().size());
        const GlobalPlayerObject & p = sensor.players()[k.index];
        EXPECT_EQ(p.side(), k.side);
        EXPECT_EQ(p.unum(), k.unum);
        EXPECT_EQ(p.goalie(), k.goalie);
        EXPECT_EQ(p.pos().x, k.x);
        EXPECT_EQ(p.pos().y, k.y);
        EXPECT_EQ(p.vel().x, k.vx);
        EXPECT_EQ(p.vel().y, k.vy);
        EXPECT_EQ(p.body().degree(), k.body);
        EXPECT_EQ(p.face().degree(), k.face);
        // 999 lies outside the range of a normalised angle, so it cannot be confused with a real
        // direction.
        EXPECT_EQ(p.isPointing(), k.point != 999);
        if (k.point != 999) {
            EXPECT_EQ(p.pointtoAngle().degree(), k.point);
        }
        EXPECT_EQ(p.kicked(), k.kick);
        EXPECT_EQ(p.isTackling(), k.tackle);
        EXPECT_EQ(p.isCharged(), k.foul);
        EXPECT_EQ(p.card(), k.card);
    }

    // The ball, including the server's "-0".
    sensor.parse(lines[8], 14, GameTime(153, 0));
    EXPECT_EQ(sensor.ball().pos().x, -10.0);
    EXPECT_EQ(sensor.ball().pos().y, -25.0);
    EXPECT_EQ(sensor.ball().vel().x, 0.0);
    // -0.0 compares equal to 0.0, so the line above cannot tell them apart; only the sign bit
    // shows that the minus was kept.
    EXPECT_TRUE(std::signbit(sensor.ball().vel().x));
    sensor.parse(lines[2], 14, GameTime(30, 0));
    EXPECT_EQ(sensor.ball().pos().x, 0.119979);
    EXPECT_EQ(sensor.ball().pos().y, 1.08674);
    EXPECT_EQ(sensor.ball().vel().x, 0.11278);
    EXPECT_EQ(sensor.ball().vel().y, 1.02154);
    // The time is the one passed to parse, not read from the message.
    EXPECT_EQ(sensor.time(), GameTime(30, 0));
}

// strtod is the reference, so the reader has to round exactly as it does. 9007199254740993 is 2^53
// + 1, which no double can hold, and 1e400 becomes infinity. The list also has leading zeros, a
// plus sign, a bare point at either end and values too small to represent.
TEST(GlobalVisualSensorTest, NumbersReadAsTheCLibraryReadsThem)
{
    const char * const texts[] = { "0", "-0", "180", "-0.960923", "0.000278911", "2.22893e-15",
        "-7.93204e-11", "+3.5", "5.", ".5", "-.5", "123456789012345", "1234567890123456",
        "0.1000000000000000055511151231257827", "0000000000000000001.5", "9007199254740993",
        "1e400", "-1e400", "1e-400", "4.9e-324", "1E3" };
    GlobalVisualSensor sensor;
    for (const char * text : texts) {
        SCOPED_TRACE(text);
        // The same digits go into the ball and into a player, because both places have to read
        // numbers alike.
        const std::string msg = "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) "
            + std::string(text) + " 0 0 0) ((p \"A\" 1) " + text + " 0 0 0 0 0))";
        sensor.parse(msg, 14, GameTime(1, 0));
        const double want = std::strtod(text, nullptr);
        EXPECT_EQ(sensor.ball().pos().x, want);
        // Needed for -0, which the equality check accepts with either sign.
        EXPECT_EQ(std::signbit(sensor.ball().pos().x), std::signbit(want));
        ASSERT_EQ(sensor.players().size(), 1u);
        EXPECT_EQ(sensor.players()[0].pos().x, want);
    }
}

// Flags are read word by word, and only the first letter, or the leading number, decides. For " k
// x 45" the k sets the kick, the x stops the reading and 45 is never seen, so the player does not
// point. 1e400 ends the flags here, although as a coordinate it is accepted.
TEST(GlobalVisualSensorTest, FlagWords)
{
    struct Case {
        // Inserted directly behind the last number, so each text brings its own leading blank or
        // tab.
        const char * flags;
        bool kick, tackle, foul;
        vorsk::Card card;
        double point; // 999: not pointing
    };
    using vorsk::NO_CARD;
    using vorsk::RED;
    using vorsk::YELLOW;
    const Case cases[] = {
        { "", false, false, false, NO_CARD, 999 },
        { " k t", true, true, false, NO_CARD, 999 },
        { " f", false, false, true, NO_CARD, 999 },
        { " y", false, false, false, YELLOW, 999 },
        { " r", false, false, false, RED, 999 },
        { " 45", false, false, false, NO_CARD, 45 },
        { " 370", false, false, false, NO_CARD, 10 },
        { " -110 t y", false, true, false, YELLOW, -110 },
        { " kick tackle", true, true, false, NO_CARD, 999 }, // words count by their first letter
        { " 45deg k", true, false, false, NO_CARD, 45 }, // the rest of a word is skipped
        { "\t12.5e1\nk", true, false, false, NO_CARD, 125 },
        // An unknown word, or a number that is not finite or too large, ends the flags.
        { " x k", false, false, false, NO_CARD, 999 },
        { " k x 45", true, false, false, NO_CARD, 999 },
        { " inf k", false, false, false, NO_CARD, 999 },
        { " nan k", false, false, false, NO_CARD, 999 },
        { " 1e400 k", false, false, false, NO_CARD, 999 },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(std::string("flags [") + c.flags + "]");
        // Player B follows the entry under test and has a kick flag, which shows that reading
        // resumes at the right place after flags that were given up.
        const std::string msg
            = HEAD + " ((p \"A\" 4) 1 2 0 0 0 0" + c.flags + ") ((p \"B\" 5) 3 4 0 0 0 0 k))";
        GlobalVisualSensor sensor;
        // Unknown flag words are passed over silently; they are not among the faults the sensor
        // reports.
        EXPECT_EQ(parseReporting(sensor, msg), Reports());
        ASSERT_EQ(sensor.players().size(), 2u); // the player after still comes through
        const GlobalPlayerObject & p = sensor.players()[0];
        EXPECT_EQ(p.kicked(), c.kick);
        EXPECT_EQ(p.isTackling(), c.tackle);
        EXPECT_EQ(p.isCharged(), c.foul);
        EXPECT_EQ(p.card(), c.card);
        EXPECT_EQ(p.isPointing(), c.point != 999);
        if (c.point != 999) {
            EXPECT_DOUBLE_EQ(p.pointtoAngle().degree(), c.point);
        }
        EXPECT_TRUE(sensor.players()[1].kicked());
        EXPECT_EQ(sensor.players()[1].unum(), 5);
    }
}

// The change of grammar lies between versions 6 and 7, and both neighbours are tested along with
// values further away. Newer versions use short keywords and have flags, older ones use long
// keywords and none.
TEST(GlobalVisualSensorTest, GrammarFollowsTheProtocolVersion)
{
    const std::string old_msg = OLD_HEAD
        + " ((player \"A\" 1 goalie) -50 0 0.5 0 10 20 45 k) ((player \"B\" 2) 3 4 0 0 0 0))";
    const std::string new_msg
        = HEAD + " ((p \"A\" 1 g) -50 0 0.5 0 10 20 45 k) ((p \"B\" 2) 3 4 0 0 0 0))";

    for (const int version : { 1, 6 }) {
        GlobalVisualSensor sensor;
        EXPECT_EQ(parseReporting(sensor, old_msg, version), Reports());
        ASSERT_EQ(sensor.players().size(), 2u);
        const GlobalPlayerObject & p = sensor.players()[0];
        EXPECT_TRUE(p.goalie());
        EXPECT_EQ(p.type(), 0);
        EXPECT_EQ(p.pos().x, -50.0);
        EXPECT_EQ(p.vel().x, 0.5);
        // Body 10 plus neck 20.
        EXPECT_EQ(p.face().degree(), 30.0);
        // The older form has no flags: the words after the numbers are not read.
        EXPECT_FALSE(p.isPointing());
        EXPECT_FALSE(p.kicked());
        EXPECT_EQ(sensor.players()[1].side(), vorsk::RIGHT);
        EXPECT_EQ(sensor.ball().vel().y, -0.5);

        // The short keywords are not the older form's.
        GlobalVisualSensor other;
        // The old grammar fails at the ball, which is report (2), so no player is read. The order
        // of the message explains why: goals, then the ball, then players.
        const Reports reports = parseReporting(other, new_msg, version);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].line_.find("invalide message(2)"), std::string::npos) << reports[0];
    }

    for (const int version : { 7, 14 }) {
        GlobalVisualSensor sensor;
        EXPECT_EQ(parseReporting(sensor, new_msg, version), Reports());
        ASSERT_EQ(sensor.players().size(), 2u);
        EXPECT_TRUE(sensor.players()[0].goalie());
        // The same 45 and k that were skipped under the older versions now have an effect.
        EXPECT_TRUE(sensor.players()[0].isPointing());
        EXPECT_TRUE(sensor.players()[0].kicked());
        EXPECT_FALSE(sensor.players()[1].goalie());
    }
}

// A message does not say which team plays left. The first team name met in it is taken as left and
// the next different one as right, so a view lacking one team can give other sides than a full
// view.
TEST(GlobalVisualSensorTest, SidesAndTeamNamesFollowTheFirstAppearance)
{
    GlobalVisualSensor sensor;
    EXPECT_EQ(sensor.time(), GameTime(-1, 0));
    // Room for the largest list is reserved on construction, so parsing a view need not allocate
    // for it.
    EXPECT_EQ(sensor.players().capacity(), GlobalVisualSensor::MAX_PLAYERS);

    // Only the right-hand team on the field: its name is the first seen, so it plays left.
    EXPECT_EQ(parseReporting(sensor, HEAD + " ((p \"Righties\" 3) 1 1 0 0 0 0))"), Reports());
    ASSERT_EQ(sensor.players().size(), 1u);
    EXPECT_EQ(sensor.players()[0].side(), vorsk::LEFT);
    EXPECT_EQ(sensor.teamNameLeft(), "Righties");
    EXPECT_EQ(sensor.teamNameRight(), "");

    // Sides are decided afresh per message; names once set stay, and the free one is filled.
    EXPECT_EQ(
        parseReporting(sensor,
            HEAD
                + " ((p \"X\" 1) 0 0 0 0 0 0) ((p \"Lefties\" 2) 0 0 0 0 0 0) ((p \"X\" 3) 0 0 "
                  "0 0 0 0))"),
        Reports());
    // Sides and stored names are separate here. X comes first and its players are LEFT, yet
    // teamNameLeft still says Righties from the message before. Lefties is second and fills the
    // empty right-hand name.
    ASSERT_EQ(sensor.players().size(), 3u);
    EXPECT_EQ(sensor.players()[0].side(), vorsk::LEFT);
    EXPECT_EQ(sensor.players()[1].side(), vorsk::RIGHT);
    EXPECT_EQ(sensor.players()[2].side(), vorsk::LEFT);
    EXPECT_EQ(sensor.teamNameLeft(), "Righties");
    EXPECT_EQ(sensor.teamNameRight(), "Lefties");

    // Names of two characters or fewer (bare quotes, unquoted) are not taken.
    GlobalVisualSensor bare;
    EXPECT_EQ(parseReporting(bare, HEAD + " ((p \"\" 1) 0 0 0 0 0 0) ((p ab 1) 0 0 0 0 0 0))"),
        Reports());
    // The length counts the quotes, so a pair of bare quotes has two characters, as has ab. The
    // players are still read; only the names are not stored.
    EXPECT_EQ(bare.players().size(), 2u);
    EXPECT_EQ(bare.teamNameLeft(), "");
    EXPECT_EQ(bare.teamNameRight(), "");
}

// Each fault: the exact report, the players read before it, the ball and names kept.
TEST(GlobalVisualSensorTest, MalformedMessagesAreReportedAndKeepWhatWasRead)
{
    // A valid entry placed before the fault in most cases, to show that players read earlier
    // remain.
    const std::string good = " ((p \"A\" 1) 0 0 0 0 0 0)";
    struct Case {
        std::string msg;
        // The number in brackets tells how far the reading got: 1 for the goals, 2 for the ball, 3
        // for a player's identity, 4 for a third team and 5 for a player's six numbers.
        std::string report; // after "global_visual_sensor <source line> "
        std::size_t players;
        double ball_x; // 1 is the message's ball, 77 the one before
        const char * left;
        const char * right;
    };
    // Three of the head's four closing parentheses.
    const std::string short_head = "(see_global 5 ((g r) 52.5 0) ((g l) -52.5 0";
    // In the last case the right-hand name is B although only one player is kept: the identity was
    // complete and the name stored before the missing sixth number was noticed. With a third team,
    // C is refused while A and B stay.
    const Case cases[] = {
        { short_head, "***ERROR*** invalide message(1) [" + short_head + "]", 0, 77, "", "" },
        { "(see_global", "***ERROR*** invalide message(1) [(see_global]", 0, 77, "", "" },
        { short_head + ") ((b) 1 2 3)" + good + ")",
            "***ERROR*** invalide message(2)  ((b) 1 2 3)" + good + ")]", 0, 77, "", "" },
        { short_head + ")", "***ERROR*** invalide message(2) ]", 0, 77, "", "" },
        { HEAD + good + " ((p \"A\" x) 0 0 0 0 0 0))",
            "***ERROR*** invalide message(3) [((p \"A\" x) 0 0 0 0 0 0))]", 1, 1, "A", "" },
        { HEAD + good + " (garbage)", "***ERROR*** invalide message(3) [(garbage)]", 1, 1, "A",
            "" },
        { HEAD + good + " ((p \"B\" 2) 0 0 0 0 0 0) ((p \"C\" 3) 0 0 0 0 0 0))",
            "***ERROR*** invalide message(4) [((p \"C\" 3) 0 0 0 0 0 0))]", 2, 1, "A", "B" },
        { HEAD + good + " ((p \"B\" 2 goalie) 0 0 0 0 0)) ",
            "***ERROR*** invalide message(5) [ 0 0 0 0 0)) ]", 1, 1, "A", "B" },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.msg);
        GlobalVisualSensor sensor;
        // Gives the sensor a ball at 77 and no players. A fault before or in the ball must leave
        // 77, and one behind it must show the new ball at 1.
        sensor.parse(
            "(see_global 4 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 77 0 0 0))", 14, GameTime(4, 0));
        // The source line in a report changes with each edit of the sensor, so it is masked to #
        // and the rest compared exactly.
        EXPECT_EQ(vorsk_test::maskSourceLines(parseReporting(sensor, c.msg, 14, GameTime(5, 0))),
            vorsk_test::errorReports(
                "global_visual_sensor", { "global_visual_sensor # " + c.report }));

        // The time moves on even for a faulty message, so a current time does not prove that the
        // view was read in full.
        EXPECT_EQ(sensor.time(), GameTime(5, 0));
        EXPECT_EQ(sensor.players().size(), c.players);
        EXPECT_EQ(sensor.ball().pos().x, c.ball_x);
        EXPECT_EQ(sensor.teamNameLeft(), c.left);
        EXPECT_EQ(sensor.teamNameRight(), c.right);
    }
}

// All entries name team A, so it is the total that is limited, not the number of teams. Reading
// stops at the first entry too many: 20000 entries give one report and not one for each excess
// player.
TEST(GlobalVisualSensorTest, MoreEntriesThanTwoTeamsAreRefused)
{
    std::string msg = HEAD;
    for (int i = 0; i < 20000; ++i) {
        // Uniform numbers run from 1 to 11 and start over. The report must begin with number 1, so
        // the limit is reached after whole rounds of eleven.
        msg += " ((p \"A\" " + std::to_string(i % 11 + 1) + ") 1 2 3 4 5 6 k)";
    }
    msg += ')';
    GlobalVisualSensor sensor;
    const Reports reports = parseReporting(sensor, msg);
    EXPECT_EQ(sensor.players().size(), GlobalVisualSensor::MAX_PLAYERS);
    // An unchanged capacity shows that the list never grew beyond the space reserved at the start.
    EXPECT_EQ(sensor.players().capacity(), GlobalVisualSensor::MAX_PLAYERS);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].line_.find("***ERROR*** invalide message(6) [((p \"A\" 1) 1 2 3 4 5 6 k)"),
        std::string::npos);
    EXPECT_EQ(reports[0].line_.find('\n'), std::string::npos);
}

// Both endings cut the text between two complete entries. That is no fault, although the outer
// parenthesis is never closed, so no report is expected.
TEST(GlobalVisualSensorTest, TextEndsAtTheEndOfTheViewOrAtANul)
{
    const std::string whole = HEAD + " ((p \"A\" 1) 1 2 0 0 0 0 k) ((p \"A\" 2) 3 4 0 0 0 0))";
    // The position of the blank before the second player, used both as the place for the NUL and
    // as the length of the shortened view.
    const std::size_t cut = whole.find(" ((p \"A\" 2)");
    GlobalVisualSensor sensor;

    std::string with_nul = whole;
    with_nul[cut] = '\0';
    EXPECT_EQ(parseReporting(sensor, with_nul), Reports());
    EXPECT_EQ(sensor.players().size(), 1u);

    // A view of part of a longer text reads nothing beyond the view.
    sensor.parse(std::string_view(whole.data(), cut), 14, GameTime(5, 0));
    EXPECT_EQ(sensor.players().size(), 1u);
    // The full text is read last, to show that it was the cut and not the second entry that kept
    // the count at 1.
    sensor.parse(whole, 14, GameTime(5, 0));
    EXPECT_EQ(sensor.players().size(), 2u);
}

// Run under the sanitizers this proves that no cut or scrambled message is read past its end.
TEST(GlobalVisualSensorTest, EveryPrefixAndGarbageIsSafe)
{
    const std::vector<std::string> lines = seeGlobalSamples();
    ASSERT_FALSE(lines.empty());
    // Declared before the sensor and so destroyed after it; the sensor's pointer to it stays valid
    // for the sensor's whole life.
    CaptureReporter reports;
    GlobalVisualSensor sensor;
    sensor.setReporter(&reports);

    for (const std::string & line : lines) {
        // Runs from the empty text to the complete line, both included, so a message is cut inside
        // every keyword, number and bracket.
        for (std::size_t n = 0; n <= line.size(); ++n) {
            parseExact(sensor, line.data(), n);
        }
        expectOnlySensorFaults(reports);
    }

    // A fixed seed lets a failure be repeated with the same build.
    std::mt19937 rng(20240611);
    // Holds the letters of inf and nan and the exponent signs besides the message's brackets and
    // keywords, which makes near-valid numbers likely.
    const std::string alphabet = "()\"pbgkt fyr0123456789.-+eE\t\ninfa";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        // Random text from the message's own characters, and any bytes at all.
        std::string text(static_cast<std::size_t>(round % 300), ' ');
        for (char & c : text) {
            // Odd rounds draw from the alphabet and even rounds take any byte, NUL included. The
            // length is round % 300, so it is 0 at the start and never more than 299.
            c = (round % 2 ? alphabet[pick(rng)] : static_cast<char>(byte(rng)));
        }
        parseExact(sensor, text.data(), text.size());

        // A real view with a few bytes changed and a piece cut out.
        std::string mutated = lines[static_cast<std::size_t>(round) % lines.size()];
        for (int k = 0; k < 4; ++k) {
            mutated[rng() % mutated.size()] = alphabet[pick(rng)];
        }
        const std::size_t from = rng() % mutated.size();
        // The position is below the size, as erase demands, and a length running past the end is
        // cut off there. Between 0 and 39 characters go, which can join two entries or remove a
        // bracket.
        mutated.erase(from, rng() % 40);
        parseExact(sensor, mutated.data(), mutated.size());
        expectOnlySensorFaults(reports);
    }
}

// A good view, then bad ones whose ball cannot be read: the ball and the team names stay as
// the good view left them, and the next good view reads exactly as on a fresh sensor.
TEST(GlobalVisualSensorTest, BadViewsAfterAGoodOneKeepBallAndNames)
{
    const std::vector<std::string> lines = seeGlobalSamples();
    ASSERT_GE(lines.size(), 2u);
    GlobalVisualSensor sensor;
    sensor.parse(lines[0], 14, GameTime(0, 0));
    // Held by value, as are the names below; a reference to the sensor's ball would change along
    // with it and make the comparisons empty.
    const vorsk::Vector2D ball_pos = sensor.ball().pos();
    const vorsk::Vector2D ball_vel = sensor.ball().vel();
    const std::string left = sensor.teamNameLeft();
    const std::string right = sensor.teamNameRight();
    // The names must be set for the loop to show anything, since two empty names would match
    // trivially.
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());

    // The one built with an explicit length of 15 starts with a NUL, which would otherwise end the
    // literal at once. The ball behind that NUL must not be read. In the entry with 1 x 2 3 the
    // first number is valid, yet the ball must not be taken over in part.
    const std::string bad[] = {
        "", "(see_global", lines[1].substr(0, lines[1].find("((b)")), // cut before the ball
        HEAD.substr(0, HEAD.find("((b)")) + "((b) 1 x 2 3) ((p \"X\" 1) 0 0 0 0 0 0))",
        "(hear 1 referee play_on)", std::string("\0\xff((b) 9 9 9 9)", 15),
        OLD_HEAD, // the old grammar's ball under the new grammar
    };
    for (const std::string & msg : bad) {
        SCOPED_TRACE(msg);
        // The reports are not examined; only the state left behind matters here.
        parseReporting(sensor, msg, 14, GameTime(1, 0));
        EXPECT_EQ(sensor.ball().pos(), ball_pos);
        EXPECT_EQ(sensor.ball().vel(), ball_vel);
        EXPECT_EQ(sensor.teamNameLeft(), left);
        EXPECT_EQ(sensor.teamNameRight(), right);
    }

    GlobalVisualSensor fresh;
    sensor.parse(lines[1], 14, GameTime(2, 0));
    fresh.parse(lines[1], 14, GameTime(2, 0));
    std::ostringstream after_bad;
    std::ostringstream on_fresh;
    sensor.print(after_bad);
    fresh.print(on_fresh);
    // Compares the complete dumps of time, ball and players, so anything the bad views left in the
    // player list would appear as a difference.
    EXPECT_EQ(after_bad.str(), on_fresh.str());
}

// The ball comes first and each player has a line of its own, in message order, with a line end
// behind the last one too.
TEST(GlobalVisualSensorTest, PrintShowsTheBallAndEveryPlayer)
{
    GlobalVisualSensor sensor;
    // The header says cycle 5, while the dump shows the [12, 3] passed in. Player A has body 10
    // and neck 20 and is printed with face 30, and the long word goalie is accepted next to the
    // short keywords.
    sensor.parse(HEAD + " ((p \"A\" 1 goalie) -50 0 0 0 10 20 k) ((p \"B\" 2) 3 4 0.5 0 0 0 45))",
        14, GameTime(12, 3));
    std::ostringstream os;
    sensor.print(os);
    EXPECT_EQ(os.str(),
        "Coach Visual [12, 3] ball: (1, 2) (0.5, -0.5)\n"
        "Player (l 1 g) (-50, 0) (0, 0) 10 30 kicked\n"
        "Player (r 2) (3, 4) (0.5, 0) 0 0 arm:cycle=1dir=45\n");
}
