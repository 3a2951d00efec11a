// The match page: our team, and what our coach did.
#include "page_builder.h"
#include "page_style.h"

#include <algorithm>
#include <cmath>

namespace vorsk_report {

namespace {

constexpr std::size_t HEARD_POINTS = 240; //!< per series of a condition chart
// Counts the table's rows after equal answers are merged, not the single commands.
constexpr std::size_t ACTIONS_LISTED = 60;

} // namespace

// Writes the section in page order: the strip of types, a condition chart per player, then the
// coach's actions. The charts share one flex container, which is closed before actionsPart starts
// its own blocks.
void ReportPage::ourTeamSection()
{
    M_w.raw("<section id=\"our-team\">\n<h2>Our team: ")
        .text(name(M_facts.our_side_))
        .raw("</h2>\n");
    M_w.raw("<h3>Player types (as the server confirmed them), substitutions and refused "
            "commands</h3>\n");
    typeStrip();
    M_w.raw("<p class=\"legend\"><span>&#9660; substitution</span><span>&#10005; refused "
            "command</span><span>Numbers in the bars are type ids; the table of what the coach "
            "did below lists every substitution and refusal.</span></p>\n");
    M_w.raw("<h3>What our players said of their stamina and recovery</h3>\n<p class=\"legend\">"
            "<span><i class=\"sw stamina\"></i>stamina (of its maximum)</span>"
            "<span><i class=\"sw recovery\"></i>recovery (dashed)</span>"
            "<span>grey dashes: a substitution of the player</span></p>\n<div class=\"charts\">\n");
    for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
        conditionChart(unum);
    }
    M_w.raw("</div>\n");
    actionsPart();
    M_w.raw("</section>\n");
}

// Draws a row per player over the match's cycles, with a band above the rows for refusals. Bars
// are painted before the substitution triangles, as later SVG elements cover earlier ones.
void ReportPage::typeStrip()
{
    const double row = 22.0;
    const double top = 24.0;
    // The room for refusals, the players' rows, and 26 px below for the axis.
    const double h = top + row * TEAM_SIZE + 26.0;
    // Maps cycle 0 to pixel 60, right of the row labels, and the end cycle to 24 px short of the
    // page's width. The marks, the bars and the axis share it, so they line up.
    const Scale x { 0.0, double(M_find.end_cycle_), 60.0, PAGE_WIDTH - 24.0 };
    M_w.openSvg(PAGE_WIDTH, h, "type-strip", "our-types",
        "our players' types over the match, with substitutions and refused commands");
    axis(x, h - 22.0, top - 4.0);
    M_w.label(4.0, 14.0, "cap", "refused");
    for (const Refusal & r : M_rec.refusals_) {
        const double cx = x(double(r.cycle_));
        // A cross 8 px wide centred on the cycle, from y = 6 to 14. It stays above the first row,
        // which starts at 24, since a refusal is not drawn in a player's row.
        M_w.raw("<path d=\"M")
            .num(cx - 4)
            .raw(" 6l8 8M")
            .num(cx + 4)
            .raw(" 6l-8 8\" class=\"refusal\"><title>cycle ")
            .num(r.cycle_)
            .raw(": ")
            .text(r.reply_)
            .raw("</title></path>");
    }
    for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
        // Player 1's row starts at 24 and player 3's at 24 + 22 * 2 = 68. The bar is inset by 2 px
        // above and below, which leaves gaps between rows.
        const double y = top + row * (unum - 1);
        M_w.label(4.0, y + 15.0, "cap", "#" + std::to_string(unum));
        for (const Span & s : ourTypeSpans(M_rec.views_, unum)) {
            const double x0 = x(double(s.from_));
            // A type held for a few cycles would be thinner than a pixel can show, so a bar is at
            // least 0.8 px wide.
            const double w = std::max(x(double(s.to_)) - x0, 0.8);
            M_w.rect(x0, y + 2.0, w, row - 4.0, typeClass(s.value_), {},
                "#" + std::to_string(unum) + " type " + typeText(s.value_) + " from cycle "
                    + std::to_string(s.from_));
            // A narrower bar has no room for the number; its tooltip still names the type.
            if (w > 18.0) {
                M_w.label(x0 + w / 2.0, y + 15.0, typeLabelClass(s.value_), typeText(s.value_));
            }
        }
    }
    for (const Substitution & s : M_rec.substitutions_) {
        if (s.ours_) {
            const double cx = x(double(s.cycle_));
            const double y = top + row * (s.unum_ - 1);
            // A triangle pointing down, its tip at the cycle. It runs from 3 px above the row's
            // top to 3 px below, so it overlaps the bar it changes.
            M_w.raw("<path d=\"M")
                .num(cx - 4)
                .raw(" ")
                .num(y - 3)
                .raw("h8l-4 6z\" class=\"sub\"><title>cycle ")
                .num(s.cycle_)
                .raw(": #")
                .num(s.unum_)
                .raw(" to type ")
                .num(s.type_)
                .raw("</title></path>");
        }
    }
    M_w.raw("</svg>\n");
}

