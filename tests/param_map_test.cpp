/*
 * Registers options bound to local variables, feeds them value texts, and compares the variables,
 * the printed texts and the error reports with what is expected. A parameter writes through the
 * pointer it was registered with, so the tests declare the variables ahead of the map that refers
 * to them. Reports are collected by a capture object that has to exist before the call under test.
 * Expected help texts are spelled out to the blank, because the layout itself is under test. The
 * last test needs no map and checks the choice of the closest option name from a plain list.
 */
#include <vorsk/param/param_map.h>

#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using vorsk::BoolSwitch;
using vorsk::NegateBool;
using vorsk::NegateSwitch;
using vorsk::ParamMap;
using vorsk::ParamPtr;
using vorsk_test::ProcessReportCapture;
using vorsk_test::Reports;

namespace {

//! The map's reports since the last look, their source line numbers shown as "#".
Reports reported(ProcessReportCapture & capture)
{
    // Masking keeps the expected texts valid when code in the map's source moves to other lines.
    return vorsk_test::maskSourceLines(capture.take());
}

// Builds the expected side of a comparison with reported(), one text for each error. A line number
// inside a text has to be written as "#" to match the masked reports.
Reports mapErrors(const std::vector<std::string> & lines)
{
    return vorsk_test::errorReports("param_map", lines);
}

// Leaving out the defaults shortens the heads, and so can also move the column where the
// descriptions start.
std::string help(const ParamMap & map, const bool with_default = true)
{
    std::ostringstream os;
    map.printHelp(os, with_default);
    return os.str();
}

// Padding is given as a count so that the column can be checked by adding: a head of 15 characters
// and 16 blanks put the description at offset 31.
std::string spaces(const std::size_t n)
{
    return std::string(n, ' ');
}

// The common beginning of the reports for int and double texts that do not convert; the table adds
// two blanks and the refused text in brackets.
const char * const BAD_CAST
    = "bad lexical cast: source type value could not be interpreted as target";

} // namespace

// ---- registration ----------------------------------------------------------------------

struct RegisterCase {
    const char * what;
    std::string long_name;
    std::string short_name;
    std::string expected_error; // the source line number, where the report has one, as "#"
};

TEST(ParamMapRegister, RefusedRegistrationsKeepTheFirstAndSayWhy)
{
    // "port" and "p" are taken before each of these is tried. The report names both the long and
    // the short name even if only one of them clashes, as with "other" and "p".
    const std::vector<RegisterCase> cases = {
        { "long name taken", "port", "",
            " ***ERROR***  the option name [port] or [] has already been registered." },
        { "short name taken", "other", "p",
            " ***ERROR***  the option name [other] or [p] has already been registered." },
        { "'=' in long name", "a=b", "",
            " ***ERROR***  the option name [a=b] or [] contains an illegal character '='." },
        { "'=' in short name", "ab", "=",
            " ***ERROR***  the option name [ab] or [=] contains an illegal character '='." },
        { "'-' as long name", "-", "", " ***ERROR***  '-' cannot be used as the option name." },
        { "'-' as short name", "ab", "-", " ***ERROR***  '-' cannot be used as the option name." },
        { "empty long name", "", "e",
            "param_map:# ***ERROR*** ParamMap::add(). Empty parameter name! parameter was not "
            "registered." },
    };
    ProcessReportCapture capture;
    for (const RegisterCase & c : cases) {
        SCOPED_TRACE(c.what);
        int port = 6000;
        // The variable of the refused option. It has to keep its 1, or the refused registration
        // would have been bound after all.
        int intruder = 1;
        ParamMap map("Group");
        map.add()("port", "p", &port, "server port");
        EXPECT_EQ(reported(capture), Reports());

        map.add()(c.long_name, c.short_name, &intruder, "intruder");
        // Taking the reports here also clears them, so the next case starts with none although the
        // capture is shared by the whole loop.
        EXPECT_EQ(reported(capture), mapErrors({ c.expected_error }));

        // A refusal must leave no half registration behind. With "other" and "p" the long name is
        // free and only the short one clashes, so "other" must not stay in the long name index.
        ASSERT_EQ(map.parameters().size(), 1u);
        EXPECT_EQ(map.findLongName("port"), map.parameters()[0]);
        EXPECT_EQ(map.findShortName("p"), map.parameters()[0]);
        EXPECT_EQ(map.longNameMap().size(), 1u);
        EXPECT_EQ(map.shortNameMap().size(), 1u);
        // Goes through the index to the variable: the name still leads to the first registration,
        // so 7 arrives in port.
        ASSERT_TRUE(map.findLongName("port")->analyze("7"));
        EXPECT_EQ(port, 7);
        EXPECT_EQ(intruder, 1);
    }
}

