// One cycle of the world model: a parsed global view taken in, records matched, types
// bookkept and the opponents' types analysed against all 18 real types.
#include <vorsk/coach/global_visual_sensor.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>
#include <vorsk/game_mode.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> realLines(const char * file)
{
    std::ifstream in(std::string(VORSK_TEST_DATA_DIR) + "/real-server/" + file);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

//! The real server's parameters and its 18 types, once per process.
bool setUpRealServer()
{
    for (const std::string & line : realLines("init-and-params.txt")) {
        if (line.rfind("(server_param ", 0) == 0) {
            vorsk::ServerParam::instance().parse(line.c_str(), 14.0);
        } else if (line.rfind("(player_param ", 0) == 0) {
            vorsk::PlayerParam::instance().parse(line.c_str(), 14.0);
        } else if (line.rfind("(player_type ", 0) == 0) {
            vorsk::PlayerTypeSet::instance().insert(vorsk::PlayerType(line.c_str(), 14.0));
        }
    }
    return vorsk::PlayerTypeSet::i().playerTypeMap().size() == 18;
}

void BM_WorldModelCycle(benchmark::State & state)
{
    static const bool ready = setUpRealServer();
    std::string view;
    for (const std::string & line : realLines("see_global-samples.txt")) {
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
    vorsk::GlobalWorldModel world;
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
