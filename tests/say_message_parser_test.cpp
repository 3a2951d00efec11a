/*
 * Tests the say message parsers by building items from an independent table of field radices and
 * comparing what each parser stores, returns, logs and reports. Every row of that table pairs a
 * parser with its header, its length, its number layout and a check that recomputes the expected
 * values from the raw codes. Codes go through encodeItem into a string, the fixture parses that
 * string into a fresh AudioMemory, and the row's check reads the memory back. Further tests feed
 * cut, undecodable and random input, and compare the library's own table of kinds with this one.
 * The expected numbers rest on server parameters read once from a fixture file and shared by all
 * tests.
 */
#include <vorsk/common/say_message_parser.h>

#include <vorsk/common/audio_memory.h>
#include <vorsk/common/logger.h>
#include <vorsk/common/server_param.h>

#include <support/dlog_capture.h>
#include <support/fixture_lines.h>
#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vorsk {
namespace {

// ---------------------------------------------------------------------------------------------
// An encoder of our own, written from the item table: items are built here digit by digit,
// never through the codec's encoders or the parsers' code.

const char ALPHABET[]
    = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_";

//! v as exactly `chars` base-74 digits, most significant first.
std::string base74(std::uint64_t v, const int chars)
{
    std::string s(chars, '0');
    // Digits are filled from the right, so the remainder goes last and small values keep leading
    // zeros. For example 143484 leaves 72, then 14, then 26, which gives "qe>" for three
    // characters.
    for (int i = chars - 1; i >= 0; --i) {
        s[i] = ALPHABET[v % 74];
        v /= 74;
    }
    // Anything left in v means the layout needs more characters than the block has. The test fails
    // but still gets a string of the right size, with the high part lost.
    EXPECT_EQ(v, 0u) << "value does not fit " << chars << " characters";
    return s;
}

//! One field of a payload number: its radix and the codes the test may give it.
struct Field {
    std::uint64_t radix;
    // The bounds are inclusive and may be narrower than the radix. They only steer codesFor;
    // encodeItem checks a code against the radix alone, so a test can still encode by hand a code
    // outside lo to hi.
    int lo;
    int hi;
};

// Gives a field whose whole code range is allowed, so F(64) yields codes 0 to 63.
Field F(const int radix)
{
    return Field { static_cast<std::uint64_t>(radix), 0, radix - 1 };
}

//! Characters after the header that form one base-74 number, fields least significant first.
struct Block {
    // The chars of all blocks plus one for the header must add up to the length of the item's row.
    int chars;
    std::vector<Field> fields;
};

using Codes = std::vector<std::vector<int>>; // per block, per field

// Builds the header followed by one fixed-width base-74 number per block. The codes must have the
// same shape as the blocks, one inner vector per block and one code per field, since they are
// indexed without a bounds check.
std::string encodeItem(const char header, const std::vector<Block> & blocks, const Codes & codes)
{
    std::string item(1, header);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        std::uint64_t v = 0;
        // The last field is folded in first and so ends up most significant. The dribble codes 4,
        // 68, 105 with radices 10, 136, 297 become (105 * 136 + 68) * 10 + 4 = 143484.
        for (std::size_t f = blocks[b].fields.size(); f-- > 0;) {
            // A code at or above its radix would carry into the next field and silently change
            // that one too.
            EXPECT_LT(static_cast<std::uint64_t>(codes[b][f]), blocks[b].fields[f].radix);
            v = v * blocks[b].fields[f].radix + static_cast<std::uint64_t>(codes[b][f]);
        }
        item += base74(v, blocks[b].chars);
    }
    return item;
}

// The codec's bit layouts, as fields: a 31-bit ball (vy, vx: 6 bits; y: 9; x: 10), an 18-bit
// position (y, x: 9 bits each), a number with a 19-bit position (number: 4 bits; y: 9; x: 10).
const Block BALL5 { 5, { F(64), F(64), F(512), F(1024) } };
// The two fields span 512 * 512 = 262144 values, which fit the 74^3 = 405224 that three characters
// can hold.
const Block POS3 { 3, { F(512), F(512) } };
// The number field takes four bits, but generated codes stay within 1 to 11, the valid receivers.
// Code 0 is covered by hand in the edge value test.
const Block UNUM_POS4 { 4, { Field { 16, 1, 11 }, F(512), F(1024) } };
// One character used whole, so every code from 0 to 73 is a valid digit.
const Block PERCENT1 { 1, { F(74) } };

//! The real server's parameters: ball speed limit 3, stamina 8000, recovery 0.5..1.
const ServerParam & realServer()
{
    // Both statics are set up on the first call and in this order, because the lambda fills sp.
    // Parsers made later receive this same object by reference.
    static ServerParam sp;
    static const bool parsed = [] {
        const auto lines
            = vorsk_test::realServerLinesStartingWith("init-and-params.txt", "(server_param ");
        // The fixture must hold exactly one matching line; none or several count as a failure,
        // just like a line that does not parse.
        return lines.size() == 1 && sp.parse(lines[0].c_str(), 14.0);
    }();
    // Parsing happens once but the result is checked on every call, so a bad fixture fails each
    // test that needs the parameters and not just the first one.
    EXPECT_TRUE(parsed);
    return sp;
}

double ballMax()
{
    return realServer().ballSpeedMax();
}
// Ten-bit x: code 0 is -52.5 and code 1023 is 52.5, so both ends of the range are hit exactly.
double x10(const int c)
{
    return c * 105.0 / 1023.0 - 52.5;
}
// Nine-bit x spans -52 to 52, half a metre less on each side than x10, so the two must not be
// swapped.
double x9(const int c)
{
    return c * 104.0 / 511.0 - 52.0;
}
// Nine-bit y, shared by the ball, pass and pass request layouts: code 0 is -34 and code 511 is 34.
double y9(const int c)
{
    return c * 68.0 / 511.0 - 34.0;
}
// Six-bit velocity component: with a limit of 3, code 0 is -3 and code 63 is 3.
double v6(const int c)
{
    return c * 2.0 * ballMax() / 63.0 - ballMax();
}
// Same formula as v6, but for a field of radix 63 whose highest code is 62. The top value is
// therefore 62 * 6 / 63 - 3 = 2.905 and the positive limit itself cannot be expressed.
double vel63(const int c)
{
    return c * 2.0 * ballMax() / 63.0 - ballMax();
}
// Maps one character to a rate from 0 to 1: digit 0 gives 0 and digit 73 gives exactly 1.
double percent(const int c)
{
    return c / 73.0;
}

