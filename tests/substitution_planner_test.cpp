// The substitution planner: candidates as the server lets them be used, the ordering by speed
// kept exactly as the policy needs it (stable, with the tie tolerance) in n log n, the
// fastest type, and the quiet check of a change.
#include <support/real_server_params.h>
#include <support/report_capture.h>
#include <support/world_feed.h>

#include <vorsk/coach/global_world_model.h>
#include <vorsk/coach/substitution_planner.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

using vorsk::PlayerParam;
using vorsk::PlayerType;
using vorsk::PlayerTypeSet;
using vorsk::SubstitutionPlanner;
using vorsk_test::RealServerParams;

namespace {

using TypeList = SubstitutionPlanner::TypeList;

//! The order the policy always had: a stable insertion sort by the same comparison.
void referenceSort(TypeList & list)
{
    for (std::size_t i = 1; i < list.size(); ++i) {
        for (std::size_t j = i; j > 0 && SubstitutionPlanner::fasterThan(*list[j], *list[j - 1]);
             --j) {
            std::swap(list[j], list[j - 1]);
        }
    }
}

class SubstitutionPlannerTest : public testing::Test {
protected:
    RealServerParams M_params;

    void SetUp() override { ASSERT_TRUE(M_params.typeSetHoldsThem()); }

    void setPlayerParam(const std::string & pairs)
    {
        M_params.context().playerParam().parse(("(player_param " + pairs + ")").c_str(), 14.0);
    }

    TypeList realTypes() const
    {
        TypeList all;
        for (const auto & entry : M_params.playerTypes().playerTypeMap()) {
            all.push_back(&entry.second);
        }
        return all;
    }
};

} // namespace

TEST_F(SubstitutionPlannerTest, SortsLikeTheStableInsertionSortForAnyMixOfTypes)
{
    // The ordering ties speeds within 0.005 and such ties chain, so it is no strict weak
    // ordering; the merge sort must still give what the insertion sort gave, entry for entry.
    const TypeList all = realTypes();
    std::mt19937 random(7);
    TypeList scratch;
    for (int round = 0; round < 300; ++round) {
        TypeList list;
        const int n = static_cast<int>(random() % 60);
        for (int i = 0; i < n; ++i) {
            list.push_back(all[random() % all.size()]);
        }
        TypeList expected = list;
        referenceSort(expected);
        SubstitutionPlanner::sortCandidates(list, scratch);
        ASSERT_EQ(list, expected) << "round " << round;
    }
}

TEST_F(SubstitutionPlannerTest, ManyCandidatesAreOrderedInNLogN)
{
    // As many as the largest counts a server may send could make: an insertion sort took
    // minutes over such lists.
    const TypeList all = realTypes();
    TypeList list;
    for (std::size_t i = 0; i < 200000; ++i) {
        list.push_back(all[(i * 7919) % all.size()]);
    }
    TypeList scratch;
    const auto start = std::chrono::steady_clock::now();
    const int fastest = SubstitutionPlanner::takeFastest(list, scratch);
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(fastest, 8); // as in the first substitution against the real server
    EXPECT_EQ(list.size(), 200000u - 1u);
    EXPECT_LT(seconds, 2.0);
    EXPECT_TRUE(
        std::is_sorted(list.begin(), list.end(), [](const PlayerType * a, const PlayerType * b) {
            return a->realSpeedMax() > b->realSpeedMax() + SubstitutionPlanner::SPEED_TIE;
        }));
}

