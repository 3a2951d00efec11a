// The match page: what each type analysis made of each opponent over the match.
#include "page_builder.h"
#include "truth_file.h"

#include <algorithm>
#include <cmath>

namespace vorsk_report {

namespace {

// The index is shared with M_find.stories_ and M_find.runs_: 0 is the default analysis, 1 the
// precise one.
const char * const ANALYSES[] = { "default", "precise" };
//! Rows of the history table per opponent and analysis; the counts tell the rest.
constexpr std::size_t HISTORY_ROWS = 30;

// Only a NAMED state is split by verdict; a default type judged right or wrong keeps the default
// colour, and the strip tells its verdict in the text alone.
const char * stateClass(const TypeState & s)
{
    switch (s.kind_) {
    case TypeState::DEFAULT:
        return "s-default";
    case TypeState::SEARCHING:
        return "s-searching";
    case TypeState::NAMED:
        break;
    }
    return s.verdict_ == Verdict::RIGHT ? "s-right"
        : s.verdict_ == Verdict::WRONG  ? "s-wrong"
                                        : "s-unjudged";
}

const char * verdictWord(const Verdict v)
{
    return v == Verdict::RIGHT ? " (right)" : v == Verdict::WRONG ? " (wrong)" : "";
}

std::string stateText(const TypeState & s)
{
    switch (s.kind_) {
    case TypeState::DEFAULT:
        return std::string("the default type, no substitution heard of") + verdictWord(s.verdict_);
    case TypeState::SEARCHING:
        return "not named";
    case TypeState::NAMED:
        break;
    }
    return "named type " + std::to_string(s.type_) + verdictWord(s.verdict_);
}

//! A span of the strip as drawn: states too short for a pixel of their own are merged.
struct DrawnSpan {
    double x0_ = 0.0;
    double x1_ = 0.0;
    std::int64_t from_ = 0;
    std::int64_t to_ = 0;
    const char * cls_ = "";
    std::string text_;
    int states_ = 1;
    // Set once a merged state was a wrong naming, so that merging cannot hide it.
    bool wrong_ = false;
};

// Folds a state into the span before it while that span, measured from its own left edge, stays
// under one pixel. With a span from 200.0, states ending at 200.3 and 200.6 share it, and one
// ending at 201.4 starts its own at 200.6. The states must be consecutive and in order, as
// StoryBuilder leaves them.
std::vector<DrawnSpan> drawnSpans(const std::vector<TypeState> & states, const Scale & x)
{
    std::vector<DrawnSpan> out;
    for (const TypeState & s : states) {
        const double x0 = x(double(s.from_));
        const double x1 = x(double(s.to_));
        const bool wrong = s.kind_ == TypeState::NAMED && s.verdict_ == Verdict::WRONG;
        if (!out.empty() && x1 - out.back().x0_ < 1.0) {
            DrawnSpan & d = out.back();
            d.x1_ = x1;
            d.to_ = s.to_;
            d.wrong_ = d.wrong_ || wrong;
            ++d.states_;
            continue;
        }
        out.push_back(DrawnSpan { x0, x1, s.from_, s.to_, stateClass(s), stateText(s), 1, wrong });
    }
    return out;
}

} // namespace

// The flat type, with no cycle taken into account, or UNKNOWN when there is no truth file.
int ReportPage::truth(const int unum) const
{
    return M_in.truth_ ? M_in.truth_->type(unum) : TruthFile::UNKNOWN;
}

// Writes nothing for an unjudged belief, so callers can pass whatever verdict they hold.
void ReportPage::verdictMark(const Verdict v)
{
    if (v == Verdict::RIGHT) {
        M_w.raw(" <span class=\"right\">&#10003; right</span>");
    } else if (v == Verdict::WRONG) {
        M_w.raw(" <span class=\"wrong\">&#10007; wrong</span>");
    }
}

void ReportPage::opponentSection()
{
    M_w.raw("<section id=\"opponent-types\">\n<h2>The opponents' types</h2>\n<p>Both analyses "
            "ran over the same log. A substituted opponent's type is unknown until the analysis "
            "has ruled out all types but one; it may give a name up again when he moves as that "
            "type cannot, and start again when every type is ruled out. Every naming is judged "
            "against his true type at its cycle, where one is given.</p>\n");
    analysisSummary();
    M_w.raw("<div class=\"wide\"><table class=\"opponents\"><tr><th>#</th><th>True type</th>"
            "<th>Default analysis</th><th>Precise analysis</th></tr>\n");
    for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
        opponentRow(unum);
    }
    M_w.raw("</table></div>\n<h3>Over the match</h3>\n");
    namingStrip();
    M_w.raw("<p class=\"legend\"><span><i class=\"sw s-default\"></i>default type (no "
            "substitution heard of)</span><span><i class=\"sw s-searching\"></i>not named</span>"
            "<span><i class=\"sw s-right\"></i>named, right</span><span><i class=\"sw "
            "s-wrong\"></i>named, wrong</span><span><i class=\"sw s-unjudged\"></i>named, no "
            "truth to judge by</span><span>| restart</span><span>&#10005; name given "
            "up</span></p>\n");
    historyTable();
    M_w.raw("<h3>Types left while searching</h3>\n<p class=\"legend\"><span><i class=\"sw "
            "default-run\"></i>default analysis</span><span><i class=\"sw precise-run\"></i>"
            "precise analysis (dashed)</span><span>x: analysed cycles since the substitution (log "
            "scale); y: types left</span></p>\n<div class=\"charts\">\n");
    for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
        // The default analysis decides whether an opponent gets a chart; the precise runs are
        // drawn into the same figure.
        if (lastRunOf(M_find.runs_[0], unum)) {
            candidateChart(unum);
        }
    }
    M_w.raw("</div>\n</section>\n");
}