// ---------------------------------------------------------------------------------------------
// What each item must store, from the field table.

const GameTime NOW(123, 4);
// Differs from the player numbers expected elsewhere in the hand-written rows, so a parser that
// mixes up sender and player shows up. It is also the number that the self item must store.
const int SENDER = 5;
// Allows for rounding only; it is far below the smallest step of any field, so a code that is off
// by one still fails.
constexpr double TOL = 1.0e-9;

void expectVec(const Vector2D & actual, const double x, const double y)
{
    EXPECT_NEAR(actual.x, x, TOL);
    EXPECT_NEAR(actual.y, y, TOL);
}

// Takes the codes in BALL5 order: vy, vx, y, x. Components are therefore read back to front, with
// x from c[3] and the x velocity from c[1].
void expectBall(const AudioMemory & m, const std::vector<int> & c)
{
    // A failed ASSERT returns from this helper only, and the caller goes on. Its use here is to
    // keep the indexing below from touching an empty vector.
    ASSERT_EQ(m.ball().size(), 1u);
    EXPECT_EQ(m.ballTime(), NOW);
    EXPECT_EQ(m.ball()[0].sender_, SENDER);
    expectVec(m.ball()[0].pos_, x10(c[3]), y9(c[2]));
    expectVec(m.ball()[0].vel_, v6(c[1]), v6(c[0]));
}

// Reads three consecutive codes from first on: body, y, x. The offset exists because the goalie
// items use 37.0 while the combined ball and goalie item uses 36.5.
void expectGoalie(const AudioMemory & m, const std::vector<int> & c, const std::size_t first,
    const double x_offset)
{
    ASSERT_EQ(m.goalie().size(), 1u);
    EXPECT_EQ(m.goalieTime(), NOW);
    EXPECT_EQ(m.goalie()[0].sender_, SENDER);
    EXPECT_NEAR(m.goalie()[0].body_.degree(), c[first] - 180.0, TOL);
    // With an offset of 37 the 160 x codes cover 37.0 to 52.9, and the 400 y codes cover -20.0 to
    // 19.9, in steps of 0.1.
    expectVec(m.goalie()[0].pos_, 0.1 * c[first + 2] + x_offset, 0.1 * c[first + 1] - 20.0);
}

//! A player as "P" encodes it: y (109), x (168), number (22) from codes c[first...].
void expectPlayerP(
    const AudioMemory::Player & p, const std::vector<int> & c, const std::size_t first)
{
    EXPECT_EQ(p.sender_, SENDER);
    EXPECT_EQ(p.unum_, c[first + 2] + 1);
    expectVec(p.pos_, 0.63 * c[first + 1] - 52.5, 0.63 * c[first] - 34.0);
    // The item carries neither body nor stamina, so these exact values must be stored in their
    // place.
    EXPECT_EQ(p.body_, -360.0);
    EXPECT_EQ(p.stamina_, -1.0);
}

//! "T" and "O": body (180), y (98), x (151), number (11).
void expectSidePlayer(const AudioMemory & m, const std::vector<int> & c, const int unum_offset)
{
    // One entry exactly, because the memory is fresh for each parse.
    ASSERT_EQ(m.player().size(), 1u);
    const AudioMemory::Player & p = m.player()[0];
    EXPECT_EQ(p.sender_, SENDER);
    // The number code counts from 0. Teammates pass an offset of 0 and get 1 to 11; opponents pass
    // 11 and get 12 to 22.
    EXPECT_EQ(p.unum_, c[3] + 1 + unum_offset);
    expectVec(p.pos_, 0.7 * c[2] - 52.5, 0.7 * c[1] - 34.0);
    EXPECT_NEAR(p.body_, 2.0 * c[0] - 180.0, TOL);
    EXPECT_EQ(p.stamina_, -1.0);
}

// Gives all parser classes one plain function signature, so that a table row can hold the
// constructor call as a function pointer.
template <typename Parser> std::shared_ptr<SayMessageParser> make(std::shared_ptr<AudioMemory> m)
{
    return std::make_shared<Parser>(m, realServer());
}

// One kind of item. The length counts the header, and the check indexes codes by block and field,
// so reordering the fields of a block means changing its check as well.
struct ItemRow {
    const char * name;
    std::shared_ptr<SayMessageParser> (*create)(std::shared_ptr<AudioMemory>);
    char header;
    int length;
    std::vector<Block> blocks;
    std::function<void(const Codes &, const AudioMemory &)> check;
};

