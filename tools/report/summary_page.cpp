/*
 * Reads the data file of each reported log and makes two texts from it: the HTML index and the CSV
 * table. summaryOf() is the way in: readRows() parses a file and matchRow() flattens each match in
 * it to a MatchRow, with one AnalysisRow per analysis. IndexPage and csvOf() then work from these
 * rows alone and never go back to the JSON. Negative numbers stand for "not judged" or "no type"
 * in the rows, and the output code must test for them before it adds or prints. A log whose file
 * cannot be used is marked as failed and listed on the page, while the other logs go on.
 */
#include "summary_page.h"

#include "html_writer.h"
#include "json.h"
#include "log_matches.h"
#include "page_style.h"
#include "report_json.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace vorsk_report {

namespace {

// Uniform numbers run from 1 to TEAM; the per-player arrays are indexed by the number minus 1.
constexpr int TEAM = 11;
//! A data file far larger than any match writes is no data file of ours.
constexpr std::size_t MAX_JSON_BYTES = std::size_t(256) << 20;

//! What one analysis made of one match, as the index shows it.
struct AnalysisRow {
    long long namings_ = 0;
    long long wrong_ = -1; //!< -1: not judged
    long long named_at_end_ = 0;
    long long right_at_end_ = -1; //!< -1: not judged
    //! Per opponent judged right at some time, the analysed cycles to the first right name.
    std::vector<long long> first_right_;
    //! Per opponent, the type named at the end (NOT_NAMED, DEFAULT_TYPE).
    std::array<int, TEAM> end_type_ {};
};

// One match, flattened from the JSON so that the page and the CSV take the same values. A log with
// several matches gives several rows with the same log_.
struct MatchRow {
    std::string log_;
    std::string shown_; //!< the log's path below the folder all logs share
    std::string page_;
    // The position of the match in its log and, in of_, how many matches that log holds; the page
    // shows both when of_ is above 1.
    long long index_ = 1;
    std::size_t of_ = 1;
    std::string our_team_;
    std::string their_team_;
    std::string our_side_;
    long long ours_ = 0;
    long long theirs_ = 0;
    long long last_cycle_ = 0;
    bool time_over_ = false;
    bool ended_early_ = false;
    std::string protocol_;
    std::string protocol_source_;
    // In the order of ANALYSES: 0 is the default analysis, 1 the precise one.
    std::array<AnalysisRow, 2> analyses_ {};
    // Per opponent, the last true type given; teams() counts values from 0 up and passes over
    // negative ones.
    std::array<int, TEAM> truth_ {};
    long long refused_ = 0;
    std::vector<long long> types_lost_;
    bool parameters_lost_ = false;
};

// Both the keys looked up in the data file and the labels in the accuracy table. The order fixes
// the columns of the page and the CSV, so a change here must be made in their headers too.
const char * const ANALYSES[] = { "default", "precise" };
// This and DEFAULT_TYPE are negative to stay apart from real type numbers, as they share end_type_
// and the keys of tally() with them.
constexpr int NOT_NAMED = -1;
//! Never heard to be substituted, so held to the default type.
constexpr int DEFAULT_TYPE = -2;

// ok is false when the file cannot be opened or holds more than MAX_JSON_BYTES. In the second case
// the text is still returned, so the caller must test ok and not look for an empty string.
std::string readFile(const std::string & path, bool * ok)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    *ok = static_cast<bool>(in);
    if (*ok) {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        *ok = text.size() <= MAX_JSON_BYTES;
    }
    return text;
}

std::string versionOf(const JsonValue & match)
{
    const JsonValue * p = match.find("protocol");
    return p ? versionText(p->numberOr("version", 0.0)) : std::string("?");
}

