// Where commands go when no socket takes them: nowhere (a replay), or into a test's list.
#include <vorsk/common/command_sink.h>

#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CommandSink, NowhereOrAListAndTheLevelsTheyTake)
{
    vorsk::NullCommandSink nowhere;
    vorsk::CommandCapture kept;
    // The null sink returns 1 whatever the length of the text, not the 9 bytes the capture counts.
    EXPECT_EQ(nowhere.sendMessage("(eye on)"), 1);
    EXPECT_EQ(kept.sendMessage("(eye on)"), 9); // with its NUL
    // A null message gives 0 and adds no entry: the list below holds only the two real commands.
    EXPECT_EQ(kept.sendMessage(nullptr), 0);
    EXPECT_EQ(kept.sendMessage("(done)"), 7);
    EXPECT_EQ(kept.texts(), std::vector<std::string>({ "(eye on)", "(done)" }));
    // texts() leaves the list as it is, while take() hands it over and empties it, so the order of
    // these checks matters.
    EXPECT_EQ(kept.take(), std::vector<std::string>({ "(eye on)", "(done)" }));
    EXPECT_TRUE(kept.take().empty());

    vorsk_test::ProcessReportCapture reports;
    for (vorsk::CommandSink * sink :
        { static_cast<vorsk::CommandSink *>(&nowhere), static_cast<vorsk::CommandSink *>(&kept) }) {
        // Setting a level returns the one in force before: 0 for the first call, 3 for the last. A
        // level out of range, 10 or -1, is reported and changes nothing. The two sinks make two
        // reports each, hence the four lines below.
        EXPECT_EQ(sink->compressionLevel(), 0);
        EXPECT_EQ(sink->setCompressionLevel(3), 0);
        EXPECT_EQ(sink->setCompressionLevel(10), 3);
        EXPECT_EQ(sink->setCompressionLevel(-1), 3);
        EXPECT_EQ(sink->compressionLevel(), 3);
        EXPECT_EQ(sink->setCompressionLevel(0), 3);
    }
    EXPECT_EQ(reports.text(),
        "***ERROR*** unsupported compression level 10\n"
        "***ERROR*** unsupported compression level -1\n"
        "***ERROR*** unsupported compression level 10\n"
        "***ERROR*** unsupported compression level -1\n");
}
