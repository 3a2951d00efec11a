/*
 * Checks the coach's options from three sides: the defaults of a fresh CoachConfig, the names and
 * help text registered in a ParamMap, and the values left after a start-up with a file and a
 * command line. Startup does its whole work in the constructor, so a test builds one and then
 * inspects its configuration, maps and captured reports. A test that needs a file makes a
 * ConfigFile first and passes its path in the arguments. The expected lists and help text are
 * exact, so adding, renaming or reordering a coach option means changing them here too.
 */
#include <vorsk/coach/coach_config.h>
#include <vorsk/param/cmd_line_parser.h>
#include <vorsk/param/conf_file_parser.h>
#include <vorsk/param/param_map.h>

#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace vorsk;
using vorsk_test::Reports;

namespace {

/*!
  The coach program's start-up order: the system options first (they name the
  configuration file), then the file, then the command line against the coach options.
*/
struct Startup {
    // Parsing a map writes into the object that registered its options there: system_map fills
    // system and coach_map fills config. Both objects therefore have to live as long as their maps
    // are parsed or printed.
    CoachSystemOptions system;
    CoachConfig config;
    ParamMap system_map { CoachSystemOptions::GROUP_NAME };
    ParamMap coach_map { "Coach options" };
    Reports reports; //!< what the start-up reported

