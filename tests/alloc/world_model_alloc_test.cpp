// Taking in a global view every cycle (records, types, the opponents' type analysis)
// allocates nothing once the match is under way.
#include "alloc_counter.h"

#include <vorsk/coach/global_visual_sensor.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/game_mode.h>

#include <support/match_simulator.h>
#include <support/real_server_params.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

using namespace vorsk;
using vorsk_test::allocationCount;
using vorsk_test::MatchSimulator;
using vorsk_test::RealServerParams;

namespace {

//! The text without the entry of the given player (as when a player is sent off).
std::string withoutPlayer(const std::string & view, const std::string & head)
{
    const std::size_t at = view.find(head);
    if (at == std::string::npos) {
        return view;
    }
    const std::size_t end = view.find(')', view.find(')', at) + 1);
    return view.substr(0, at) + view.substr(end + 1);
}

} // namespace

TEST(WorldModelAllocTest, SteadyStateViewsAllocateNothing)
{
    RealServerParams params;
    ASSERT_TRUE(params.typeSetHoldsThem());

    // A match of opponents that were all substituted, so that every check runs for each.
    const int version = 14;
    MatchSimulator sim(params.types(), 7);
    sim.setTeamNames("Us", "Them");
    for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
        sim.setType(RIGHT, unum, unum + 3);
    }
    std::vector<std::string> views;
    std::string text;
    for (int cycle = 1; cycle <= 600; ++cycle) {
        sim.step(MatchSimulator::Play::PLAY_ON, NEUTRAL);
        sim.render(cycle, version, text);
        // Now and then a player leaves the view and comes back.
        views.push_back(cycle % 50 == 25 ? withoutPlayer(text, "((p \"Them\" 7)") : text);
    }

    GlobalVisualSensor sensor;
    GlobalWorldModel world(params.context());
    world.init(LEFT, version);
    world.setServerParam();
    world.setPlayerParam();
    for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
        world.setPlayerType(RIGHT, unum, Hetero_Unknown);
    }
    GameMode mode;
    mode.update("play_on", GameTime(1, 0));
    world.updateGameMode(mode, GameTime(1, 0));

    std::cout << "warming up" << std::endl; // the output buffer exists before counting
    testing::internal::CaptureStdout(); // the analyzer names types on the standard output
    const auto take = [&](const std::size_t i) {
        const GameTime time(static_cast<std::int64_t>(i) + 1, 0);
        sensor.parse(views[i], version, time);
        world.updateAfterSeeGlobal(sensor, time);
        world.updateJustBeforeDecision(time);
    };
    for (std::size_t i = 0; i < 60; ++i) {
        take(i);
    }
    const std::size_t before = allocationCount();
    for (std::size_t i = 60; i < views.size(); ++i) {
        take(i);
    }
    const std::size_t allocations = allocationCount() - before;
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(world.players().size(), 22u);
    EXPECT_EQ(world.seeTime(), GameTime(600, 0));
    // The analysis did run meanwhile.
    EXPECT_NE(printed.find("determined opponent"), std::string::npos) << printed;
}
