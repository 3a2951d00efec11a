// What a replay of a coach's offline client log found out, cycle by cycle, as plain records
// that the numbers and the page are made from.
#ifndef VORSK_REPORT_MATCH_RECORD_H
#define VORSK_REPORT_MATCH_RECORD_H

#include "log_matches.h"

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
    float ball_vx_ = 0.0f;
    float ball_vy_ = 0.0f;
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

//! The server's answer to a command of ours: "(ok ...)", "(error ...)" or "(warning ...)".
struct Answer {
    std::int64_t cycle_ = 0;
    std::int64_t stopped_ = 0;
    bool accepted_ = true; //!< an ok
    std::string reply_;
};

//! A step of the type analysis about one opponent, in the words it reports.
struct TypeEvent {
    enum Kind {
        NAMED, //!< "determined opponent N type = T"
        WITHDRAWN, //!< "opponent N moves unlike type T. restart analysis."
        RESTARTED, //!< "no player type for opponent N. restart analysis." (every type ruled out)
    };
    std::int64_t cycle_ = 0;
    std::int64_t stopped_ = 0;
    int unum_ = 0;
    Kind kind_ = NAMED;
    int type_ = -1; //!< the type named or withdrawn; -1 for a restart
    std::size_t views_before_ = 0; //!< views taken in before the one it came with
};

/*!
  Which of the server's parameter messages the log holds, and so which facts it tells: a
  message lost on the way, cut off with the log, or of an older protocol that had no such
  parameter leaves the fact unknown (the replay then holds a default, which is no fact).
*/
struct ParamReceipt {
    enum Fact : unsigned {
        HALF_TIME = 1u << 0,
        NORMAL_HALVES = 1u << 1,
        SYNCH_MODE = 1u << 2,
        SLOW_DOWN = 1u << 3,
        FREEFORM_COUNT = 1u << 4,
        FREEFORM_SIZE = 1u << 5,
        FREEFORM_PERIODS = 1u << 6,
        BALL_DECAY = 1u << 7,
        PLAYER_TYPES = 1u << 8,
        PT_MAX = 1u << 9,
        SUBS_MAX = 1u << 10,
        MULT_DEFAULT = 1u << 11,
    };
    bool server_param_ = false;
    bool player_param_ = false;
    unsigned known_ = 0;
    //! The ids of the player_type messages received, in increasing order.
    std::vector<int> types_received_;

    bool knows(const unsigned facts) const { return (known_ & facts) == facts; }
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
    double ball_decay_ = 0.94;
    //! Per type id, the type's real top speed in metres per cycle (0 when not received).
    std::vector<double> real_speed_max_;
    //! What the log held of the parameters above.
    ParamReceipt receipt_;
};

//! Everything one replay of a log gives.
struct MatchRecord {
    MatchFacts facts_;
    std::vector<ViewSample> views_;
    std::vector<RefereeCall> calls_;
    std::vector<Substitution> substitutions_;
    std::vector<Refusal> refusals_;
    //! Every answer of the server to our commands, refusals too, in order.
    std::vector<Answer> answers_;
    std::vector<HeardCondition> heard_;
    std::vector<TypeEvent> type_events_;
    //! Per opponent, the types not ruled out when the record ends, while he is not named.
    std::array<std::vector<int>, TEAM_SIZE> final_candidates_ {};
    bool precise_ = false; //!< which type analysis filled the views' candidates
    //! The version the log was replayed with.
    ProtocolVersion protocol_;
};

} // namespace vorsk_report

#endif