TEST(ParamMapRegister, NullsAreRefusedWithTheirMessages)
{
    ParamMap map;
    ProcessReportCapture capture;
    map.add(ParamPtr());
    EXPECT_EQ(reported(capture),
        mapErrors({ "param_map:# ***ERROR*** ParamMap::add(). detected null ParamPtr." }));

    // The chain goes on after a refused option: the second null is reported as well, and one look
    // at the capture finds both errors in order.
    map.add()("count", "c", static_cast<int *>(nullptr), "")("flag", "", BoolSwitch(nullptr), "");
    EXPECT_EQ(reported(capture),
        mapErrors({ "***ERROR*** detected null pointer for the option count",
            "***ERROR*** detected null pointer for the option flag" }));
    EXPECT_TRUE(map.parameters().empty());
}

TEST(ParamMapRegister, ChainedRegistrationCreatesTheRightKinds)
{
    int i = 0;
    double d = 0.0;
    // The negated switches start as true because being given stores false in them; the plain
    // switch starts as false and becomes true.
    bool b = false, nb = false, sw = false, nsw = true, nsw2 = true;
    std::string s;
    ParamMap map;
    ProcessReportCapture capture;
    // The last option leaves out its description and builds its NegateSwitch from a BoolSwitch
    // instead of a pointer; both forms have to give a switch that stores the inverse.
    map.add()("int", "i", &i, "")("double", "", &d, "")("bool", "", &b, "")("string", "", &s, "")(
        "negate-bool", "", NegateBool(&nb), "")("switch", "", BoolSwitch(&sw), "")("negate-switch",
        "", NegateSwitch(&nsw), "")("negate-switch2", "", NegateSwitch(BoolSwitch(&nsw2)));
    EXPECT_EQ(capture.reports(), Reports());

    // Empty short names never clash with each other.
    ASSERT_EQ(map.parameters().size(), 8u);
    // Only "i" is indexed. The other seven options have an empty short name, which is not entered,
    // and so cannot be taken twice.
    EXPECT_EQ(map.shortNameMap().size(), 1u);
    const std::vector<std::string> order = { "int", "double", "bool", "string", "negate-bool",
        "switch", "negate-switch", "negate-switch2" };
    for (std::size_t k = 0; k < order.size(); ++k) {
        EXPECT_EQ(map.parameters()[k]->longName(), order[k]);
        // The list keeps the order of registration, and the three switches were registered last,
        // at 5, 6 and 7.
        EXPECT_EQ(map.parameters()[k]->isSwitch(), k >= 5) << order[k];
    }

    // Negation shows in what a value text does to the variable.
    map.findLongName("negate-bool")->analyze("true");
    // Empty text is what a switch takes as being given: the plain one stores true, the negated
    // ones below store false.
    map.findLongName("switch")->analyze("");
    map.findLongName("negate-switch")->analyze("");
    map.findLongName("negate-switch2")->analyze("");
    EXPECT_FALSE(nb);
    EXPECT_TRUE(sw);
    EXPECT_FALSE(nsw);
    EXPECT_FALSE(nsw2);
}

