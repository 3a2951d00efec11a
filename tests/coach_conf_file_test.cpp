// The sample configuration file at the top of the tree: it must name every coach option
// with its default, be read without a complaint, and still steer the coach when edited.
#include <vorsk/coach/coach_config.h>
#include <vorsk/param/conf_file_parser.h>
#include <vorsk/param/param_map.h>

#include <support/child_process.h>
#include <support/report_capture.h>
#include <support/udp_peer.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace vorsk;

namespace {

const std::string SAMPLE_CONF = std::string(VORSK_SOURCE_DIR) + "/coach.conf";

std::vector<std::string> readLines(const std::string & path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

//! The option name of a setting line, or "" for a comment or blank line.
std::string settingName(const std::string & line)
{
    const std::size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos || line[begin] == '#' || line[begin] == ';'
        || line.compare(begin, 2, "//") == 0) {
        return "";
    }
    return line.substr(begin, line.find_first_of(" \t:=", begin) - begin);
}

//! A configuration with its options, read the way the coach reads its file.
struct ParsedConfig {
    CoachConfig config;
    ParamMap map { "Coach options" };
    ParamMap analysis_map { CoachConfig::ANALYSIS_GROUP_NAME };

    ParsedConfig()
    {
        config.createParamMap(map);
        config.createAnalysisParamMap(analysis_map);
    }

    //! Every option of both groups, in the order of the help text.
    std::vector<ParamPtr> parameters() const
    {
        std::vector<ParamPtr> all = map.parameters();
        all.insert(all.end(), analysis_map.parameters().begin(), analysis_map.parameters().end());
        return all;
    }

    ParamPtr find(const std::string & name) const
    {
        ParamPtr p = map.findLongName(name);
        return p ? p : analysis_map.findLongName(name);
    }

    //! Returns what the parser reported.
    vorsk_test::Reports parse(const std::string & path)
    {
        vorsk_test::ProcessReportCapture capture;
        ConfFileParser parser(path, ":=", "");
        const bool opened = parser.parse({ &map, &analysis_map });
        EXPECT_TRUE(opened) << path;
        return capture.take();
    }

    std::string values() const
    {
        std::ostringstream os;
        map.printValues(os);
        analysis_map.printValues(os);
        return os.str();
    }
};

//! Sets every option to a value that differs from its default.
void setAllToOtherValues(const std::vector<ParamPtr> & parameters)
{
    for (const ParamPtr & p : parameters) {
        std::ostringstream current;
        p->printValue(current);
        std::string other;
        if (dynamic_cast<ParamGeneric<std::string> *>(p.get())) {
            other = "not-the-default";
        } else if (dynamic_cast<ParamGeneric<int> *>(p.get())) {
            other = "12345";
        } else if (dynamic_cast<ParamGeneric<double> *>(p.get())) {
            other = "7.5";
        } else {
            // bool values print true/false, switches on/off
            const bool on = current.str() == "true" || current.str() == "on";
            other = on ? "off" : "on";
        }
        ASSERT_TRUE(p->analyze(other)) << p->longName();
    }
}

class EditedConf {
private:
    std::string M_path;

public:
    //! A copy of the sample file with the setting of one option replaced. Tests run as
    //! parallel processes and edit the same options: the process id keeps them apart.
    EditedConf(const std::string & name, const std::string & value)
        : M_path(testing::TempDir() + "coach_conf_file_test_" + std::to_string(::getpid()) + "_"
            + name + ".conf")
    {
        std::ofstream out(M_path);
        for (const std::string & line : readLines(SAMPLE_CONF)) {
            out << (settingName(line) == name ? name + ": " + value : line) << '\n';
        }
    }
    ~EditedConf() { std::remove(M_path.c_str()); }
    const std::string & path() const { return M_path; }
};

} // namespace

TEST(CoachConfFile, NamesEveryOptionOnceAndNothingElse)
{
    ParsedConfig parsed;
    std::vector<std::string> names;
    for (const std::string & line : readLines(SAMPLE_CONF)) {
        const std::string name = settingName(line);
        if (name.empty()) {
            continue;
        }
        EXPECT_TRUE(parsed.find(name)) << "not an option: " << line;
        names.push_back(name);
    }

    std::vector<std::string> expected;
    for (const ParamPtr & p : parsed.parameters()) {
        expected.push_back(p->longName());
    }
    EXPECT_EQ(names, expected) << "every option once, in the order of the help text";
}

