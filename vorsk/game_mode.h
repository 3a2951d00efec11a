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

    //! Who takes the set play of a kind, by the side the mode names.
    enum SetPlayTaker {
        NO_SET_PLAY, //!< the ball is in play, or no team in particular takes it
        NAMED_SIDE, //!< the team the mode names plays the ball
        OTHER_SIDE, //!< the mode names the offending team: the other one plays the ball
    };

    /*!
      What the library knows of one kind of play mode: one row of the one table of play
      modes, from which the referee's words are read, the server's numbers and the names are
      given and every predicate below is answered.
    */
    struct Kind {
        Type type_;
        /*!
          The referee's word: the whole word of a kind without a side ("play_on"), the word
          before "_l" / "_r" for one with a side ("kick_in"). Goals are announced with the
          score ("goal_l_2"): "goal" is read by that rule, not as a word.
        */
        const char * word_;
        //! Whether the mode always comes with a side (the enumerators with an underscore).
        bool sided_;
        //! The kind's name in the debug line (print()).
        const char * debug_name_;
        //! Its name for people: reports and pages.
        const char * display_name_;
        //! Whether the server's clock stands still in it.
        bool clock_stopped_;
        SetPlayTaker set_play_;
        //! Whether the players move by their own means: the type analysis reads these moves.
        bool analysable_;
        //! One of the phases of the penalty shoot-out (not the penalty kick in the match).
        bool shoot_out_;
        //! Whether announced at the end of normal time it comes with the new free-form allowance.
        bool renews_freeform_;
        //! The server's numbers for the left and the right side (the same for a kind without
        //! a side); PM_MAX where the server has none.
        PlayMode left_;
        PlayMode right_;
    };

    /*!
      The row of a kind; MODE_MAX, and any value outside the enumeration, give the row of
      MODE_MAX ("not a play mode"). The rows live as long as the process.
    */
    static const Kind & kind(Type type);

    /*!
      The kind and side a referee word names, by the table and the other words the referee
      uses for a kind ("drop_ball" is play on, "foul_l" the right side's free kick); (MODE_MAX,
      NEUTRAL) for anything else, goal announcements included. The word is read during the
      call only.
    */
    static Pair kindOfWord(std::string_view word);

    //! What the referee announces besides play modes: the companion list of the table.
    enum class Notice {
        NONE, //!< no such word: neither this nor a play mode
        YELLOW_CARD, //!< "yellow_card_S_N": player N of side S (l or r) is booked
        RED_CARD, //!< "red_card_S_N": player N of side S is sent off
        TRAINING, //!< "training...": the trainer's announcement of a training run
    };

    /*!
      The notice a referee word that is no play mode announces, by the word it begins with
      (the rest names whom it concerns); Notice::NONE for any other word. The word is read
      during the call only.
    */
    static Notice noticeOfWord(std::string_view word);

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
