/*
 * Turns positions, velocities, numbers and fractions into base-74 text and back. The bit-packed
 * forms pass each field through quantize(), shift the codes into one integer and let
 * encodeInt64ToStr() write it as digits; their decoders undo this with matching shifts and masks.
 * The two-character coordinates and the single-character forms index the alphabet directly. Both
 * directions share the tables the constructor fills, and a form's encoder and decoder must agree
 * on range, step and field order.
 */
#include <vorsk/common/audio_codec.h>

#include <vorsk/common/agent_context.h>
#include <vorsk/common/server_param.h>
#include <vorsk/math_util.h>
#include <vorsk/reporter.h>

#include <cmath>
#include <cstring>

namespace vorsk {

namespace {

// sizeof counts the literal's terminating null as well, hence the - 1.
static_assert(sizeof(AudioCodec::CHAR_SET) - 1 == AudioCodec::CHAR_SIZE,
    "the alphabet has one character per digit");

// Quantisation of the bit-packed forms: x over the pitch (9 or 10 bits), y over the pitch
// (9 bits). The multipliers are 511/104, 1023/105 and 511/68 and their inverses.
constexpr double X9_MIN = -52.0;
constexpr double X9_MAX = 52.0;
// For x = 10: 62 * 4.9134... = 304.6, code 305, which decodes to 305 * 0.2035... - 52 = 10.07. The
// error stays within half a step, about 0.1.
constexpr double X9_ENCODE = 4.913461538461538;
constexpr double X9_DECODE = 0.2035225048923679;
constexpr double X10_MIN = -52.5;
constexpr double X10_MAX = 52.5;
constexpr double X10_ENCODE = 9.742857142857142;
constexpr double X10_DECODE = 0.10263929618768329;
constexpr double Y9_MIN = -34.0;
constexpr double Y9_MAX = 34.0;
constexpr double Y9_ENCODE = 7.514705882352941;
constexpr double Y9_DECODE = 0.13307240704500978;
constexpr std::int32_t VEL6_MAX_CODE = 63;

/*!
  rint((clamp(v, lo, hi) - lo) * scale), kept within [0, max_code]: rounding ties to even as
  the floating environment does, and no input (NaN, a degenerate range) can reach an integer
  conversion out of range.
*/
std::int32_t quantize(const double v, const double lo, const double hi, const double scale,
    const std::int32_t max_code)
{
    // Clamping before scaling makes positions off the pitch saturate: on the 9-bit scale an x of
    // 60 becomes 52 and gets the top code, 511.
    const double code = std::rint((min_max(lo, v, hi) - lo) * scale);
    return static_cast<std::int32_t>(min_max(0.0, code, static_cast<double>(max_code)));
}

std::int32_t x9_code(const double x)
{
    return quantize(x, X9_MIN, X9_MAX, X9_ENCODE, AudioCodec::MASK_9);
}

std::int32_t x10_code(const double x)
{
    return quantize(x, X10_MIN, X10_MAX, X10_ENCODE, AudioCodec::MASK_10);
}

std::int32_t y9_code(const double y)
{
    return quantize(y, Y9_MIN, Y9_MAX, Y9_ENCODE, AudioCodec::MASK_9);
}

//! Where a caller names no ball speed limit: that of the process's parameters.
double process_ball_speed_max()
{
    // Read afresh on each call, so the limit follows whichever context process() returns. Text
    // decodes to the velocity that was encoded only under the same limit.
    return AgentContext::process().serverParam().ballSpeedMax();
}

std::int32_t vel6_code(const double v, const double speed_max)
{
    // The limit sets the scale too: with 3.0, a component of 1.0 gives (1 + 3) * 63 / 6 = 42. No
    // code means exactly zero, as 0 falls on 31.5; ties to even make it 32, which decodes to about
    // 0.05.
    return quantize(v, -speed_max, speed_max, VEL6_MAX_CODE / (2.0 * speed_max), VEL6_MAX_CODE);
}

double vel6_value(const std::int32_t code, const double speed_max)
{
    return code * (2.0 * speed_max / VEL6_MAX_CODE) - speed_max;
}

} // namespace

AudioCodec::AudioCodec()
{
    M_int_to_char_map.reserve(CHAR_SIZE);
    for (int i = 0; i < CHAR_SIZE; ++i) {
        // emplace() keeps the first entry of a key, so the alphabet must not repeat a character:
        // the later digit would be written but read back as the earlier one.
        M_char_to_int_map.emplace(CHAR_SET[i], i);
        M_int_to_char_map.push_back(CHAR_SET[i]);
    }
}

const AudioCodec & AudioCodec::i()
{
    static const AudioCodec s_instance;
    return s_instance;
}

int AudioCodec::digit(const char ch) const
{
    const CharToIntMap::const_iterator it = M_char_to_int_map.find(ch);
    return it == M_char_to_int_map.end() ? -1 : it->second;
}

bool AudioCodec::encodeInt64ToStr(const std::int64_t & ival, const int len, std::string & to) const
{
    if (len < 1) {
        processReport("audio_codec", Severity::ERROR)
            << "audio_codec:" << __LINE__ << " ***ERROR*** AudioCodec::encodeInt64ToStr."
            << " Illegal value. ";
        return false;
    }

    // Least significant digits first, then the quotient left as the most significant one.
    std::string digits(static_cast<std::size_t>(len), '\0');
    std::int64_t rest = ival;
    std::int64_t bad_digit = 0;
    bool bad = false;
    // Stops before index 0, so that what is left of the value shows whether it fits. With len 3,
    // 75 gives the digits 1 and 1 and leaves 0: "011".
    for (int i = len - 1; i >= 1; --i) {
        const std::int64_t d = rest % CHAR_SIZE;
        rest /= CHAR_SIZE;
        // Division truncates towards zero, so a negative value shows up as a negative remainder or
        // a negative final quotient. -74 with len 2 has remainder 0 and is caught only by the
        // quotient, -1.
        if (d < 0 && !bad) {
            bad = true;
            bad_digit = d;
        }
        digits[static_cast<std::size_t>(i)] = d < 0 ? '\0' : M_int_to_char_map[d];
    }
    // The first place holds one digit, so a quotient of 74 or more means too few places: 5476 is
    // the first value refused for len 2.
    if (rest >= CHAR_SIZE) {
        processReport("audio_codec", Severity::ERROR)
            << "audio_codec:" << __LINE__ << " ***ERROR*** AudioCodec::encodeInt64ToStr."
            << " Illegal value. ";
        return false;
    }
    if (rest < 0) {
        bad = true;
        bad_digit = rest;
    }
    if (bad) {
        // Negative values have no digits in this alphabet.
        processReport("audio_codec", Severity::ERROR)
            << "audio_codec:" << __LINE__ << " ***ERROR*** AudioCodec::encodeInt64ToStr."
            << " Exception caught: digit " << bad_digit << " has no character";
        return false;
    }
    digits[0] = M_int_to_char_map[rest];
    to += digits;
    return true;
}

bool AudioCodec::decodeStrToInt64(const std::string & from, std::int64_t * to) const
{
    if (from.empty()) {
        return false;
    }

    // Horner's rule with overflow checks: a string too long for 64 bits is refused like one
    // with a foreign character, instead of wrapping around.
    std::int64_t sum = 0;
    for (const char ch : from) {
        const int d = digit(ch);
        // The order of these tests matters: a foreign character stops before its -1 is added, and
        // the product must be stored in sum before the addition reads it. "11" gives 1, then 1 *
        // 74 + 1 = 75.
        if (d < 0 || __builtin_mul_overflow(sum, static_cast<std::int64_t>(CHAR_SIZE), &sum)
            || __builtin_add_overflow(sum, static_cast<std::int64_t>(d), &sum)) {
            processReport("audio_codec", Severity::ERROR)
                << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::decodeStrToInt64."
                << " Unexpected communication message. [" << from << "]";
            return false;
        }
    }
    if (to) {
        *to = sum;
    }
    return true;
}

char AudioCodec::encodePercentageToChar(const double & value) const
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused. The
    // small slack admits rounding errors around 0 and 1, which quantize() then clamps away.
    if (!(value >= -0.000001 && value <= 1.000001)) {
        processReport("audio_codec", Severity::ERROR)
            << "audio_codec:" << __LINE__ << " ***ERROR*** illegal value range = " << value;
        return '\0';
    }
    // 0.5 scales to 36.5, which ties to even make digit 36, 'A'; it decodes to 36 / 73, about
    // 0.493.
    return M_int_to_char_map[quantize(value, 0.0, 1.0, CHAR_SIZE - 1, CHAR_SIZE - 1)];
}

