/*
 * Builds the HTML report of one match as a single string. reportPage() obtains the findings, and
 * ReportPage::write() then runs through the sections, which all append to one HtmlWriter, so the
 * order of the calls is the order on the page. The match section goes from the table of facts over
 * the drawn time line to the table of events. isOurs() and name() settle colours and team names
 * for all of them, and the receipt of the server's parameters decides whether a value appears or
 * the word unknown.
 */
#include "report_page.h"

#include "page_builder.h"
#include "page_style.h"
#include "truth_file.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace vorsk_report {

using Mode = vorsk::GameMode;

// Finds a round distance between ticks so that a span needs about most steps: the smallest of 1, 2
// or 5 times a power of ten that is not below span / most. A span of 6000 with 12 steps gives 500;
// 3000 gives 250, which is raised to 500.
double tickStep(const double span, const int most)
{
    const double raw = span / std::max(most, 1);
    // Written as a negation so that a value that is not a number also ends here. The step is at
    // least 1, which keeps loops that add it up from standing still.
    if (!(raw > 1.0)) {
        return 1.0;
    }
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : { 1.0, 2.0, 5.0 }) {
        if (m * power >= raw) {
            return m * power;
        }
    }
    // Reached when even 5 is too small: 700 has the power 100, 500 is below 700, and the step
    // becomes 1000.
    return 10.0 * power;
}

std::string typeText(const int type)
{
    return type < 0 ? std::string("?") : std::to_string(type);
}

const char * sideWord(const vorsk::SideID side)
{
    return side == vorsk::LEFT ? "left" : side == vorsk::RIGHT ? "right" : "unknown side";
}

// Dereferences in.main_, so it must be set; reportPage() tests that before it builds the object.
// Input, findings and writer are kept by reference and must outlive it.
ReportPage::ReportPage(const ReportInput & in, const MatchFindings & findings, HtmlWriter & w)
    : M_in(in)
    , M_rec(*in.main_)
    , M_facts(in.main_->facts_)
    , M_find(findings)
    , M_w(w)
{
}

// head() leaves the body open and the footer here closes it, so the sections have to run between
// the two.
void ReportPage::write()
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

std::string ReportPage::name(const vorsk::SideID side) const
{
    const bool ours = isOurs(side);
    const std::string & n = ours ? M_facts.our_name_ : M_facts.their_name_;
    return n.empty() ? std::string(ours ? "our team" : "their team") : n;
}

// Neutral is never ours. If our own side is unknown, the right side is taken as ours, so that the
// two teams still get different names and colours.
bool ReportPage::isOurs(const vorsk::SideID side) const
{
    return side != vorsk::NEUTRAL
        && (side == M_facts.our_side_
            || (M_facts.our_side_ == vorsk::NEUTRAL && side == vorsk::RIGHT));
}

// Agrees with isOurs(): with our side unknown ours is the right, and this gives the left.
vorsk::SideID ReportPage::theirSide() const
{
    return M_facts.our_side_ == vorsk::LEFT ? vorsk::RIGHT : vorsk::LEFT;
}

std::string ReportPage::who(const vorsk::SideID side, const int unum) const
{
    return name(side) + " #" + std::to_string(unum);
}

// Writes more than the document's head: it also opens the body and adds the headline, the links to
// the other matches and the warnings, so these stand above the first section.
void ReportPage::head()
{
    const std::string left = name(vorsk::LEFT);
    const std::string right = name(vorsk::RIGHT);
    M_w.raw("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>Match report: ")
        .text(left)
        .raw(" ")
        .num(M_facts.score_left_)
        .raw(":")
        .num(M_facts.score_right_)
        .raw(" ")
        .text(right)
        .raw("</title>\n<style>")
        .raw(pageStyle())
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
    navigation();
    warnings();
}

