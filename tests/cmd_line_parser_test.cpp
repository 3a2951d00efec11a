/*
 * Checks how CmdLineParser cuts argv into tokens, offers them to ParamMap objects and treats what
 * no map takes. Each parse writes to the variables bound in a map and removes the tokens it used,
 * so several maps can be tried in turn on one parser. What is left then decides failed(),
 * positionalOptions() and reportLeftOptions(). Reports are captured for the whole test and taken
 * after each step, so that one step's errors are not counted for the next.
 */
#include <vorsk/param/cmd_line_parser.h>
#include <vorsk/param/param_map.h>

#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

using vorsk::BoolSwitch;
using vorsk::CmdLineParser;
using vorsk::NegateSwitch;
using vorsk::ParamMap;
using vorsk_test::ProcessReportCapture;
using vorsk_test::Reports;

namespace {

using Strings = std::vector<std::string>;

CmdLineParser fromArgv(const Strings & args)
{
    // The program name comes first, as in a real argv; it never shows up among the expected
    // tokens.
    std::vector<const char *> argv = { "sample_coach" };
    for (const std::string & a : args) {
        argv.push_back(a.c_str());
    }
    // The argv array dies on return, so the tests depend on the parser holding its own copy of the
    // tokens.
    return CmdLineParser(static_cast<int>(argv.size()), argv.data());
}

Strings remaining(const CmdLineParser & parser)
{
    return Strings(parser.args().begin(), parser.args().end());
}

//! The parser's own report.
vorsk_test::CapturedReport parserError(const std::string & line)
{
    return vorsk_test::errorReport("cmd_line_parser", "***ERROR*** CmdLineParser. " + line);
}

//! The report of a value the option's variable cannot take, made by the map.
vorsk_test::CapturedReport castError(const std::string & value)
{
    // When a value cannot be converted, this report comes first and the parser's "Invalid value"
    // follows it.
    return vorsk_test::errorReport("param_map",
        "bad lexical cast: source type value could not be interpreted as target  [" + value + "]");
}

} // namespace

TEST(CmdLineParserTokens, SplitsOnlyOptionAssignments)
{
    // A token is split at its first '=' if it starts with a dash, has something after the '=' and
    // no quote before it. So "--a=b=c" gives "--a" and "b=c", "--name=" stays whole, and a quote
    // after the '=' does not prevent the split. A lone "=" is dropped.
    const std::vector<std::pair<Strings, Strings>> cases = {
        { { "--port=6001" }, { "--port", "6001" } },
        { { "-p=6001" }, { "-p", "6001" } },
        { { "--x=-5" }, { "--x", "-5" } },
        { { "--a=b=c" }, { "--a", "b=c" } },
        { { "--name=" }, { "--name=" } },
        { { "key=value" }, { "key=value" } },
        { { "=x" }, { "=x" } },
        { { "=" }, {} },
        { { "a", "=", "b" }, { "a", "b" } },
        { { "-'a=b'" }, { "-'a=b'" } },
        { { "--\"t=1\"" }, { "--\"t=1\"" } },
        { { "--team='a b'" }, { "--team", "'a b'" } },
        { { "--help", "off", "--port", "6001" }, { "--help", "off", "--port", "6001" } },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.first));
        EXPECT_EQ(remaining(fromArgv(c.first)), c.second);
    }

    // Given tokens are taken as they are.
    const CmdLineParser given(std::list<std::string> { "--port=6001", "=" });
    EXPECT_EQ(remaining(given), (Strings { "--port=6001", "=" }));
}

namespace {

//! The options one parse sees, reset for every case.
struct Options {
    int port = 6000;
    double ratio = 0.5;
    bool verbose = false;
    bool help = false;
    // Starts as true because a NegateSwitch stores the opposite: "-q" makes it false and "-q off"
    // makes it true.
    bool quiet_off = true;
    std::string team = "none";
    // Bound to the addresses of the fields above, so parse results land in this very object and it
    // must stay in place while the map is used.
    ParamMap map { "Options" };

    Options()
    {
        map.add()("port", "p", &port, "")("ratio", "r", &ratio, "")("verbose", "v", &verbose, "")(
            "help", "h", BoolSwitch(&help), "")("quiet", "q", NegateSwitch(&quiet_off), "")(
            "team", "t", &team, "");
    }
};

struct ParseCase {
    Strings argv;
    // True only when no token is left over.
    bool result;
    Strings left;
    // The left tokens that do not look like options. A leading dash is enough to look like one, so
    // the "-5" left after "--x" is missing here, while a lone "-" counts as positional.
    Strings positional;
    Reports errors;
    int port;
    bool help;
};

} // namespace

