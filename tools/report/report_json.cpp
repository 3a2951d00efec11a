/*
 * Turns one match's records and findings into a JSON object, and wraps the objects of several
 * matches into the file of one log. matchJson() lends a JsonWriter to a MatchJson, whose write()
 * opens the object and lets one method after another append its members. They share that writer,
 * so the order of the calls is the order of the members, and a method has to close what it opens
 * before the next one runs. logJson() later takes the finished strings as they are. A server
 * parameter that never arrived is written as null, not as zero.
 */
#include "report_json.h"

#include "json.h"
#include "truth_file.h"

#include <algorithm>

namespace vorsk_report {

namespace {

constexpr std::size_t HEARD_POINTS = 240; //!< per series, as the page draws them

// Whatever is neither left nor right comes out as "unknown", so a play mode that belongs to no
// side gets that word too.
const char * sideName(const vorsk::SideID side)
{
    return side == vorsk::LEFT ? "left" : side == vorsk::RIGHT ? "right" : "unknown";
}

// "unjudged" is the fallback, so a value added to Verdict would read "unjudged" until it gets its
// own word here.
const char * verdictName(const Verdict v)
{
    return v == Verdict::RIGHT ? "right" : v == Verdict::WRONG ? "wrong" : "unjudged";
}

// "named" is the fallback for whatever is neither DEFAULT nor SEARCHING; a new kind needs its own
// test before it.
const char * stateName(const TypeState::Kind k)
{
    return k == TypeState::DEFAULT ? "default" : k == TypeState::SEARCHING ? "searching" : "named";
}

const char * sourceName(const ProtocolVersion::Source s)
{
    return s == ProtocolVersion::RECORDED ? "recorded"
        : s == ProtocolVersion::INFERRED  ? "inferred"
                                          : "assumed";
}

const char * callKindName(const RefereeCall::Kind k)
{
    // Indexed by the enum's number without a range check. The words must stand in the order of
    // RefereeCall::Kind, and a new kind needs its word at the matching position.
    static const char * const NAMES[] = { "play_mode", "goal", "foul", "yellow_card", "red_card" };
    return NAMES[static_cast<int>(k)];
}

// The caller has just written a key, and this array becomes its value; an empty vector gives an
// empty array. Whatever T is, value() receives a std::int64_t.
template <typename T> void intArray(JsonWriter & j, const std::vector<T> & values)
{
    j.beginArray();
    for (const T v : values) {
        j.value(static_cast<std::int64_t>(v));
    }
    j.endArray();
}

//! Writes one match; each part of the page is one member.
class MatchJson {
private:
    const ReportInput & M_in;
    const MatchRecord & M_rec;
    const MatchFacts & M_facts;
    const MatchFindings & M_find;
    JsonWriter & M_j;

public:
    // Keeps references only, so the input, the findings and the writer must outlive the object.
    // in.main_ is dereferenced here and has to be set.
    MatchJson(const ReportInput & in, const MatchFindings & f, JsonWriter & j)
        : M_in(in)
        , M_rec(*in.main_)
        , M_facts(in.main_->facts_)
        , M_find(f)
        , M_j(j)
    {
    }

