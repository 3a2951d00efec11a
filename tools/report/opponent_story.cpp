/*
 * Turns the record of a match into one story per opponent. Substitutions and analysis events are
 * merged into an ordered list of steps per player, which a builder replays into states, namings
 * and verdicts. opponentStories prepares the running counts of analysed steps and the player's
 * full list of announcements before the replay, because a verdict may depend on an announcement
 * still to come. The builder puts a first state into the story at once, which end() and the totals
 * rely on.
 */
#include "opponent_story.h"

#include "match_stats.h"
#include "truth_file.h"

#include <algorithm>

namespace vorsk_report {

namespace {

//! Something that changed what the analysis held of one opponent, in the record's order.
struct Step {
    enum Kind { ANNOUNCED, NAMED, WITHDRAWN, RESTARTED };
    //! Announcements come before the view they preceded, the analysis's steps with it.
    std::size_t order_ = 0;
    std::int64_t cycle_ = 0;
    Kind kind_ = ANNOUNCED;
    int type_ = -1;
    std::size_t view_ = 0;
};

Step::Kind stepKind(const TypeEvent::Kind k)
{
    // A kind other than the two tested ends up as RESTARTED, so a new event kind needs a branch of
    // its own here.
    return k == TypeEvent::NAMED    ? Step::NAMED
        : k == TypeEvent::WITHDRAWN ? Step::WITHDRAWN
                                    : Step::RESTARTED;
}

std::array<std::vector<Step>, TEAM_SIZE> stepsOf(const MatchRecord & record)
{
    std::array<std::vector<Step>, TEAM_SIZE> steps;
    for (const Substitution & s : record.substitutions_) {
        if (!s.ours_ && s.unum_ >= 1 && s.unum_ <= TEAM_SIZE) {
            // Doubling leaves room for both sorts of step at one view: with 5 views before, an
            // announcement gets 10 and an analysis step 11, while an analysis step with 4 views
            // before gets 9.
            steps[static_cast<std::size_t>(s.unum_ - 1)].push_back(
                Step { 2 * s.views_before_, s.cycle_, Step::ANNOUNCED, -1, s.views_before_ });
        }
    }
    for (const TypeEvent & e : record.type_events_) {
        if (e.unum_ >= 1 && e.unum_ <= TEAM_SIZE) {
            steps[static_cast<std::size_t>(e.unum_ - 1)].push_back(Step {
                2 * e.views_before_ + 1, e.cycle_, stepKind(e.kind_), e.type_, e.views_before_ });
        }
    }
    for (std::vector<Step> & s : steps) {
        // Stable, because analysis steps with the same order_ must stay in the record's order,
        // such as a withdrawal and the naming after it.
        std::stable_sort(
            s.begin(), s.end(), [](const Step & a, const Step & b) { return a.order_ < b.order_; });
    }
    return steps;
}

/*!
  Per view index i, the analysed steps that end at views before i: the steps of a search
  from view s up to and with view n are at[n + 1] - at[s].
*/
std::vector<std::size_t> analysedBefore(const std::vector<ViewSample> & views)
{
    // One entry more than there are views, so that at[n + 1] exists for the last view. The first
    // two stay 0, since no step ends at the first view: three views with both steps analysed give
    // 0, 0, 1, 2.
    std::vector<std::size_t> at(views.size() + 1, 0);
    for (std::size_t i = 1; i < views.size(); ++i) {
        at[i + 1] = at[i] + (isAnalysedStep(views[i - 1], views[i]) ? 1 : 0);
    }
    return at;
}

//! Builds one story, step by step.
class StoryBuilder {
private:
    OpponentStory & M_story;
    const TruthFile * M_truth;
    const std::vector<std::size_t> & M_analysed;
    std::size_t M_search_start = 0;

public:
    StoryBuilder(
        OpponentStory & story, const TruthFile * truth, const std::vector<std::size_t> & analysed)
        : M_story(story)
        , M_truth(truth)
        , M_analysed(analysed)
    {
        M_story.states_.push_back(TypeState { 0, 0, TypeState::DEFAULT, vorsk::Hetero_Default });
    }

    void take(const Step & s)
    {
        switch (s.kind_) {
        case Step::ANNOUNCED:
            // Has to come before open(), which puts another state behind or in place of the NAMED
            // one that giveUpName looks for.
            giveUpName(s.cycle_, false);
            open(s.cycle_, TypeState::SEARCHING, -1, Verdict::UNJUDGED);
            M_search_start = s.view_;
            break;
        case Step::NAMED:
            name(s);
            break;
        case Step::WITHDRAWN:
            giveUpName(s.cycle_, true);
            M_story.withdrawals_.push_back(s.cycle_);
            open(s.cycle_, TypeState::SEARCHING, -1, Verdict::UNJUDGED);
            // The step that ended in the view of the withdrawal belongs to the old search, so the
            // new one counts from the next view on.
            M_search_start = s.view_ + 1;
            break;
        case Step::RESTARTED:
            // A restart opens no state and leaves M_search_start alone, so the count of the next
            // naming runs on across it.
            M_story.restarts_.push_back(s.cycle_);
            break;
        }
    }

