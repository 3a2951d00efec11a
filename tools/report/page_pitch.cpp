// The match page: the pitch to scale (the ball, the teams' shape, the goals) and running.
#include "page_builder.h"
#include "page_style.h"

#include <algorithm>
#include <cmath>

namespace vorsk_report {

namespace {

constexpr double PITCH_SCALE = 5.0; //!< pixels per metre
// Pixels of room around the pitch. It has to hold the goals, which fieldLines draws 2 m behind the
// goal lines: 2.0 * 5 = 10 px, within these 12.
constexpr double PITCH_MARGIN = 12.0;

// Names a half from its 0-based index. Indexes below the number of normal halves count as halves,
// and the rest restart at 1 as extra time. With 3000 cycles a half and 6000 normal cycles there
// are two normal halves, so index 1 gives "Half 2" and index 2 gives "Extra time 1".
std::string halfName(const HalfPicture & h, const MatchFacts & f)
{
    // Integer division drops a part half. The test avoids a division by zero, falling back to one
    // normal half, and the clamp keeps the quotient at 1 or more and small enough for the cast to
    // int.
    const int normal_halves = f.half_cycles_ > 0
        ? static_cast<int>(std::clamp<std::int64_t>(f.normal_cycles_ / f.half_cycles_, 1, 1000))
        : 1;
    return h.half_ < normal_halves ? "Half " + std::to_string(h.half_ + 1)
                                   : "Extra time " + std::to_string(h.half_ - normal_halves + 1);
}

} // namespace

// Writes the whole section in page order: the legend, the goals of the match, then a heat map and
// a shape chart side by side for each half. The goals come from the findings, not from the halves,
// so they are drawn even when no view during play on exists.
void ReportPage::pitchSection()
{
    M_w.raw("<section id=\"pitch\">\n<h2>The pitch, to scale</h2>\n<p>During play on: where "
            "the ball was (brighter cells: more often), and each player's mean position. ")
        .text(name(vorsk::LEFT))
        .raw(" plays from the left, ")
        .text(name(vorsk::RIGHT))
        .raw(" from the right; <span><i class=\"sw ours\"></i>")
        .text(name(M_facts.our_side_))
        .raw("</span> <span><i class=\"sw theirs\"></i>")
        .text(name(theirSide()))
        .raw("</span>.</p>\n");
    goalPitch();
    const std::vector<HalfPicture> halves = halfPictures(M_rec.views_, M_facts.half_cycles_);
    if (halves.empty()) {
        M_w.raw("<p>No view during play on.</p>\n");
    }
    for (const HalfPicture & h : halves) {
        M_w.raw("<h3>")
            .text(halfName(h, M_facts))
            .raw(" (cycles ")
            .num(h.first_cycle_)
            .raw("-")
            .num(h.last_cycle_)
            .raw(")</h3>\n<div class=\"charts\">\n");
        heatMap(h);
        shape(h);
        M_w.raw("</div>\n");
    }
    M_w.raw("</section>\n");
}

// Turns metres from the centre spot into pixels from the drawing's left edge. The left goal line
// (-FIELD_HALF_LENGTH) lands on PITCH_MARGIN, and 0 lands on half the width that openPitch
// computes. Both must use the same margin and scale, or the markers drift off the lines.
double ReportPage::px(const double x) const
{
    return PITCH_MARGIN + (x + FIELD_HALF_LENGTH) * PITCH_SCALE;
}

// The same for the other axis, without a flip: SVG's y grows downwards, so a larger y in the log
// is lower on the page.
double ReportPage::py(const double y) const
{
    return PITCH_MARGIN + (y + FIELD_HALF_WIDTH) * PITCH_SCALE;
}

// Starts a pitch drawing and leaves both the figure and the svg element open. The caller adds its
// markers and must then write the closing svg tag, a caption and the closing figure tag, as
// goalPitch, heatMap and shape do.
void ReportPage::openPitch(const char * cls, const std::string & id, const std::string & label)
{
    const double w = 2 * (PITCH_MARGIN + FIELD_HALF_LENGTH * PITCH_SCALE);
    const double h = 2 * (PITCH_MARGIN + FIELD_HALF_WIDTH * PITCH_SCALE);
    M_w.raw("<figure>");
    M_w.openSvg(w, h, cls, id, label);
    // SVG paints in document order, so the grass must come before the lines, and both before the
    // caller's markers.
    M_w.rect(0, 0, w, h, "field");
    fieldLines();
}

// Draws the markings in metres through px and py: outline, halfway line, centre circle, then the
// two ends. Their class has no fill, so a later box does not cover an earlier one.
void ReportPage::fieldLines()
{
    const double hl = FIELD_HALF_LENGTH;
    const double hw = FIELD_HALF_WIDTH;
    // Takes two corners whose x may come in either order, because mirroring by side swaps them.
    // The right penalty area runs from hl back to hl - 16.5, and an SVG rect must not have a
    // negative width. The y values are not sorted, so y0 has to be the smaller.
    const auto box = [this](const double x0, const double y0, const double x1, const double y1) {
        M_w.rect(px(std::min(x0, x1)), py(y0), std::fabs(x1 - x0) * PITCH_SCALE,
            (y1 - y0) * PITCH_SCALE, "fline");
    };
    box(-hl, -hw, hl, hw);
    M_w.line(px(0), py(-hw), px(0), py(hw), "fline");
    M_w.raw("<circle cx=\"")
        .num(px(0))
        .raw("\" cy=\"")
        .num(py(0))
        .raw("\" r=\"")
        .num(9.15 * PITCH_SCALE)
        .raw("\" class=\"fline\"/>");
    // A side of -1 mirrors the same measures to the left end. The three boxes are the penalty
    // area, the goal area and the goal itself, which lies outside the pitch (hl + 2.0).
    for (const double side : { -1.0, 1.0 }) {
        box(side * hl, -20.16, side * (hl - 16.5), 20.16);
        box(side * hl, -9.16, side * (hl - 5.5), 9.16);
        box(side * hl, -7.01, side * (hl + 2.0), 7.01);
    }
}

// Draws one marker per goal with a known scorer. Without goals it writes nothing, not even a
// heading. A goal with an unknown scorer has no place of a last touch to show and is left out.
void ReportPage::goalPitch()
{
    if (M_find.goals_.empty()) {
        return;
    }
    M_w.raw("<h3>Where the goals were shot from</h3>\n<div class=\"charts\">\n");
    openPitch("pitch goals", "goal-pitch",
        "where each goal was shot from; the goals are listed in the match's facts");
    for (const Goal & g : M_find.goals_) {
        if (g.scorer_known_) {
            // The clamp bounds the coordinates before they reach the drawing: an x of 75 m is
            // drawn as 60.
            goalMarker(g, px(std::clamp<double>(g.x_, -60.0, 60.0)),
                py(std::clamp<double>(g.y_, -40.0, 40.0)));
        }
    }
    M_w.raw("</svg><figcaption>Each goal at the ball's place when its scorer last touched it, "
            "with his number</figcaption></figure>\n</div>\n");
}

// Draws a rectangle for each grid cell the ball was seen in, its opacity relative to the fullest
// cell of this half. Equal brightness in two halves therefore need not mean equal counts; the
// tooltip gives the share of the half's views instead.
void ReportPage::heatMap(const HalfPicture & h)
{
    openPitch("pitch heatmap", "heat-" + std::to_string(h.half_ + 1),
        "where the ball was in half " + std::to_string(h.half_ + 1));
    // The floor of 1 keeps the opacity's division defined when all counts are 0. The cells must
    // not be empty, since the result of max_element is dereferenced.
    const int most = std::max(1, *std::max_element(h.ball_cells_.begin(), h.ball_cells_.end()));
    const double cw = 2 * FIELD_HALF_LENGTH / HEAT_COLS;
    const double ch = 2 * FIELD_HALF_WIDTH / HEAT_ROWS;
    for (int r = 0; r < HEAT_ROWS; ++r) {
        for (int c = 0; c < HEAT_COLS; ++c) {
            // Cells are stored row by row: column 3 of row 2 is at 2 * HEAT_COLS + 3.
            const int n = h.ball_cells_[static_cast<std::size_t>(r * HEAT_COLS + c)];
            if (n == 0) {
                continue;
            }
            M_w.raw("<rect x=\"")
                .num(px(-FIELD_HALF_LENGTH + c * cw))
                .raw("\" y=\"")
                .num(py(-FIELD_HALF_WIDTH + r * ch))
                .raw("\" width=\"")
                .num(cw * PITCH_SCALE)
                .raw("\" height=\"")
                .num(ch * PITCH_SCALE)
                .raw("\" class=\"heat\" fill-opacity=\"")
                .num(0.15 + 0.8 * n / most, 2)
                .raw("\"><title>")
                .num(100.0 * n / std::max(h.views_, 1))
                .raw("% of play on</title></rect>");
        }
    }
    M_w.raw("</svg><figcaption>The ball</figcaption></figure>\n");
}

// Marks each player's mean position with his number. The arrays hold our players first and then
// the opponents, TEAM_SIZE of each, so the index gives both side and number: index TEAM_SIZE is
// the opponents' number 1.
void ReportPage::shape(const HalfPicture & h)
{
    openPitch("pitch shape", "shape-" + std::to_string(h.half_ + 1),
        "the teams' mean positions in half " + std::to_string(h.half_ + 1));
    for (std::size_t i = 0; i < h.seen_.size(); ++i) {
        // A player not seen in this half has no mean; drawing him would put a marker where he
        // never was.
        if (h.seen_[i] == 0) {
            continue;
        }
        const bool ours = i < static_cast<std::size_t>(TEAM_SIZE);
        const int unum = static_cast<int>(i % TEAM_SIZE) + 1;
        const double cx = px(h.mean_x_[i]);
        const double cy = py(h.mean_y_[i]);
        M_w.raw("<g class=\"shape-marker ")
            .raw(ours ? "ours" : "theirs")
            .raw("\"><title>")
            .text(ours ? "our" : "their")
            .raw(" #")
            .num(unum)
            .raw(" mean (")
            .num(h.mean_x_[i])
            .raw(", ")
            .num(h.mean_y_[i])
            .raw(")</title><circle cx=\"")
            .num(cx)
            .raw("\" cy=\"")
            .num(cy)
            .raw("\" r=\"9\"/>")
            .label(cx, cy + 4.0, ours ? "ours-label" : "theirs-label", std::to_string(unum))
            .raw("</g>");
    }
    M_w.raw("</svg><figcaption>Mean positions</figcaption></figure>\n");
}

// Looks up a type's real top speed. An unknown (negative) or unlisted type gives 0.0, which
// runningRow takes as "no value" and which cannot raise the maximum in runningSection.
double ReportPage::realSpeed(const int type) const
{
    const std::vector<double> & v = M_facts.real_speed_max_;
    return (type >= 0 && static_cast<std::size_t>(type) < v.size())
        ? v[static_cast<std::size_t>(type)]
        : 0.0;
}

// Writes one table per team. The figures of both are scanned first, because the bars of both
// tables share one scale and can be compared across teams.
void ReportPage::runningSection()
{
    const std::array<RunningFigures, ALL_PLAYERS> figures = runningFigures(M_rec.views_);
    // The starting values keep both divisors in runningRow above zero when nobody moved.
    double longest = 1.0;
    double fastest = 0.1;
    for (const RunningFigures & f : figures) {
        longest = std::max(longest, f.distance_);
        // The types' real speeds count too, so that runningRow's mark for one stays within the
        // bar's 100 px.
        fastest = std::max({ fastest, f.top_speed_, realSpeed(f.top_speed_type_) });
    }
    M_w.raw("<section id=\"running\">\n<h2>Running</h2>\n<p>Distance covered and top speed "
            "reached during play on (a move of more than ")
        .num(PLACED_MOVE)
        .raw(" m in one cycle counts as the referee placing the player), beside the real top "
             "speed of the type the player had then (an opponent's as the default analysis "
             "named it).</p>\n<div class=\"charts\">\n");
    for (const bool ours : { true, false }) {
        M_w.raw("<div class=\"wide\"><table class=\"running\"><tr><th colspan=\"5\">")
            .text(name(ours ? M_facts.our_side_ : theirSide()))
            .raw("</th></tr><tr><th>#</th><th>Type</th><th>Distance (m)</th><th>Top speed "
                 "(m/cycle)</th><th>Real top speed of the type</th></tr>\n");
        for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
            runningRow(figures[static_cast<std::size_t>((ours ? 0 : TEAM_SIZE) + unum - 1)], unum,
                longest, fastest);
        }
        M_w.raw("</table></div>\n");
    }
    M_w.raw("</div>\n</section>\n");
}

