// The coach's game time, kept from the cycles the server's messages carry.
#ifndef VORSK_COACH_SERVER_CLOCK_H
#define VORSK_COACH_SERVER_CLOCK_H

#include <vorsk/game_time.h>
#include <vorsk/reporter.h>

#include <cstdint>

namespace vorsk {

/*!
  The game time as the coach counts it: the server's cycle, and while the server's clock
  stands still (before kick-off, after a goal), the steps it stood, each marked by a global
  view. It also remembers when the last decision was taken, so that the policy decides at
  most once per game time.

  The server's clock never goes back: a message older than the game time was overtaken on
  the way and moves nothing. A jump out of a stopped period to anything but the next cycle
  is reported (unit "coach_agent") and taken. The debug log is told each new cycle.
  Not thread-safe.
*/
class ServerClock {
public:
    //! Whose time a message's head holds.
    enum class Stamp {
        VIEW, //!< a global view: it marks a step while the clock stands still
        HEARING,
    };

private:
    GameTime M_current;
    GameTime M_last_decision;
    bool M_stopped;
    ReporterSlot M_reporter;

public:
    //! At cycle 0, stopped (the match has not begun), no decision yet.
    ServerClock();

    //! The game time; its address stays the same while the clock lives.
    const GameTime & current() const { return M_current; }
    const GameTime & lastDecision() const { return M_last_decision; }
    //! Whether the server's clock stands still in the current play mode.
    bool stopped() const { return M_stopped; }

    /*!
      Takes the cycle of a view or a hearing. False when the message is older than the game
      time and is not to be read: a view then is dropped, a hearing is still heard (true).
    */
    bool take(std::int64_t cycle, Stamp stamp);

    //! The referee's play mode stops the server's clock, or starts it again.
    void setStopped(bool stopped) { M_stopped = stopped; }

    //! Whether no decision was taken at the current game time.
    bool undecided() const { return M_current != M_last_decision; }
    //! A decision was taken at the current game time.
    void markDecided() { M_last_decision = M_current; }

    void setReporter(Reporter * reporter) { M_reporter.set(reporter); }

private:
    void update(std::int64_t cycle, bool by_view);
};

} // namespace vorsk

#endif
