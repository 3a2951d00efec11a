/*
 * Feeds the command tracker the game time, decision count and mode serial it judges by, and passes
 * on the outcomes it finds. Sending, an answer or an expiry can each complete an outcome, which
 * handOn() copies into a queue. A refusal is remembered before the listener hears of it, so a
 * listener that sends the same text again at once can already be stopped.
 */
#include <vorsk/coach/reply_desk.h>

#include <vorsk/coach/global_world_model.h>
#include <vorsk/coach/server_clock.h>

namespace vorsk {

ReplyDesk::ReplyDesk(Listener & listener, const ServerClock & clock, const GlobalWorldModel & world)
    : M_listener(listener)
    , M_clock(clock)
    , M_world(world)
    , M_decisions(0)
    , M_mode_serial(0)
    , M_pending_count(0)
    , M_handing_on(false)
{
}

CommandTracker::Moment ReplyDesk::moment(const Clock::time_point now) const
{
    return CommandTracker::Moment { M_clock.current(), M_decisions, now };
}

CommandTracker::Situation ReplyDesk::situation(const std::string_view keyword) const
{
    // A free-form refusal in play on holds for its send window only.
    const std::int64_t window = keyword == "say" ? M_world.freeformPeriod() : -1;
    return CommandTracker::Situation { M_mode_serial, window };
}

std::string_view ReplyDesk::refusedBefore(const std::string_view text, bool * first)
{
    *first = false;
    if (!CommandTracker::expectsAnswer(text)) {
        return std::string_view();
    }
    // The keyword runs from after the opening bracket to the next space or bracket: in "(eye on)"
    // the search stops at 4, so three characters from 1 give "eye".
    const std::string_view keyword = text.substr(1, text.find_first_of(" ()", 1) - 1);
    return M_tracker.refusedBefore(text, situation(keyword), first);
}

void ReplyDesk::sent(const std::string_view text, const Clock::time_point now)
{
    if (M_tracker.sent(text, moment(now)) == CommandTracker::DELIVER) {
        handOn();
    }
}

bool ReplyDesk::answer(const std::string_view msg)
{
    // An answer is timed by the game time alone: the clock times only what waits for one.
    switch (M_tracker.answer(msg, moment(Clock::time_point()))) {
    case CommandTracker::DELIVER:
        handOn();
        return false;
    case CommandTracker::UNMATCHED:
        return true;
    default:
        return false;
    }
}

void ReplyDesk::expire(const Clock::time_point now)
{
    while (M_tracker.expireOne(moment(now))) {
        handOn();
    }
}

void ReplyDesk::handOn()
{
    // The count, not the deque's size, tells which slots are in use; old slots are overwritten.
    if (M_pending_count == M_pending.size()) {
        M_pending.emplace_back();
        CommandTracker::reserve(M_pending.back());
    }
    M_pending[M_pending_count++] = M_tracker.reply();
    if (M_handing_on) {
        return;
    }
    M_handing_on = true;
    // The count is read anew on each pass, so outcomes queued from within settle() are reached by
    // this same loop.
    for (std::size_t i = 0; i < M_pending_count; ++i) {
        const CommandReply & reply = M_pending[i];
        if (reply.refused()) {
            M_tracker.rememberRefusal(reply, situation(reply.keyword_));
        }
        M_listener.settle(reply);
    }
    M_pending_count = 0;
    M_handing_on = false;
}

} // namespace vorsk
