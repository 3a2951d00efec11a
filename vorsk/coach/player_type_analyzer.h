// Finds out the opponents' player types by what their movement rules out.
#ifndef VORSK_COACH_PLAYER_TYPE_ANALYZER_H
#define VORSK_COACH_PLAYER_TYPE_ANALYZER_H

#include <vorsk/coach/global_object.h>
#include <vorsk/game_mode.h>
#include <vorsk/game_time.h>
#include <vorsk/geom/vector_2d.h>
#include <vorsk/reporter.h>
#include <vorsk/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorsk {

class AgentContext;
class PlayerParam;
class PlayerType;
class PlayerTypeSet;
class ServerParam;

/*!
  The server announces that an opponent was substituted but not which type the new player
  has. This analyzer finds it out by elimination: in every pair of consecutive cycles in
  which the ball is in play (or at a set play that leaves the players free), each opponent's
  observed movement is compared with what every player type could physically do, and the
  types that cannot explain it are crossed out. One type left: the opponent's type is
  determined. None left: something unmodelled happened, and the analysis of that player
  starts over.

  A movement that someone else may have caused (a collision, the referee clearing the
  ball's surroundings) is not held against the player.

  The precise mode (off by default) uses what the server's view guarantees: after every
  move the reported velocity is the type's decay times the move, up to the printing of six
  significant digits, whatever the player did. That one identity tells most types apart in
  a single cycle of movement. The other limits get allowances for that printing and for the
  full noise of a move; a cycle whose evidence would rule out every type of a player (it
  was pushed) rules out none; and players who still have the default type count toward its
  limit per team, so that the last of its near twins can be named.
*/
class PlayerTypeAnalyzer {
public:
    using PlayerCont = std::vector<const GlobalPlayerObject *>;

    /*!
      What the analysis of one picture reads: the world model's state after it took in a
      global view. Viewed only while update() runs.
    */
    struct Picture {
        const GameTime & time_;
        const GameMode & mode_;
        SideID our_side_;
        int client_version_;
        //! For the lines the analysis prints.
        const std::string & our_team_name_;
        const GlobalBallObject & ball_;
        const PlayerCont & players_;
        const PlayerCont & teammates_;
        const PlayerCont & opponents_;
    };

    /*!
      What the analysis keeps about one player. Kept readable, through opponentData() and
      teammateData(), for coaches that read it; its fields are the analysis's working state
      and change with its rules. Ask the narrow queries instead (isRuledOut(),
      possibleTypeCount(), playerTypeId()): the library reads nothing else.
    */
    struct Data {
        bool turned_; //!< body direction changed in the last cycle
        bool kicked_; //!< seen kicking in the last cycle
        bool tackling_; //!< seen tackling
        bool maybe_referee_; //!< the referee may have moved the player this cycle
        bool maybe_collide_; //!< the player may have collided this cycle
        bool maybe_kick_; //!< the player may have kicked in the last cycle
        Vector2D pos_; //!< previous cycle; invalid until first seen
        Vector2D vel_; //!< previous cycle
        //! Per axis, how far the true pos_ and vel_ may lie from them, as they were written.
        Vector2D pos_rounding_;
        Vector2D vel_rounding_;
        double body_; //!< previous cycle, degrees; UNKNOWN_BODY until first seen
        std::vector<int> invalid_flags_; //!< per type id: 1 once ruled out
        //! Precise mode: per type id, 1 if ruled out by the evidence of the current cycle.
        std::vector<int> cycle_flags_;
        /*!
          Precise mode: the decays that the player's undisturbed moves fit, as far as the
          view's rounding tells, from the last run of moves that agree with each other, and
          how many moves that run has. A move that agrees with none of the run before it
          starts a new one: one of them was pushed.
        */
        double decay_lo_;
        double decay_hi_;
        int decay_moves_;
        //! Precise mode: whether this cycle's move was held against the lost types.
        bool lost_judged_;
        int type_; //!< the estimate, or Hetero_Unknown while undetermined
        //! A type named before was given up since the world model last looked.
        bool withdrawn_;
        //! Cycles in which a determined player moved as his type cannot, and the last one.
        int contradictions_;
        std::int64_t last_contradiction_;