    // Writes the whole object from its opening to its closing brace, so the writer must stand
    // where a value may follow. first_ counts from 0 and the JSON from 1: a slice with first_ 0
    // gives first_line 1.
    void write(const std::string & page, const MatchSlice & slice)
    {
        M_j.beginObject()
            .member("index", M_in.match_index_)
            .member("page", page)
            .member("first_line", slice.first_ + 1)
            .member("lines", slice.lines());
        M_j.key("protocol")
            .beginObject()
            .member("version", M_rec.protocol_.version_)
            .member("source", sourceName(M_rec.protocol_.source_))
            .member("note", M_rec.protocol_.note_)
            .endObject();
        // If our side is not known, the test for LEFT fails and our name goes to the right.
        // ReportPage::isOurs() decides the same way, so page and data put the teams on the same
        // sides.
        M_j.key("teams")
            .beginObject()
            .member(
                "left", M_facts.our_side_ == vorsk::LEFT ? M_facts.our_name_ : M_facts.their_name_)
            .member(
                "right", M_facts.our_side_ == vorsk::LEFT ? M_facts.their_name_ : M_facts.our_name_)
            .endObject()
            .member("our_side", sideName(M_facts.our_side_))
            .member("our_team", M_facts.our_name_)
            .member("their_team", M_facts.their_name_);
        M_j.key("score")
            .beginArray()
            .value(M_facts.score_left_)
            .value(M_facts.score_right_)
            .endArray();
        M_j.member("last_cycle", M_facts.last_cycle_)
            .member("time_over", M_facts.time_over_)
            .member("ended_early", M_in.ended_early_)
            .member("our_players_heard", !M_in.unheard_)
            .member("decisions", M_facts.decisions_);
        parameters();
        goals();
        halves();
        calls();
        playModes();
        ourTypes();
        commands();
        heard();
        opponents();
        pitch();
        running();
        M_j.endObject();
    }

private:
    // The receipt decides for each value whether the server sent it. If not, null is written and
    // the field of MatchFacts is not shown, since its number would not come from the server.
    void parameters()
    {
        const ParamReceipt & r = M_facts.receipt_;
        const MatchFacts & f = M_facts;
        // half_cycles hangs on one flag and normal_cycles on that flag and NORMAL_HALVES, so a log
        // may give the first as a number and the second as null.
        M_j.key("parameters")
            .beginObject()
            .member("server_param_received", r.server_param_)
            .member("player_param_received", r.player_param_)
            .memberOrNull("half_cycles", r.knows(ParamReceipt::HALF_TIME), f.half_cycles_)
            .memberOrNull("normal_cycles",
                r.knows(ParamReceipt::HALF_TIME | ParamReceipt::NORMAL_HALVES), f.normal_cycles_);
        // Has three outcomes: true, false and null. Null means that the server did not say, so a
        // script must not read it as false; the same holds for allow_mult_default_type below.
        M_j.key("synchronous");
        if (r.knows(ParamReceipt::SYNCH_MODE)) {
            M_j.value(f.synchronous_);
        } else {
            M_j.null();
        }
        M_j.memberOrNull("slow_down_factor", r.knows(ParamReceipt::SLOW_DOWN), f.slow_down_factor_)
            .memberOrNull("player_types", r.knows(ParamReceipt::PLAYER_TYPES), f.player_types_)
            .memberOrNull("pt_max", r.knows(ParamReceipt::PT_MAX), f.pt_max_)
            .memberOrNull("subs_max", r.knows(ParamReceipt::SUBS_MAX), f.subs_max_);
        M_j.key("allow_mult_default_type");
        if (r.knows(ParamReceipt::MULT_DEFAULT)) {
            M_j.value(f.allow_mult_default_type_);
        } else {
            M_j.null();
        }
        // The two periods share the flag FREEFORM_PERIODS, so they are either both numbers or both
        // null, while the count and the size each have a flag of their own.
        M_j.memberOrNull(
               "freeform_count_max", r.knows(ParamReceipt::FREEFORM_COUNT), f.freeform_count_max_)
            .memberOrNull(
                "freeform_msg_size", r.knows(ParamReceipt::FREEFORM_SIZE), f.freeform_msg_size_)
            .memberOrNull("freeform_wait_period", r.knows(ParamReceipt::FREEFORM_PERIODS),
                f.freeform_wait_period_)
            .memberOrNull("freeform_send_period", r.knows(ParamReceipt::FREEFORM_PERIODS),
                f.freeform_send_period_);
        M_j.key("types_received");
        intArray(M_j, r.types_received_);
        M_j.key("types_lost");
        intArray(M_j, M_find.types_lost_);
        M_j.endObject();
    }

