// Everything the page and the data file show of one match, worked out once from its two
// replays, so that both show the same.
#ifndef VORSK_REPORT_MATCH_FINDINGS_H
#define VORSK_REPORT_MATCH_FINDINGS_H

#include "coach_actions.h"
#include "match_play.h"
#include "match_record.h"
#include "match_stats.h"
#include "opponent_story.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorsk_report {

class TruthFile;

struct ReportInput {
    //! The replay with the default type analysis; everything but the precise search.
    const MatchRecord * main_ = nullptr;
    //! The replay of the same log with the precise type analysis.
    const MatchRecord * precise_ = nullptr;
    //! The opponents' true types, when known.
    const TruthFile * truth_ = nullptr;
    std::string log_name_;
    //! The log was cut short (a partial last line or compressed stream); for a log of
    //! several matches, only its last match is.
    bool ended_early_ = false;
    //! Our players' messages could not be matched (a team name unusable for the replay).
    bool unheard_ = false;
    //! This match's place among the log's (1-based) and their pages, by file name.
    int match_index_ = 1;
    std::vector<std::string> match_pages_;
    //! The true types given are another match's (the first of the log).
    bool truth_of_other_match_ = false;
};

struct MatchFindings {
    std::int64_t end_cycle_ = 1;
    std::vector<Kick> kicks_;
    std::vector<Goal> goals_;
    std::vector<HalfPlay> halves_;
    std::vector<CoachAction> actions_;
    ActionCounts action_counts_;
    //! Per analysis (0 default, 1 precise), per opponent.
    std::array<std::array<OpponentStory, TEAM_SIZE>, 2> stories_ {};
    //! Per analysis, the searches for substituted opponents.
    std::array<std::vector<CandidateRun>, 2> runs_ {};
    //! The type ids below the match's count whose descriptions never came.
    std::vector<int> types_lost_;
};

MatchFindings findingsOf(const ReportInput & in);

//! The ids below the match's count of types that the log has no description of; none
//! while that count is unknown.
std::vector<int> typesLost(const MatchFacts & facts);

} // namespace vorsk_report

#endif