        static constexpr double UNKNOWN_BODY = -360.0;

        //! A player of the default type, nothing observed yet, no flags (the analyzer sizes them).
        Data();

        //! Undetermined, nothing ruled out: the analysis starts.
        void setUnknownType();
        //! Back to the default type, nothing ruled out.
        void setDefaultType();

        bool isExcluded(const std::size_t type) const
        {
            return type < invalid_flags_.size() && invalid_flags_[type] != 0;
        }
        void exclude(const std::size_t type)
        {
            if (type < invalid_flags_.size()) {
                invalid_flags_[type] = 1;
            }
        }
        //! The type is possible again (a type beyond the flags is left alone).
        void readmit(const std::size_t type)
        {
            if (type < invalid_flags_.size()) {
                invalid_flags_[type] = 0;
            }
        }
        //! No move seen yet: every decay is possible.
        void clearDecayWindow();
        //! Takes in the decays one more undisturbed move fits.
        void narrowDecayWindow(double lo, double hi);
        //! Whether enough moves agree on the decay to hold it against a lost type.
        bool decayPinned() const;
    };

private:
    class Rules;
    class DefaultRules;
    class PreciseRules;

    //! The parameters the analysis reads (its agent's).
    const AgentContext * M_context;
    //! The picture being analysed; null outside update().
    const Picture * M_now;

    GameTime M_updated_time;
    PlayMode M_playmode;
    GlobalBallObject M_prev_ball;

    std::array<Data, MAX_PLAYER> M_teammate_data;
    std::array<Data, MAX_PLAYER> M_opponent_data;

    //! Per type id, how many opponents have been determined to use it.
    std::vector<int> M_opponent_type_used_count;

    /*!
      Per type id below the number of types: 1 for a type whose description never arrived.
      Its values are unknown, but the server draws every type's within the ranges of its
      player parameters: of those the analysis knows the range of the decay.
    */
    std::vector<int> M_lost_types;
    std::size_t M_lost_type_count;
    std::size_t M_lost_types_set_size; //!< size of the type set they were counted for

    //! Largest squared kickable area of all types, and the number of types it covers.
    double M_max_kickable_area2;
    std::size_t M_max_kickable_area2_types;

    //! The default or the precise rules: what the two analyses do differently.
    const Rules * M_rules;
    //! Whether pt_max and allow_mult_default_type came from the server, not from defaults.
    bool M_type_limits_known;
    ReporterSlot M_reporter;

public:
    //! An analysis by the parameters of context, which must outlive it.
    explicit PlayerTypeAnalyzer(const AgentContext & context);
    //! One by those of AgentContext::process() (ServerParam::i() and its kind).
    PlayerTypeAnalyzer();
    PlayerTypeAnalyzer(const PlayerTypeAnalyzer &) = delete;
    PlayerTypeAnalyzer & operator=(const PlayerTypeAnalyzer &) = delete;

    /*!
      Once per new world-model time, after the world model took in a global view; the
      picture and what it views are read during the call only. The same time again is
      ignored. The analysis reads the server and player parameters and the types of the
      context it was built with.
    */
    void update(const Picture & now);

    //! The opponent was substituted: its type is unknown and its analysis starts (bad: reported).
    void reset(int unum);

    //! The opponent's estimated type; -1 while undetermined or for a bad number (reported).
    int playerTypeId(int unum) const;

    /*!
      Whether the type named for that opponent was given up since the last call: he moved
      as his named type cannot, so he was substituted without the coach hearing of it (the
      server's announcement was lost). The analysis of him has started again.
    */
    bool takeWithdrawn(int unum);

    const GameTime & updatedTime() const { return M_updated_time; }

    //! Switches the precise mode on or off; takes effect with the next analysed cycle.
    void setPrecise(bool on);
    //! Where the analysis reports; not owned, must outlive it; null: processReporter().
    void setReporter(Reporter * reporter) { M_reporter.set(reporter); }
    bool isPrecise() const;
    /*!
      Without the server's limits on the use of each type, no type is ruled out for being
      used up by other players: a guessed limit could rule out the right one.
    */
    void setTypeLimitsKnown(const bool known) { M_type_limits_known = known; }