    // The outer side is the one the goal counts for, the scorer's side is that of the player who
    // shot. For an own goal the two differ.
    void goals()
    {
        M_j.key("goals").beginArray();
        for (const Goal & g : M_find.goals_) {
            M_j.beginObject().member("cycle", g.cycle_).member("side", sideName(g.side_));
            M_j.key("score").beginArray().value(g.score_left_).value(g.score_right_).endArray();
            M_j.key("scorer");
            if (g.scorer_known_) {
                M_j.beginObject()
                    .member("side", sideName(g.scorer_side_))
                    .member("unum", g.scorer_unum_)
                    .member("own_goal", g.ownGoal())
                    .member("shot_cycle", g.shot_cycle_)
                    .member("x", double(g.x_))
                    .member("y", double(g.y_))
                    .endObject();
            } else {
                // A goal whose scorer was not seen stays in the list with a null scorer, so the
                // length of the list still matches the goals found.
                M_j.null();
            }
            M_j.endObject();
        }
        M_j.endArray();
    }

    // Adds one member to an object that the caller has open; halves() calls it twice, inside
    // "calls".
    void sideCalls(const char * side, const SideCalls & c)
    {
        M_j.key(side)
            .beginObject()
            .member("goals", c.goals_)
            .member("kick_ins", c.kick_ins_)
            .member("free_kicks", c.free_kicks_)
            .member("corner_kicks", c.corner_kicks_)
            .member("goal_kicks", c.goal_kicks_)
            .member("offsides", c.offsides_)
            .member("fouls", c.fouls_)
            .member("yellow_cards", c.yellow_cards_)
            .member("red_cards", c.red_cards_)
            .endObject();
    }

    // The numbers are raw counts, not shares. A half with 3000 play_on_cycles and 1200 in the
    // first third is what the page's percent() shows as 40 %.
    void halves()
    {
        M_j.key("halves").beginArray();
        for (const HalfPlay & h : M_find.halves_) {
            M_j.beginObject()
                .member("half", h.half_ + 1)
                .member("play_on_cycles", h.play_on_views_);
            // The thirds run from left to right across the pitch and do not depend on which side
            // is ours. In possession_ and calls_ index 0 is the left side and 1 the right.
            M_j.key("ball_thirds")
                .beginArray()
                .value(h.ball_thirds_[0])
                .value(h.ball_thirds_[1])
                .value(h.ball_thirds_[2])
                .endArray();
            M_j.key("possession")
                .beginObject()
                .member("left", h.possession_[0])
                .member("right", h.possession_[1])
                .endObject();
            M_j.key("calls").beginObject();
            sideCalls("left", h.calls_[0]);
            sideCalls("right", h.calls_[1]);
            // The first call closes "calls", the second the half itself.
            M_j.endObject().endObject();
        }
        M_j.endArray();
    }

    void calls()
    {
        M_j.key("calls").beginArray();
        for (const RefereeCall & c : M_rec.calls_) {
            M_j.beginObject()
                .member("cycle", c.cycle_)
                .member("word", c.word_)
                .member("kind", callKindName(c.kind_))
                .member("side", sideName(c.side_));
            // A call that names no player has no "unum" member at all; it is not written as null
            // or 0.
            if (c.unum_ > 0) {
                M_j.member("unum", c.unum_);
            }
            M_j.key("score").beginArray().value(c.score_left_).value(c.score_right_).endArray();
            M_j.endObject();
        }
        M_j.endArray();
    }

    void playModes()
    {
        M_j.key("play_modes").beginArray();
        // A Span holds plain integers whose meaning depends on who made it. modeSpans() puts the
        // play mode into value_, hence the casts back to the enums, while ourTypeSpans() puts a
        // player type there.
        for (const Span & s : modeSpans(M_rec.views_)) {
            M_j.beginObject()
                .member("from", s.from_)
                .member("to", s.to_)
                .member("mode", modeName(static_cast<vorsk::GameMode::Type>(s.value_)))
                .member("side", sideName(static_cast<vorsk::SideID>(s.side_)))
                .endObject();
        }
        M_j.endArray();
    }

