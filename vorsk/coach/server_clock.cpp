#include <vorsk/coach/server_clock.h>

#include <vorsk/common/logger.h>

namespace vorsk {

ServerClock::ServerClock()
    : M_current(0, 0)
    , M_last_decision(-1, 0)
    , M_stopped(true)
{
}

bool ServerClock::take(const std::int64_t cycle, const Stamp stamp)
{
    if (cycle < M_current.cycle()) {
        dlog.addText(Logger::SYSTEM, "coach_agent: a message of cycle %ld came after cycle %ld",
            static_cast<long>(cycle), static_cast<long>(M_current.cycle()));
        // A late hearing is still heard: a late play mode still holds.
        return stamp == Stamp::HEARING;
    }
    update(cycle, stamp == Stamp::VIEW);
    return true;
}

void ServerClock::update(const std::int64_t cycle, const bool by_view)
{
    if (M_stopped) {
        if (cycle == M_current.cycle()) {
            // Only a global view marks a new step while the clock stands still.
            if (by_view) {
                dlog.addText(Logger::LEVEL_ANY,
                    "CYCLE %ld-%ld -------------------- stopped time was updated by see_global",
                    static_cast<long>(cycle), static_cast<long>(M_current.stopped() + 1));
                M_current.addStopped(1);
            }
            return;
        }

        dlog.addText(Logger::LEVEL_ANY, "CYCLE %ld-0 -------------------- return from cycle stop",
            static_cast<long>(cycle));
        if (!isNextStep(M_current.cycle(), cycle)) {
            M_reporter.line("coach_agent", Severity::ERROR)
                << "coach: server cycle stopped mode:"
                << " previous server time is incorrect?? " << M_current << " -> " << cycle;
            dlog.addText(Logger::SYSTEM,
                "server cycle stopped mode: previous server time is incorrect??  (%ld, %ld) -> %ld",
                static_cast<long>(M_current.cycle()), static_cast<long>(M_current.stopped()),
                static_cast<long>(cycle));
        }
        M_current.assign(cycle, 0);
        return;
    }

    if (cycle == M_current.cycle()) {
        // The same cycle after the clock stood still (the kick-off after the stopped steps
        // before it): the time stays where the stop left it. Going back to stopped step 0
        // would decide a second time at a time already decided, after kick-off.
        return;
    }
    dlog.addText(Logger::LEVEL_ANY,
        "CYCLE %ld-0  -------------------------------------------------", static_cast<long>(cycle));
    M_current.assign(cycle, 0);
}

} // namespace vorsk
