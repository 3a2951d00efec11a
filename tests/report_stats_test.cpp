// The match report's numbers from hand-made records: which steps the type analysis used,
// the searches for substituted opponents, spans of play modes, halves, the heat grid,
// running figures and the thinning of what our players said.
#include <match_stats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace vorsk_report;
using Mode = vorsk::GameMode;

namespace {

// Builds one hand-made view in play on unless told otherwise. Player spots keep their defaults, so
// a test that needs positions must set them itself.
ViewSample view(const std::int64_t cycle, const Mode::Type mode = Mode::PlayOn,
    const vorsk::SideID side = vorsk::NEUTRAL)
{
    ViewSample v;
    v.cycle_ = cycle;
    v.mode_ = mode;
    v.mode_side_ = side;
    // One candidate for each opponent means his type is settled, so a test has to raise the count
    // for an opponent whose type is still being searched for.
    v.candidates_.fill(1);
    return v;
}

// A step is evidence when the mode and its side stay the same, the mode is one that is analysed,
// and time moves on by exactly one. Kick-off views fail on their mode alone, since their cycles do
// follow each other.
TEST(ReportStats, StepsTheTypeAnalysisTakesAsEvidence)
{
    struct Case {
        const char * what;
        ViewSample prev;
        ViewSample cur;
        bool analysed;
    };
    // While play is stopped the cycle stands still and the stopped count moves on instead. Cycle 5
    // followed by cycle 5 with a count of 1 is therefore a real step, unlike the "same cycle
    // again" case, where both counts are equal.
    ViewSample stopped_next = view(5, Mode::FreeKick_, vorsk::LEFT);
    stopped_next.stopped_ = 1;
    const Case cases[] = {
        { "play on, next cycle", view(4), view(5), true },
        { "a cycle missing", view(3), view(5), false },
        { "same cycle again", view(5), view(5), false },
        { "play mode changed", view(4, Mode::KickIn_, vorsk::LEFT), view(5), false },
        { "side of the set play changed", view(4, Mode::KickIn_, vorsk::LEFT),
            view(5, Mode::KickIn_, vorsk::RIGHT), false },
        { "kick-in", view(4, Mode::KickIn_, vorsk::LEFT), view(5, Mode::KickIn_, vorsk::LEFT),
            true },
        { "goal kick", view(4, Mode::GoalKick_, vorsk::RIGHT),
            view(5, Mode::GoalKick_, vorsk::RIGHT), true },
        { "corner kick", view(4, Mode::CornerKick_, vorsk::RIGHT),
            view(5, Mode::CornerKick_, vorsk::RIGHT), true },
        { "kick-off", view(4, Mode::KickOff_, vorsk::LEFT), view(5, Mode::KickOff_, vorsk::LEFT),
            false },
        { "before kick-off", view(0, Mode::BeforeKickOff), view(1, Mode::BeforeKickOff), false },
        { "free kick, next stopped step", view(5, Mode::FreeKick_, vorsk::LEFT), stopped_next,
            true },
    };
    // The case's text is streamed into the failure message, because all rows share this one
    // assertion.
    for (const Case & c : cases) {
        EXPECT_EQ(isAnalysedStep(c.prev, c.cur), c.analysed) << c.what;
    }
}

// Gives the search tests a record in which their #3 is substituted twice, with a cycle gap, a mode
// change and a naming between. Array index 2 stands for #3.
MatchRecord searchRecord()
{
    MatchRecord rec;
    // Views of cycles 1..9; cycle 5 missing, 7 is a kick-off.
    for (const std::int64_t c : { 1, 2, 3, 4, 6, 7, 8, 9 }) {
        rec.views_.push_back(
            view(c, c == 7 ? Mode::KickOff_ : Mode::PlayOn, c == 7 ? vorsk::LEFT : vorsk::NEUTRAL));
    }
    // The sixth entry is replaced by 1 further down, so the counts the searches read are 18, 15,
    // 9, 9, 4, 1, 18, 12.
    const int left[] = { 18, 15, 9, 9, 4, 4, 18, 12 }; // their #3 per view
    for (std::size_t i = 0; i < rec.views_.size(); ++i) {
        rec.views_[i].candidates_[2] = static_cast<std::int16_t>(left[i]);
        rec.views_[i].their_types_[2] = static_cast<std::int16_t>(i >= 5 ? 6 : -1);
    }
    // Named type 6 in the sixth view; substituted again before the seventh.
    for (std::size_t i = 5; i < 6; ++i) {
        rec.views_[i].candidates_[2] = 1;
    }
    // A type of -1 means not named. Both views after the second substitution must go back to it,
    // or the second search would look named from its start.
    rec.views_[6].their_types_[2] = -1;
    rec.views_[7].their_types_[2] = -1;
    // Our own #3 is substituted at the same point as theirs. It must not open a search, which is
    // why the test expects two runs from three substitutions.
    Substitution ours;
    ours.ours_ = true;
    ours.unum_ = 3;
    ours.type_ = 4;
    ours.views_before_ = 1;
    Substitution first;
    first.ours_ = false;
    first.unum_ = 3;
    first.cycle_ = 1;
    // The number of views recorded before the announcement is also the index of the first view
    // after it. Here 1 points to cycle 2, and the 6 below points to cycle 8.
    first.views_before_ = 1;
    Substitution second = first;
    second.cycle_ = 8;
    second.views_before_ = 6;
    rec.substitutions_ = { ours, first, second };
    return rec;
}

TEST(ReportStats, SearchesForASubstitutedOpponent)
{
    const std::vector<CandidateRun> runs = candidateRuns(searchRecord());
    ASSERT_EQ(runs.size(), 2u);
    // Analysed: 1->2, 2->3, 3->4; not 4->6 (a gap); 6->7 (mode changed) names him at 7.
    EXPECT_EQ(runs[0].unum_, 3);
    EXPECT_EQ(runs[0].start_cycle_, 1);
    // The starting 18 is not listed: each count is the one left in the view that an analysed step
    // leads into, beginning with the step 1->2.
    EXPECT_EQ(runs[0].counts_, (std::vector<int> { 15, 9, 9 }));
    EXPECT_EQ(runs[0].named_type_, 6);
    EXPECT_EQ(runs[0].named_cycle_, 7);
    // The second search: 7->8 is the first view after a mode change, 8->9 analysed.
    EXPECT_EQ(runs[1].start_cycle_, 8);
    EXPECT_EQ(runs[1].counts_, (std::vector<int> { 12 }));
    EXPECT_EQ(runs[1].named_type_, -1);
    // The result points into the vector passed in, so the runs must outlive it. A player without a
    // search gives null.
    EXPECT_EQ(lastRunOf(runs, 3), &runs[1]);
    EXPECT_EQ(lastRunOf(runs, 4), nullptr);
}

// With views_before_ equal to the number of views, the index of the first view after the
// announcement lies past the end. The search must still be listed, with no counts and no name.
TEST(ReportStats, ASearchAnnouncedAfterTheLastViewHasNoSteps)
{
    MatchRecord rec = searchRecord();
    rec.substitutions_.back().views_before_ = rec.views_.size();
    const std::vector<CandidateRun> runs = candidateRuns(rec);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[1].counts_.empty());
    EXPECT_EQ(runs[1].named_type_, -1);
}

