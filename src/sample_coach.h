// The team's own coach: the decisions built on the coach agent.
#ifndef SAMPLE_COACH_H
#define SAMPLE_COACH_H

#include <vorsk/coach/coach_agent.h>
#include <vorsk/common/team_graphic.h>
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

  Once warmed up, a decision allocates nothing while logging is off: the candidate list,
  the list of tired players and the broadcast text keep their buffers.
*/
class SampleCoach : public vorsk::CoachAgent {
public:
    //! One entry per remaining allowed use of a type; the pointers are into the type set.
    using PlayerTypePtrCont = std::vector<const vorsk::PlayerType *>;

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
    //! Set once the first substitution has been made; one coach runs per process.
    static bool S_first_substituted;

    bool initImpl(vorsk::CmdLineParser & cmd_parser) override;
    void actionImpl() override;

    void handleServerParam() override { }
    void handlePlayerParam() override { }
    void handlePlayerType() override { }

    //! Chooses between the first substitution and the replacement of tired players.
    void doSubstitute();
    void doFirstSubstitute();
    void doSubstituteTiredPlayers();
    //! Requests one change if the type may still be used and substitutions remain.
    void substituteTo(int unum, int type);

    //! Tells our players the opponents' types when some were newly determined.
    void sayPlayerTypes();
    //! Sends the logo tiles the server has not acknowledged, within the budget of a cycle.
    void sendTeamGraphic();

private:
    //! The decoders of everything our players say, all writing into `memory`.
    void addSayMessageParsers(const std::shared_ptr<vorsk::AudioMemory> & memory);

    //! Every type as often as we may use it, and the table of types on the error stream.
    void fillFirstCandidates();
    static void printTypeRow(const vorsk::PlayerType & type);
    //! Our players whose heard recovery has fallen; false when there are none.
    bool collectTiredTeammates();
    //! The types we may still give, one entry per remaining use.
    void fillAvailableCandidates();
    //! Takes the opponents' types from the model; whether one was newly determined.
    bool takeOpponentTypes();
    //! The broadcast: "(player_types (1 t1)(2 t2)...(11 t11))".
    void buildPlayerTypesText();

    //! Per opponent (index unum - 1), the type id last taken into a broadcast.
    std::array<int, vorsk::MAX_PLAYER> M_opponent_player_types;
    vorsk::TeamGraphic M_team_graphic;

    PlayerTypePtrCont M_candidates;
    std::vector<int> M_tired_unums;
    std::string M_freeform_text;
};

#endif