void ReportPage::navigation()
{
    const std::vector<std::string> & pages = M_in.match_pages_;
    // A log with a single match needs no links.
    if (pages.size() < 2) {
        return;
    }
    M_w.raw("<p class=\"nav\" id=\"matches\">This log holds ")
        .num(static_cast<long long>(pages.size()))
        .raw(" matches one after another; this page is match ")
        .num(M_in.match_index_)
        .raw(". Matches:");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        // match_index_ counts from 1 and the vector from 0, hence the shifted number. The current
        // match is shown as plain text, without a link to itself.
        if (number == M_in.match_index_) {
            M_w.raw(" <strong>").num(number).raw(" (this page)</strong>");
        } else {
            M_w.raw(" <a href=\"").text(pages[i]).raw("\">match ").num(number).raw("</a>");
        }
    }
    M_w.raw("</p>\n");
}

void ReportPage::warnings()
{
    // A log that ends early has no need of the second message, so at most one of the two appears.
    if (M_in.ended_early_) {
        M_w.raw("<p class=\"warning\" id=\"ended-early\">The log ends early, at cycle ")
            .num(M_facts.last_cycle_)
            .raw(": this report shows what could be read up to there.</p>\n");
    } else if (!M_facts.time_over_) {
        M_w.raw("<p class=\"warning\" id=\"no-time-over\">The log stops at cycle ")
            .num(M_facts.last_cycle_)
            .raw(" without the referee's time over.</p>\n");
    }
    // Without any view there is a warning of its own below, and the missing player messages would
    // add nothing to it.
    if (M_in.unheard_ && !M_rec.views_.empty()) {
        M_w.raw("<p class=\"warning\">Our team's name in the log cannot be used to replay it, "
                "so what our players said is missing.</p>\n");
    }
    if (M_rec.views_.empty()) {
        M_w.raw("<p class=\"warning\" id=\"no-views\">The log holds no global view of the "
                "match.</p>\n");
    }
    lostParameters();
    if (M_in.truth_of_other_match_) {
        M_w.raw("<p class=\"warning\" id=\"no-truth\">The true types given are those of the "
                "log's first match; this match's namings are not judged.</p>\n");
    }
}

// Collects what never arrived and joins it into one sentence; with nothing lost it writes nothing.
void ReportPage::lostParameters()
{
    const ParamReceipt & r = M_facts.receipt_;
    std::vector<std::string> lost;
    if (!r.server_param_) {
        lost.push_back("the server's parameters (server_param)");
    }
    if (!r.player_param_) {
        lost.push_back("the limits on player types (player_param)");
    }
    if (!M_find.types_lost_.empty()) {
        std::string ids;
        for (const int id : M_find.types_lost_) {
            ids += (ids.empty() ? "" : ", ") + std::to_string(id);
        }
        lost.push_back(std::string(M_find.types_lost_.size() == 1 ? "the description of type "
                                                                  : "the descriptions of types ")
            + ids + " (player_type)");
    }
    if (lost.empty()) {
        return;
    }
    // With no view at all in a log that ends early, the messages may simply lie beyond its end, so
    // the text blames the log. In the other cases it says that the server's messages were not
    // received.
    const bool cut = M_rec.views_.empty() && M_in.ended_early_;
    M_w.raw("<p class=\"warning\" id=\"lost-parameters\">")
        .raw(cut ? "The log ends before these arrived: " : "Never received from the server: ");
    for (std::size_t i = 0; i < lost.size(); ++i) {
        // Puts " and " before the last item and a comma before the ones in between: three items
        // read "a, b and c", two read "a and b".
        M_w.raw(i == 0 ? "" : i + 1 == lost.size() ? " and " : ", ").text(lost[i]);
    }
    M_w.raw(". What they would have told is shown as unknown");
    if (!M_find.types_lost_.empty()) {
        M_w.raw("; the type analysis knows nothing of a type whose description it lacks, and "
                "the opponents' table shows the types each opponent not named could still have");
    }
    M_w.raw(".</p>\n");
}

// ---- the match --------------------------------------------------------------------

void ReportPage::factRow(const char * what, const std::string & value)
{
    M_w.raw("<tr><td>").raw(what).raw("</td><td>").text(value).raw("</td></tr>\n");
}

void ReportPage::unknownCell(const std::string & why)
{
    M_w.raw("<span class=\"unknown\">unknown (").text(why).raw(")</span>");
}