// A span runs from its first view's cycle to the cycle where the next span starts, and the last
// one ends one past its final view. Play on seen at 1 and 2 thus lasts until 5, across the unseen
// cycles, and a mode that begins and ends within cycle 0 gives the empty span 0 to 0.
TEST(ReportStats, SpansOfPlayModesAndTypes)
{
    std::vector<ViewSample> views = { view(0, Mode::BeforeKickOff), view(0, Mode::BeforeKickOff),
        view(0, Mode::KickOff_, vorsk::LEFT), view(1), view(2),
        view(5, Mode::KickIn_, vorsk::RIGHT), view(6, Mode::KickIn_, vorsk::LEFT), view(7) };
    views[7].our_types_[1] = 9;
    const std::vector<Span> modes = modeSpans(views);
    ASSERT_EQ(modes.size(), 6u);
    const std::int64_t bounds[][2] = { { 0, 0 }, { 0, 1 }, { 1, 5 }, { 5, 6 }, { 6, 7 }, { 7, 8 } };
    for (std::size_t i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(modes[i].from_, bounds[i][0]) << i;
        EXPECT_EQ(modes[i].to_, bounds[i][1]) << i;
    }
    EXPECT_EQ(modes[3].value_, Mode::KickIn_);
    EXPECT_EQ(modes[3].side_, vorsk::RIGHT);
    // A change of side alone splits the kick-in into two spans.
    EXPECT_EQ(modes[4].side_, vorsk::LEFT);

    const std::vector<Span> types = ourTypeSpans(views, 2);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].value_, 0);
    EXPECT_EQ(types[1].value_, 9);
    EXPECT_EQ(types[1].from_, 7);
    EXPECT_EQ(types[1].to_, 8);
    EXPECT_TRUE(modeSpans({}).empty());
}

