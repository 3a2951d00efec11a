/*
 * Tests how a coach's audio sensor turns raw hear messages into kept teammate texts and, through
 * the say-message parsers registered with it, into entries of an audio memory. A test feeds a
 * message together with a game time, then compares what the sensor kept, what the parsers stored,
 * and what went to the error stream or the debug log. The parsers are built on one particular
 * memory, so sensor and memory have to be replaced together. The team name must be set before
 * player messages count, and the first teammate message of a new game time replaces what the
 * earlier time left.
 */
#include <vorsk/coach/coach_audio_sensor.h>

#include <vorsk/common/audio_memory.h>
#include <vorsk/common/logger.h>
#include <vorsk/common/say_message_parser.h>
#include <vorsk/common/server_param.h>

#include <support/dlog_capture.h>
#include <support/fixture_lines.h>
#include <support/say_parsers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vorsk {
namespace {

using Heard = std::vector<std::pair<int, std::string>>;

// Flattens the kept messages to (uniform number, text) pairs in stored order, so a whole expected
// list compares in one EXPECT_EQ. The coach's form of a player message has no direction field,
// hence the check that dir_ stays 0.
Heard heard(const CoachAudioSensor & sensor)
{
    Heard h;
    for (const HearMessage & m : sensor.teammateMessages()) {
        EXPECT_EQ(m.dir_, 0.0);
        h.emplace_back(m.unum_, m.str_);
    }
    return h;
}

class CoachAudioSensorTest : public testing::Test {
protected:
    //! The captured match's parameters: stamina 8000, recovery between 0.5 and 1.
    ServerParam M_server_param;
    // The parsers write here and the assertions read here. freshSensor() points it at a new
    // object, while the parsers in M_sensor stay built on the earlier one.
    std::shared_ptr<AudioMemory> M_memory = std::make_shared<AudioMemory>();
    CoachAudioSensor M_sensor;

    void SetUp() override
    {
        // The server_param line must be found exactly once before lines[0] is touched. A failed
        // ASSERT in SetUp() also keeps the test body from running with default parameters, which
        // would change the stamina and recovery values in the logs.
        const auto lines
            = vorsk_test::realServerLinesStartingWith("init-and-params.txt", "(server_param ");
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_TRUE(M_server_param.parse(lines[0].c_str(), 14.0));
        for (const auto & parser : vorsk_test::allSayParsers(M_memory, M_server_param)) {
            ASSERT_TRUE(M_sensor.addParser(parser));
        }
        M_sensor.setTeamName("Lefties");
    }

    //! Another sensor with every parser, on a new memory that M_memory then names.
    std::unique_ptr<CoachAudioSensor> freshSensor(const bool named = true)
    {
        // The new memory has to be in place before the parsers are built from it. After this call
        // a test that reads M_memory must drive the returned sensor, because M_sensor does not
        // feed this memory.
        M_memory = std::make_shared<AudioMemory>();
        auto sensor = std::make_unique<CoachAudioSensor>();
        for (const auto & parser : vorsk_test::allSayParsers(M_memory, M_server_param)) {
            sensor->addParser(parser);
        }
        // With named false the sensor has its parsers but no team name, the state before the coach
        // knows its side.
        if (named) {
            sensor->setTeamName("Lefties");
        }
        return sensor;
    }

    //! The error stream while msg is heard at time t.
    std::string hear(const std::string & msg, const GameTime & t = GameTime(12, 0))
    {
        // GoogleTest allows a single stderr capture at a time, so hear() must not be called
        // between another CaptureStderr() and its GetCapturedStderr().
        testing::internal::CaptureStderr();
        M_sensor.parsePlayerMessage(msg.c_str(), t);
        return testing::internal::GetCapturedStderr();
    }

