// The index of many matches, made from the matches' data files: its rows and CSV agree with
// what each match's data says, hostile names stay text, and the logs of a folder are found
// with their true types.
#include <support/scratch_dir.h>

#include <match_findings.h>
#include <output_files.h>
#include <report_json.h>
#include <summary_command.h>
#include <summary_page.h>
#include <truth_file.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

using namespace vorsk_report;
using vorsk_test::countOccurrences;

namespace {

//! A short match: we (left, named as given) beat them 2:1; their #3 is named type 7 at 5.
MatchRecord smallMatch(const std::string & our_name)
{
    MatchRecord rec;
    rec.facts_.our_name_ = our_name;
    rec.facts_.their_name_ = "Them";
    rec.facts_.our_side_ = vorsk::LEFT;
    rec.facts_.score_left_ = 2;
    rec.facts_.score_right_ = 1;
    rec.facts_.last_cycle_ = 20;
    rec.facts_.time_over_ = true;
    rec.protocol_.source_ = ProtocolVersion::RECORDED;
    // View i holds cycle i, from 0 to 20, so the last view agrees with last_cycle_ and the
    // views_before_ values below can equal their cycles.
    for (std::int64_t c = 0; c <= 20; ++c) {
        ViewSample v;
        v.cycle_ = c;
        v.mode_ = vorsk::GameMode::PlayOn;
        rec.views_.push_back(v);
    }
    Substitution s;
    s.ours_ = false;
    s.unum_ = 3;
    s.views_before_ = 1;
    s.cycle_ = 1;
    rec.substitutions_.push_back(s);
    TypeEvent named;
    named.unum_ = 3;
    named.type_ = 7;
    named.cycle_ = 5;
    named.views_before_ = 5;
    rec.type_events_.push_back(named);
    rec.answers_.push_back(Answer { 3, 0, false, "(warning no_such_player)" });
    return rec;
}

std::string dataOf(const MatchRecord & rec, const TruthFile * truth, const std::string & page)
{
    // The input only points at rec and truth, which the caller keeps alive while the text is built
    // here. A null truth means the match has no true types, as for b.json below.
    ReportInput in;
    in.main_ = &rec;
    // Both pointers name the same record, so the two cannot disagree; in the expected CSV rows the
    // five fields after "recorded" therefore stand twice.
    in.precise_ = &rec;
    in.truth_ = truth;
    in.log_name_ = "x.ocl";
    MatchSlice slice;
    slice.end_ = 100;
    return logJson("x.ocl", { matchJson(in, findingsOf(in), page, slice) });
}

TEST(ReportSummary, RowsAndCsvFromTheMatchesData)
{
    vorsk_test::ScratchDir dir;
    TruthFile truth;
    std::string error;
    // The true type of #3 is 7, the same type smallMatch names, so that naming counts as right.
    ASSERT_TRUE(truth.parse(R"({"opponent_types": {"1": 0, "3": 7}})", "t", &error)) << error;
    // One name with a trap for each output: the leading = would start a spreadsheet formula, the
    // comma and quotes would break a CSV field, and the angle brackets would be HTML. In the CSV
    // it gets an apostrophe in front, its inner quotes doubled and quotes around the whole.
    const std::string hostile = "=cmd,\"x\"<b>";
    ASSERT_TRUE(writeWhole(dir.path() + "/a.json", dataOf(smallMatch("Us"), &truth, "a.html")));
    ASSERT_TRUE(writeWhole(dir.path() + "/b.json", dataOf(smallMatch(hostile), nullptr, "b.html")));
    ASSERT_TRUE(writeWhole(dir.path() + "/c.json", "{\"format\": \"something else\"}"));
    // Four cases: a and b have good data, c holds JSON of another format, and d is marked as
    // failed with its message, its data file never written.
    std::vector<SummaryLog> logs = { { "logs/a.ocl", dir.path() + "/a.json", true, "" },
        { "logs/b.ocl", dir.path() + "/b.json", true, "" },
        { "logs/c.ocl", dir.path() + "/c.json", true, "" },
        { "logs/d.ocl", dir.path() + "/d.json", false, "vorsk_report: logs/d.ocl is empty" } };
    const SummaryOutput out = summaryOf(logs);

    // a and b count as matches. The single fault is c's: d's absent data file adds no second one.
    EXPECT_EQ(out.matches_, 2);
    ASSERT_EQ(out.faults_.size(), 1u);
    EXPECT_EQ(out.faults_[0], dir.path() + "/c.json is not a match data file");
    std::vector<std::string> lines;
    // Splits at newlines and drops whatever follows the last one, so a final row without its
    // newline would be missing from the count of 3: the header, a and b.
    for (std::size_t at = 0, next; (next = out.csv_.find('\n', at)) != std::string::npos;
         at = next + 1) {
        lines.push_back(out.csv_.substr(at, next - at));
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 40), "log,match,page,our_team,their_team,our_s");
    // Named 1 of 11 (#3), right at the end: #3 and the goalie; no wrong name; five analysed
    // cycles to it (into views 1..5).
    EXPECT_EQ(lines[1],
        "logs/a.ocl,1,a.html,Us,Them,left,2,1,won,20,1,0,14,recorded,1,0,1,2,5,1,0,1,2,5,1,");
    // Unjudged without true types; a hostile name quoted and kept from being a formula.
    EXPECT_EQ(lines[2],
        "logs/b.ocl,1,b.html,\"'=cmd,\"\"x\"\"<b>\",Them,left,2,1,won,20,1,0,14,recorded,1,,1,,,1,,"
        "1,,,1,");

