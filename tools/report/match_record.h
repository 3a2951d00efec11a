// What a replay of a coach's offline client log found out, cycle by cycle, as plain records
// that the numbers and the page are made from.
#ifndef VORSK_REPORT_MATCH_RECORD_H
#define VORSK_REPORT_MATCH_RECORD_H

#include <vorsk/game_mode.h>
#include <vorsk/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorsk_report {

constexpr int TEAM_SIZE = vorsk::MAX_PLAYER;
//! Our players take the indices 0..10 of a view's players, theirs 11..21.
constexpr int ALL_PLAYERS = 2 * TEAM_SIZE;

//! Where one player stood in one view; not seen when the view did not show him.
struct PlayerSpot {
    bool seen_ = false;
    float x_ = 0.0f;
    float y_ = 0.0f;
};

/*!
  One global view as the coach had taken it in: time, play mode, ball and players, our
  players' types and what one type analysis made of the opponents at that moment.
*/
struct ViewSample {
    std::int64_t cycle_ = 0;
    std::int64_t stopped_ = 0;
    vorsk::GameMode::Type mode_ = vorsk::GameMode::BeforeKickOff;
    vorsk::SideID mode_side_ = vorsk::NEUTRAL;
    float ball_x_ = 0.0f;
    float ball_y_ = 0.0f;
    std::array<PlayerSpot, ALL_PLAYERS> players_ {};
    //! Our players' type ids as the server confirmed them (-1 unknown).
    std::array<std::int16_t, TEAM_SIZE> our_types_ {};
    //! The opponents' type ids as the analysis named them; -1 while it searches.
    std::array<std::int16_t, TEAM_SIZE> their_types_ {};
    //! Per opponent, the types the analysis had not ruled out yet (1 once named).
    std::array<std::int16_t, TEAM_SIZE> candidates_ {};
};

//! What the referee announced, in the order heard.
struct RefereeCall {
    enum Kind { PLAY_MODE, GOAL, FOUL, YELLOW_CARD, RED_CARD };
    std::int64_t cycle_ = 0;
    Kind kind_ = PLAY_MODE;
    vorsk::SideID side_ = vorsk::NEUTRAL;
    int unum_ = 0; //!< the carded player, 0 otherwise
    std::string word_; //!< the referee's own word, e.g. "foul_charge_r"
    int score_left_ = 0; //!< the score once the call was taken in
    int score_right_ = 0;
};

//! A change of type the server announced.
struct Substitution {
    std::int64_t cycle_ = 0;
    std::int64_t stopped_ = 0;
    bool ours_ = true;
    int unum_ = 0;
    int type_ = vorsk::Hetero_Unknown; //!< not told for an opponent
    std::size_t views_before_ = 0; //!< views taken in before the announcement
};

//! A command of ours that the server turned down, with its reply.
struct Refusal {
    std::int64_t cycle_ = 0;
    std::string reply_;
};

//! What one of our players said about himself in one cycle; -1 where not said.
struct HeardCondition {
    std::int64_t cycle_ = 0;
    int unum_ = 0;
    float stamina_ = -1.0f; //!< fraction of the stamina maximum
    float recovery_ = -1.0f; //!< the recovery value the coach derives from what he said
};

//! The facts of the match and of its parameters that shape a coach's choices.
struct MatchFacts {
    std::string our_name_;
    std::string their_name_;
    vorsk::SideID our_side_ = vorsk::NEUTRAL;
    int score_left_ = 0;
    int score_right_ = 0;
    std::int64_t last_cycle_ = 0;
    bool time_over_ = false; //!< the referee ended the match
    bool synchronous_ = false;
    int slow_down_factor_ = 1;
    std::int64_t half_cycles_ = 0; //!< cycles in a half of normal time
    std::int64_t normal_cycles_ = 0;
    int player_types_ = 0;
    int pt_max_ = 0;
    int subs_max_ = 0;
    bool allow_mult_default_type_ = false;
    int freeform_count_max_ = 0;
    int freeform_wait_period_ = 0;
    int freeform_send_period_ = 0;
    int freeform_msg_size_ = 0;
    int decisions_ = 0;
    //! Per type id, the type's real top speed in metres per cycle (0 when not received).
    std::vector<double> real_speed_max_;
};

//! Everything one replay of a log gives.
struct MatchRecord {
    MatchFacts facts_;
    std::vector<ViewSample> views_;
    std::vector<RefereeCall> calls_;
    std::vector<Substitution> substitutions_;
    std::vector<Refusal> refusals_;
    std::vector<HeardCondition> heard_;
    bool precise_ = false; //!< which type analysis filled the views' candidates
};

} // namespace vorsk_report

#endif