// why is used only when the value is unknown, yet callers must pass both texts in either case.
void ReportPage::factRowOrUnknown(
    const char * what, const bool known, const std::string & value, const std::string & why)
{
    if (known) {
        factRow(what, value);
        return;
    }
    M_w.raw("<tr><td>").raw(what).raw("</td><td>");
    unknownCell(why);
    M_w.raw("</td></tr>\n");
}

// Explains a missing value for one of two messages, true for server_param and false for
// player_param. The order of the tests matters: a message that did arrive but lacks the value
// points to the protocol, and only then is it asked whether the log ended too soon.
std::string ReportPage::whyUnknown(const bool server_param) const
{
    const ParamReceipt & r = M_facts.receipt_;
    const std::string message = server_param ? "server_param" : "player_param";
    if (server_param ? r.server_param_ : r.player_param_) {
        return "not in the " + message + " message of protocol "
            + versionText(M_rec.protocol_.version_);
    }
    if (M_rec.views_.empty() && M_in.ended_early_) {
        return "the log ends before the " + message + " message";
    }
    return "the " + message + " message never arrived";
}

void ReportPage::matchSection()
{
    M_w.raw("<section id=\"match\">\n<h2>The match</h2>\n");
    factsTable();
    M_w.raw("<h3>Time line</h3>\n");
    timeline();
    timelineLegend();
    dominance();
    eventsTable();
    M_w.raw("</section>\n");
}

// The list goes into one table cell, with a line break before each entry but the first.
void ReportPage::goalsRow()
{
    M_w.raw("<tr><td>Goals</td><td id=\"goals\">");
    if (M_find.goals_.empty()) {
        M_w.raw("none");
    }
    for (std::size_t i = 0; i < M_find.goals_.size(); ++i) {
        const Goal & g = M_find.goals_[i];
        M_w.raw(i == 0 ? "" : "<br>")
            .raw("<span class=\"goal-entry\">cycle ")
            .num(g.cycle_)
            .raw(": ")
            .num(g.score_left_)
            .raw(":")
            .num(g.score_right_)
            .raw(" for ")
            .text(name(g.side_));
        // The shot has its own cycle, which may be earlier than the cycle of the goal, so the
        // entry gives both.
        if (!g.scorer_known_) {
            M_w.raw(", scorer not seen");
        } else {
            M_w.raw(g.ownGoal() ? ", own goal by " : ", scored by ")
                .text(who(g.scorer_side_, g.scorer_unum_))
                .raw(" (")
                .raw(sideWord(g.scorer_side_))
                .raw(") from (")
                .num(g.x_)
                .raw(", ")
                .num(g.y_)
                .raw(") at cycle ")
                .num(g.shot_cycle_);
        }
        M_w.raw("</span>");
    }
    M_w.raw("</td></tr>\n");
}

