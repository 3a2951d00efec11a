// Numbers, positions, speeds and percentages to and from the players' say alphabet.
#ifndef VORSK_COMMON_AUDIO_CODEC_H
#define VORSK_COMMON_AUDIO_CODEC_H

#include <vorsk/geom/vector_2d.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace vorsk {

/*!
  The codec of the players' say messages. The say channel carries short messages over a
  small character set, so every kind of information is packed into a few digits of a
  74-character alphabet. The coach only decodes; the encoders define the formats and are
  the exact inverses of the decoders.

  One process-wide instance, reached through i(). Never changed after construction.

  A decoder given a text of the wrong length or with a character outside the alphabet
  fails (false, ERROR_VALUE or Vector2D::INVALIDATED; a foreign character is reported to
  processReporter()) and leaves its outputs untouched; a null output pointer is skipped,
  except where both position and velocity are asked for (then false).
*/
class AudioCodec {
public:
    //! The alphabet in digit order: the character at index k is digit k.
    static constexpr char CHAR_SET[]
        = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_";
    //! The base of every multi-character number.
    static constexpr int CHAR_SIZE = 74;
    //! Returned by the scalar decoders on failure.
    static constexpr double ERROR_VALUE = std::numeric_limits<double>::max();

    static constexpr double X_NORM_FACTOR = 57.5;
    static constexpr double Y_NORM_FACTOR = 39.0;
    static constexpr double SPEED_NORM_FACTOR = 3.0;
    static constexpr double COORD_STEP_L2 = 0.1;
    static constexpr double SPEED_STEP_L1 = 0.1;

    //! MASK_n has the n lowest bits set.
    enum BitMask : std::uint32_t {
        MASK_1 = 0x00000001,
        MASK_2 = 0x00000003,
        MASK_3 = 0x00000007,
        MASK_4 = 0x0000000F,
        MASK_5 = 0x0000001F,
        MASK_6 = 0x0000003F,
        MASK_7 = 0x0000007F,
        MASK_8 = 0x000000FF,
        MASK_9 = 0x000001FF,
        MASK_10 = 0x000003FF,
        MASK_11 = 0x000007FF,
        MASK_12 = 0x00000FFF,
        MASK_13 = 0x00001FFF,
        MASK_14 = 0x00003FFF,
        MASK_15 = 0x00007FFF,
        MASK_16 = 0x0000FFFF,
        MASK_17 = 0x0001FFFF,
        MASK_18 = 0x0003FFFF,
        MASK_19 = 0x0007FFFF,
        MASK_20 = 0x000FFFFF,
        MASK_21 = 0x001FFFFF,
        MASK_22 = 0x003FFFFF,
        MASK_23 = 0x007FFFFF,
        MASK_24 = 0x00FFFFFF,
        MASK_25 = 0x01FFFFFF,
        MASK_26 = 0x03FFFFFF,
        MASK_27 = 0x07FFFFFF,
        MASK_28 = 0x0FFFFFFF,
        MASK_29 = 0x1FFFFFFF,
        MASK_30 = 0x3FFFFFFF,
        MASK_31 = 0x7FFFFFFF,
        MASK_32 = 0xFFFFFFFF,
    };

    using CharToIntMap = std::map<char, int>;
    using IntToCharMap = std::vector<char>;

private:
    CharToIntMap M_char_to_int_map;
    IntToCharMap M_int_to_char_map;

    AudioCodec();

public:
    AudioCodec(const AudioCodec &) = delete;
    AudioCodec & operator=(const AudioCodec &) = delete;

    //! The single instance, built on first use.
    static const AudioCodec & i();

    const CharToIntMap & charToIntMap() const { return M_char_to_int_map; }
    const IntToCharMap & intToCharMap() const { return M_int_to_char_map; }

    /*!
      Appends `len` base-74 digits of `ival` to `to`, most significant first. Fails, leaving
      `to` unchanged, when the value needs more digits or is negative.
    */
    bool encodeInt64ToStr(const std::int64_t & ival, int len, std::string & to) const;
    //! The base-74 number written in `from` (any length that fits 64 bits).
    bool decodeStrToInt64(const std::string & from, std::int64_t * to) const;

    //! One character for a fraction in [0, 1]; the null character outside it.
    char encodePercentageToChar(const double & value) const;
    double decodeCharToPercentage(char ch) const;

    /*!
      Five characters: ball position and velocity in 31 bits, each velocity component within
      the server's ball speed limit (ServerParam::ballSpeedMax()).
    */
    bool encodePosVelToStr5(
        const Vector2D & pos, const Vector2D & vel, std::string & to, double ball_speed_max) const;
    bool decodeStr5ToPosVel(
        const std::string & from, Vector2D * pos, Vector2D * vel, double ball_speed_max) const;
    //! The same within the limit of AgentContext::process()'s parameters (ServerParam::i()).
    bool encodePosVelToStr5(const Vector2D & pos, const Vector2D & vel, std::string & to) const;
    bool decodeStr5ToPosVel(const std::string & from, Vector2D * pos, Vector2D * vel) const;

    //! Three characters: a position in 18 bits.
    bool encodePosToStr3(const Vector2D & pos, std::string & to) const;
    bool decodeStr3ToPos(const std::string & from, Vector2D * pos) const;

    //! Four characters: a uniform number and a position in 19 bits.
    bool encodeUnumPosToStr4(int unum, const Vector2D & pos, std::string & to) const;
    bool decodeStr4ToUnumPos(const std::string & from, int * unum, Vector2D * pos) const;

    //! Two characters for one coordinate in [-norm_factor, norm_factor], step 0.1.
    std::string encodeCoordToStr2(const double & xy, const double & norm_factor) const;
    double decodeStr2ToCoord(char ch1, char ch2, const double & norm_factor) const;

    //! Four characters: x, then y, two characters each.
    std::string encodePosToStr4(const Vector2D & pos) const;
    Vector2D decodeStr4ToPos(const std::string & msg) const;

    //! One character for a speed component in [-3, 3], step 0.1.
    char encodeSpeedToChar(const double & val) const;
    double decodeCharToSpeed(char ch) const;

    //! Uniform number 1..11 as '1'..'9', 'A', 'B'; the null character otherwise.
    static char unum2hex(int unum);
    //! Inverse of unum2hex; -1 for any other character.
    static int hex2unum(char hex);

private:
    //! Digit value of `ch`, or -1 when it is not in the alphabet.
    int digit(char ch) const;

    std::int32_t posToBit18(const Vector2D & pos) const;
    bool bit18ToPos(std::int32_t val, Vector2D * pos) const;
    std::int32_t posToBit19(const Vector2D & pos) const;
    bool bit19ToPos(std::int32_t val, Vector2D * pos) const;
    std::int32_t posVelToBit31(const Vector2D & pos, const Vector2D & vel, double speed_max) const;
    bool bit31ToPosVel(std::int32_t val, Vector2D * pos, Vector2D * vel, double speed_max) const;
};

} // namespace vorsk

#endif