// The table that drives the tests, built on first use. The tests find a row by its header, so
// headers must be unique.
const std::vector<ItemRow> & itemRows()
{
    static const std::vector<ItemRow> rows = {
        { "ball", make<BallMessageParser>, 'b', 6, { BALL5 },
            [](const Codes & c, const AudioMemory & m) { expectBall(m, c[0]); } },
        { "pass", make<PassMessageParser>, 'p', 10, { UNUM_POS4, BALL5 },
            [](const Codes & c, const AudioMemory & m) {
                // The pass item is two separate base-74 numbers: receiver and target in the first
                // block, the ball in the second. Both a pass and a ball entry must come out of one
                // parse.
                ASSERT_EQ(m.pass().size(), 1u);
                EXPECT_EQ(m.pass()[0].sender_, SENDER);
                EXPECT_EQ(m.pass()[0].receiver_, c[0][0]);
                expectVec(m.pass()[0].receive_pos_, x10(c[0][2]), y9(c[0][1]));
                EXPECT_EQ(m.passTime(), NOW);
                expectBall(m, c[1]);
            } },
        { "intercept", make<InterceptMessageParser>, 'i', 3,
            { { 1, { Field { 74, 1, 22 } } }, PERCENT1 },
            [](const Codes & c, const AudioMemory & m) {
                const int number = c[0][0];
                // Codes 0 and 1 both store cycle 0, and code 4 stores 3.
                const int cycle = std::max(0, c[1][0] - 1); // the memory counts from now
                if (number <= 11) {
                    ASSERT_EQ(m.ourIntercept().size(), 1u);
                    EXPECT_EQ(m.ourIntercept()[0].interceptor_, number);
                    EXPECT_EQ(m.ourIntercept()[0].cycle_, cycle);
                    EXPECT_EQ(m.ourIntercept()[0].sender_, SENDER);
                    EXPECT_TRUE(m.oppIntercept().empty());
                } else {
                    ASSERT_EQ(m.oppIntercept().size(), 1u);
                    // Numbers 12 to 22 are opponents, stored as 1 to 11 in their own list; 15
                    // becomes opponent 4. The other list must stay empty.
                    EXPECT_EQ(m.oppIntercept()[0].interceptor_, number - 11);
                    EXPECT_EQ(m.oppIntercept()[0].cycle_, cycle);
                    EXPECT_EQ(m.oppIntercept()[0].sender_, SENDER);
                    EXPECT_TRUE(m.ourIntercept().empty());
                }
            } },
        { "goalie", make<GoalieMessageParser>, 'g', 5, { { 4, { F(360), F(400), F(160) } } },
            [](const Codes & c, const AudioMemory & m) { expectGoalie(m, c[0], 0, 37.0); } },
        { "goalie and player", make<GoalieAndPlayerMessageParser>, 'e', 8,
            { { 7, { F(124), F(191), F(22), F(360), F(400), F(160) } } },
            [](const Codes & c, const AudioMemory & m) {
                // The player's y, x and number sit in the low three fields, so the goalie's codes
                // start at index 3.
                expectGoalie(m, c[0], 3, 37.0);
                ASSERT_EQ(m.player().size(), 1u);
                const AudioMemory::Player & p = m.player()[0];
                EXPECT_EQ(p.sender_, SENDER);
                EXPECT_EQ(p.unum_, c[0][2] + 1);
                expectVec(p.pos_, 0.555 * c[0][1] - 52.5, 0.555 * c[0][0] - 34.0);
                EXPECT_EQ(p.body_, -360.0);
            } },
        { "offside line", make<OffsideLineMessageParser>, 'o', 2, { PERCENT1 },
            [](const Codes & c, const AudioMemory & m) {
                ASSERT_EQ(m.offsideLine().size(), 1u);
                EXPECT_EQ(m.offsideLine()[0].sender_, SENDER);
                // The rate is stretched over 42 metres from x = 10, so digit 0 gives 10 and digit
                // 73 gives 52.
                EXPECT_NEAR(m.offsideLine()[0].x_, 42.0 * percent(c[0][0]) + 10.0, TOL);
            } },
        { "defense line", make<DefenseLineMessageParser>, 'd', 2, { PERCENT1 },
            [](const Codes & c, const AudioMemory & m) {
                ASSERT_EQ(m.defenseLine().size(), 1u);
                EXPECT_EQ(m.defenseLine()[0].sender_, SENDER);
                EXPECT_NEAR(m.defenseLine()[0].x_, 42.0 * percent(c[0][0]) + 52.0, TOL);
            } },
        { "wait request", make<WaitRequestMessageParser>, 'w', 1, {},
            [](const Codes &, const AudioMemory & m) {
                ASSERT_EQ(m.waitRequest().size(), 1u);
                EXPECT_EQ(m.waitRequest()[0].sender_, SENDER);
                EXPECT_EQ(m.waitRequestTime(), NOW);
            } },
        { "pass request", make<PassRequestMessageParser>, 'h', 4, { POS3 },
            [](const Codes & c, const AudioMemory & m) {
                ASSERT_EQ(m.passRequest().size(), 1u);
                EXPECT_EQ(m.passRequest()[0].sender_, SENDER);
                expectVec(m.passRequest()[0].pos_, x9(c[0][1]), y9(c[0][0]));
            } },
        { "dribble", make<DribbleMessageParser>, 'D', 4,
            // The x code is not reduced: every code that fits three characters is valid.
            { { 3, { F(10), F(136), Field { 297, 0, 296 } } } },
            [](const Codes & c, const AudioMemory & m) {
                ASSERT_EQ(m.dribble().size(), 1u);
                EXPECT_EQ(m.dribble()[0].sender_, SENDER);
                // The count is sent less one, so codes 0 to 9 stand for 1 to 10.
                EXPECT_EQ(m.dribble()[0].queue_count_, c[0][0] + 1);
                expectVec(m.dribble()[0].target_, 0.5 * c[0][2] - 52.5, 0.5 * c[0][1] - 34.0);
            } },
        { "ball and goalie", make<BallGoalieMessageParser>, 'G', 10,
            { { 9, { F(360), F(400), F(160), F(63), F(63), F(680), F(1050) } } },
            [](const Codes & c, const AudioMemory & m) {
                expectGoalie(m, c[0], 0, 36.5);
                ASSERT_EQ(m.ball().size(), 1u);
                EXPECT_EQ(m.ball()[0].sender_, SENDER);
                // The ball fields follow the goalie's three in the order vy, vx, y, x. The
                // position step is 0.1, so x code 1049 is 52.4.
                expectVec(m.ball()[0].pos_, 0.1 * c[0][6] - 52.5, 0.1 * c[0][5] - 34.0);
                expectVec(m.ball()[0].vel_, vel63(c[0][4]), vel63(c[0][3]));
            } },
        { "one player", make<OnePlayerMessageParser>, 'P', 4, { { 3, { F(109), F(168), F(22) } } },
            [](const Codes & c, const AudioMemory & m) {
                ASSERT_EQ(m.player().size(), 1u);
                expectPlayerP(m.player()[0], c[0], 0);
            } },
        { "two players", make<TwoPlayerMessageParser>, 'Q', 7,
            { { 6, { F(109), F(168), F(22), F(109), F(168), F(22) } } },
            [](const Codes & c, const AudioMemory & m) {
                ASSERT_EQ(m.player().size(), 2u);
                expectPlayerP(m.player()[0], c[0], 3); // the first said, in the high digits
                expectPlayerP(m.player()[1], c[0], 0);
            } },
        { "three players", make<ThreePlayerMessageParser>, 'R', 10,
            { { 9, { F(109), F(168), F(22), F(109), F(168), F(22), F(109), F(168), F(22) } } },
            [](const Codes & c, const AudioMemory & m) {
                ASSERT_EQ(m.player().size(), 3u);
                // The low digits hold the player said last, so the groups are read from index 6
                // down to 0 to match the stored order.
                expectPlayerP(m.player()[0], c[0], 6);
                expectPlayerP(m.player()[1], c[0], 3);
                expectPlayerP(m.player()[2], c[0], 0);
            } },
        { "self", make<SelfMessageParser>, 'S', 5, { { 4, { F(11), F(60), F(171), F(264) } } },
            [](const Codes & c, const AudioMemory & m) {
                ASSERT_EQ(m.player().size(), 1u);
                const AudioMemory::Player & p = m.player()[0];
                EXPECT_EQ(p.sender_, SENDER);
                // The item has no number field; the player it describes is the sender.
                EXPECT_EQ(p.unum_, SENDER);
                expectVec(p.pos_, 0.4 * c[0][3] - 52.5, 0.4 * c[0][2] - 34.0);
                EXPECT_NEAR(p.body_, 6.0 * c[0][1] - 180.0, TOL);
                // Stamina comes in eleven levels, tenths of the maximum: with 8000, code 10 is
                // full and code 5 is 4000.
                EXPECT_NEAR(p.stamina_, c[0][0] * realServer().staminaMax() / 10.0, TOL);
            } },
        { "teammate", make<TeammateMessageParser>, 'T', 5,
            { { 4, { F(180), F(98), F(151), F(11) } } },
            [](const Codes & c, const AudioMemory & m) { expectSidePlayer(m, c[0], 0); } },
        { "opponent", make<OpponentMessageParser>, 'O', 5,
            { { 4, { F(180), F(98), F(151), F(11) } } },
            [](const Codes & c, const AudioMemory & m) { expectSidePlayer(m, c[0], 11); } },
        { "ball and player", make<BallPlayerMessageParser>, 'B', 10,
            { BALL5, { 4, { F(180), F(69), F(106), F(22) } } },
            [](const Codes & c, const AudioMemory & m) {
                expectBall(m, c[0]);
                ASSERT_EQ(m.player().size(), 1u);
                const AudioMemory::Player & p = m.player()[0];
                EXPECT_EQ(p.sender_, SENDER);
                EXPECT_EQ(p.unum_, c[1][3] + 1);
                // Whole-metre steps: 69 y codes reach from -34 to 34 and 106 x codes from -52.5 to
                // 52.5.
                expectVec(p.pos_, c[1][2] - 52.5, c[1][1] - 34.0);
                EXPECT_NEAR(p.body_, 2.0 * c[1][0] - 180.0, TOL);
                EXPECT_EQ(p.stamina_, -1.0);
            } },
        { "stamina", make<StaminaMessageParser>, 's', 2, { PERCENT1 },
            [](const Codes & c, const AudioMemory & m) {
                ASSERT_EQ(m.stamina().size(), 1u);
                EXPECT_EQ(m.stamina()[0].sender_, SENDER);
                EXPECT_NEAR(m.stamina()[0].rate_, percent(c[0][0]), TOL);
                EXPECT_EQ(m.staminaTime(), NOW);
            } },
        { "recovery", make<RecoveryMessageParser>, 'r', 2, { PERCENT1 },
            [](const Codes & c, const AudioMemory & m) {
                ASSERT_EQ(m.recovery().size(), 1u);
                EXPECT_EQ(m.recovery()[0].sender_, SENDER);
                EXPECT_NEAR(m.recovery()[0].rate_, percent(c[0][0]), TOL);
                EXPECT_EQ(m.recoveryTime(), NOW);
            } },
    };
    return rows;
}

