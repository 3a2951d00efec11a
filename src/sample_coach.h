// The team's own coach: the decisions built on the coach agent.
#ifndef SAMPLE_COACH_H
#define SAMPLE_COACH_H

#include <vorsk/coach/coach_agent.h>
#include <vorsk/coach/substitution_planner.h>
#include <vorsk/common/team_graphic.h>
#include <vorsk/reporter.h>
#include <vorsk/types.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace vorsk {
class AudioMemory;
class PlayerType;
} // namespace vorsk

/*!
  Orders player types for substitution: the faster real top speed first; types whose real
  top speeds lie within 0.005 of each other count as equally fast, and the one reaching its
  top speed in fewer cycles comes first.
*/
struct RealSpeedMaxCmp {
    bool operator()(const vorsk::PlayerType * a, const vorsk::PlayerType * b) const;
};

/*!
  The team's coach. Before kick-off it gives the field players the fastest player types in
  a fixed order and the goalie the default type; late in the match, while the ball is out of
  play, it replaces players whose stamina recovery has dropped. It tells its players which
  type each opponent uses whenever the analysis has learnt something new, and uploads the
  team logo before kick-off until the server has acknowledged every tile.

  It learns from the server's answers: a type refused as used up is replaced by the next
  candidate, a change or a broadcast that got no answer or was refused for the play mode is
  tried again at the next chance, never again in the same situation.

  What it prints (the type table, the changes and broadcasts it sent, what it could not do)
  goes to the agent's reporter, as the library's own lines do, under the unit
  "sample_coach": given none, to the standard streams.

  Once warmed up, a decision allocates nothing while logging is off: the candidate list,
  the list of tired players and the broadcast text keep their buffers.
*/
class SampleCoach : public vorsk::CoachAgent {
public:
    //! One entry per remaining allowed use of a type; the pointers are into the type set.
    using PlayerTypePtrCont = vorsk::SubstitutionPlanner::TypeList;

    SampleCoach();
    ~SampleCoach() override;

    const vorsk::TeamGraphic & teamGraphic() const { return M_team_graphic; }

    /*!
      The fastest candidate by RealSpeedMaxCmp, preferring among those within 0.01 of the
      top speed the one reaching it in the fewest cycles, then the one spending the least
      stamina per cycle at top speed. The chosen entry is removed from the list. -1 when
      the list is empty.
    */
    static int getFastestType(PlayerTypePtrCont & candidates);

protected:
    bool initImpl(vorsk::CmdLineParser & cmd_parser) override;
    void actionImpl() override;

    void handleServerParam() override { }
    void handlePlayerParam() override { }
    void handlePlayerType() override { }
    //! Notes what a change or a broadcast became, for the next decision.
    void handleReply(const vorsk::CommandReply & reply) override;

    //! Chooses between the first substitution and the replacement of tired players.
    void doSubstitute();
    void doFirstSubstitute();
    void doSubstituteTiredPlayers();
    //! Requests one change if the world model's substitution rule allows it (else reported).
    void substituteTo(int unum, int type);

    //! Tells our players the opponents' types when some were newly determined.
    void sayPlayerTypes();
    //! Sends the logo tiles the server has not acknowledged, within the budget of a cycle.
    void sendTeamGraphic();

private:
    //! The decoders of everything our players say, all writing into `memory`.
    void addSayMessageParsers(const std::shared_ptr<vorsk::AudioMemory> & memory);

    //! A line of the team's coach to the agent's reporter.
    vorsk::ReportLine report(vorsk::Severity severity) const;
    //! A line of the type table: information, on the error stream where it always was.
    vorsk::ReportLine tableLine() const;

    //! Every type as often as we may use it, and the table of types.
    void fillFirstCandidates();
    void printTypeRow(const vorsk::PlayerType & type) const;
    //! Our players whose heard recovery has fallen; false when there are none.
    bool collectTiredTeammates();
    //! The types we may still give, one entry per remaining use, less those asked for.
    void fillAvailableCandidates();
    //! Reports the types the set lacks, the first few by id, the rest counted.
    void reportMissingTypes(const char * what) const;
    //! Before kick-off: a new type for players whose change was refused or lost.
    void repairFirstSubstitution();
    //! Takes the opponents' types from the model; whether one was newly determined.
    bool takeOpponentTypes();
    //! The broadcast: "(player_types (1 t1)(2 t2)...(11 t11))".
    void buildPlayerTypesText();

    //! Per opponent (index unum - 1), the type id last taken into a broadcast.
    std::array<int, vorsk::MAX_PLAYER> M_opponent_player_types;
    vorsk::TeamGraphic M_team_graphic;

    vorsk::SubstitutionPlanner M_planner;
    std::vector<int> M_tired_unums;
    std::string M_freeform_text;

    //! Per player (index unum - 1), the type asked for and not yet answered; -1 for none.
    std::array<int, vorsk::MAX_PLAYER> M_requested_types;
    //! Per player, a type to ask for again before kick-off (its change was lost), or -1;
    //! or REPLAN when its change was refused and another type must be found.
    std::array<int, vorsk::MAX_PLAYER> M_retry_types;
    static constexpr int REPLAN = -2;
    //! The last broadcast was refused or got no answer: it goes again at the next chance.
    bool M_broadcast_pending;
    //! Set once the first substitution has been made, for the rest of this coach's match.
    bool M_first_substituted;
};

#endif