    void finish(const std::int64_t end_cycle, const std::vector<int> & candidates)
    {
        TypeState & last = M_story.states_.back();
        last.to_ = std::max(end_cycle, last.from_);
        // Only a default type held to the end is judged; one cut short by a later step stays
        // unjudged.
        if (last.kind_ == TypeState::DEFAULT) {
            last.verdict_ = judge(last.type_, end_cycle, true);
        }
        if (last.kind_ == TypeState::SEARCHING) {
            M_story.candidates_ = candidates;
        }
        for (const Naming & n : M_story.namings_) {
            M_story.wrong_namings_ += n.verdict_ == Verdict::WRONG ? 1 : 0;
            if (n.verdict_ == Verdict::RIGHT && M_story.first_right_cycle_ < 0) {
                M_story.first_right_cycle_ = n.cycle_;
                M_story.first_right_analysed_ = static_cast<long long>(n.analysed_);
            }
        }
    }

private:
    //! The verdict on believing type at cycle; the flat truth holds only after his last
    //! announced substitution.
    Verdict judge(const int type, const std::int64_t cycle, const bool at_end) const
    {
        const int unum = M_story.unum_;
        if (!M_truth) {
            return Verdict::UNJUDGED;
        }
        int truth = TruthFile::UNKNOWN;
        // With stamps the cycle alone decides. With a flat type and announcements at 3000 and
        // 4500, a naming at 3100 stays unjudged and one at 4600 is compared.
        if (M_truth->stamped(unum)) {
            truth = M_truth->typeAt(unum, cycle);
        } else if (at_end || M_story.announced_.empty() || M_story.announced_.back() <= cycle) {
            truth = M_truth->type(unum);
        }
        if (truth == TruthFile::UNKNOWN) {
            return Verdict::UNJUDGED;
        }
        return truth == type ? Verdict::RIGHT : Verdict::WRONG;
    }

    int truthAt(const std::int64_t cycle) const
    {
        if (!M_truth) {
            return TruthFile::UNKNOWN;
        }
        return M_truth->stamped(M_story.unum_) ? M_truth->typeAt(M_story.unum_, cycle)
                                               : M_truth->type(M_story.unum_);
    }

    void name(const Step & s)
    {
        Naming n;
        n.cycle_ = s.cycle_;
        n.type_ = s.type_;
        // Both indexes are clamped, start to view, so the unsigned difference cannot wrap. A
        // search begun at view 3 and named at view 10 gives at[11] - at[3], the analysed steps
        // that end at views 3 to 10.
        const std::size_t view = std::min(s.view_ + 1, M_analysed.size() - 1);
        const std::size_t start = std::min(M_search_start, view);
        n.analysed_ = M_analysed[view] - M_analysed[start];
        n.verdict_ = judge(s.type_, s.cycle_, false);
        // truthAt does not look at the announcements, so it is asked only once judge has found the
        // truth usable.
        n.truth_ = n.verdict_ == Verdict::UNJUDGED ? -1 : truthAt(s.cycle_);
        M_story.namings_.push_back(n);
        open(s.cycle_, TypeState::NAMED, s.type_, n.verdict_);
    }

    //! The name held (if any) ends here.
    void giveUpName(const std::int64_t cycle, const bool withdrawn)
    {
        if (M_story.states_.back().kind_ == TypeState::NAMED && !M_story.namings_.empty()) {
            M_story.namings_.back().until_ = cycle;
            M_story.namings_.back().withdrawn_ = withdrawn;
        }
    }

    void open(
        const std::int64_t cycle, const TypeState::Kind kind, const int type, const Verdict verdict)
    {
        TypeState & last = M_story.states_.back();
        // A cycle before the start of the last state is moved up to it, so spans do not overlap or
        // run backwards.
        const std::int64_t from = std::max(cycle, last.from_);
        if (from == last.from_) {
            // Nothing held for a whole cycle: the newer state takes its place.
            last = TypeState { from, from, kind, type, verdict };
            return;
        }
        // Written before push_back, which may move the states and leave last dangling.
        last.to_ = from;
        M_story.states_.push_back(TypeState { from, from, kind, type, verdict });
    }
};

} // namespace

std::array<OpponentStory, TEAM_SIZE> opponentStories(
    const MatchRecord & record, const TruthFile * truth, const std::int64_t end_cycle)
{
    const std::vector<std::size_t> analysed = analysedBefore(record.views_);
    const std::array<std::vector<Step>, TEAM_SIZE> steps = stepsOf(record);
    std::array<OpponentStory, TEAM_SIZE> stories;
    for (std::size_t u = 0; u < stories.size(); ++u) {
        OpponentStory & story = stories[u];
        story.unum_ = static_cast<int>(u + 1);
        for (const Step & s : steps[u]) {
            if (s.kind_ == Step::ANNOUNCED) {
                story.announced_.push_back(s.cycle_);
            }
        }
        StoryBuilder builder(story, truth, analysed);
        for (const Step & s : steps[u]) {
            builder.take(s);
        }
        builder.finish(end_cycle, record.final_candidates_[u]);
    }
    return stories;
}

AnalysisTotals totalsOf(const std::array<OpponentStory, TEAM_SIZE> & stories)
{
    AnalysisTotals t;
    for (const OpponentStory & s : stories) {
        t.namings_ += static_cast<int>(s.namings_.size());
        t.wrong_ += s.wrong_namings_;
        t.withdrawals_ += s.withdrawals_.size();
        t.restarts_ += s.restarts_.size();
        t.named_at_end_ += s.end().kind_ == TypeState::NAMED ? 1 : 0;
        // Includes a default type judged right, so this can exceed named_at_end_.
        t.right_at_end_ += s.end().verdict_ == Verdict::RIGHT ? 1 : 0;
    }
    return t;
}

} // namespace vorsk_report