// Looks a row up by header. An unknown header fails the test but still returns the first row, so
// the caller always has a valid reference.
const ItemRow & rowOf(const char header)
{
    for (const ItemRow & row : itemRows()) {
        if (row.header == header) {
            return row;
        }
    }
    ADD_FAILURE() << "no row for " << header;
    return itemRows().front();
}

//! Codes for every field: all lowest, all highest, then pseudo-random ones.
Codes codesFor(const ItemRow & row, const int round, std::mt19937 & rng)
{
    // The result mirrors the row's blocks. A kind without payload gives an empty list, which
    // encodeItem turns into the bare header.
    Codes codes;
    for (const Block & block : row.blocks) {
        std::vector<int> c;
        for (const Field & f : block.fields) {
            // The first two rounds pin the ends of each range and draw nothing from the generator,
            // so the extremes are tested on every run whatever the seed.
            if (round == 0) {
                c.push_back(f.lo);
            } else if (round == 1) {
                c.push_back(f.hi);
            } else {
                c.push_back(std::uniform_int_distribution<int>(f.lo, f.hi)(rng));
            }
        }
        codes.push_back(c);
    }
    return codes;
}

class SayMessageParserTest : public testing::Test {
protected:
    // Replaced by each call of parse(), so a check must read it before the next parse.
    std::shared_ptr<AudioMemory> M_memory = std::make_shared<AudioMemory>();

    void SetUp() override
    {
        // The expected texts contain velocities and stamina worked out from these two limits. A
        // fixture with other values should stop here rather than fail in many log comparisons.
        ASSERT_EQ(realServer().ballSpeedMax(), 3.0);
        ASSERT_EQ(realServer().staminaMax(), 8000.0);
    }

    //! Error stream, debug lines (sensor topic) and result of one parse into a fresh memory.
    struct Outcome {
        int result;
        std::string err;
        std::string log;
    };

