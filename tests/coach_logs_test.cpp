// The log files of a run: which ones a registered coach opens online and in a replay, what
// the offline client log records, and the version a recorded log is replayed at.
#include <vorsk/coach/coach_config.h>
#include <vorsk/coach/coach_debug_client.h>
#include <vorsk/coach/coach_logs.h>
#include <vorsk/common/logger.h>

#include <support/coach_options.h>
#include <support/report_capture.h>
#include <support/scratch_dir.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using vorsk::CoachConfig;
using vorsk::CoachLogs;
using vorsk_test::ScratchDir;

namespace {

// Puts the team name T in front of the options a test gives, which is why the files below are
// called T-coach. The list is taken by value, so the insertion does not touch the caller's.
CoachConfig configWith(std::vector<std::string> options)
{
    options.insert(options.begin(), { "-t", "T" });
    return vorsk_test::coachConfigWith(options);
}

} // namespace

TEST(CoachLogs, TheRecordOnlineHeadedByTheVersionAndTheFirstMessage)
{
    // Each pass has its own scratch folder, so the replay pass cannot find the record the online
    // pass wrote.
    for (const bool online : { true, false }) {
        SCOPED_TRACE(online);
        ScratchDir dir;
        const CoachConfig config = configWith(
            { "--offline_logging", "--debug_server_logging", "--log_dir", dir.path() });
        vorsk::CoachDebugClient drawings;
        CoachLogs logs(config, drawings);
        // This line must not reach the record later either: the expected text starts with the
        // version line and the init answer passed to openRegistered.
        logs.record("(before)"); // nothing is open before registration
        ASSERT_TRUE(logs.openRegistered(online, "(init l ok)"));
        logs.record("(see_global 0)");
        // A decision adds nothing to the record, where (think) directly follows (see_global 0).
        logs.decisionTaken();
        logs.record("(think)");
        // The file is read while logs is still open, so buffered text has to be written out first.
        logs.flush();
        const std::string record = dir.path() + "/T-coach.ocl";
        const std::string dcl = dir.path() + "/T-coach.dcl";
        // A replay records nothing: the log it reads is the record.
        EXPECT_EQ(logs.written(),
            online ? std::vector<std::string>({ record, dcl }) : std::vector<std::string>({ dcl }));
        EXPECT_EQ(vorsk_test::readWholeFile(record),
            online ? "(offline_log (version 14))\n(init l ok)\n(see_global 0)\n(think)\n" : "");
    }
}

TEST(CoachLogs, AFolderIsCheckedOnlyForLogsAsked)
{
    vorsk_test::CaptureReporter reports;
    // The folder does not exist, but no option here asks for a log, so it must be neither refused
    // nor reported.
    const CoachConfig quiet = configWith({ "--log_dir", "/nonexistent-vorsk-dir" });
    vorsk::CoachDebugClient drawings;
    CoachLogs none(quiet, drawings);
    none.setReporter(&reports);
    EXPECT_TRUE(none.folderUsable());
    // A replay records nothing, so the folder need not take a record.
    const CoachConfig replay = configWith(
        { "--offline_logging", "--offline_client_mode", "--log_dir", "/nonexistent-vorsk-dir" });
    EXPECT_TRUE(CoachLogs(replay, drawings).folderUsable());
    const CoachConfig debug = configWith({ "--debug", "--log_dir", "/nonexistent-vorsk-dir" });
    CoachLogs asked(debug, drawings);
    asked.setReporter(&reports);
    // The same reporter serves none and asked, so the exact text compared below also proves that
    // the first check said nothing.
    EXPECT_FALSE(asked.folderUsable());
    EXPECT_EQ(reports.text(),
        "T coach: ***ERROR*** the log folder /nonexistent-vorsk-dir cannot take the logs asked "
        "for: No such file or directory\n");
}

TEST(CoachLogs, AReplayPlaysAtTheVersionItsRecordNames)
{
    // A readable version in the record wins, and a message appears only when that overrides a
    // version given by hand. Version 99 is not spoken, so the replay falls back to 14 and says so.
    // A log whose first line is no record is replayed at 14 without a word.
    const struct {
        const char * first_line;
        bool version_given;
        double version;
        const char * said;
    } cases[] = {
        { "(offline_log (version 7))", false, 7.0, "" },
        { "(offline_log (version 7))", true, 7.0,
            "was recorded at protocol 7: replayed at 7, not at the --version 14 given" },
        { "(offline_log (version 14))", true, 14.0, "" },
        { "(offline_log (version 99))", false, 14.0,
            "was recorded at protocol 99, which this coach does not speak: replayed at 14" },
        { "(init l ok)", true, 14.0, "" },
    };
    ScratchDir dir;
    const std::string path = dir.path() + "/T-coach.ocl";
    for (const auto & c : cases) {
        SCOPED_TRACE(c.first_line);
        std::ofstream(path) << c.first_line << "\n(init l ok)\n";
        // No --version option is passed here. Whether one was given is told to replayVersion by
        // its second argument alone.
        const CoachConfig config = configWith({ "--offline_client_mode" });
        vorsk::CoachDebugClient drawings;
        CoachLogs logs(config, drawings);
        vorsk_test::CaptureReporter reports;
        logs.setReporter(&reports);
        EXPECT_EQ(logs.replayVersion(path, c.version_given), c.version);
        // The report is cut from "was" on, because the part before it is not fixed by the table.
        // Should " was" be missing, find returns npos, adding 1 wraps it to 0, and the whole
        // report is compared and shown in the failure.
        EXPECT_EQ(
            reports.text().empty() ? "" : reports.text().substr(reports.text().find(" was") + 1),
            c.said[0] ? std::string(c.said) + "\n" : std::string());
    }
}
