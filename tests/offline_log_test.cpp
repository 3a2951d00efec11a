// The offline client log as it is written while recording and read back for a replay, from
// a file or from memory.
#include <vorsk/common/offline_log_reader.h>
#include <vorsk/common/offline_log_writer.h>

#include <support/scratch_dir.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using vorsk::OfflineLogReader;
using vorsk::OfflineLogWriter;

namespace {

std::vector<std::string> readAll(OfflineLogReader & reader)
{
    std::vector<std::string> messages;
    int n = 0;
    while ((n = reader.recvMessage()) > 0) {
        EXPECT_EQ(static_cast<std::size_t>(n), reader.message().size());
        messages.push_back(reader.message());
    }
    EXPECT_EQ(reader.recvMessage(), 0); // and stays at its end
    return messages;
}

} // namespace

TEST(OfflineLogReader, RecordsOnlyFromAFileOrFromMemoryAlike)
{
    const struct {
        std::string text;
        std::vector<std::string> messages;
    } cases[] = {
        { "(init l ok)\n\n(see_global 1)\n\n\n(think)\n(hear 1 referee play_on)",
            { "(init l ok)", "(see_global 1)", "(think)", "(hear 1 referee play_on)" } },
        { "", {} },
        { "\n\n", {} },
        // The line is the message, whatever it holds but its newline.
        { std::string("(a\0b)\r\n (c)\n", 11), { std::string("(a\0b)\r", 6), " (c)" } },
    };
    vorsk_test::ScratchDir dir;
    for (const auto & c : cases) {
        SCOPED_TRACE(c.text);
        OfflineLogReader memory(c.text);
        EXPECT_EQ(readAll(memory), c.messages);

        const std::string path = dir.path() + "/replay.ocl";
        std::ofstream(path, std::ios::binary) << c.text;
        OfflineLogReader file;
        ASSERT_TRUE(file.open(path));
        EXPECT_EQ(readAll(file), c.messages);
    }

    // Reading anew starts from the first line; a file that is not there reads nothing.
    OfflineLogReader reader("(a)\n(b)\n");
    ASSERT_GT(reader.recvMessage(), 0);
    reader.assign("(c)\n");
    EXPECT_EQ(readAll(reader), std::vector<std::string>({ "(c)" }));
    EXPECT_FALSE(reader.open(dir.path() + "/missing.ocl"));
    EXPECT_EQ(reader.recvMessage(), 0);
}

TEST(OfflineLogWriter, RecordsMessagesAndTheDecisionsBetweenThem)
{
    vorsk_test::ScratchDir dir;
    const std::string path = dir.path() + "/record.ocl";
    {
        OfflineLogWriter writer;
        writer.record("(lost)"); // nothing before it opens
        writer.recordThink();
        EXPECT_FALSE(writer.isOpen());
        ASSERT_TRUE(writer.open(path, "(offline_log (version 14))", "(init l ok)"));
        EXPECT_TRUE(writer.isOpen());
        writer.record("(see_global 0)");
        writer.record(OfflineLogWriter::THINK); // the server's "(think)" is no decision
        writer.recordThink();
        writer.record("(ok team_names (team l A) (team r B))\n");
        writer.flush();
        EXPECT_EQ(vorsk_test::readWholeFile(path),
            "(offline_log (version 14))\n(init l ok)\n(see_global 0)\n(think)\n"
            "(ok team_names (team l A) (team r B))\n\n");
    }
    // Opening again truncates; empty heads are left out.
    OfflineLogWriter writer;
    ASSERT_TRUE(writer.open(path, "", ""));
    writer.flush();
    EXPECT_EQ(vorsk_test::readWholeFile(path), "");
    EXPECT_FALSE(writer.open(dir.path() + "/no/such/folder.ocl", "", ""));
    EXPECT_FALSE(writer.isOpen());
}