    Outcome parse(const ItemRow & row, const std::string & msg)
    {
        // Starting from an empty memory lets the checks demand exact entry counts and lets
        // nothingStored() compare with the initial time.
        M_memory = std::make_shared<AudioMemory>();
        const std::shared_ptr<SayMessageParser> parser = row.create(M_memory);
        Outcome out { 0, "", "" };
        // Must exist before the parser runs, since it collects the reports made during the parse.
        vorsk_test::ProcessReportCapture said;
        // The parse runs inside the callable, so the log holds only the sensor lines of this one
        // message.
        out.log = vorsk_test::dlogLines(
            Logger::SENSOR, [&] { out.result = parser->parse(SENDER, 0.0, msg.c_str(), NOW); });
        // Faults are errors, for the error stream.
        for (const vorsk_test::CapturedReport & r : said.reports()) {
            EXPECT_EQ(r.stream_, ReportStream::ERR) << r.line_;
        }
        out.err = said.text();
        return out;
    }

    // Relies on a successful parse moving the memory's time to that of the message, which the
    // round trip test checks for every kind. It means something only while the memory is fresh.
    bool nothingStored() const { return M_memory->time() == GameTime(-1, 0); }
};

TEST_F(SayMessageParserTest, EveryItemRoundTripsThroughAnEncoderOfItsFieldTable)
{
    // A fixed seed keeps the sequence of generated codes repeatable from run to run.
    std::mt19937 rng(20240611);
    for (const ItemRow & row : itemRows()) {
        for (int round = 0; round < 40; ++round) {
            const Codes codes = codesFor(row, round, rng);
            const std::string item = encodeItem(row.header, row.blocks, codes);
            // Checks the table itself: the block widths and the stated length must agree before
            // the parser's answer is compared with that length.
            ASSERT_EQ(static_cast<int>(item.size()), row.length) << row.name;
            // What follows the item is the next item's business, even bytes outside the
            // alphabet.
            const std::string msg = item + "!\x01\xff";
            // Names the kind and the encoded item in any failure below, which is needed because 40
            // rounds share the same checks.
            SCOPED_TRACE(std::string(row.name) + " [" + item + "]");
            const Outcome out = parse(row, msg);
            EXPECT_EQ(out.result, row.length);
            EXPECT_EQ(out.err, "");
            EXPECT_EQ(M_memory->time(), NOW);
            row.check(codes, *M_memory);
        }
    }
}

TEST_F(SayMessageParserTest, AnotherKindsHeaderIsLeftAlone)
{
    // Keeps the table from shrinking unnoticed, which would weaken every test that loops over it.
    // Update the number when a kind is added.
    ASSERT_EQ(itemRows().size(), 20u);
    for (const ItemRow & row : itemRows()) {
        SCOPED_TRACE(row.name);
        const std::shared_ptr<SayMessageParser> parser = row.create(M_memory);
        EXPECT_EQ(parser->header(), row.header);
        // Another kind's header: nothing read, logged or stored.
        for (const ItemRow & other : itemRows()) {
            if (other.header == row.header) {
                continue;
            }
            // Twelve digits are more payload than the longest item needs, so a result of 0 can
            // only come from the header and not from a short message.
            const std::string msg = std::string(1, other.header) + "000000000000";
            const Outcome out = parse(row, msg);
            // The answer 0 means the item belongs to another parser, unlike -1, which means an
            // item of this kind was refused.
            EXPECT_EQ(out.result, 0) << other.header;
            EXPECT_EQ(out.err + out.log, "");
            EXPECT_TRUE(nothingStored());
        }
    }
}

// Items cut short: one payload character missing, at the end of the whole message.
TEST_F(SayMessageParserTest, ShortItemsAreRefusedWithTheirReports)
{
    // Here err is the complete error output and log the text without its stamp. A null log means
    // that no debug line is expected at all.
    struct Row {
        const char * msg;
        const char * err;
        const char * log;
    };
    // Each message is one character shorter than its item, and the lengths quoted in the reports
    // count the header. The wait request has no row because it has no payload to cut.
    const Row rows[] = {
        { "b0000", "***ERROR*** BallMessageParser::parse() Illegal ball message [b0000]\n",
            "BallMessageParser: Illegal ball info [b0000]" },
        { "p00000000", "PassMessageParser::parse() Illegal pass pass message [p00000000] len = 9\n",
            "PassMessageParser Failed to decode Pass Info [p00000000]" },
        { "i1", "InterceptMessageParser::parse() Illegal message = [i1]\n",
            "AudioSensor: Failed to decode intercept info [i1]" },
        { "g000", "GoalieMessageParser::parse(). Illegal message [g000] len = 4\n",
            "GoalieMessageParser: Failed to decode Goalie Info [g000]" },
        { "e000000", "Goalie1PlayerMessageParser::parse(). Illegal message [e000000] len = 7\n",
            "Goalie1PlayerMessageParser: Failed to decode Goalie Info [e000000]" },
        { "o", "OffsideLineMessageParser::parse() Illegal message [o]\n",
            "OffsideLineMessageParser: Failed to decode Offside Line Info [o]" },
        { "d", "DefenseLineMessageParser::parse() Illegal message [d]\n",
            "DefenseLineMessageParser: Failed to decode Defense Line Info [d]" },
        { "h00", "PassRequestMessageParser::parse() Illegal pass request message [h00] len = 3\n",
            nullptr },
        { "D00", "DribbleMessageParser::parse() Illegal message [D00] len = 3\n", nullptr },
        { "G00000000", "BallGoalieMessageParser::parse() Illegal message [G00000000] len = 9\n",
            nullptr },
        { "P00", "OnePlayerMessageParser::parse() Illegal message [P00] len = 3\n", nullptr },
        { "Q00000", "TwoPlayerMessageParser::parse() Illegal message [Q00000] len = 6\n", nullptr },
        { "R00000000", "ThreePlayerMessageParser::parse() Illegal message [R00000000] len = 9\n",
            nullptr },
        { "S000", "SelfMessageParser::parse() Illegal message [S000] len = 4\n", nullptr },
        { "T000", "TeammateMessageParser::parse() Illegal message [T000] len = 4\n", nullptr },
        { "O000", "OpponentMessageParser::parse() Illegal message [O000] len = 4\n", nullptr },
        { "B00000000", "", nullptr }, // refused silently
        { "s", "StaminaMessageParser::parse() Illegal message [s]\n",
            "StaminaMessageParser: Failed to decode Stamina Rate [s]" },
        { "r", "RecoveryMessageParser::parse() Illegal message [r]\n",
            "RecoveryMessageParser: Failed to decode Recovery Rate [r]" },
    };
    for (const Row & row : rows) {
        SCOPED_TRACE(row.msg);
        const Outcome out = parse(rowOf(row.msg[0]), row.msg);
        // Refusal is -1, distinct from the 0 given for a foreign header.
        EXPECT_EQ(out.result, -1);
        EXPECT_EQ(out.err, row.err);
        // The stamp and line end are added here so that the rows hold only the parser's text;
        // without a log text the output must be empty.
        EXPECT_EQ(out.log, row.log ? std::string("77 2 M ") + row.log + "\n" : "");
        EXPECT_TRUE(nothingStored());
    }
}

