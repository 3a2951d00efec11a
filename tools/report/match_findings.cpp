/*
 * Gathers one match's findings in order of need: the touches come before the goals and halves read
 * from them, and the end cycle before the opponent stories that take it. The main replay must be
 * given; the precise one may be absent.
 */
#include "match_findings.h"

#include <algorithm>

namespace vorsk_report {

std::vector<int> typesLost(const MatchFacts & facts)
{
    std::vector<int> lost;
    if (!facts.receipt_.knows(ParamReceipt::PLAYER_TYPES)) {
        return lost;
    }
    const std::vector<int> & got = facts.receipt_.types_received_;
    // The search relies on the received ids being in increasing order. With a count of 5 and ids
    // 0, 1 and 3 received, 2 and 4 are lost.
    for (int id = 0; id < std::clamp(facts.player_types_, 0, 1000); ++id) {
        if (!std::binary_search(got.begin(), got.end(), id)) {
            lost.push_back(id);
        }
    }
    return lost;
}

MatchFindings findingsOf(const ReportInput & in)
{
    MatchFindings f;
    const MatchRecord & rec = *in.main_;
    // Without a precise replay, both slots of stories and runs come from the main one.
    const MatchRecord & precise = in.precise_ ? *in.precise_ : rec;
    f.end_cycle_ = std::max<std::int64_t>({ rec.facts_.last_cycle_, 1,
        rec.views_.empty() ? 0 : nextCycle(rec.views_.back().cycle_) });
    f.kicks_ = kicksOf(rec);
    f.goals_ = goalsOf(rec, f.kicks_);
    f.halves_ = halfPlays(rec, f.kicks_, rec.facts_.half_cycles_);
    f.actions_ = coachActions(rec);
    f.action_counts_ = countActions(f.actions_);
    const TruthFile * truth = in.truth_of_other_match_ ? nullptr : in.truth_;
    f.stories_[0] = opponentStories(rec, truth, f.end_cycle_);
    f.stories_[1] = opponentStories(precise, truth, f.end_cycle_);
    f.runs_[0] = candidateRuns(rec);
    f.runs_[1] = candidateRuns(precise);
    f.types_lost_ = typesLost(rec.facts_);
    return f;
}

} // namespace vorsk_report
