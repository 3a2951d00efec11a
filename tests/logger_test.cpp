/*
 * Checks, byte for byte, what the logger writes to disk. A test opens a file of its own, gives the
 * logger a clock and the topics to enable, adds text or drawings, flushes, and reads the file
 * back. A line carries the cycle, the level, a command letter and its values. Pending text belongs
 * to the process and not to one logger, so the fixture clears it around each test. Other tests
 * cover what gets cut, when text reaches the file unasked, and when a logger stays silent.
 */
#include <vorsk/common/logger.h>
#include <vorsk/geom/circle_2d.h>
#include <vorsk/geom/rect_2d.h>
#include <vorsk/geom/sector_2d.h>
#include <vorsk/geom/triangle_2d.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

using vorsk::AngleDeg;
using vorsk::GameTime;
using vorsk::Logger;
using vorsk::Vector2D;

namespace {

// Returns the exact bytes. A file that cannot be opened reads as an empty string, just like an
// empty one.
std::string readFile(const std::filesystem::path & path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

//! A logger writing to a file of its own, with its clock at cycle 5.
class LoggerTest : public testing::Test {
protected:
    std::filesystem::path M_path;
    // Declared before the logger, which is handed its address, so the clock is destroyed after it.
    GameTime M_time { 5, 0 };
    Logger M_log;

    void SetUp() override
    {
        M_path = std::filesystem::temp_directory_path()
            / (std::string("vorsk_logger_")
                + testing::UnitTest::GetInstance()->current_test_info()->name() + "_"
                + std::to_string(::getpid()) + ".log");
        M_log.clear(); // the pending text is shared by every logger in the process
    }

    void TearDown() override
    {
        // The logger is destroyed after this method and writes what is pending then, so leftovers
        // have to go first.
        M_log.clear();
        std::error_code ec;
        // The error_code form does not throw when the test left no file behind.
        std::filesystem::remove(M_path, ec);
    }

    void openWith(const std::int32_t flags)
    {
        // Opening empties an existing file, which is why a table row can open it again and see
        // only its own line.
        ASSERT_TRUE(M_log.open(M_path.string()));
        M_log.setLogFlag(&M_time, flags, true);
    }

    // Reads the file only after the flush, since added lines stay pending until then.
    std::string flushed()
    {
        M_log.flush();
        return readFile(M_path);
    }
};

} // namespace

TEST_F(LoggerTest, TextLineStampedWithCycleAndLevelAsGiven)
{
    struct Case {
        std::int64_t cycle;
        std::int32_t enabled;
        std::int32_t level;
        const char * expected;
    };
    // A line is written when at least one of its level bits is enabled, but it is stamped with the
    // full level as given: 2 | 4 prints 6 even if only 4 is on. LEVEL_00 has no bit to match and
    // stays silent with everything enabled. LEVEL_32 is the sign bit and so prints as a negative
    // number, and the last cycle does not fit in 32 bits.
    const Case cases[] = {
        { 12, Logger::SENSOR, Logger::SENSOR, "12 2 M see 3\n" },
        { 12, Logger::SENSOR, Logger::SENSOR | Logger::WORLD, "12 6 M see 3\n" },
        { 12, Logger::WORLD, Logger::SENSOR | Logger::WORLD, "12 6 M see 3\n" },
        { 12, Logger::WORLD, Logger::SENSOR, "" },
        { 12, Logger::LEVEL_ANY, Logger::ACTION_CHAIN, "12 1048576 M see 3\n" },
        { 12, Logger::LEVEL_32, Logger::LEVEL_32, "12 -2147483648 M see 3\n" },
        { 12, Logger::LEVEL_ANY, Logger::LEVEL_00, "" },
        { -1, Logger::SYSTEM, Logger::SYSTEM, "-1 1 M see 3\n" },
        { 6000000000LL, Logger::SYSTEM, Logger::SYSTEM, "6000000000 1 M see 3\n" },
    };
    for (const Case & c : cases) {
        M_time.assign(c.cycle, 0);
        ASSERT_TRUE(M_log.open(M_path.string()));
        // Flags add up across calls, so the topics of the previous row are switched off before
        // this row's are switched on.
        M_log.setLogFlag(&M_time, Logger::LEVEL_ANY, false);
        M_log.setLogFlag(&M_time, c.enabled, true);
        M_log.addText(c.level, "see %d", 3);
        EXPECT_EQ(flushed(), c.expected) << "enabled " << c.enabled << " level " << c.level;
    }
}

TEST_F(LoggerTest, DrawingLinesInBothColourForms)
{
    using vorsk::Circle2D;
    using vorsk::Rect2D;
    using vorsk::Sector2D;
    using vorsk::Size2D;
    using vorsk::Triangle2D;
    struct Case {
        const char * name;
        // Holding the call itself lets one loop cover overloads with different parameters.
        std::function<void(Logger &)> draw;
        const char * expected;
    };
    const std::int32_t L = Logger::WORLD;
    // A lower-case letter draws the outline, an upper-case one the filled shape. Values get four
    // decimals (1.23456 becomes 1.2346), angles are normalised (390 becomes 30) and colour
    // components take two hex digits each (128 becomes 80). Without a colour a point keeps its
    // trailing space, whereas a message drops the whole colour group.
    const Case cases[] = {
        { "point named", [&](Logger & g) { g.addPoint(L, 1.0, -2.5, "red"); },
            "5 4 p 1.0000 -2.5000 red" },
        { "point no colour", [&](Logger & g) { g.addPoint(L, Vector2D(1.0, -2.5), nullptr); },
            "5 4 p 1.0000 -2.5000 " },
        { "point rgb", [&](Logger & g) { g.addPoint(L, 1.0, -2.5, 255, 0, 0); },
            "5 4 p 1.0000 -2.5000 #ff0000" },
        { "line named",
            [&](Logger & g) { g.addLine(L, Vector2D(0, 0), Vector2D(1.23456, -7), "blue"); },
            "5 4 l 0.0000 0.0000 1.2346 -7.0000 blue" },
        { "line rgb", [&](Logger & g) { g.addLine(L, 0, 0, 1, 2, 1, 2, 3); },
            "5 4 l 0.0000 0.0000 1.0000 2.0000 #010203" },
        { "arc named", [&](Logger & g) { g.addArc(L, 1, 2, 3, AngleDeg(-30), 90, "green"); },
            "5 4 a 1.0000 2.0000 3.0000 -30.0000 90.0000 green" },
        { "arc rgb",
            [&](Logger & g) { g.addArc(L, Vector2D(1, 2), 3, AngleDeg(390), 45, 0, 128, 255); },
            "5 4 a 1.0000 2.0000 3.0000 30.0000 45.0000 #0080ff" },
        { "circle filled rgb", [&](Logger & g) { g.addCircle(L, 1.0, -2.5, 3.0, 255, 0, 0, true); },
            "5 4 C 1.0000 -2.5000 3.0000 #ff0000" },
        { "circle named",
            [&](Logger & g) { g.addCircle(L, Circle2D(Vector2D(1, -2.5), 3), "red"); },
            "5 4 c 1.0000 -2.5000 3.0000 red" },
        { "circle filled named",
            [&](Logger & g) { g.addCircle(L, Vector2D(0, 0), 1, "red", true); },
            "5 4 C 0.0000 0.0000 1.0000 red" },
        { "triangle named",
            [&](Logger & g) {
                g.addTriangle(
                    L, Triangle2D(Vector2D(0, 0), Vector2D(1, 0), Vector2D(0, 1)), "navy");
            },
            "5 4 t 0.0000 0.0000 1.0000 0.0000 0.0000 1.0000 navy" },
        { "triangle filled rgb",
            [&](Logger & g) { g.addTriangle(L, 1, 2, 3, 4, 5, 6, 170, 187, 204, true); },
            "5 4 T 1.0000 2.0000 3.0000 4.0000 5.0000 6.0000 #aabbcc" },
        { "rect named",
            [&](Logger & g) { g.addRect(L, Rect2D(Vector2D(-1, -1), Size2D(-2, 3)), "gray"); },
            "5 4 r -1.0000 -1.0000 2.0000 3.0000 gray" },
        { "rect filled rgb", [&](Logger & g) { g.addRect(L, 0.5, 0.25, 2, 1, 0, 0, 0, true); },
            "5 4 R 0.5000 0.2500 2.0000 1.0000 #000000" },
        { "sector named", [&](Logger & g) { g.addSector(L, 0, 0, 1, 2, AngleDeg(10), 30, "pink"); },
            "5 4 s 0.0000 0.0000 1.0000 2.0000 10.0000 30.0000 pink" },
        { "sector across 180",
            [&](Logger & g) {
                // The sector is written as start and span. From 170 to -170 the difference is
                // -340, which wraps to 20 degrees across the 180 line.
                g.addSector(L, Sector2D(Vector2D(1, 1), 0.5, 4, AngleDeg(170), AngleDeg(-170)),
                    "red", true);
            },
            "5 4 S 1.0000 1.0000 0.5000 4.0000 170.0000 20.0000 red" },
        { "sector the long way",
            [&](Logger & g) {
                // With the ends exchanged the span is 340; it is not reduced to the shorter way
                // round.
                g.addSector(L, Sector2D(Vector2D(1, 1), 0.5, 4, AngleDeg(-170), AngleDeg(170)), 255,
                    255, 0);
            },
            "5 4 s 1.0000 1.0000 0.5000 4.0000 -170.0000 340.0000 #ffff00" },
        { "message named", [&](Logger & g) { g.addMessage(L, 1, 2, "hello there", "red"); },
            "5 4 m 1.0000 2.0000 (c red) hello there" },
        { "message no colour",
            [&](Logger & g) { g.addMessage(L, Vector2D(1, 2), "hello", nullptr); },
            "5 4 m 1.0000 2.0000 hello" },
        { "message rgb", [&](Logger & g) { g.addMessage(L, 1, 2, "hi", 10, 11, 12); },
            "5 4 m 1.0000 2.0000 (c #0a0b0c) hi" },
    };
    for (const Case & c : cases) {
        openWith(Logger::WORLD);
        c.draw(M_log);
        EXPECT_EQ(flushed(), std::string(c.expected) + "\n") << c.name;
    }
}

TEST_F(LoggerTest, LongTextAndHeadersAreCut)
{
    M_time.assign(1, 0);
    openWith(Logger::SYSTEM);
    struct Case {
        std::size_t length;
        std::size_t written;
    };
    // Text keeps at most 2047 characters: 2047 passes whole and 2048 loses one. The stamp and the
    // newline are not counted.
    const Case cases[] = { { 2046, 2046 }, { 2047, 2047 }, { 2048, 2047 }, { 5000, 2047 } };
    for (const Case & c : cases) {
        const std::string text(c.length, 'x');
        ASSERT_TRUE(M_log.open(M_path.string()));
        M_log.addText(Logger::SYSTEM, "%s", text.c_str());
        EXPECT_EQ(flushed(), "1 1 M " + std::string(c.written, 'x') + "\n") << c.length;
    }

    // a header longer than its buffer is cut; the colour name after it is not
    ASSERT_TRUE(M_log.open(M_path.string()));
    // In fixed notation 1e300 has 301 digits before the point, far more than the header can hold.
    M_log.addCircle(Logger::SYSTEM, 1e300, 0.0, 1.0, "red");
    const std::string line = flushed();
    // That is 127 characters of cut header, then "red" and the newline.
    EXPECT_EQ(line.size(), 127u + 3u + 1u);
    EXPECT_EQ(line.compare(0, 12, "1 1 c 100000"), 0) << line;
    EXPECT_EQ(line.compare(line.size() - 4, 4, "red\n"), 0) << line;
}

TEST_F(LoggerTest, OnlyFreeTextPastTheThresholdFlushes)
{
    openWith(Logger::SYSTEM);
    // A one-digit cycle makes the stamp and newline 7 characters, leaving 1017 for the text. 24
    // such lines make 24576 characters.
    M_time.assign(7, 0);
    // 24 lines of exactly 1024 characters fill the pending text to the threshold
    const std::string text(1024 - std::string("7 1 M \n").size(), 'y');
    for (int i = 0; i < 24; ++i) {
        M_log.addText(Logger::SYSTEM, "%s", text.c_str());
    }
    // Reaching the threshold is not enough; the text has to go past it.
    EXPECT_EQ(std::filesystem::file_size(M_path), 0u);

    // drawings never flush by themselves, however much is pending
    for (int i = 0; i < 100; ++i) {
        M_log.addPoint(Logger::SYSTEM, 0.0, 0.0, "red");
    }
    EXPECT_EQ(std::filesystem::file_size(M_path), 0u);
    // Drops the drawings too, so the second round counts from zero.
    M_log.clear();

    for (int i = 0; i < 24; ++i) {
        M_log.addText(Logger::SYSTEM, "%s", text.c_str());
    }
    EXPECT_EQ(std::filesystem::file_size(M_path), 0u);
    M_log.addText(Logger::SYSTEM, "x");
    // "7 1 M x" and its newline are the 8 extra characters. The line that crosses the threshold is
    // written together with all that was pending.
    EXPECT_EQ(std::filesystem::file_size(M_path), 24u * 1024u + 8u);

    // what was written is gone from the pending text
    M_log.flush();
    EXPECT_EQ(std::filesystem::file_size(M_path), 24u * 1024u + 8u);
}

TEST_F(LoggerTest, NothingIsWrittenWithoutAFileOrAClock)
{
    {
        std::ofstream out(M_path);
        out << "keep\n";
    }
    // Clock and topics are set, so the missing file is the only reason for the silence.
    M_log.setLogFlag(&M_time, Logger::LEVEL_ANY, true);
    M_log.addText(Logger::SYSTEM, "lost");
    M_log.addCircle(Logger::SYSTEM, 0, 0, 1, "red");
    M_log.flush();
    EXPECT_EQ(readFile(M_path), "keep\n");
    EXPECT_FALSE(M_log.isOpen());

    // the lines added while closed do not surface once a file is open
    ASSERT_TRUE(M_log.open(M_path.string()));
    EXPECT_EQ(flushed(), "");

    // a file that cannot be opened leaves the logger closed and silent
    EXPECT_FALSE(M_log.open((M_path / "no" / "such.log").string()));
    // The path leads through a regular file, so it cannot exist. The failed attempt also gives up
    // the file that was open before.
    EXPECT_FALSE(M_log.isOpen());
    M_log.addText(Logger::SYSTEM, "lost");
    ASSERT_TRUE(M_log.open(M_path.string()));
    EXPECT_EQ(flushed(), "");

    // no clock: silent even with the topic on
    Logger clockless;
    ASSERT_TRUE(clockless.open(M_path.string()));
    // A null clock is accepted here, and the topic is on, yet nothing is recorded.
    clockless.setLogFlag(nullptr, Logger::SYSTEM, true);
    clockless.addText(Logger::SYSTEM, "lost");
    clockless.flush();
    EXPECT_EQ(readFile(M_path), "");
}

TEST_F(LoggerTest, DisabledTopicDoesNoFormatting)
{
    openWith(Logger::SYSTEM);
    // Formatting this argument would read through a wild pointer (and fail under
    // the sanitizer); a disabled topic must return before looking at it.
    const char * wild = reinterpret_cast<const char *>(static_cast<std::uintptr_t>(16));
    M_log.addText(Logger::ACTION, "%s", wild);
    M_log.addMessage(Logger::ACTION, 0, 0, wild, wild);
    M_log.addPoint(Logger::ACTION, 0, 0, wild);
    EXPECT_FALSE(M_log.isEnabled(Logger::ACTION));
    // One enabled bit is enough for a combined level, the same rule addText follows.
    EXPECT_TRUE(M_log.isEnabled(Logger::SYSTEM | Logger::ACTION));
    EXPECT_EQ(flushed(), "");
}

TEST_F(LoggerTest, SwitchingOffKeepsOtherTopicsAndReplacesTheClock)
{
    openWith(Logger::SENSOR | Logger::WORLD);
    const GameTime later(99, 3);
    // The call switches a topic off and still replaces the clock, so the line that remains carries
    // cycle 99. The second part of the time, 3, is not printed.
    M_log.setLogFlag(&later, Logger::WORLD, false);
    M_log.addText(Logger::WORLD, "off");
    M_log.addText(Logger::SENSOR, "on");
    EXPECT_EQ(flushed(), "99 2 M on\n");
}

TEST_F(LoggerTest, ClearDropsAndDestructionWritesThePendingLines)
{
    openWith(Logger::SYSTEM);
    M_log.addText(Logger::SYSTEM, "dropped");
    M_log.clear();
    EXPECT_EQ(flushed(), "");

    {
        // Nothing flushes this logger explicitly; leaving the scope has to write its line before
        // the file is read.
        Logger scoped;
        ASSERT_TRUE(scoped.open(M_path.string()));
        scoped.setLogFlag(&M_time, Logger::SYSTEM, true);
        scoped.addText(Logger::SYSTEM, "kept %s", "at exit");
    }
    EXPECT_EQ(readFile(M_path), "5 1 M kept at exit\n");
}