void ReportPage::analysisSummary()
{
    M_w.raw("<ul id=\"opponent-summary\">\n");
    for (std::size_t a = 0; a < 2; ++a) {
        const AnalysisTotals t = totalsOf(M_find.stories_[a]);
        M_w.raw("<li><strong>")
            .raw(a == 0 ? "Default" : "Precise")
            .raw(" analysis</strong>: ")
            .num(t.namings_)
            .raw(" namings, ");
        // Without true types no naming was compared, and a count of 0 wrong would read as a
        // result.
        if (M_in.truth_) {
            M_w.raw(t.wrong_ > 0 ? "<span class=\"wrong\">" : "<span>")
                .num(t.wrong_)
                .raw(" wrong at any time</span>, ");
        } else {
            M_w.raw("not judged (no true types given), ");
        }
        M_w.num(static_cast<long long>(t.withdrawals_))
            .raw(" given up again, ")
            .num(static_cast<long long>(t.restarts_))
            .raw(" restarts; named at the end: ")
            .num(t.named_at_end_)
            .raw(" of ")
            .num(TEAM_SIZE)
            .raw(".</li>\n");
    }
    M_w.raw("</ul>\n");
}

void ReportPage::storyCell(const OpponentStory & s)
{
    const TypeState & end = s.end();
    M_w.raw("<td>");
    if (end.kind_ == TypeState::NAMED) {
        // StoryBuilder opens a NAMED state right after storing its naming, so the last naming is
        // the one still held.
        const Naming & n = s.namings_.back();
        M_w.raw("type ")
            .num(end.type_)
            .raw(" at cycle ")
            .num(n.cycle_)
            .raw(", after ")
            .num(static_cast<long long>(n.analysed_))
            .raw(" analysed cycles");
        verdictMark(end.verdict_);
    } else if (end.kind_ == TypeState::SEARCHING) {
        M_w.raw("not named at the end; types still possible: ");
        for (std::size_t i = 0; i < s.candidates_.size(); ++i) {
            const int t = s.candidates_[i];
            M_w.raw(i == 0 ? "" : ", ").num(t);
            // The binary search needs types_lost_ in ascending order.
            if (std::binary_search(M_find.types_lost_.begin(), M_find.types_lost_.end(), t)) {
                M_w.raw(" (its description never arrived)");
            }
        }
        if (s.candidates_.empty()) {
            M_w.raw("none");
        }
    } else {
        M_w.raw(s.announced_.empty() ? "no substitution announcement received: " : "")
            .raw("the default type ")
            .num(end.type_)
            .raw(" is taken");
        verdictMark(end.verdict_);
    }
    // The note is for stories that the line above cannot tell. One naming after an announcement
    // gives 1 and no note; one naming and one restart give 2 and a note. A naming without an
    // announcement gets one in any case.
    const bool eventful = s.namings_.size() + s.withdrawals_.size() + s.restarts_.size() > 1
        || (s.announced_.empty() && !s.namings_.empty());
    if (eventful) {
        M_w.raw("<br><span class=\"note\">");
        if (s.announced_.empty()) {
            M_w.raw("no substitution announced; ");
        }
        M_w.raw("named ")
            .num(static_cast<long long>(s.namings_.size()))
            .raw(s.namings_.size() == 1 ? " time" : " times");
        if (M_in.truth_) {
            M_w.raw(" (").num(s.wrong_namings_).raw(" wrong)");
        }
        M_w.raw(", given up ")
            .num(static_cast<long long>(s.withdrawals_.size()))
            .raw(", restarted ")
            .num(static_cast<long long>(s.restarts_.size()));
        if (s.first_right_cycle_ >= 0) {
            M_w.raw("; first right at cycle ").num(s.first_right_cycle_);
        }
        M_w.raw("</span>");
    }
    M_w.raw("</td>");
}