TEST(ParamMapRegister, RemoveDropsFromListAndBothIndexes)
{
    int a = 0, b = 0;
    ParamMap map;
    map.add()("alpha", "a", &a, "")("beta", "b", &b, "");
    // Removing a name that was not registered changes nothing.
    map.remove("gamma");
    EXPECT_EQ(map.parameters().size(), 2u);

    map.remove("alpha");
    ASSERT_EQ(map.parameters().size(), 1u);
    EXPECT_EQ(map.parameters()[0]->longName(), "beta");
    EXPECT_FALSE(map.findLongName("alpha"));
    EXPECT_FALSE(map.findShortName("a"));
    EXPECT_TRUE(map.findShortName("b"));

    // The names are free again.
    ProcessReportCapture capture;
    // If remove() had left "alpha" or "a" in either index, this would be refused as already
    // registered.
    map.add()("alpha", "a", &a, "");
    EXPECT_EQ(capture.reports(), Reports());
    EXPECT_EQ(map.parameters().size(), 2u);
}

// ---- conversion ------------------------------------------------------------------------

struct AnalyzeCase {
    // Long name of the option, among those the test registers, that is given the text.
    const char * option;
    std::string text;
    // What analyze() has to return. False does not imply a report: an empty text for a bool fails
    // silently.
    bool ok;
    std::string printed_after; // printValue afterwards
    std::string error; // the report, if any; its source line number as "#"
};

TEST(ParamMapAnalyze, TextsConvertOrLeaveTheVariable)
{
    // A std::string, since the table appends to it with + and two character pointers cannot be
    // added.
    const std::string bad_cast = BAD_CAST;
    // A number has to use up the whole text: "12abc", "1.5" for an int and " 7" with its blank all
    // fail, as does 99999999999, which does not fit an int. Words for a bool are matched by case,
    // so "yes" converts and "Yes" does not.
    const std::vector<AnalyzeCase> cases = {
        { "int", "42", true, "42", "" },
        { "int", "-5", true, "-5", "" },
        { "int", "abc", false, "3", bad_cast + "  [abc]" },
        { "int", "12abc", false, "3", bad_cast + "  [12abc]" },
        { "int", "1.5", false, "3", bad_cast + "  [1.5]" },
        { "int", " 7", false, "3", bad_cast + "  [ 7]" },
        { "int", "", false, "3", bad_cast + "  []" },
        { "int", "99999999999", false, "3", bad_cast + "  [99999999999]" },
        { "double", "0.25", true, "0.25", "" },
        { "double", "-1e-3", true, "-0.001", "" },
        { "double", "2.5x", false, "1.5", bad_cast + "  [2.5x]" },
        { "bool", "yes", true, "true", "" },
        { "bool", "on", true, "true", "" },
        { "bool", "1", true, "true", "" },
        { "bool", "no", true, "false", "" },
        { "bool", "Yes", false, "false",
            "param_map:# ***ERROR*** Unexpected value string: type bool. [Yes]" },
        { "bool", "TRUE", false, "false",
            "param_map:# ***ERROR*** Unexpected value string: type bool. [TRUE]" },
        { "bool", "", false, "false", "" },
        { "negate-bool", "true", true, "true", "" }, // stores false, prints the inverse
        { "negate-bool", "off", true, "false", "" },
        { "switch", "", true, "on", "" },
        { "switch", "off", true, "off", "" },
        { "switch", "maybe", false, "off",
            "param_map:# ***ERROR*** Unexpected value string: type switch. [maybe]" },
        { "negate-switch", "", true, "on", "" }, // stores false, prints "on"
        { "string", "\"quoted text\"", true, "\"\"quoted text\"\"", "" },
        { "string", "", true, "\"\"", "" },
    };
    ProcessReportCapture capture;
    for (const AnalyzeCase & c : cases) {
        SCOPED_TRACE(std::string(c.option) + " <- [" + c.text + "]");
        // Variables and map are made anew for each case, so a refused text shows as the starting
        // value: "abc" leaves the int printing 3, "2.5x" leaves the double printing 1.5.
        int i = 3;
        double d = 1.5;
        // nsw starts as true, which a negated switch prints as "off"; the empty text then has a
        // visible effect, "on".
        bool b = false, nb = false, sw = false, nsw = true;
        std::string s = "init";
        ParamMap map;
        map.add()("int", "", &i)("double", "", &d)("bool", "", &b)(
            "negate-bool", "", NegateBool(&nb))("switch", "", BoolSwitch(&sw))(
            "negate-switch", "", NegateSwitch(&nsw))("string", "", &s);

        const ParamPtr p = map.findLongName(c.option);
        EXPECT_EQ(p->analyze(c.text), c.ok);
        EXPECT_EQ(reported(capture), c.error.empty() ? Reports() : mapErrors({ c.error }));
        std::ostringstream os;
        // A string is printed between quotes with nothing escaped, so a value that has quotes of
        // its own comes out with two at each end.
        p->printValue(os);
        EXPECT_EQ(os.str(), c.printed_after);
    }
}