double AudioCodec::decodeCharToPercentage(const char ch) const
{
    const int d = digit(ch);
    if (d < 0) {
        processReport("audio_codec", Severity::ERROR)
            << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::decodeCharToPercentage."
            << " Unsupported character [" << ch << "]";
        return ERROR_VALUE;
    }
    return static_cast<double>(d) / (CHAR_SIZE - 1);
}

std::int32_t AudioCodec::posToBit18(const Vector2D & pos) const
{
    // x takes bits 9 to 17 and y bits 0 to 8. The cap in quantize() keeps y from spilling into x.
    return (x9_code(pos.x) << 9) | y9_code(pos.y);
}

bool AudioCodec::bit18ToPos(const std::int32_t val, Vector2D * pos) const
{
    if (pos) {
        pos->assign(
            ((val >> 9) & MASK_9) * X9_DECODE + X9_MIN, (val & MASK_9) * Y9_DECODE + Y9_MIN);
    }
    return true;
}

std::int32_t AudioCodec::posToBit19(const Vector2D & pos) const
{
    return (x10_code(pos.x) << 9) | y9_code(pos.y);
}

bool AudioCodec::bit19ToPos(const std::int32_t val, Vector2D * pos) const
{
    if (pos) {
        pos->assign(
            ((val >> 9) & MASK_10) * X10_DECODE + X10_MIN, (val & MASK_9) * Y9_DECODE + Y9_MIN);
    }
    return true;
}