TEST(CoachConfFile, EveryValueParsesAndRestoresTheDefaults)
{
    const std::string defaults = ParsedConfig().values();

    ParsedConfig parsed;
    setAllToOtherValues(parsed.parameters());
    ASSERT_NE(parsed.values(), defaults);

    EXPECT_EQ(parsed.parse(SAMPLE_CONF), vorsk_test::Reports());
    EXPECT_EQ(parsed.values(), defaults);
    EXPECT_EQ(parsed.config.teamGraphicFile(), ""); // an empty value clears a text setting
}

TEST(CoachConfFile, AnEditedValueTakesEffectAndLeavesTheRest)
{
    struct Edit {
        const char * name;
        const char * value;
    };
    const Edit edits[] = {
        { "team_name", "Harriers" },
        { "port", "6102" },
        { "version", "13" },
        { "use_eye", "off" },
        { "debug", "on" },
        { "debug_team", "yes" },
        { "log_dir", "/var/tmp/coach" },
        { "team_graphic_file", "logo.xpm" },
        { "precise_type_analysis", "on" },
    };
    const std::string defaults = ParsedConfig().values();

    for (const Edit & e : edits) {
        SCOPED_TRACE(e.name);
        EditedConf file(e.name, e.value);
        ParsedConfig parsed;
        EXPECT_EQ(parsed.parse(file.path()), vorsk_test::Reports());

        // Exactly the edited line of the printed values changes, to the new value.
        std::istringstream want(defaults);
        std::istringstream got(parsed.values());
        int changed = 0;
        for (std::string a, b; std::getline(want, a) && std::getline(got, b);) {
            if (a != b) {
                ++changed;
                EXPECT_EQ(b.rfind(std::string(e.name) + "\t", 0), 0u) << b;
            }
        }
        EXPECT_EQ(changed, 1);
    }

    EditedConf team("team_name", "Harriers");
    ParsedConfig parsed;
    parsed.parse(team.path());
    EXPECT_EQ(parsed.config.teamName(), "Harriers");

    EditedConf eye("use_eye", "off");
    ParsedConfig no_eye;
    no_eye.parse(eye.path());
    EXPECT_FALSE(no_eye.config.useEye());
    EXPECT_TRUE(no_eye.config.hearSay());

    EditedConf precise("precise_type_analysis", "on");
    ParsedConfig precisely;
    precisely.parse(precise.path());
    EXPECT_TRUE(precisely.config.preciseTypeAnalysis());
}

TEST(CoachConfFile, SteersTheCoachProgram)
{
    // The program takes the file as it stands, an edited value changes what it does, and
    // the command line still wins over the file. Each run is a whole short session:
    // registration, the eye as configured, time over and goodbye.
    struct Run {
        const char * name; // the edited option; null for the file as it stands
        const char * value;
        std::vector<std::string> options;
        std::string team; // registered as
        int version;
        bool eye;
    };
    const Run runs[] = {
        { nullptr, "", {}, "VARTEN_base", 14, true },
        { "team_name", "Harriers", {}, "Harriers", 14, true },
        { "team_name", "Harriers", { "-t", "Kestrels" }, "Kestrels", 14, true },
        { "version", "13", {}, "VARTEN_base", 13, true },
        { "use_eye", "off", {}, "VARTEN_base", 14, false },
    };
    for (const Run & run : runs) {
        SCOPED_TRACE(run.name ? run.name : "unchanged");
        vorsk_test::UdpPeer server;
        ASSERT_TRUE(server.ok());
        std::unique_ptr<EditedConf> edited;
        if (run.name) {
            edited = std::make_unique<EditedConf>(run.name, run.value);
        }
        std::vector<std::string> args = { vorsk_test::sampleCoachPath(), "--coach-config",
            edited ? edited->path() : SAMPLE_CONF, "--host", "127.0.0.1", "--port",
            std::to_string(server.port()) };
        args.insert(args.end(), run.options.begin(), run.options.end());
        vorsk_test::ChildProcess coach(args);
        ASSERT_TRUE(coach.started());

        ASSERT_EQ(server.receiveText(5000),
            "(init " + run.team + " (version " + std::to_string(run.version) + "))");
        ASSERT_TRUE(server.moveToFreshPort());
        ASSERT_TRUE(server.sendText("(init l ok)"));
        if (run.eye) {
            EXPECT_EQ(server.receiveText(), "(eye on)");
        }
        ASSERT_TRUE(server.sendText("(hear 0 referee time_over)"));
        EXPECT_EQ(server.receiveText(), "(bye)");

        EXPECT_EQ(coach.wait(), 0);
        EXPECT_EQ(coach.err(), "");
        const std::string finished
            = run.team + " coach: finished: time over, score left 0-0 right; no logs\n";
        const std::string out = coach.out();
        EXPECT_TRUE(out.size() >= finished.size()
            && out.compare(out.size() - finished.size(), finished.size(), finished) == 0)
            << out;
    }
}
