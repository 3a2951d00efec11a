/*
 * Checks how a server parameter message is split into name and value pairs, and how those pairs
 * reach the variables bound to a ParamMap. The message tables go through split(), which runs one
 * parser under a report capture, so that pairs and error reports are compared together. Splitting
 * and applying fail differently: a message that cannot be split yields no pairs, while a pair the
 * map refuses is reported and the others still apply. The last test feeds malformed text and a
 * null message through both steps.
 */
#include <vorsk/param/param_map.h>
#include <vorsk/param/rcss_param_parser.h>

#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorsk;
using vorsk_test::ProcessReportCapture;
using vorsk_test::Reports;

namespace {

using Pairs = std::vector<RCSSParamParser::StrPair>;

//! The pairs a message is split into, and what the parser reported meanwhile.
struct Parsed {
    Pairs pairs;
    Reports reports;
};

// The capture is constructed before the parser, so whatever construction reports is caught. The
// braces evaluate left to right, so strPairs() is called before take() empties the capture.
Parsed split(const char * msg)
{
    ProcessReportCapture capture;
    RCSSParamParser parser(msg);
    return Parsed { parser.strPairs(), capture.take() };
}

Reports parserErrors(const std::vector<std::string> & lines)
{
    return vorsk_test::errorReports("rcss_param_parser", lines);
}

} // namespace

TEST(RCSSParamParserTest, SplitsNamesAndValues)
{
    struct Case {
        const char * msg;
        Pairs pairs;
    };
    const std::vector<Case> cases = {
        { "(server_param (goal_width 14.02)(inertia_moment 5))",
            { { "goal_width", "14.02" }, { "inertia_moment", "5" } } },
        { "  ( server_param  (a 1) (b -2) )", { { "a", "1" }, { "b", "-2" } } },
        { "(server_param (landmark_file \"~/.rcssserver-landmark.xml\")(x 1))",
            { { "landmark_file", "~/.rcssserver-landmark.xml" }, { "x", "1" } } },
        { "(server_param (empty \"\")(next 2))", { { "empty", "" }, { "next", "2" } } },
        // a quoted value may hold blanks and parentheses; text before the quote is dropped
        { "(p (s  \"a (b) c\")(t 1))", { { "s", "a (b) c" }, { "t", "1" } } },
        // a name given twice is kept twice; extra blanks stay in an unquoted value
        { "(p (a 1)(a  2))", { { "a", "1" }, { "a", " 2" } } },
        { "(player_param)", {} },
        { "(player_param )", {} },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.msg);
        const Parsed p = split(c.msg);
        EXPECT_EQ(p.pairs, c.pairs);
        EXPECT_EQ(p.reports, Reports());
    }

    RCSSParamParser named("(server_param (a 1))");
    EXPECT_EQ(named.paramName(), "server_param");
}

TEST(RCSSParamParserTest, SplittingFailureRejectsWholeMessage)
{
    const std::string head = "***ERROR*** RCSSParamParser. ";
    struct Case {
        std::string msg;
        std::string err;
    };
    const std::vector<Case> cases = {
        { "server_param (a 1)", "Failed to parse parameter type name. server_param (a 1)" },
        { "(", "Failed to parse parameter type name. (" },
        { "(p (a 1)(b)", "Failed to parse parameter name. (p (a 1)(b)" },
        { "(p (a 1)(b 2", "Failed to parse parameter value for [b] in (p (a 1)(b 2" },
        { "(p (a 1)(s \"open)",
            "Failed to parse string parameter value for [s] in (p (a 1)(s \"open)" },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.msg);
        const Parsed p = split(c.msg.c_str());
        // In "(p (a 1)(b)" the pair a=1 is complete before the fault, yet the result must be
        // empty, so a caller cannot act on half a message.
        EXPECT_TRUE(p.pairs.empty());
        EXPECT_EQ(p.reports, parserErrors({ head + c.err }));
    }
}

