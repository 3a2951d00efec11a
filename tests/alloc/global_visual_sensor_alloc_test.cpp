// Parsing the global view every cycle allocates nothing once the first view is in.
#include "alloc_counter.h"

#include <vorsk/coach/global_visual_sensor.h>

#include <support/fixture_lines.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vorsk::GameTime;
using vorsk::GlobalVisualSensor;
using vorsk_test::allocationCount;

TEST(GlobalVisualSensorAllocTest, SteadyStateParsingAllocatesNothing)
{
    const std::vector<std::string> views = vorsk_test::realServerLines("see_global-samples.txt");
    ASSERT_EQ(views.size(), 19u);

    GlobalVisualSensor sensor;
    sensor.parse(views.front(), 14, GameTime(0, 0)); // the team names are stored here

    std::size_t players = 0;
    const std::size_t before = allocationCount();
    for (int round = 0; round < 50; ++round) {
        for (const std::string & view : views) {
            sensor.parse(view, 14, GameTime(round, 0));
            players += sensor.players().size();
        }
    }
    const std::size_t allocations = allocationCount() - before;

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(players, 50u * (17 * 22 + 21 + 20));
    EXPECT_EQ(sensor.teamNameLeft(), "Lefties");
    EXPECT_EQ(sensor.teamNameRight(), "Righties");
}

// Team names too long for a string's inner buffer are allocated once, on the first view.
TEST(GlobalVisualSensorAllocTest, LongTeamNamesAllocateOnlyOnce)
{
    const std::string view = "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)"
                             " ((p \"AnExtremelyLongTeamName\" 1 goalie) -50 0 0 0 0 0)"
                             " ((p \"AnotherRatherLongTeamName\" 1 goalie) 50 0 0 0 180 0))";
    GlobalVisualSensor sensor;
    sensor.parse(view, 14, GameTime(1, 0));
    ASSERT_EQ(sensor.teamNameRight(), "AnotherRatherLongTeamName");

    const std::size_t before = allocationCount();
    for (int cycle = 2; cycle < 100; ++cycle) {
        sensor.parse(view, 14, GameTime(cycle, 0));
    }
    EXPECT_EQ(allocationCount() - before, 0u);
    EXPECT_EQ(sensor.players().size(), 2u);
}
