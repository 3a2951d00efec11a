/*
 * Checks which parameter sets the process-wide accessors reach while agents come and go, and that
 * a context keeps its parameters to itself. The first test creates and destroys coaches out of
 * order and, after each step, compares the accessors with the context expected to be current. The
 * second fills a context that belongs to no agent and checks its type set against its own
 * parameters, then that the accessors' sets stayed untouched.
 */
#include <vorsk/common/agent_context.h>

#include <vorsk/coach/coach_agent.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>

#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vorsk::AgentContext;
using vorsk::PlayerParam;
using vorsk::PlayerTypeSet;
using vorsk::ServerParam;

class IdleCoach : public vorsk::CoachAgent {
protected:
    void actionImpl() override { }
};

//! Whether the three process-wide accessors reach the sets of context, and nothing else.
void expectAccessorsRead(const AgentContext & context)
{
    // Addresses are compared, not values, since two separate sets holding equal defaults would
    // otherwise pass for one another.
    EXPECT_EQ(&AgentContext::process(), &context);
    EXPECT_EQ(&ServerParam::i(), &context.serverParam());
    EXPECT_EQ(&ServerParam::instance(), &context.serverParam());
    EXPECT_EQ(&PlayerParam::i(), &context.playerParam());
    EXPECT_EQ(&PlayerParam::instance(), &context.playerParam());
    EXPECT_EQ(&PlayerTypeSet::i(), &context.playerTypes());
    EXPECT_EQ(&PlayerTypeSet::instance(), &context.playerTypes());
}

TEST(AgentContext, TheAccessorsReadTheNewestAgentAliveOrElseTheProcesssOwn)
{
    const AgentContext & own = AgentContext::process();
    EXPECT_EQ(own.role(), AgentContext::Role::STANDALONE);

    auto first = std::make_unique<IdleCoach>();
    expectAccessorsRead(first->context());
    {
        // A test's or a tool's own context is nobody's to read through the accessors.
        const AgentContext standalone;
        expectAccessorsRead(first->context());
    }
    auto second = std::make_unique<IdleCoach>();
    auto third = std::make_unique<IdleCoach>();
    expectAccessorsRead(third->context());
    second.reset(); // from the middle
    expectAccessorsRead(third->context());
    // The newest goes while the second is already gone, so the accessors must fall back past it to
    // the first.
    third.reset();
    expectAccessorsRead(first->context());
    first.reset();
    expectAccessorsRead(own);

    // Agents write their own sets, never the process's.
    {
        IdleCoach coach;
        coach.receive("(player_param (player_types 7))");
        EXPECT_EQ(PlayerParam::i().playerTypes(), 7);
    }
    // With the coach destroyed the accessors read the process's own set again, which must still
    // equal a freshly built one, not the 7 received above.
    EXPECT_EQ(PlayerParam::i().playerTypes(), PlayerParam().playerTypes());
}

TEST(AgentContext, ItsTypeSetReadsItsOwnParameters)
{
    AgentContext context;
    ASSERT_TRUE(context.serverParam().parse("(server_param (player_speed_max 1.3))", 14.0));
    ASSERT_TRUE(context.playerParam().parse("(player_param (player_types 2))", 14.0));
    PlayerTypeSet & types = context.playerTypes();
    // Clearing after the parse makes type 0 come from the new parameters, hence the speed of 1.3
    // below.
    types.clear();
    ASSERT_NE(types.get(0), nullptr);
    EXPECT_EQ(types.get(0)->playerSpeedMax(), 1.3);

    // As many types as its player parameters say.
    vorsk_test::ProcessReportCapture said;
    types.insert(vorsk::PlayerType(context.serverParam(), "(player_type (id 1))", 14.0));
    // The limit is 2 and type 0 counts towards it: id 1 fills the set, so id 2 is left out and
    // reported.
    types.insert(vorsk::PlayerType(context.serverParam(), "(player_type (id 2))", 14.0));
    EXPECT_EQ(types.playerTypeMap().size(), 2u);
    EXPECT_EQ(said.text(), "# of player type over flow\n");

    // Nothing of it reached the sets the accessors read.
    EXPECT_NE(ServerParam::i().defaultPlayerSpeedMax(), 1.3);
    EXPECT_EQ(PlayerTypeSet::i().get(0)->playerSpeedMax(), ServerParam().defaultPlayerSpeedMax());
}

} // namespace
