// Simulation time as the server counts it.
#ifndef VORSK_GAME_TIME_H
#define VORSK_GAME_TIME_H

#include <cstdint>
#include <limits>
#include <ostream>

namespace vorsk {

/*!
  The server's cycle and the number of cycles spent while its clock stood still
  at that cycle (before kick-off, after a goal, after some fouls). The add... methods
  do not guard against overflow: callers keep the counts below the int64 limit.
*/
class GameTime {
private:
    std::int64_t M_cycle;
    std::int64_t M_stopped;

public:
    constexpr GameTime()
        : M_cycle(0)
        , M_stopped(0)
    {
    }

    constexpr GameTime(const std::int64_t cycle, const std::int64_t stopped)
        : M_cycle(cycle)
        , M_stopped(stopped)
    {
    }

    constexpr std::int64_t cycle() const { return M_cycle; }
    constexpr std::int64_t stopped() const { return M_stopped; }

    GameTime & assign(const std::int64_t cycle, const std::int64_t stopped)
    {
        M_cycle = cycle;
        M_stopped = stopped;
        return *this;
    }

    GameTime & setCycle(const std::int64_t cycle)
    {
        M_cycle = cycle;
        return *this;
    }

    GameTime & setStopped(const std::int64_t stopped)
    {
        M_stopped = stopped;
        return *this;
    }

    GameTime & addCycle(const std::int64_t n)
    {
        M_cycle += n;
        return *this;
    }

    GameTime & addStopped(const std::int64_t n)
    {
        M_stopped += n;
        return *this;
    }

    constexpr bool operator==(const GameTime & rhs) const
    {
        return M_cycle == rhs.M_cycle && M_stopped == rhs.M_stopped;
    }

    constexpr bool operator!=(const GameTime & rhs) const { return !(*this == rhs); }
};

/*!
  Whether next is the count right after prev (of cycles, or of stopped steps). The largest
  count has no successor: a server that sends it cannot make the clock wrap around.
*/
constexpr bool isNextStep(const std::int64_t prev, const std::int64_t next)
{
    return prev < std::numeric_limits<std::int64_t>::max() && next == prev + 1;
}

//! Written as "[cycle, stopped]" in every diagnostic that shows a time.
inline std::ostream & operator<<(std::ostream & os, const GameTime & t)
{
    return os << '[' << t.cycle() << ", " << t.stopped() << ']';
}

} // namespace vorsk

#endif