AnalysisRow analysisRow(const JsonValue & a)
{
    AnalysisRow row;
    // 0 would count as a type number, so players the data does not mention must start as not
    // named.
    row.end_type_.fill(NOT_NAMED);
    row.namings_ = a.integerOr("namings", 0);
    // A missing count of wrong namings becomes -1, not 0: without true types nothing was judged,
    // which is not the same as no mistakes.
    row.wrong_ = a.integerOr("wrong_namings", -1);
    row.named_at_end_ = a.integerOr("named_at_end", 0);
    row.right_at_end_ = a.integerOr("right_at_end", -1);
    const JsonValue * players = a.find("players");
    if (!players || !players->isArray()) {
        return row;
    }
    for (const JsonValue & p : players->items()) {
        const std::int64_t unum = p.integerOr("unum", 0);
        // A player without an integer here is left out rather than entered as 0, which would pull
        // the median down. The medians therefore cover only the opponents that were named right at
        // some time.
        if (p.find("first_right_analysed") && p.find("first_right_analysed")->isInteger()) {
            row.first_right_.push_back(p.find("first_right_analysed")->integer());
        }
        const JsonValue * end = p.find("end");
        // The number comes from the file and becomes an array index below, so it is checked first.
        // A missing number reads as 0 and is skipped here.
        if (unum < 1 || unum > TEAM || !end) {
            continue;
        }
        const std::string state = end->stringOr("state", "");
        // A state other than "named" or "default" counts as not named, and so does "named" without
        // a type.
        row.end_type_[static_cast<std::size_t>(unum - 1)] = state == "named"
            ? static_cast<int>(end->integerOr("type", NOT_NAMED))
            : state == "default" ? DEFAULT_TYPE
                                 : NOT_NAMED;
    }
    return row;
}

// Fills truth_ from an object that maps uniform numbers to lists of pairs. The second element of
// the last pair is taken, so the type held at the end is what counts: "7": [[0, 3], [2500, 5]]
// sets truth_[6] to 5.
void truthRow(const JsonValue & opponents, MatchRow & row)
{
    row.truth_.fill(-1);
    const JsonValue * truth = opponents.find("truth");
    if (!truth || !truth->isObject()) {
        return;
    }
    for (const JsonValue::Member & m : truth->members()) {
        // atoi() gives 0 for a key that does not start with a number, and the range check below
        // then drops it.
        const int unum = std::atoi(m.first.c_str());
        if (unum >= 1 && unum <= TEAM && m.second.isArray() && !m.second.items().empty()) {
            const JsonValue & last = m.second.items().back();
            if (last.isArray() && last.items().size() == 2 && last.items()[1].isInteger()) {
                row.truth_[static_cast<std::size_t>(unum - 1)]
                    = static_cast<int>(last.items()[1].integer());
            }
        }
    }
}

// Each field has a fallback, so a match with missing parts still gives a row. The argument of is
// the number of matches in the same log, which the match object itself is not asked for.
MatchRow matchRow(const std::string & log, const JsonValue & m, const std::size_t of)
{
    MatchRow row;
    row.log_ = log;
    row.of_ = of;
    row.page_ = m.stringOr("page", "");
    row.index_ = m.integerOr("index", 1);
    row.our_team_ = m.stringOr("our_team", "");
    row.their_team_ = m.stringOr("their_team", "");
    row.our_side_ = m.stringOr("our_side", "unknown");
    const JsonValue * score = m.find("score");
    if (score && score->isArray() && score->items().size() == 2) {
        const long long left = score->items()[0].integer();
        const long long right = score->items()[1].integer();
        // The score is stored as left, right and turned to ours, theirs: [3, 1] with our side
        // "right" gives ours_ 1 and theirs_ 3.
        row.ours_ = row.our_side_ == "left" ? left : right;
        row.theirs_ = row.our_side_ == "left" ? right : left;
    }
    row.last_cycle_ = m.integerOr("last_cycle", 0);
    row.time_over_ = m.boolOr("time_over", false);
    row.ended_early_ = m.boolOr("ended_early", false);
    row.protocol_ = versionOf(m);
    const JsonValue * protocol = m.find("protocol");
    row.protocol_source_ = protocol ? protocol->stringOr("source", "") : "";
    const JsonValue * opponents = m.find("opponents");
    if (opponents) {
        truthRow(*opponents, row);
        for (std::size_t a = 0; a < 2; ++a) {
            const JsonValue * an = opponents->find(ANALYSES[a]);
            row.analyses_[a] = an ? analysisRow(*an) : AnalysisRow();
        }
    }
    const JsonValue * commands = m.find("commands");
    row.refused_ = commands ? commands->integerOr("refused", 0) : 0;
    const JsonValue * params = m.find("parameters");
    if (params) {
        const JsonValue * lost = params->find("types_lost");
        if (lost && lost->isArray()) {
            for (const JsonValue & id : lost->items()) {
                row.types_lost_.push_back(id.integer());
            }
        }
        // A flag missing from the data counts as received, so older or shorter data raises no
        // false note. A single lost type is enough to set this, even when both flags are true.
        row.parameters_lost_ = !params->boolOr("server_param_received", true)
            || !params->boolOr("player_param_received", true) || !row.types_lost_.empty();
    }
    return row;
}

