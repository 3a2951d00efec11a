#include "report_page.h"

#include "html_writer.h"
#include "match_stats.h"
#include "truth_file.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace vorsk_report {

namespace {

using Mode = vorsk::GameMode;

constexpr double PAGE_WIDTH = 1180.0;
constexpr double PITCH_SCALE = 5.0; //!< pixels per metre
constexpr double PITCH_MARGIN = 12.0;
constexpr std::size_t HEARD_POINTS = 240; //!< per series of a condition chart
constexpr std::size_t REFUSALS_LISTED = 40;

const char * const STYLE = R"(
body{font:14px/1.4 "DejaVu Sans",Arial,sans-serif;margin:0 auto;max-width:1220px;padding:12px 20px;color:#222;background:#fff}
h1{font-size:26px;margin:8px 0}h2{font-size:19px;margin:26px 0 8px;border-bottom:2px solid #ccd}
h3{font-size:15px;margin:14px 0 6px}
.warning{background:#fff3cd;border:1px solid #e0c36a;padding:6px 10px}
table{border-collapse:collapse;margin:6px 0}td,th{border:1px solid #ccd;padding:3px 8px;text-align:left}
th{background:#eef}td.n{text-align:right}
.facts td:first-child{font-weight:bold;background:#f6f6fb}
.right{color:#1a7f37;font-weight:bold}.wrong{color:#c62828;font-weight:bold}
.legend span{display:inline-block;margin-right:14px}.sw{display:inline-block;width:12px;height:12px;vertical-align:middle;margin-right:4px;border:1px solid #999}
svg{display:block;font:11px "DejaVu Sans",Arial,sans-serif}
.charts{display:flex;flex-wrap:wrap;gap:10px}
figure{margin:0}figcaption{font-size:12px;color:#444}
.axis{stroke:#888;stroke-width:1}.grid{stroke:#e3e3e3;stroke-width:1}.tick{fill:#555;text-anchor:middle}
.ylab{fill:#555;text-anchor:end}.cap{fill:#333;text-anchor:start;font-weight:bold}
.m-playon{fill:#8fd18f}.m-stop{fill:#c8c8c8}.m-ours{fill:#8fb8e8}.m-theirs{fill:#f0a0a0}.m-none{fill:#e8e0c0}
.goal{fill:#222}.foul{fill:#ff9800}.yellow{fill:#ffd600;stroke:#7a6500}.red{fill:#d50000;stroke:#600}
.sub{fill:#333}.refusal{stroke:#c62828;stroke-width:2}
.stamina{fill:none;stroke:#1f77b4;stroke-width:1.5}.recovery{fill:none;stroke:#ff7f0e;stroke-width:1.5}
.subline{stroke:#555;stroke-dasharray:3,3}
.default-run{fill:none;stroke:#444;stroke-width:2}.precise-run{fill:none;stroke:#e67e22;stroke-width:2;stroke-dasharray:6,3}
.earlier{opacity:.4}.named{fill:#444}.named-precise{fill:#e67e22}
.field{fill:#3d8b3d}.fline{fill:none;stroke:#fff;stroke-width:1.5}.heat{fill:#ffeb3b}
.ours circle{fill:#1f77b4;stroke:#fff}.theirs circle{fill:#d62728;stroke:#fff}
.shape-marker text{fill:#fff;font-weight:bold;text-anchor:middle;font-size:11px}
.typelab{fill:#111;text-anchor:middle;font-size:10px}.speedbar{fill:#90caf9}.realspeed{stroke:#000;stroke-width:2}
.distbar{fill:#a5d6a7}
footer{margin:30px 0 10px;color:#666;font-size:12px}
)";

//! A linear map from data to pixels.
struct Scale {
    double d0_, d1_, p0_, p1_;
    double operator()(const double v) const
    {
        return d1_ == d0_ ? p0_ : p0_ + (v - d0_) * (p1_ - p0_) / (d1_ - d0_);
    }
};

const char * modeName(const Mode::Type t)
{
    static const char * const NAMES[] = { "before kick-off", "time over", "play on", "kick-off",
        "kick-in", "free kick", "corner kick", "goal kick", "after goal", "offside", "penalty kick",
        "half time", "pause", "human judge", "foul (charge)", "foul (push)",
        "foul (multiple attackers)", "foul (ball out)", "back pass", "free kick fault",
        "catch fault", "indirect free kick", "penalty setup", "penalty ready", "penalty taken",
        "penalty miss", "penalty score", "penalty on field", "penalty foul", "goalie catch",
        "extended half" };
    const int i = static_cast<int>(t);
    return (i >= 0 && i < static_cast<int>(std::size(NAMES))) ? NAMES[i] : "unknown mode";
}

//! A tick step of 1, 2 or 5 times a power of ten (at least 1) that gives at most `most` ticks.
double tickStep(const double span, const int most)
{
    const double raw = span / std::max(most, 1);
    if (!(raw > 1.0)) {
        return 1.0;
    }
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : { 1.0, 2.0, 5.0 }) {
        if (m * power >= raw) {
            return m * power;
        }
    }
    return 10.0 * power;
}

//! Colours for type ids, told apart well enough for the 18 types of a usual server.
const char * typeColour(const int type)
{
    static const char * const COLOURS[] = { "#e0e0e0", "#8dd3c7", "#ffffb3", "#bebada", "#fb8072",
        "#80b1d3", "#fdb462", "#b3de69", "#fccde5", "#bc80bd", "#ccebc5", "#ffed6f", "#a6cee3",
        "#b2df8a", "#fb9a99", "#fdbf6f", "#cab2d6", "#ffff99", "#1f78b4" };
    if (type < 0) {
        return "#ffffff";
    }
    return COLOURS[static_cast<std::size_t>(type) % std::size(COLOURS)];
}

std::string typeText(const int type)
{
    return type < 0 ? std::string("?") : std::to_string(type);
}

class ReportPage {
private:
    const ReportInput & M_in;
    const MatchRecord & M_rec;
    const MatchFacts & M_facts;
    HtmlWriter & M_w;
    std::vector<CandidateRun> M_default_runs;
    std::vector<CandidateRun> M_precise_runs;
    std::int64_t M_end_cycle;

public:
    ReportPage(const ReportInput & in, HtmlWriter & w)
        : M_in(in)
        , M_rec(*in.main_)
        , M_facts(in.main_->facts_)
        , M_w(w)
        , M_default_runs(candidateRuns(*in.main_))
        , M_precise_runs(candidateRuns(in.precise_ ? *in.precise_ : *in.main_))
        , M_end_cycle(std::max<std::int64_t>({ in.main_->facts_.last_cycle_, 1,
              in.main_->views_.empty() ? 0 : nextCycle(in.main_->views_.back().cycle_) }))
    {
    }

    void write()
    {
        head();
        matchSection();
        ourTeamSection();
        opponentSection();
        pitchSection();
        runningSection();
        M_w.raw("<footer>Made by vorsk_report from ")
            .text(M_in.log_name_)
            .raw(": the log replayed through the coach agent twice, with the default and with the "
                 "precise type analysis.</footer>\n</body>\n</html>\n");
    }

private:
    std::string name(const vorsk::SideID side) const
    {
        const bool ours = (side == M_facts.our_side_)
            || (M_facts.our_side_ == vorsk::NEUTRAL && side == vorsk::RIGHT);
        const std::string & n = ours ? M_facts.our_name_ : M_facts.their_name_;
        return n.empty() ? std::string(ours ? "our team" : "their team") : n;
    }

    bool isOurs(const vorsk::SideID side) const
    {
        return side != vorsk::NEUTRAL
            && (side == M_facts.our_side_
                || (M_facts.our_side_ == vorsk::NEUTRAL && side == vorsk::RIGHT));
    }

    void head()
    {
        const std::string left = name(vorsk::LEFT);
        const std::string right = name(vorsk::RIGHT);
        M_w.raw("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta "
                "charset=\"utf-8\">\n<title>Match report: ")
            .text(left)
            .raw(" ")
            .num(M_facts.score_left_)
            .raw(":")
            .num(M_facts.score_right_)
            .raw(" ")
            .text(right)
            .raw("</title>\n<style>")
            .raw(STYLE)
            .raw("</style>\n</head>\n<body>\n");
        M_w.raw("<h1>")
            .text(left)
            .raw(" ")
            .num(M_facts.score_left_)
            .raw(" : ")
            .num(M_facts.score_right_)
            .raw(" ")
            .text(right)
            .raw("</h1>\n");
        if (M_in.ended_early_) {
            M_w.raw("<p class=\"warning\" id=\"ended-early\">The log ends early, at cycle ")
                .num(M_facts.last_cycle_)
                .raw(": this report shows what could be read up to there.</p>\n");
        } else if (!M_facts.time_over_) {
            M_w.raw("<p class=\"warning\" id=\"no-time-over\">The log stops at cycle ")
                .num(M_facts.last_cycle_)
                .raw(" without the referee's time over.</p>\n");
        }
        if (M_in.unheard_) {
            M_w.raw("<p class=\"warning\">Our team's name in the log cannot be used to replay it, "
                    "so what "
                    "our players said is missing.</p>\n");
        }
        if (M_rec.views_.empty()) {
            M_w.raw("<p class=\"warning\" id=\"no-views\">The log holds no global view of the "
                    "match.</p>\n");
        }
    }

    // ---- the match ----------------------------------------------------------------

    void factRow(const char * what, const std::string & value)
    {
        M_w.raw("<tr><td>").raw(what).raw("</td><td>").text(value).raw("</td></tr>\n");
    }

    static std::string onOff(const bool b) { return b ? "yes" : "no"; }

    void matchSection()
    {
        const MatchFacts & f = M_facts;
        M_w.raw("<section id=\"match\">\n<h2>The match</h2>\n<table class=\"facts\">\n");
        factRow("Teams",
            name(vorsk::LEFT) + " (left) against " + name(vorsk::RIGHT) + " (right); our coach: "
                + (f.our_side_ == vorsk::LEFT         ? "left"
                        : f.our_side_ == vorsk::RIGHT ? "right"
                                                      : "unknown side"));
        factRow(
            "Final score", std::to_string(f.score_left_) + " : " + std::to_string(f.score_right_));
        factRow("Length",
            std::to_string(f.last_cycle_) + " cycles (normal time "
                + std::to_string(f.normal_cycles_) + ", halves of " + std::to_string(f.half_cycles_)
                + ")" + (f.time_over_ ? ", to time over" : ""));
        factRow("Server mode",
            std::string(f.synchronous_ ? "synchronous" : "normal")
                + (f.slow_down_factor_ > 1
                        ? ", slowed down " + std::to_string(f.slow_down_factor_) + " times"
                        : "")
                + "; the coach decided " + std::to_string(f.decisions_) + " times");
        factRow("Player types",
            std::to_string(f.player_types_) + " types; pt_max " + std::to_string(f.pt_max_)
                + " (players of one type), subs_max " + std::to_string(f.subs_max_)
                + " (substitutions after kick-off), allow_mult_default_type "
                + onOff(f.allow_mult_default_type_));
        factRow("Free-form messages",
            std::to_string(f.freeform_count_max_) + " per normal time, up to "
                + std::to_string(f.freeform_msg_size_) + " characters; in play on only "
                + std::to_string(f.freeform_send_period_) + " cycles every "
                + std::to_string(f.freeform_wait_period_));
        M_w.raw("</table>\n<h3>Time line</h3>\n");
        timeline();
        M_w.raw("<p class=\"legend\"><span><i class=\"sw m-playon\" "
                "style=\"background:#8fd18f\"></i>play on</span>"
                "<span><i class=\"sw\" style=\"background:#8fb8e8\"></i>ours: set play, foul, "
                "offside</span>"
                "<span><i class=\"sw\" style=\"background:#f0a0a0\"></i>theirs</span>"
                "<span><i class=\"sw\" style=\"background:#c8c8c8\"></i>stopped</span>"
                "<span>&#9679; goal</span><span style=\"color:#ff9800\">&#9650; foul</span>"
                "<span><i class=\"sw\" style=\"background:#ffd600\"></i>yellow card</span>"
                "<span><i class=\"sw\" style=\"background:#d50000\"></i>red card</span>"
                "<span>Hover for details.</span></p>\n</section>\n");
    }

    const char * modeClass(const Span & s) const
    {
        const Mode::Type t = static_cast<Mode::Type>(s.value_);
        if (t == Mode::PlayOn) {
            return "m-playon";
        }
        const vorsk::SideID side = static_cast<vorsk::SideID>(s.side_);
        if (side == vorsk::NEUTRAL) {
            return "m-stop";
        }
        return isOurs(side) ? "m-ours" : "m-theirs";
    }

    void axis(const Scale & x, const double y, const double top)
    {
        M_w.line(x.p0_, y, x.p1_, y, "axis");
        const double step = tickStep(x.d1_ - x.d0_, 12);
        for (double c = 0.0; c <= x.d1_; c += step) {
            M_w.line(x(c), top, x(c), y, "grid")
                .label(x(c), y + 13, "tick", std::to_string(std::lround(c)));
        }
    }

    void timeline()
    {
        const double h = 96.0;
        const Scale x { 0.0, double(M_end_cycle), 10.0, PAGE_WIDTH - 24.0 };
        M_w.openSvg(PAGE_WIDTH, h, "timeline", "timeline",
            "play modes, goals, fouls and cards over the match");
        axis(x, 66.0, 4.0);
        for (const Span & s : modeSpans(M_rec.views_)) {
            const std::string title = "cycles " + std::to_string(s.from_) + "-"
                + std::to_string(s.to_) + ": " + modeName(static_cast<Mode::Type>(s.value_))
                + (s.side_ == vorsk::NEUTRAL ? ""
                                             : " " + name(static_cast<vorsk::SideID>(s.side_)));
            M_w.rect(x(double(s.from_)), 34.0, std::max(x(double(s.to_)) - x(double(s.from_)), 0.8),
                26.0, modeClass(s), {}, title);
        }
        for (const RefereeCall & c : M_rec.calls_) {
            callMarker(c, x(double(c.cycle_)));
        }
        M_w.raw("</svg>\n");
    }

    void callMarker(const RefereeCall & c, const double cx)
    {
        const std::string who = name(c.side_);
        switch (c.kind_) {
        case RefereeCall::GOAL:
            M_w.raw("<circle cx=\"")
                .num(cx)
                .raw("\" cy=\"10\" r=\"6\" class=\"goal\"><title>cycle ")
                .num(c.cycle_)
                .raw(": goal for ")
                .text(who)
                .raw(", ")
                .num(c.score_left_)
                .raw(":")
                .num(c.score_right_)
                .raw("</title></circle>");
            break;
        case RefereeCall::FOUL:
            M_w.raw("<path d=\"M")
                .num(cx - 5.0)
                .raw(" 18l6 11h-12z\" class=\"foul\"><title>cycle ")
                .num(c.cycle_)
                .raw(": ")
                .text(c.word_)
                .raw(" (a foul by ")
                .text(who)
                .raw(")</title></path>");
            break;
        case RefereeCall::YELLOW_CARD:
        case RefereeCall::RED_CARD:
            M_w.rect(cx + 2.0, 18.0, 8.0, 11.0, c.kind_ == RefereeCall::RED_CARD ? "red" : "yellow",
                {},
                "cycle " + std::to_string(c.cycle_) + ": " + c.word_ + " (" + who + " #"
                    + std::to_string(c.unum_) + ")");
            break;
        case RefereeCall::PLAY_MODE:
            break;
        }
    }

    // ---- our team -----------------------------------------------------------------

    void ourTeamSection()
    {
        M_w.raw("<section id=\"our-team\">\n<h2>Our team: ")
            .text(name(M_facts.our_side_))
            .raw("</h2>\n");
        M_w.raw("<h3>Player types (as the server confirmed them), substitutions and refused "
                "commands</h3>\n");
        typeStrip();
        M_w.raw("<p class=\"legend\"><span>&#9660; substitution</span><span "
                "style=\"color:#c62828\">&#10005; refused "
                "command</span><span>Numbers in the bars are type ids.</span></p>\n");
        M_w.raw("<h3>What our players said of their stamina and recovery</h3>\n<p class=\"legend\">"
                "<span style=\"color:#1f77b4\">&#9644; stamina (of its maximum)</span>"
                "<span style=\"color:#ff7f0e\">&#9644; recovery</span>"
                "<span>dashed: a substitution of the player</span></p>\n<div class=\"charts\">\n");
        for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
            conditionChart(unum);
        }
        M_w.raw("</div>\n");
        refusalTable();
        M_w.raw("</section>\n");
    }

    void typeStrip()
    {
        const double row = 22.0;
        const double top = 24.0;
        const double h = top + row * TEAM_SIZE + 26.0;
        const Scale x { 0.0, double(M_end_cycle), 40.0, PAGE_WIDTH - 24.0 };
        M_w.openSvg(PAGE_WIDTH, h, "type-strip", "our-types", "our players' types over the match");
        axis(x, h - 22.0, top - 4.0);
        M_w.label(4.0, 14.0, "cap", "refused");
        for (const Refusal & r : M_rec.refusals_) {
            const double cx = x(double(r.cycle_));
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
            const double y = top + row * (unum - 1);
            M_w.label(4.0, y + 15.0, "cap", "#" + std::to_string(unum));
            for (const Span & s : ourTypeSpans(M_rec.views_, unum)) {
                const double x0 = x(double(s.from_));
                const double w = std::max(x(double(s.to_)) - x0, 0.8);
                M_w.rect(x0, y + 2.0, w, row - 4.0, {}, typeColour(s.value_),
                    "#" + std::to_string(unum) + " type " + typeText(s.value_) + " from cycle "
                        + std::to_string(s.from_));
                if (w > 18.0) {
                    M_w.label(x0 + w / 2.0, y + 15.0, "typelab", typeText(s.value_));
                }
            }
        }
        for (const Substitution & s : M_rec.substitutions_) {
            if (s.ours_) {
                const double cx = x(double(s.cycle_));
                const double y = top + row * (s.unum_ - 1);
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

    void conditionChart(const int unum)
    {
        const double w = 380.0;
        const double h = 120.0;
        const Scale x { 0.0, double(M_end_cycle), 30.0, w - 8.0 };
        const Scale y { 0.0, 1.0, h - 22.0, 16.0 };
        M_w.raw("<figure>");
        M_w.openSvg(w, h, "condition-chart", "condition-" + std::to_string(unum),
            "stamina and recovery of player " + std::to_string(unum));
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
            if (s.ours_ && s.unum_ == unum && s.cycle_ > 0) {
                M_w.line(x(double(s.cycle_)), y.p1_, x(double(s.cycle_)), y.p0_, "subline");
            }
        }
        series(heardSeries(M_rec.heard_, unum, true, HEARD_POINTS), x, y, "stamina");
        series(heardSeries(M_rec.heard_, unum, false, HEARD_POINTS), x, y, "recovery");
        M_w.label(x.p0_, h - 6.0, "tick", "0")
            .label(x.p1_ - 12.0, h - 6.0, "tick", std::to_string(M_end_cycle));
        M_w.raw("</svg></figure>\n");
    }

    void series(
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

    void refusalTable()
    {
        M_w.raw("<h3>Refused commands</h3>\n");
        if (M_rec.refusals_.empty()) {
            M_w.raw("<p>The server refused none of our commands.</p>\n");
            return;
        }
        M_w.raw("<table class=\"refusals\"><tr><th>Cycle</th><th>Server's reply</th></tr>\n");
        for (std::size_t i = 0; i < M_rec.refusals_.size() && i < REFUSALS_LISTED; ++i) {
            M_w.raw("<tr><td class=\"n\">")
                .num(M_rec.refusals_[i].cycle_)
                .raw("</td><td>")
                .text(M_rec.refusals_[i].reply_)
                .raw("</td></tr>\n");
        }
        M_w.raw("</table>\n");
        if (M_rec.refusals_.size() > REFUSALS_LISTED) {
            M_w.raw("<p>... and ")
                .num(static_cast<long long>(M_rec.refusals_.size() - REFUSALS_LISTED))
                .raw(" more.</p>\n");
        }
    }

    // ---- the opponents' types -----------------------------------------------------

    void opponentSection()
    {
        M_w.raw("<section id=\"opponent-types\">\n<h2>The opponents' types</h2>\n<p>Both analyses "
                "ran over the "
                "same log. A substituted opponent's type is unknown until the analysis has ruled "
                "out all "
                "types but one; the charts show how many were left after each analysed cycle (play "
                "on and "
                "set plays that leave the players free, consecutive cycles).</p>\n");
        M_w.raw(
            "<table class=\"opponents\"><tr><th>#</th><th>True type</th><th>Default analysis</th>"
            "<th>Precise analysis</th></tr>\n");
        for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
            opponentRow(unum);
        }
        M_w.raw("</table>\n<p class=\"legend\"><span>&#9644; default analysis</span><span "
                "style=\"color:#e67e22\">"
                "- - precise analysis</span><span>x: analysed cycles since the substitution (log "
                "scale); "
                "y: types left</span></p>\n<div class=\"charts\">\n");
        for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
            if (lastRunOf(M_default_runs, unum)) {
                candidateChart(unum);
            }
        }
        M_w.raw("</div>\n</section>\n");
    }

    int truth(const int unum) const
    {
        return M_in.truth_ ? M_in.truth_->type(unum) : TruthFile::UNKNOWN;
    }

    void namingCell(const CandidateRun * run, const int unum)
    {
        M_w.raw("<td>");
        if (!run) {
            M_w.raw("default type (never substituted)");
        } else if (run->named_type_ < 0) {
            M_w.raw("not named (")
                .num(static_cast<long long>(run->counts_.size()))
                .raw(" analysed cycles)");
        } else {
            M_w.raw("type ")
                .num(run->named_type_)
                .raw(" at cycle ")
                .num(run->named_cycle_)
                .raw(", after ")
                .num(static_cast<long long>(run->counts_.size()))
                .raw(" analysed cycles");
        }
        const int named = run ? run->named_type_ : vorsk::Hetero_Default;
        if (truth(unum) != TruthFile::UNKNOWN && named >= 0) {
            const bool right = (named == truth(unum));
            M_w.raw(right ? " <span class=\"right\">&#10003; right</span>"
                          : " <span class=\"wrong\">&#10007; wrong</span>");
        }
        M_w.raw("</td>");
    }

    void opponentRow(const int unum)
    {
        M_w.raw("<tr><td>").num(unum).raw("</td><td>");
        if (truth(unum) == TruthFile::UNKNOWN) {
            M_w.raw("&#8212;");
        } else {
            M_w.num(truth(unum));
        }
        M_w.raw("</td>");
        namingCell(lastRunOf(M_default_runs, unum), unum);
        namingCell(lastRunOf(M_precise_runs, unum), unum);
        M_w.raw("</tr>\n");
    }

    std::size_t longestRun(const int unum) const
    {
        std::size_t n = 1;
        for (const std::vector<CandidateRun> * runs : { &M_default_runs, &M_precise_runs }) {
            for (const CandidateRun & r : *runs) {
                if (r.unum_ == unum) {
                    n = std::max(n, r.counts_.size());
                }
            }
        }
        return n;
    }

    void candidateChart(const int unum)
    {
        const double w = 370.0;
        const double h = 150.0;
        const double max_x = std::log10(1.0 + double(longestRun(unum)));
        const Scale lx { 0.0, std::max(max_x, 1.0), 34.0, w - 18.0 };
        const auto x = [&lx](const double k) { return lx(std::log10(1.0 + k)); };
        const int types = std::max(M_facts.player_types_, 1);
        const Scale y { 0.0, double(types), h - 24.0, 18.0 };
        M_w.raw("<figure>");
        M_w.openSvg(w, h, "candidate-chart", "candidates-" + std::to_string(unum),
            "types left for opponent " + std::to_string(unum));
        M_w.label(36.0, 12.0, "cap",
            "opponent #" + std::to_string(unum)
                + (truth(unum) != TruthFile::UNKNOWN ? ", true type " + std::to_string(truth(unum))
                                                     : ""));
        for (const double v : { 1.0, double(types) }) {
            M_w.line(lx.p0_, y(v), lx.p1_, y(v), "grid")
                .label(30.0, y(v) + 4.0, "ylab", std::to_string(std::lround(v)));
        }
        for (double k = 1.0; k <= std::pow(10.0, lx.d1_) + 0.5; k *= 10.0) {
            M_w.line(x(k), y.p1_, x(k), y.p0_, "grid")
                .label(x(k), h - 8.0, "tick", std::to_string(std::lround(k)));
        }
        M_w.line(lx.p0_, y.p0_, lx.p1_, y.p0_, "axis");
        runLines(M_default_runs, unum, x, y, "default-run", "named");
        runLines(M_precise_runs, unum, x, y, "precise-run", "named-precise");
        M_w.raw("</svg></figure>\n");
    }

    template <typename X>
    void runLines(const std::vector<CandidateRun> & runs, const int unum, const X & x,
        const Scale & y, const char * cls, const char * dot)
    {
        const int types = std::max(M_facts.player_types_, 1);
        const CandidateRun * const last = lastRunOf(runs, unum);
        for (const CandidateRun & r : runs) {
            if (r.unum_ != unum) {
                continue;
            }
            // An earlier search of a player substituted again stays in view, faded.
            M_w.openPolyline(&r == last ? std::string(cls) : std::string(cls) + " earlier");
            int left = types;
            M_w.point(x(0.0), y(left));
            for (std::size_t k = 0; k < r.counts_.size(); ++k) {
                if (r.counts_[k] != left) {
                    M_w.point(x(double(k + 1)), y(left)).point(x(double(k + 1)), y(r.counts_[k]));
                    left = r.counts_[k];
                }
            }
            M_w.point(x(double(r.counts_.size())), y(left)).closePolyline();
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

    // ---- the pitch ----------------------------------------------------------------

    void pitchSection()
    {
        M_w.raw("<section id=\"pitch\">\n<h2>The pitch, to scale</h2>\n<p>During play on: where "
                "the ball was "
                "(brighter cells: more often), and each player's mean position. ")
            .text(name(vorsk::LEFT))
            .raw(" plays from the left, ")
            .text(name(vorsk::RIGHT))
            .raw(" from the right; <span style=\"color:#1f77b4\">&#9679; ours</span> "
                 "<span style=\"color:#d62728\">&#9679; theirs</span>.</p>\n");
        const std::vector<HalfPicture> halves = halfPictures(M_rec.views_, M_facts.half_cycles_);
        if (halves.empty()) {
            M_w.raw("<p>No view during play on.</p>\n");
        }
        const int normal_halves = M_facts.half_cycles_ > 0
            ? static_cast<int>(
                std::clamp<std::int64_t>(M_facts.normal_cycles_ / M_facts.half_cycles_, 1, 1000))
            : 1;
        for (const HalfPicture & h : halves) {
            const std::string title = h.half_ < normal_halves
                ? "Half " + std::to_string(h.half_ + 1)
                : "Extra time " + std::to_string(h.half_ - normal_halves + 1);
            M_w.raw("<h3>")
                .text(title)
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

    double px(const double x) const { return PITCH_MARGIN + (x + FIELD_HALF_LENGTH) * PITCH_SCALE; }
    double py(const double y) const { return PITCH_MARGIN + (y + FIELD_HALF_WIDTH) * PITCH_SCALE; }

    void openPitch(const char * cls, const std::string & id, const std::string & label)
    {
        const double w = 2 * (PITCH_MARGIN + FIELD_HALF_LENGTH * PITCH_SCALE);
        const double h = 2 * (PITCH_MARGIN + FIELD_HALF_WIDTH * PITCH_SCALE);
        M_w.raw("<figure>");
        M_w.openSvg(w, h, cls, id, label);
        M_w.rect(0, 0, w, h, "field");
        fieldLines();
    }

    void fieldLines()
    {
        const double hl = FIELD_HALF_LENGTH;
        const double hw = FIELD_HALF_WIDTH;
        const auto box
            = [this](const double x0, const double y0, const double x1, const double y1) {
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
        for (const double side : { -1.0, 1.0 }) {
            box(side * hl, -20.16, side * (hl - 16.5), 20.16);
            box(side * hl, -9.16, side * (hl - 5.5), 9.16);
            box(side * hl, -7.01, side * (hl + 2.0), 7.01);
        }
    }

    void heatMap(const HalfPicture & h)
    {
        openPitch("pitch heatmap", "heat-" + std::to_string(h.half_ + 1),
            "where the ball was in half " + std::to_string(h.half_ + 1));
        const int most = std::max(1, *std::max_element(h.ball_cells_.begin(), h.ball_cells_.end()));
        const double cw = 2 * FIELD_HALF_LENGTH / HEAT_COLS;
        const double ch = 2 * FIELD_HALF_WIDTH / HEAT_ROWS;
        for (int r = 0; r < HEAT_ROWS; ++r) {
            for (int c = 0; c < HEAT_COLS; ++c) {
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

    void shape(const HalfPicture & h)
    {
        openPitch("pitch shape", "shape-" + std::to_string(h.half_ + 1),
            "the teams' mean positions in half " + std::to_string(h.half_ + 1));
        for (std::size_t i = 0; i < h.seen_.size(); ++i) {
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
                .label(cx, cy + 4.0, "", std::to_string(unum))
                .raw("</g>");
        }
        M_w.raw("</svg><figcaption>Mean positions</figcaption></figure>\n");
    }

    // ---- running ------------------------------------------------------------------

    double realSpeed(const int type) const
    {
        const std::vector<double> & v = M_facts.real_speed_max_;
        return (type >= 0 && static_cast<std::size_t>(type) < v.size())
            ? v[static_cast<std::size_t>(type)]
            : 0.0;
    }

    void runningSection()
    {
        const std::array<RunningFigures, ALL_PLAYERS> figures = runningFigures(M_rec.views_);
        double longest = 1.0;
        double fastest = 0.1;
        for (const RunningFigures & f : figures) {
            longest = std::max(longest, f.distance_);
            fastest = std::max({ fastest, f.top_speed_, realSpeed(f.top_speed_type_) });
        }
        M_w.raw("<section id=\"running\">\n<h2>Running</h2>\n<p>Distance covered and top speed "
                "reached during play "
                "on (a move of more than ")
            .num(PLACED_MOVE)
            .raw(" m in one cycle counts as the referee placing the player), beside the real top "
                 "speed of the type the player had then (an opponent's as the default analysis "
                 "named it).</p>\n"
                 "<div class=\"charts\">\n");
        for (const bool ours : { true, false }) {
            M_w.raw("<table class=\"running\"><tr><th colspan=\"5\">")
                .text(name(ours ? M_facts.our_side_ : theirSide()))
                .raw("</th></tr><tr><th>#</th><th>Type</th><th>Distance (m)</th><th>Top speed "
                     "(m/cycle)</th>"
                     "<th>Real top speed of the type</th></tr>\n");
            for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
                runningRow(figures[static_cast<std::size_t>((ours ? 0 : TEAM_SIZE) + unum - 1)],
                    unum, longest, fastest);
            }
            M_w.raw("</table>\n");
        }
        M_w.raw("</div>\n</section>\n");
    }

    vorsk::SideID theirSide() const
    {
        return M_facts.our_side_ == vorsk::LEFT ? vorsk::RIGHT : vorsk::LEFT;
    }

    void runningRow(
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
        M_w.openSvg(150, 16, "running-bar")
            .rect(0, 2, 100.0 * f.top_speed_ / fastest, 12, "speedbar");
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
};

} // namespace

std::string reportPage(const ReportInput & in)
{
    if (!in.main_) {
        return std::string();
    }
    HtmlWriter w;
    ReportPage(in, w).write();
    return w.take();
}

} // namespace vorsk_report
