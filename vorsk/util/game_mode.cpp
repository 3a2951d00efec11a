#include <vorsk/game_mode.h>

#include <vorsk/message_cursor.h>

#include <functional>
#include <map>
#include <string>

namespace vorsk {

namespace {

//! Referee string to (kind, side). Transparent comparison: look-ups need no string copy.
using PlayModeMap = std::map<std::string, GameMode::Pair, std::less<>>;

/*!
  Owner of the one play-mode string map of the process. Built on first use (thread-safe
  static initialisation) and only read afterwards.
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
    using GM = GameMode;
    // Side-less modes.
    M_map.emplace("before_kick_off", GM::Pair(GM::BeforeKickOff, NEUTRAL));
    for (const char * s : { "time_over", "time_up", "time_up_without_a_team", "penalty_winner_l",
             "penalty_winner_r", "penalty_draw" }) {
        M_map.emplace(s, GM::Pair(GM::TimeOver, NEUTRAL));
    }
    // A drop ball is play on at once.
    M_map.emplace("play_on", GM::Pair(GM::PlayOn, NEUTRAL));
    M_map.emplace("drop_ball", GM::Pair(GM::PlayOn, NEUTRAL));
    M_map.emplace("first_half_over", GM::Pair(GM::FirstHalfOver, NEUTRAL));
    M_map.emplace("half_time", GM::Pair(GM::FirstHalfOver, NEUTRAL));
    M_map.emplace("pause", GM::Pair(GM::Pause, NEUTRAL));
    M_map.emplace("human_judge", GM::Pair(GM::Human, NEUTRAL));
    M_map.emplace("time_extended", GM::Pair(GM::ExtendHalf, NEUTRAL));

    // Modes with a side: "<base>_l" is the left side's, "<base>_r" the right side's.
    struct Sided {
        const char * base;
        GM::Type type;
    };
    static const Sided sided[] = {
        { "kick_off", GM::KickOff_ },
        { "kick_in", GM::KickIn_ },
        { "free_kick", GM::FreeKick_ },
        { "corner_kick", GM::CornerKick_ },
        { "goal_kick", GM::GoalKick_ },
        { "offside", GM::OffSide_ },
        { "penalty_kick", GM::PenaltyKick_ },
        { "foul_charge", GM::FoulCharge_ },
        { "foul_push", GM::FoulPush_ },
        { "foul_multiple_attack", GM::FoulMultipleAttacker_ },
        { "foul_ballout", GM::FoulBallOut_ },
        { "back_pass", GM::BackPass_ },
        { "free_kick_fault", GM::FreeKickFault_ },
        { "catch_fault", GM::CatchFault_ },
        { "indirect_free_kick", GM::IndFreeKick_ },
        { "penalty_setup", GM::PenaltySetup_ },
        { "penalty_ready", GM::PenaltyReady_ },
        { "penalty_taken", GM::PenaltyTaken_ },
        { "penalty_miss", GM::PenaltyMiss_ },
        { "penalty_score", GM::PenaltyScore_ },
        { "penalty_onfield", GM::PenaltyOnfield_ },
        { "penalty_foul", GM::PenaltyFoul_ },
        { "goalie_catch_ball", GM::GoalieCatch_ },
    };
    for (const Sided & s : sided) {
        M_map.emplace(std::string(s.base) + "_l", GM::Pair(s.type, LEFT));
        M_map.emplace(std::string(s.base) + "_r", GM::Pair(s.type, RIGHT));
    }
    // "foul_l" names the offending team: the free kick goes to the other side.
    M_map.emplace("foul_l", GM::Pair(GM::FreeKick_, RIGHT));
    M_map.emplace("foul_r", GM::Pair(GM::FreeKick_, LEFT));
}

//! The leading integer of a goal's score text (saturated); no number at all gives 0.
int read_score(const std::string_view text)
{
    MessageCursor in(text);
    int score = 0;
    return in.integer(&score) ? score : 0;
}

//! Kind names of the debug line.
const char * type_name(const GameMode::Type type)
{
    switch (type) {
    case GameMode::BeforeKickOff:
        return "before_kick_off";
    case GameMode::TimeOver:
        return "game_over";
    case GameMode::PlayOn:
        return "play_on";
    case GameMode::KickOff_:
        return "kick_off";
    case GameMode::KickIn_:
        return "kick_in";
    case GameMode::FreeKick_:
        return "free_kick";
    case GameMode::CornerKick_:
        return "corner_kick";
    case GameMode::GoalKick_:
        return "goal_kick";
    case GameMode::AfterGoal_:
        return "goal_?";
    case GameMode::OffSide_:
        return "offside";
    case GameMode::FirstHalfOver:
        return "half_time";
    case GameMode::FoulCharge_:
        return "foul_charge";
    case GameMode::FoulPush_:
        return "foul_push";
    case GameMode::BackPass_:
        return "back_pass";
    case GameMode::FreeKickFault_:
        return "free_kick_fault";
    case GameMode::CatchFault_:
        return "catch_fault";
    case GameMode::IndFreeKick_:
        return "indirect_free_kick";
    case GameMode::PenaltySetup_:
        return "penalty_setup_";
    case GameMode::PenaltyReady_:
        return "penalty_ready";
    case GameMode::PenaltyTaken_:
        return "penalty_taken";
    case GameMode::PenaltyMiss_:
        return "penalty_miss";
    case GameMode::PenaltyScore_:
        return "penalty_score";
    case GameMode::PenaltyOnfield_:
        return "penalty_onfield_l";
    case GameMode::PenaltyFoul_:
        return "penalty_foul_l";
    case GameMode::GoalieCatch_:
        return "goalie_catch";
    case GameMode::ExtendHalf:
        return "time_extend";
    default:
        return "Unexpected playmode";
    }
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

//! The left or right server number of a sided kind.
PlayMode by_side(const SideID side, const PlayMode left, const PlayMode right)
{
    return side == LEFT ? left : right;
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
    const PlayModeMap & map = MapHolder::map();
    if (const auto it = map.find(mode_str); it != map.end()) {
        return it->second;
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

bool GameMode::isServerCycleStoppedMode() const
{
    switch (M_type) {
    case BeforeKickOff:
    case AfterGoal_:
    case OffSide_:
    case FoulCharge_:
    case FoulPush_:
    case BackPass_:
    case FreeKickFault_:
    case CatchFault_:
        return true;
    default:
        return false;
    }
}

bool GameMode::isPenaltyKickMode() const
{
    switch (M_type) {
    case PenaltySetup_:
    case PenaltyReady_:
    case PenaltyTaken_:
    case PenaltyMiss_:
    case PenaltyScore_:
    case PenaltyOnfield_:
    case PenaltyFoul_:
        return true;
    default:
        return false;
    }
}

bool GameMode::isTeamsSetPlay(const SideID team_side) const
{
    switch (M_type) {
    // The mode's side is the offending team: the other team plays the ball.
    case OffSide_:
    case FoulCharge_:
    case FoulPush_:
    case BackPass_:
    case FreeKickFault_:
    case CatchFault_:
        return M_side != team_side;
    // The mode's side is the team that plays the ball.
    case KickOff_:
    case KickIn_:
    case FreeKick_:
    case CornerKick_:
    case GoalKick_:
    case IndFreeKick_:
    case GoalieCatch_:
        return M_side == team_side;
    default:
        return false;
    }
}

PlayMode GameMode::getServerPlayMode() const
{
    switch (M_type) {
    case BeforeKickOff:
        return PM_BeforeKickOff;
    case TimeOver:
        return PM_TimeOver;
    case PlayOn:
        return PM_PlayOn;
    case KickOff_:
        return by_side(M_side, PM_KickOff_Left, PM_KickOff_Right);
    case KickIn_:
        return by_side(M_side, PM_KickIn_Left, PM_KickIn_Right);
    case FreeKick_:
        return by_side(M_side, PM_FreeKick_Left, PM_FreeKick_Right);
    case CornerKick_:
        return by_side(M_side, PM_CornerKick_Left, PM_CornerKick_Right);
    case GoalKick_:
        return by_side(M_side, PM_GoalKick_Left, PM_GoalKick_Right);
    case AfterGoal_:
        return by_side(M_side, PM_AfterGoal_Left, PM_AfterGoal_Right);
    case OffSide_:
        return by_side(M_side, PM_OffSide_Left, PM_OffSide_Right);
    case PenaltyKick_:
        return by_side(M_side, PM_PK_Left, PM_PK_Right);
    case FirstHalfOver:
        return PM_FirstHalfOver;
    case Pause:
        return PM_Pause;
    case Human:
        return PM_Human;
    case FoulCharge_:
        return by_side(M_side, PM_Foul_Charge_Left, PM_Foul_Charge_Right);
    case FoulPush_:
        return by_side(M_side, PM_Foul_Push_Left, PM_Foul_Push_Right);
    case FoulMultipleAttacker_:
        return by_side(M_side, PM_Foul_MultipleAttacker_Left, PM_Foul_MultipleAttacker_Right);
    case FoulBallOut_:
        return by_side(M_side, PM_Foul_BallOut_Left, PM_Foul_BallOut_Right);
    case BackPass_:
        return by_side(M_side, PM_Back_Pass_Left, PM_Back_Pass_Right);
    case FreeKickFault_:
        return by_side(M_side, PM_Free_Kick_Fault_Left, PM_Free_Kick_Fault_Right);
    case CatchFault_:
        return by_side(M_side, PM_CatchFault_Left, PM_CatchFault_Right);
    case IndFreeKick_:
        return by_side(M_side, PM_IndFreeKick_Left, PM_IndFreeKick_Right);
    case PenaltySetup_:
        return by_side(M_side, PM_PenaltySetup_Left, PM_PenaltySetup_Right);
    case PenaltyReady_:
        return by_side(M_side, PM_PenaltyReady_Left, PM_PenaltyReady_Right);
    case PenaltyTaken_:
        return by_side(M_side, PM_PenaltyTaken_Left, PM_PenaltyTaken_Right);
    case PenaltyMiss_:
        return by_side(M_side, PM_PenaltyMiss_Left, PM_PenaltyMiss_Right);
    case PenaltyScore_:
        return by_side(M_side, PM_PenaltyScore_Left, PM_PenaltyScore_Right);
    default:
        // The onfield and foul phases of the shoot-out, the goalie's catch and the extended
        // half have no server number of their own.
        return PM_MAX;
    }
}

std::ostream & GameMode::print(std::ostream & os) const
{
    os << M_time << ' ' << type_name(M_type) << side_word(M_side) << std::endl;
    return os;
}

} // namespace vorsk
