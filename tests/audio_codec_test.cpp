/*
 * Fixes the text form in which numbers, positions and speeds are packed into short strings.
 * Positions and speeds are clamped, scaled to whole steps, packed into bits where several share
 * one number, and written as base-74 digits; decoding goes the other way and is off by half a step
 * at most for values within range. The tests share one process-wide codec through a helper. Those
 * about refusals hold a report capture and check the returned value, the untouched outputs and the
 * error text together. Reading the capture also empties it, so a check sees what was reported
 * since the previous one.
 */
#include <vorsk/common/audio_codec.h>

#include <vorsk/common/server_param.h>

#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>

namespace vorsk {
namespace {

using vorsk_test::ProcessReportCapture;
using vorsk_test::Reports;

const AudioCodec & codec()
{
    return AudioCodec::i();
}

/*!
  What the codec reported since the last look: most of its reports begin "audio_codec",
  a separator and a source line number, shown here as "#".
*/
Reports reported(ProcessReportCapture & capture)
{
    // The line number moves whenever the codec's source is edited, so it is masked before texts
    // are compared.
    return vorsk_test::maskSourceLines(capture.take());
}

//! A codec report: every one is an error.
Reports codecError(const std::string & line)
{
    return vorsk_test::errorReports("audio_codec", { line });
}

// Gives the number behind a string, so that tests can compare bit patterns directly. A refused
// string fails the test without ending it and yields -1, which no encoded number equals.
std::int64_t decoded(const std::string & s)
{
    std::int64_t v = -1;
    EXPECT_TRUE(codec().decodeStrToInt64(s, &v)) << s;
    return v;
}

TEST(AudioCodecTest, AlphabetIsSeventyFourDistinctCharactersInDigitOrder)
{
    // A character's position in the set is its digit value, so the order is part of the format:
    // moving one character would change what strings mean without raising an error. The std::set
    // below drops duplicates, so its size of 74 shows that there are none.
    const std::string set = AudioCodec::CHAR_SET;
    ASSERT_EQ(set.size(), 74u);
    EXPECT_EQ(set, "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_");
    EXPECT_EQ(std::set<char>(set.begin(), set.end()).size(), 74u);
    ASSERT_EQ(codec().intToCharMap().size(), 74u);
    ASSERT_EQ(codec().charToIntMap().size(), 74u);
    for (int k = 0; k < 74; ++k) {
        EXPECT_EQ(codec().intToCharMap()[k], set[k]);
        EXPECT_EQ(codec().charToIntMap().at(set[k]), k);
    }
    EXPECT_EQ(&AudioCodec::i(), &codec());
}

TEST(AudioCodecTest, BitMasks)
{
    // MASK_n covers the n lowest bits, which is 2^n - 1. Some widths match the packed forms below:
    // 18 bits are 9 + 9 for a position, 19 are 10 + 9, and 31 add two speeds of 6 bits to those
    // 19.
    EXPECT_EQ(AudioCodec::MASK_1, 1u);
    EXPECT_EQ(AudioCodec::MASK_9, 511u);
    EXPECT_EQ(AudioCodec::MASK_10, 1023u);
    EXPECT_EQ(AudioCodec::MASK_18, 262143u);
    EXPECT_EQ(AudioCodec::MASK_19, 524287u);
    EXPECT_EQ(AudioCodec::MASK_31, 2147483647u);
    EXPECT_EQ(AudioCodec::MASK_32, 4294967295u);
}

TEST(AudioCodecTest, KnownEncodings)
{
    // A coordinate is shifted by its factor, counted in steps of 0.1 and written low digit first.
    // For x, (0 + 57.5) * 10 = 575 = 7 * 74 + 57, which gives 'V' and '7'; for y, 39.0 * 10 = 390
    // = 5 * 74 + 20, which gives 'k' and '5'.
    EXPECT_EQ(codec().encodePosToStr4(Vector2D(0.0, 0.0)), "V7k5");
    EXPECT_EQ(codec().encodeCoordToStr2(-57.5, AudioCodec::X_NORM_FACTOR), "00");
    EXPECT_EQ(codec().encodeCoordToStr2(57.5, AudioCodec::X_NORM_FACTOR), "Ef");
    // Values beyond the factor are clamped: 100 is written like 57.5, as 1150 = 15 * 74 + 40, 'E'
    // then 'f'.
    EXPECT_EQ(codec().encodeCoordToStr2(100.0, AudioCodec::X_NORM_FACTOR), "Ef");
    EXPECT_EQ(codec().encodeCoordToStr2(-1e300, AudioCodec::X_NORM_FACTOR), "00");
    // A speed takes one character for -3.0 to 3.0 in steps of 0.1, so 0 is step 30, 'u', and 3.0
    // is step 60, 'Y'.
    EXPECT_EQ(codec().encodeSpeedToChar(0.0), 'u');
    EXPECT_EQ(codec().encodeSpeedToChar(-3.0), '0');
    EXPECT_EQ(codec().encodeSpeedToChar(3.0), 'Y');
    EXPECT_EQ(codec().encodeSpeedToChar(7.0), 'Y');
    EXPECT_NEAR(codec().decodeCharToSpeed('u'), 0.0, 1e-12);
    EXPECT_EQ(codec().encodePercentageToChar(0.5), 'A'); // 36.5 rounds to the even 36
    EXPECT_EQ(codec().encodePercentageToChar(1.0), '_');
    EXPECT_EQ(codec().encodePercentageToChar(0.0), '0');
    EXPECT_EQ(codec().decodeCharToPercentage('0'), 0.0);
    EXPECT_EQ(codec().decodeCharToPercentage('_'), 1.0);

    std::string s = "x";
    // 75 = 1 * 74 + 1, hence two '1' digits. Unlike coordinates, integers are written high digit
    // first and padded with '0' to the length asked for, as "0005" below shows.
    EXPECT_TRUE(codec().encodeInt64ToStr(75, 2, s));
    EXPECT_EQ(s, "x11"); // appended, not replaced
    s.clear();
    EXPECT_TRUE(codec().encodeInt64ToStr(74 * 74 * 74 - 1, 3, s));
    EXPECT_EQ(s, "___");
    s.clear();
    EXPECT_TRUE(codec().encodeInt64ToStr(5, 4, s));
    EXPECT_EQ(s, "0005");
}

TEST(AudioCodecTest, BitPatternsOfThePackedPositions)
{
    // (0, 0): both 9-bit products lie exactly halfway (255.5) and round to the even 256.
    std::string s;
    ASSERT_TRUE(codec().encodePosToStr3(Vector2D(0.0, 0.0), s));
    EXPECT_EQ(decoded(s), (256 << 9) | 256);

    // The far corner sets all 19 bits; beyond it the position is clamped.
    for (const Vector2D & corner : { Vector2D(52.5, 34.0), Vector2D(80.0, 50.0) }) {
        s.clear();
        // The uniform number takes the four lowest bits, below 19 bits of position. These 23 bits
        // fit into four characters because 74^4 = 29986576 exceeds 2^23 = 8388608.
        ASSERT_TRUE(codec().encodeUnumPosToStr4(7, corner, s));
        EXPECT_EQ(decoded(s), (std::int64_t(524287) << 4) | 7);
    }
    s.clear();
    // The opposite corner packs to position 0, which leaves just the uniform number.
    ASSERT_TRUE(codec().encodeUnumPosToStr4(11, Vector2D(-52.5, -34.0), s));
    EXPECT_EQ(decoded(s), 11);

    // 31 bits: position above, then vx and vy in 6 bits each; the slowest corner is all 0.
    s.clear();
    // Five characters hold 74^5 = 2219006624 values, barely more than the 2^31 = 2147483648 that
    // 31 bits need, so this form has no room for another bit.
    ASSERT_TRUE(codec().encodePosVelToStr5(Vector2D(52.5, 34.0), Vector2D(100.0, 100.0), s));
    EXPECT_EQ(decoded(s), 2147483647);
    s.clear();
    ASSERT_TRUE(codec().encodePosVelToStr5(Vector2D(-60, -40), Vector2D(-9, -9), s));
    EXPECT_EQ(s, "00000");
    s.clear();
    ASSERT_TRUE(codec().encodePosVelToStr5(Vector2D(-52.5, -34.0), Vector2D(100.0, -100.0), s));
    // vx is at its top step, 63, and vy at 0, so this also fixes that vx takes the higher six
    // bits.
    EXPECT_EQ(decoded(s), 63 << 6);
}

TEST(AudioCodecTest, BallVelocityRangeIsTheServersBallSpeedLimit)
{
    ServerParam sp;
    ASSERT_TRUE(sp.parse("(server_param (ball_speed_max 1.5))", 14));
    const double limit = sp.ballSpeedMax();
    ASSERT_EQ(limit, 1.5);

    struct Row {
        Vector2D vel;
        Vector2D decoded;
    };
    // Six bits give 63 steps over the range from -limit to limit. Zero falls on (0 + 1.5) / 3.0 *
    // 63 = 31.5 and is decoded as about 0.024, so a ball at rest does not come back as exactly 0.
    const Row rows[] = {
        { Vector2D(1.5, -1.5), Vector2D(1.5, -1.5) },
        { Vector2D(2.7, -9.0), Vector2D(1.5, -1.5) }, // clamped to the limit
        { Vector2D(0.0, 0.0), Vector2D(32 * 3.0 / 63 - 1.5, 32 * 3.0 / 63 - 1.5) }, // 31.5 -> 32
    };
    for (const Row & row : rows) {
        std::string s;
        Vector2D pos, vel;
        // Both calls need the same limit: the 31 bits have no place for it, and a different one
        // when decoding would scale the speed wrongly.
        ASSERT_TRUE(codec().encodePosVelToStr5(Vector2D(), row.vel, s, limit));
        ASSERT_TRUE(codec().decodeStr5ToPosVel(s, &pos, &vel, limit));
        EXPECT_NEAR(vel.x, row.decoded.x, 1e-9);
        EXPECT_NEAR(vel.y, row.decoded.y, 1e-9);
    }

    // Without a limit named: that of the parameters the process-wide accessors read.
    const double process_limit = ServerParam::i().ballSpeedMax();
    // If the two limits were equal, the comparison below could not tell which parameters the
    // default came from.
    ASSERT_NE(process_limit, limit);
    std::string named, unnamed;
    ASSERT_TRUE(codec().encodePosVelToStr5(Vector2D(), Vector2D(2.0, -2.0), named, process_limit));
    ASSERT_TRUE(codec().encodePosVelToStr5(Vector2D(), Vector2D(2.0, -2.0), unnamed));
    EXPECT_EQ(unnamed, named);
    Vector2D pos, vel;
    ASSERT_TRUE(codec().decodeStr5ToPosVel(named, &pos, &vel));
    // One step is 2 * limit / 63, so limit / 63 allows half a step.
    EXPECT_NEAR(vel.x, 2.0, process_limit / 63.0);
}

TEST(AudioCodecTest, IntegerStringsRoundTripAndRefuseWhatDoesNotFit)
{
    ProcessReportCapture capture;
    std::mt19937_64 rng(11);
    // Eleven digits can express more than 64 bits hold, so INT64_MAX is the top there. Ten digits
    // still fit, as 74^10 is about 4.92e18 against 9.22e18.
    for (int len = 1; len <= 11; ++len) {
        // The largest value of len digits, and random ones below it.
        const std::int64_t top = len == 11 ? INT64_MAX : std::int64_t(std::pow(74.0, len)) - 1;
        for (int k = 0; k < 200; ++k) {
            const std::int64_t v
                = k == 0 ? top : (k == 1 ? 0 : std::int64_t(rng() % std::uint64_t(top)));
            std::string s;
            ASSERT_TRUE(codec().encodeInt64ToStr(v, len, s)) << v;
            ASSERT_EQ(s.size(), static_cast<std::size_t>(len));
            EXPECT_EQ(decoded(s), v);
        }
        if (len < 11) {
            // top + 1 needs one digit more; for two digits it is 74 * 74 = 5476. The refusal must
            // leave the string as it was. With eleven digits top + 1 would itself overflow, hence
            // the condition above.
            std::string s = "keep";
            EXPECT_FALSE(codec().encodeInt64ToStr(top + 1, len, s));
            EXPECT_EQ(reported(capture),
                codecError("audio_codec:# ***ERROR*** AudioCodec::encodeInt64ToStr. Illegal "
                           "value. "));
            EXPECT_EQ(s, "keep");
        }
    }
    EXPECT_EQ(reported(capture), Reports()); // the values that fit, silently

    // Negative values have no digits; nothing is appended. The report names a negative
    // digit (which one is the encoder's business), shown here as "N".
    for (const std::int64_t v : { std::int64_t(-1), std::int64_t(-75), INT64_MIN }) {
        std::string s = "keep";
        // INT64_MIN has no positive counterpart, so it also covers an encoder that would negate
        // its input first.
        EXPECT_FALSE(codec().encodeInt64ToStr(v, 3, s));
        Reports r = reported(capture);
        ASSERT_EQ(r.size(), 1u);
        // This refers into r, so the replacement below changes the report that is compared at the
        // end. The 7 is the length of "digit -", which puts digits on the first figure after the
        // minus sign.
        std::string & line = r[0].line_;
        const std::size_t digits = line.find("digit -") + 7;
        const std::size_t end = line.find(' ', digits);
        ASSERT_LT(digits, end) << r[0];
        EXPECT_EQ(
            line.substr(digits, end - digits).find_first_not_of("0123456789"), std::string::npos)
            << r[0];
        line.replace(digits, end - digits, "N");
        EXPECT_EQ(r,
            codecError("audio_codec:# ***ERROR*** AudioCodec::encodeInt64ToStr. Exception "
                       "caught: digit -N has no character"));
        EXPECT_EQ(s, "keep");
    }
}

TEST(AudioCodecTest, IntegerDecoderRefusals)
{
    ProcessReportCapture capture;
    // 42 marks the output: a decoder that wrote to it before refusing the text would be noticed.
    std::int64_t v = 42;
    EXPECT_FALSE(codec().decodeStrToInt64("", &v));
    EXPECT_EQ(reported(capture), Reports()); // silently
    EXPECT_EQ(v, 42);

    struct Row {
        std::string text;
    };
    // The string with a NUL inside is built with its length, as it would otherwise end after 'a'.
    // Eleven characters are not refused as such, since INT64_MAX needs eleven, but eleven '_'
    // stand for 74^11 - 1, far beyond it.
    const Row rows[] = {
        { "ab~c" }, { std::string("a\0b", 3) }, { "!" }, { "V7k5\xff" },
        { "____________" }, // twelve digits overflow 64 bits
        { "___________" }, // so do eleven of the largest digit
    };
    for (const Row & row : rows) {
        EXPECT_FALSE(codec().decodeStrToInt64(row.text, &v));
        EXPECT_EQ(reported(capture),
            codecError("audio_codec: # ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected "
                       "communication message. ["
                + row.text + "]"));
        EXPECT_EQ(v, 42);
    }
    // A null output is accepted, which makes the call a plain check of the text.
    EXPECT_TRUE(codec().decodeStrToInt64("zz", nullptr));
}

TEST(AudioCodecTest, EveryThreeCharacterPositionCodeRoundTrips)
{
    // All 2^18 codes: decode, encode again, and get the same digits back.
    for (std::int64_t code = 0; code < (1 << 18); ++code) {
        // Starting from the code shows that a decoded position never rounds to a neighbouring
        // step. The 2^18 = 262144 codes are fewer than the 74^3 = 405224 strings of three
        // characters, so strings for larger numbers are not covered here.
        std::string s;
        ASSERT_TRUE(codec().encodeInt64ToStr(code, 3, s));
        Vector2D pos;
        ASSERT_TRUE(codec().decodeStr3ToPos(s, &pos));
        ASSERT_GE(pos.x, -52.0 - 1e-9);
        ASSERT_LE(pos.x, 52.0 + 1e-9);
        std::string again;
        ASSERT_TRUE(codec().encodePosToStr3(pos, again));
        ASSERT_EQ(again, s) << code;
    }
}

TEST(AudioCodecTest, PositionsRoundTripWithinTheirResolution)
{
    // Rounding to the nearest step is off by half a step at most. For x that is 104 / 511 / 2,
    // about 0.102, in 9 bits and 105 / 1023 / 2, about 0.051, in 10 bits; the 1e-9 absorbs
    // floating-point error.
    const double x9_half = 104.0 / 511.0 / 2.0 + 1e-9;
    const double x10_half = 105.0 / 1023.0 / 2.0 + 1e-9;
    const double y9_half = 68.0 / 511.0 / 2.0 + 1e-9;
    const double speed_max = ServerParam::i().ballSpeedMax();
    const double vel_half = 2.0 * speed_max / 63.0 / 2.0 + 1e-9;
    const double coord_half = 0.05 + 1e-9;

    // The grid runs past the clamps of the forms (52, 52.5 and 57.5 in x, 34 and 39 in y), so
    // expected values are clamped before they are compared.
    for (double x = -60.0; x <= 60.0; x += 0.37) {
        for (double y = -40.0; y <= 40.0; y += 0.29) {
            const Vector2D p(x, y);
            const double cx9 = std::min(std::max(x, -52.0), 52.0);
            const double cx10 = std::min(std::max(x, -52.5), 52.5);
            const double cy9 = std::min(std::max(y, -34.0), 34.0);

            std::string s3;
            Vector2D d3;
            ASSERT_TRUE(codec().encodePosToStr3(p, s3));
            ASSERT_TRUE(codec().decodeStr3ToPos(s3, &d3));
            EXPECT_NEAR(d3.x, cx9, x9_half);
            EXPECT_NEAR(d3.y, cy9, y9_half);

            // Spreads the numbers 1 to 11 over the grid: x = -60 and y = -40 give 460, and 460 %
            // 11 = 9 makes it number 10.
            const int unum = 1 + static_cast<int>(std::fabs(x * 7 + y)) % 11;
            std::string s4;
            Vector2D d4;
            int n = 0;
            ASSERT_TRUE(codec().encodeUnumPosToStr4(unum, p, s4));
            ASSERT_TRUE(codec().decodeStr4ToUnumPos(s4, &n, &d4));
            EXPECT_EQ(n, unum);
            EXPECT_NEAR(d4.x, cx10, x10_half);
            EXPECT_NEAR(d4.y, cy9, y9_half);

            const Vector2D vel(std::sin(x) * 3.5, std::cos(y) * 3.5);
            std::string s5;
            Vector2D d5p, d5v;
            ASSERT_TRUE(codec().encodePosVelToStr5(p, vel, s5));
            ASSERT_TRUE(codec().decodeStr5ToPosVel(s5, &d5p, &d5v));
            EXPECT_NEAR(d5p.x, cx10, x10_half);
            EXPECT_NEAR(d5p.y, cy9, y9_half);
            EXPECT_NEAR(d5v.x, std::min(std::max(vel.x, -speed_max), speed_max), vel_half);
            EXPECT_NEAR(d5v.y, std::min(std::max(vel.y, -speed_max), speed_max), vel_half);

            // This form has four characters as well, but holds two coordinates of two digits each
            // and no uniform number. The length does not tell the two forms apart, so the caller
            // has to pick the matching decoder.
            const std::string s2 = codec().encodePosToStr4(p);
            ASSERT_EQ(s2.size(), 4u);
            const Vector2D d2 = codec().decodeStr4ToPos(s2);
            EXPECT_NEAR(d2.x, std::min(std::max(x, -57.5), 57.5), coord_half);
            EXPECT_NEAR(d2.y, std::min(std::max(y, -39.0), 39.0), coord_half);
        }
    }
}

TEST(AudioCodecTest, EveryCodeOfTheSmallFormsRoundTrips)
{
    // Coordinates: every two-digit code the factors produce.
    for (const double factor : { AudioCodec::X_NORM_FACTOR, AudioCodec::Y_NORM_FACTOR }) {
        // The codes run from 0 to twice the factor in tenths: 1150 for 57.5 and 780 for 39.0.
        const int top = static_cast<int>(std::lround(2 * factor * 10));
        for (int a = 0; a <= top; ++a) {
            // Low digit first: a = 575 gives 575 % 74 = 57 and 575 / 74 = 7, the string "V7".
            const std::string s
                = { codec().intToCharMap()[a % 74], codec().intToCharMap()[a / 74] };
            const double v = codec().decodeStr2ToCoord(s[0], s[1], factor);
            EXPECT_NEAR(v, a * 0.1 - factor, 1e-9);
            EXPECT_EQ(codec().encodeCoordToStr2(v, factor), s) << a;
        }
    }
    // Speeds: 61 characters, 0.1 apart.
    for (int k = 0; k <= 60; ++k) {
        const char c = AudioCodec::CHAR_SET[k];
        const double v = codec().decodeCharToSpeed(c);
        EXPECT_NEAR(v, k * 0.1 - 3.0, 1e-9);
        EXPECT_EQ(codec().encodeSpeedToChar(v), c);
    }
    // Steps of 0.013 do not line up with the 0.1 between codes, so values that need rounding are
    // tried too.
    for (double v = -3.0; v <= 3.0; v += 0.013) {
        EXPECT_NEAR(codec().decodeCharToSpeed(codec().encodeSpeedToChar(v)), v, 0.05 + 1e-9);
    }
    // Percentages: all 74 characters, 1/73 apart.
    for (int k = 0; k < 74; ++k) {
        const char c = AudioCodec::CHAR_SET[k];
        const double v = codec().decodeCharToPercentage(c);
        EXPECT_DOUBLE_EQ(v, k / 73.0);
        EXPECT_EQ(codec().encodePercentageToChar(v), c);
    }
    for (double v = 0.0; v <= 1.0; v += 0.001) {
        EXPECT_NEAR(
            codec().decodeCharToPercentage(codec().encodePercentageToChar(v)), v, 0.5 / 73 + 1e-9);
    }
    // Uniform numbers.
    const std::string hex = "123456789AB";
    for (int unum = 1; unum <= 11; ++unum) {
        EXPECT_EQ(AudioCodec::unum2hex(unum), hex[unum - 1]);
        EXPECT_EQ(AudioCodec::hex2unum(hex[unum - 1]), unum);
    }
    // Goes through all 256 byte values, so any character outside the eleven listed must give -1.
    for (int c = -128; c < 128; ++c) {
        if (hex.find(static_cast<char>(c)) == std::string::npos) {
            EXPECT_EQ(AudioCodec::hex2unum(static_cast<char>(c)), -1) << c;
        }
    }
    // NUL says that the number has no character; 0 and 12 lie directly beyond the two ends.
    for (const int unum : { -1, 0, 12, 16, 1000 }) {
        EXPECT_EQ(AudioCodec::unum2hex(unum), '\0');
    }
    EXPECT_EQ(AudioCodec::hex2unum('a'), -1);
    EXPECT_EQ(AudioCodec::hex2unum('b'), -1);
}

TEST(AudioCodecTest, ScalarEncodersRefuseWhatTheyCannotWrite)
{
    ProcessReportCapture capture;
    // The text serves twice, as the number to encode and as the end of the expected report, so it
    // has to be spelled the way the codec prints it.
    for (const char * v : { "1.01", "-0.01", "nan" }) {
        EXPECT_EQ(codec().encodePercentageToChar(std::stod(v)), '\0');
        EXPECT_EQ(reported(capture),
            codecError(std::string("audio_codec:# ***ERROR*** illegal value range = ") + v));
    }

    // Just outside [0, 1] still counts as the end points.
    EXPECT_EQ(codec().encodePercentageToChar(1.0000005), '_');
    EXPECT_EQ(codec().encodePercentageToChar(-0.0000005), '0');

    // A range too wide for two digits.
    EXPECT_EQ(codec().encodeCoordToStr2(500.0, 1000.0), "");
    EXPECT_EQ(reported(capture),
        codecError("audio_codec: # ***ERROR*** AudioCodec::encodeCoordToStr2. range over. value "
                   "= 500 norm_factor = 1000"));

    // Broken inputs are clamped, never converted out of range.
    EXPECT_EQ(codec().encodeSpeedToChar(std::nan("")), '0');
    // NaN goes to the lower end, "00". 1e308 goes to 39.0, which is 780 = 10 * 74 + 40, written
    // 'E' then 'a'.
    EXPECT_EQ(codec().encodePosToStr4(Vector2D(std::nan(""), 1e308)), "00Ea");
    std::string s;
    EXPECT_TRUE(codec().encodePosVelToStr5(
        Vector2D(std::nan(""), std::nan("")), Vector2D(std::nan(""), -1e308), s));
    EXPECT_EQ(s, "00000");
    // Uniform numbers outside 1 to 11 are refused without a report, and s keeps the text of the
    // call before.
    EXPECT_FALSE(codec().encodeUnumPosToStr4(0, Vector2D(), s));
    EXPECT_FALSE(codec().encodeUnumPosToStr4(12, Vector2D(), s));
    EXPECT_EQ(s, "00000");
    EXPECT_EQ(reported(capture), Reports());
}

TEST(AudioCodecTest, CharacterDecodersReportForeignCharacters)
{
    ProcessReportCapture capture;
    for (const char c : { '~', '\0', ',', '\xe9', '"' }) {
        SCOPED_TRACE(static_cast<int>(c));
        // Built from a count, so that NUL gives a string of one character and not an empty one.
        const std::string shown(1, c);
        EXPECT_EQ(codec().decodeCharToSpeed(c), AudioCodec::ERROR_VALUE);
        EXPECT_EQ(reported(capture),
            codecError("audio_codec: # ***ERROR*** AudioCodec::decodeSpeedL1. Unsupported "
                       "character ["
                + shown + "]"));
        EXPECT_EQ(codec().decodeCharToPercentage(c), AudioCodec::ERROR_VALUE);
        EXPECT_EQ(reported(capture),
            codecError("audio_codec: # ***ERROR*** AudioCodec::decodeCharToPercentage. "
                       "Unsupported character ["
                + shown + "]"));
        // The first character is looked up first.
        const std::string coord = "audio_codec: # ***ERROR*** AudioCodec::decodeStr2ToCoord(). "
                                  "Unsupported character ["
            + shown + "]";
        // '!' is foreign as well, yet one report naming c is expected, so the lookup has to stop
        // at the first bad character. In the second call 'a' is valid and the report comes from
        // the second character.
        EXPECT_EQ(codec().decodeStr2ToCoord(c, '!', 57.5), AudioCodec::ERROR_VALUE);
        EXPECT_EQ(reported(capture), codecError(coord));
        EXPECT_EQ(codec().decodeStr2ToCoord('a', c, 57.5), AudioCodec::ERROR_VALUE);
        EXPECT_EQ(reported(capture), codecError(coord));
    }
}

TEST(AudioCodecTest, StringDecodersCheckLengthsAndCharacters)
{
    ProcessReportCapture capture;
    Vector2D pos(1, 1), vel(2, 2);
    int unum = 99;
    // Wrong lengths are refused silently.
    EXPECT_FALSE(codec().decodeStr4ToUnumPos("abc", &unum, &pos));
    EXPECT_FALSE(codec().decodeStr4ToUnumPos("abcde", &unum, &pos));
    EXPECT_FALSE(codec().decodeStr3ToPos("ab", &pos));
    EXPECT_FALSE(codec().decodeStr3ToPos("abcd", &pos));
    EXPECT_FALSE(codec().decodeStr5ToPosVel("abcd", &pos, &vel));
    EXPECT_FALSE(codec().decodeStr5ToPosVel("abcdef", &pos, &vel));
    // This decoder needs both outputs and refuses a null one, whereas those for three and four
    // characters accept null further down.
    EXPECT_FALSE(codec().decodeStr5ToPosVel("abcde", nullptr, &vel));
    EXPECT_FALSE(codec().decodeStr5ToPosVel("abcde", &pos, nullptr));
    EXPECT_EQ(reported(capture), Reports());
    EXPECT_EQ(unum, 99);
    EXPECT_EQ(pos, Vector2D(1, 1));
    EXPECT_EQ(vel, Vector2D(2, 2));

    EXPECT_FALSE(codec().decodeStr4ToUnumPos("ab,c", &unum, &pos));
    EXPECT_EQ(reported(capture),
        codecError("audio_codec: # ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected "
                   "communication message. [ab,c]"));
    EXPECT_EQ(unum, 99);

    // Only the outputs asked for are written.
    std::string s;
    ASSERT_TRUE(codec().encodeUnumPosToStr4(4, Vector2D(10, -10), s));
    EXPECT_TRUE(codec().decodeStr4ToUnumPos(s, &unum, nullptr));
    EXPECT_EQ(unum, 4);
    EXPECT_TRUE(codec().decodeStr4ToUnumPos(s, nullptr, &pos));
    // The tolerance leaves room for half a step of the 10-bit x, about 0.051.
    EXPECT_NEAR(pos.x, 10, 0.06);
    EXPECT_TRUE(codec().decodeStr3ToPos("abc", nullptr));

    // Four-character positions: characters after the fourth are ignored.
    const Vector2D p = codec().decodeStr4ToPos("V7k5trailing");
    EXPECT_NEAR(p.x, 0.0, 1e-9);
    EXPECT_NEAR(p.y, 0.0, 1e-9);
    EXPECT_EQ(reported(capture), Reports());

    // A bad character is reported by the coordinate decoder, then the position's own
    // report, if any, follows.
    const std::string bad_char = "audio_codec: # ***ERROR*** AudioCodec::decodeStr2ToCoord(). "
                                 "Unsupported character [,]";
    // A bad x brings a second report from the position decoder, while a bad y leaves it at the
    // coordinate's own. The position is invalid either way.
    const struct {
        const char * msg;
        std::vector<std::string> reports;
    } rows[] = {
        { "V7k", { "AudioCodec::decodeStr4ToPos(). message length is too short V7k" } },
        { "", { "AudioCodec::decodeStr4ToPos(). message length is too short " } },
        { "V,k5", { bad_char, "AudioCodec::decodeStr4ToPos(). Unexpected x value V,k5" } },
        { "V7k,", { bad_char } },
    };
    for (const auto & row : rows) {
        SCOPED_TRACE(row.msg);
        EXPECT_FALSE(codec().decodeStr4ToPos(row.msg).isValid());
        EXPECT_EQ(reported(capture), vorsk_test::errorReports("audio_codec", row.reports));
    }
}

TEST(AudioCodecTest, DecodersSurviveAnyBytes)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 14);
    ProcessReportCapture capture;
    for (int round = 0; round < 3000; ++round) {
        // Lengths from 0 to 14 take in the accepted 3, 4 and 5 as well as wrong ones on both
        // sides. The fixed seed makes a failure repeatable.
        std::string s(static_cast<std::size_t>(length(rng)), '\0');
        for (char & c : s) {
            // Mostly alphabet characters, so that many strings decode.
            c = (byte(rng) < 200) ? AudioCodec::CHAR_SET[byte(rng) % 74]
                                  : static_cast<char>(byte(rng));
        }
        std::int64_t v = 0;
        if (codec().decodeStrToInt64(s, &v)) {
            // A sum that wrapped past 64 bits could turn up here as a negative number.
            EXPECT_GE(v, 0);
        }
        Vector2D pos, vel;
        int unum = 0;
        if (codec().decodeStr3ToPos(s, &pos)) {
            EXPECT_LE(std::fabs(pos.x), 52.0 + 1e-9);
            EXPECT_LE(std::fabs(pos.y), 34.0 + 1e-9);
        }
        if (codec().decodeStr4ToUnumPos(s, &unum, &pos)) {
            // Four bits hold 0 to 15, and this test asks for no more than that, so a decoded
            // number is not promised to lie within 1 to 11.
            EXPECT_GE(unum, 0);
            EXPECT_LE(unum, 15);
            EXPECT_LE(std::fabs(pos.x), 52.5 + 1e-9);
        }
        if (codec().decodeStr5ToPosVel(s, &pos, &vel)) {
            // The 3.0 relies on the process-wide ball speed limit being no higher, since no limit
            // is passed to the decoder.
            EXPECT_LE(std::fabs(vel.x), 3.0 + 1e-9);
            EXPECT_LE(std::fabs(vel.y), 3.0 + 1e-9);
        }
        const Vector2D p4 = codec().decodeStr4ToPos(s);
        if (p4.isValid()) {
            // Just the lower ends are checked: two digits can stand for up to 5475, which is 547.5
            // - 57.5 = 490.0 in x, far beyond what the encoder writes.
            EXPECT_GE(p4.x, -57.5 - 1e-9);
            EXPECT_GE(p4.y, -39.0 - 1e-9);
        }
        if (!s.empty()) {
            codec().decodeCharToSpeed(s[0]);
            codec().decodeCharToPercentage(s[0]);
        }
        // Whatever the bytes, the codec reports only its own errors.
        for (const vorsk_test::CapturedReport & r : capture.take()) {
            // The text depends on the random bytes, so unit and severity are compared instead.
            // Emptying the capture in each round ties a failure to the string that caused it.
            ASSERT_EQ(r.unit_, "audio_codec") << r;
            ASSERT_EQ(r.severity_, Severity::ERROR) << r;
        }
    }
}

} // namespace
} // namespace vorsk