    //! Whether the play mode leaves the players free to move by their own means: the only
    //! modes whose moves the analysis reads (GameMode::Kind::analysable_).
    static bool isAnalyzableMode(GameMode::Type type);

    /*!
      Whether the analysis has ruled out type for that opponent: his moves showed that he is
      not of it, or others hold it up to the server's limit. False for a number outside
      1..11 or a type it never judged. A named opponent's other types need not all be ruled
      out: he was named when the evidence left one type that may be named.
    */
    bool isRuledOut(int unum, int type) const;
    /*!
      How many types that opponent may still have: 1 once he is named, else the types below
      the number of types not ruled out; 0 for a number outside 1..11.
    */
    int possibleTypeCount(int unum) const;

    /*!
      Kept for coaches that read them (see Data): what is known about that opponent /
      teammate; null for a number outside 1..11. The pointer stays valid while the analyzer
      lives; its contents change at each update().
    */
    const Data * opponentData(int unum) const;
    const Data * teammateData(int unum) const;
    //! Per type id, how many opponents were determined to use it.
    const std::vector<int> & opponentTypeUsedCount() const { return M_opponent_type_used_count; }

private:
    const Picture & now() const { return *M_now; }
    const ServerParam & serverParam() const;
    const PlayerParam & playerParam() const;
    const PlayerTypeSet & playerTypes() const;
    //! The number of types the server announced; none for a negative count.
    std::size_t typeCount() const;
    //! Every player's flags sized for n_types, a new type's flags 0.
    void sizeFlags(std::size_t n_types);

    //! Gives up a determined opponent's type once his movement rules it out.
    void withdrawIfContradicted(const GlobalPlayerObject & p, Data & d);
    //! Whether the last move fits another type's decay but not the named type's.
    bool decayContradicts(const GlobalPlayerObject & p, const Data & d) const;
    //! Whether the player's last move and reported velocity fit the type's decay.
    static bool movesWithDecayOf(
        const PlayerType & type, const GlobalPlayerObject & p, const Data & d);
    void analyze();

    void checkTurn();
    void checkTackle();
    void checkReferee();
    void checkCollisions();
    void checkKick();
    void countLostTypes();
    bool isLost(std::size_t id) const { return id < M_lost_types.size() && M_lost_types[id] != 0; }
    //! The range of decays the server draws types from; false when the limits are unknown.
    bool decayRange(double * lo, double * hi) const;
    //! Rules out for a restarted opponent the types others hold up to the limit.
    void excludeTypesHeldByOthers(Data & d) const;
    //! Whether other opponents hold type id now up to the server's limit per team.
    bool typeHeldUp(std::size_t id) const;
    //! Whether the analysis may name type id when it is the last one left.
    bool namable(std::size_t id) const;
    void checkPlayerDecay();
    void checkPlayerSpeedMax();
    //! The limits of dash and speed on one opponent's last move.
    void checkSpeed(Data & d, const GlobalPlayerObject & p);
    void checkTurnMoment();
    void decide();

    /*!
      Rules out for d every type for which ruled_out(type) holds, in the flags the rules
      keep the verdicts in, judging the types not yet marked there: by default at once, to
      the types not yet ruled out; precisely as evidence of this cycle, for every type,
      which the rules apply when the cycle is settled.
    */
    template <typename F> void ruleOut(Data & d, F ruled_out);
    //! Whether no other opponent can have type id any more (pt_max reached).
    bool typeUsedUp(std::size_t id) const;
    //! A kick flag of a player too far from the ball for any type is a failed attempt.
    bool withinAnyKickableArea(const Data & d) const;
    //! Precise mode: someone other than a kicker may have moved the ball.
    bool ballMayHaveBeenPushed() const;

    //! The ball moved in a way its own motion and noise cannot explain.
    bool ballWasKicked() const;
    void updateMaxKickableArea();
    void recordState();

    //! Data of a player record; null for a number outside 1..11.
    Data * teammateDataOf(const GlobalPlayerObject & p);
    Data * opponentDataOf(const GlobalPlayerObject & p);
};

} // namespace vorsk

#endif