// A character outside the alphabet (or, for "i", a number out of range) in the payload.
TEST_F(SayMessageParserTest, UndecodableItemsAreRefusedWithTheirReports)
{
    struct Row {
        const char * msg;
        //! Lines the codec writes first (it names the character or the digits).
        int codec_lines;
        //! The parser's own line, empty when it writes none.
        const char * err;
        const char * log;
    };
    // The quoted text runs from the failing part to the end of the message, not to the end of the
    // item. In the first row "s_" lies beyond the six characters of the item and still appears in
    // the report.
    const Row rows[] = {
        { "b00!00s_", 1, "***ERROR*** BallMessageParser::parse() Failed to decode ball [00!00s_]\n",
            "BallMessageParser: Failed to decode Ball Info [00!00s_]" },
        { "p0!0000000", 1, "PassMessageParser::parse() Failed to parse [0!0000000]\n",
            "PassMessageParser: Failed to decode Pass Info [0!0000000]" },
        { "p10000000\"", 1,
            "***ERROR*** PassMessageParser::parse() Failed to decode ball [0000\"]\n",
            "PassMessageParser: Failed to decode Ball Info [0000\"]" },
        { "i!1", 0, "InterceptMessageParser::parse()  Illegal player number. message = [!1]\n",
            "InterceptMessageParser: Failed to decode intercept info [!1]" },
        { "i01", 0, "InterceptMessageParser::parse()  Illegal player number. message = [01]\n",
            "InterceptMessageParser: Failed to decode intercept info [01]" },
        { "in1", 0, "InterceptMessageParser::parse()  Illegal player number. message = [n1]\n",
            "InterceptMessageParser: Failed to decode intercept info [n1]" }, // n is 23
        { "i5\x80", 0, "InterceptMessageParser::parse()  Illegal cycle. message = [\x80]\n",
            "InterceptMessageParser: Failed to decode intercept info [\x80]" },
        { "g000,", 1, "GoalieMessageParser::parse() Failed to parse [000,]\n",
            "GoalieMessageParser: Failed to decode Goalie Info [000,]" },
        { "e00000\t0", 1, "Goalie1PlayerMessageParser::parse() Failed to parse [00000\t0]\n",
            "Goalie1PlayerMessageParser: Failed to decode Goalie Info [00000\t0]" },
        { "o!", 1, "OffsideLineMessageParser::parse() Failed to read offside line\n",
            "OffsideLineMessageParser: Failed to decode Offside Line Info [!]" },
        { "d!", 1, "", "DefenseLineMessageParser: Failed to decode Defense Line Info [!]" },
        { "h0!0", 1, "PassRequestMessage::parse() Failed to decode pass request potiiton. [0!0]\n",
            "AudioSensor: Failed to decode hey pass potiiton" },
        { "D!00", 1, "DribbleMessageParser::parse() Failed to parse [!00]\n",
            "DribbleMessageParser: Failed to decode Dribble Info [!00]" },
        { "G00000000~", 1, "BallGoalieMessageParser::parse() Failed to parse [00000000~]\n",
            "BallGoalieMessageParser: Failed to decode Goalie Info [00000000~]" },
        { "P0'0", 1, "OnePlayerMessageParser::parse() Failed to parse [0'0]\n",
            "OnePlayerMessageParser: Failed to decode Player Info [0'0]" },
        { "Q00000{", 1, "TwoPlayerMessageParser::parse() Failed to parse [00000{]\n",
            "TwoPlayerMessageParser: Failed to decode Player Info [00000{]" },
        { "R0000@0000", 1, "ThreePlayerMessageParser::parse() Failed to parse [0000@0000]\n",
            "ThreePlayerMessageParser: Failed to decode Player Info [0000@0000]" },
        { "S#000", 1, "SelfMessageParser::parse() Failed to parse [#000]\n",
            "SelfMessageParser: Failed to decode Player Info [#000]" },
        { "T00;0", 1, "TeammateMessageParser::parse() Failed to parse [00;0]\n",
            "TeammateMessageParser: Failed to decode Player Info [00;0]" },
        { "O000=", 1, "OpponentMessageParser::parse() Failed to parse [000=]\n",
            "OpponentMessageParser: Failed to decode Player Info [000=]" },
        { "B0000]0000", 1,
            "***ERROR*** BallPlayerMessageParser::parse() Failed to decode ball [0000]0000]\n",
            "BallPlayerMessageParser: Failed to decode Ball Info [0000]0000]" },
        { "B00000000!", 1, "BallPlayerMessageParser::parse() Failed to parse [000!]\n",
            "BallPlayerMessageParser: Failed to decode Player Info [000!]" },
        { "s!", 1, "StaminaMessageParser::parser() Failed to read stamina rate [!]\n",
            "StaminaMessageParser: Failed to decode Stamina Rate [!]" },
        { "r\"r_", 1, "RecoveryMessageParser::parser() Failed to read recovery rate [\"r_]\n",
            "RecoveryMessageParser: Failed to decode Recovery Rate [\"r_]" },
    };
    // In the rows where the first block decodes and the second does not, as in the second pass
    // row, nothing may be stored. The parser has to decode the whole item before it writes to the
    // memory.
    for (const Row & row : rows) {
        SCOPED_TRACE(row.msg);
        const Outcome out = parse(rowOf(row.msg[0]), row.msg);
        EXPECT_EQ(out.result, -1);
        const std::string err(row.err);
        // Must be fatal: if the output were shorter than the expected line, the unsigned
        // subtraction below would wrap and substr would throw.
        ASSERT_GE(out.err.size(), err.size());
        EXPECT_EQ(out.err.substr(out.err.size() - err.size()), err);
        // The parser's own line comes last, so whatever precedes it was written by the codec. Only
        // the number of those lines and their prefix are compared.
        const std::string codec_part = out.err.substr(0, out.err.size() - err.size());
        EXPECT_EQ(std::count(codec_part.begin(), codec_part.end(), '\n'), row.codec_lines)
            << out.err;
        // Intercept rows expect no codec line, so the prefix is looked for only where one is due.
        if (row.codec_lines > 0) {
            EXPECT_NE(codec_part.find("***ERROR*** AudioCodec::"), std::string::npos);
        }
        // Unlike the short item rows, every row here must have a log text, since it is appended
        // without a null test.
        EXPECT_EQ(out.log, std::string("77 2 M ") + row.log + "\n");
        EXPECT_TRUE(nothingStored());
    }
}

