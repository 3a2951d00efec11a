// What one type analysis made of each opponent over a whole match: every naming, every
// withdrawal and restart, the name at the end, each judged against the truth.
#ifndef VORSK_REPORT_OPPONENT_STORY_H
#define VORSK_REPORT_OPPONENT_STORY_H

#include "match_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorsk_report {

class TruthFile;

//! A naming or a belief held against the true type.
enum class Verdict {
    UNJUDGED, //!< no truth for that time
    RIGHT,
    WRONG,
};

//! One naming of an opponent.
struct Naming {
    std::int64_t cycle_ = 0;
    int type_ = -1;
    //! Analysed cycles from the start of the search that ended in it.
    std::size_t analysed_ = 0;
    int truth_ = -1; //!< his true type then, -1 unknown
    Verdict verdict_ = Verdict::UNJUDGED;
    //! When it was given up (the analysis withdrew it or he was substituted), -1: held to the end.
    std::int64_t until_ = -1;
    bool withdrawn_ = false; //!< given up by the analysis itself
};

//! The state an opponent's type was in over a span of cycles [from_, to_).
struct TypeState {
    enum Kind {
        DEFAULT, //!< no substitution heard of: the default type is taken
        SEARCHING, //!< the analysis has no name for him
        NAMED,
    };
    std::int64_t from_ = 0;
    std::int64_t to_ = 0;
    Kind kind_ = DEFAULT;
    int type_ = -1; //!< the type named (the default type for DEFAULT)
    Verdict verdict_ = Verdict::UNJUDGED;
};

//! One opponent as one analysis saw him over the match.
struct OpponentStory {
    int unum_ = 0;
    //! Cycles at which the server announced that he was substituted.
    std::vector<std::int64_t> announced_;
    std::vector<Naming> namings_;
    //! Cycles at which every type was ruled out and the search began again.
    std::vector<std::int64_t> restarts_;
    //! Cycles at which a name was given up by the analysis (also in namings_).
    std::vector<std::int64_t> withdrawals_;
    //! Consecutive, from cycle 0 to the end of the record.
    std::vector<TypeState> states_;
    //! The types not ruled out at the end, while he is not named.
    std::vector<int> candidates_;
    int wrong_namings_ = 0;
    //! Analysed cycles to the first right naming (-1: never named right).
    long long first_right_analysed_ = -1;
    std::int64_t first_right_cycle_ = -1;

    const TypeState & end() const { return states_.back(); }
};

/*!
  Per opponent (index unum - 1), what the analysis whose record this is made of him. A
  naming is judged against his true type at its cycle: with a history of true types, the
  type stamped then; with only each opponent's type at the end, the namings before his last
  announced substitution stay unjudged. The analysed cycles count the steps the analysis
  took as evidence (isAnalysedStep) from the announcement or the withdrawal that began the
  search (the start of the record for an opponent never announced).
*/
std::array<OpponentStory, TEAM_SIZE> opponentStories(
    const MatchRecord & record, const TruthFile * truth, std::int64_t end_cycle);

//! What one analysis did over all opponents.
struct AnalysisTotals {
    int namings_ = 0;
    int wrong_ = 0; //!< namings judged wrong
    std::size_t withdrawals_ = 0;
    std::size_t restarts_ = 0;
    int named_at_end_ = 0;
    int right_at_end_ = 0; //!< opponents whose type it held right at the end
};

AnalysisTotals totalsOf(const std::array<OpponentStory, TEAM_SIZE> & stories);

} // namespace vorsk_report

#endif