TEST(CmdLineParserParse, OneMapTakesItsOptionsAndLeavesTheRest)
{
    const std::vector<ParseCase> cases = {
        { { "--port", "6001", "-h" }, true, {}, {}, {}, 6001, true },
        // A bool word right after a switch is its value; any other token is not.
        { { "--help", "off" }, true, {}, {}, {}, 6000, false },
        { { "--help=off" }, true, {}, {}, {}, 6000, false },
        { { "-h", "on" }, true, {}, {}, {}, 6000, true },
        { { "--help", "file" }, false, { "file" }, { "file" }, {}, 6000, true },
        { { "--x=-5", "--port=-5" }, false, { "--x", "-5" }, {}, {}, -5, false },
        { { "-p", "-7" }, true, {}, {}, {}, -7, false },
        { { "--port" }, false, { "--port" }, {}, { parserError("No value for [--port]") }, 6000,
            false },
        { { "-p" }, false, { "-p" }, {}, { parserError("No value for [--p]") }, 6000, false },
        { { "-p", "abc" }, false, { "-p", "abc" }, { "abc" },
            { castError("abc"), parserError("Invalid value. name=[p] value=[abc]") }, 6000, false },
        // An option-like value that fails is then tried as an option itself.
        { { "--port", "-p", "7" }, false, { "--port" }, {},
            { castError("-p"), parserError("Invalid value. name=[port] value=[-p]") }, 7, false },
        { { "--", "-", "file" }, false, { "--", "-", "file" }, { "-", "file" },
            { parserError("Empty parameter name") }, 6000, false },
        { { "--unknown", "3", "-h", "x" }, false, { "--unknown", "3", "x" }, { "3", "x" }, {}, 6000,
            true },
        // A switch never takes the next token.
        { { "-h", "--port", "1", "-p", "2" }, true, {}, {}, {}, 2, true },
    };
    ProcessReportCapture capture;
    for (const ParseCase & c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.argv));
        // New defaults for each case; otherwise a port set by one row would hide an option the
        // next row failed to take.
        Options o;
        CmdLineParser parser = fromArgv(c.argv);
        EXPECT_EQ(parser.parse(o.map), c.result);
        EXPECT_EQ(capture.take(), c.errors);
        EXPECT_EQ(remaining(parser), c.left);
        EXPECT_EQ(parser.positionalOptions(), c.positional);
        // The two sizes differ exactly when an option-like token is left. For "--help file" both
        // are 1, so failed() is false although parse() returned false.
        EXPECT_EQ(parser.failed(), c.left.size() != c.positional.size());
        EXPECT_EQ(o.port, c.port);
        EXPECT_EQ(o.help, c.help);
    }
}

TEST(CmdLineParserParse, BoolValuesAndNegatedSwitches)
{
    struct Case {
        Strings argv;
        bool verbose;
        bool quiet_off;
        bool failed;
    };
    const std::vector<Case> cases = {
        { { "--verbose", "yes" }, true, true, false },
        { { "-v", "on", "-q" }, true, false, false },
        { { "-q", "off" }, false, true, false },
        { { "-q", "on" }, false, false, false },
        // Case-sensitive: "--verbose" and "Yes" are both left over.
        { { "--verbose", "Yes" }, false, true, true },
        // An empty value fails without the bool message.
        { { "--verbose", "" }, false, true, true },
    };
    ProcessReportCapture capture;
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.argv));
        Options o;
        CmdLineParser parser = fromArgv(c.argv);
        parser.parse(o.map);
        // Taken in every case, even where it is not compared, so that reports do not pile up for
        // the row that checks them.
        const Reports reports = capture.take();
        EXPECT_EQ(o.verbose, c.verbose);
        EXPECT_EQ(o.quiet_off, c.quiet_off);
        EXPECT_EQ(parser.failed(), c.failed);
        if (c.argv.size() == 2 && c.argv[1] == "") {
            // Just the parser's own line is expected; a cast error from the map would make the
            // lists differ.
            EXPECT_EQ(reports, Reports({ parserError("Invalid value. name=[verbose] value=[]") }));
        }
    }
}

