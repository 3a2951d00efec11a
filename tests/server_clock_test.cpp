// The coach's game time from the cycles of views and hearings: stopped steps, the return
// from a stop, messages overtaken on the way, and one decision per game time.
#include <vorsk/coach/server_clock.h>

#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vorsk::GameTime;
using vorsk::ServerClock;
using Stamp = vorsk::ServerClock::Stamp;

namespace {

//! A message's stamp and cycle, or a play mode that stops ('s') or starts ('r') the clock.
struct Step {
    char what; // 'v' view, 'h' hearing, 's' clock stopped, 'r' clock running
    std::int64_t cycle;
    bool read; // whether the message is read on
    GameTime after;
};

void play(ServerClock & clock, const std::vector<Step> & steps)
{
    for (const Step & s : steps) {
        SCOPED_TRACE(std::string(1, s.what) + " " + std::to_string(s.cycle));
        if (s.what == 's' || s.what == 'r') {
            clock.setStopped(s.what == 's');
            continue;
        }
        EXPECT_EQ(clock.take(s.cycle, s.what == 'v' ? Stamp::VIEW : Stamp::HEARING), s.read);
        EXPECT_EQ(clock.current(), s.after);
    }
}

} // namespace

TEST(ServerClock, StoppedStepsAreCountedByViewsOnly)
{
    vorsk_test::CaptureReporter reports;
    ServerClock clock;
    clock.setReporter(&reports);
    EXPECT_TRUE(clock.stopped()); // before kick-off
    play(clock,
        {
            { 'v', 0, true, GameTime(0, 1) },
            { 'h', 0, true, GameTime(0, 1) },
            { 'v', 0, true, GameTime(0, 2) },
            { 'v', 0, true, GameTime(0, 3) },
            // Kick-off in the cycle the steps were counted in: the time stays.
            { 'r', 0, true, GameTime() },
            { 'h', 0, true, GameTime(0, 3) },
            { 'v', 1, true, GameTime(1, 0) },
            { 'v', 1, true, GameTime(1, 0) },
            { 'h', 2, true, GameTime(2, 0) },
            // A foul: the next cycle out of the stop is no jump.
            { 's', 0, true, GameTime() },
            { 'v', 2, true, GameTime(2, 1) },
            { 'v', 3, true, GameTime(3, 0) },
        });
    EXPECT_EQ(reports.text(), "");
}

TEST(ServerClock, AJumpOutOfAStopIsReportedAndTaken)
{
    vorsk_test::CaptureReporter reports;
    ServerClock clock;
    clock.setReporter(&reports);
    play(clock,
        { { 'r', 0, true, GameTime() }, { 'v', 100, true, GameTime(100, 0) },
            { 's', 0, true, GameTime() }, { 'v', 100, true, GameTime(100, 1) },
            { 'v', 103, true, GameTime(103, 0) } });
    EXPECT_EQ(reports.text(),
        "coach: server cycle stopped mode: previous server time is incorrect?? [100, 1] -> 103\n");
    ASSERT_EQ(reports.reports().size(), 1u);
    EXPECT_EQ(reports.reports()[0].unit_, "coach_agent");
    EXPECT_EQ(reports.reports()[0].severity_, vorsk::Severity::ERROR);
}

TEST(ServerClock, AMessageOvertakenOnTheWayMovesNothing)
{
    ServerClock clock;
    clock.setStopped(false);
    play(clock,
        {
            { 'v', 10, true, GameTime(10, 0) },
            { 'v', 12, true, GameTime(12, 0) },
            // A late view is dropped, a late hearing still heard (its play mode holds).
            { 'v', 11, false, GameTime(12, 0) },
            { 'h', 11, true, GameTime(12, 0) },
            { 'h', -1, true, GameTime(12, 0) },
        });
}

TEST(ServerClock, OneDecisionPerGameTime)
{
    ServerClock clock;
    EXPECT_TRUE(clock.undecided()); // [0, 0] was never decided
    EXPECT_EQ(clock.lastDecision(), GameTime(-1, 0));
    clock.markDecided();
    EXPECT_FALSE(clock.undecided());
    clock.take(0, Stamp::HEARING);
    EXPECT_FALSE(clock.undecided()); // a hearing in a stop is no new time
    clock.take(0, Stamp::VIEW);
    EXPECT_TRUE(clock.undecided());
    clock.markDecided();
    EXPECT_EQ(clock.lastDecision(), GameTime(0, 1));
}
