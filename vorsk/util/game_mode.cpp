#include <vorsk/game_mode.h>

#include <vorsk/message_cursor.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace vorsk {

namespace {

using GM = GameMode;

constexpr const char * UNEXPECTED = "Unexpected playmode";

/*!
  The one table of play modes, a row per kind in the order of the enumeration. Columns:
  kind, referee word, sided, debug name, display name, clock stopped, set play taker,
  analysable, shoot-out, renews the free-form allowance, server numbers left and right.
*/
constexpr GameMode::Kind KINDS[] = {
    { GM::BeforeKickOff, "before_kick_off", false, "before_kick_off", "before kick-off", true,
        GM::NO_SET_PLAY, false, false, false, PM_BeforeKickOff, PM_BeforeKickOff },
    { GM::TimeOver, "time_over", false, "game_over", "time over", false, GM::NO_SET_PLAY, false,
        false, false, PM_TimeOver, PM_TimeOver },
    { GM::PlayOn, "play_on", false, "play_on", "play on", false, GM::NO_SET_PLAY, true, false, true,
        PM_PlayOn, PM_PlayOn },
    { GM::KickOff_, "kick_off", true, "kick_off", "kick-off", false, GM::NAMED_SIDE, false, false,
        true, PM_KickOff_Left, PM_KickOff_Right },
    { GM::KickIn_, "kick_in", true, "kick_in", "kick-in", false, GM::NAMED_SIDE, true, false, true,
        PM_KickIn_Left, PM_KickIn_Right },
    { GM::FreeKick_, "free_kick", true, "free_kick", "free kick", false, GM::NAMED_SIDE, true,
        false, true, PM_FreeKick_Left, PM_FreeKick_Right },
    { GM::CornerKick_, "corner_kick", true, "corner_kick", "corner kick", false, GM::NAMED_SIDE,
        true, false, true, PM_CornerKick_Left, PM_CornerKick_Right },
    { GM::GoalKick_, "goal_kick", true, "goal_kick", "goal kick", false, GM::NAMED_SIDE, true,
        false, true, PM_GoalKick_Left, PM_GoalKick_Right },
    { GM::AfterGoal_, "goal", true, "goal_?", "after goal", true, GM::NO_SET_PLAY, false, false,
        false, PM_AfterGoal_Left, PM_AfterGoal_Right },
    { GM::OffSide_, "offside", true, "offside", "offside", true, GM::OTHER_SIDE, false, false,
        false, PM_OffSide_Left, PM_OffSide_Right },
    { GM::PenaltyKick_, "penalty_kick", true, UNEXPECTED, "penalty kick", false, GM::NO_SET_PLAY,
        false, false, true, PM_PK_Left, PM_PK_Right },
    { GM::FirstHalfOver, "first_half_over", false, "half_time", "half time", false, GM::NO_SET_PLAY,
        false, false, true, PM_FirstHalfOver, PM_FirstHalfOver },
    { GM::Pause, "pause", false, UNEXPECTED, "pause", false, GM::NO_SET_PLAY, false, false, true,
        PM_Pause, PM_Pause },
    { GM::Human, "human_judge", false, UNEXPECTED, "human judge", false, GM::NO_SET_PLAY, false,
        false, true, PM_Human, PM_Human },
    { GM::FoulCharge_, "foul_charge", true, "foul_charge", "foul (charge)", true, GM::OTHER_SIDE,
        false, false, true, PM_Foul_Charge_Left, PM_Foul_Charge_Right },
    { GM::FoulPush_, "foul_push", true, "foul_push", "foul (push)", true, GM::OTHER_SIDE, false,
        false, true, PM_Foul_Push_Left, PM_Foul_Push_Right },
    { GM::FoulMultipleAttacker_, "foul_multiple_attack", true, UNEXPECTED,
        "foul (multiple attackers)", false, GM::NO_SET_PLAY, false, false, true,
        PM_Foul_MultipleAttacker_Left, PM_Foul_MultipleAttacker_Right },
    { GM::FoulBallOut_, "foul_ballout", true, UNEXPECTED, "foul (ball out)", false, GM::NO_SET_PLAY,
        false, false, true, PM_Foul_BallOut_Left, PM_Foul_BallOut_Right },
    { GM::BackPass_, "back_pass", true, "back_pass", "back pass", true, GM::OTHER_SIDE, false,
        false, false, PM_Back_Pass_Left, PM_Back_Pass_Right },
    { GM::FreeKickFault_, "free_kick_fault", true, "free_kick_fault", "free kick fault", true,
        GM::OTHER_SIDE, false, false, false, PM_Free_Kick_Fault_Left, PM_Free_Kick_Fault_Right },
    { GM::CatchFault_, "catch_fault", true, "catch_fault", "catch fault", true, GM::OTHER_SIDE,
        false, false, false, PM_CatchFault_Left, PM_CatchFault_Right },
    { GM::IndFreeKick_, "indirect_free_kick", true, "indirect_free_kick", "indirect free kick",
        false, GM::NAMED_SIDE, false, false, true, PM_IndFreeKick_Left, PM_IndFreeKick_Right },
    { GM::PenaltySetup_, "penalty_setup", true, "penalty_setup_", "penalty setup", false,
        GM::NO_SET_PLAY, false, true, true, PM_PenaltySetup_Left, PM_PenaltySetup_Right },
    { GM::PenaltyReady_, "penalty_ready", true, "penalty_ready", "penalty ready", false,
        GM::NO_SET_PLAY, false, true, true, PM_PenaltyReady_Left, PM_PenaltyReady_Right },
    { GM::PenaltyTaken_, "penalty_taken", true, "penalty_taken", "penalty taken", false,
        GM::NO_SET_PLAY, false, true, true, PM_PenaltyTaken_Left, PM_PenaltyTaken_Right },
    { GM::PenaltyMiss_, "penalty_miss", true, "penalty_miss", "penalty miss", false,
        GM::NO_SET_PLAY, false, true, true, PM_PenaltyMiss_Left, PM_PenaltyMiss_Right },
    { GM::PenaltyScore_, "penalty_score", true, "penalty_score", "penalty score", false,
        GM::NO_SET_PLAY, false, true, true, PM_PenaltyScore_Left, PM_PenaltyScore_Right },
    { GM::PenaltyOnfield_, "penalty_onfield", true, "penalty_onfield_l", "penalty on field", false,
        GM::NO_SET_PLAY, false, true, true, PM_MAX, PM_MAX },
    { GM::PenaltyFoul_, "penalty_foul", true, "penalty_foul_l", "penalty foul", false,
        GM::NO_SET_PLAY, false, true, true, PM_MAX, PM_MAX },
    { GM::GoalieCatch_, "goalie_catch_ball", true, "goalie_catch", "goalie catch", false,
        GM::NAMED_SIDE, false, false, true, PM_MAX, PM_MAX },
    { GM::ExtendHalf, "time_extended", false, "time_extend", "extended half", false,
        GM::NO_SET_PLAY, false, false, true, PM_MAX, PM_MAX },
    { GM::MODE_MAX, "", false, UNEXPECTED, "unknown mode", false, GM::NO_SET_PLAY, false, false,
        true, PM_MAX, PM_MAX },
};

constexpr bool rowsInOrder()
{
    for (std::size_t i = 0; i < sizeof(KINDS) / sizeof(KINDS[0]); ++i) {
        if (static_cast<std::size_t>(KINDS[i].type_) != i) {
            return false;
        }
    }
    return sizeof(KINDS) / sizeof(KINDS[0]) == static_cast<std::size_t>(GM::MODE_MAX) + 1;
}
static_assert(rowsInOrder(), "the play-mode table has one row per kind, in enumeration order");

//! The referee's other words for a kind.
struct OtherWord {
    const char * word;
    GameMode::Type type;
    SideID side;
};

constexpr OtherWord OTHER_WORDS[] = {
    // The end of the match, however it came.
    { "time_up", GM::TimeOver, NEUTRAL },
    { "time_up_without_a_team", GM::TimeOver, NEUTRAL },
    { "penalty_winner_l", GM::TimeOver, NEUTRAL },
    { "penalty_winner_r", GM::TimeOver, NEUTRAL },
    { "penalty_draw", GM::TimeOver, NEUTRAL },
    // A drop ball is play on at once.
    { "drop_ball", GM::PlayOn, NEUTRAL },
    { "half_time", GM::FirstHalfOver, NEUTRAL },
    // "foul_l" names the offending team: the free kick goes to the other side.
    { "foul_l", GM::FreeKick_, RIGHT },
    { "foul_r", GM::FreeKick_, LEFT },
};

//! The referee's words that announce no play mode, by how they begin.
struct NoticeWord {
    std::string_view prefix;
    GameMode::Notice notice;
};

constexpr NoticeWord NOTICE_WORDS[] = {
    { "yellow_card", GameMode::Notice::YELLOW_CARD },
    { "red_card", GameMode::Notice::RED_CARD },
    { "training", GameMode::Notice::TRAINING },
};

//! Referee word to (kind, side). Transparent comparison: look-ups need no string copy.
using PlayModeMap = std::map<std::string, GameMode::Pair, std::less<>>;

/*!
  Owner of the one play-mode word map of the process, read from the table. Built on first
  use (thread-safe static initialisation) and only read afterwards.
*/
class MapHolder {
private:
    PlayModeMap M_map;