// Adding one to the largest 64-bit cycle would be signed overflow, which is undefined in C++. Step
// checks and span ends must therefore work without it.
TEST(ReportStats, CyclesAtTheEndOfTheirRange)
{
    const std::int64_t last = std::numeric_limits<std::int64_t>::max();
    const std::vector<ViewSample> views = { view(last - 1), view(last) };
    EXPECT_TRUE(isAnalysedStep(views[0], views[1]));
    EXPECT_FALSE(isAnalysedStep(views[1], views[1]));
    const std::vector<Span> modes = modeSpans(views);
    ASSERT_EQ(modes.size(), 1u);
    // The usual end, one past the last view, cannot be represented here, so the span ends at the
    // last cycle itself.
    EXPECT_EQ(modes[0].to_, last);
    EXPECT_EQ(runningFigures(views)[0].steps_, 0);
    // One picture is expected although the cycle lies far beyond the first half: halves without
    // views are not filled in.
    EXPECT_EQ(halfPictures(views, 3000).size(), 1u);
}

TEST(ReportStats, HalvesGatherPlayOnViewsOnly)
{
    std::vector<ViewSample> views;
    for (std::int64_t c = 0; c <= 7; ++c) {
        ViewSample v = view(c, c == 4 ? Mode::FreeKick_ : Mode::PlayOn, vorsk::LEFT);
        v.players_[0] = PlayerSpot { true, float(c), 1.0f };
        v.ball_x_ = float(c);
        views.push_back(v);
    }
    // Halves of 3 cycles: cycles 0..3, 4..6, and 7 beyond normal time.
    const std::vector<HalfPicture> halves = halfPictures(views, 3);
    ASSERT_EQ(halves.size(), 3u);
    EXPECT_EQ(halves[0].views_, 4);
    // Cycle 0 joins the first half, making four views with x of 0, 1, 2 and 3 and a mean of 1.5.
    EXPECT_DOUBLE_EQ(halves[0].mean_x_[0], 1.5);
    EXPECT_EQ(halves[1].half_, 1);
    EXPECT_EQ(halves[1].views_, 2); // the free kick at 4 is left out
    EXPECT_DOUBLE_EQ(halves[1].mean_x_[0], 5.5);
    EXPECT_EQ(halves[1].first_cycle_, 5);
    EXPECT_EQ(halves[2].half_, 2);
    EXPECT_EQ(halves[2].seen_[1], 0);
    // A half length of zero must not be used as a divisor; all views then fall into a single
    // picture.
    EXPECT_EQ(halfPictures(views, 0).size(), 1u);
}

