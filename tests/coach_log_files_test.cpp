// A coach's log files: the record heading an offline client log, and logs of the same name
// moved aside rather than written over.
#include <vorsk/coach/coach_log_files.h>

#include <support/scratch_dir.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <fstream>
#include <string>

using vorsk::CoachLogFiles;
using vorsk_test::readWholeFile;
using vorsk_test::ScratchDir;

namespace {

//! A file with this text, last modified at the given local time.
void writeFileAt(const std::string & path, const std::string & text, std::tm when)
{
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // utime sets the time. A stream still open could write later and move the modification time to
    // now.
    std::ofstream(path) << text;
    // With -1, mktime works out for itself whether daylight saving holds on that date. The 0 left
    // by localTime would claim standard time, and a summer date could come out an hour off.
    when.tm_isdst = -1;
    utimbuf times;
    times.actime = times.modtime = std::mktime(&when);
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

// Fills the broken-down time from calendar numbers. The weekday and day of the year stay 0, which
// mktime ignores on input.
std::tm localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t {};
    // A tm counts years from 1900 and months from 0, so 2026 and 3 are stored as 126 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

} // namespace

TEST(CoachLogFiles, TheRecordNamesTheVersionAndLeavesRoomForMore)
{
    // A whole version is written without decimals, 14 and not 14.0, while 13.5 keeps its fraction.
    EXPECT_EQ(CoachLogFiles::offlineLogRecord(14), "(offline_log (version 14))");
    EXPECT_EQ(CoachLogFiles::offlineLogRecord(13.5), "(offline_log (version 13.5))");

    // Extra blanks between the parts and further fields after the version are accepted. A missing
    // bracket, a version that is no number, or a keyword one letter too long is not.
    const struct {
        const char * line;
        bool is_record;
        double version;
    } cases[] = {
        { "(offline_log (version 7))", true, 7.0 },
        { "(offline_log  (version  13.5) )", true, 13.5 },
        { "(offline_log (version 7) (recorded_by team) (more (fields)))", true, 7.0 },
        { "(offline_log (version 7)", false, 0.0 },
        { "(offline_log (version x))", false, 0.0 },
        { "(offline_log (versions 7))", false, 0.0 },
        { "(offline_log)", false, 0.0 },
        { "(offline_logs (version 7))", false, 0.0 },
        { "(init l ok)", false, 0.0 },
        { "", false, 0.0 },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.line);
        double version = 0.0;
        EXPECT_EQ(CoachLogFiles::readOfflineLogRecord(c.line, &version), c.is_record);
        // Exact comparison is sound here because 7.0 and 13.5 have exact binary forms. In the rows
        // that are no record, it also checks that the version is still 0.
        EXPECT_EQ(version, c.version);
    }

    ScratchDir dir;
    const std::string log = dir.path() + "/T-coach.ocl";
    double version = 0.0;
    EXPECT_FALSE(CoachLogFiles::recordedVersion(log, &version)); // no file
    // Opening the stream truncates the file, so each of these writes replaces the whole log.
    std::ofstream(log) << "(offline_log (version 9))\n(init l ok)\n";
    EXPECT_TRUE(CoachLogFiles::recordedVersion(log, &version));
    EXPECT_EQ(version, 9.0);
    std::ofstream(log) << "(init l ok)\n(offline_log (version 9))\n";
    EXPECT_FALSE(CoachLogFiles::recordedVersion(log, &version)); // only the first line
    // One line of 100000 opening brackets with no line end must simply come back as no record.
    std::ofstream(log) << std::string(100000, '(');
    EXPECT_FALSE(CoachLogFiles::recordedVersion(log, &version));

    // A log's text in memory is read as its file is.
    const std::string texts[] = { "(offline_log (version 9))\n(init l ok)\n",
        "(init l ok)\n(offline_log (version 9))\n", "\n(offline_log (version 9))\n",
        "(offline_log (version 9))", std::string("(offline_log (version 9))\0 (x\n", 30),
        "(offline_log (version 9)" + std::string(5000, ' ') + ")\n",
        "(offline_log (version 9)" + std::string(4000, ' ') + ")\n", std::string(100000, '('), "" };
    // No row says what the right result is, only that both readers agree. The length 30 keeps the
    // text past its NUL: 25 characters of record, the NUL and 4 more. The two padded records
    // differ only in their number of blanks, so a limit on the length of the first line has to be
    // the same in both readers.
    for (const std::string & text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        // Binary mode keeps the bytes as they are in memory, NUL and line feeds included, so both
        // readers get the same input.
        std::ofstream(log, std::ios::binary | std::ios::trunc) << text;
        // Both versions start at 0 in each round, so a value left from the round before cannot
        // hide a difference.
        double from_file = 0.0;
        double from_text = 0.0;
        EXPECT_EQ(CoachLogFiles::recordedVersionIn(text, &from_text),
            CoachLogFiles::recordedVersion(log, &from_file));
        EXPECT_EQ(from_text, from_file);
    }
}

