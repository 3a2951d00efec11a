/*
 * Checks how the lines of a configuration file change options bound to plain variables, and what
 * is reported on the way. The fixture writes a text to a file of its own, parses it into the map
 * of an Options and returns the captured reports, so a test can compare values and messages
 * together. An option the file does not set keeps its earlier value, so a test takes a new Options
 * wherever old values would blur the result. The last test parses against two maps at once, which
 * is what makes unknown names worth a warning.
 */
#include <vorsk/param/conf_file_parser.h>
#include <vorsk/param/param_map.h>

#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace vorsk;
using vorsk_test::ProcessReportCapture;
using vorsk_test::Reports;

namespace {

//! The parser's own error report.
vorsk_test::CapturedReport parserError(const std::string & line)
{
    // Adds the prefix the parser puts before its messages, so that the tests spell out only what
    // differs.
    return vorsk_test::errorReport("conf_file_parser", "***ERROR*** ConfFileParser. " + line);
}

//! A small option set like the coach's: an int, a string, a bool value and a switch.
struct Options {
    int port = 6002;
    std::string name = "VARTEN_base";
    bool use_eye = true;
    bool debug = false;
    // The map is bound to the addresses of the members above, so parsing writes straight into this
    // object. That is why parse takes an Options by reference.
    ParamMap map { "Coach options" };

    Options()
    {
        // Each entry gives the long name, the short name, if there is one, and the target.
        // BoolSwitch lets debug stand on a line without a value, whereas use_eye, a plain bool,
        // needs one.
        map.add()("port", "p", &port)("team_name", "t", &name)("use_eye", "", &use_eye)(
            "debug", "", BoolSwitch(&debug));
    }
};

class ConfFileParserTest : public testing::Test {
protected:
    std::string M_path;

    void SetUp() override
    {
        // The name of the running test is part of the path, so tests running side by side do not
        // overwrite each other's file.
        M_path = testing::TempDir() + "conf_file_parser_test_"
            + testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf";
    }

    void TearDown() override { std::remove(M_path.c_str()); }

    void write(const std::string & text)
    {
        // Binary mode lets carriage returns and odd bytes reach the parser as written. The stream
        // truncates on opening and closes on return, so a parse afterwards sees exactly this text.
        std::ofstream out(M_path, std::ios::binary);
        out << text;
    }

    //! Parses the file into opts and returns what was reported.
    Reports parse(Options & opts, const std::string & name_space = "", bool * result = nullptr)
    {
        ConfFileParser parser(M_path, ":=", name_space);
        // The capture has to exist before parse runs, or the reports of the parse would be missed.
        ProcessReportCapture capture;
        const bool ok = parser.parse(opts.map);
        if (result) {
            *result = ok;
        }
        return capture.take();
    }
};

} // namespace

TEST_F(ConfFileParserTest, CommentsAndBlankLinesChangeNothing)
{
    // The three comment marks #, ; and //, with and without blanks before them. Each comment holds
    // a port, so a line wrongly taken for a setting has a chance to show in the value.
    write("\n   \t\n# port 1\n    # port 2\n; port 3\n// port 4\n  \t// port 5\n");
    Options opts;
    bool ok = false;
    EXPECT_EQ(parse(opts, "", &ok), Reports());
    EXPECT_TRUE(ok);
    EXPECT_EQ(opts.port, 6002);

    write("");
    EXPECT_EQ(parse(opts, "", &ok), Reports());
    EXPECT_TRUE(ok);
    EXPECT_EQ(opts.port, 6002);
}

TEST_F(ConfFileParserTest, DelimitersAndValueForms)
{
    struct Case {
        const char * line;
        int port;
    };
    // Every row has its own port, none of them the default 6002, so a line that was not read
    // cannot pass. Words after the value are dropped, and so is a carriage return before the line
    // feed.
    const Case cases[] = {
        { "port 6001\n", 6001 }, { "port: 6003\n", 6003 }, { "port=6004\n", 6004 },
        { "  port = 6005\n", 6005 }, { "port\t6006 extra words # ignored\n", 6006 },
        { "port 6007\r\n", 6007 }, { "port 6008", 6008 }, // no final line feed
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.line);
        write(c.line);
        Options opts;
        EXPECT_EQ(parse(opts), Reports());
        EXPECT_EQ(opts.port, c.port);
    }

    // Only the first delimiter separates: later ones belong to the value.
    write("team_name: a=b\n");
    Options opts;
    EXPECT_EQ(parse(opts), Reports());
    EXPECT_EQ(opts.name, "a=b");

    // Quotes are not special.
    write("team_name \"x\"\n");
    EXPECT_EQ(parse(opts), Reports());
    EXPECT_EQ(opts.name, "\"x\"");
}

TEST_F(ConfFileParserTest, LaterLineWinsAndUnknownNamesAreSilent)
{
    write("port 6001\nshort_only 1\np 7000\nport 6009\n");
    Options opts;
    EXPECT_EQ(parse(opts), Reports());
    EXPECT_EQ(opts.port, 6009); // "p" is a short name and is not consulted
}

