// One player's hear message with several items, through the coach's audio sensor into the
// audio memory.
#include <vorsk/coach/coach_audio_sensor.h>
#include <vorsk/common/audio_memory.h>

#include <support/say_parsers.h>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Recovery, stamina, ball and one teammate: a typical ten-character say message and more.
void BM_HearPlayerMessage(benchmark::State & state)
{
    vorsk_test::TeamHearing h;
    const char * const msg = "(hear 100 (p \"Lefties\" 4) \"r_s)b3kQx1T1a2b\")";
    std::int64_t cycle = 0;
    for (auto _ : state) {
        h.sensor.parsePlayerMessage(msg, vorsk::GameTime(++cycle, 0));
        benchmark::DoNotOptimize(h.memory->time());
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_HearPlayerMessage);

// The other team's message: read up to the team name and dropped.
void BM_HearOpponentMessage(benchmark::State & state)
{
    vorsk_test::TeamHearing h;
    const char * const msg = "(hear 100 (p \"Righties\" 4) \"r_s)b3kQx1T1a2b\")";
    for (auto _ : state) {
        h.sensor.parsePlayerMessage(msg, vorsk::GameTime(1, 0));
        benchmark::DoNotOptimize(h.sensor.teammateMessages().size());
    }
}
BENCHMARK(BM_HearOpponentMessage);

} // namespace