//! The rows of one log's data file; false with a fault line when it cannot be read.
bool readRows(const SummaryLog & log, std::vector<MatchRow> * rows, std::string * fault)
{
    // Rows are appended after the checks have passed, so a log that fails leaves the rows as they
    // were.
    bool ok = false;
    const std::string text = readFile(log.json_, &ok);
    JsonValue root;
    std::string why;
    if (!ok) {
        *fault = log.json_ + " cannot be read";
        return false;
    }
    // The parse has to come first, as the other tests look into root. When the text parses but has
    // the wrong format, the fault line carries a reason only if the parser left one in why.
    if (!parseJson(text, &root, &why) || root.stringOr("format", "") != JSON_FORMAT
        || !root.find("matches") || !root.find("matches")->isArray()) {
        *fault = log.json_ + " is not a match data file" + (why.empty() ? "" : ": " + why);
        return false;
    }
    const std::vector<JsonValue> & matches = root.find("matches")->items();
    for (const JsonValue & m : matches) {
        rows->push_back(matchRow(log.log_, m, matches.size()));
    }
    return true;
}

// Takes a copy because it sorts. The two middle values are added and halved as integers to keep
// the half exact: 1, 2, 3, 4 gives 2 + 3 = 5 and so "2.5". With an odd count both indexes meet: 4,
// 7, 9 gives 14 and so "7".
std::string median(std::vector<long long> v)
{
    if (v.empty()) {
        return "-";
    }
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const long long twice = v[(n - 1) / 2] + v[n / 2];
    return std::to_string(twice / 2) + (twice % 2 ? ".5" : "");
}

std::string resultOf(const MatchRow & r)
{
    return r.ours_ > r.theirs_ ? "won" : r.ours_ < r.theirs_ ? "lost" : "drawn";
}

std::string notesOf(const MatchRow & r)
{
    std::string notes;
    const auto add = [&notes](const std::string & n) { notes += (notes.empty() ? "" : "; ") + n; };
    // A log that ends early will often lack a time over as well, so the second note is given only
    // when the first does not apply.
    if (r.ended_early_) {
        add("the log ends early");
    } else if (!r.time_over_) {
        add("no time over");
    }
    if (r.parameters_lost_) {
        add("parameters lost");
    }
    return notes;
}

