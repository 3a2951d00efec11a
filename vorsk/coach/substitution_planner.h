// Which player types a coach may still give its players, and which is the fastest.
#ifndef VORSK_COACH_SUBSTITUTION_PLANNER_H
#define VORSK_COACH_SUBSTITUTION_PLANNER_H

#include <vorsk/coach/global_world_model.h>

#include <cstddef>
#include <vector>

namespace vorsk {

class AgentContext;
class PlayerType;

/*!
  Picks player types for our players the way the server lets a coach give them.

  The server counts a type as used by every player who holds it and lets at most
  `pt_max` players of a team hold one type; with `allow_mult_default_type` the default
  type (0) is free of that limit. Changes before the first kick-off are free; after it a
  team has `subs_max` of them. At the first kick-off the server itself gives every player
  its coach left without a type one: the lowest free type to each field player (it
  announces those) and type 0 to the goalie (silently; the world model counts that use).

  The candidate lists hold one entry per remaining allowed use of a type, as pointers into
  the player type set of the planner's context or of the world model it is given (an
  agent's). The fastest candidate is found by the real top speed a type reaches, how many
  cycles it needs to reach it and what a cycle at that speed costs in stamina
  (takeFastest).

  A planner keeps its lists between calls, so that planning allocates nothing once its
  lists have grown to the size the server's parameters need. The lists it returns are its
  own, valid while it lives and changed by the next fill or take; their pointers stay valid
  until that type set is cleared. A list must hold no null pointer.
*/
class SubstitutionPlanner {
public:
    //! Candidates: one entry per remaining allowed use of a type.
    using TypeList = std::vector<const PlayerType *>;

    //! Real top speeds closer than this count as equal when ordering types.
    static constexpr double SPEED_TIE = 0.005;
    //! The choice looks this far below the top speed for quicker acceleration.
    static constexpr double SPEED_WINDOW = 0.01;
    //! More cycles to top speed than any type needs.
    static constexpr int CYCLE_SEARCH_START = 100;
    //! Extra uses of the default type when the server allows it without limit.
    static constexpr int MULT_DEFAULT_TYPE_EXTRA = 12;

    //! Why a change may not be asked for (check()): the world model's rule's answers.
    using Verdict = GlobalWorldModel::SubstitutionVerdict;
    static constexpr Verdict ALLOWED = GlobalWorldModel::ALLOWED;
    static constexpr Verdict NO_SUCH_PLAYER = GlobalWorldModel::NO_SUCH_PLAYER;
    static constexpr Verdict NO_SUCH_TYPE = GlobalWorldModel::NO_SUCH_TYPE;
    static constexpr Verdict NO_SUBS_LEFT = GlobalWorldModel::NO_SUBS_LEFT;
    static constexpr Verdict TYPE_USED_UP = GlobalWorldModel::TYPE_USED_UP;
    static constexpr Verdict ALREADY_HELD = GlobalWorldModel::ALREADY_HELD;

private:
    const AgentContext * M_context;
    TypeList M_candidates;
    TypeList M_scratch;
    int M_missing_types;

public:
    //! A planner by the parameters and types of context (an agent's), which must outlive it.
    explicit SubstitutionPlanner(const AgentContext & context);
    /*!
      A planner by those of AgentContext::process() when it is built: in a coach's
      constructor, the coach's own (the newest agent's).
    */
    SubstitutionPlanner();

    /*!
      Orders types for substitution: the faster real top speed first; types whose real top
      speeds lie within SPEED_TIE of each other count as equally fast, and the one reaching
      its top speed in fewer cycles comes first. (Not a strict ordering: ties chain.)
    */
    static bool fasterThan(const PlayerType & a, const PlayerType & b);

    /*!
      The candidates before the first kick-off: every type from 0 to player_types - 1 that
      the player type set holds, pt_max times each, and the default type 12 times more when
      it may be used without limit. Types the set lacks are skipped and counted
      (missingTypes()).
    */
    TypeList & firstCandidates();

    /*!
      The candidates later in the match: the types the world model says we may still give,
      one entry per remaining use, from the world model's type set. Ids the set does not
      hold are skipped and counted.
    */
    TypeList & availableCandidates(const GlobalWorldModel & world);

    //! The current candidates, to be changed by the caller (e.g. types asked for already).
    TypeList & candidates() { return M_candidates; }

    //! Removes one entry of this type from the candidates; false when there was none.
    bool removeCandidate(int type);

    //! Types skipped by the last fill because the set does not hold them.
    int missingTypes() const { return M_missing_types; }

    /*!
      Takes the fastest candidate and returns its id; -1 when there are none. Going down the
      candidates in fasterThan order while the real top speed stays within SPEED_WINDOW of
      the entry selected so far, it takes the one reaching its top speed in the fewest
      cycles, and among those the one spending the least stamina at that speed; the earliest
      wins remaining ties. The order is a stable sort in n log n. The taken entry is
      removed and the rest are left in that order.
    */
    int takeFastest() { return takeFastest(M_candidates, M_scratch); }
    static int takeFastest(TypeList & candidates, TypeList & scratch);
    /*!
      The same among the candidates our player unum may be given now (check()): the others
      are passed over and stay for other players. -1 when none may be given.
    */
    int takeFastestFor(const GlobalWorldModel & world, int unum);

    /*!
      Whether our player unum may be asked to change to type now, and if not, why; it
      writes nothing. The world model's rule (GlobalWorldModel::substitutionVerdict()),
      which knows what the model knows: changes confirmed, refusals learnt, the server's
      own kick-off assignment.
    */
    static Verdict check(const GlobalWorldModel & world, const int unum, const int type)
    {
        return world.substitutionVerdict(unum, type);
    }

    //! A stable merge sort by fasterThan, using scratch; allocation-free once warmed up.
    static void sortCandidates(TypeList & candidates, TypeList & scratch);
};

} // namespace vorsk

#endif
