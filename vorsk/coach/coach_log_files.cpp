#include <vorsk/coach/coach_log_files.h>

#include <vorsk/message_cursor.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace vorsk {

namespace {

constexpr std::string_view RECORD_HEAD = "(offline_log";
//! A first line longer than this is no record.
constexpr std::size_t MAX_RECORD = 4096;
//! Logs of one name moved aside within the same second, at most.
constexpr int MAX_SAME_SECOND = 999;

//! The modification time as "YYYYMMDD-HHMMSS", local time.
std::string timeStamp(const struct stat & st)
{
    struct tm local;
    const time_t when = st.st_mtime;
    char text[32] = "";
    if (!::localtime_r(&when, &local)
        || std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &local) == 0) {
        return "old";
    }
    return text;
}

//! Whether every parenthesis of the text is closed, and none before it was opened.
bool closed(const std::string_view text)
{
    long depth = 0;
    for (const char c : text) {
        depth += (c == '(') - (c == ')');
        if (depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

//! Gives path the new name unless something has it; errno tells why not.
bool renameUnlessTaken(const std::string & path, const std::string & to)
{
    // A hard link fails on a name that is taken, where a rename would replace that file.
    if (::link(path.c_str(), to.c_str()) == 0) {
        return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    }
    if (errno == EEXIST) {
        return false;
    }
    // A file system without hard links: look first, then rename.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(path.c_str(), to.c_str()) == 0;
}

} // namespace

std::string CoachLogFiles::offlineLogRecord(const double version)
{
    std::ostringstream record;
    record << RECORD_HEAD << " (version " << version << "))";
    return record.str();
}

bool CoachLogFiles::readOfflineLogRecord(const std::string_view line, double * version)
{
    if (line.size() > MAX_RECORD || !closed(line)) {
        return false;
    }
    MessageCursor in(line);
    double value = 0.0;
    if (!in.literal(RECORD_HEAD) || !in.pattern(" (version")
        || in.number(&value) != MessageCursor::Number::IN_RANGE || !in.pattern(" )")) {
        return false;
    }
    *version = value;
    return true;
}

bool CoachLogFiles::recordedVersion(const std::string & path, double * version)
{
    std::ifstream in(path);
    std::string first(MAX_RECORD, '\0');
    in.getline(&first[0], static_cast<std::streamsize>(first.size()));
    if (in.gcount() <= 0) {
        return false;
    }
    first.resize(std::strlen(first.c_str()));
    return readOfflineLogRecord(first, version);
}

bool CoachLogFiles::recordedVersionIn(const std::string_view text, double * version)
{
    // As recordedVersion reads it: up to the newline, at most one character short of the
    // record's bound, up to a NUL.
    std::string_view first = text.substr(0, std::min(text.find('\n'), MAX_RECORD - 1));
    first = first.substr(0, first.find('\0'));
    return readOfflineLogRecord(first, version);
}

bool CoachLogFiles::moveAside(
    const std::string & path, const std::string & ext, std::string * moved_to, std::string * why)
{
    moved_to->clear();
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        *why = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *why = "a folder has its name";
        return false;
    }
    const bool has_ext = !ext.empty() && path.size() > ext.size()
        && path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
    const std::string stem = has_ext ? path.substr(0, path.size() - ext.size()) : path;
    const std::string tail = has_ext ? ext : std::string();
    const std::string stamped = stem + '-' + timeStamp(st);
    for (int n = 1; n <= MAX_SAME_SECOND; ++n) {
        const std::string to = stamped + (n == 1 ? std::string() : '-' + std::to_string(n)) + tail;
        if (renameUnlessTaken(path, to)) {
            *moved_to = to;
            return true;
        }
        if (errno != EEXIST) {
            *why = std::strerror(errno);
            return false;
        }
    }
    *why = "every name for its time is taken";
    return false;
}

bool CoachLogFiles::folderTakesFiles(const std::string & dir, std::string * why)
{
    const std::string folder = dir.empty() ? std::string(".") : dir;
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = "not a folder";
        return false;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace vorsk
