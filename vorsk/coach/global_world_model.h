// The coach's picture of the match, fed from the server's messages.
#ifndef VORSK_COACH_GLOBAL_WORLD_MODEL_H
#define VORSK_COACH_GLOBAL_WORLD_MODEL_H

#include <vorsk/coach/global_object.h>
#include <vorsk/coach/player_type_analyzer.h>
#include <vorsk/game_mode.h>
#include <vorsk/game_time.h>
#include <vorsk/geom/vector_2d.h>
#include <vorsk/reporter.h>
#include <vorsk/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vorsk {

class AgentContext;
class AudioMemory;
class GlobalVisualSensor;

/*!
  Time, play mode and score, team names and sides, the ball and every player on the field,
  cards, the player type of each player of both teams and how often each type is used, the
  substitutions made, the types the coach may still give to its own players, and the budget
  of free-form messages.

  The coach agent feeds it: the init reply and the parameter messages set it up; every play
  mode, global view, substitution and card updates it. It owns the analyzer that estimates
  the opponents' types and refreshes it after every global view. It reads the parameters of
  the context it was built with (its agent's), which must outlive it.

  "Our" and "their" refer to the coach's side; while that side is still NEUTRAL, "our" is
  the right-hand team and "their" the left-hand one.

  One player record per player seen is kept for as long as the player stays in view, so
  that its counters (pointing, tackling, charged) and the bookkeeping stored in it (type,
  recovery, card) persist. The records live in fixed slots and are never copied or moved
  while kept: a global view only reorders pointers, so that a cycle's update allocates
  nothing.

  Lifetimes: the references it returns stay valid while the model lives. A player pointer
  always points into the model, but after the next global view its record may hold another
  player (the one it showed went out of view): keep pointers within one decision only.
  Bad arguments leave the model unchanged and are reported through its reporter, unless a
  method says otherwise. Not thread-safe.
*/
class GlobalWorldModel {
public:
    //! Player records in the order of the latest global view.
    using PlayerCont = std::vector<const GlobalPlayerObject *>;

    //! A global view never shows more players than this; so many records are kept at most.
    static constexpr std::size_t MAX_RECORDS = 2 * MAX_PLAYER;

    //! Whether a change of one of our players' types may be asked for now, and if not, why.
    enum SubstitutionVerdict {
        ALLOWED,
        NO_SUCH_PLAYER, //!< the uniform number is not 1..11
        NO_SUCH_TYPE, //!< the type id is not below player_types
        NO_SUBS_LEFT, //!< after kick-off, subs_max changes were made
        TYPE_USED_UP, //!< no use of the type is left for us
        ALREADY_HELD, //!< the player holds that type already
    };

private:
    const AgentContext * M_context;
    int M_client_version;
    std::shared_ptr<AudioMemory> M_audio_memory;

    GameTime M_time; //!< latest update of any kind
    GameTime M_see_time; //!< latest global view applied

    SideID M_our_side;
    std::string M_team_name_left;
    std::string M_team_name_right;

    GameMode M_game_mode;
    GameTime M_training_time;

    GlobalBallObject M_ball;

    std::array<GlobalPlayerObject, MAX_RECORDS> M_player_slots;
    PlayerCont M_players;
    PlayerCont M_players_left;
    PlayerCont M_players_right;

    PlayerTypeAnalyzer M_player_type_analyzer;

    //! Type ids we may still give our players, one entry per remaining allowed use.
    std::vector<int> M_available_player_type_id;

    int M_substitute_count_left;
    int M_substitute_count_right;

    std::array<int, MAX_PLAYER> M_player_type_id_left;
    std::array<int, MAX_PLAYER> M_player_type_id_right;
    //! Whether the server told (or, for our kick-off goalie, silently gave) the type.
    std::array<bool, MAX_PLAYER> M_player_type_confirmed_left;
    std::array<bool, MAX_PLAYER> M_player_type_confirmed_right;
    //! The first kick-off, at which the server gives every player left without a type one.
    bool M_kicked_off;
    std::vector<int> M_player_type_used_count_left;
    std::vector<int> M_player_type_used_count_right;

    std::array<bool, MAX_PLAYER> M_yellow_card_left;
    std::array<bool, MAX_PLAYER> M_yellow_card_right;
    std::array<bool, MAX_PLAYER> M_red_card_left;
    std::array<bool, MAX_PLAYER> M_red_card_right;