// Draws what one player said of his stamina and recovery. The lowest stamina also goes into the
// drawing's label, so the main finding is there as text for readers who cannot see the lines.
void ReportPage::conditionChart(const int unum)
{
    const double w = 380.0;
    const double h = 120.0;
    const Scale x { 0.0, double(M_find.end_cycle_), 30.0, w - 8.0 };
    // The pixel ends are swapped on purpose: SVG's y grows downwards, so 0 lies at 98 and 1 at 16.
    const Scale y { 0.0, 1.0, h - 22.0, 16.0 };
    const std::vector<Point> stamina = heardSeries(M_rec.heard_, unum, true, HEARD_POINTS);
    std::string label = "stamina and recovery of player " + std::to_string(unum);
    if (!stamina.empty()) {
        // Of several equal minima the first is taken. A value of 0.43 is written as 43 %. The
        // search runs over the same points that are drawn, so the text and the line agree.
        const auto low = std::min_element(stamina.begin(), stamina.end(),
            [](const Point & a, const Point & b) { return a.y_ < b.y_; });
        label += ": stamina lowest " + std::to_string(std::lround(100.0 * low->y_))
            + " % near cycle " + std::to_string(std::lround(low->x_));
    } else {
        label += ": he said nothing of them";
    }
    M_w.raw("<figure>");
    M_w.openSvg(w, h, "condition-chart", "condition-" + std::to_string(unum), label);
    M_w.label(32.0, 11.0, "cap", "#" + std::to_string(unum));
    for (const double v : { 0.0, 0.5, 1.0 }) {
        M_w.line(x.p0_, y(v), x.p1_, y(v), "grid")
            .label(26.0, y(v) + 4.0, "ylab",
                v == 0.5    ? "0.5"
                    : v > 0 ? "1"
                            : "0");
    }
    M_w.line(x.p0_, y.p0_, x.p1_, y.p0_, "axis");
    for (const Substitution & s : M_rec.substitutions_) {
        // Leaves out changes at cycle 0, whose line would fall on the chart's left edge; the type
        // strip does mark them.
        if (s.ours_ && s.unum_ == unum && s.cycle_ > 0) {
            M_w.line(x(double(s.cycle_)), y.p1_, x(double(s.cycle_)), y.p0_, "subline");
        }
    }
    // Drawn after the grid and the substitution lines, so that both curves lie on top of them.
    series(stamina, x, y, "stamina");
    series(heardSeries(M_rec.heard_, unum, false, HEARD_POINTS), x, y, "recovery");
    M_w.label(x.p0_, h - 6.0, "tick", "0")
        .label(x.p1_ - 12.0, h - 6.0, "tick", std::to_string(M_find.end_cycle_));
    M_w.raw("</svg></figure>\n");
}

// Draws one curve through the two scales. An empty series writes no element, and values outside 0
// to 1 are drawn on the nearest limit so that the curve stays inside the grid.
void ReportPage::series(
    const std::vector<Point> & points, const Scale & x, const Scale & y, const char * cls)
{
    if (points.empty()) {
        return;
    }
    M_w.openPolyline(cls);
    for (const Point & p : points) {
        M_w.point(x(p.x_), y(std::clamp(p.y_, 0.0, 1.0)));
    }
    M_w.closePolyline();
}

// Totals per kind of command, without the kinds that got no answer. The kinds' values serve as
// array indexes, so they must run from 0 to KINDS - 1 without gaps.
void ReportPage::actionCounts()
{
    const ActionCounts & c = M_find.action_counts_;
    M_w.raw("<div class=\"wide\"><table class=\"action-counts\"><tr><th>Command</th>"
            "<th>Accepted</th><th>Refused</th></tr>\n");
    for (int k = 0; k < CoachAction::KINDS; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        if (c.accepted_[i] + c.refused_[i] == 0) {
            continue;
        }
        M_w.raw("<tr><td>")
            .raw(actionKindName(static_cast<CoachAction::Kind>(k)))
            .raw("</td><td class=\"n\">")
            .num(c.accepted_[i])
            .raw("</td><td class=\"n\">")
            .num(c.refused_[i])
            .raw("</td></tr>\n");
    }
    M_w.raw("</table></div>\n");
}

