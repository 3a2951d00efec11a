// The referee's play mode reduced to a kind and a side, with the score.
#ifndef VORSK_GAME_MODE_H
#define VORSK_GAME_MODE_H

#include <vorsk/game_time.h>
#include <vorsk/types.h>

#include <ostream>
#include <string_view>
#include <utility>

namespace vorsk {

/*!
  The current play mode as announced by the referee.

  The referee names a mode and its side in one word ("kick_in_l"); this class keeps the
  kind and the side apart, so that callers can ask "is it a kick-in?" and "whose?" separately,
  and translates back into the server's own numbering when one number is wanted.
*/
class GameMode {
public:
    //! Mode kinds without side. A trailing underscore marks kinds that always carry a side.
    enum Type {
        BeforeKickOff,
        TimeOver,
        PlayOn,
        KickOff_,
        KickIn_,
        FreeKick_,
        CornerKick_,
        GoalKick_,
        AfterGoal_,
        OffSide_,
        PenaltyKick_,
        FirstHalfOver,
        Pause,
        Human,
        FoulCharge_,
        FoulPush_,
        FoulMultipleAttacker_,
        FoulBallOut_,
        BackPass_,
        FreeKickFault_,
        CatchFault_,
        IndFreeKick_,
        PenaltySetup_,
        PenaltyReady_,
        PenaltyTaken_,
        PenaltyMiss_,
        PenaltyScore_,
        PenaltyOnfield_,
        PenaltyFoul_,
        GoalieCatch_,
        ExtendHalf,
        MODE_MAX //!< not a play mode
    };

    //! A kind together with the side it belongs to.
    using Pair = std::pair<Type, SideID>;

private:
    GameTime M_time;
    Type M_type;
    SideID M_side;
    int M_score_left;
    int M_score_right;

public:
    //! Before kick-off at time (-1, 0), no side, 0 : 0.
    GameMode();

    //! A given mode, for callers that know it without a referee string (tests, replays).
    GameMode(Type type, SideID side, const GameTime & time);

    /*!
      Applies a referee play-mode string heard at `current`; the string is read during the
      call only, and a goal string also takes the score it names.
      \return false, with nothing changed, when the string is not a play mode.
    */
    bool update(std::string_view mode_str, const GameTime & current);

    const GameTime & time() const { return M_time; }
    Type type() const { return M_type; }
    SideID side() const { return M_side; }
    int scoreLeft() const { return M_score_left; }
    int scoreRight() const { return M_score_right; }

    //! Whether the server's cycle counter stands still in this mode.
    bool isServerCycleStoppedMode() const;
    bool isGameEndMode() const { return M_type == TimeOver; }
    //! Whether this is one of the penalty shoot-out modes (not the in-game penalty kick).
    bool isPenaltyKickMode() const;
    //! Whether the current set play is to be taken by the team on `team_side`.
    bool isTeamsSetPlay(SideID team_side) const;
    bool isOurSetPlay(SideID our_side) const { return isTeamsSetPlay(our_side); }

    //! The server's number for this kind and side; PM_MAX for kinds it has no number for.
    PlayMode getServerPlayMode() const;

    //! One debug line: time, kind name and side, then a flush.
    std::ostream & print(std::ostream & os) const;

private:
    //! Translates a string; goal strings also set the matching score.
    Pair parse(std::string_view mode_str);
};

} // namespace vorsk

#endif