void ReportPage::factsTable()
{
    const MatchFacts & f = M_facts;
    const ParamReceipt & r = f.receipt_;
    M_w.raw("<div class=\"wide\"><table class=\"facts\">\n");
    factRow("Teams",
        name(vorsk::LEFT) + " (left) against " + name(vorsk::RIGHT)
            + " (right); our coach: " + sideWord(f.our_side_));
    factRow("Final score", std::to_string(f.score_left_) + " : " + std::to_string(f.score_right_));
    goalsRow();
    M_w.raw("<tr><td>Length</td><td>").num(f.last_cycle_).raw(" cycles");
    // Three cases: both lengths known, only the half known, and neither. In the last two
    // whyUnknown() supplies the reason for the missing normal time.
    if (r.knows(ParamReceipt::HALF_TIME | ParamReceipt::NORMAL_HALVES)) {
        M_w.raw(" (normal time ")
            .num(f.normal_cycles_)
            .raw(", halves of ")
            .num(f.half_cycles_)
            .raw(")");
    } else if (r.knows(ParamReceipt::HALF_TIME)) {
        M_w.raw(" (halves of ").num(f.half_cycles_).raw("; normal time ");
        unknownCell(whyUnknown(true));
        M_w.raw(")");
    } else {
        M_w.raw("; normal time ");
        unknownCell(whyUnknown(true));
    }
    M_w.raw(f.time_over_ ? ", to time over" : "").raw("</td></tr>\n");
    // A version that was merely assumed is styled as unknown, while recorded and inferred ones
    // look alike; the note in brackets is shown for all three.
    M_w.raw("<tr><td>Protocol</td><td id=\"protocol\">")
        .raw(M_rec.protocol_.source_ == ProtocolVersion::ASSUMED ? "<span class=\"unknown\">"
                                                                 : "<span>")
        .text(versionText(M_rec.protocol_.version_))
        .raw(" (")
        .text(M_rec.protocol_.note_)
        .raw(")</span></td></tr>\n");
    M_w.raw("<tr><td>Server mode</td><td>");
    if (r.knows(ParamReceipt::SYNCH_MODE)) {
        M_w.raw(f.synchronous_ ? "synchronous" : "normal");
    } else {
        M_w.raw("synchronous or normal: ");
        unknownCell(whyUnknown(true));
    }
    // A factor of 1 changes nothing and is left out, and so is an unknown one, without a remark.
    if (r.knows(ParamReceipt::SLOW_DOWN) && f.slow_down_factor_ > 1) {
        M_w.raw(", slowed down ").num(f.slow_down_factor_).raw(" times");
    }
    M_w.raw("; the coach decided ").num(f.decisions_).raw(" times</td></tr>\n");
    M_w.raw("<tr><td>Player types</td><td>");
    // Writes one labelled value or the word unknown. The label carries its own separator, so the
    // calls that follow form one running line and their order is the order of the text.
    const auto part = [this](const bool known, const std::string & text, const char * label) {
        M_w.raw(label);
        if (known) {
            M_w.text(text);
        } else {
            M_w.raw("<span class=\"unknown\">unknown</span>");
        }
    };
    part(r.knows(ParamReceipt::PLAYER_TYPES), std::to_string(f.player_types_), "types: ");
    part(r.knows(ParamReceipt::PT_MAX), std::to_string(f.pt_max_),
        "; pt_max (players of one type): ");
    part(r.knows(ParamReceipt::SUBS_MAX), std::to_string(f.subs_max_),
        "; subs_max (substitutions after kick-off): ");
    part(r.knows(ParamReceipt::MULT_DEFAULT), f.allow_mult_default_type_ ? "yes" : "no",
        "; allow_mult_default_type: ");
    M_w.raw("; descriptions received: ").num(static_cast<long long>(r.types_received_.size()));
    // The four limits come with the same message, so one reason at the end serves for them all. It
    // is not repeated at each value.
    if (!r.knows(ParamReceipt::PLAYER_TYPES | ParamReceipt::PT_MAX | ParamReceipt::SUBS_MAX
            | ParamReceipt::MULT_DEFAULT)) {
        M_w.raw(" <span class=\"note\">(unknown: ").text(whyUnknown(false)).raw(")</span>");
    }
    M_w.raw("</td></tr>\n");
    M_w.raw("<tr><td>Free-form messages</td><td>");
    part(r.knows(ParamReceipt::FREEFORM_COUNT), std::to_string(f.freeform_count_max_),
        "per normal time: ");
    part(r.knows(ParamReceipt::FREEFORM_SIZE), std::to_string(f.freeform_msg_size_),
        "; characters: ");
    part(r.knows(ParamReceipt::FREEFORM_PERIODS),
        std::to_string(f.freeform_send_period_) + " cycles every "
            + std::to_string(f.freeform_wait_period_),
        "; in play on only: ");
    // The same pattern as for the player types, but these values belong to server_param, hence the
    // true.
    if (!r.knows(ParamReceipt::FREEFORM_COUNT | ParamReceipt::FREEFORM_SIZE
            | ParamReceipt::FREEFORM_PERIODS)) {
        M_w.raw(" <span class=\"note\">(unknown: ").text(whyUnknown(true)).raw(")</span>");
    }
    M_w.raw("</td></tr>\n</table></div>\n");
}

// ---- the time line ----------------------------------------------------------------

void ReportPage::axis(const Scale & x, const double y, const double top)
{
    M_w.line(x.p0_, y, x.p1_, y, "axis");
    // With 6000 cycles the step is 500, and the ticks run from 0 to 6000. The count starts at 0
    // and not at the scale's own start, which suits timeline(), whose scale begins there.
    const double step = tickStep(x.d1_ - x.d0_, 12);
    for (double c = 0.0; c <= x.d1_; c += step) {
        M_w.line(x(c), top, x(c), y, "grid")
            .label(x(c), y + 13, "tick", std::to_string(std::lround(c)));
    }
}

