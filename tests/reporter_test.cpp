/*
 * Checks that what the library has to say goes out through a reporter instead of straight to the
 * standard streams. A ReportLine gathers text and hands over one report when it ends, tagged with
 * unit, severity and stream. The report goes to the reporter an object was given or, without one,
 * to the process-wide reporter. The first tests cover that path itself; the later ones provoke
 * faults in the parsers, the world model and a whole coach session and look at which capture
 * received them. Captures are declared before the objects that report to them, so they outlive
 * them.
 */
#include <support/coach_driver.h>
#include <support/report_capture.h>
#include <support/server_messages.h>
#include <support/stream_capture.h>

#include <vorsk/coach/coach_agent.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/geom/line_2d.h>
#include <vorsk/param/cmd_line_parser.h>
#include <vorsk/param/param_map.h>
#include <vorsk/reporter.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using vorsk::ReportLine;
using vorsk::ReportStream;
using vorsk::Severity;
using vorsk_test::CaptureReporter;
using vorsk_test::Output;
using vorsk_test::ProcessReportCapture;

namespace {

using Strings = std::vector<std::string>;

} // namespace

// ==== the seam itself ==========================================================

TEST(StandardStreamReporter, EachReportIsItsLineAndANewlineOnItsStream)
{
    vorsk::StandardStreamReporter standard;
    Output output;
    // The temporary ends with the statement, and that is when its line is written. Without a
    // stream argument INFO goes to the output stream, WARNING and ERROR to the error stream; the
    // two calls that name a stream override this.
    ReportLine(standard, "unit", Severity::INFO) << "status " << 7;
    ReportLine(standard, "unit", Severity::WARNING) << "***WARNING*** careful";
    ReportLine(standard, "unit", Severity::INFO, ReportStream::ERR) << "note on the error stream";
    ReportLine(standard, "unit", Severity::ERROR) << "two\nlines\n"; // ends in a blank line
    ReportLine(standard, "unit", Severity::WARNING, ReportStream::OUT) << "warning on out";
    // Capturing stops before the expectations, so that a failure message from the test itself is
    // not swallowed.
    output.stop();
    EXPECT_EQ(output.out(), "status 7\nwarning on out\n");
    EXPECT_EQ(output.err(), "***WARNING*** careful\nnote on the error stream\ntwo\nlines\n\n");
}

TEST(ReportLine, OneReportPerLineWithItsTagsAndNoneFromAMovedFromLine)
{
    CaptureReporter capture;
    {
        ReportLine first(capture, "first", Severity::ERROR);
        first << "a" << ' ' << 1.5;
        // The unfinished text moves along with the duty to report. Both lines end at the closing
        // brace, yet one report "a 1.5 b" comes out, under the unit and severity of the first.
        ReportLine second = std::move(first);
        second << " b";
        EXPECT_TRUE(capture.reports().empty()); // nothing before the end of the line
    }
    ReportLine(capture, "second", Severity::INFO) << "ok";
    ASSERT_EQ(capture.reports().size(), 2u);
    EXPECT_EQ(capture.text(), "a 1.5 b\nok\n");
    EXPECT_EQ(capture.units(), Strings({ "first", "second" }));
    EXPECT_EQ(capture.reports()[0].severity_, Severity::ERROR);
    EXPECT_EQ(capture.reports()[0].stream_, ReportStream::ERR);
    EXPECT_EQ(capture.reports()[1].stream_, ReportStream::OUT);
}

TEST(ProcessReporter, CodeWithoutAnOwnerReportsThereUntilTheStandardOneIsBack)
{
    {
        // The capture makes itself the process-wide reporter for as long as it lives, so the inner
        // scope decides when the standard one returns.
        ProcessReportCapture capture;
        EXPECT_EQ(&vorsk::processReporter(), &capture);
        Output output;
        // Two equal points have no bisector. This static function has no object to hold a
        // reporter, so its fault must go to the process-wide one.
        vorsk::Line2D::perpendicular_bisector(vorsk::Vector2D(1, 2), vorsk::Vector2D(1, 2));
        output.stop();
        EXPECT_EQ(output.err(), "");
        ASSERT_EQ(capture.units(), Strings({ "line_2d" }));
        EXPECT_EQ(capture.reports()[0].line_,
            "(Line2D::perpendicular_bisector) ***ERROR*** input points have same coordinate "
            "values (1, 2)(1, 2)");
    }
    EXPECT_NE(dynamic_cast<vorsk::StandardStreamReporter *>(&vorsk::processReporter()), nullptr);
    // The call returns the reporter set before it; null shows that the capture left nothing of its
    // own behind.
    EXPECT_EQ(vorsk::setProcessReporter(nullptr), nullptr);
}

// ==== who reports to it ========================================================