// Cells are numbered row by row, with x choosing the column and y the row. Positions off the field
// are clamped to the nearest border cell, so the result can be used as an index unchecked.
TEST(ReportStats, HeatCellsOfTheFieldAndBeyond)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(heatCell(-52.5, -34.0), 0);
    EXPECT_EQ(heatCell(-60.0, -40.0), 0);
    EXPECT_EQ(heatCell(52.5, 34.0), HEAT_COLS * HEAT_ROWS - 1);
    EXPECT_EQ(heatCell(1e9, 1e9), HEAT_COLS * HEAT_ROWS - 1);
    EXPECT_EQ(heatCell(0.0, 0.0), (HEAT_ROWS / 2) * HEAT_COLS + HEAT_COLS / 2);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cell is
    // computed.
    EXPECT_EQ(heatCell(nan, nan), 0);
}

// A step counts only if both views are play on, both see the player and their cycles are
// consecutive. The spot at TEAM_SIZE is their #1, as opponents follow our players in the array.
TEST(ReportStats, RunningCountsConsecutivePlayOnViewsOfASeenPlayer)
{
    std::vector<ViewSample> views;
    const double xs[] = { 0.0, 0.5, 1.5, 2.0, 2.5, 3.0, 3.5 };
    for (std::int64_t c = 0; c < 7; ++c) {
        ViewSample v = view(c == 5 ? 9 : c, c == 2 ? Mode::KickIn_ : Mode::PlayOn, vorsk::LEFT);
        v.players_[TEAM_SIZE] = PlayerSpot { c != 3, float(xs[c]), 0.0f };
        v.their_types_[0] = 4;
        views.push_back(v);
    }
    // 0->1 counts (0.5); 1->2 and 2->3 touch the kick-in; 3 is unseen; 4->9 skips cycles;
    // 9->6 goes back; only 0->1 remains.
    const std::array<RunningFigures, ALL_PLAYERS> figures = runningFigures(views);
    EXPECT_DOUBLE_EQ(figures[TEAM_SIZE].distance_, 0.5);
    // Had the step into the kick-in counted, the move from 0.5 to 1.5 would have made the top
    // speed 1.0.
    EXPECT_DOUBLE_EQ(figures[TEAM_SIZE].top_speed_, 0.5);
    EXPECT_EQ(figures[TEAM_SIZE].top_speed_type_, 4);
    EXPECT_EQ(figures[TEAM_SIZE].steps_, 1);
    EXPECT_EQ(figures[0].steps_, 0);
}

TEST(ReportStats, HeardSeriesKeepsOnePlayerAndThinsLongOnes)
{
    std::vector<HeardCondition> heard;
    for (int c = 0; c < 1000; ++c) {
        // A negative recovery marks a message that did not tell it. Stamina alternates between 0
        // and 1, so averaging can be told apart from picking single points.
        heard.push_back(HeardCondition { c, 2, float(c % 2), -1.0f });
        heard.push_back(HeardCondition { c, 3, 0.25f, 0.9f });
    }
    // The flag chooses stamina when true and recovery when false; the last argument is the largest
    // number of points wanted. A series that just fits is returned whole.
    const std::vector<Point> all = heardSeries(heard, 2, true, 1000);
    EXPECT_EQ(all.size(), 1000u);
    EXPECT_TRUE(heardSeries(heard, 2, false, 10).empty()); // #2 never said his recovery

    const std::vector<Point> thin = heardSeries(heard, 2, true, 10);
    ASSERT_EQ(thin.size(), 10u);
    for (std::size_t i = 0; i < thin.size(); ++i) {
        EXPECT_DOUBLE_EQ(thin[i].y_, 0.5) << i;
        // Each point averages 100 messages in both cycle and value: the first covers cycles 0 to
        // 99, giving x 49.5 and y 0.5.
        EXPECT_NEAR(thin[i].x_, 100.0 * i + 49.5, 1e-9) << i;
    }
    const std::vector<Point> recovery = heardSeries(heard, 3, false, 4);
    ASSERT_EQ(recovery.size(), 4u);
    EXPECT_FLOAT_EQ(float(recovery[0].y_), 0.9f);
}

} // namespace