TEST_F(ConfFileParserTest, SwitchesAndBooleans)
{
    write("debug\nuse_eye off\n");
    Options opts;
    EXPECT_EQ(parse(opts), Reports());
    EXPECT_TRUE(opts.debug);
    EXPECT_FALSE(opts.use_eye);

    // The same Options is used again, so this shows that an explicit no turns a switch off after a
    // bare debug has turned it on.
    write("debug no\nuse_eye yes\n");
    EXPECT_EQ(parse(opts), Reports());
    EXPECT_FALSE(opts.debug);
    EXPECT_TRUE(opts.use_eye);
}

TEST_F(ConfFileParserTest, BadValuesAreReportedWithPhysicalLineNumbers)
{
    write("# header\n\nport:=6001\nteam_name mine\nuse_eye\nport abc\nport 6010\n");
    Options opts;
    bool ok = false;
    const Reports reports = parse(opts, "", &ok);
    // Bad values do not make the parse fail. It goes on to the end, which is how port 6010 on the
    // last line still takes effect.
    EXPECT_TRUE(ok);
    EXPECT_EQ(opts.name, "mine");
    EXPECT_TRUE(opts.use_eye);
    EXPECT_EQ(opts.port, 6010);

    // A bool with no value fails without its own message; numbers report the conversion.
    const std::string bad_cast
        = "bad lexical cast: source type value could not be interpreted as target  ";
    EXPECT_EQ(reports,
        Reports({ vorsk_test::errorReport("param_map", bad_cast + "[=6001]"),
            parserError("Parse error at line 3 name=[port] value=[=6001]"),
            parserError("Parse error at line 5 name=[use_eye] value=[]"),
            vorsk_test::errorReport("param_map", bad_cast + "[abc]"),
            parserError("Parse error at line 6 name=[port] value=[abc]") }));
}

TEST_F(ConfFileParserTest, Namespace)
{
    // Only names after coach:: count, with or without blanks around the colons. Another namespace,
    // no namespace, a single colon and the longer coachx are all passed over without a report, so
    // port stays 6001 despite the later lines.
    write("coach::port 6001\n  coach :: team_name\tns\nother::port 7000\nport 7001\n"
          "coach: port 7002\ncoachx::port 7003\n");
    Options opts;
    EXPECT_EQ(parse(opts, "coach"), Reports());
    EXPECT_EQ(opts.port, 6001);
    EXPECT_EQ(opts.name, "ns");
}

TEST_F(ConfFileParserTest, MissingFile)
{
    Options opts;
    // Starts as true, so that the false checked below must come from the parse.
    bool ok = true;
    EXPECT_EQ(parse(opts, "", &ok),
        Reports({ parserError("Failed to open config file [" + M_path + "]") }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(opts.port, 6002);
}

TEST_F(ConfFileParserTest, SurvivesBinaryContent)
{
    std::string junk;
    for (int i = 0; i < 4096; ++i) {
        // As 131 is odd, each run of 256 steps yields every byte value once, NUL and line feed
        // included. The 4096 bytes are thus the same in each run of the test.
        junk.push_back(static_cast<char>((i * 131) & 0xff));
    }
    // The line feed after the junk puts the port on a line of its own. The long tail has no line
    // end.
    write(junk + "\nport 6011\n" + std::string(100000, 'x'));
    Options opts;
    bool ok = false;
    // What is reported for the junk is not compared. Only the success and the port count.
    parse(opts, "", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(opts.port, 6011);
}

TEST_F(ConfFileParserTest, AgainstAllTheMapsANameNoneKnowsIsSaidWithTheOneMeant)
{
    // Two names are close to known ones, by swapped letters and by a shortened form, and get a
    // suggestion. nothing_alike resembles none and is reported without one.
    write("team_name: Harriers\ntema_name: x\nprecise: on\nport 6100\nnothing_alike 1\n");
    Options opts;
    bool precise = false;
    ParamMap analysis("Analysis options");
    analysis.add()("precise_type_analysis", "", BoolSwitch(&precise));

    ConfFileParser parser(M_path, ":=", "");
    ProcessReportCapture capture;
    // A name is unknown only if neither map has it: port is missing from analysis but known to
    // opts, so it brings no warning. Unknown names do not make the parse fail.
    EXPECT_TRUE(parser.parse({ &opts.map, &analysis }));
    // These are warnings, and they give the place as path and line number, unlike the parse errors
    // above.
    const auto unknown = [this](const std::string & where_what) {
        return vorsk_test::warningReport(
            "conf_file_parser", "***WARNING*** " + M_path + ":" + where_what);
    };
    EXPECT_EQ(capture.take(),
        Reports({ unknown("2: unknown option tema_name: did you mean team_name?"),
            unknown("3: unknown option precise: did you mean precise_type_analysis?"),
            unknown("5: unknown option nothing_alike") }));
    // The run goes on with every setting it knows.
    EXPECT_EQ(opts.name, "Harriers");
    EXPECT_EQ(opts.port, 6100);

    // One map of several cannot tell: its parse stays silent.
    EXPECT_TRUE(parser.parse(analysis));
    // The earlier take() has emptied the capture, so this sees the second parse alone.
    EXPECT_EQ(capture.take(), Reports());
}