TEST(ReportedFaults, ParsersReportTheirFaultsWithTheirOwnText)
{
    const struct {
        Strings args;
        Strings units;
        // Null when the arguments are good and no report is expected.
        const char * last;
    } cases[] = {
        { { "--number" }, { "cmd_line_parser" },
            "***ERROR*** CmdLineParser. No value for [--number]" },
        { { "--number", "x1" }, { "param_map", "cmd_line_parser" },
            "***ERROR*** CmdLineParser. Invalid value. name=[number] value=[x1]" },
        { { "--number", "4" }, {}, nullptr },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.args.front());
        int number = 0;
        vorsk::ParamMap map("test");
        map.add()("number", "n", &number, "a number");
        std::vector<const char *> argv = { "coach" };
        for (const std::string & a : c.args) {
            // argv borrows the characters of the strings in cases, which outlive the parser.
            argv.push_back(a.c_str());
        }
        vorsk::CmdLineParser parser(static_cast<int>(argv.size()), argv.data());
        // Created just before parse, so the units compared below come from parsing alone. A bad
        // value gives two reports, first from the map that rejects it, then from the command line
        // parser.
        ProcessReportCapture capture;
        parser.parse(map);
        EXPECT_EQ(capture.units(), c.units);
        if (c.last) {
            ASSERT_FALSE(capture.reports().empty());
            EXPECT_EQ(capture.reports().back().line_, c.last);
            EXPECT_EQ(capture.reports().back().severity_, Severity::ERROR);
        }
    }
}

TEST(ReportedFaults, TheWorldModelAndItsAnalysisReportToTheReporterTheyWereGiven)
{
    ProcessReportCapture process;
    CaptureReporter given;
    vorsk::GlobalWorldModel wm;
    wm.setReporter(&given);
    // 0 lies just below the valid numbers and 12, asked for next, just above them, so each call
    // produces one fault.
    wm.setPlayerType(vorsk::LEFT, 0, 5);
    EXPECT_EQ(wm.playerTypeAnalyzer().playerTypeId(12), vorsk::Hetero_Unknown);
    EXPECT_TRUE(process.reports().empty()) << process.text();
    // Only the model was given the reporter; the analyzer's entry shows that the model passed it
    // on.
    ASSERT_EQ(given.units(), Strings({ "global_world_model", "player_type_analyzer" }));
    EXPECT_NE(given.reports()[0].line_.find(" ***ERROR*** Illegal unum 0"), std::string::npos);
    EXPECT_EQ(given.reports()[1].line_, "PlayerTypeAnalyzer::playerTypeId() Illegal unum12");

    // Given none again, they report to the process-wide one.
    wm.setReporter(nullptr);
    wm.setPlayerType(vorsk::LEFT, 12, 5);
    EXPECT_EQ(process.units(), Strings({ "global_world_model" }));
}

namespace {

class QuietCoach : public vorsk::CoachAgent {
protected:
    // Decides nothing, so the lines captured below come from the agent and its parts and not from
    // a team's own decisions.
    void actionImpl() override { }
};

} // namespace

TEST(ReportedFaults, ACoachRoutesEveryLineOfASessionAwayFromTheStreams)
{
    // Watches the real streams over the whole session, including the coach's destruction at the
    // end of the inner scope, so that a line printed directly would show up.
    Output output;
    ProcessReportCapture process;
    CaptureReporter given;
    {
        vorsk_test::CoachDriver<QuietCoach> s({}, true, false);
        s.coach.setReporter(&given);
        s.registerAs();
        s.deliver(vorsk_test::fixtureParams());
        // One message the coach accepts, one with its parentheses left open and one of an unknown
        // kind; the last two must each lead to a report that quotes the message.
        s.deliver({ "(ok look)", "(see_global 3 ((b) x", "(no_such_message)" });
        s.timeout(5000);
        s.coach.finalize();
    }
    output.stop();
    EXPECT_EQ(output.out(), "");
    EXPECT_EQ(output.err(), "");
    // The banner comes before the coach is given its reporter.
    EXPECT_TRUE(process.contains(" vorsk: a library")) << process.text();
    // The agent hands its reporter to the parts it owns.
    const std::vector<std::string> units = given.units();
    // Compared as sets, since how often and in what order the units report does not matter here; a
    // unit that is missing or unexpected fails.
    EXPECT_EQ(std::set<std::string>(units.begin(), units.end()),
        std::set<std::string>({ "coach_agent", "global_visual_sensor", "global_world_model" }))
        << given.text();
    EXPECT_TRUE(given.contains("invalide message(1) [(see_global 3 ((b) x]"));
    EXPECT_TRUE(given.contains("received unsupported Message : [(no_such_message)]"));
    // The text stops at the colon because the port after it is not checked.
    EXPECT_TRUE(given.contains("Lefties coach: start: team Lefties, server 127.0.0.1:"));
    EXPECT_TRUE(given.contains("Lefties coach: finished: stopped, score "));
}