//! A CSV field: quoted when it must be, and never read as a formula by a spreadsheet.
std::string csvField(std::string text)
{
    // The apostrophe goes in before the test for quotes, so it ends up inside them: =a,b becomes
    // "'=a,b".
    if (!text.empty() && std::string("=+-@").find(text.front()) != std::string::npos) {
        text.insert(0, "'");
    }
    // A comma, a quote or a line break would otherwise split the field or the row. Quotes inside
    // are doubled: a"b becomes "a""b".
    if (text.find_first_of(",\"\n\r") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

// Keeps a judged 0 apart from "not judged", which shows as a dash.
std::string judged(const long long wrong)
{
    return wrong < 0 ? std::string("-") : std::to_string(wrong);
}

// Writes the index into one HtmlWriter, section by section. It holds references to the rows and
// logs, not copies, so both must outlive it. Each call of write() appends to the same writer, so
// one object serves for one page.
class IndexPage {
private:
    const std::vector<MatchRow> & M_rows;
    const std::vector<SummaryLog> & M_logs;
    HtmlWriter M_w;

public:
    IndexPage(const std::vector<MatchRow> & rows, const std::vector<SummaryLog> & logs)
        : M_rows(rows)
        , M_logs(logs)
    {
    }

    std::string write()
    {
        M_w.raw("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                "<title>Matches: ")
            .num(static_cast<long long>(M_rows.size()))
            .raw("</title>\n<style>")
            .raw(pageStyle())
            .raw("</style>\n</head>\n<body>\n<h1>")
            .num(static_cast<long long>(M_rows.size()))
            .raw(M_rows.size() == 1 ? " match from " : " matches from ")
            .num(static_cast<long long>(M_logs.size()))
            .raw(M_logs.size() == 1 ? " log</h1>\n" : " logs</h1>\n");
        failures();
        results();
        accuracy();
        teams();
        M_w.raw(
            "<footer>Made by vorsk_report --summary; the same rows are in summary.csv, and "
            "each match's data in the .json file beside its page.</footer>\n</body>\n</html>\n");
        return M_w.take();
    }

private:
    // Lists the logs whose run failed and those whose data file could not be used, since
    // summaryOf() clears ok_ for the latter before the page is made. The box is opened at the
    // first such log, so a summary without failures has no empty warning.
    void failures()
    {
        bool any = false;
        for (const SummaryLog & log : M_logs) {
            if (log.ok_) {
                continue;
            }
            if (!any) {
                M_w.raw(
                    "<div class=\"warning\" id=\"failures\"><p>Logs without a report:</p><ul>\n");
                any = true;
            }
            M_w.raw("<li>").text(log.log_).raw(": ").text(log.err_).raw("</li>\n");
        }
        if (any) {
            M_w.raw("</ul></div>\n");
        }
    }

    void results()
    {
        M_w.raw("<h2>Results</h2>\n<div class=\"wide\"><table id=\"results\"><tr>"
                "<th rowspan=\"2\">#</th><th rowspan=\"2\">Match</th><th rowspan=\"2\">Our "
                "team</th><th rowspan=\"2\">Opponent</th><th rowspan=\"2\">Score</th>"
                "<th rowspan=\"2\">Cycles</th><th rowspan=\"2\">Protocol</th>"
                "<th colspan=\"3\">Default analysis</th><th colspan=\"3\">Precise analysis</th>"
                "<th rowspan=\"2\">Refused commands</th><th rowspan=\"2\">Notes</th></tr>\n<tr>");
        // Three headings per analysis, to match the colspan of 3 above and the three cells that
        // resultRow() writes for each entry of analyses_.
        for (int a = 0; a < 2; ++a) {
            M_w.raw("<th>Named, right at the end</th><th>Wrong at any time</th><th>To the first "
                    "right name</th>");
        }
        M_w.raw("</tr>\n");
        for (std::size_t i = 0; i < M_rows.size(); ++i) {
            resultRow(i, M_rows[i]);
        }
        M_w.raw("</table></div>\n<p class=\"note\">Named, right at the end: opponents the "
                "analysis had a name for when the match ended, and those whose type it held "
                "right then (the goalie, never substituted, keeps the default type). To the first "
                "right name: the median of the analysed cycles each opponent took. A dash: no true "
                "types given.</p>\n");
    }

    void resultRow(const std::size_t i, const MatchRow & r)
    {
        M_w.raw("<tr class=\"match-row\"><td class=\"n\">")
            .num(static_cast<long long>(i + 1))
            .raw("</td><td class=\"path\"><a href=\"")
            .text(r.page_)
            .raw("\">")
            .text(r.shown_);
        // Matches of the same log share shown_, so their links need the number to be told apart.
        if (r.of_ > 1) {
            M_w.raw(" (match ")
                .num(r.index_)
                .raw(" of ")
                .num(static_cast<long long>(r.of_))
                .raw(")");
        }
        M_w.raw("</a></td><td>")
            .text(r.our_team_)
            .raw(" (")
            .text(r.our_side_)
            .raw(")</td><td>")
            .text(r.their_team_)
            .raw("</td><td class=\"score\">")
            .num(r.ours_)
            .raw(" : ")
            .num(r.theirs_)
            .raw(", ")
            .raw(resultOf(r))
            .raw("</td><td class=\"n\">")
            .num(r.last_cycle_)
            .raw("</td><td>")
            .text(r.protocol_)
            .raw(r.protocol_source_ == "recorded" ? "" : " (" + r.protocol_source_ + ")")
            .raw("</td>");
        // Default first, then precise, as in the header. The wrong count is highlighted from 1 up,
        // so neither 0 nor "not judged" stands out.
        for (const AnalysisRow & a : r.analyses_) {
            M_w.raw("<td class=\"n named\">")
                .num(a.named_at_end_)
                .raw(", ")
                .text(judged(a.right_at_end_))
                .raw("</td><td class=\"n wrong-count\">")
                .raw(a.wrong_ > 0 ? "<span class=\"wrong\">" : "<span>")
                .text(judged(a.wrong_))
                .raw("</span></td><td class=\"n\">")
                .text(median(a.first_right_))
                .raw("</td>");
        }
        M_w.raw("<td class=\"n refused\">")
            .num(r.refused_)
            .raw("</td><td>")
            .text(notesOf(r))
            .raw("</td></tr>\n");
    }

    // Adds up each analysis over all matches. Matches without true types still count in the
    // namings and the named opponents, but add nothing to the wrong and right ones.
    void accuracy()
    {
        M_w.raw("<h2>Naming accuracy and speed</h2>\n<div class=\"wide\"><table id=\"accuracy\">"
                "<tr><th>Analysis</th><th>Namings</th><th>Wrong at any time</th><th>Named at the "
                "end</th><th>Right at the end</th><th>Analysed cycles to the first right name: "
                "median</th><th>worst</th>"
                "</tr>\n");
        for (std::size_t a = 0; a < 2; ++a) {
            long long namings = 0;
            long long wrong = 0;
            bool judged_any = false;
            long long named = 0;
            long long right = 0;
            long long judged_players = 0;
            std::vector<long long> first;
            for (const MatchRow & r : M_rows) {
                const AnalysisRow & x = r.analyses_[a];
                namings += x.namings_;
                judged_any = judged_any || x.wrong_ >= 0;
                // "Not judged" is -1 and would take one off the total, so it is raised to 0 here
                // and for the right ones below.
                wrong += std::max<long long>(x.wrong_, 0);
                named += x.named_at_end_;
                right += std::max<long long>(x.right_at_end_, 0);
                // The right ones are set against judged matches only: with three matches of which
                // two have true types, the cell reads "of 22" while the named ones read "of 33".
                judged_players += x.right_at_end_ >= 0 ? TEAM : 0;
                // The values of all opponents are pooled, so the median is over players and not a
                // median of the medians shown per match.
                first.insert(first.end(), x.first_right_.begin(), x.first_right_.end());
            }
            M_w.raw("<tr><td>")
                .raw(ANALYSES[a])
                .raw("</td><td class=\"n\">")
                .num(namings)
                .raw("</td><td class=\"n\">")
                .text(judged_any ? std::to_string(wrong) : std::string("not judged"))
                .raw("</td><td class=\"n\">")
                .num(named)
                .raw(" of ")
                .num(static_cast<long long>(TEAM * M_rows.size()))
                .raw("</td><td class=\"n\">")
                .text(judged_any ? std::to_string(right) + " of " + std::to_string(judged_players)
                                 : std::string("not judged"))
                .raw("</td><td class=\"n\">")
                .text(median(first))
                .raw("</td><td class=\"n\">")
                .text(first.empty() ? std::string("-")
                                    : std::to_string(*std::max_element(first.begin(), first.end())))
                .raw("</td></tr>\n");
        }
        M_w.raw("</table></div>\n");
    }

    //! "6 (3), 11 (1)": each type and in how many matches.
    static std::string tally(const std::map<int, int> & seen)
    {
        std::string text;
        // The map is sorted by key, so the default type (-2) comes first, then not named (-1),
        // then the type numbers going up.
        for (const auto & [type, n] : seen) {
            const std::string what = type == NOT_NAMED ? std::string("not named")
                : type == DEFAULT_TYPE                 ? std::string("default type")
                                                       : std::to_string(type);
            text += (text.empty() ? "" : ", ") + what + " (" + std::to_string(n) + ")";
        }
        return text.empty() ? std::string("-") : text;
    }

    void teams()
    {
        // Groups by the opponent's name exactly as recorded, so two spellings make two teams. The
        // pointers lead into M_rows, which must not change while they are in use. Teams come out
        // sorted by name, the matches of each in the order of the rows.
        std::map<std::string, std::vector<const MatchRow *>> by_team;
        for (const MatchRow & r : M_rows) {
            by_team[r.their_team_].push_back(&r);
        }
        M_w.raw("<h2>Types seen per opponent team</h2>\n<p class=\"note\">Per uniform number, the "
                "type each analysis named at the end of each match (and in how many matches), "
                "beside the true types given.</p>\n");
        for (const auto & [team, rows] : by_team) {
            // Losses are not counted but are what remains of the matches: 5 played, 2 won and 1
            // drawn leaves 2 lost.
            int won = 0;
            int drawn = 0;
            for (const MatchRow * r : rows) {
                won += r->ours_ > r->theirs_ ? 1 : 0;
                drawn += r->ours_ == r->theirs_ ? 1 : 0;
            }
            M_w.raw("<h3>")
                .text(team.empty() ? std::string("(no name)") : team)
                .raw(": ")
                .num(static_cast<long long>(rows.size()))
                .raw(rows.size() == 1 ? " match" : " matches")
                .raw(", we won ")
                .num(won)
                .raw(", drew ")
                .num(drawn)
                .raw(", lost ")
                .num(static_cast<long long>(rows.size()) - won - drawn)
                .raw(
                    "</h3>\n<div class=\"wide\"><table class=\"team-types\"><tr><th>#</th>"
                    "<th>Precise analysis</th><th>Default analysis</th><th>True types</th></tr>\n");
            for (int u = 0; u < TEAM; ++u) {
                // In the order of the table's columns: precise, default, true types. This is not
                // the order of analyses_, hence the swapped indexes below.
                std::array<std::map<int, int>, 3> seen;
                for (const MatchRow * r : rows) {
                    // A missing key starts at 0, so this counts from the first sight. The negative
                    // marks are counted too, so the counts in each analysis cell add up to the
                    // number of matches.
                    ++seen[0][r->analyses_[1].end_type_[static_cast<std::size_t>(u)]];
                    ++seen[1][r->analyses_[0].end_type_[static_cast<std::size_t>(u)]];
                    // Matches without a true type for this player are left out, so this column may
                    // add up to less than the other two.
                    if (r->truth_[static_cast<std::size_t>(u)] >= 0) {
                        ++seen[2][r->truth_[static_cast<std::size_t>(u)]];
                    }
                }
                M_w.raw("<tr><td>").num(u + 1).raw("</td>");
                for (const std::map<int, int> & s : seen) {
                    M_w.raw("<td>").text(tally(s)).raw("</td>");
                }
                M_w.raw("</tr>\n");
            }
            M_w.raw("</table></div>\n");
        }
    }
};

// One line per match under a fixed header of 26 columns. The header and the fields are matched by
// position alone, 14 for the match, 5 for each of the two analyses and 2 at the end, so a new
// column must go in at the same place in both.
std::string csvOf(const std::vector<MatchRow> & rows)
{
    std::string csv = "log,match,page,our_team,their_team,our_side,our_score,their_score,result,"
                      "last_cycle,time_over,ended_early,protocol,protocol_source,"
                      "default_namings,default_wrong,default_named_at_end,default_right_at_end,"
                      "default_median_to_first_right,precise_namings,precise_wrong,"
                      "precise_named_at_end,precise_right_at_end,precise_median_to_first_right,"
                      "refused_commands,"
                      "types_lost\n";
    for (const MatchRow & r : rows) {
        // The lost types share one field, so they are parted by spaces; commas would force quotes.
        std::string lost;
        for (const long long id : r.types_lost_) {
            lost += (lost.empty() ? "" : " ") + std::to_string(id);
        }
        std::vector<std::string> fields = { r.log_, std::to_string(r.index_), r.page_, r.our_team_,
            r.their_team_, r.our_side_, std::to_string(r.ours_), std::to_string(r.theirs_),
            resultOf(r), std::to_string(r.last_cycle_), r.time_over_ ? "1" : "0",
            r.ended_early_ ? "1" : "0", r.protocol_, r.protocol_source_ };
        for (const AnalysisRow & a : r.analyses_) {
            fields.push_back(std::to_string(a.namings_));
            // An empty field stands for "not judged" here; a -1 would be taken for a number by
            // whatever adds up the column.
            fields.push_back(a.wrong_ < 0 ? std::string() : std::to_string(a.wrong_));
            fields.push_back(std::to_string(a.named_at_end_));
            fields.push_back(a.right_at_end_ < 0 ? std::string() : std::to_string(a.right_at_end_));
            // median() would give "-" for an empty list, and csvField() would then put an
            // apostrophe before it, so the field is left empty instead.
            fields.push_back(a.first_right_.empty() ? std::string() : median(a.first_right_));
        }
        fields.push_back(std::to_string(r.refused_));
        fields.push_back(lost);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            csv += (i == 0 ? "" : ",") + csvField(fields[i]);
        }
        csv += '\n';
    }
    return csv;
}

} // namespace

namespace {

//! The folder all the logs lie in, with its slash; empty when they share none.
std::string commonFolder(const std::vector<SummaryLog> & logs)
{
    std::string common;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        const std::string & path = logs[i].log_;
        // For a path without a slash rfind() gives npos, and adding 1 wraps it to 0, so the folder
        // is empty.
        const std::string folder = path.substr(0, path.rfind('/') + 1);
        if (i == 0) {
            common = folder;
        }
        std::size_t n = 0;
        while (n < common.size() && n < folder.size() && common[n] == folder[n]) {
            ++n;
        }
        // The shared beginning may stop inside a name, so it is cut back to its last slash:
        // "/a/m1/" and "/a/m2/" share "/a/m", which becomes "/a/". With a single log the result is
        // its own folder.
        common.resize(n);
        const std::size_t slash = common.rfind('/');
        common.resize(slash == std::string::npos ? 0 : slash + 1);
    }
    return common;
}

} // namespace