void ReportPage::opponentRow(const int unum)
{
    M_w.raw("<tr><td>").num(unum).raw("</td><td>");
    // Tested first because UNKNOWN also covers a missing truth file; the branches below use
    // M_in.truth_ directly.
    if (truth(unum) == TruthFile::UNKNOWN) {
        M_w.raw("&#8212;");
    } else if (M_in.truth_->stamped(unum)) {
        const TruthFile::History & h = M_in.truth_->history(unum);
        // An entry holds the cycle first and the type second, the reverse of how it is written
        // out.
        for (std::size_t i = 0; i < h.size(); ++i) {
            M_w.raw(i == 0 ? "" : ", ").num(h[i].second).raw(" from cycle ").num(h[i].first);
        }
    } else {
        M_w.num(truth(unum));
    }
    M_w.raw("</td>");
    storyCell(M_find.stories_[0][static_cast<std::size_t>(unum - 1)]);
    storyCell(M_find.stories_[1][static_cast<std::size_t>(unum - 1)]);
    M_w.raw("</tr>\n");
}

void ReportPage::namingStrip()
{
    const double row = 10.0;
    // Two rows of 10 and a gap: the rows start 11 apart, so they take up 21 of the 28 pixels and 7
    // are left before the next opponent.
    const double pair = 2 * row + 8.0;
    const double top = 6.0;
    const double h = top + pair * TEAM_SIZE + 24.0;
    // The left 110 pixels are kept for the number and the name of the analysis; the cycles run
    // from there to 24 short of the right edge.
    const Scale x { 0.0, double(M_find.end_cycle_), 110.0, PAGE_WIDTH - 24.0 };
    M_w.openSvg(PAGE_WIDTH, h, "naming-strip", "naming-strip",
        "each opponent's type as each analysis held it over the match; the table of namings "
        "below lists the same");
    axis(x, h - 20.0, top - 2.0);
    for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
        const double y = top + pair * (unum - 1);
        M_w.label(4.0, y + row + 3.0, "cap", "#" + std::to_string(unum));
        for (std::size_t a = 0; a < 2; ++a) {
            const double ya = y + double(a) * (row + 1.0);
            M_w.label(32.0, ya + row - 1.5, "rowlab", ANALYSES[a]);
            stripRow(M_find.stories_[a][static_cast<std::size_t>(unum - 1)], x, ya, row);
        }
    }
    M_w.raw("</svg>\n");
}

// Draws the spans first, then the restarts and the withdrawals, since SVG paints later elements
// over earlier ones and the marks would vanish under the bars.
void ReportPage::stripRow(const OpponentStory & s, const Scale & x, const double y, const double h)
{
    const std::string who = "opponent #" + std::to_string(s.unum_) + ": cycles ";
    for (const DrawnSpan & d : drawnSpans(s.states_, x)) {
        std::string title = who + std::to_string(d.from_) + "-" + std::to_string(d.to_) + ": ";
        title += d.states_ == 1
            ? d.text_
            : std::to_string(d.states_) + " changes of name" + (d.wrong_ ? ", some wrong" : "");
        // The least width of 0.8 keeps a state of a few cycles visible. A merged span has the
        // class of its first state unless a wrong naming is in it, which wins.
        M_w.rect(d.x0_, y, std::max(d.x1_ - d.x0_, 0.8), h,
            d.states_ > 1 && d.wrong_ ? "s-wrong" : d.cls_, {}, title);
    }
    // Restarts come by the hundred in a bad match: one tick per pixel says how many.
    for (std::size_t i = 0; i < s.restarts_.size();) {
        // Restarts at 300.2 and 300.9 share pixel 300 and one tick; one at 301.1 gets the next.
        // Only neighbours are compared, so restarts_ has to be in cycle order.
        const double px0 = std::floor(x(double(s.restarts_[i])));
        std::size_t j = i;
        while (j < s.restarts_.size() && std::floor(x(double(s.restarts_[j]))) == px0) {
            ++j;
        }
        M_w.raw("<line x1=\"")
            .num(px0 + 0.5)
            .raw("\" y1=\"")
            .num(y - 1.0)
            .raw("\" x2=\"")
            .num(px0 + 0.5)
            .raw("\" y2=\"")
            .num(y + h + 1.0)
            .raw("\" class=\"restart\"><title>")
            .text(who + std::to_string(s.restarts_[i]) + "-" + std::to_string(s.restarts_[j - 1])
                + ": " + std::to_string(j - i) + (j - i == 1 ? " restart" : " restarts")
                + " (every type ruled out)")
            .raw("</title></line>");
        i = j;
    }
    // A cross 6 wide and h high in one path: with cx 400, y 6 and h 10 it goes from 397,6 to
    // 403,16, lifts to 403,6 and ends at 397,16.
    for (const std::int64_t c : s.withdrawals_) {
        const double cx = x(double(c));
        M_w.raw("<path d=\"M")
            .num(cx - 3.0)
            .raw(" ")
            .num(y)
            .raw("l6 ")
            .num(h)
            .raw("m0 -")
            .num(h)
            .raw("l-6 ")
            .num(h)
            .raw("\" class=\"withdrawal\"><title>")
            .text(who + std::to_string(c) + ": name given up (he moved as that type cannot)")
            .raw("</title></path>");
    }
}