TEST(CmdLineParserParse, SeveralMapsInTurn)
{
    bool help = false;
    std::string config;
    ParamMap system("System options");
    system.add()("help", "", BoolSwitch(&help), "")("coach-config", "", &config, "");

    Options coach;
    CmdLineParser parser = fromArgv({ "--port=6100", "--coach-config", "c.conf", "-p", "6200",
        "extra", "--bogus", "-t", "Lefties", "--help" });

    // Takes "--coach-config" and "--help" from the middle and the end of the line and returns
    // false, because the coach's options are still there.
    EXPECT_FALSE(parser.parse(system));
    EXPECT_TRUE(help);
    EXPECT_EQ(config, "c.conf");
    EXPECT_TRUE(parser.failed()); // coach options not taken yet

    EXPECT_FALSE(parser.parse(coach.map));
    EXPECT_EQ(coach.port, 6200); // the later occurrence wins
    EXPECT_EQ(coach.team, "Lefties");
    EXPECT_EQ(remaining(parser), (Strings { "extra", "--bogus" }));
    EXPECT_EQ(parser.positionalOptions(), (Strings { "extra" }));
    EXPECT_TRUE(parser.failed());

    // Long names from both parses, with one entry for each occurrence, so port is listed twice.
    EXPECT_EQ(
        parser.parsedOptionNames(), (Strings { "coach-config", "help", "port", "port", "team" }));
    EXPECT_EQ(parser.count("port"), 2u); // counted by long name though typed as -p once
    EXPECT_EQ(parser.count("team"), 1u);
    EXPECT_EQ(parser.count("t"), 0u);

    std::ostringstream os;
    parser.print(os);
    // Each token is followed by a space, the last one too.
    EXPECT_EQ(os.str(), "extra --bogus ");

    // Only positional tokens left: not a failure.
    CmdLineParser clean = fromArgv({ "--port", "1", "logfile" });
    Options again;
    // The left "logfile" makes parse() return false, but failed() looks at option-like tokens
    // only.
    EXPECT_FALSE(clean.parse(again.map));
    EXPECT_FALSE(clean.failed());
}

TEST(CmdLineParserParse, OptionsLeftAfterTheLastMapAreNamedWithTheOneMeant)
{
    bool help = false;
    ParamMap system("System options");
    system.add()("help", "", BoolSwitch(&help), "");
    std::string team;
    std::string log_dir;
    int port = 0;
    ParamMap coach("Coach options");
    // Two options begin with "team", so the suggestion for "--team" has to choose between them.
    // They share a variable because this test looks at names, not at the stored text.
    coach.add()("team_name", "t", &team, "")("team_graphic_file", "", &team, "")(
        "log_dir", "", &log_dir, "")("port", "p", &port, "");
    CmdLineParser parser = fromArgv({ "--team", "A", "-p", "abc", "--log-dir", "x", "--prot", "1",
        "--TEAM_NAME", "B", "-team_name", "C", "-z", "--bogus", "positional" });
    ProcessReportCapture capture;
    // The system map takes nothing here. "-p abc" is refused by the coach map, which reports it
    // and leaves both tokens behind.
    parser.parse(system);
    parser.parse(coach);
    EXPECT_EQ(capture.take(),
        Reports({ castError("abc"), parserError("Invalid value. name=[p] value=[abc]") }));

    // Every option token counts; "-p abc" was reported when it was refused, so only once.
    EXPECT_EQ(parser.reportLeftOptions(), 8u);
    // Seven lines for eight left options, as "-p" was reported before. A suggestion is found
    // despite another case, '-' for '_', a single dash or swapped letters; "-z" and "--bogus"
    // resemble no option and get none.
    EXPECT_EQ(capture.take(),
        vorsk_test::errorReports("cmd_line_parser",
            { "***ERROR*** unknown option --team: did you mean --team_name?",
                "***ERROR*** unknown option --log-dir: did you mean --log_dir?",
                "***ERROR*** unknown option --prot: did you mean --port?",
                "***ERROR*** unknown option --TEAM_NAME: did you mean --team_name?",
                "***ERROR*** unknown option -team_name: did you mean --team_name?",
                "***ERROR*** unknown option -z", "***ERROR*** unknown option --bogus" }));

    // Nothing left but positional arguments: nothing to say.
    CmdLineParser clean = fromArgv({ "--port", "1", "logfile" });
    clean.parse(coach);
    EXPECT_EQ(clean.reportLeftOptions(), 0u);
    EXPECT_EQ(capture.take(), Reports());
}