    std::int64_t M_last_playon_start;
    int M_freeform_allowed_count; //!< negative: unlimited
    int M_freeform_send_count;
    //! Normal time (or a multiple) for which the new free-form allowance was last granted.
    std::int64_t M_freeform_allowance_cycle;
    ReporterSlot M_reporter;

public:
    //! A model reading the parameters of context.
    explicit GlobalWorldModel(const AgentContext & context);
    //! A model reading those of AgentContext::process() (ServerParam::i() and its kind).
    GlobalWorldModel();
    GlobalWorldModel(const GlobalWorldModel &) = delete;
    GlobalWorldModel & operator=(const GlobalWorldModel &) = delete;

    // ---- set-up --------------------------------------------------------------------
    //! The coach's side and protocol version, from the server's init reply.
    void init(SideID side, int client_version);
    //! The memory our players' heard recovery is read from; shared; null: none is read.
    void setAudioMemory(std::shared_ptr<AudioMemory> memory);
    /*!
      Where this model and its type analyzer report; not owned, must outlive them or be
      replaced; null (the default) means processReporter().
    */
    void setReporter(Reporter * reporter);
    //! After the server parameters: the free-form allowance of normal time.
    void setServerParam();
    //! After the player parameters: the types our players may use.
    void setPlayerParam();
    //! An empty name is reported but stored; a side other than LEFT or RIGHT is reported.
    void setTeamName(SideID side, const std::string & name);
    void setTrainingTime(const GameTime & time) { M_training_time = time; }
    //! The opponent type analyzer's precise mode (off by default).
    void setPreciseTypeAnalysis(const bool on) { M_player_type_analyzer.setPrecise(on); }

    // ---- updates -------------------------------------------------------------------
    //! On every play-mode announcement.
    void updateGameMode(const GameMode & mode, const GameTime & current);
    /*!
      After every global view the sensor has parsed; the sensor is read during the call
      only. A time that does not follow the last view is reported and applied anyway; the
      same time again changes nothing but the current time.
    */
    void updateAfterSeeGlobal(const GlobalVisualSensor & sensor, const GameTime & current);
    //! Before each decision: the time, and our players' recovery heard this cycle.
    void updateJustBeforeDecision(const GameTime & current);
    //! A substitution announced by the server; -1 for an opponent whose new type is not told.
    void setPlayerType(SideID side, int unum, int type);
    //! A number outside 1..11 or a side other than LEFT or RIGHT is reported.
    void setYellowCard(SideID side, int unum);
    void setRedCard(SideID side, int unum);
    void incFreeformSendCount() { ++M_freeform_send_count; }

    // ---- what the server's refusals tell ------------------------------------------------
    //! The server has no use of this type left for us (or does not know it): none remains.
    void markPlayerTypeUsedUp(int type);
    //! The server says our substitutions are used up.
    void markSubstitutionsExhausted();
    //! The server says our free-form messages are used up for now.
    void markFreeformExhausted();
    /*!
      The server's parameters for player types did not arrive, so the limits on the types'
      use (pt_max, allow_mult_default_type) are assumed: the type analysis then rules out no
      type for being used up by other players.
    */
    void setTypeLimitsAssumed(bool assumed) { M_player_type_analyzer.setTypeLimitsKnown(!assumed); }

    // ---- queries -------------------------------------------------------------------
    //! The parameters the model reads: its agent's server, player parameters and types.
    const AgentContext & context() const { return *M_context; }
    int clientVersion() const { return M_client_version; }
    SideID ourSide() const { return M_our_side; }
    SideID theirSide() const { return M_our_side == LEFT ? RIGHT : LEFT; }
    const std::string & teamNameLeft() const { return M_team_name_left; }
    const std::string & teamNameRight() const { return M_team_name_right; }
    const std::string & ourTeamName() const
    {
        return M_our_side == LEFT ? M_team_name_left : M_team_name_right;
    }
    const std::string & theirTeamName() const
    {
        return M_our_side == LEFT ? M_team_name_right : M_team_name_left;
    }
    const GameTime & time() const { return M_time; }
    const GameTime & seeTime() const { return M_see_time; }
    const GameMode & gameMode() const { return M_game_mode; }
    const GameTime & trainingTime() const { return M_training_time; }
    const GlobalBallObject & ball() const { return M_ball; }
    const std::shared_ptr<AudioMemory> & audioMemory() const { return M_audio_memory; }

    const PlayerCont & players() const { return M_players; }
    const PlayerCont & playersLeft() const { return M_players_left; }
    const PlayerCont & playersRight() const { return M_players_right; }
    const PlayerCont & teammates() const
    {
        return M_our_side == LEFT ? M_players_left : M_players_right;
    }
    const PlayerCont & opponents() const
    {
        return M_our_side == LEFT ? M_players_right : M_players_left;
    }
    //! Our player with that number, or null.
    const GlobalPlayerObject * teammate(int unum) const;
    //! Their player with that number, or null.
    const GlobalPlayerObject * opponent(int unum) const;

