// Hearing the players cycle after cycle allocates nothing once the lists have grown.
#include "alloc_counter.h"

#include <vorsk/coach/coach_audio_sensor.h>
#include <vorsk/common/audio_memory.h>
#include <vorsk/common/say_message_parser.h>

#include <support/say_parsers.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using vorsk_test::allocationCount;

namespace {

// One cycle of what the coach hears: several items per message, the goalie form, a text too
// long for a string's own buffer, the other team's talk, and a message whose second item is
// unknown.
const char * const CYCLE[] = {
    "(hear 100 (p \"Lefties\" 4) \"r_s)\")",
    "(hear 100 (p \"Lefties\" 1 goalie) \"r_s_b00000\")",
    "(hear 100 (p \"Lefties\" 7) \"T0000O0000P000Q000000R000000000\")",
    "(hear 100 (p \"Lefties\" 9) \"G000000000i10e0000000S0000wh000D000o_d0\")",
    "(hear 100 (p \"Lefties\" 10) p000000000B000000000g0000)",
    "(hear 100 (p \"Lefties\" 11) \"s_!r_\")",
    "(hear 100 (p \"Righties\" 4) \"s_\")",
    "(hear 100 (p \"Righties\" 1 goalie) \"r_s_\")",
};

} // namespace

TEST(CoachAudioSensorAllocations, NoneInSteadyState)
{
    const auto memory = std::make_shared<vorsk::AudioMemory>();
    vorsk::CoachAudioSensor sensor;
    for (const auto & p : vorsk_test::allSayParsers(memory)) {
        ASSERT_TRUE(sensor.addParser(p));
    }
    sensor.setTeamName("Lefties");

    const int warm_up = 20;
    std::size_t before = 0;
    for (int cycle = 0; cycle < warm_up + 200; ++cycle) {
        if (cycle == warm_up) {
            before = allocationCount();
        }
        for (const char * msg : CYCLE) {
            sensor.parsePlayerMessage(msg, vorsk::GameTime(cycle, 0));
        }
    }
    const std::size_t allocations = allocationCount() - before;

    ASSERT_EQ(sensor.teammateMessages().size(), 6u);
    EXPECT_EQ(memory->player().size(), 11u); // T, O, P, Q (2), R (3), e, S, B
    EXPECT_EQ(memory->recoveryTime(), vorsk::GameTime(warm_up + 199, 0));
    EXPECT_EQ(allocations, 0u);
}
