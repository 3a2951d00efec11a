/*
 * Turns a replay's views, substitutions and heard messages into running figures, pictures per
 * half, type searches, spans and point series. The functions only read their input and keep no
 * state between calls, so they can be called in any order. Views must come in recorded order,
 * because steps are judged from neighbouring views, and a new half or span opens when its value
 * changes. Substitutions are tied to views by index, through the number of views recorded before
 * them.
 */
#include "match_stats.h"

#include <vorsk/coach/player_type_analyzer.h>

#include <algorithm>
#include <cmath>

namespace vorsk_report {

namespace {

using Mode = vorsk::GameMode;

bool isPlayOn(const ViewSample & v)
{
    return v.mode_ == Mode::PlayOn;
}

// The second case covers a stopped clock: the cycle stands still while the stopped count goes up
// by one.
bool consecutive(const ViewSample & prev, const ViewSample & cur)
{
    // Cycles and stopped steps are never negative, so the differences cannot overflow.
    return cur.cycle_ - prev.cycle_ == 1
        || (cur.cycle_ == prev.cycle_ && cur.stopped_ - prev.stopped_ == 1);
}

//! The spot of a player in a view, by index (ours 0..10, theirs 11..21).
const PlayerSpot & spot(const ViewSample & v, const std::size_t i)
{
    return v.players_[i];
}

} // namespace

const char * modeName(const vorsk::GameMode::Type t)
{
    return vorsk::GameMode::kind(t).display_name_;
}

int halfOf(const std::int64_t cycle, const std::int64_t half_cycles)
{
    if (half_cycles <= 0 || cycle <= 0) {
        // Without a half length there is nothing to divide by, so everything falls in half 0.
        return 0;
    }
    // The last cycle of a half still belongs to it: the referee ends it there.
    return static_cast<int>(std::min<std::int64_t>((cycle - 1) / half_cycles, 1000));
}

bool isAnalysedStep(const ViewSample & prev, const ViewSample & cur)
{
    if (!consecutive(prev, cur) || prev.mode_ != cur.mode_ || prev.mode_side_ != cur.mode_side_) {
        return false;
    }
    return vorsk::PlayerTypeAnalyzer::isAnalyzableMode(cur.mode_);
}

std::array<RunningFigures, ALL_PLAYERS> runningFigures(const std::vector<ViewSample> & views)
{
    std::array<RunningFigures, ALL_PLAYERS> figures {};
    for (std::size_t k = 1; k < views.size(); ++k) {
        const ViewSample & prev = views[k - 1];
        const ViewSample & cur = views[k];
        // Stricter than the type analysis's test: the cycle itself must advance, so steps on a
        // stopped clock add neither distance nor counted steps.
        if (cur.cycle_ - prev.cycle_ != 1 || !isPlayOn(prev) || !isPlayOn(cur)) {
            continue;
        }
        for (std::size_t i = 0; i < figures.size(); ++i) {
            const PlayerSpot & a = spot(prev, i);
            const PlayerSpot & b = spot(cur, i);
            if (!a.seen_ || !b.seen_) {
                continue;
            }
            const double move = std::hypot(double(b.x_) - a.x_, double(b.y_) - a.y_);
            // Written as a negation so that a NaN distance is skipped too, instead of spoiling the
            // sum.
            if (!(move <= PLACED_MOVE)) {
                continue;
            }
            RunningFigures & f = figures[i];
            f.distance_ += move;
            ++f.steps_;
            if (move > f.top_speed_) {
                f.top_speed_ = move;
                const std::size_t unum_index = i % TEAM_SIZE;
                f.top_speed_type_ = (i < TEAM_SIZE ? cur.our_types_ : cur.their_types_)[unum_index];
            }
        }
    }
    return figures;
}

// The centre (0, 0) gives column 10 (10.5 cut down) and row 6 (6.5 cut down), so cell 6 * 21 + 10
// = 136.
int heatCell(const double x, const double y)
{
    const auto index = [](const double v, const double half, const int cells) {
        const double t = (v + half) / (2.0 * half) * cells;
        if (!(t > 0.0)) {
            return 0; // also a NaN
        }
        // The upper edge is tested before the cast, since converting a double too large for int is
        // undefined.
        return t >= cells - 1 ? cells - 1 : static_cast<int>(t);
    };
    return index(y, FIELD_HALF_WIDTH, HEAT_ROWS) * HEAT_COLS
        + index(x, FIELD_HALF_LENGTH, HEAT_COLS);
}

std::vector<HalfPicture> halfPictures(
    const std::vector<ViewSample> & views, const std::int64_t half_cycles)
{
    std::vector<HalfPicture> halves;
    for (const ViewSample & v : views) {
        if (!isPlayOn(v)) {
            continue;
        }
        const int half = halfOf(v.cycle_, half_cycles);
        // Compares only with the latest picture, which is enough while cycles do not go back.
        if (halves.empty() || halves.back().half_ != half) {
            halves.emplace_back();
            halves.back().half_ = half;
            halves.back().first_cycle_ = v.cycle_;
        }
        HalfPicture & h = halves.back();
        h.last_cycle_ = v.cycle_;
        ++h.views_;
        ++h.ball_cells_[static_cast<std::size_t>(heatCell(v.ball_x_, v.ball_y_))];
        for (std::size_t i = 0; i < v.players_.size(); ++i) {
            if (v.players_[i].seen_) {
                // The mean fields hold plain sums until the last loop divides them by the seen
                // counts.
                h.mean_x_[i] += v.players_[i].x_;
                h.mean_y_[i] += v.players_[i].y_;
                ++h.seen_[i];
            }
        }
    }
    for (HalfPicture & h : halves) {
        for (std::size_t i = 0; i < h.seen_.size(); ++i) {
            // A player never seen in this half keeps means of 0, so seen_ tells that apart from a
            // real position at the centre.
            if (h.seen_[i] > 0) {
                h.mean_x_[i] /= h.seen_[i];
                h.mean_y_[i] /= h.seen_[i];
            }
        }
    }
    return halves;
}

std::vector<CandidateRun> candidateRuns(const MatchRecord & record)
{
    const std::vector<ViewSample> & views = record.views_;
    std::vector<CandidateRun> runs;
    const std::vector<Substitution> & subs = record.substitutions_;
    for (std::size_t s = 0; s < subs.size(); ++s) {
        if (subs[s].ours_) {
            continue;
        }
        CandidateRun run;
        run.unum_ = subs[s].unum_;
        run.start_cycle_ = subs[s].cycle_;
        // The run stops before the first view that follows the same opponent's next substitution,
        // or at the end of the views.
        std::size_t end = views.size();
        for (std::size_t later = s + 1; later < subs.size(); ++later) {
            if (!subs[later].ours_ && subs[later].unum_ == run.unum_) {
                end = std::min(end, subs[later].views_before_);
                break;
            }
        }
        const std::size_t u = static_cast<std::size_t>(run.unum_ - 1);
        // Starts at 1 at the earliest because each step needs the view before it.
        for (std::size_t i = std::max<std::size_t>(subs[s].views_before_, 1); i < end; ++i) {
            if (isAnalysedStep(views[i - 1], views[i])) {
                // Counted before the naming is checked, so the step that names the type still adds
                // its count.
                run.counts_.push_back(views[i].candidates_[u]);
            }
            if (views[i].their_types_[u] != vorsk::Hetero_Unknown) {
                run.named_type_ = views[i].their_types_[u];
                run.named_cycle_ = views[i].cycle_;
                break;
            }
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

const CandidateRun * lastRunOf(const std::vector<CandidateRun> & runs, const int unum)
{
    const auto it = std::find_if(
        runs.rbegin(), runs.rend(), [unum](const CandidateRun & r) { return r.unum_ == unum; });
    // Points into the caller's vector, so it is valid only while that vector lives and is not
    // reallocated.
    return it == runs.rend() ? nullptr : &*it;
}

namespace {

//! Spans of a value read from each view; a span ends where the next one starts.
template <typename Value>
std::vector<Span> spansOf(const std::vector<ViewSample> & views, Value value)
{
    std::vector<Span> spans;
    for (const ViewSample & v : views) {
        const std::pair<int, int> val = value(v);
        if (!spans.empty()) {
            // Stretches the open span to this view before a new one may start, so neighbours leave
            // no gap. Values A, A, B at cycles 10, 11, 12 give [10, 12) and [12, 13). A change
            // within one stopped cycle leaves an empty span.
            spans.back().to_ = std::max(spans.back().to_, v.cycle_);
        }
        if (spans.empty() || spans.back().value_ != val.first || spans.back().side_ != val.second) {
            spans.push_back(Span { v.cycle_, v.cycle_, val.first, val.second });
        }
    }
    if (!spans.empty()) {
        // The end is exclusive, so the last span must reach one past the last view's cycle to
        // include it.
        spans.back().to_ = nextCycle(views.back().cycle_);
    }
    return spans;
}

} // namespace

std::vector<Span> modeSpans(const std::vector<ViewSample> & views)
{
    return spansOf(views, [](const ViewSample & v) {
        return std::make_pair(static_cast<int>(v.mode_), static_cast<int>(v.mode_side_));
    });
}

std::vector<Span> ourTypeSpans(const std::vector<ViewSample> & views, const int unum)
{
    // An out-of-range number is clamped to the nearest player, which keeps the index inside the
    // array.
    const std::size_t u = static_cast<std::size_t>(std::clamp(unum, 1, TEAM_SIZE) - 1);
    return spansOf(
        views, [u](const ViewSample & v) { return std::make_pair(int(v.our_types_[u]), 0); });
}

std::vector<Point> heardSeries(const std::vector<HeardCondition> & heard, const int unum,
    const bool stamina, const std::size_t max_points)
{
    std::vector<Point> points;
    for (const HeardCondition & h : heard) {
        const float value = stamina ? h.stamina_ : h.recovery_;
        // Negative values are left out, and so is a NaN, as it fails the comparison.
        if (h.unum_ == unum && value >= 0.0f) {
            points.push_back(Point { static_cast<double>(h.cycle_), value });
        }
    }
    // A limit of 0 means no thinning, which also keeps the division below from using it.
    if (points.size() <= max_points || max_points == 0) {
        return points;
    }
    // Equal stretches of cycles, each shown by its mean at its mean cycle.
    const auto [lo, hi] = std::minmax_element(
        points.begin(), points.end(), [](const Point & a, const Point & b) { return a.x_ < b.x_; });
    const double first = lo->x_;
    // The extra 1 counts both end cycles and keeps the width above zero when all points share a
    // cycle. Cycles 1 to 10 in 5 stretches give width 2, so cycle 10 lands in stretch 4, the last.
    const double width = (hi->x_ - first + 1.0) / static_cast<double>(max_points);
    std::vector<Point> means;
    Point sum;
    int n = 0;
    std::size_t bucket = 0;
    const auto flush = [&]() {
        // A stretch without points adds nothing, so fewer than max_points may come back.
        if (n > 0) {
            means.push_back(Point { sum.x_ / n, sum.y_ / n });
        }
        sum = Point();
        n = 0;
    };
    for (const Point & p : points) {
        const std::size_t b = std::min(
            static_cast<std::size_t>(std::max(0.0, (p.x_ - first) / width)), max_points - 1);
        if (b != bucket) {
            flush();
            bucket = b;
        }
        sum.x_ += p.x_;
        sum.y_ += p.y_;
        ++n;
    }
    // The last stretch has no later point to trigger its flush.
    flush();
    return means;
}

} // namespace vorsk_report