SummaryOutput summaryOf(const std::vector<SummaryLog> & logs)
{
    SummaryOutput out;
    std::vector<MatchRow> rows;
    // A copy, because a log whose data file fails is marked in it while the caller's list stays
    // untouched.
    std::vector<SummaryLog> shown = logs;
    // The logs are shown by their paths below the folder they share.
    const std::string common = commonFolder(logs);
    for (SummaryLog & log : shown) {
        std::string fault;
        // Where this log's rows begin, so that the loop below reaches the ones just added and no
        // earlier ones.
        const std::size_t first = rows.size();
        // The data file of a failed run is not opened, so its own error text is kept and no second
        // fault is reported. A run that succeeded but left an unusable file becomes a failure
        // here, and the fault also goes to the caller.
        if (log.ok_ && !readRows(log, &rows, &fault)) {
            log.ok_ = false;
            log.err_ = fault;
            out.faults_.push_back(fault);
        }
        for (std::size_t i = first; i < rows.size(); ++i) {
            // The common folder is a prefix of each log's path, so the cut cannot start past its
            // end.
            rows[i].shown_ = rows[i].log_.substr(common.size());
        }
    }
    out.matches_ = static_cast<int>(rows.size());
    // This comes after the loop because the page needs the final ok_ and err_ of each log and the
    // shown_ of each row.
    out.index_html_ = IndexPage(rows, shown).write();
    out.csv_ = csvOf(rows);
    return out;
}

} // namespace vorsk_report