const char * ReportPage::modeClass(const int mode, const int side) const
{
    // Play on is tested before the side, so it keeps its own colour even if the span carries a
    // side.
    if (static_cast<Mode::Type>(mode) == Mode::PlayOn) {
        return "m-playon";
    }
    const vorsk::SideID s = static_cast<vorsk::SideID>(side);
    if (s == vorsk::NEUTRAL) {
        return "m-stop";
    }
    return isOurs(s) ? "m-ours" : "m-theirs";
}

// Lays out fixed rows from top to bottom: goals around 12, fouls and cards from 22 to 33, the band
// of play modes from 38 to 64, and the axis at 70 with its numbers below. A mark that grows must
// stay inside its row.
void ReportPage::timeline()
{
    const double h = 100.0;
    // Maps cycle 0 to 10 and the last cycle to 24 short of the right edge; the room left there
    // takes marks that reach beyond their cycle, such as a card or a goal's circle.
    const Scale x { 0.0, double(M_find.end_cycle_), 10.0, PAGE_WIDTH - 24.0 };
    M_w.openSvg(PAGE_WIDTH, h, "timeline", "timeline",
        "play modes, goals, fouls and cards over the match; the table of events below lists "
        "them");
    axis(x, 70.0, 4.0);
    for (const Span & s : modeSpans(M_rec.views_)) {
        const std::string title = "cycles " + std::to_string(s.from_) + "-" + std::to_string(s.to_)
            + ": " + modeName(static_cast<Mode::Type>(s.value_))
            + (s.side_ == vorsk::NEUTRAL ? "" : " " + name(static_cast<vorsk::SideID>(s.side_)));
        // A span of a single cycle has no width of its own, so it gets at least 0.8 to stay
        // visible.
        M_w.rect(x(double(s.from_)), 38.0, std::max(x(double(s.to_)) - x(double(s.from_)), 0.8),
            26.0, modeClass(s.value_, s.side_), {}, title);
    }
    for (const RefereeCall & c : M_rec.calls_) {
        callMarker(c, x(double(c.cycle_)));
    }
    // SVG paints later elements over earlier ones, so the goals come last and lie on top.
    for (const Goal & g : M_find.goals_) {
        goalMarker(g, x(double(g.cycle_)), 12.0);
    }
    M_w.raw("</svg>\n");
}

// Draws a circle of radius 9 in the colour of the side the goal counts for, with the scorer's
// number in it, or "?" if the scorer was not seen. The number of an own goal therefore belongs to
// the other team.
void ReportPage::goalMarker(const Goal & g, const double cx, const double cy)
{
    const bool ours = isOurs(g.side_);
    M_w.raw("<g class=\"goal-marker\"><title>cycle ")
        .num(g.cycle_)
        .raw(": goal for ")
        .text(name(g.side_))
        .raw(", ")
        .num(g.score_left_)
        .raw(":")
        .num(g.score_right_);
    if (g.scorer_known_) {
        M_w.raw(g.ownGoal() ? ", own goal by " : ", scored by ")
            .text(who(g.scorer_side_, g.scorer_unum_))
            .raw(" from (")
            .num(g.x_)
            .raw(", ")
            .num(g.y_)
            .raw(")");
    } else {
        M_w.raw(", scorer not seen");
    }
    M_w.raw("</title><circle cx=\"")
        .num(cx)
        .raw("\" cy=\"")
        .num(cy)
        .raw("\" r=\"9\" class=\"")
        .raw(ours ? "goal-ours" : "goal-theirs")
        .raw("\"/>")
        .label(cx, cy + 3.5, ours ? "goal-ours-label" : "goal-theirs-label",
            g.scorer_known_ ? std::to_string(g.scorer_unum_) : "?")
        .raw("</g>");
}