    const std::string & html = out.index_html_;
    EXPECT_EQ(countOccurrences(html, "<tr class=\"match-row\">"), 2u);
    // Shown by their paths below the folder they share.
    EXPECT_NE(html.find("<a href=\"a.html\">a.ocl</a>"), std::string::npos);
    EXPECT_NE(html.find("=cmd,&quot;x&quot;&lt;b&gt;"), std::string::npos);
    // This searches the whole page, so using the same tag in the page's own markup would fail here
    // too.
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("logs/d.ocl is empty"), std::string::npos);
    // Both records name Them as the opponent, so they share one heading, and each 2:1 from the
    // left side is a win.
    EXPECT_NE(html.find("<h3>Them: 2 matches, we won 2, drew 0, lost 0</h3>"), std::string::npos);
}

TEST(ReportSummary, LogsOfFoldersAndTheirTrueTypes)
{
    vorsk_test::ScratchDir dir;
    const std::string d = dir.path();
    // mkdir makes no parents, so /m2 has to come before /m2/deep.
    for (const char * sub : { "/m1", "/m2", "/m2/deep" }) {
        ASSERT_EQ(::mkdir((d + sub).c_str(), 0700), 0);
    }
    for (const char * file :
        { "/m1/T-coach.ocl", "/m1/truth.json", "/m2/T-coach.ocl.gz", "/m2/T-coach.truth.json",
            "/m2/truth.json", "/m2/notes.txt", "/m2/deep/x y.ocl", "/single.ocl" }) {
        // The content is no real log, gzip or JSON, so the results below rest on file names and
        // places alone.
        std::ofstream(d + file) << "x";
    }
    std::string error;
    const auto logs = summaryLogs({ d + "/m1", d + "/m2", d + "/single.ocl" }, &error);
    std::vector<std::string> paths;
    std::vector<std::string> names;
    for (const auto & [path, name] : logs) {
        paths.push_back(path.substr(d.size()));
        names.push_back(name);
    }
    // The order of the arguments is kept, subfolders are entered, and both .ocl and .ocl.gz count
    // as logs, while the truth files and notes.txt are left out.
    EXPECT_EQ(paths,
        (std::vector<std::string> {
            "/m1/T-coach.ocl", "/m2/T-coach.ocl.gz", "/m2/deep/x y.ocl", "/single.ocl" }));
    // Names must differ: the second T-coach gets "-2". A log in a subfolder carries the folder in
    // its name, with the slash and the space turned into underscores.
    EXPECT_EQ(names, (std::vector<std::string> { "T-coach", "T-coach-2", "deep_x_y", "single" }));
    EXPECT_EQ(truthBeside(d + "/m1/T-coach.ocl"), d + "/m1/truth.json");
    // Both kinds of truth file lie in /m2; the one named after the log wins over the folder's
    // truth.json.
    EXPECT_EQ(truthBeside(d + "/m2/T-coach.ocl.gz"), d + "/m2/T-coach.truth.json");
    EXPECT_EQ(truthBeside(d + "/single.ocl"), "");
    // A path that does not exist is still listed as one log rather than dropped.
    EXPECT_TRUE(summaryLogs({ d + "/m2/deep/nothing" }, &error).size() == 1);
}

TEST(ReportSummary, PagesOfTheMatchesOfOneLog)
{
    EXPECT_EQ(pagePath("out/report.html", 1), "out/report.html");
    // From the second match on, the number goes in before the extension; the first keeps the path
    // as given.
    EXPECT_EQ(pagePath("out/report.html", 2), "out/report-2.html");
    // The dot belongs to the folder, so there is no extension and the number goes at the end; a
    // leading dot, as in .hidden, starts no extension either.
    EXPECT_EQ(pagePath("out.d/report", 3), "out.d/report-3");
    EXPECT_EQ(pagePath(".hidden", 2), ".hidden-2");
}

} // namespace
