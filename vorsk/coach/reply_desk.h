// The server's answers tied to the commands they answer, and each outcome handed on in turn.
#ifndef VORSK_COACH_REPLY_DESK_H
#define VORSK_COACH_REPLY_DESK_H

#include <vorsk/coach/command_reply.h>
#include <vorsk/coach/command_tracker.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

namespace vorsk {

class GlobalWorldModel;
class ServerClock;

/*!
  Keeps the commands that wait for the server's answers (CommandTracker) and hands the
  outcome of each, accepted, refused or lost, to its listener, once, in the order the
  outcomes became known. An outcome that comes while another is being handed on (the
  listener sent a command, and that gave up the oldest waiting one) waits its turn: each
  listener call ends before the next begins, and each sees a reply of its own.

  It also remembers the refusals with the situation they came in, so that a command the
  server refused is not sent again unchanged before the play mode changes (free-form text
  in play on: before the next send window).

  An answer waits at most two decisions, or a second of the caller's clock when no decision
  comes. Allocates nothing once warmed up. Not thread-safe.
*/
class ReplyDesk {
public:
    using Clock = CommandTracker::Clock;

    //! Who hears of each outcome.
    class Listener {
    public:
        virtual ~Listener() = default;
        //! One outcome; reply is valid during the call; commands may be sent from here.
        virtual void settle(const CommandReply & reply) = 0;
    };

private:
    Listener & M_listener;
    const ServerClock & M_clock;
    const GlobalWorldModel & M_world;
    CommandTracker M_tracker;
    //! Decisions taken so far: the measure of how long an answer may take.
    std::int64_t M_decisions;
    //! Play modes announced so far: a refusal holds until the next one.
    std::int64_t M_mode_serial;
    //! Outcomes waiting to be handed on, in reused slots (a deque: each stays put).
    std::deque<CommandReply> M_pending;
    std::size_t M_pending_count;
    bool M_handing_on;

public:
    /*!
      The game time is read from clock, the free-form send window from world; neither is
      owned and both must outlive the desk, as must listener.
    */
    ReplyDesk(Listener & listener, const ServerClock & clock, const GlobalWorldModel & world);
    ReplyDesk(const ReplyDesk &) = delete;
    ReplyDesk & operator=(const ReplyDesk &) = delete;

    //! A decision is being taken: answers older than two decisions are overdue after it.
    void decisionTaken() { ++M_decisions; }
    //! The referee announced a play mode: earlier refusals no longer hold.
    void playModeChanged() { ++M_mode_serial; }

    /*!
      The reason the server refused this very text in the same situation, or empty. The
      first time a given refusal stops the text, *first is set, for a single report.
    */
    std::string_view refusedBefore(std::string_view text, bool * first);

    //! A command text left at now; one the server answers waits for its answer.
    void sent(std::string_view text, Clock::time_point now);
    //! Reads a server message as an answer; true when it is one that fits no waiting command.
    bool answer(std::string_view msg);
    //! Gives up the commands whose answers are overdue at now.
    void expire(Clock::time_point now);

    //! Whether a command with exactly this text waits for its answer.
    bool waiting(std::string_view text) const { return M_tracker.waiting(text); }
    //! Whether a substitution of our player unum waits for its answer.
    bool substitutionWaiting(int unum) const { return M_tracker.substitutionWaiting(unum); }

private:
    CommandTracker::Moment moment(Clock::time_point now) const;
    CommandTracker::Situation situation(std::string_view keyword) const;
    //! Queues the tracker's reply and hands on what is queued, unless that is under way.
    void handOn();
};

} // namespace vorsk

#endif