// Rows are grouped by opponent and analysis, not merged by cycle. Long lists of namings are cut
// and restarts summed up, so a restless match does not swell the page.
void ReportPage::historyTable()
{
    M_w.raw("<details id=\"naming-history\"><summary>Every announcement, naming and withdrawal, "
            "and the restarts</summary>\n<div class=\"wide\"><table class=\"history\"><tr>"
            "<th>#</th><th>Analysis</th><th>Cycle</th><th>What</th></tr>\n");
    // The analysis name goes out as raw markup, so it has to be a plain literal; what goes through
    // text().
    const auto row = [this](const int unum, const char * analysis, const std::int64_t cycle,
                         const std::string & what, const Verdict v) {
        M_w.raw("<tr><td>")
            .num(unum)
            .raw("</td><td>")
            .raw(analysis)
            .raw("</td><td class=\"n\">")
            .num(cycle)
            .raw("</td><td>")
            .text(what);
        verdictMark(v);
        M_w.raw("</td></tr>\n");
    };
    for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
        for (std::size_t a = 0; a < 2; ++a) {
            const OpponentStory & s = M_find.stories_[a][static_cast<std::size_t>(unum - 1)];
            // Announcements are listed once, from the default story, and marked as belonging to
            // both analyses.
            if (a == 0) {
                for (const std::int64_t c : s.announced_) {
                    row(unum, "both", c, "substitution announced", Verdict::UNJUDGED);
                }
            }
            std::size_t listed = 0;
            for (const Naming & n : s.namings_) {
                // Counts before it compares, so HISTORY_ROWS rows get through: of 45 namings 30
                // are listed, and the row after the loop tells of 15 more.
                if (++listed > HISTORY_ROWS) {
                    break;
                }
                // The end of a name is told only when the analysis withdrew it; one ended by a
                // substitution shows through the announcement row.
                row(unum, ANALYSES[a], n.cycle_,
                    "named type " + std::to_string(n.type_) + " after "
                        + std::to_string(n.analysed_) + " analysed cycles"
                        + (n.withdrawn_ ? "; given up at cycle " + std::to_string(n.until_) : ""),
                    n.verdict_);
            }
            if (s.namings_.size() > HISTORY_ROWS) {
                row(unum, ANALYSES[a], s.namings_.back().cycle_,
                    "... " + std::to_string(s.namings_.size() - HISTORY_ROWS)
                        + " more namings, the last of type "
                        + std::to_string(s.namings_.back().type_),
                    s.namings_.back().verdict_);
            }
            // One row stands for all restarts of this analysis, with the cycle of the first.
            if (!s.restarts_.empty()) {
                row(unum, ANALYSES[a], s.restarts_.front(),
                    std::to_string(s.restarts_.size()) + " restarts, the last at cycle "
                        + std::to_string(s.restarts_.back()),
                    Verdict::UNJUDGED);
            }
        }
    }
    M_w.raw("</table></div></details>\n");
}

// Looks through both analyses, so that their lines share one axis. An opponent without counts
// still gives 1.
std::size_t ReportPage::longestRun(const int unum) const
{
    std::size_t n = 1;
    for (const std::vector<CandidateRun> & runs : M_find.runs_) {
        for (const CandidateRun & r : runs) {
            if (r.unum_ == unum) {
                n = std::max(n, r.counts_.size());
            }
        }
    }
    return n;
}