    // Writes two members of the match object, "our_types" and "substitutions". Each number from 1
    // to TEAM_SIZE gets its key, so a player without spans shows as an empty array, not as a
    // missing key.
    void ourTypes()
    {
        M_j.key("our_types").beginObject();
        for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
            M_j.key(std::to_string(unum)).beginArray();
            for (const Span & s : ourTypeSpans(M_rec.views_, unum)) {
                M_j.beginObject()
                    .member("from", s.from_)
                    .member("to", s.to_)
                    .member("type", s.value_)
                    .endObject();
            }
            M_j.endArray();
        }
        M_j.endObject();
        M_j.key("substitutions").beginArray();
        for (const Substitution & s : M_rec.substitutions_) {
            M_j.beginObject()
                .member("cycle", s.cycle_)
                .member("stopped", s.stopped_)
                .member("ours", s.ours_)
                .member("unum", s.unum_);
            // Only our own substitutions carry a type. For the opponent's the member is left out,
            // so a script has to look at "ours" before it reads "type".
            if (s.ours_) {
                M_j.member("type", s.type_);
            }
            M_j.endObject();
        }
        M_j.endArray();
    }

    void commands()
    {
        const ActionCounts & c = M_find.action_counts_;
        M_j.key("commands").beginObject().key("counts").beginObject();
        // The kinds are walked by number, which needs the enum to run from 0 to KINDS - 1 without
        // gaps, as the same number also indexes accepted_ and refused_. Kinds that were never used
        // appear too, with their zeros.
        for (int k = 0; k < CoachAction::KINDS; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            M_j.key(actionKindKey(static_cast<CoachAction::Kind>(k)))
                .beginObject()
                .member("accepted", c.accepted_[i])
                .member("refused", c.refused_[i])
                .endObject();
        }
        // Closes "counts" but stays inside "commands", where the total of refusals and the list of
        // answers follow.
        M_j.endObject().member("refused", c.refusedTotal()).key("answers").beginArray();
        for (const CoachAction & a : M_find.actions_) {
            M_j.beginObject()
                .member("cycle", a.cycle_)
                .member("stopped", a.stopped_)
                .member("kind", actionKindKey(a.kind_))
                .member("accepted", a.accepted_)
                .member("command", a.command_);
            // "reason" exists for refused commands only, whereas "reply" is written for both
            // outcomes.
            if (!a.accepted_) {
                M_j.member("reason", a.reason_);
            }
            M_j.member("reply", a.reply_).endObject();
        }
        M_j.endArray().endObject();
    }

    // Each point becomes a bare pair of x and y, without member names, in the order of the vector.
    void series(const char * name, const std::vector<Point> & points)
    {
        M_j.key(name).beginArray();
        for (const Point & p : points) {
            M_j.beginArray().value(p.x_, 1).value(p.y_, 4).endArray();
        }
        M_j.endArray();
    }

    void heard()
    {
        M_j.key("heard").beginObject();
        for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
            M_j.key(std::to_string(unum)).beginObject();
            // The flag picks the series: true for stamina, false for recovery. Each is asked for
            // with the limit of HEARD_POINTS, so a script gets the series as limited by it and not
            // each message heard.
            series("stamina", heardSeries(M_rec.heard_, unum, true, HEARD_POINTS));
            series("recovery", heardSeries(M_rec.heard_, unum, false, HEARD_POINTS));
            M_j.endObject();
        }
        M_j.endObject();
    }

