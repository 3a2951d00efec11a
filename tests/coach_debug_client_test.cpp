/*
 * Checks the text records that CoachDebugClient builds for each cycle and where they go. Messages,
 * shapes and targets are collected by the add and set calls, toStr turns them into one record in
 * the main buffer, and writeAll delivers that record to the log file or the viewer and empties the
 * collection for the next cycle. The client accepts elements only once open or connect has
 * succeeded, so the format tests use OnClient to switch it on through a file.
 */
#include <vorsk/coach/coach_debug_client.h>

#include <support/report_capture.h>
#include <support/scratch_dir.h>
#include <support/udp_peer.h>

#include <gtest/gtest.h>

#include <string>

using vorsk::CoachDebugClient;
using vorsk::coachLogFilePath;
using vorsk::GameTime;
using vorsk::Vector2D;
using vorsk_test::CaptureReporter;
using vorsk_test::countOccurrences;
using vorsk_test::ProcessReportCapture;
using vorsk_test::readWholeFile;
using vorsk_test::Reports;
using vorsk_test::ScratchDir;

namespace {

//! A client switched on through its file output, writing into dir.
struct OnClient {
    // Declared before the client so that it is destroyed after it: the client lets go of its file
    // before the scratch directory goes away.
    ScratchDir dir;
    CoachDebugClient client;
    // Uses EXPECT because the fatal ASSERT macros return from the function and cannot be used in a
    // constructor.
    OnClient() { EXPECT_TRUE(client.open(dir.path(), "T")); }
};

} // namespace

// A slash is added only between a non-empty directory and a name, and only if the directory does
// not end in one. An empty directory gives a name relative to the working directory.
TEST(CoachDebugClient, LogFileNameHasExactlyOneSlash)
{
    EXPECT_EQ(coachLogFilePath("logs", "T", ".dcl"), "logs/T-coach.dcl");
    EXPECT_EQ(coachLogFilePath("logs/", "T", ".dcl"), "logs/T-coach.dcl");
    EXPECT_EQ(coachLogFilePath("", "T", ".log"), "T-coach.log");
    EXPECT_EQ(coachLogFilePath("/", "VARTEN_base", ".ocl"), "/VARTEN_base-coach.ocl");
}

TEST(CoachDebugClient, RecordFormat)
{
    OnClient c;
    CoachDebugClient & d = c.client;

    d.toStr(GameTime(7, 0), vorsk::LEFT);
    EXPECT_EQ(d.mainBuffer(), "((debug (format-version 3)) (time 7) (s l c))");
    // The second number of the time, 3 here, does not appear in the record; only the cycle 7 does.
    // The side becomes l or r.
    d.toStr(GameTime(7, 3), vorsk::RIGHT);
    EXPECT_EQ(d.mainBuffer(), "((debug (format-version 3)) (time 7) (s r c))");

    // Arguments are formatted as with printf and a slash is put after each message, so this one
    // becomes Cycle=120/ and several can share one quoted text.
    d.addMessage("Cycle=%d", 120);
    d.addCircle(Vector2D(0, 0), 9.15);
    d.toStr(GameTime(120, 0), vorsk::LEFT);
    EXPECT_EQ(d.mainBuffer(),
        "((debug (format-version 3)) (time 120) (s l c) (message \"Cycle=120/\") (circle 0 0 "
        "9.15))");
    d.clear();

    // Every element kind in its fixed order, whatever the order of adding; drawings are
    // rounded to millimetres, the target point is not.
    d.addCircle(Vector2D(-1.0004, 2), 0.1234);
    // Given as a corner and two extents but printed as two opposite corners: -52.5 + 105 = 52.5
    // and -34 + 68 = 34.
    d.addRectangle(vorsk::Rect2D(-52.5, -34, 105, 68));
    // Values on both sides of the rounding: 1.00049 becomes 1, and -2.9996 becomes -3, with no
    // trailing zeros printed.
    d.addTriangle(Vector2D(0, 0), Vector2D(1.00049, 0), Vector2D(0, -2.9996));
    d.addLine(Vector2D(1.23456, 0), Vector2D(2, 3.0004));
    d.addMessage("a");
    d.addMessage("%s", "b");
    d.setTarget(Vector2D(1.23456, -7.5));
    // This overload takes a teammate's number. It does not replace the target point set just
    // before; the record carries both.
    d.setTarget(9);
    d.toStr(GameTime(3, 0), vorsk::RIGHT);
    EXPECT_EQ(d.mainBuffer(),
        "((debug (format-version 3)) (time 3) (s r c) (target-teammate 9)"
        " (target-point 1.23456 -7.5) (message \"a/b/\") (line 1.235 0 2 3)"
        " (tri 0 0 1 0 0 -3) (rect -52.5 -34 52.5 34) (circle -1 2 0.123))");

    // clear forgets every element and both targets.
    d.clear();
    d.toStr(GameTime(4, 0), vorsk::LEFT);
    EXPECT_EQ(d.mainBuffer(), "((debug (format-version 3)) (time 4) (s l c))");
}

