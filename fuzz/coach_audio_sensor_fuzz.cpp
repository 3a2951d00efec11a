// Any bytes as a player's or a trainer's hear message, through every say-item parser into the
// audio memory; the sanitizers watch every read.
#include <vorsk/coach/coach_audio_sensor.h>
#include <vorsk/common/audio_memory.h>
#include <vorsk/common/say_message_parser.h>

#include "../tests/support/say_parsers.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

namespace {

vorsk::CoachAudioSensor & sensor()
{
    static vorsk::CoachAudioSensor s_sensor;
    static bool s_ready = false;
    if (!s_ready) {
        for (const auto & p : vorsk_test::allSayParsers(std::make_shared<vorsk::AudioMemory>())) {
            s_sensor.addParser(p);
        }
        s_sensor.setTeamName("Lefties");
        s_ready = true;
    }
    return s_sensor;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    // The reports would drown the fuzzer's own; a stream without a buffer drops them.
    static std::streambuf * const saved = std::cerr.rdbuf(nullptr);
    (void)saved;
    static std::int64_t s_cycle = 0;

    if (size == 0) {
        return 0;
    }
    // The first byte picks the kind of message; the rest, cut at its first NUL as the
    // receiving side does, is the message.
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const vorsk::GameTime t(++s_cycle / 4, 0); // a few messages per game time
    if (data[0] & 1) {
        sensor().parseTrainerMessage(text.c_str(), t);
    } else {
        sensor().parsePlayerMessage(text.c_str(), t);
    }
    return 0;
}