// Lists either the refused or the accepted answers in their order. The table's id depends on that
// choice, so a page may call this once for each, or an id would occur twice.
void ReportPage::actionRows(const bool refused)
{
    // The same answer to the same kind of command in one step is one row, with its count:
    // a refused logo comes by the tile.
    struct Row {
        // Points into the findings' list, which must stay unchanged while the rows are in use.
        const CoachAction * action_;
        int times_;
    };
    std::vector<Row> rows;
    for (const CoachAction & a : M_find.actions_) {
        // Accepted logo answers are left out of the list; refused ones stay. Skipped answers do
        // not split a run, because the comparison below looks at the last row kept.
        if (a.accepted_ == refused || (!refused && a.kind_ == CoachAction::LOGO)) {
            continue;
        }
        const CoachAction * last = rows.empty() ? nullptr : rows.back().action_;
        // An answer is compared with the last row alone, which keeps the order: A, A, B, A becomes
        // A twice, B once, A once. The row shows the details of its first answer.
        if (last && last->cycle_ == a.cycle_ && last->stopped_ == a.stopped_
            && last->command_ == a.command_ && last->reply_ == a.reply_) {
            ++rows.back().times_;
        } else {
            rows.push_back(Row { &a, 1 });
        }
    }
    M_w.raw("<div class=\"wide\"><table class=\"actions\" id=\"")
        .raw(refused ? "refusals" : "accepted")
        .raw("\"><tr><th>Cycle</th><th>Times</th><th>Command</th><th>")
        .raw(refused ? "Server's reason</th><th>Reply" : "Reply")
        .raw("</th></tr>\n");
    for (std::size_t i = 0; i < rows.size() && i < ACTIONS_LISTED; ++i) {
        const CoachAction & a = *rows[i].action_;
        M_w.raw("<tr><td class=\"n\">").num(a.cycle_);
        if (a.stopped_ > 0) {
            M_w.raw(" (stopped ").num(a.stopped_).raw(")");
        }
        M_w.raw("</td><td class=\"n\">")
            .num(rows[i].times_)
            .raw("</td><td>")
            .text(a.command_)
            .raw("</td><td>");
        // The extra cell matches the extra heading of the refused table; one without the other
        // would shift the columns.
        if (refused) {
            M_w.text(a.reason_).raw("</td><td>");
        }
        M_w.text(a.reply_).raw("</td></tr>\n");
    }
    M_w.raw("</table></div>\n");
    // The test also keeps the unsigned subtraction from wrapping. With 75 rows, 60 are listed and
    // the line says 15 more.
    if (rows.size() > ACTIONS_LISTED) {
        M_w.raw("<p>... and ")
            .num(static_cast<long long>(rows.size() - ACTIONS_LISTED))
            .raw(" more rows.</p>\n");
    }
}

// Writes the totals, the refusals and the folded list of accepted commands. When the log broke
// off, the sentences about missing answers or refusals are limited to the part that was read, as
// later ones cannot be ruled out.
void ReportPage::actionsPart()
{
    M_w.raw("<h3 id=\"actions\">What the coach did</h3>\n<p class=\"note\">The log holds what "
            "the server sent, not what the coach sent: each command is named from the server's "
            "answer to it (a free-form message's text is not in the log).</p>\n");
    if (M_find.actions_.empty()) {
        M_w.raw("<p>No answer to any command of ours");
        if (M_in.ended_early_) {
            M_w.raw(" in the part of the log that could be read (it ends at cycle ")
                .num(M_facts.last_cycle_)
                .raw(")");
        }
        M_w.raw(".</p>\n");
        // Without answers the tables would have headings and no rows, so the part ends here.
        return;
    }
    actionCounts();
    M_w.raw("<h3>Refused commands</h3>\n");
    if (M_find.action_counts_.refusedTotal() == 0) {
        M_w.raw(M_in.ended_early_ ? "<p>The server refused none of our commands in the part of "
                                    "the log that could be read.</p>\n"
                                  : "<p>The server refused none of our commands.</p>\n");
    } else {
        actionRows(true);
    }
    M_w.raw("<details><summary>Accepted commands, in order</summary>\n");
    actionRows(false);
    M_w.raw("</details>\n");
}

} // namespace vorsk_report