    //! args are the process arguments after the program name.
    explicit Startup(const std::vector<std::string> & args)
    {
        // Both maps are filled before anything is parsed, because the parsers can only match names
        // that are already registered.
        system.createParamMap(system_map);
        config.createParamMap(coach_map);

        // Element 0 stands for the program name, as in a real argv. The other pointers borrow the
        // characters of args, which stay valid for the whole constructor, so the parser must not
        // be used after it.
        std::vector<const char *> argv = { "sample_coach" };
        for (const std::string & a : args) {
            argv.push_back(a.c_str());
        }
        // One parser serves two passes over the same arguments, first for the system options and
        // later for the coach options. An option that belongs to the other map is passed over
        // without a report, as the tests that expect empty reports show.
        CmdLineParser cmd(static_cast<int>(argv.size()), argv.data());
        // Has to exist before the first parse, so that complaints from both command line passes
        // and from the file end up in one list, in the order they were made.
        vorsk_test::ProcessReportCapture capture;
        cmd.parse(system_map);
        // The path is known only after the system options were parsed. An empty path means that no
        // file was named, and the defaults then go straight to the command line pass.
        if (!system.coach_config_file_.empty()) {
            ConfFileParser(system.coach_config_file_, ":=", "").parse(coach_map);
        }
        // Runs after the file because a later assignment replaces an earlier one; swapping the two
        // would let the file override the command line.
        cmd.parse(coach_map);
        reports = capture.take();
    }
};

// A settings file that exists as long as the object does. Its name comes from the running test, so
// it has to be built inside a test body, and two objects in one test would share a single path.
class ConfigFile {
private:
    std::string M_path;

public:
    explicit ConfigFile(const std::string & text)
        : M_path(testing::TempDir() + "coach_config_test_"
            + testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf")
    {
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file. The text is thus complete on disk before a Startup reads it.
        std::ofstream(M_path) << text;
    }
    ~ConfigFile() { std::remove(M_path.c_str()); }
    const std::string & path() const { return M_path; }
};

} // namespace

// Reads the getters of an object that was never bound to a map or parser, so the values come from
// construction alone. The help test expects many of the same values in printed form, and a changed
// default has to be updated in both.
TEST(CoachConfigTest, Defaults)
{
    const CoachConfig c;
    EXPECT_EQ(c.teamName(), "VARTEN_base");
    EXPECT_EQ(c.coachName(), "Coach_base");
    EXPECT_DOUBLE_EQ(c.version(), 14.0);
    EXPECT_FALSE(c.useCoachName());
    EXPECT_EQ(c.intervalMSec(), 50);
    EXPECT_EQ(c.serverWaitSeconds(), 5);
    EXPECT_EQ(c.registerWaitSeconds(), 30);
    EXPECT_EQ(c.host(), "localhost");
    EXPECT_EQ(c.port(), 6002);
    EXPECT_EQ(c.compression(), -1);
    EXPECT_TRUE(c.useEye());
    EXPECT_TRUE(c.hearSay());
    EXPECT_TRUE(c.analyzePlayerType());
    EXPECT_TRUE(c.useAdvise());
    EXPECT_TRUE(c.useFreeform());
    EXPECT_TRUE(c.useHetero());
    EXPECT_FALSE(c.useTeamGraphic());
    EXPECT_EQ(c.teamGraphicFile(), "");
    EXPECT_EQ(c.maxTeamGraphicPerCycle(), 32);
    EXPECT_FALSE(c.quiet());
    EXPECT_FALSE(c.debug());
    EXPECT_EQ(c.logDir(), "/tmp");
    EXPECT_FALSE(c.debugServerConnect());
    EXPECT_FALSE(c.debugServerLogging());
    EXPECT_EQ(c.debugServerHost(), "localhost");
    EXPECT_EQ(c.debugServerPort(), 6032);
    EXPECT_FALSE(c.offlineLogging());
    EXPECT_EQ(c.offlineLogExt(), ".ocl");
    EXPECT_FALSE(c.offlineClientMode());
    EXPECT_EQ(c.debugLogExt(), ".log");
    EXPECT_FALSE(c.debugSystem());
    EXPECT_FALSE(c.debugActionChain());
}

// Pins the long name, short name, kind and position of each coach option. An empty short name
// means the option has only its long form.
TEST(CoachConfigTest, OptionVocabularyInRegistrationOrder)
{
    CoachConfig c;
    ParamMap map("Coach options");
    c.createParamMap(map);

    struct Option {
        const char * long_name;
        const char * short_name;
        // A switch can stand alone, as debug does, while other options are followed by a value.
        // Being boolean does not make an option a switch: use_eye is boolean and still takes on,
        // off, true or false.
        bool is_switch;
    };
    const std::vector<Option> expected = {
        { "team_name", "t", false },
        { "version", "v", false },
        { "coach_name", "", false },
        { "use_coach_name", "", false },
        { "interval_msec", "", false },
        { "server_wait_seconds", "", false },
        { "register_wait_seconds", "", false },
        { "host", "h", false },
        { "port", "p", false },
        { "compression", "", false },
        { "use_eye", "", false },
        { "hear_say", "", false },
        { "analyze_player_type", "", false },
        { "use_advise", "", false },
        { "use_freeform", "", false },
        { "use_hetero", "", false },
        { "use_team_graphic", "", false },
        { "team_graphic_file", "", false },
        { "max_team_graphic_per_cycle", "", false },
        { "quiet", "", true },
        { "debug", "", true },
        { "log_dir", "", false },
        { "debug_server_connect", "", true },
        { "debug_server_logging", "", true },
        { "debug_server_host", "", false },
        { "debug_server_port", "", false },
        { "offline_logging", "", true },
        { "offline_log_ext", "", false },
        { "offline_client_mode", "", true },
        { "debug_log_ext", "", false },
        { "debug_system", "", true },
        { "debug_sensor", "", true },
        { "debug_world", "", true },
        { "debug_action", "", true },
        { "debug_intercept", "", true },
        { "debug_kick", "", true },
        { "debug_hold", "", true },
        { "debug_dribble", "", true },
        { "debug_pass", "", true },
        { "debug_cross", "", true },
        { "debug_shoot", "", true },
        { "debug_clear", "", true },
        { "debug_block", "", true },
        { "debug_mark", "", true },
        { "debug_positioning", "", true },
        { "debug_role", "", true },
        { "debug_plan", "", true },
        { "debug_team", "", true },
        { "debug_communication", "", true },
        { "debug_analyzer", "", true },
        { "debug_action_chain", "", true },
    };
    // Stops the test on a size mismatch, because the loop below indexes both lists with the same k
    // and would run past the end of the shorter one.
    ASSERT_EQ(map.parameters().size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const ParamPtr & p = map.parameters()[k];
        EXPECT_EQ(p->longName(), expected[k].long_name);
        EXPECT_EQ(p->shortName(), expected[k].short_name);
        // The long name is added to the message since a failed comparison of two booleans would
        // not tell which option is meant.
        EXPECT_EQ(p->isSwitch(), expected[k].is_switch) << expected[k].long_name;
        // Coach options carry no description, which is why their lines in the help text end right
        // after the default value.
        EXPECT_EQ(p->description(), "");
    }
}

// Covers the four options that have a short name. Here -h sets the host; help is reachable only
// through the long --help of the system group.
TEST(CoachConfigTest, ShortNamesOnTheCommandLine)
{
    // Each value differs from its default, for example port 6001 against 6002, so an option that
    // was ignored would be noticed.
    Startup s({ "-t", "myteam", "-p", "6001", "-h", "10.0.0.1", "-v", "13.5" });
    EXPECT_EQ(s.reports, Reports());
    EXPECT_EQ(s.config.teamName(), "myteam");
    EXPECT_EQ(s.config.port(), 6001);
    EXPECT_EQ(s.config.host(), "10.0.0.1");
    EXPECT_DOUBLE_EQ(s.config.version(), 13.5);
}

TEST(CoachConfigTest, CommandLineWinsOverFileAndFileOverDefault)
{
    // Each line tries another way to write a setting: a comment, a colon, an equals sign, plain
    // blanks, and a switch with no value at all.
    ConfigFile file("# coach settings\n"
                    "team_name: fileteam\n"
                    "port = 6100\n"
                    "host filehost\n"
                    "use_eye off\n"
                    "debug\n"
                    "compression: 9\n");
    // The team name and port are also set in the file, to fileteam and 6100, so they show which
    // source wins. The arguments mix a short option, the name=value form, a separate value and a
    // bare switch.
    Startup s({ "--coach-config", file.path(), "-t", "cli", "--port=6001", "--use_hetero", "false",
        "--debug_kick" });
    // Also shows that neither pass complains about the other group's options, although
    // --coach-config is unknown to the coach map and -t to the system map.
    EXPECT_EQ(s.reports, Reports());
    EXPECT_EQ(s.system.coach_config_file_, file.path());
    EXPECT_FALSE(s.system.help_);

    EXPECT_EQ(s.config.teamName(), "cli"); // command line over file
    EXPECT_EQ(s.config.port(), 6001); // command line over file
    EXPECT_EQ(s.config.host(), "filehost"); // file over default
    EXPECT_FALSE(s.config.useEye()); // file over default
    EXPECT_TRUE(s.config.debug()); // a switch alone on its line
    EXPECT_EQ(s.config.compression(), 9);
    EXPECT_DOUBLE_EQ(s.config.version(), 14); // default
    EXPECT_FALSE(s.config.useHetero()); // accepted, read by nobody
    EXPECT_TRUE(s.config.debugKick());
    EXPECT_FALSE(s.config.debugSystem());
}

// A refused value leaves the option as it was and does not end the reading of the remaining
// settings.
TEST(CoachConfigTest, BadValuesReportAndKeepThePreviousValue)
{
    ConfigFile file("port: x6100\nteam_name fileteam\n");
    Startup s({ "--coach-config", file.path(), "-p", "abc", "-v", "high" });

    // The port is refused twice, as x6100 from the file and as abc from the command line, so the
    // default 6002 survives both.
    EXPECT_EQ(s.config.port(), 6002);
    EXPECT_DOUBLE_EQ(s.config.version(), 14);
    EXPECT_EQ(s.config.teamName(), "fileteam");
    // The file's value, then the command line's, each refused by the option, then by the
    // parser that read it.
    const std::string bad_cast
        = "bad lexical cast: source type value could not be interpreted as target  ";
    // Three refused values give six reports, two for each. The parser's report quotes the option
    // as it was written, so the file's error names port and the command line's names p. Lines of
    // the file are counted from 1.
    EXPECT_EQ(s.reports,
        Reports({ vorsk_test::errorReport("param_map", bad_cast + "[x6100]"),
            vorsk_test::errorReport("conf_file_parser",
                "***ERROR*** ConfFileParser. Parse error at line 1 name=[port] value=[x6100]"),
            vorsk_test::errorReport("param_map", bad_cast + "[abc]"),
            vorsk_test::errorReport("cmd_line_parser",
                "***ERROR*** CmdLineParser. Invalid value. name=[p] value=[abc]"),
            vorsk_test::errorReport("param_map", bad_cast + "[high]"),
            vorsk_test::errorReport("cmd_line_parser",
                "***ERROR*** CmdLineParser. Invalid value. name=[v] value=[high]") }));
}

// Compares the help of both groups character by character, including order, spacing and the way
// defaults are shown: text in quotes, booleans as true or false, switches as on or off, and
// version 14 without decimals.
TEST(CoachConfigTest, HelpPrintsSystemOptionsThenCoachOptions)
{
    Startup s({ "--help" });
    EXPECT_TRUE(s.system.help_);

    // Both maps print into the same stream, so the comparison also covers the blank line that
    // opens each group.
    std::ostringstream os;
    s.system_map.printHelp(os, true);
    s.coach_map.printHelp(os, true);

    // Printed as the program prints it: after the system options were parsed, so the
    // help switch shows as on. Heads of the system group are at most 30 characters wide,
    // so its descriptions start in column 31.
    const std::string expected = "\n"
                                 " System options:\n"
                                 "  --help (=on)                 print help message. \n"
                                 "  --coach-config <Value> (=\"\") specifies coach config file. \n"
                                 "\n"
                                 " Coach options:\n"
                                 "  --team_name [ -t ] <Value> (=\"VARTEN_base\")\n"
                                 "  --version [ -v ] <Value> (=14)\n"
                                 "  --coach_name <Value> (=\"Coach_base\")\n"
                                 "  --use_coach_name <Value> (=false)\n"
                                 "  --interval_msec <Value> (=50)\n"
                                 "  --server_wait_seconds <Value> (=5)\n"
                                 "  --register_wait_seconds <Value> (=30)\n"
                                 "  --host [ -h ] <Value> (=\"localhost\")\n"
                                 "  --port [ -p ] <Value> (=6002)\n"
                                 "  --compression <Value> (=-1)\n"
                                 "  --use_eye <Value> (=true)\n"
                                 "  --hear_say <Value> (=true)\n"
                                 "  --analyze_player_type <Value> (=true)\n"
                                 "  --use_advise <Value> (=true)\n"
                                 "  --use_freeform <Value> (=true)\n"
                                 "  --use_hetero <Value> (=true)\n"
                                 "  --use_team_graphic <Value> (=false)\n"
                                 "  --team_graphic_file <Value> (=\"\")\n"
                                 "  --max_team_graphic_per_cycle <Value> (=32)\n"
                                 "  --quiet (=off)\n"
                                 "  --debug (=off)\n"
                                 "  --log_dir <Value> (=\"/tmp\")\n"
                                 "  --debug_server_connect (=off)\n"
                                 "  --debug_server_logging (=off)\n"
                                 "  --debug_server_host <Value> (=\"localhost\")\n"
                                 "  --debug_server_port <Value> (=6032)\n"
                                 "  --offline_logging (=off)\n"
                                 "  --offline_log_ext <Value> (=\".ocl\")\n"
                                 "  --offline_client_mode (=off)\n"
                                 "  --debug_log_ext <Value> (=\".log\")\n"
                                 "  --debug_system (=off)\n"
                                 "  --debug_sensor (=off)\n"
                                 "  --debug_world (=off)\n"
                                 "  --debug_action (=off)\n"
                                 "  --debug_intercept (=off)\n"
                                 "  --debug_kick (=off)\n"
                                 "  --debug_hold (=off)\n"
                                 "  --debug_dribble (=off)\n"
                                 "  --debug_pass (=off)\n"
                                 "  --debug_cross (=off)\n"
                                 "  --debug_shoot (=off)\n"
                                 "  --debug_clear (=off)\n"
                                 "  --debug_block (=off)\n"
                                 "  --debug_mark (=off)\n"
                                 "  --debug_positioning (=off)\n"
                                 "  --debug_role (=off)\n"
                                 "  --debug_plan (=off)\n"
                                 "  --debug_team (=off)\n"
                                 "  --debug_communication (=off)\n"
                                 "  --debug_analyzer (=off)\n"
                                 "  --debug_action_chain (=off)\n";
    EXPECT_EQ(os.str(), expected);
}

// The analysis option is registered by a separate call into a separate map, while its value is
// stored in the same CoachConfig as the coach options.
TEST(CoachConfigTest, AnalysisOptionsAreAGroupOfTheirOwn)
{
    CoachConfig config;
    EXPECT_FALSE(config.preciseTypeAnalysis());

    ParamMap coach_map("Coach options");
    config.createParamMap(coach_map);
    ParamMap analysis_map(CoachConfig::ANALYSIS_GROUP_NAME);
    config.createAnalysisParamMap(analysis_map);
    // The coach options do not grow: their help and the sample file stay as they are.
    EXPECT_FALSE(coach_map.findLongName("precise_type_analysis"));

    std::ostringstream help;
    analysis_map.printHelp(help, true);
    EXPECT_EQ(help.str(),
        "\n"
        " Analysis options:\n"
        "  --precise_type_analysis (=off) a faster, stricter analysis of opponent types. \n");

    // Mixes one option of each group, so each pass below meets a name that its own map does not
    // hold. The count of 4 given to the parser includes the program name.
    const char * argv[] = { "sample_coach", "--precise_type_analysis", "-t", "x" };
    CmdLineParser cmd(4, argv);
    cmd.parse(coach_map);
    cmd.parse(analysis_map);
    EXPECT_TRUE(config.preciseTypeAnalysis());
    EXPECT_EQ(config.teamName(), "x");
    // Names left over from the other group do not count as a failure, which is what allows one
    // command line to be parsed against several maps in turn.
    EXPECT_FALSE(cmd.failed());
}