TEST(RCSSParamParserTest, CleanString)
{
    // Outer quotes go when both ends carry the same mark, and a lone mark gives an empty string.
    // The literals are escaped for C++ as well, so the stacked case really has two backslashes
    // before the inner quote: one pass leaves one, the next leaves none.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "", "" },
        { "plain", "plain" },
        { "\"quoted\"", "quoted" },
        { "'a\\'b'", "a'b" },
        { "\"a\\\"b\\\"c\"", "a\"b\"c" },
        { "'a\\\\'b'", "a'b" }, // rescanning from the start collapses stacked backslashes
        { "'a\\\"b'", "a\\\"b" }, // the other quote is not unescaped
        { "\"", "" },
        { "'", "" },
        { "\"half", "\"half" },
        { "'mixed\"", "'mixed\"" },
    };
    for (const auto & c : cases) {
        EXPECT_EQ(RCSSParamParser::cleanString(c.first), c.second) << "[" << c.first << "]";
    }
}

TEST(RCSSParamParserTest, AppliesKnownPairsAndReportsTheRest)
{
    // The map is given the addresses of these locals, so they are declared first and outlive it.
    // Since port already holds 6000, it is the reports below, not the value, that show 6000.0 was
    // refused.
    int port = 6000;
    double size = 0.3;
    bool synch = false;
    std::string dir = "./";
    ParamMap map("server_param");
    map.add()("port", "", &port)("player_size", "", &size)("synch_mode", "", &synch)(
        "log_dir", "", &dir);

    ProcessReportCapture capture;
    RCSSParamParser parser("(server_param (port 6000.0)(player_size 0.35)(red_card 0.4)"
                           "(synch_mode 1)(log_dir \"/tmp/x\")(player_size 0.4))");
    // Two of the six pairs fail here, yet parse() returns true; the failures show in the reports.
    const bool ok = parser.parse(map);

    EXPECT_TRUE(ok);
    EXPECT_EQ(port, 6000);
    EXPECT_DOUBLE_EQ(size, 0.4); // the later pair wins
    EXPECT_TRUE(synch);
    EXPECT_EQ(dir, "/tmp/x");
    // A value the map cannot convert is reported by the map, then by the parser.
    EXPECT_EQ(capture.take(),
        Reports({ vorsk_test::errorReport("param_map",
                      "bad lexical cast: source type value could not be interpreted as target  "
                      "[6000.0]"),
            vorsk_test::errorReport("rcss_param_parser",
                "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                "name=[port] value=[6000.0]"),
            vorsk_test::errorReport("rcss_param_parser",
                "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                "name=[red_card] value=[0.4]") }));

    // A message without pairs applies nothing and says nothing.
    RCSSParamParser empty("(player_param)");
    // The result is false although splitting met no fault.
    EXPECT_FALSE(empty.parse(map));
    EXPECT_EQ(capture.take(), Reports());
}

TEST(RCSSParamParserTest, SurvivesArbitraryBytes)
{
    int x = 1;
    ParamMap map;
    map.add()("x", "", &x);
    // The length 11 keeps the zero byte inside the string, but c_str() hands over a C string, so
    // the parser sees the text only up to that byte.
    const std::vector<std::string> inputs = {
        std::string("(p (x \0 1))", 11),
        "((((((",
        "(p ((((",
        "(p (\"\"\"",
        ")))",
        "(p (x 2)(",
        std::string(1000, '('),
        "(p (x \"a)\" (y 1))",
    };
    ProcessReportCapture capture;
    for (const std::string & in : inputs) {
        SCOPED_TRACE(in.substr(0, 20));
        RCSSParamParser parser(in.c_str());
        parser.parse(map);
        // What is said about it are errors of the parser or of the value's conversion.
        for (const vorsk_test::CapturedReport & r : capture.take()) {
            EXPECT_TRUE(r.unit_ == "rcss_param_parser" || r.unit_ == "param_map") << r;
            EXPECT_EQ(r.severity_, Severity::ERROR) << r;
        }
    }
    // A null message is reported as a missing type name, with no text after the final blank of the
    // error.
    RCSSParamParser null_msg(nullptr);
    EXPECT_FALSE(null_msg.parse(map));
    EXPECT_EQ(capture.take(),
        parserErrors({ "***ERROR*** RCSSParamParser. Failed to parse parameter type name. " }));
    // "(p (x 2)(" holds a complete pair for x, so x would be 2 here if pairs were applied before
    // the whole message had been split.
    EXPECT_EQ(x, 1);
}