TEST(ParamMapPrint, ValuesFormatsAndListing)
{
    int port = 6002;
    // Values picked for how a stream prints doubles by default, with six significant digits:
    // 1234567 becomes 1.23457e+06, and 2.0 loses its point.
    double small = 1e-5, big = 1234567.0, whole = 2.0;
    // The negated options print the inverse of what is stored: nb is true and prints "false", nsw
    // is false and prints "on".
    bool b = true, nb = true, sw = false, nsw = false;
    std::string s = "a b";
    ParamMap map;
    map.add()("port", "p", &port)("small", "", &small)("big", "", &big)("whole", "w", &whole)(
        "bool", "", &b)("negate-bool", "", NegateBool(&nb))("switch", "s", BoolSwitch(&sw))(
        "negate-switch", "", NegateSwitch(&nsw))("name", "", &s);

    std::ostringstream values;
    map.printValues(values);
    EXPECT_EQ(values.str(),
        "port\t6002\nsmall\t1e-05\nbig\t1.23457e+06\nwhole\t2\nbool\ttrue\n"
        "negate-bool\tfalse\nswitch\toff\nnegate-switch\ton\nname\t\"a b\"\n");

    // A switch shows no <Value>, and the brackets for the short name appear only if there is one.
    const std::vector<std::pair<std::string, std::string>> formats = {
        { "port", "--port [ -p ] <Value>" },
        { "small", "--small <Value>" },
        { "switch", "--switch [ -s ]" },
        { "negate-switch", "--negate-switch" },
    };
    for (const auto & f : formats) {
        std::ostringstream os;
        map.findLongName(f.first)->printFormat(os);
        EXPECT_EQ(os.str(), f.second);
    }
}

// ---- help layout -----------------------------------------------------------------------

TEST(ParamMapHelp, ColumnFollowsTheLongestHead)
{
    bool help_flag = false;
    std::string config;
    ParamMap map("System options");
    // The name given to the map becomes the heading line of its help.
    map.add()("help", "", BoolSwitch(&help_flag), "print help message.")(
        "coach-config", "", &config, "set the configuration file.");

    // "  --coach-config <Value> (=\"\")" is 30 characters, so descriptions start at 31.
    EXPECT_EQ(help(map),
        "\n System options:\n"
        "  --help (=off)"
            + spaces(16)
            + "print help message. \n"
              "  --coach-config <Value> (=\"\") set the configuration file. \n");

    // Without defaults the longest head is 24 characters: column 25.
    EXPECT_EQ(help(map, false),
        "\n System options:\n"
        "  --help"
            + spaces(17)
            + "print help message. \n"
              "  --coach-config <Value> set the configuration file. \n");

    // Heads all shorter than 22: column 23.
    ParamMap short_heads;
    short_heads.add()("help", "h", BoolSwitch(&help_flag), "print help message.");
    // This head is 22 characters long, so a single blank brings its description to 23.
    EXPECT_EQ(help(short_heads), "\n  --help [ -h ] (=off)" + spaces(1) + "print help message. \n");
}