void ReportPage::candidateChart(const int unum)
{
    const double w = 370.0;
    const double h = 150.0;
    // Adding 1 puts cycle 0 at logarithm 0, the left edge. A longest run of 999 spans 3 decades,
    // so cycle 9 lies a third of the way along, at 34 + 318 / 3 = 140.
    const double max_x = std::log10(1.0 + double(longestRun(unum)));
    // At least one decade, so a run of a few cycles is not stretched over the whole width.
    const Scale lx { 0.0, std::max(max_x, 1.0), 34.0, w - 18.0 };
    const auto x = [&lx](const double k) { return lx(std::log10(1.0 + k)); };
    const int types = std::max(M_facts.player_types_, 1);
    // SVG's y grows downwards, so p0_ is the larger value: no types lie at 126, all of them at 18.
    const Scale y { 0.0, double(types), h - 24.0, 18.0 };
    M_w.raw("<figure>");
    M_w.openSvg(w, h, "candidate-chart", "candidates-" + std::to_string(unum),
        "types left for opponent " + std::to_string(unum)
            + " after each analysed cycle; the table above tells the namings");
    M_w.label(36.0, 12.0, "cap",
        "opponent #" + std::to_string(unum)
            + (truth(unum) != TruthFile::UNKNOWN ? ", true type " + std::to_string(truth(unum))
                                                 : ""));
    for (const double v : { 1.0, double(types) }) {
        M_w.line(lx.p0_, y(v), lx.p1_, y(v), "grid")
            .label(30.0, y(v) + 4.0, "ylab", std::to_string(std::lround(v)));
    }
    // The 0.5 lets the last power of ten through when pow lands a hair below it.
    for (double k = 1.0; k <= std::pow(10.0, lx.d1_) + 0.5; k *= 10.0) {
        M_w.line(x(k), y.p1_, x(k), y.p0_, "grid")
            .label(x(k), h - 8.0, "tick", std::to_string(std::lround(k)));
    }
    M_w.line(lx.p0_, y.p0_, lx.p1_, y.p0_, "axis");
    runLines(M_find.runs_[0], unum, x, y, "default-run", "named");
    runLines(M_find.runs_[1], unum, x, y, "precise-run", "named-precise");
    M_w.raw("</svg></figure>\n");
}

// Draws each run of the opponent as a staircase. The type of x is a template parameter because
// candidateChart passes its log scale as a lambda, which has a type of its own; y is a plain
// Scale.
template <typename X>
void ReportPage::runLines(const std::vector<CandidateRun> & runs, const int unum, const X & x,
    const Scale & y, const char * cls, const char * dot)
{
    const int types = std::max(M_facts.player_types_, 1);
    // Compared by address with the runs in the loop, which therefore has to go by reference; a
    // copy would not match and the latest run would be faded too.
    const CandidateRun * const last = lastRunOf(runs, unum);
    for (const CandidateRun & r : runs) {
        if (r.unum_ != unum) {
            continue;
        }
        // An earlier search of a player substituted again stays in view, faded.
        M_w.openPolyline(&r == last ? std::string(cls) : std::string(cls) + " earlier");
        // Before the first analysed cycle no type is ruled out yet.
        int left = types;
        M_w.point(x(0.0), y(left));
        for (std::size_t k = 0; k < r.counts_.size(); ++k) {
            // counts_[k] is the number left after k + 1 analysed cycles. Points are written only
            // where it changes, two for each corner: 18 types and counts of 18, 18, 15 give a
            // level line to cycle 3, then a drop there to 15.
            if (r.counts_[k] != left) {
                M_w.point(x(double(k + 1)), y(left)).point(x(double(k + 1)), y(r.counts_[k]));
                left = r.counts_[k];
            }
        }
        // Carries the last level on to the end of the run, where no change may have left a point.
        M_w.point(x(double(r.counts_.size())), y(left)).closePolyline();
        // The dot sits at the height of one type left; a negative type means that the run has no
        // name to mark.
        if (r.named_type_ >= 0) {
            M_w.raw("<circle cx=\"")
                .num(x(double(r.counts_.size())))
                .raw("\" cy=\"")
                .num(y(1.0))
                .raw("\" r=\"4\" class=\"")
                .raw(dot)
                .raw("\"><title>named type ")
                .num(r.named_type_)
                .raw(" at cycle ")
                .num(r.named_cycle_)
                .raw("</title></circle>");
        }
    }
}

} // namespace vorsk_report