    // The rates are compared as exact doubles, so expected values are written as the same division
    // the decoding uses, such as 64.0 / 73.0, and not as a rounded decimal.
    std::vector<double> staminaRates() const
    {
        std::vector<double> r;
        for (const auto & s : M_memory->stamina()) {
            r.push_back(s.rate_);
        }
        return r;
    }
};

TEST_F(CoachAudioSensorTest, KeepsOwnTeamTextsQuotedOrNot)
{
    struct Row {
        const char * msg;
        Heard expected;
    };
    const Row rows[] = {
        { "(hear 12 (p \"Lefties\" 4) \"s_\")", { { 4, "s_" } } },
        { "(hear 12 (p \"Lefties\" 4) s_)", { { 4, "s_" } } },
        { "(hear 12 (p \"Lefties\" 1 goalie) \"s_\")", { { 1, "s_" } } },
        { "(hear 12 (p \"Lefties\" 1 goalie) s_)", { { 1, "s_" } } },
        { " ( hear  12 ( p  \"Lefties\"   11 )   \"s_\" ) ", { { 11, "s_" } } },
        // Spaces and parentheses inside quotes belong to the text.
        { "(hear 12 (p \"Lefties\" 4) \"s_ (x)\")", { { 4, "s_ (x)" } } },
        // The other team, or a name that is only alike, is not ours.
        { "(hear 12 (p \"Righties\" 4) \"s_\")", {} },
        { "(hear 12 (p \"Righties\" 1 goalie) \"s_\")", {} },
        { "(hear 12 (p \"Lefties2\" 4) \"s_\")", {} },
        { "(hear 12 (p Lefties 4) \"s_\")", {} },
        // An empty text is nothing to keep.
        { "(hear 12 (p \"Lefties\" 4) \"\")", {} },
        { "(hear 12 (p \"Lefties\" 4) )", {} },
    };
    for (const Row & row : rows) {
        SCOPED_TRACE(row.msg);
        // Each row needs an untouched sensor and memory: the refused rows check that both times
        // are still (-1, 0), which an accepted row before them would have changed.
        const std::unique_ptr<CoachAudioSensor> fresh = freshSensor();
        CoachAudioSensor & sensor = *fresh;
        testing::internal::CaptureStderr();
        const std::string log = vorsk_test::dlogLines(
            Logger::SENSOR, [&] { sensor.parsePlayerMessage(row.msg, GameTime(12, 0)); });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(heard(sensor), row.expected);
        // A refused text leaves no trace at all: no report, no log line, and both times at (-1,
        // 0), the value before anything is heard.
        if (row.expected.empty()) {
            EXPECT_EQ(log, "");
            EXPECT_EQ(sensor.teammateMessageTime(), GameTime(-1, 0));
            EXPECT_EQ(M_memory->time(), GameTime(-1, 0));
        } else {
            EXPECT_EQ(sensor.teammateMessageTime(), GameTime(12, 0));
            // All kept rows begin with the one item "s_", whose '_' gives rate 1. In "s_ (x)" the
            // space after it is no known header, so the reading stops there and the count is still
            // one.
            ASSERT_EQ(M_memory->stamina().size(), 1u);
            EXPECT_EQ(M_memory->stamina()[0].sender_, row.expected[0].first);
            EXPECT_EQ(M_memory->stamina()[0].rate_, 1.0);
            EXPECT_EQ(M_memory->staminaTime(), GameTime(12, 0));
        }
    }
}

TEST_F(CoachAudioSensorTest, ReportsMalformedMessages)
{
    struct Row {
        const char * msg;
        const char * err; // after the time "[12, 0]"
    };
    // The rows also fix the order of the checks. A Righties player 0 and an unclosed Righties text
    // are both reported, so number and quoting are examined before the team name is compared.
    // 4294967300 is 2^32 + 4: cut to 32 bits it would pass as player 4, but the expected report
    // shows it held at the largest int, 2147483647.
    const Row rows[] = {
        { "(hear 12 (p \"Lefties\" 12) \"s_\")",
            " ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = 12\n" },
        { "(hear 12 (p \"Righties\" 0) \"s_\")",
            " ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = 0\n" },
        { "(hear 12 (p \"Lefties\" -4) \"s_\")",
            " ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = -4\n" },
        // A number beyond int does not wrap around into a valid one.
        { "(hear 12 (p \"Lefties\" 4294967300) \"s_\")",
            " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
            " Illegal player number = 2147483647\n" },
        { "(hear 12 referee play_on)",
            " ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message."
            " [(hear 12 referee play_on)]\n" },
        { "(hear 12 (c \"Lefties\" 4) \"s_\")",
            " ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message."
            " [(hear 12 (c \"Lefties\" 4) \"s_\")]\n" },
        { "(hear 12 (p \"Lefties\") \"s_\")",
            " ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message."
            " [(hear 12 (p \"Lefties\") \"s_\")]\n" },
        { "",
            " ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. []\n" },
        { "(hear 12 (p \"Lefties\" 4) \"s_)",
            " ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. [s_)]\n" },
        { "(hear 12 (p \"Lefties\" 4) s_",
            " ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. [s_]\n" },
        // Ends before the text: nothing is read past the end.
        { "(hear 12 (p \"Lefties\" 4",
            " ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. []\n" },
        { "(hear 12 (p \"Lefties\" 1 goalie",
            " ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. []\n" },
        // The other team's malformed messages are reported too.
        { "(hear 12 (p \"Righties\" 4) \"s_",
            " ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. [s_]\n" },
    };
    for (const Row & row : rows) {
        SCOPED_TRACE(row.msg);
        // The time in the prefix comes from hear()'s default argument and not from the 12 in the
        // message: the empty message is reported with [12, 0] as well.
        EXPECT_EQ(hear(row.msg), std::string("[12, 0]") + row.err);
        // One sensor serves all rows, which works because a malformed message must leave both the
        // sensor and the memory as they were.
        EXPECT_TRUE(M_sensor.teammateMessages().empty());
        EXPECT_EQ(M_memory->time(), GameTime(-1, 0));
    }
}

// The text is consumed from the left, each parser taking its header and its own length: "r_",
// "s)", "P000" and "w" make 2 + 2 + 4 + 1 = 9 characters. If a parser took one character too many
// or too few, the next header would be read from the wrong place.
TEST_F(CoachAudioSensorTest, SplitsOneTextAmongTheParsers)
{
    // Recovery, stamina, one player, a wait request: four items, four kinds stored.
    EXPECT_EQ(hear("(hear 30 (p \"Lefties\" 7) \"r_s)P000w\")", GameTime(30, 0)), "");
    ASSERT_EQ(M_memory->recovery().size(), 1u);
    EXPECT_EQ(M_memory->recovery()[0].sender_, 7);
    EXPECT_EQ(M_memory->recovery()[0].rate_, 1.0);
    EXPECT_EQ(staminaRates(), std::vector<double> { 64.0 / 73.0 });
    ASSERT_EQ(M_memory->player().size(), 1u);
    // unum_ is the player the item speaks of, while sender_ is the one who said it, taken from the
    // message head. The two differ here so that a mix-up would show.
    EXPECT_EQ(M_memory->player()[0].unum_, 1);
    EXPECT_EQ(M_memory->player()[0].sender_, 7);
    ASSERT_EQ(M_memory->waitRequest().size(), 1u);
    EXPECT_EQ(M_memory->waitRequestTime(), GameTime(30, 0));
}

TEST_F(CoachAudioSensorTest, UnknownHeaderOrFailingItemEndsTheReading)
{
    struct Row {
        const char * text;
        std::vector<double> stamina; // stored stamina rates
        bool recovery_stored;
        const char * log; // the sensor's line, if any
        bool error; // whether an item reported on the error stream
    };
    // Two ways of stopping are told apart. An unknown header is logged with the rest of the text
    // from that point, and stderr stays empty. An item whose parser fails is reported on stderr
    // without an "unsupported" line: in "s!r_" the '!' is no valid value for 's', so the "r_"
    // behind it is not read either. Items before the stop stay stored, as "s_!r_" shows with its
    // rate 1.
    const Row rows[] = {
        { "!s_", {}, false, "CoachAudioSensor: unsupported message [!s_] in [!s_]", false },
        { "s_!r_", { 1.0 }, false, "CoachAudioSensor: unsupported message [!r_] in [s_!r_]",
            false },
        { "s_ r_", { 1.0 }, false, "CoachAudioSensor: unsupported message [ r_] in [s_ r_]",
            false },
        { "s!r_", {}, false, nullptr, true },
        { "r_s", {}, true, nullptr, true }, // the stamina item is cut short
        { "s0s_r_", { 0.0, 1.0 }, true, nullptr, false },
    };
    for (const Row & row : rows) {
        SCOPED_TRACE(row.text);
        const std::unique_ptr<CoachAudioSensor> fresh = freshSensor();
        CoachAudioSensor & sensor = *fresh;
        const std::string msg = std::string("(hear 3 (p \"Lefties\" 2) \"") + row.text + "\")";
        testing::internal::CaptureStderr();
        const std::string log = vorsk_test::dlogLines(
            Logger::SENSOR, [&] { sensor.parsePlayerMessage(msg.c_str(), GameTime(3, 0)); });
        EXPECT_EQ(testing::internal::GetCapturedStderr().empty(), !row.error);
        EXPECT_EQ(staminaRates(), row.stamina);
        EXPECT_EQ(M_memory->recovery().size(), row.recovery_stored ? 1u : 0u);
        // The message itself is kept whatever its items hold.
        EXPECT_EQ(heard(sensor), (Heard { { 2, row.text } }));
        // A position of 0 means that the new-cycle line comes first, ahead of anything the items
        // log.
        EXPECT_EQ(log.find("77 2 M CoachAudioSensor: new cycle teammate audio [3,0]\n"), 0u);
        // A row without a log text only rules out the "unsupported" line; lines that the parsers
        // write themselves may still be there.
        if (row.log) {
            EXPECT_NE(log.find(std::string("77 2 M ") + row.log + "\n"), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("unsupported"), std::string::npos) << log;
        }
    }
}

TEST_F(CoachAudioSensorTest, KeepsTheMessagesOfOneGameTime)
{
    hear("(hear 40 (p \"Lefties\" 2) \"s_\")", GameTime(40, 0));
    hear("(hear 40 (p \"Lefties\" 3) \"s0\")", GameTime(40, 0));
    EXPECT_EQ(heard(M_sensor), (Heard { { 2, "s_" }, { 3, "s0" } }));
    // Within one game time the memory appends in the order heard: '_' gives 1 for player 2, then
    // '0' gives 0 for player 3.
    EXPECT_EQ(staminaRates(), (std::vector<double> { 1.0, 0.0 }));
    EXPECT_EQ(M_sensor.teammateMessageTime(), GameTime(40, 0));

    // A stopped cycle at the same server cycle is another time.
    const std::string log = vorsk_test::dlogLines(
        Logger::SENSOR, [&] { hear("(hear 40 (p \"Lefties\" 9) \"sA\")", GameTime(40, 1)); });
    EXPECT_EQ(log.find("77 2 M CoachAudioSensor: new cycle teammate audio [40,1]\n"), 0u) << log;
    EXPECT_EQ(heard(M_sensor), (Heard { { 9, "sA" } }));
    EXPECT_EQ(M_sensor.teammateMessageTime(), GameTime(40, 1));
    // A single rate is left, so the entries of [40,0] were dropped when [40,1] came in. 'A' counts
    // as digit 36 of 73.
    EXPECT_EQ(staminaRates(), std::vector<double> { 36.0 / 73.0 });

    // Longer texts than fit a string's own buffer, over many cycles, stay intact.
    const std::string long_text = "s_r_s0r0s_r_s0r0s_r_s0r0";
    // The message is a temporary string that is gone before heard() looks, so the sensor must own
    // its copies. The 24 characters exceed the 15 or 22 that common standard libraries store
    // inside the string object, which brings heap memory into play as lists are replaced cycle
    // after cycle. The 0 in the message has no effect, since the time is taken from the argument.
    for (int cycle = 41; cycle < 45; ++cycle) {
        hear("(hear 0 (p \"Lefties\" 4) \"" + long_text + "\")", GameTime(cycle, 0));
        hear("(hear 0 (p \"Lefties\" 5) \"s_\")", GameTime(cycle, 0));
        EXPECT_EQ(heard(M_sensor), (Heard { { 4, long_text }, { 5, "s_" } }));
    }
}

TEST_F(CoachAudioSensorTest, IgnoresPlayersUntilTheTeamIsKnown)
{
    // Once a name is set, these three messages would be kept, reported as an illegal number and
    // reported as unsupported, in that order. Silence for all of them shows that the missing name
    // is tested before the message is examined.
    const std::unique_ptr<CoachAudioSensor> fresh = freshSensor(false);
    CoachAudioSensor & sensor = *fresh;
    testing::internal::CaptureStderr();
    sensor.parsePlayerMessage("(hear 1 (p \"Lefties\" 4) \"s_\")", GameTime(1, 0));
    sensor.parsePlayerMessage("(hear 1 (p \"Lefties\" 99) \"s_\")", GameTime(1, 0));
    sensor.parsePlayerMessage("garbage", GameTime(1, 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(sensor.teammateMessages().empty());
    EXPECT_EQ(M_memory->time(), GameTime(-1, 0));
}

TEST_F(CoachAudioSensorTest, RegistryRefusesNullAndDuplicatesAndWarnsOnMissing)
{
    EXPECT_EQ(M_sensor.parsers().size(), 20u);
    // The plain pointer is kept to prove identity later: a refused duplicate must leave the very
    // same parser registered, not an equal new one.
    const SayMessageParser * first = M_sensor.parsers().at('T').get();

    testing::internal::CaptureStderr();
    EXPECT_FALSE(
        M_sensor.addParser(std::make_shared<TeammateMessageParser>(M_memory, M_server_param)));
    std::string err = testing::internal::GetCapturedStderr();
    // rfind(text, 0) == 0 means "starts with". Only the beginning and the end of the report are
    // compared, and whatever stands between them is left open.
    EXPECT_EQ(err.rfind("coach_audio_sensor:", 0), 0u) << err;
    const std::string dup = "  ***ERROR*** CoachAudioSensor::addParser() parser for [T] is"
                            " already registered.\n";
    // The size is asserted first because err.size() - dup.size() is unsigned: a shorter report
    // would wrap around to a huge position and substr() would throw.
    ASSERT_GT(err.size(), dup.size());
    EXPECT_EQ(err.substr(err.size() - dup.size()), dup);
    EXPECT_EQ(M_sensor.parsers().at('T').get(), first);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(M_sensor.addParser(nullptr));
    err = testing::internal::GetCapturedStderr();
    const std::string null = "  ***ERROR*** CoachAudioSensor::addParser() NULL parser object.\n";
    EXPECT_EQ(err.rfind("coach_audio_sensor:", 0), 0u) << err;
    ASSERT_GT(err.size(), null.size());
    EXPECT_EQ(err.substr(err.size() - null.size()), null);
    EXPECT_EQ(M_sensor.parsers().size(), 20u);

    // The first removal must be silent. The captured text holds exactly two warnings, for the
    // second 's' and for 'x', which was never registered.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(M_sensor.removeParser('s'));
    EXPECT_FALSE(M_sensor.removeParser('s'));
    EXPECT_FALSE(M_sensor.removeParser('x'));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        " ***WARNING*** CoachAudioSensor::removeParser() header [s] is not registered.\n"
        " ***WARNING*** CoachAudioSensor::removeParser() header [x] is not registered.\n");

    // Without its parser a stamina item is unknown; the recovery before it is still read.
    hear("(hear 5 (p \"Lefties\" 6) \"r_s_\")", GameTime(5, 0));
    EXPECT_EQ(M_memory->recovery().size(), 1u);
    EXPECT_TRUE(M_memory->stamina().empty());

    // A parser registered again under the freed header is used.
    EXPECT_TRUE(
        M_sensor.addParser(std::make_shared<StaminaMessageParser>(M_memory, M_server_param)));
    hear("(hear 6 (p \"Lefties\" 6) \"s_\")", GameTime(6, 0));
    EXPECT_EQ(M_memory->stamina().size(), 1u);
}

// Left players say "r?s?", right players "s?"; goalies carry the goalie mark. Recovery and
// stamina rates are digit / 73 of the character: '_' is digit 73, ')' is digit 64.
TEST_F(CoachAudioSensorTest, DecodesTheRealServersHearSamples)
{
    // Only lines with a player as sender are used. The six that must remain are four from cycle 0
    // and one each from cycles 17 and 71, and the indexes below rely on that order.
    std::vector<std::string> players;
    for (const std::string & line : vorsk_test::realServerLines("hear-samples.txt")) {
        if (line.find("(p ") != std::string::npos) {
            players.push_back(line);
        }
    }
    ASSERT_EQ(players.size(), 6u);

    // The error text adds up over all calls of hear_line, so the last check of err covers cycles
    // 17 and 71 too.
    std::string err;
    std::string log;
    const auto hear_line = [&](const std::string & line) {
        // "(hear " is six characters long, so atol starts at the cycle number and stops at the
        // space behind it: "(hear 17 (p ..." gives 17.
        const GameTime t(std::atol(line.c_str() + 6), 0);
        err += hear(line, t);
    };
    log = vorsk_test::dlogLines(Logger::SENSOR, [&] {
        for (std::size_t i = 0; i < 4; ++i) {
            hear_line(players[i]); // cycle 0: two left, two right
        }
    });
    EXPECT_EQ(err, "");
    // Four messages went in and two come out: those of the right team are dropped, and they add
    // nothing to the log compared below either. The new-cycle line appears once, although two
    // teammates spoke in that cycle.
    EXPECT_EQ(heard(M_sensor), (Heard { { 4, "r_s_" }, { 1, "r_s_" } }));
    ASSERT_EQ(M_memory->recovery().size(), 2u);
    EXPECT_EQ(M_memory->recovery()[0].sender_, 4);
    EXPECT_EQ(M_memory->recovery()[0].rate_, 1.0);
    EXPECT_EQ(M_memory->recovery()[1].sender_, 1);
    EXPECT_EQ(M_memory->recovery()[1].rate_, 1.0);
    EXPECT_EQ(staminaRates(), (std::vector<double> { 1.0, 1.0 }));
    EXPECT_EQ(M_memory->recoveryTime(), GameTime(0, 0));
    // Recovery 1 * (1 - 0.5) + 0.5 = 1; stamina 1 * 8000.
    EXPECT_EQ(log,
        "77 2 M CoachAudioSensor: new cycle teammate audio [0,0]\n"
        "77 2 M RecoverMessageParser::parse() success! rate=1.000000 recovery=1.000\n"
        "77 2 M StaminaMessageParser::parse() success! rate=1.000000 stamina=8000.0\n"
        "77 2 M RecoverMessageParser::parse() success! rate=1.000000 recovery=1.000\n"
        "77 2 M StaminaMessageParser::parse() success! rate=1.000000 stamina=8000.0\n");

    // Cycle 17: player 11 says "r_s)"; the cycle's lists replace the earlier ones.
    log = vorsk_test::dlogLines(Logger::SENSOR, [&] { hear_line(players[4]); });
    EXPECT_EQ(heard(M_sensor), (Heard { { 11, "r_s)" } }));
    ASSERT_EQ(M_memory->recovery().size(), 1u);
    EXPECT_EQ(M_memory->recovery()[0].sender_, 11);
    EXPECT_EQ(M_memory->recovery()[0].rate_, 1.0);
    ASSERT_EQ(M_memory->stamina().size(), 1u);
    EXPECT_EQ(M_memory->stamina()[0].sender_, 11);
    EXPECT_NEAR(M_memory->stamina()[0].rate_, 0.876712328767, 1e-12); // 64 / 73
    EXPECT_EQ(M_memory->staminaTime(), GameTime(17, 0));
    // 0.876712... * 8000 = 7013.70
    EXPECT_EQ(log,
        "77 2 M CoachAudioSensor: new cycle teammate audio [17,0]\n"
        "77 2 M RecoverMessageParser::parse() success! rate=1.000000 recovery=1.000\n"
        "77 2 M StaminaMessageParser::parse() success! rate=0.876712 stamina=7013.7\n");

    // Cycle 71: only the right team speaks; nothing of ours changes.
    hear_line(players[5]);
    EXPECT_EQ(err, "");
    // Messages of the other team neither advance the time nor clear the lists. After a quiet cycle
    // the old texts are still there, so a reader has to compare the time to know how fresh they
    // are.
    EXPECT_EQ(M_sensor.teammateMessageTime(), GameTime(17, 0));
    EXPECT_EQ(M_memory->time(), GameTime(17, 0));
}

TEST_F(CoachAudioSensorTest, KeepsTheTrainersText)
{
    struct Row {
        const char * msg;
        const char * text;
    };
    // Trainer texts are read more leniently than player texts: a missing closing quote or
    // parenthesis is accepted without a report, where a player's message would be refused. The
    // outer quotes are taken off when present, and so is the message's closing parenthesis.
    const Row rows[] = {
        { "(hear 5 trainer \"go (now)\")", "go (now)" },
        { "(hear 5 trainer go now)", "go now" },
        { "(hear 5 trainer \"no end", "no end" },
        { "(hear 5 trainer no end", "no end" },
        { "(hear 5 trainer)", "" }, // the sender token takes the parenthesis
        { "(hear 5 trainer   \"\")", "" },
    };
    for (const Row & row : rows) {
        SCOPED_TRACE(row.msg);
        // A bare sensor is enough here, since trainer texts need neither a team name nor parsers:
        // the text is kept as it is and not split into items.
        CoachAudioSensor sensor;
        testing::internal::CaptureStderr();
        sensor.parseTrainerMessage(row.msg, GameTime(5, 2));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(sensor.trainerMessage(), row.text);
        EXPECT_EQ(sensor.trainerMessageTime(), GameTime(5, 2));
    }

    CoachAudioSensor sensor;
    // These lack, in turn, a cycle number, a sender, the word hear, and any content. The sensor is
    // shared by all four, so the unchanged time shows that no failure left a mark.
    for (const char * bad : { "(hear x)", "(hear 5", "(see 5 trainer \"x\")", "" }) {
        testing::internal::CaptureStderr();
        sensor.parseTrainerMessage(bad, GameTime(6, 0));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("[6, 0] ***ERRORR*** failed to parse trainer message. [") + bad + "]\n");
        EXPECT_EQ(sensor.trainerMessageTime(), GameTime(-1, 0));
    }
}

// Every prefix of real-looking messages, bytes outside any alphabet, and very long texts:
// the sensor and its parsers read nothing past the terminator (the buffers are exact, so
// the sanitizer build catches any such read) and never crash.
TEST_F(CoachAudioSensorTest, SurvivesAnyBytes)
{
    const std::vector<std::string> seeds = {
        "(hear 12 (p \"Lefties\" 4) \"r_s)P000wT0000b00000p000000000e0000000G000000000\")",
        "(hear 12 (p \"Lefties\" 1 goalie) B000000000R000000000Q000000S0000O0000D000h000i10o_d0)",
        "(hear 12 (p \"Righties\" 4) \"s_\")",
    };
    const auto hear_exact = [&](const std::string & bytes, const GameTime & t) {
        // A std::string may have spare room behind its text, where a read too far would go
        // unnoticed. This block ends with the terminator. It is also freed after the call, so
        // nothing may keep a pointer into it.
        std::unique_ptr<char[]> buf(new char[bytes.size() + 1]);
        std::copy(bytes.begin(), bytes.end(), buf.get());
        buf[bytes.size()] = '\0';
        M_sensor.parsePlayerMessage(buf.get(), t);
    };

    // Damaged input can produce any number of reports. They are captured only to keep the test
    // output readable, and are thrown away below.
    testing::internal::CaptureStderr();
    for (const std::string & seed : seeds) {
        // The bound is inclusive, so both the empty message and the complete seed are heard.
        for (std::size_t n = 0; n <= seed.size(); ++n) {
            hear_exact(seed.substr(0, n), GameTime(12, 0));
        }
    }
    // The fixed seed makes a failure repeatable with the same standard library. Another library
    // may draw different numbers, because the standard fixes the engine's sequence but not that of
    // the distributions.
    std::mt19937 rng(99);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = seeds[round % seeds.size()];
        const int edits = std::uniform_int_distribution<int>(1, 6)(rng);
        for (int e = 0; e < edits; ++e) {
            // The upper bound is inclusive, hence size() - 1. It cannot wrap around, as the seeds
            // are not empty and the shortening comes only after the edits.
            const std::size_t at
                = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(rng);
            // Zero is left out because it would end the C string early and hide the bytes behind
            // it. The number is drawn as int, since the distribution is not defined for char.
            bytes[at] = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));
        }
        bytes.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size())(rng));
        hear_exact(bytes, GameTime(12, 0));
    }
    testing::internal::GetCapturedStderr();

    // A huge text of stamina items is read to its end, in one pass.
    std::string huge = "(hear 13 (p \"Lefties\" 4) \"";
    for (int i = 0; i < 100000; ++i) {
        huge += "s_";
    }
    // The new time 13 makes the memory drop whatever the random rounds stored at time 12, so the
    // count below is exactly the 100000 items. The closing characters are added only for this
    // call, and huge itself stays unclosed for the next check.
    hear_exact(huge + "\")", GameTime(13, 0));
    EXPECT_EQ(M_memory->stamina().size(), 100000u);
    EXPECT_EQ(M_memory->staminaTime(), GameTime(13, 0));

    // The same without its closing quote is refused whole.
    testing::internal::CaptureStderr();
    M_sensor.parsePlayerMessage(huge.c_str(), GameTime(14, 0));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Illegal quated message."), std::string::npos);
    // The time is still 13, so the refused text did not start a new cycle and the earlier messages
    // remain.
    EXPECT_EQ(M_sensor.teammateMessageTime(), GameTime(13, 0));
}

} // namespace
} // namespace vorsk
