// Parsing one full global view, as the coach does every cycle.
#include <vorsk/coach/global_visual_sensor.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

//! A captured view with 22 players, pointing arms and a kick flag.
std::string realView()
{
    std::ifstream in(std::string(VORSK_TEST_DATA_DIR) + "/real-server/see_global-samples.txt");
    std::string line;
    for (int i = 0; i < 3 && std::getline(in, line); ++i) { }
    return line;
}

void BM_ParseGlobalView(benchmark::State & state)
{
    const std::string msg = realView();
    if (msg.empty()) {
        state.SkipWithError("see_global-samples.txt not readable");
        return;
    }
    vorsk::GlobalVisualSensor sensor;
    vorsk::GameTime time(0, 0);
    for (auto _ : state) {
        time.addCycle(1);
        sensor.parse(msg, 14, time);
        benchmark::DoNotOptimize(sensor.players().data());
    }
    if (sensor.players().size() != 22) {
        state.SkipWithError("the view did not give 22 players");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * msg.size()));
}
BENCHMARK(BM_ParseGlobalView);

} // namespace