    // Null means that no true types are at hand for this match; an empty object means that they
    // are, but that no player has an entry.
    void truth()
    {
        M_j.key("truth");
        if (!M_in.truth_) {
            M_j.null();
            return;
        }
        M_j.beginObject();
        for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
            const TruthFile::History & h = M_in.truth_->history(unum);
            // Players without an entry are left out, unlike in "our_types" and "heard", where each
            // number has its key.
            if (h.empty()) {
                continue;
            }
            M_j.key(std::to_string(unum)).beginArray();
            for (const auto & [cycle, type] : h) {
                // Each entry is a pair of cycle and type. If the player's entries carry no cycles,
                // -1 takes the cycle's place: type 7 without a cycle is written as -1, 7.
                M_j.beginArray()
                    .value(M_in.truth_->stamped(unum) ? cycle : -1)
                    .value(type)
                    .endArray();
            }
            M_j.endArray();
        }
        M_j.endObject();
    }

    // A negative truth_ or until_ means that there is none, and it reaches the JSON as null, so a
    // script never meets the internal marker in these two.
    void naming(const Naming & n)
    {
        M_j.beginObject()
            .member("cycle", n.cycle_)
            .member("type", n.type_)
            .member("analysed", n.analysed_)
            .memberOrNull("truth", n.truth_ >= 0, n.truth_)
            .member("verdict", verdictName(n.verdict_))
            .memberOrNull("until", n.until_ >= 0, n.until_)
            .member("withdrawn", n.withdrawn_)
            .endObject();
    }

    // Writes one opponent under one analysis. Several chains end in a bare key, which the
    // following intArray() call fills; nothing may be written between the two.
    void story(const OpponentStory & s)
    {
        M_j.beginObject().member("unum", s.unum_).key("announced");
        intArray(M_j, s.announced_);
        M_j.key("namings").beginArray();
        for (const Naming & n : s.namings_) {
            naming(n);
        }
        M_j.endArray().key("withdrawals");
        intArray(M_j, s.withdrawals_);
        M_j.key("restarts");
        intArray(M_j, s.restarts_);
        M_j.key("states").beginArray();
        for (const TypeState & t : s.states_) {
            M_j.beginObject()
                .member("from", t.from_)
                .member("to", t.to_)
                .member("state", stateName(t.kind_))
                .memberOrNull("type", t.type_ >= 0, t.type_)
                .member("verdict", verdictName(t.verdict_))
                .endObject();
        }
        M_j.endArray();
        const TypeState & end = s.end();
        // "end" repeats the state that s.end() gives and adds the candidates. The object stays
        // open across the intArray() call, and the endObject() after it closes it.
        M_j.key("end")
            .beginObject()
            .member("state", stateName(end.kind_))
            .memberOrNull("type", end.type_ >= 0, end.type_)
            .member("verdict", verdictName(end.verdict_))
            .key("candidates");
        intArray(M_j, s.candidates_);
        M_j.endObject().member("wrong_namings", s.wrong_namings_);
        // Negative means that no right naming happened, written as null because 0 would look like
        // a real cycle.
        M_j.memberOrNull("first_right_cycle", s.first_right_cycle_ >= 0, s.first_right_cycle_)
            .memberOrNull(
                "first_right_analysed", s.first_right_analysed_ >= 0, s.first_right_analysed_)
            .endObject();
    }

    // One entry per search for an opponent's type. "types_left" holds the run's counts in order;
    // named_type and named_cycle are null if the search ended without a name.
    void runs(const std::vector<CandidateRun> & runs)
    {
        M_j.key("searches").beginArray();
        for (const CandidateRun & r : runs) {
            M_j.beginObject().member("unum", r.unum_).member("start_cycle", r.start_cycle_);
            M_j.key("types_left");
            intArray(M_j, r.counts_);
            M_j.memberOrNull("named_type", r.named_type_ >= 0, r.named_type_)
                .memberOrNull("named_cycle", r.named_cycle_ >= 0, r.named_cycle_)
                .endObject();
        }
        M_j.endArray();
    }

    void opponents()
    {
        M_j.key("opponents").beginObject();
        truth();
        M_j.member("truth_of_other_match", M_in.truth_of_other_match_);
        // The position is the index into stories_ and runs_: 0 is the default analysis, 1 the
        // precise one. Swapping the names would credit each analysis with the other's results.
        const char * const names[] = { "default", "precise" };
        for (std::size_t a = 0; a < 2; ++a) {
            const AnalysisTotals t = totalsOf(M_find.stories_[a]);
            // Without true types the wrong and right totals are null, because a 0 would claim that
            // the namings had been checked. The other totals do not depend on the truth and stay
            // numbers.
            M_j.key(names[a])
                .beginObject()
                .member("namings", t.namings_)
                .memberOrNull("wrong_namings", M_in.truth_ != nullptr, t.wrong_)
                .member("withdrawals", t.withdrawals_)
                .member("restarts", t.restarts_)
                .member("named_at_end", t.named_at_end_)
                .memberOrNull("right_at_end", M_in.truth_ != nullptr, t.right_at_end_)
                .key("players")
                .beginArray();
            for (const OpponentStory & s : M_find.stories_[a]) {
                story(s);
            }
            M_j.endArray();
            runs(M_find.runs_[a]);
            M_j.endObject();
        }
        M_j.endObject();
    }

    void pitch()
    {
        M_j.key("pitch").beginArray();
        for (const HalfPicture & h : halfPictures(M_rec.views_, M_facts.half_cycles_)) {
            M_j.beginObject()
                .member("half", h.half_ + 1)
                .member("first_cycle", h.first_cycle_)
                .member("last_cycle", h.last_cycle_)
                .member("play_on_views", h.views_)
                .member("ball_cell_columns", HEAT_COLS)
                .member("ball_cell_rows", HEAT_ROWS)
                .key("ball_cells");
            M_j.beginArray();
            // The cells are one flat list; the column and row counts written before it let a
            // reader cut it back into a grid.
            for (const int n : h.ball_cells_) {
                M_j.value(n);
            }
            M_j.endArray().key("mean_positions").beginArray();
            for (std::size_t i = 0; i < h.seen_.size(); ++i) {
                // A player never seen in this half has no mean position, so the entry is dropped
                // and the list can be shorter than both teams together.
                if (h.seen_[i] == 0) {
                    continue;
                }
                // Our players fill the first TEAM_SIZE places and the opponents follow. Index 0 is
                // our number 1, and index TEAM_SIZE gives a remainder of 0 and so the opponent's
                // number 1.
                M_j.beginObject()
                    .member("ours", i < static_cast<std::size_t>(TEAM_SIZE))
                    .member("unum", static_cast<int>(i % TEAM_SIZE) + 1)
                    .member("x", h.mean_x_[i], 2)
                    .member("y", h.mean_y_[i], 2)
                    .member("views", h.seen_[i])
                    .endObject();
            }
            M_j.endArray().endObject();
        }
        M_j.endArray();
    }

    // Lists each player of both teams, even one without any distance, in the order used for the
    // mean positions: ours first, then theirs.
    void running()
    {
        const std::array<RunningFigures, ALL_PLAYERS> figures = runningFigures(M_rec.views_);
        M_j.key("running").beginArray();
        for (std::size_t i = 0; i < figures.size(); ++i) {
            const RunningFigures & f = figures[i];
            const std::vector<double> & real = M_facts.real_speed_max_;
            // The tests must keep this order. A negative type is ruled out before the cast to an
            // unsigned index, and the index is checked against the size before the element is
            // read. An entry that is not above zero counts as unknown.
            const bool known = f.top_speed_type_ >= 0
                && static_cast<std::size_t>(f.top_speed_type_) < real.size()
                && real[static_cast<std::size_t>(f.top_speed_type_)] > 0.0;
            M_j.beginObject()
                .member("ours", i < static_cast<std::size_t>(TEAM_SIZE))
                .member("unum", static_cast<int>(i % TEAM_SIZE) + 1)
                .member("distance", f.distance_, 1)
                .member("top_speed", f.top_speed_, 3)
                .memberOrNull("type", f.top_speed_type_ >= 0, f.top_speed_type_);
            M_j.key("real_speed_max");
            if (known) {
                M_j.value(real[static_cast<std::size_t>(f.top_speed_type_)], 3);
            } else {
                M_j.null();
            }
            M_j.endObject();
        }
        M_j.endArray();
    }
};

} // namespace

// The result is a bare object without a line end, ready to be handed to logJson(). in.main_ must
// be set, as MatchJson dereferences it.
std::string matchJson(const ReportInput & in, const MatchFindings & findings,
    const std::string & page, const MatchSlice & slice)
{
    JsonWriter j;
    MatchJson(in, findings, j).write(page, slice);
    return j.take();
}

std::string logJson(const std::string & log_name, const std::vector<std::string> & matches)
{
    JsonWriter j;
    j.beginObject()
        .member("format", JSON_FORMAT)
        .member("version", JSON_VERSION)
        .member("log", log_name)
        .key("matches")
        .beginArray();
    for (const std::string & m : matches) {
        // The string goes in as it is, so each one must be a complete JSON value, as matchJson()
        // returns it. Its text is not escaped or quoted again.
        j.rawValue(m);
    }
    j.endArray().endObject();
    std::string out = j.take();
    out += '\n';
    return out;
}

} // namespace vorsk_report