// One item per kind, with field values that tell every argument of the line apart.
TEST_F(SayMessageParserTest, SuccessIsLoggedUnderTheSensorTopic)
{
    struct Row {
        char header;
        Codes codes;
        const char * log; // lines after the time and topic stamp, "|" between lines
    };
    // The log need not match what the memory stores. The intercept line shows cycle 4 where 3 is
    // stored, and the opponent line shows number 3 where the player is kept as 14.
    const Row rows[] = {
        { 'b', { { 63, 0, 511, 0 } },
            "BallMessageParser::parse() success! pos(-52.5 34.0) vel(-3.0 3.0)" },
        { 'p', { { 9, 0, 1023 }, { 0, 63, 511, 0 } },
            "PassMessageParser::parse() success! receiver 9 recv_pos(52.5 -34.0)"
            " bpos(-52.5 34.0) bvel(3.0 -3.0)" },
        { 'i', { { 15 }, { 4 } }, "InterceptMessageParser: success! number=15 cycle=4" },
        { 'g', { { 270, 200, 150 } },
            "GoalieMessageParser: success! goalie pos = (52.00 0.00) body = 90.0" },
        { 'e', { { 100, 100, 13, 0, 399, 0 } },
            "GoalieAndPlayerMessageParser: success! goalie pos=(37.00 19.90) body=-180.0"
            "|____ player number=14 pos=(3.00 21.50)" },
        { 'o', { { 73 } }, "OffsideLineMessageParser: success! x=52.0 rate=1.000" },
        { 'd', { { 0 } }, "DefenseLineMessageParser::parse() success! x=52.0 rate=0.000" },
        { 'w', {}, nullptr },
        { 'h', { { 0, 511 } },
            "PassRequestMessageParser: success! sender = 5  request pos = (52.00 -34.00)" },
        { 'D', { { 4, 68, 105 } },
            "DribbleMessageParser: success! sender = 5  target_pos=(0.00 0.00) count=5" },
        { 'G', { { 180, 200, 0, 0, 62, 340, 1049 } },
            "BallGoalieMessageParser: success! sender = 5  bpos(52.4 0.0) bvel(2.9 -3.0)"
            " gpos(36.5 0.0) gbody 0.0" },
        { 'P', { { 100, 0, 21 } }, "OnePlayerMessageParser: success! unum = 22  pos(-52.5 29.0)" },
        { 'Q', { { 108, 0, 11, 0, 100, 1 } },
            "TwoPlayerMessageParser: success! (unum=2 (10.50 -34.00)), (unum=12 (-52.50 34.04)) " },
        { 'R', { { 54, 167, 10, 108, 0, 11, 0, 100, 1 } },
            "ThreePlayerMessageParser: success! (unum=2 (10.50 -34.00)),"
            " (unum=12 (-52.50 34.04)), (unum=11 (52.71 0.02)) " },
        { 'S', { { 10, 45, 85, 131 } },
            "SelfMessageParser: success! unum = 5  pos(-0.1 0.0) body=90.0 stamina=8000.000000" },
        { 'T', { { 0, 97, 150, 10 } },
            "TeammateMessageParser: success! unum = 11  pos(52.5 33.9) body -180.0" },
        { 'O', { { 135, 0, 0, 2 } },
            "OpponentMessageParser: success! unum = 3  pos(-52.5 -34.0) body 90.0" },
        { 'B', { { 63, 0, 0, 1023 }, { 90, 34, 52, 21 } },
            "BallPlayerMessageParser: success!  bpos(52.5 -34.0) bvel(-3.0 3.0)"
            " unum=22  pos(-0.5 0.0) body 0.0" },
        { 's', { { 73 } }, "StaminaMessageParser::parse() success! rate=1.000000 stamina=8000.0" },
        // 36 / 73 = 0.493151; recovery 0.493151 * (1 - 0.5) + 0.5 = 0.746575
        { 'r', { { 36 } }, "RecoverMessageParser::parse() success! rate=0.493151 recovery=0.747" },
    };
    for (const Row & row : rows) {
        const ItemRow & item_row = rowOf(row.header);
        const std::string item = encodeItem(row.header, item_row.blocks, row.codes);
        SCOPED_TRACE(item);
        const Outcome out = parse(item_row, item);
        EXPECT_EQ(out.result, item_row.length);
        std::string expected;
        // The wait request has a null log, which leaves the expected text empty: it succeeds
        // without a debug line.
        if (row.log) {
            std::string lines = row.log;
            // Each part before a bar becomes a stamped line of its own and is cut off; what
            // remains after the last bar is added below. Only the goalie and player item logs two
            // lines.
            for (std::size_t bar; (bar = lines.find('|')) != std::string::npos;) {
                expected += "77 2 M " + lines.substr(0, bar) + "\n";
                lines.erase(0, bar + 1);
            }
            expected += "77 2 M " + lines + "\n";
        }
        EXPECT_EQ(out.log, expected);
    }
}