// Writes a player's row. The longest distance and the highest speed fill 100 of the 150 px,
// leaving the rest for the figure: 5000 m with a longest of 10000 m is a bar of 50 px.
void ReportPage::runningRow(
    const RunningFigures & f, const int unum, const double longest, const double fastest)
{
    const double real = realSpeed(f.top_speed_type_);
    M_w.raw("<tr><td>")
        .num(unum)
        .raw("</td><td>")
        .text(typeText(f.top_speed_type_))
        .raw("</td><td>");
    M_w.openSvg(150, 16, "running-bar")
        .rect(0, 2, 100.0 * f.distance_ / longest, 12, "distbar")
        .label(120, 12, "tick", std::to_string(std::lround(f.distance_)))
        .raw("</svg></td><td>");
    M_w.openSvg(150, 16, "running-bar").rect(0, 2, 100.0 * f.top_speed_ / fastest, 12, "speedbar");
    if (real > 0.0) {
        M_w.line(100.0 * real / fastest, 0, 100.0 * real / fastest, 16, "realspeed");
    }
    M_w.raw("<text x=\"125\" y=\"12\" class=\"tick\">")
        .num(f.top_speed_, 3)
        .raw("</text></svg></td><td class=\"n\">");
    if (real > 0.0) {
        M_w.num(real, 3);
    } else {
        M_w.raw("&#8212;");
    }
    M_w.raw("</td></tr>\n");
}

} // namespace vorsk_report