    /*!
      Whether the server told that player's type (a change it announced or confirmed);
      false, unreported, for bad arguments.
    */
    bool playerTypeConfirmed(SideID side, int unum) const;
    //! Whether the first kick-off has been announced.
    bool kickedOff() const { return M_kicked_off; }

    //! The type id of that player; -1 when unknown or when the arguments are bad (reported).
    int playerTypeId(SideID side, int unum) const;
    int ourPlayerTypeId(const int unum) const { return playerTypeId(ourSide(), unum); }
    int theirPlayerTypeId(const int unum) const { return playerTypeId(theirSide(), unum); }

    /*!
      Per type id, how many of the team's players use it (one entry per type once the player
      parameters are known). NEUTRAL gives the right-hand team's. The vector's elements may
      move when the counts are redone: index it again rather than keep pointers into it.
    */
    const std::vector<int> & playerTypeUsedCount(SideID side) const;
    const std::vector<int> & ourPlayerTypeUsedCount() const
    {
        return playerTypeUsedCount(ourSide());
    }
    const std::vector<int> & theirPlayerTypeUsedCount() const
    {
        return playerTypeUsedCount(theirSide());
    }

    //! Substitutions the team made after kick-off.
    int substituteCount(const SideID side) const
    {
        return side == LEFT ? M_substitute_count_left : M_substitute_count_right;
    }
    int ourSubstituteCount() const { return substituteCount(ourSide()); }
    int theirSubstituteCount() const { return substituteCount(theirSide()); }

    const std::vector<int> & availablePlayerTypeId() const { return M_available_player_type_id; }

    //! False, with a report, for bad arguments.
    bool isYellowCarded(SideID side, int unum) const;
    bool isRedCarded(SideID side, int unum) const;
    bool isTeammateYellowCarded(const int unum) const { return isYellowCarded(ourSide(), unum); }
    bool isTeammateRedCarded(const int unum) const { return isRedCarded(ourSide(), unum); }
    bool isOpponentYellowCarded(const int unum) const { return isYellowCarded(theirSide(), unum); }
    //! The same as isOpponentYellowCarded, under the spelling some callers know it by.
    bool isOpponentYellowarded(const int unum) const { return isOpponentYellowCarded(unum); }
    bool isOpponentRedCarded(const int unum) const { return isRedCarded(theirSide(), unum); }

    std::int64_t lastPlayOnStart() const { return M_last_playon_start; }
    int freeformAllowedCount() const { return M_freeform_allowed_count; }
    int freeformSendCount() const { return M_freeform_send_count; }
    //! Whether a free-form message fits the allowance and, during play on, a send window.
    bool canSendFreeform() const;
    /*!
      During play on, the number of the free-form period (freeform_wait_period cycles long)
      since play on began, so that two moments in the same send window give the same number;
      -1 outside play on.
    */
    std::int64_t freeformPeriod() const;
    /*!
      The one rule of substitutions: whether our player unum may be asked to change to type
      now, and if not, why; it writes nothing. It knows what this model knows: changes the
      server confirmed, refusals learnt, the server's own kick-off assignment. Changes before
      kick-off are free, after it subs_max are; a type is free while we have a use of it
      left, the default type always when allow_mult_default_type allows it.
    */
    SubstitutionVerdict substitutionVerdict(int unum, int type) const;
    /*!
      Whether our player unum may be changed to type now (substitutionVerdict()), with a
      report of every refusal. True, without any check, while our side is unknown.
    */
    bool canSubstitute(int unum, int type) const;

    const PlayerTypeAnalyzer & playerTypeAnalyzer() const { return M_player_type_analyzer; }

    //! Whether some player is closer to the ball than its type's kickable area.
    bool existKickablePlayer() const;
    //! The player nearest to point (within a large bound), or null; see the class on lifetimes.
    const GlobalPlayerObject * getPlayerNearestTo(const Vector2D & point) const;

    std::ostream & print(std::ostream & os) const;

private:
    //! The kept record behind a pointer of the lists, for the model's own changes.
    GlobalPlayerObject & slotOf(const GlobalPlayerObject * record);
    GlobalPlayerObject * findRecord(SideID side, int unum);

    void updatePlayers(const GlobalVisualSensor & sensor);
    void updatePlayerType();
    void updateTeammateStamina();
    void setCard(SideID side, int unum, Card card);
    void recountUsedCount(SideID side);
    void eraseAvailable(int type);
    //! What the server gives at the first kick-off to the players left without a type.
    void takeKickOffTypes();
    //! The uniform number of the side's goalie as seen, else 1.
    int goalieOf(SideID side) const;
    //! canSubstitute()'s report of a type with no use left.
    void reportTypeUsedUp(int type) const;
};

} // namespace vorsk

#endif