// Decoded by hand: values that fall outside the usual ranges still follow the formulas.
TEST_F(SayMessageParserTest, EdgeValuesDecodeByTheFormulas)
{
    // "O" with number code 2 is opponent 3, stored as player 14.
    parse(rowOf('O'), encodeItem('O', rowOf('O').blocks, { { 0, 0, 0, 2 } }));
    ASSERT_EQ(M_memory->player().size(), 1u);
    EXPECT_EQ(M_memory->player()[0].unum_, 14);

    // "____" is 74^4 - 1 = 29986975 for "T", beyond the four radices' product 29300040:
    // body code 15 (-150), y code 90 (29.0), x code 38 (-25.9), and 11 left for the number
    // field, which wraps to 0 (player 1).
    parse(rowOf('T'), "T____");
    // The fresh memory made by each parse() keeps the opponent stored above out of this count.
    ASSERT_EQ(M_memory->player().size(), 1u);
    EXPECT_EQ(M_memory->player()[0].unum_, 1);
    EXPECT_NEAR(M_memory->player()[0].body_, -150.0, TOL);
    expectVec(M_memory->player()[0].pos_, -25.9, 29.0);

    // "D" keeps its x code unreduced: "___" = 405223 = 297 * 1360 + 1303, so x code 297,
    // y code 130, count code 3.
    parse(rowOf('D'), "D___");
    ASSERT_EQ(M_memory->dribble().size(), 1u);
    expectVec(M_memory->dribble()[0].target_, 96.0, 31.0);
    EXPECT_EQ(M_memory->dribble()[0].queue_count_, 4);

    // "p" takes whatever number the four bits hold, 0 included.
    parse(rowOf('p'), encodeItem('p', rowOf('p').blocks, { { 0, 0, 0 }, { 0, 0, 0, 0 } }));
    ASSERT_EQ(M_memory->pass().size(), 1u);
    EXPECT_EQ(M_memory->pass()[0].receiver_, 0);

    // "w" alone is a whole item.
    EXPECT_EQ(parse(rowOf('w'), "w").result, 1);
    EXPECT_EQ(M_memory->waitRequest().size(), 1u);
}

// Whatever the bytes, a parser reads only its item and answers 0, -1 or its length.
TEST_F(SayMessageParserTest, AnyBytesAreSurvived)
{
    // Fixed seed, so a message that breaks a parser turns up again on the next run.
    std::mt19937 rng(7);
    // Collects the reports of the many refused messages; their content is not compared here.
    vorsk_test::ProcessReportCapture faults;
    for (const ItemRow & row : itemRows()) {
        const std::shared_ptr<SayMessageParser> parser = row.create(M_memory);
        for (int round = 0; round < 300; ++round) {
            // Sizes from 0 to 12 cover the empty message, items cut at any point, and items with
            // text after them, as the longest item has 10 characters.
            const int size = std::uniform_int_distribution<int>(0, 12)(rng);
            // An exact-size buffer, so that a read past the terminator is caught.
            std::unique_ptr<char[]> msg(new char[size + 1]);
            for (int i = 0; i < size; ++i) {
                const int pick = std::uniform_int_distribution<int>(0, 3)(rng);
                // About a quarter of the characters are arbitrary bytes and the rest come from the
                // alphabet, so that some payloads decode and others fail. Zero is left out because
                // it would end the message before its stated size.
                msg[i] = pick == 0
                    ? static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng))
                    : ALPHABET[std::uniform_int_distribution<int>(0, 73)(rng)];
            }
            // Every second round forces the parser's own header. Random first characters would
            // rarely match, and the payload code would hardly be reached.
            if (size > 0 && round % 2 == 0) {
                msg[0] = row.header;
            }
            msg[size] = '\0';
            const int n = parser->parse(SENDER, 0.0, msg.get(), NOW);
            // A positive answer must be the exact item length and must not exceed the message, or
            // a caller that steps forward by it would run past the end.
            EXPECT_TRUE(n == 0 || n == -1 || (n == row.length && n <= size)) << n;
        }
    }
}

TEST_F(SayMessageParserTest, TheLibrarysTableHoldsEveryKindOnceAsItsClassSaysIt)
{
    std::set<char> headers;
    for (const SayItemKind & kind : sayItemKinds()) {
        SCOPED_TRACE(kind.name_);
        // An unknown header gives the first row here, so the comparison of headers below fails as
        // well.
        const ItemRow & row = rowOf(kind.header_);
        EXPECT_EQ(row.header, kind.header_);
        EXPECT_EQ(kind.length_, row.length);
        // The parser made here is a temporary and lets go of the memory at the end of the
        // statement. The count of owners at the end of the test depends on that.
        EXPECT_EQ(kind.make_(M_memory, realServer())->header(), kind.header_);
        headers.insert(kind.header_);
    }
    // Each header found above has a row here, so an equal number of distinct headers means that
    // the library's table covers all rows.
    EXPECT_EQ(headers.size(), itemRows().size());

    // One parser per row, in the table's order, each writing the memory given.
    const std::vector<std::shared_ptr<SayMessageParser>> parsers
        = makeSayMessageParsers(M_memory, realServer());
    // Must be fatal, because the loop indexes the library's table with the same counter.
    ASSERT_EQ(parsers.size(), SAY_ITEM_KIND_COUNT);
    for (std::size_t i = 0; i < parsers.size(); ++i) {
        EXPECT_EQ(parsers[i]->header(), sayItemKinds()[i].header_);
    }
    // One owner is the fixture and each parser holds one more. A parser that was given another
    // memory, or kept a second share, would change the count.
    EXPECT_EQ(M_memory.use_count(), 1 + static_cast<long>(SAY_ITEM_KIND_COUNT));
}

} // namespace
} // namespace vorsk
