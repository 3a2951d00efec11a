// Any bytes through every decoder of the players' say-message alphabet. What a decoder
// accepts must lie in the range its format can express.
#include "fuzz_support.h"

#include <vorsk/common/audio_codec.h>
#include <vorsk/geom/vector_2d.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

//! Positions of the packed formats lie on the pitch (the 19-bit form reaches 52.5).
void expectOnPitch(const vorsk::Vector2D & pos)
{
    if (!(std::fabs(pos.x) <= 52.5 + 1.0e-9) || !(std::fabs(pos.y) <= 34.0 + 1.0e-9)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    vorsk_fuzz::quietStreams();
    const vorsk::AudioCodec & codec = vorsk::AudioCodec::i();
    const std::string msg(vorsk_fuzz::asText(data, size));

    std::int64_t value = 0;
    if (codec.decodeStrToInt64(msg, &value) && value < 0) {
        std::abort(); // digits are never negative
    }

    vorsk::Vector2D pos;
    vorsk::Vector2D vel;
    if (codec.decodeStr5ToPosVel(msg, &pos, &vel)) {
        expectOnPitch(pos);
    }
    if (codec.decodeStr3ToPos(msg, &pos)) {
        expectOnPitch(pos);
    }
    int unum = 0;
    if (codec.decodeStr4ToUnumPos(msg, &unum, &pos)) {
        expectOnPitch(pos);
        if (unum < 0 || unum > 15) {
            std::abort();
        }
    }
    codec.decodeStr4ToPos(msg);

    for (std::size_t i = 0; i < msg.size() && i < 8; ++i) {
        const char c = msg[i];
        const char next = (i + 1 < msg.size() ? msg[i + 1] : '\0');
        codec.decodeStr2ToCoord(c, next, vorsk::AudioCodec::X_NORM_FACTOR);
        codec.decodeCharToSpeed(c);
        codec.decodeCharToPercentage(c);
        const int n = vorsk::AudioCodec::hex2unum(c);
        if (n != -1 && (n < 1 || n > 11)) {
            std::abort();
        }
    }
    return 0;
}