std::int32_t AudioCodec::posVelToBit31(
    const Vector2D & pos, const Vector2D & vel, const double speed_max) const
{
    // From the top: 10 bits of x, 9 of y, 6 of vel.x and 6 of vel.y. That fills 31 bits and leaves
    // the sign bit clear, as encodeInt64ToStr() needs.
    return (((posToBit19(pos) << 6) | vel6_code(vel.x, speed_max)) << 6)
        | vel6_code(vel.y, speed_max);
}

bool AudioCodec::bit31ToPosVel(
    const std::int32_t val, Vector2D * pos, Vector2D * vel, const double speed_max) const
{
    if (!pos || !vel) {
        return false;
    }
    bit19ToPos((val >> 12) & MASK_19, pos);
    vel->assign(vel6_value((val >> 6) & MASK_6, speed_max), vel6_value(val & MASK_6, speed_max));
    return true;
}

bool AudioCodec::encodePosVelToStr5(
    const Vector2D & pos, const Vector2D & vel, std::string & to, const double ball_speed_max) const
{
    // Five digits hold 74^5 = 2219006624 values, just above the 2^31 that the packed form can
    // take, so the value fits.
    return encodeInt64ToStr(posVelToBit31(pos, vel, ball_speed_max), 5, to);
}

bool AudioCodec::encodePosVelToStr5(
    const Vector2D & pos, const Vector2D & vel, std::string & to) const
{
    return encodePosVelToStr5(pos, vel, to, process_ball_speed_max());
}

bool AudioCodec::decodeStr5ToPosVel(
    const std::string & from, Vector2D * pos, Vector2D * vel, const double ball_speed_max) const
{
    std::int64_t ival = 0;
    // The length is tested first, so text of another size is refused without the error report that
    // parsing might write.
    if (from.size() != 5 || !pos || !vel || !decodeStrToInt64(from, &ival)) {
        return false;
    }
    // Five digits reach past 31 bits; only the low 31 carry the packed fields.
    return bit31ToPosVel(static_cast<std::int32_t>(ival & MASK_31), pos, vel, ball_speed_max);
}

bool AudioCodec::decodeStr5ToPosVel(const std::string & from, Vector2D * pos, Vector2D * vel) const
{
    return decodeStr5ToPosVel(from, pos, vel, process_ball_speed_max());
}

bool AudioCodec::encodePosToStr3(const Vector2D & pos, std::string & to) const
{
    return encodeInt64ToStr(posToBit18(pos), 3, to);
}

bool AudioCodec::decodeStr3ToPos(const std::string & from, Vector2D * pos) const
{
    std::int64_t ival = 0;
    if (from.size() != 3 || !decodeStrToInt64(from, &ival)) {
        return false;
    }
    // Three digits reach 405223 but 18 bits only 262143; the mask drops the higher bits, so larger
    // numbers also decode to some position.
    return bit18ToPos(static_cast<std::int32_t>(ival & MASK_18), pos);
}

bool AudioCodec::encodeUnumPosToStr4(const int unum, const Vector2D & pos, std::string & to) const
{
    // This check also keeps unum within the four low bits; a larger number would overlap the code
    // of y.
    if (unum < 1 || 11 < unum) {
        return false;
    }
    return encodeInt64ToStr((static_cast<std::int64_t>(posToBit19(pos)) << 4) | unum, 4, to);
}

bool AudioCodec::decodeStr4ToUnumPos(const std::string & from, int * unum, Vector2D * pos) const
{
    std::int64_t ival = 0;
    if (from.size() != 4 || !decodeStrToInt64(from, &ival)) {
        return false;
    }
    if (unum) {
        *unum = static_cast<int>(ival & MASK_4);
    }
    return bit19ToPos(static_cast<std::int32_t>((ival >> 4) & MASK_19), pos);
}