// The text is far longer than the limit, which counts the message's own characters. The slash,
// quote and bracket after it must still be there, or the record could not be read back.
TEST(CoachDebugClient, LongMessageIsCut)
{
    OnClient c;
    const std::string big(40000, 'x');
    c.client.addMessage("%s", big.c_str());
    c.client.toStr(GameTime(1, 0), vorsk::LEFT);
    EXPECT_EQ(countOccurrences(c.client.mainBuffer(), "x"), CoachDebugClient::MAX_MESSAGE_LENGTH);
    EXPECT_NE(c.client.mainBuffer().find("x/\")"), std::string::npos);
}

TEST(CoachDebugClient, FiftyOfEachKindPerCycle)
{
    OnClient c;
    CoachDebugClient & d = c.client;
    for (int cycle = 1; cycle <= 2; ++cycle) {
        // Adds 51 of each kind, with i from 0 to 50, which is one more than is kept. The first 50
        // stay and the last is dropped, so no circle may have 50 as its x.
        for (int i = 0; i < 51; ++i) {
            d.addLine(Vector2D(i, 0), Vector2D(0, i));
            d.addTriangle(Vector2D(i, 0), Vector2D(0, i), Vector2D(i, i));
            d.addRectangle(vorsk::Rect2D(i, 0, 1, 1));
            d.addCircle(Vector2D(i, 0), 1);
        }
        d.toStr(GameTime(cycle, 0), vorsk::LEFT);
        // Copied before writeAll, so that the counts do not depend on what that call leaves in the
        // buffer.
        const std::string rec = d.mainBuffer();
        EXPECT_EQ(countOccurrences(rec, "(line "), 50u) << "cycle " << cycle;
        EXPECT_EQ(countOccurrences(rec, "(tri "), 50u);
        EXPECT_EQ(countOccurrences(rec, "(rect "), 50u);
        EXPECT_EQ(countOccurrences(rec, "(circle "), 50u);
        EXPECT_EQ(rec.find("(circle 50 "), std::string::npos) << "the 51st was kept";
        d.writeAll(GameTime(cycle, 0), vorsk::LEFT); // frees the room for the next cycle
    }
}

TEST(CoachDebugClient, OffUntilConnectedOrOpened)
{
    CoachDebugClient d;
    EXPECT_FALSE(d.isOn());
    d.addMessage("lost");
    d.addCircle(Vector2D(0, 0), 1);
    d.setTarget(3);
    d.writeAll(GameTime(1, 0), vorsk::LEFT);
    // While the client is off, writeAll does not even build a record. The direct toStr below does,
    // and its bare result shows that the earlier message, circle and target were discarded, not
    // kept for later.
    EXPECT_EQ(d.mainBuffer(), "");
    d.toStr(GameTime(1, 0), vorsk::LEFT);
    EXPECT_EQ(d.mainBuffer(), "((debug (format-version 3)) (time 1) (s l c))");

    // A file that cannot be made leaves it off, silently.
    CaptureReporter given;
    // Watches both the client's own reporter and the process-wide one, so that a report by either
    // way would be noticed.
    d.setReporter(&given);
    ProcessReportCapture process;
    EXPECT_FALSE(d.open("/nonexistent-dir-for-vorsk", "T"));
    EXPECT_EQ(given.reports(), Reports());
    EXPECT_EQ(process.reports(), Reports());
    EXPECT_FALSE(d.isOn());
}

