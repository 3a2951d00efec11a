// One cycle of the world model: a parsed global view taken in, records matched, types
// bookkept and the opponents' types analysed against all 18 real types.
#include <vorsk/coach/global_visual_sensor.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/game_mode.h>

#include <support/fixture_lines.h>
#include <support/real_server_params.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_WorldModelCycle(benchmark::State & state)
{
    const vorsk_test::RealServerParams real_params;
    const bool ready = real_params.typeSetHoldsThem();
    std::string view;
    for (const std::string & line : vorsk_test::realServerLines("see_global-samples.txt")) {
        if (line.find("((p \"Righties\" 11)") != std::string::npos) {
            view = line; // a full field
            break;
        }
    }
    if (!ready || view.empty()) {
        state.SkipWithError("the real-server captures are not readable");
        return;
    }

    vorsk::GlobalVisualSensor sensor;
    vorsk::GlobalWorldModel world(real_params.context());
    world.init(vorsk::LEFT, 14);
    world.setServerParam();
    world.setPlayerParam();
    vorsk::GameTime time(1, 0);
    vorsk::GameMode mode;
    mode.update("play_on", time);
    world.updateGameMode(mode, time);

    // The same picture every cycle: every check runs for every player and type, and
    // nobody's movement rules anything out (nothing is printed).
    for (auto _ : state) {
        time.addCycle(1);
        sensor.parse(view, 14, time);
        world.updateAfterSeeGlobal(sensor, time);
        benchmark::DoNotOptimize(world.players().data());
    }
}
BENCHMARK(BM_WorldModelCycle);

} // namespace
