// The server's parameter messages taken into the parameter sets, and what the intake says
// and assumes when some of them were lost on the way.
#include <vorsk/coach/parameter_intake.h>
#include <vorsk/common/agent_context.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>

#include <support/server_messages.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vorsk::ParameterIntake;
using vorsk::PlayerParam;
using vorsk::PlayerTypeSet;
using vorsk::ServerParam;

namespace {

/*!
  Gives the intake the real server's messages but those beginning with one of `lost`;
  returns how many types came beyond the count of types known when they came.
*/
int takeAllBut(ParameterIntake & intake, const std::vector<std::string> & lost)
{
    int beyond = 0;
    for (const std::string & m : vorsk_test::fixtureParams()) {
        bool dropped = false;
        for (const std::string & l : lost) {
            dropped = dropped || m.rfind(l, 0) == 0;
        }
        if (dropped) {
            continue;
        }
        if (m.rfind("(server_param ", 0) == 0) {
            intake.takeServerParam(m.c_str(), 14.0);
        } else if (m.rfind("(player_param ", 0) == 0) {
            intake.takePlayerParam(m.c_str(), 14.0);
        } else {
            beyond += intake.takePlayerType(m.c_str(), 14.0) ? 1 : 0;
        }
    }
    return beyond;
}

} // namespace

TEST(ParameterIntake, WhatWasLostIsNamedAndThePlayerParametersAssumed)
{
    const struct {
        std::vector<std::string> lost;
        bool assumed;
        std::string said;
    } cases[] = {
        { {}, false, "" },
        { { "(server_param " }, false,
            " ***WARNING*** not received from the server: server_param." },
        { { "(player_type (id 3)", "(player_type (id 11)" }, false,
            " ***WARNING*** not received from the server: player_type 3 11. No opponent is "
            "named while his type could be one not received." },
        // The types tell how many there are at least, as they come (7 before them).
        { { "(player_param ", "(player_type (id 5)" }, true,
            " ***WARNING*** not received from the server: player_param, player_type 5. Taken "
            "instead: 18 player types (the highest id received), pt_max 1, "
            "allow_mult_default_type 0. No opponent is named while his type could be one not "
            "received." },
        // A server that sends no parameters at all is not said to have lost them.
        { { "(server_param ", "(player_param ", "(player_type " }, false, "" },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lost));
        vorsk::AgentContext context;
        context.playerParam().parse(
            "(player_param (player_types 7)(pt_max 3)(allow_mult_default_type 1))", 14.0);
        ParameterIntake intake(context);

        const int beyond = takeAllBut(intake, c.lost);
        EXPECT_EQ(beyond > 0, c.assumed);
        EXPECT_FALSE(intake.checked());
        bool assumed = !c.assumed;
        EXPECT_EQ(intake.check(&assumed), c.said);
        EXPECT_EQ(assumed, c.assumed);
        EXPECT_TRUE(intake.checked());
        if (c.assumed) {
            EXPECT_EQ(context.playerParam().ptMax(), 1);
            EXPECT_FALSE(context.playerParam().allowMultDefaultType());
        }
    }
}

TEST(ParameterIntake, TheLostTypesAreListedUpToABound)
{
    vorsk::AgentContext context;
    context.playerParam().parse("(player_param (player_types 7))", 14.0);
    ParameterIntake intake(context);
    // Type 99 alone says there are 100: 98 of them (all but the default type) were lost.
    EXPECT_TRUE(intake.takePlayerType("(player_type (id 99)(player_speed_max 1))", 14.0));
    EXPECT_EQ(context.playerParam().playerTypes(), 100);
    bool assumed = false;
    std::string listed;
    for (int id = 1; id <= 20; ++id) {
        listed += " " + std::to_string(id);
    }
    EXPECT_EQ(intake.check(&assumed),
        " ***WARNING*** not received from the server: server_param, player_param, player_type"
            + listed
            + " and 78 more. Taken instead: 100 player types (the highest id received), pt_max "
              "1, allow_mult_default_type 0. No opponent is named while his type could be one "
              "not received.");
    EXPECT_TRUE(assumed);
}
