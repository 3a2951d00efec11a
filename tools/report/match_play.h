// The play itself as the views show it: who touched the ball, who scored and from where,
// and which side had the upper hand in each half.
#ifndef VORSK_REPORT_MATCH_PLAY_H
#define VORSK_REPORT_MATCH_PLAY_H

#include "match_record.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vorsk_report {

//! A kick (or tackle, or other touch that sped the ball up) and the player who made it.
struct Kick {
    std::int64_t cycle_ = 0; //!< the view in which the ball had left the player
    vorsk::SideID side_ = vorsk::NEUTRAL;
    int unum_ = 0;
    float x_ = 0.0f; //!< where the ball was when kicked
    float y_ = 0.0f;
};

//! A touch is a change of the ball's velocity beyond its decay and noise by at least this.
constexpr double TOUCH_ACCEL = 0.2;
//! The farthest a player reaches the ball from (a tackle), in metres.
constexpr double TOUCH_REACH = 2.0;

/*!
  Every touch between two views of consecutive cycles: the ball's velocity changed beyond
  its decay (and its noise) while it moved as it was going (not placed by the referee), and
  a player was within reach of where it was. The touch is given to the nearest such player.
*/
std::vector<Kick> kicksOf(const MatchRecord & record);

//! A goal, with its scorer as the last touch before it shows him.
struct Goal {
    std::int64_t cycle_ = 0;
    vorsk::SideID side_ = vorsk::NEUTRAL; //!< for whom
    int score_left_ = 0; //!< the score after it
    int score_right_ = 0;
    bool scorer_known_ = false;
    vorsk::SideID scorer_side_ = vorsk::NEUTRAL; //!< the other side's for an own goal
    int scorer_unum_ = 0;
    std::int64_t shot_cycle_ = 0;
    float x_ = 0.0f; //!< where the ball was when shot
    float y_ = 0.0f;

    bool ownGoal() const { return scorer_known_ && scorer_side_ != side_; }
};

//! The goals of the match; a scorer is the last touch since the kick-off before the goal.
std::vector<Goal> goalsOf(const MatchRecord & record, const std::vector<Kick> & kicks);

//! Counts per side of the referee's decisions in one half (index 0 left, 1 right).
struct SideCalls {
    int goals_ = 0;
    int kick_ins_ = 0; //!< awarded to the side
    int free_kicks_ = 0; //!< awarded (direct or indirect)
    int corner_kicks_ = 0;
    int goal_kicks_ = 0;
    int offsides_ = 0; //!< the side was caught offside
    int fouls_ = 0; //!< committed by the side
    int yellow_cards_ = 0;
    int red_cards_ = 0;
};

//! Who had the upper hand in one half.
struct HalfPlay {
    int half_ = 0; //!< as halfOf()
    int play_on_views_ = 0;
    //! Play-on views with the ball in the left team's third, the middle, the right team's.
    std::array<int, 3> ball_thirds_ {};
    //! Play-on views in which each side (left, right) had touched the ball last.
    std::array<int, 2> possession_ {};
    std::array<SideCalls, 2> calls_ {};
};

//! The x beyond which the ball is in a team's third.
constexpr double THIRD_LINE = 17.5;

/*!
  One entry per half that has views or referee calls, in order. Possession counts the
  play-on views since a side's touch, up to the other side's touch or a stoppage.
*/
std::vector<HalfPlay> halfPlays(
    const MatchRecord & record, const std::vector<Kick> & kicks, std::int64_t half_cycles);

//! 0 for the left side, 1 for the right.
inline std::size_t sideIndex(const vorsk::SideID side)
{
    return side == vorsk::RIGHT ? 1 : 0;
}

} // namespace vorsk_report

#endif