TEST_F(SubstitutionPlannerTest, CandidatesAsTheServerLetsTypesBeUsed)
{
    SubstitutionPlanner planner(M_params.context());
    const auto uses = [&planner](const int type) {
        return std::count_if(planner.candidates().begin(), planner.candidates().end(),
            [type](const PlayerType * t) { return t->id() == type; });
    };
    const struct {
        const char * params;
        long default_uses;
        long other_uses;
        int missing;
    } cases[] = {
        { "(pt_max 1)(allow_mult_default_type 0)(player_types 18)", 1, 1, 0 },
        { "(pt_max 3)(allow_mult_default_type 1)(player_types 18)", 12 + 3, 3, 0 },
        // Types announced but never described are counted, not listed one by one.
        { "(pt_max 11)(allow_mult_default_type 0)(player_types 65535)", 11, 11, 65535 - 18 },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.params);
        setPlayerParam(c.params);
        planner.firstCandidates();
        EXPECT_EQ(uses(0), c.default_uses);
        EXPECT_EQ(uses(5), c.other_uses);
        EXPECT_EQ(planner.missingTypes(), c.missing);
    }

    EXPECT_TRUE(planner.removeCandidate(5));
    EXPECT_EQ(uses(5), 10);
    setPlayerParam("(pt_max 1)(allow_mult_default_type 0)(player_types 18)");
    planner.firstCandidates();
    EXPECT_TRUE(planner.removeCandidate(5));
    EXPECT_FALSE(planner.removeCandidate(5));
    EXPECT_EQ(planner.takeFastest(), 8);
    EXPECT_EQ(planner.takeFastest(), 4);
}

TEST_F(SubstitutionPlannerTest, TheQuietCheckSaysWhy)
{
    vorsk_test::WorldFeed feed(M_params.context());
    vorsk::GlobalWorldModel & world = feed.world();
    world.setPlayerType(vorsk::LEFT, 2, 5); // before kick-off
    world.markPlayerTypeUsedUp(7);
    using V = SubstitutionPlanner;
    const struct {
        int unum;
        int type;
        V::Verdict verdict;
    } before_kick_off[] = {
        { 3, 6, V::ALLOWED },
        { 0, 6, V::NO_SUCH_PLAYER },
        { 12, 6, V::NO_SUCH_PLAYER },
        { 3, 18, V::NO_SUCH_TYPE },
        { 3, -1, V::NO_SUCH_TYPE },
        { 3, 5, V::TYPE_USED_UP },
        { 3, 7, V::TYPE_USED_UP },
        { 2, 5, V::ALREADY_HELD },
    };
    vorsk_test::CaptureReporter said;
    world.setReporter(&said);
    vorsk_test::ProcessReportCapture process;
    for (const auto & c : before_kick_off) {
        EXPECT_EQ(V::check(world, c.unum, c.type), c.verdict) << c.unum << " " << c.type;
    }
    world.updateJustBeforeDecision(vorsk::GameTime(100, 0));
    world.markSubstitutionsExhausted();
    EXPECT_EQ(V::check(world, 3, 6), V::NO_SUBS_LEFT);
    EXPECT_EQ(said.text() + process.text(), "") << "the check says nothing";

    // One rule: the model's reporting check and the planner's quiet one never disagree.
    for (const auto & c : before_kick_off) {
        EXPECT_EQ(
            world.canSubstitute(c.unum, c.type), V::check(world, c.unum, c.type) == V::ALLOWED)
            << c.unum << " " << c.type;
    }
    world.setReporter(nullptr);
}

TEST_F(SubstitutionPlannerTest, TheFastestForAPlayerPassesOverWhatTheRuleRefusesHim)
{
    vorsk_test::WorldFeed feed(M_params.context());
    vorsk::GlobalWorldModel & world = feed.world();
    world.setPlayerType(vorsk::LEFT, 2, 8); // before kick-off: 8 is used up, and 2's own
    SubstitutionPlanner planner(M_params.context());
    planner.firstCandidates();
    planner.removeCandidate(vorsk::Hetero_Default); // the goalie's, as the team's coach does

    // 8 would be the first pick (within 0.01 of 4, as quick, cheaper); it is not free for 3,
    // nor for 2 who holds it: the next fastest. 8 stays among the candidates.
    EXPECT_EQ(planner.takeFastestFor(world, 3), 4);
    EXPECT_EQ(planner.takeFastestFor(world, 2), 3);
    EXPECT_TRUE(planner.removeCandidate(8));
    EXPECT_FALSE(planner.removeCandidate(4));

    // None may be given once the substitutions are used up: nothing is taken.
    planner.firstCandidates();
    const std::size_t all = planner.candidates().size();
    world.updateJustBeforeDecision(vorsk::GameTime(100, 0));
    world.markSubstitutionsExhausted();
    EXPECT_EQ(planner.takeFastestFor(world, 3), vorsk::Hetero_Unknown);
    EXPECT_EQ(planner.candidates().size(), all);
    EXPECT_EQ(planner.takeFastest(), 8) << "without the rule, the first pick";
}