std::string AudioCodec::encodeCoordToStr2(const double & xy, const double & norm_factor) const
{
    // With norm_factor 57.5, an x of 20 gives 77.5 / 0.1 = 775 steps, that is 10 * 74 + 35, sent
    // as "za".
    const double a
        = std::rint((min_max(-norm_factor, xy, norm_factor) + norm_factor) / COORD_STEP_L2);
    // Two digits hold 0 .. 74 * 74 - 1; anything else (a huge or broken range) cannot be sent.
    if (!(a >= 0.0 && a < CHAR_SIZE * CHAR_SIZE)) {
        processReport("audio_codec", Severity::ERROR)
            << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::encodeCoordToStr2."
            << " range over. value = " << xy << " norm_factor = " << norm_factor;
        return std::string();
    }
    const int ia = static_cast<int>(a);
    // The less significant digit comes first.
    std::string str(2, '\0');
    str[0] = M_int_to_char_map[ia % CHAR_SIZE];
    str[1] = M_int_to_char_map[ia / CHAR_SIZE];
    return str;
}

double AudioCodec::decodeStr2ToCoord(
    const char ch1, const char ch2, const double & norm_factor) const
{
    const int d1 = digit(ch1);
    // The second character is looked up only when the first is valid, so the report names the
    // first bad one.
    const int d2 = d1 < 0 ? -1 : digit(ch2);
    if (d1 < 0 || d2 < 0) {
        processReport("audio_codec", Severity::ERROR)
            << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::decodeStr2ToCoord()."
            << " Unsupported character [" << (d1 < 0 ? ch1 : ch2) << "]";
        return ERROR_VALUE;
    }
    return (d1 + CHAR_SIZE * d2) * COORD_STEP_L2 - norm_factor;
}

std::string AudioCodec::encodePosToStr4(const Vector2D & pos) const
{
    std::string str = encodeCoordToStr2(pos.x, X_NORM_FACTOR);
    str += encodeCoordToStr2(pos.y, Y_NORM_FACTOR);
    // A failed coordinate adds an empty string, so one length test covers both halves.
    if (str.size() != 4) {
        ReportLine line = processReport("audio_codec", Severity::ERROR);
        line << "AudioCodec::encodePosToStr4(). "
             << "Failed to encode ";
        pos.print(line.stream());
        return std::string();
    }
    return str;
}

Vector2D AudioCodec::decodeStr4ToPos(const std::string & msg) const
{
    // Only shorter text is refused; in longer text the first four characters are read and the rest
    // ignored.
    if (msg.size() < 4) {
        processReport("audio_codec", Severity::ERROR) << "AudioCodec::decodeStr4ToPos(). "
                                                      << "message length is too short " << msg;
        return Vector2D::INVALIDATED;
    }
    const double x = decodeStr2ToCoord(msg[0], msg[1], X_NORM_FACTOR);
    // Exact comparison works because the failure value is passed on unchanged and lies far beyond
    // any coordinate two digits can give.
    if (x == ERROR_VALUE) {
        processReport("audio_codec", Severity::ERROR) << "AudioCodec::decodeStr4ToPos(). "
                                                      << "Unexpected x value " << msg;
        return Vector2D::INVALIDATED;
    }
    const double y = decodeStr2ToCoord(msg[2], msg[3], Y_NORM_FACTOR);
    if (y == ERROR_VALUE) {
        return Vector2D::INVALIDATED;
    }
    return Vector2D(x, y);
}

char AudioCodec::encodeSpeedToChar(const double & val) const
{
    const double max_index = std::rint(2.0 * SPEED_NORM_FACTOR / SPEED_STEP_L1);
    const double index = std::rint(
        (min_max(-SPEED_NORM_FACTOR, val, SPEED_NORM_FACTOR) + SPEED_NORM_FACTOR) / SPEED_STEP_L1);
    // Indices run from 0 to 60, so the upper digits of the alphabet stay unused: 1.0 gives 4.0 /
    // 0.1 = 40, 'E'.
    return M_int_to_char_map[static_cast<int>(min_max(0.0, index, max_index))];
}

double AudioCodec::decodeCharToSpeed(const char ch) const
{
    const int d = digit(ch);
    if (d < 0) {
        processReport("audio_codec", Severity::ERROR)
            << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::decodeSpeedL1."
            << " Unsupported character [" << ch << "]";
        return ERROR_VALUE;
    }
    // The result is not clamped: digits above 60, which encodeSpeedToChar() does not write, come
    // out above 3, such as 73 as 4.3.
    return d * SPEED_STEP_L1 - SPEED_NORM_FACTOR;
}

char AudioCodec::unum2hex(const int unum)
{
    static const char hex[] = "123456789AB";
    // The table starts at '1', so 10 reads index 9, 'A'.
    return (unum < 1 || 11 < unum) ? '\0' : hex[unum - 1];
}

int AudioCodec::hex2unum(const char hex)
{
    // '0' lies outside the range and ends as -1, as do lower-case letters.
    if ('1' <= hex && hex <= '9') {
        return hex - '0';
    }
    if (hex == 'A') {
        return 10;
    }
    if (hex == 'B') {
        return 11;
    }
    return -1;
}

} // namespace vorsk