    MapHolder();

public:
    MapHolder(const MapHolder &) = delete;
    MapHolder & operator=(const MapHolder &) = delete;

    static const PlayModeMap & map()
    {
        static const MapHolder s_holder;
        return s_holder.M_map;
    }
};

MapHolder::MapHolder()
{
    for (const GameMode::Kind & k : KINDS) {
        // Goals carry the score: a rule of their own reads them.
        if (k.type_ == GM::AfterGoal_ || k.type_ == GM::MODE_MAX) {
            continue;
        }
        if (!k.sided_) {
            M_map.emplace(k.word_, GM::Pair(k.type_, NEUTRAL));
            continue;
        }
        // "<word>_l" is the left side's, "<word>_r" the right side's.
        M_map.emplace(std::string(k.word_) + "_l", GM::Pair(k.type_, LEFT));
        M_map.emplace(std::string(k.word_) + "_r", GM::Pair(k.type_, RIGHT));
    }
    for (const OtherWord & w : OTHER_WORDS) {
        M_map.emplace(w.word, GM::Pair(w.type, w.side));
    }
}

//! The leading integer of a goal's score text (saturated); no number at all gives 0.
int read_score(const std::string_view text)
{
    MessageCursor in(text);
    int score = 0;
    return in.integer(&score) ? score : 0;
}

const char * side_word(const SideID side)
{
    switch (side) {
    case NEUTRAL:
        return " Neutral";
    case LEFT:
        return " Left";
    case RIGHT:
        return " Right";
    default:
        return " Unknown Side";
    }
}

} // namespace

