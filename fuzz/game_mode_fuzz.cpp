// Any bytes as referee play-mode strings, one per line, applied in turn to one game mode
// at advancing times; every question the agent and the policy ask of a mode follows.
#include "fuzz_support.h"

#include <vorsk/game_mode.h>
#include <vorsk/game_time.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    vorsk_fuzz::quietStreams();
    vorsk::GameMode mode;
    long cycle = 0;
    for (const std::string & line : vorsk_fuzz::split(vorsk_fuzz::asText(data, size), '\n')) {
        const vorsk::GameMode before = mode;
        const vorsk::GameTime now(cycle, 0);
        if (mode.update(line, now)) {
            if (!(mode.time() == now) || mode.type() >= vorsk::GameMode::MODE_MAX) {
                std::abort();
            }
        } else if (!(mode.time() == before.time()) || mode.type() != before.type()
            || mode.side() != before.side() || mode.scoreLeft() != before.scoreLeft()
            || mode.scoreRight() != before.scoreRight()) {
            std::abort(); // a string that is not a play mode changes nothing
        }
        mode.isServerCycleStoppedMode();
        mode.isPenaltyKickMode();
        mode.isTeamsSetPlay(vorsk::LEFT);
        if (mode.getServerPlayMode() > vorsk::PM_MAX) {
            std::abort();
        }
        mode.print(std::cout);
        cycle += (line.size() & 1);
    }
    return 0;
}
