// What the server sends the left team's coach during a whole simulated match, step by step,
// for tests and benchmarks of the coach's work per cycle.
#ifndef VORSK_TESTS_SUPPORT_MATCH_FEED_H
#define VORSK_TESTS_SUPPORT_MATCH_FEED_H

#include <support/match_simulator.h>

#include <vorsk/common/player_type.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorsk_test {

/*!
  A match in synchronous mode between "Lefties" (the coach's team) and "Righties", moved by
  the MatchSimulator: stopped steps before kick-off, two halves of half_time × 10 cycles
  with a break between them, set plays whenever the ball leaves the field and now and then
  a free kick. Every player has a type of its own; the opponents' substitutions are
  announced before kick-off, so the coach has to find their types.

  Each step brings, in order: the referee's announcement if any, the global view, every
  player's say message (ours: recovery, stamina and, for a third of them, the ball; theirs:
  stamina, and one of them chatters in free text), and "(think)".
  From tired_from_cycle on, players 2, 7 and 9 say their recovery is at its minimum.
*/
class MatchFeed {
public:
    static constexpr const char * OUR_TEAM = "Lefties";
    static constexpr const char * THEIR_TEAM = "Righties";
    static constexpr int VERSION = 14;
    //! More than the ten stopped cycles the team's coach waits for its first substitution.
    static constexpr int BEFORE_KICK_OFF_STEPS = 12;
    static constexpr int HALF_TIME_BREAK_STEPS = 10;

private:
    MatchSimulator M_sim;
    SimRandom M_rand;
    int M_half_time;
    std::int64_t M_tired_from_cycle;
    std::int64_t M_step = 0;
    std::string M_play_mode = "before_kick_off";
    std::string M_view;
    std::string M_ball_item;
    std::vector<std::string> * M_out = nullptr;

public:
    //! types[i] must have id i, as RealServerParams::types() gives them.
    MatchFeed(const std::vector<vorsk::PlayerType> & types, std::uint64_t seed, int half_time,
        std::int64_t tired_from_cycle);

    //! The real server's init reply, parameters (with this match's half time) and types.
    std::vector<std::string> setup() const;

    //! Steps in the whole match.
    std::int64_t steps() const;

    /*!
      Replaces messages with the next step's, "(think)" last; false (messages empty) after
      the last step.
    */
    bool next(std::vector<std::string> & messages);

private:
    std::int64_t halfCycles() const { return static_cast<std::int64_t>(M_half_time) * 10; }
    void announce(std::int64_t cycle, const char * mode);
    void play(std::int64_t cycle);
    void referee(std::int64_t cycle, bool was_playing);
    void see(std::int64_t cycle);
    void hear(std::int64_t cycle);
};

} // namespace vorsk_test

#endif