GameMode::GameMode()
    : GameMode(BeforeKickOff, NEUTRAL, GameTime(-1, 0))
{
}

GameMode::GameMode(const Type type, const SideID side, const GameTime & time)
    : M_time(time)
    , M_type(type)
    , M_side(side)
    , M_score_left(0)
    , M_score_right(0)
{
}

GameMode::Pair GameMode::parse(const std::string_view mode_str)
{
    if (const Pair named = kindOfWord(mode_str); named.first != MODE_MAX) {
        return named;
    }

    // Goal announcements carry the scoring team's new score: "goal_l_2".
    const std::string_view score_text
        = mode_str.size() > 7 ? mode_str.substr(7) : std::string_view();
    if (mode_str.substr(0, 6) == "goal_l") {
        M_score_left = read_score(score_text);
        return Pair(AfterGoal_, LEFT);
    }
    if (mode_str.substr(0, 6) == "goal_r") {
        M_score_right = read_score(score_text);
        return Pair(AfterGoal_, RIGHT);
    }
    return Pair(MODE_MAX, NEUTRAL);
}

bool GameMode::update(const std::string_view mode_str, const GameTime & current)
{
    const Pair mode = parse(mode_str);
    if (mode.first == MODE_MAX) {
        return false;
    }

    // The server announces the goalie's free kick in the same cycle as the catch; the catch
    // is the more telling of the two, so it stays.
    const bool free_kick_after_catch = (M_type == GoalieCatch_ && mode.first == FreeKick_
        && mode.second == M_side && current == M_time);
    if (!free_kick_after_catch) {
        M_type = mode.first;
        M_side = mode.second;
    }
    M_time = current;
    return true;
}

const GameMode::Kind & GameMode::kind(const Type type)
{
    const auto i = static_cast<std::size_t>(type);
    return i < sizeof(KINDS) / sizeof(KINDS[0]) ? KINDS[i] : KINDS[MODE_MAX];
}

GameMode::Pair GameMode::kindOfWord(const std::string_view word)
{
    const PlayModeMap & map = MapHolder::map();
    const auto it = map.find(word);
    return it != map.end() ? it->second : Pair(MODE_MAX, NEUTRAL);
}

GameMode::Notice GameMode::noticeOfWord(const std::string_view word)
{
    for (const NoticeWord & w : NOTICE_WORDS) {
        if (word.substr(0, w.prefix.size()) == w.prefix) {
            return w.notice;
        }
    }
    return Notice::NONE;
}

bool GameMode::isServerCycleStoppedMode() const
{
    return kind(M_type).clock_stopped_;
}

bool GameMode::isPenaltyKickMode() const
{
    return kind(M_type).shoot_out_;
}

bool GameMode::isTeamsSetPlay(const SideID team_side) const
{
    switch (kind(M_type).set_play_) {
    case NAMED_SIDE:
        return M_side == team_side;
    case OTHER_SIDE:
        return M_side != team_side;
    case NO_SET_PLAY:
        break;
    }
    return false;
}

PlayMode GameMode::getServerPlayMode() const
{
    // A kind with a side counts as the right side's unless the left side is named.
    const Kind & k = kind(M_type);
    return M_side == LEFT ? k.left_ : k.right_;
}

std::ostream & GameMode::print(std::ostream & os) const
{
    os << M_time << ' ' << kind(M_type).debug_name_ << side_word(M_side) << std::endl;
    return os;
}

} // namespace vorsk