TEST(CoachDebugClient, FileHoldsOneRecordPerCycleSkippingStoppedOnes)
{
    for (const bool trailing_slash : { false, true }) {
        SCOPED_TRACE(trailing_slash);
        ScratchDir dir;
        const std::string file = dir.path() + "/T-coach.dcl";
        {
            // Lives in an inner block so that its destructor has closed the file before the
            // contents are compared.
            CoachDebugClient d;
            ASSERT_TRUE(d.open(dir.path() + (trailing_slash ? "/" : ""), "T"));
            EXPECT_TRUE(d.isWriteMode());
            EXPECT_FALSE(d.isConnected());
            d.addMessage("m0");
            d.writeAll(GameTime(0, 0), vorsk::LEFT);
            d.addMessage("stopped");
            // Time 0 with a second number of 1 is a stopped cycle: the file gets no record for it,
            // and its message must not turn up in the record of cycle 1.
            d.writeAll(GameTime(0, 1), vorsk::LEFT);
            d.addCircle(Vector2D(1, 2), 3);
            d.writeAll(GameTime(1, 0), vorsk::RIGHT);
        }
        EXPECT_EQ(readWholeFile(file),
            "%% step 0\n"
            "%% debug [((debug (format-version 3)) (time 0) (s l c) (message \"m0/\"))]\n"
            "%% step 1\n"
            "%% debug [((debug (format-version 3)) (time 1) (s r c) (circle 1 2 3))]\n");
    }
}

TEST(CoachDebugClient, ViewerGetsEveryRecordWithItsNul)
{
    vorsk_test::UdpPeer viewer;
    ASSERT_TRUE(viewer.ok());
    CoachDebugClient d;
    ASSERT_TRUE(d.connect("127.0.0.1", viewer.port()));
    EXPECT_TRUE(d.isOn());
    EXPECT_TRUE(d.isConnected());
    EXPECT_FALSE(d.isWriteMode());

    d.addMessage("x");
    d.writeAll(GameTime(5, 0), vorsk::LEFT);
    // The zero byte is appended separately because a string built from a literal ends before its
    // terminator.
    EXPECT_EQ(viewer.receive(),
        std::string("((debug (format-version 3)) (time 5) (s l c) (message \"x/\"))") + '\0');
    // Stopped cycles are sent too, and nothing carries over.
    d.writeAll(GameTime(5, 2), vorsk::LEFT);
    EXPECT_EQ(
        viewer.receive(), std::string("((debug (format-version 3)) (time 5) (s l c))") + '\0');
}

TEST(CoachDebugClient, FailedConnectIsReportedAndKeepsTheFileUsable)
{
    ScratchDir dir;
    CoachDebugClient d;
    CaptureReporter given;
    d.setReporter(&given);
    ProcessReportCapture process;
    // The empty part between the two dots makes this an invalid host name, so the lookup fails.
    EXPECT_FALSE(d.connect("bad..name", 6032));
    // A warning on the standard output, to the reporter the client was given.
    EXPECT_EQ(vorsk_test::maskSourceLines(given.reports()),
        Reports({ { "coach_debug_client", vorsk::Severity::WARNING, vorsk::ReportStream::OUT,
            "coach_debug_client #:cannot connect to the debug server host=[bad..name] "
            "port=[6032]" } }));
    // The socket, which has no owner, says why (in the resolver's words) to the process.
    ASSERT_FALSE(process.reports().empty());
    // Only the first report is compared in full. The ones after it depend on the system's
    // resolver, so the loop below checks just their unit.
    EXPECT_EQ(process.reports()[0],
        vorsk_test::errorReport(
            "basic_socket", "***ERROR*** BasicSocket::setAddr() failed to find host [bad..name]"));
    for (const vorsk_test::CapturedReport & r : process.reports()) {
        EXPECT_EQ(r.unit_, "basic_socket") << r;
    }
    EXPECT_FALSE(d.isConnected());
    EXPECT_FALSE(d.isOn());

    ASSERT_TRUE(d.open(dir.path(), "T"));
    // The failed connection leaves nothing behind that stops file output: opening afterwards works
    // and the record is written as usual.
    d.writeAll(GameTime(2, 0), vorsk::LEFT);
    EXPECT_EQ(readWholeFile(dir.path() + "/T-coach.dcl"),
        "%% step 2\n%% debug [((debug (format-version 3)) (time 2) (s l c))]\n");
}
