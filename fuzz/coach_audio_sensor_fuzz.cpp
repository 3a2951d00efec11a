// Any bytes as hear messages, one per line, through the coach's audio sensor with all
// twenty say-item parsers registered on one audio memory, as the team's coach sets it up.
// A line that starts with "#" moves the game time on, so both a cycle's collection and
// its replacement by the next cycle are exercised.
#include "fuzz_support.h"

#include <vorsk/coach/coach_audio_sensor.h>
#include <vorsk/game_time.h>

#include <support/say_parsers.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    vorsk_fuzz::quietStreams();
    vorsk_test::TeamHearing h;
    long cycle = 1;
    for (const std::string & line : vorsk_fuzz::split(vorsk_fuzz::asText(data, size), '\n')) {
        if (!line.empty() && line[0] == '#') {
            ++cycle;
            continue;
        }
        const vorsk::GameTime now(cycle, 0);
        h.sensor.parsePlayerMessage(line.c_str(), now);
        h.sensor.parseTrainerMessage(line.c_str(), now);
        for (const vorsk::HearMessage & m : h.sensor.teammateMessages()) {
            if (m.unum_ < 1 || m.unum_ > 11 || m.str_.empty()) {
                std::abort(); // only the own team's readable messages are kept
            }
        }
    }
    return 0;
}