TEST(ParamMapHelp, WrapsAtEightyAndIndents)
{
    int port = 6000;
    bool on = false;
    std::string host = "localhost";
    ParamMap map; // no group: no heading line
    // Each description tries one rule: text that wraps, a head of the same length with a default
    // in quotes, no description, a word too long for its line, and mixed white space.
    map.add()("port", "p", &port,
        "The port number of the server to connect to when the coach starts its session.")(
        "host", "", &host, "The port number of the server to connect to when the host starts.")(
        "on", "", BoolSwitch(&on), "")("word", "", BoolSwitch(&on),
        "Averyveryveryveryveryveryveryveryveryveryveryveryveryveryveryverylongwordthatneverwraps "
        "x")("ws", "", BoolSwitch(&on), " two \t\n words\r ");

    // Heads: "  --port [ -p ] <Value> (=6000)" is 31 long, so the column is 32.
    const std::string expected
        = "\n"
          "  --port [ -p ] <Value> (=6000) The port number of the server to connect to when "
          "\n"
        + spaces(32)
        + "the coach starts its session. \n"
          "  --host <Value> (=\"localhost\") The port number of the server to connect to when "
          "\n"
        + spaces(32)
        + "the host starts. \n"
          "  --on (=off)\n"
          "  --word (=off)"
        + spaces(17)
        + "Averyveryveryveryveryveryveryveryveryveryveryveryveryveryveryverylongwordthatneverwraps "
          "\n"
        + spaces(32)
        + "x \n"
          "  --ws (=off)"
        + spaces(19) + " two words  \n";
    // Without a description the line ends right after the head. The long word stays beside its
    // head although it runs past 80, and only "x" moves down. Runs of white space shrink to one
    // blank, and one more closes the text, hence the two after "words".
    EXPECT_EQ(help(map), expected);

    // A word that ends exactly in column 80 stays on its line.
    ParamMap narrow;
    // The column is 23 here, and the text up to "abcd" is 57 characters long, which ends at 80
    // exactly; "efgh." no longer fits. The blank written after "abcd" is not counted.
    narrow.add()("n", "", &port, "The port number of the server to connect to when the abcd efgh.");
    EXPECT_EQ(help(narrow),
        "\n  --n <Value> (=6000)" + spaces(2)
            + "The port number of the server to connect to when the abcd \n" + spaces(23)
            + "efgh. \n");
}

TEST(ParamMapHelp, EmptyMapAndVeryLongHeads)
{
    ParamMap empty("Nothing");
    // A map without options still prints its heading.
    EXPECT_EQ(help(empty), "\n Nothing:\n");

    // A head of 80 characters pushes the column to 81: a short head's padding exceeds 74,
    // so its description starts on the next line.
    bool on = false;
    ParamMap wide;
    // With the two blanks and the two dashes before it, the name makes a head of 80 characters.
    const std::string long_name(76, 'x');
    wide.add()(long_name, "", BoolSwitch(&on), "")("a", "", BoolSwitch(&on), "one two");
    // "  --a" is 5 characters long, so 76 blanks fill it up to 81. After the line break "one"
    // stands at the left margin, and "two" follows on a line of its own, indented to the column.
    EXPECT_EQ(help(wide, false),
        "\n  --" + long_name + "\n  --a" + spaces(76) + "\none \n" + spaces(81) + "two \n");
}

// ---- the option meant ----------------------------------------------------------------

TEST(ParamMapSuggest, TheClosestNameOrNone)
{
    // Both '_' and '-' occur as separators, so that a mix-up can be tried in either direction.
    const std::vector<std::string> names = { "team_name", "team_graphic_file", "coach-config",
        "log_dir", "port", "host", "debug", "use_eye", "precise_type_analysis" };
    // An empty second text means that nothing is suggested. "team" begins two names, and team_name
    // wins with 5 letters more against 13. "name" only ends a name, which does not count as a
    // start.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "team", "team_name" }, // the start of two: the nearer
        { "log-dir", "log_dir" }, // '-' for '_'
        { "coach_config", "coach-config" }, // and the other way
        { "LOG_DIR", "log_dir" },
        { "prot", "port" }, // letters swapped
        { "hots", "host" },
        { "debgu", "debug" },
        { "use_eyes", "use_eye" },
        { "precise", "precise_type_analysis" },
        { "te", "" }, // too short to be a start
        { "x", "" },
        { "bogus", "" },
        { "name", "" },
        { "", "" },
        { std::string(200, 'a'), "" },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(vorsk::closestOptionName(c.first, names), c.second);
    }
    // With no names to choose from, the answer is empty as well, even for a text that found one
    // above.
    EXPECT_EQ(vorsk::closestOptionName("team", {}), "");
}
