// The match report's page: self-contained, escaped, with the charts the browser test
// counts, and whole also for a log with nothing in it.
#include <support/scratch_dir.h>

#include <html_writer.h>
#include <report_page.h>
#include <truth_file.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace vorsk_report;
using vorsk_test::countOccurrences;
using Mode = vorsk::GameMode;

namespace {

const std::string HOSTILE = "<script>alert(\"x\")</script>&'";

//! Two halves of play on with every player seen, three opponents substituted.
MatchRecord fullRecord()
{
    MatchRecord rec;
    rec.facts_.our_name_ = HOSTILE;
    rec.facts_.their_name_ = "Them";
    rec.facts_.our_side_ = vorsk::LEFT;
    rec.facts_.last_cycle_ = 20;
    rec.facts_.half_cycles_ = 10;
    rec.facts_.normal_cycles_ = 20;
    rec.facts_.player_types_ = 18;
    rec.facts_.real_speed_max_.assign(18, 1.0);
    rec.facts_.time_over_ = true;
    for (std::int64_t c = 0; c <= 20; ++c) {
        ViewSample v;
        v.cycle_ = c;
        v.mode_ = c == 0 ? Mode::BeforeKickOff : Mode::PlayOn;
        for (std::size_t i = 0; i < v.players_.size(); ++i) {
            v.players_[i] = PlayerSpot { true, float(i) - 10.0f + 0.1f * c, 0.0f };
        }
        v.candidates_.fill(1);
        v.their_types_.fill(-1);
        rec.views_.push_back(v);
    }
    for (const int unum : { 2, 5, 9 }) {
        Substitution s;
        s.ours_ = false;
        s.unum_ = unum;
        s.views_before_ = 1;
        rec.substitutions_.push_back(s);
    }
    Substitution ours;
    ours.unum_ = 4;
    ours.type_ = 7;
    ours.cycle_ = 12;
    rec.substitutions_.push_back(ours);
    rec.refusals_.push_back(Refusal { 5, "(error </td><b>)" });
    RefereeCall goal;
    goal.cycle_ = 8;
    goal.kind_ = RefereeCall::GOAL;
    goal.side_ = vorsk::LEFT;
    goal.word_ = "goal_l_1";
    rec.calls_.push_back(goal);
    rec.heard_.push_back(HeardCondition { 3, 4, 0.5f, 0.9f });
    return rec;
}

std::string pageOf(
    const MatchRecord & rec, const TruthFile * truth = nullptr, const bool ended_early = false)
{
    ReportInput in;
    in.main_ = &rec;
    in.precise_ = &rec;
    in.truth_ = truth;
    in.log_name_ = "logs/<odd>.ocl";
    in.ended_early_ = ended_early;
    return reportPage(in);
}

TEST(ReportPage, SelfContainedAndEscaped)
{
    const std::string page = pageOf(fullRecord());
    ASSERT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
    for (const char * outside :
        { "http:", "https:", "url(", "<script", "src=", "href=", "@import", "<link" }) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
    EXPECT_NE(page.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;&#39;"),
        std::string::npos);
    EXPECT_NE(page.find("(error &lt;/td&gt;&lt;b&gt;)"), std::string::npos);
    EXPECT_NE(page.find("logs/&lt;odd&gt;.ocl"), std::string::npos);
    for (const char * section : { "id=\"match\"", "id=\"our-team\"", "id=\"opponent-types\"",
             "id=\"pitch\"", "id=\"running\"", "id=\"timeline\"" }) {
        EXPECT_EQ(countOccurrences(page, section), 1u) << section;
    }
}

TEST(ReportPage, ChartsTheBrowserTestCounts)
{
    const std::string page = pageOf(fullRecord());
    EXPECT_EQ(countOccurrences(page, "class=\"shape-marker "), 44u);
    EXPECT_EQ(countOccurrences(page, "class=\"pitch shape\""), 2u);
    EXPECT_EQ(countOccurrences(page, "class=\"pitch heatmap\""), 2u);
    EXPECT_EQ(countOccurrences(page, "class=\"candidate-chart\""), 3u);
    EXPECT_EQ(countOccurrences(page, "id=\"candidates-5\""), 1u);
    EXPECT_EQ(countOccurrences(page, "class=\"condition-chart\""), 11u);
    EXPECT_EQ(page.find("id=\"ended-early\""), std::string::npos);

    MatchRecord seen_less = fullRecord();
    for (ViewSample & v : seen_less.views_) {
        v.players_[TEAM_SIZE + 3].seen_ = false; // a red card before kick-off
    }
    EXPECT_EQ(countOccurrences(pageOf(seen_less), "class=\"shape-marker "), 42u);
}

//! The text of the opponents' table row of that opponent, its markup taken out.
std::string opponentRow(const std::string & page, const int unum)
{
    const std::size_t table = page.find("<table class=\"opponents\">");
    const std::size_t row = page.find("<tr><td>" + std::to_string(unum) + "</td>", table);
    if (table == std::string::npos || row == std::string::npos) {
        return std::string();
    }
    const std::string markup = page.substr(row, page.find("</tr>", row) - row);
    std::string text;
    bool in_tag = false;
    for (const char c : markup) {
        in_tag = c == '<' ? true : c == '>' ? false : in_tag;
        text += (in_tag || c == '>') ? (c == '<' && !text.empty() && text.back() != '|' ? "|" : "")
                                     : std::string(1, c);
    }
    return text;
}

TEST(ReportPage, TruthMarksNamingsRightOrWrong)
{
    MatchRecord rec = fullRecord();
    for (std::size_t i = 3; i < rec.views_.size(); ++i) {
        rec.views_[i].their_types_[1] = 7; // #2 named 7 at cycle 3
        rec.views_[i].their_types_[4] = 8; // #5 named 8
    }
    for (const int unum : { 2, 5 }) {
        TypeEvent named;
        named.cycle_ = 3;
        named.unum_ = unum;
        named.type_ = unum == 2 ? 7 : 8;
        named.views_before_ = 3;
        rec.type_events_.push_back(named);
    }
    TruthFile truth;
    std::string error;
    ASSERT_TRUE(truth.parse(R"({"opponent_types": {"1": 0, "2": 7, "5": 9}})", "t", &error))
        << error;
    const std::string page = pageOf(rec, &truth);
    // Both analyses' records are the same here: each cell twice.
    EXPECT_EQ(opponentRow(page, 1),
        "1|0|no substitution announcement received: the default type 0 is taken |&#10003; right|"
        "no substitution announcement received: the default type 0 is taken |&#10003; right|");
    EXPECT_EQ(opponentRow(page, 2),
        "2|7|type 7 at cycle 3, after 2 analysed cycles |&#10003; right|"
        "type 7 at cycle 3, after 2 analysed cycles |&#10003; right|");
    EXPECT_EQ(opponentRow(page, 5),
        "5|9|type 8 at cycle 3, after 2 analysed cycles |&#10007; wrong|"
        "type 8 at cycle 3, after 2 analysed cycles |&#10007; wrong|");
    EXPECT_NE(page.find("<li><strong>Default analysis</strong>: 2 namings, <span class=\"wrong\">1 "
                        "wrong at any time</span>"),
        std::string::npos);
}

TEST(ReportPage, ALogWithNothingInItStillGivesAWholePage)
{
    const MatchRecord empty;
    const std::string page = pageOf(empty, nullptr, true);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
    EXPECT_NE(page.find("id=\"ended-early\""), std::string::npos);
    EXPECT_NE(page.find("id=\"no-views\""), std::string::npos);
    EXPECT_EQ(countOccurrences(page, "class=\"shape-marker"), 0u);
    EXPECT_EQ(countOccurrences(page, "candidate-chart\""), 0u);
}

TEST(ReportHtmlWriter, NumbersAndText)
{
    HtmlWriter w;
    w.num(1.0)
        .raw(" ")
        .num(2.50, 2)
        .raw(" ")
        .num(-0.04)
        .raw(" ")
        .num(std::numeric_limits<double>::quiet_NaN())
        .raw(" ")
        .num(1234.5678, 3)
        .raw(" ")
        .num(7)
        .raw(" ")
        .text(std::string("a\x01z\tb", 5));
    EXPECT_EQ(w.str(), "1 2.5 0 0 1234.568 7 a&#xFFFD;z\tb");
}

} // namespace