TEST(CoachLogFiles, ALogOfTheSameNameIsMovedAsideUnderItsTime)
{
    ScratchDir dir;
    const std::string log = dir.path() + "/T-coach.ocl";
    std::string moved;
    std::string why;
    // Having nothing to move counts as success, and moved stays empty to tell this from a real
    // move.
    EXPECT_TRUE(CoachLogFiles::moveAside(log, ".ocl", &moved, &why)); // nothing there
    EXPECT_EQ(moved, "");

    // Two earlier logs of the same second, then one moved aside by another extension.
    const std::tm when = localTime(2026, 3, 1, 15, 12, 3);
    // The stamp comes from the file's modification time, not from the moment of the move: 1 March
    // 2026, 15:12:03 gives 20260301-151203.
    const std::string stamped = dir.path() + "/T-coach-20260301-151203";
    writeFileAt(log, "first", when);
    EXPECT_TRUE(CoachLogFiles::moveAside(log, ".ocl", &moved, &why)) << why;
    EXPECT_EQ(moved, stamped + ".ocl");
    // The same second gives the same stamp, and that name is now taken, so the next free name gets
    // -2 before the extension.
    writeFileAt(log, "second", when);
    EXPECT_TRUE(CoachLogFiles::moveAside(log, ".ocl", &moved, &why)) << why;
    EXPECT_EQ(moved, stamped + "-2.ocl");
    writeFileAt(log, "third", when);
    // The expected name is made by cutting the 16 characters of -20260301-151203 off stamped,
    // which leaves the path up to T-coach, and then adding .ocl and the stamp.
    EXPECT_TRUE(CoachLogFiles::moveAside(log, ".log", &moved, &why)) << why;
    // A name that does not end with the extension given takes the time at its end.
    EXPECT_EQ(moved, stamped.substr(0, stamped.size() - 16) + ".ocl-20260301-151203");

    EXPECT_EQ(readWholeFile(stamped + ".ocl"), "first");
    EXPECT_EQ(readWholeFile(stamped + "-2.ocl"), "second");
    // The third move has freed the name, which the mkdir below needs: it would fail if a file were
    // still there.
    EXPECT_FALSE(vorsk_test::fileExists(log));

    // A folder of that name cannot be moved aside, nor written over.
    ASSERT_EQ(::mkdir(log.c_str(), 0700), 0);
    EXPECT_FALSE(CoachLogFiles::moveAside(log, ".ocl", &moved, &why));
    EXPECT_EQ(why, "a folder has its name");
}

TEST(CoachLogFiles, AFolderTakesLogsOnlyWhenItIsAWritableFolder)
{
    ScratchDir dir;
    const std::string file = dir.path() + "/file";
    std::ofstream(file) << "x";
    std::string why;
    EXPECT_TRUE(CoachLogFiles::folderTakesFiles(dir.path(), &why));
    EXPECT_TRUE(CoachLogFiles::folderTakesFiles("", &why)); // the working folder
    // This reason and the one for denied permission are the system's own error texts, while "not a
    // folder" is the coach's wording.
    EXPECT_FALSE(CoachLogFiles::folderTakesFiles(dir.path() + "/missing", &why));
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_FALSE(CoachLogFiles::folderTakesFiles(file, &why));
    EXPECT_EQ(why, "not a folder");
    if (::geteuid() != 0) { // the super-user writes anywhere
        // Mode 0500 leaves reading and searching but takes away writing. The mode is put back
        // afterwards because entries cannot be removed from a folder without write permission.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
        EXPECT_FALSE(CoachLogFiles::folderTakesFiles(dir.path(), &why));
        EXPECT_EQ(why, "Permission denied");
        ::chmod(dir.path().c_str(), 0700);
    }
}