void ReportPage::callMarker(const RefereeCall & c, const double cx)
{
    const std::string side = name(c.side_);
    switch (c.kind_) {
    case RefereeCall::FOUL:
        // The path starts at the tip, 5 left of the cycle, goes 6 right and 11 down, then 12 back
        // to the left. The triangle thus spans from 11 left to 1 right of the cycle and leaves
        // room for a card beside it.
        M_w.raw("<path d=\"M")
            .num(cx - 5.0)
            .raw(" 22l6 11h-12z\" class=\"foul\"><title>cycle ")
            .num(c.cycle_)
            .raw(": ")
            .text(c.word_)
            .raw(" (a foul by ")
            .text(side)
            .raw(")</title></path>");
        break;
    case RefereeCall::YELLOW_CARD:
    case RefereeCall::RED_CARD:
        // A card starts 2 to the right of its cycle, just clear of the foul's triangle, so that a
        // foul and a card of the same cycle can both be seen.
        M_w.rect(cx + 2.0, 22.0, 8.0, 11.0, c.kind_ == RefereeCall::RED_CARD ? "red" : "yellow", {},
            "cycle " + std::to_string(c.cycle_) + ": " + c.word_ + " (" + side + " #"
                + std::to_string(c.unum_) + ")");
        break;
    case RefereeCall::GOAL:
    // Goals have their own marks from goalMarker(), and play modes are the band itself. Naming
    // both cases leaves the switch without a default, so compilers can warn about a new kind.
    case RefereeCall::PLAY_MODE:
        break;
    }
}

void ReportPage::timelineLegend()
{
    M_w.raw("<p class=\"legend\">"
            "<span><i class=\"sw m-playon\"></i>play on</span>"
            "<span><i class=\"sw m-ours\"></i>")
        .text(name(M_facts.our_side_))
        .raw(": set play, foul, offside</span><span><i class=\"sw m-theirs\"></i>")
        .text(name(theirSide()))
        .raw("</span><span><i class=\"sw m-stop\"></i>stopped</span>"
             "<span><i class=\"sw goal-ours\"></i><i class=\"sw goal-theirs\"></i>goal for that "
             "side, with the scorer's number (of the other side for an own "
             "goal)</span><span>&#9650; foul</span>"
             "<span><i class=\"sw yellow\"></i>yellow card</span>"
             "<span><i class=\"sw red\"></i>red card</span>"
             "<span>Hover over a mark for its details.</span></p>\n");
}

namespace {

// A whole of zero gives a dash and avoids the division. Each share is rounded by itself, so shares
// need not add up to 100: three equal thirds show as 33 % each.
std::string percent(const int part, const int whole)
{
    if (whole <= 0) {
        return "-";
    }
    return std::to_string(static_cast<int>(std::lround(100.0 * part / whole))) + " %";
}

// Numbers extra time from 1 again. With 6000 normal cycles and halves of 3000 there are two normal
// halves, so half 1 is "Half 2" and half 2 is "Extra time 1".
std::string halfTitle(const int half, const MatchFacts & f)
{
    // The test keeps a half length of zero out of the division, and the clamp bounds the quotient
    // before it is narrowed to int. At least one half always counts as normal.
    const int normal = f.half_cycles_ > 0
        ? static_cast<int>(std::clamp<std::int64_t>(f.normal_cycles_ / f.half_cycles_, 1, 1000))
        : 1;
    return half < normal ? "Half " + std::to_string(half + 1)
                         : "Extra time " + std::to_string(half - normal + 1);
}

} // namespace

