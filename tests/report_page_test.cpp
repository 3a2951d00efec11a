// The match report's page: self-contained, escaped, with the charts the browser test
// counts, and whole also for a log with nothing in it.
#include <support/scratch_dir.h>

#include <html_writer.h>
#include <report_page.h>
#include <truth_file.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace vorsk_report;
using vorsk_test::countOccurrences;
using Mode = vorsk::GameMode;

namespace {

// Holds the five characters that matter in HTML text and attributes: both angle brackets, the
// double quote, the ampersand and the apostrophe. Used as our team name, it shows up unescaped
// wherever the page forgets to escape it.
const std::string HOSTILE = "<script>alert(\"x\")</script>&'";

//! Two halves of play on with every player seen, three opponents substituted.
MatchRecord fullRecord()
{
    MatchRecord rec;
    rec.facts_.our_name_ = HOSTILE;
    rec.facts_.their_name_ = "Them";
    rec.facts_.our_side_ = vorsk::LEFT;
    // The numbers fit together: two halves of 10 cycles make 20 normal cycles, and the last cycle
    // is 20.
    rec.facts_.last_cycle_ = 20;
    rec.facts_.half_cycles_ = 10;
    rec.facts_.normal_cycles_ = 20;
    rec.facts_.player_types_ = 18;
    rec.facts_.real_speed_max_.assign(18, 1.0);
    rec.facts_.time_over_ = true;
    // Both ends are included, which gives 21 views. Cycle 0 is before kick-off and 1 to 20 are
    // play on. With one view for each cycle, a view's index equals its cycle, which the truth test
    // relies on.
    for (std::int64_t c = 0; c <= 20; ++c) {
        ViewSample v;
        v.cycle_ = c;
        v.mode_ = c == 0 ? Mode::BeforeKickOff : Mode::PlayOn;
        for (std::size_t i = 0; i < v.players_.size(); ++i) {
            // The players stand side by side and drift by 0.1 a cycle, so the first goes from -10
            // at cycle 0 to -8 at cycle 20.
            v.players_[i] = PlayerSpot { true, float(i) - 10.0f + 0.1f * c, 0.0f };
        }
        v.candidates_.fill(1);
        // With -1 no type is named for an opponent; the truth test writes real types over some of
        // these.
        v.their_types_.fill(-1);
        rec.views_.push_back(v);
    }
    for (const int unum : { 2, 5, 9 }) {
        Substitution s;
        s.ours_ = false;
        s.unum_ = unum;
        // One view, that of cycle 0, comes before these substitutions. The truth test counts its
        // analysed cycles from here.
        s.views_before_ = 1;
        rec.substitutions_.push_back(s);
    }
    // The side is not set here, unlike for the opponents above, so this entry depends on the
    // default of ours_.
    Substitution ours;
    ours.unum_ = 4;
    ours.type_ = 7;
    ours.cycle_ = 12;
    rec.substitutions_.push_back(ours);
    // The text closes a table cell and opens a tag, so it would break the table it stands in if it
    // were written raw.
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

// Both analyses get the same record, so whatever the page shows for each of them appears twice
// with equal contents. The input holds pointers to the caller's objects, which stay alive while
// the page is made.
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
    // Fatal, and before the next check for a reason: a page that starts like this is longer than
    // the 8 characters taken from its end, so that substr cannot throw.
    ASSERT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
    // These are the ways markup or a style sheet could load something from elsewhere. "<script"
    // also catches our team name if it gets through unescaped.
    for (const char * outside :
        { "http:", "https:", "url(", "<script", "src=", "href=", "@import", "<link" }) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
    EXPECT_NE(page.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;&#39;"),
        std::string::npos);
    EXPECT_NE(page.find("(error &lt;/td&gt;&lt;b&gt;)"), std::string::npos);
    EXPECT_NE(page.find("logs/&lt;odd&gt;.ocl"), std::string::npos);
    // Exactly one of each, since an id must be unique in a page and a section must not be missing
    // or written twice.
    for (const char * section : { "id=\"match\"", "id=\"our-team\"", "id=\"opponent-types\"",
             "id=\"pitch\"", "id=\"running\"", "id=\"timeline\"" }) {
        EXPECT_EQ(countOccurrences(page, section), 1u) << section;
    }
}

TEST(ReportPage, ChartsTheBrowserTestCounts)
{
    const std::string page = pageOf(fullRecord());
    // 22 players on each of 2 shape pitches make 44. The space after the class name means that a
    // second class follows it.
    EXPECT_EQ(countOccurrences(page, "class=\"shape-marker "), 44u);
    EXPECT_EQ(countOccurrences(page, "class=\"pitch shape\""), 2u);
    EXPECT_EQ(countOccurrences(page, "class=\"pitch heatmap\""), 2u);
    // One chart for each of the opponents 2, 5 and 9 that fullRecord() substitutes. Our own
    // substitution adds none.
    EXPECT_EQ(countOccurrences(page, "class=\"candidate-chart\""), 3u);
    EXPECT_EQ(countOccurrences(page, "id=\"candidates-5\""), 1u);
    EXPECT_EQ(countOccurrences(page, "class=\"condition-chart\""), 11u);
    EXPECT_EQ(page.find("id=\"ended-early\""), std::string::npos);

    // A player unseen in every view has no place to be drawn, so one marker goes from each of the
    // two pitches: 44 - 2 = 42.
    MatchRecord seen_less = fullRecord();
    for (ViewSample & v : seen_less.views_) {
        v.players_[TEAM_SIZE + 3].seen_ = false; // a red card before kick-off
    }
    EXPECT_EQ(countOccurrences(pageOf(seen_less), "class=\"shape-marker "), 42u);
}

//! The text of the opponents' table row of that opponent, its markup taken out.
std::string opponentRow(const std::string & page, const int unum)
{
    // The row is searched from the opponents' table on, because a table before it may have a row
    // that starts with the same number. If the table is missing, the second search fails too, and
    // the empty result makes the caller's comparison fail.
    const std::size_t table = page.find("<table class=\"opponents\">");
    const std::size_t row = page.find("<tr><td>" + std::to_string(unum) + "</td>", table);
    if (table == std::string::npos || row == std::string::npos) {
        return std::string();
    }
    const std::string markup = page.substr(row, page.find("</tr>", row) - row);
    std::string text;
    bool in_tag = false;
    for (const char c : markup) {
        // A small state machine: in_tag is set at an opening angle bracket and cleared at the
        // closing one, and other characters leave it as it was.
        in_tag = c == '<' ? true : c == '>' ? false : in_tag;
        // Each run of tags becomes one bar, and none is written at the start. The cells 2 and 7 in
        // a row come out as "2|7|": the end of the first cell adds the bar, and the start of the
        // next finds it already there. Entities are left as written, so the marks appear in the
        // expected text as their codes.
        text += (in_tag || c == '>') ? (c == '<' && !text.empty() && text.back() != '|' ? "|" : "")
                                     : std::string(1, c);
    }
    return text;
}

TEST(ReportPage, TruthMarksNamingsRightOrWrong)
{
    MatchRecord rec = fullRecord();
    // The types are held from the view of cycle 3 to the end. The index is the shirt number less
    // one, so 1 is opponent 2 and 4 is opponent 5.
    for (std::size_t i = 3; i < rec.views_.size(); ++i) {
        rec.views_[i].their_types_[1] = 7; // #2 named 7 at cycle 3
        rec.views_[i].their_types_[4] = 8; // #5 named 8
    }
    for (const int unum : { 2, 5 }) {
        TypeEvent named;
        named.cycle_ = 3;
        named.unum_ = unum;
        named.type_ = unum == 2 ? 7 : 8;
        // Three views, cycles 0 to 2, precede the naming and one precedes the substitution. The
        // rows below expect the difference, 3 - 1 = 2 analysed cycles.
        named.views_before_ = 3;
        rec.type_events_.push_back(named);
    }
    TruthFile truth;
    std::string error;
    // Opponent 2 was named 7 and is 7, so that naming is right; opponent 5 was named 8 but is 9.
    // Opponent 1 was not substituted, so its default type 0 is what gets judged.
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
    // Both namings count in the total, and the one for opponent 5 is the wrong one.
    EXPECT_NE(page.find("<li><strong>Default analysis</strong>: 2 namings, <span class=\"wrong\">1 "
                        "wrong at any time</span>"),
        std::string::npos);
}

TEST(ReportPage, ALogWithNothingInItStillGivesAWholePage)
{
    // Default-constructed, with no views, calls or names, so each section of the page has to cope
    // with empty lists.
    const MatchRecord empty;
    const std::string page = pageOf(empty, nullptr, true);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
    EXPECT_NE(page.find("id=\"ended-early\""), std::string::npos);
    EXPECT_NE(page.find("id=\"no-views\""), std::string::npos);
    // The class name is matched without the space that the earlier count has, so a marker with
    // this as its single class would be found too.
    EXPECT_EQ(countOccurrences(page, "class=\"shape-marker"), 0u);
    EXPECT_EQ(countOccurrences(page, "candidate-chart\""), 0u);
}

// ---- colours: contrast and colour vision -------------------------------------------

//! The rules of the page's style sheet, selector to declarations (@media blocks left out).
std::map<std::string, std::map<std::string, std::string>> styleRules(const std::string & page)
{
    const std::size_t open = page.find("<style>");
    // The 7 is the length of the opening tag. The page must have a style element, and the first
    // one is what gets read.
    const std::string css = page.substr(open + 7, page.find("</style>") - open - 7);
    std::map<std::string, std::map<std::string, std::string>> rules;
    std::size_t at = 0;
    int depth = 0;
    while (at < css.size()) {
        const std::size_t brace = css.find_first_of("{}", at);
        if (brace == std::string::npos) {
            break;
        }
        std::string selector = css.substr(at, brace - at);
        selector.erase(0, selector.find_first_not_of(" \n"));
        // A plain rule takes its own closing brace along further down, so a brace met here ends an
        // @ block.
        if (css[brace] == '}') {
            --depth;
            at = brace + 1;
            continue;
        }
        // Steps inside the block and reads its rules like the others, with depth telling that they
        // are nested.
        if (selector.rfind("@", 0) == 0) {
            ++depth;
            at = brace + 1;
            continue;
        }
        const std::size_t close = css.find('}', brace);
        // Rules inside an @ block are stored under their selector with "@" in front, so they do
        // not overwrite the plain rule of the same selector. The contrast test walks the whole map
        // and so checks them as well. A selector that comes twice adds to the same entry, the
        // later declaration winning.
        std::map<std::string, std::string> & decls
            = depth == 0 ? rules[selector] : rules["@" + selector];
        std::string body = css.substr(brace + 1, close - brace - 1);
        for (std::size_t d = 0; d < body.size();) {
            // The last declaration may lack its semicolon; find then gives npos, and the minimum
            // turns that into the end of the body.
            const std::size_t end = std::min(body.find(';', d), body.size());
            const std::string decl = body.substr(d, end - d);
            const std::size_t colon = decl.find(':');
            if (colon != std::string::npos) {
                // Neither name nor value is trimmed, so the tests' lookups work for declarations
                // written without spaces, as in "fill:#123".
                decls[decl.substr(0, colon)] = decl.substr(colon + 1);
            }
            d = end + 1;
        }
        at = close + 1;
    }
    return rules;
}

struct Rgb {
    double r, g, b; // linear, 0..1
};

// Reads #rgb and #rrggbb into linear light, which both the luminance and the colour vision
// matrices need.
Rgb parseHex(const std::string & hex)
{
    EXPECT_TRUE(hex.size() == 4 || hex.size() == 7) << hex;
    EXPECT_EQ(hex[0], '#') << hex;
    const auto channel = [&hex](const int i) {
        // In the short form each digit is doubled, so "#fa0" reads as ff, aa and 00.
        const std::string two
            = hex.size() == 4 ? std::string(2, hex[1 + i]) : hex.substr(1 + 2 * i, 2);
        const double c = std::stoi(two, nullptr, 16) / 255.0;
        // The sRGB curve, straight near black and a power above it. The middle grey 80 is 128 /
        // 255 = 0.502 and comes out at about 0.216.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return Rgb { channel(0), channel(1), channel(2) };
}

// The weights add up to 1, so white gives 1 and black 0.
double luminance(const Rgb & c)
{
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// The contrast ratio of WCAG. The lighter colour goes on top, so the order of the arguments does
// not matter: black and white give 1.05 / 0.05 = 21, and two equal colours give 1.
double contrast(const std::string & a, const std::string & b)
{
    const double la = luminance(parseHex(a));
    const double lb = luminance(parseHex(b));
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

//! How a person with that colour vision sees a colour (Machado, Oliveira and Fernandes's
//! simulation at full severity), in CIELAB.
std::array<double, 3> seenLab(const Rgb & c, const double (*m)[3])
{
    Rgb s = c;
    if (m) {
        const double v[3] = { c.r, c.g, c.b };
        double o[3];
        for (int i = 0; i < 3; ++i) {
            // The matrices have negative entries, so a result can leave the range. Pure red under
            // protanopia has a blue part of -0.003882, which becomes 0.
            o[i] = std::clamp(m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2], 0.0, 1.0);
        }
        s = Rgb { o[0], o[1], o[2] };
    }
    // Dividing by the white point brings white to about 1 on each axis, so its lightness is 116 -
    // 16 = 100.
    const double x = (0.4124 * s.r + 0.3576 * s.g + 0.1805 * s.b) / 0.95047;
    const double y = 0.2126 * s.r + 0.7152 * s.g + 0.0722 * s.b;
    const double z = (0.0193 * s.r + 0.1192 * s.g + 0.9505 * s.b) / 1.08883;
    const auto f
        = [](const double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return { 116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z)) };
}

TEST(ReportPage, EveryTextKeepsItsContrast)
{
    const std::string page = pageOf(fullRecord());
    const auto rules = styleRules(page);
    int checked = 0;
    for (const auto & [selector, decls] : rules) {
        const bool text_colour = decls.count("color") || decls.count("--on");
        if (!text_colour) {
            continue;
        }
        // Every rule that colours text names what the text stands on.
        ASSERT_TRUE(decls.count("--on")) << selector;
        // SVG text takes its colour from fill and HTML text from color. With neither, black is
        // assumed, the default of both.
        const std::string fg = decls.count("color") ? decls.at("color")
            : decls.count("fill")                   ? decls.at("fill")
                                                    : "#000";
        // 4.5 is the least ratio WCAG level AA asks for text of normal size.
        EXPECT_GE(contrast(fg, decls.at("--on")), 4.5)
            << selector << ": " << fg << " on " << decls.at("--on");
        ++checked;
    }
    // Without this, a style sheet that styleRules() could not read would pass, as the loop would
    // have checked nothing.
    EXPECT_GT(checked, 30);
    // The SVG texts are coloured by those rules only, and nothing is coloured in the markup.
    for (std::size_t at = page.find("<text "); at != std::string::npos;
         at = page.find("<text ", at + 1)) {
        const std::size_t cls = page.find("class=\"", at);
        // The class must come before the end of this same tag. A text without one would find the
        // class of a later element, or npos, and fail here.
        ASSERT_LT(cls, page.find('>', at)) << page.substr(at, 80);
        // The whole attribute is taken as one name, so a text with two classes would find no rule
        // and fail.
        const std::string name = page.substr(cls + 7, page.find('"', cls + 7) - cls - 7);
        ASSERT_TRUE(rules.count("." + name)) << name;
        EXPECT_TRUE(rules.at("." + name).count("--on")) << name;
    }
    // A colour set in the markup would not be in the rules, and the contrast check above would
    // miss it.
    EXPECT_EQ(page.find("style=\""), std::string::npos);
    EXPECT_EQ(page.find(" fill=\"#"), std::string::npos);
}

TEST(ReportPage, ColoursThatTellThingsApartStayApartForEveryColourVision)
{
    // Protanopia, deuteranopia, tritanopia; null: usual colour vision.
    static const double PROTAN[3][3] = { { 0.152286, 1.052583, -0.204868 },
        { 0.114503, 0.786281, 0.099216 }, { -0.003882, -0.048116, 1.051998 } };
    static const double DEUTAN[3][3] = { { 0.367322, 0.860646, -0.227968 },
        { 0.280085, 0.672501, 0.047413 }, { -0.011820, 0.042940, 0.968881 } };
    static const double TRITAN[3][3] = { { 1.255528, -0.076749, -0.178779 },
        { -0.078411, 0.930809, 0.147602 }, { 0.004733, 0.691367, 0.303900 } };
    // The order must match that of vision_names, which is read with the same index.
    const double(*visions[])[3] = { nullptr, PROTAN, DEUTAN, TRITAN };
    const char * const vision_names[] = { "usual", "protanopia", "deuteranopia", "tritanopia" };
    const auto rules = styleRules(pageOf(fullRecord()));
    // A missing rule is reported and black is used in its place, so that at() does not throw and
    // the remaining groups are still compared.
    const auto colour = [&rules](const std::string & selector, const char * property) {
        EXPECT_TRUE(rules.count(selector) && rules.at(selector).count(property)) << selector;
        return rules.count(selector) && rules.at(selector).count(property)
            ? rules.at(selector).at(property)
            : std::string("#000");
    };
    struct Group {
        const char * what;
        std::vector<std::string> selectors;
        const char * property;
    };
    // Colours are compared within a group and not across groups, so two groups may share a colour.
    // A new colour that readers must tell from these belongs in its group here.
    const Group groups[] = {
        { "play modes", { ".m-playon", ".m-stop", ".m-ours", ".m-theirs" }, "fill" },
        { "what an analysis held",
            { ".s-default", ".s-searching", ".s-right", ".s-wrong", ".s-unjudged" }, "fill" },
        { "goals by side", { ".goal-ours", ".goal-theirs" }, "fill" },
        { "players by side", { ".ours circle", ".theirs circle" }, "fill" },
        { "cards", { ".yellow", ".red" }, "fill" },
        { "stamina and recovery", { ".stamina", ".recovery" }, "stroke" },
        { "the two analyses", { ".default-run", ".precise-run" }, "stroke" },
    };
    for (const Group & g : groups) {
        for (std::size_t v = 0; v < std::size(visions); ++v) {
            for (std::size_t i = 0; i < g.selectors.size(); ++i) {
                // Starting j after i takes each pair once and skips a colour against itself. The
                // five colours of an analysis make 10 pairs, each tested for four kinds of vision.
                for (std::size_t j = i + 1; j < g.selectors.size(); ++j) {
                    const auto a
                        = seenLab(parseHex(colour(g.selectors[i], g.property)), visions[v]);
                    const auto b
                        = seenLab(parseHex(colour(g.selectors[j], g.property)), visions[v]);
                    // The straight-line distance in CIELAB, from the form of std::hypot with three
                    // arguments.
                    const double de = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
                    // 15: well apart; the former play on and their set plays were 8.5 apart
                    // for deuteranopes.
                    EXPECT_GE(de, 15.0) << g.what << ": " << g.selectors[i] << " and "
                                        << g.selectors[j] << ", " << vision_names[v];
                }
            }
        }
    }
}

TEST(ReportHtmlWriter, NumbersAndText)
{
    HtmlWriter w;
    // The chain covers the awkward numbers: 2.50 loses its last zero, -0.04 rounds to 0 without a
    // minus sign, and NaN is written as 0.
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
    // The text's length is given as 5: a, the control character, z, the tab and b. The control
    // character becomes the replacement character, while the tab is kept.
    EXPECT_EQ(w.str(), "1 2.5 0 0 1234.568 7 a&#xFFFD;z\tb");
}

} // namespace