void ReportPage::dominance()
{
    const std::vector<HalfPlay> & halves = M_find.halves_;
    if (halves.empty()) {
        return;
    }
    const std::string left = name(vorsk::LEFT);
    const std::string right = name(vorsk::RIGHT);
    M_w.raw("<h3>Who dominated</h3>\n<div class=\"wide\"><table class=\"dominance\" "
            "id=\"dominance\"><tr><th></th>");
    for (const HalfPlay & h : halves) {
        M_w.raw("<th>").text(halfTitle(h.half_, M_facts)).raw("</th>");
    }
    M_w.raw("</tr>\n");
    // One row per figure, one cell per half. value is any callable that takes a HalfPlay and
    // returns the text, so the rows below differ only in the function they hand in.
    const auto row = [&](const std::string & what, auto value) {
        M_w.raw("<tr><td>").text(what).raw("</td>");
        for (const HalfPlay & h : halves) {
            M_w.raw("<td class=\"n\">").text(value(h)).raw("</td>");
        }
        M_w.raw("</tr>\n");
    };
    // Thirds and possession are both shares of the half's play on, so a half without play on shows
    // dashes in all these rows.
    row("Ball in the left third, defended by " + left + " (of play on)",
        [](const HalfPlay & h) { return percent(h.ball_thirds_[0], h.play_on_views_); });
    row("Ball in the middle third",
        [](const HalfPlay & h) { return percent(h.ball_thirds_[1], h.play_on_views_); });
    row("Ball in the right third, defended by " + right,
        [](const HalfPlay & h) { return percent(h.ball_thirds_[2], h.play_on_views_); });
    for (const std::size_t s : { std::size_t(0), std::size_t(1) }) {
        row("Possession " + (s == 0 ? left : right) + " (last touch, of play on)",
            [s](const HalfPlay & h) { return percent(h.possession_[s], h.play_on_views_); });
    }
    using Count = int SideCalls::*;
    // Pairs each label with a pointer to a member of SideCalls, so that one loop can write all
    // rows. A new count needs one more line here.
    const std::pair<const char *, Count> counts[] = { { "Goals", &SideCalls::goals_ },
        { "Kick-ins", &SideCalls::kick_ins_ }, { "Free kicks", &SideCalls::free_kicks_ },
        { "Corner kicks", &SideCalls::corner_kicks_ }, { "Goal kicks", &SideCalls::goal_kicks_ },
        { "Offsides (caught)", &SideCalls::offsides_ }, { "Fouls (committed)", &SideCalls::fouls_ },
        { "Yellow cards", &SideCalls::yellow_cards_ }, { "Red cards", &SideCalls::red_cards_ } };
    for (const auto & [what, member] : counts) {
        // The name is captured with an initialiser because C++17 does not let a lambda capture a
        // structured binding directly.
        row(std::string(what) + ", " + left + " : " + right, [member = member](const HalfPlay & h) {
            return std::to_string(h.calls_[0].*member) + " : "
                + std::to_string(h.calls_[1].*member);
        });
    }
    M_w.raw("</table></div>\n<p class=\"note\">Possession counts the cycles of play on since a "
            "side's last touch of the ball (a kick or tackle, as the ball's movement shows it), "
            "until the other side's touch or a stoppage.</p>\n");
}

// The whole list sits in a details element, which is folded until the reader opens it. It gives
// each call in the order of the log's records, including those the time line does not mark.
void ReportPage::eventsTable()
{
    M_w.raw("<details id=\"events\"><summary>Every referee call (")
        .num(static_cast<long long>(M_rec.calls_.size()))
        .raw(")</summary>\n<div class=\"wide\"><table class=\"events\"><tr><th>Cycle</th>"
             "<th>Call</th><th>Side</th><th>Score</th></tr>\n");
    for (const RefereeCall & c : M_rec.calls_) {
        M_w.raw("<tr><td class=\"n\">")
            .num(c.cycle_)
            .raw("</td><td>")
            .text(c.word_)
            .raw("</td><td>")
            .text(c.side_ == vorsk::NEUTRAL ? std::string() : name(c.side_))
            .raw("</td><td>")
            .num(c.score_left_)
            .raw(":")
            .num(c.score_right_)
            .raw("</td></tr>\n");
    }
    M_w.raw("</table></div></details>\n");
}

// Works out the findings itself. The other overload takes findings the caller already has, so that
// page and JSON data can be made from one calculation.
std::string reportPage(const ReportInput & in)
{
    // Tested before findingsOf() is called, so a report without a main record gives an empty
    // string.
    if (!in.main_) {
        return std::string();
    }
    const MatchFindings findings = findingsOf(in);
    return reportPage(in, findings);
}

std::string reportPage(const ReportInput & in, const MatchFindings & findings)
{
    // The constructor of ReportPage dereferences main_, so this overload needs the test as well
    // when it is called directly.
    if (!in.main_) {
        return std::string();
    }
    HtmlWriter w;
    ReportPage(in, findings, w).write();
    return w.take();
}

} // namespace vorsk_report
