/*
 * Gets a log's bytes into memory and cuts them into line views. A regular uncompressed file is
 * mapped directly; a gzip file or a stream is first inflated into a scratch file, which is then
 * mapped the same way, and a given string is simply kept. Each of these ends in split(), which
 * drops a cut last line and checks the first one. The lines are views into the mapping or the
 * owned string, so they go stale with the next read() or assign() and with the object itself.
 */
#include "log_text.h"

#include <zlib.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vorsk_report {

namespace {

//! What the server sends a coach, by its opening; the first line must be one of them (or
//! the coach's own record of its protocol version, which begins newer logs).
constexpr std::string_view SERVER_MESSAGES[] = { "(offline_log ", "(init ", "(server_param ",
    "(player_param ", "(player_type ", "(see_global ", "(hear ", "(think)", "(change_player_type ",
    "(ok ", "(error ", "(warning ", "(score ", "(clang ", "(include " };

constexpr unsigned CHUNK = 1u << 20;
// Shared by inflate(), which creates the file, and clear(), which must unlink the same name or
// rmdir finds the directory not empty.
const char * const SCRATCH_NAME = "inflated.ocl";

std::string quoted(const std::string & name)
{
    return name.empty() ? std::string("the log") : name;
}

std::string tooLarge(const std::string & path)
{
    return quoted(path) + " holds more than 1 GiB of text: not a coach's offline client log";
}

//! Closes a descriptor when it goes.
class Descriptor {
private:
    int M_fd;

public:
    explicit Descriptor(const int fd)
        : M_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (M_fd >= 0) {
            ::close(M_fd);
        }
    }
    // A copy would close the same descriptor a second time, perhaps after its number had been
    // given to another file.
    Descriptor(const Descriptor &) = delete;
    Descriptor & operator=(const Descriptor &) = delete;
    int fd() const { return M_fd; }
};

} // namespace

LogText::~LogText()
{
    clear();
}

// Takes back whatever an earlier call left behind, a failed one included, so it serves the
// destructor and the start of read() and assign() alike.
void LogText::clear()
{
    if (M_map) {
        ::munmap(M_map, M_map_size);
    }
    M_map = nullptr;
    M_map_size = 0;
    M_owned.clear();
    M_text = std::string_view();
    M_lines.clear();
    M_ended_early = false;
    M_plain_source.clear();
    if (!M_scratch_dir.empty()) {
        ::unlink((M_scratch_dir + "/" + SCRATCH_NAME).c_str());
        ::rmdir(M_scratch_dir.c_str());
        M_scratch_dir.clear();
    }
}

bool LogText::isServerMessage(const std::string_view line)
{
    for (const std::string_view prefix : SERVER_MESSAGES) {
        if (line.substr(0, prefix.size()) == prefix) {
            return true;
        }
    }
    return false;
}

bool LogText::read(const std::string & path, std::string * error)
{
    clear();
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (file.fd() < 0 || ::fstat(file.fd(), &st) != 0) {
        *error = quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *error = quoted(path) + " is a directory, not a coach's offline client log";
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0);
    unsigned char magic[2] = { 0, 0 };
    // pread fails on a pipe, so a pipe goes on as a stream with none of its bytes consumed. The
    // two values are the gzip signature.
    const bool gzip = ::pread(file.fd(), magic, 2, 0) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
    // A pipe or device says nothing by its size: it is read as a stream, as is a gzip file.
    const bool stream = gzip || !S_ISREG(st.st_mode) || size == 0;
    // An empty file takes the stream path too, as mmap refuses a length of 0; inflate() then
    // leaves the text empty and split() reports it.
    if (stream ? !inflate(path, error) : !mapPlain(file.fd(), size, path, error)) {
        return false;
    }
    const bool cut = M_ended_early;
    if (!split(path, error)) {
        return false;
    }
    M_ended_early = M_ended_early || cut;
    return true;
}

bool LogText::mapPlain(
    const int fd, const std::size_t size, const std::string & path, std::string * error)
{
    if (size > MAX_BYTES) {
        *error = tooLarge(path);
        return false;
    }
    // The mapping stays valid after the caller's Descriptor closes fd, so only the address and
    // size need keeping for munmap.
    void * const map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map == MAP_FAILED) {
        *error = quoted(path) + " cannot be mapped: " + std::strerror(errno);
        return false;
    }
    M_map = map;
    M_map_size = size;
    M_text = std::string_view(static_cast<const char *>(map), size);
    char resolved[PATH_MAX];
    // A path that cannot be resolved is no failure: the text can still be read, and the plain
    // source stays empty.
    if (::realpath(path.c_str(), resolved)) {
        M_plain_source = resolved;
    }
    return true;
}

bool LogText::inflate(const std::string & path, std::string * error)
{
    const char * const tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorsk_report_log.XXXXXX";
    if (!::mkdtemp(&dir[0])) {
        *error
            = "no scratch directory for the inflated " + quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    // Recorded before the steps that can still fail, so that clear() removes the directory after
    // an error too.
    M_scratch_dir = dir;
    const std::string copy = dir + "/" + SCRATCH_NAME;
    const Descriptor out(::open(copy.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    gzFile in = ::gzopen(path.c_str(), "rb");
    if (out.fd() < 0 || !in) {
        *error = quoted(path) + ": " + (errno != 0 ? std::strerror(errno) : "cannot be opened");
        if (in) {
            ::gzclose(in);
        }
        return false;
    }
    // Inflated straight into the scratch file, so no second copy of a large log is held.
    std::string chunk(CHUNK, '\0');
    std::size_t total = 0;
    bool cut = false;
    bool written = true;
    for (;;) {
        // gzread passes uncompressed input through unchanged, which lets a plain pipe use the same
        // loop.
        const int n = ::gzread(in, &chunk[0], CHUNK);
        if (n <= 0) {
            // A compressed stream that stops in the middle (or turns to garbage) still gives
            // what came before it.
            cut = n < 0;
            break;
        }
        total += static_cast<std::size_t>(n);
        // Checked before the write, so the scratch file does not grow past the limit: exactly 1
        // GiB passes, one byte more fails.
        if (total > MAX_BYTES) {
            ::gzclose(in);
            *error = tooLarge(path);
            return false;
        }
        written = written && ::write(out.fd(), chunk.data(), static_cast<std::size_t>(n)) == n;
    }
    // An end of input in the middle of a compressed stream reads as an end, with an error.
    int gz_error = Z_OK;
    ::gzerror(in, &gz_error);
    cut = cut || (gz_error != Z_OK && gz_error != Z_STREAM_END);
    ::gzclose(in);
    if (!written) {
        *error = "cannot keep the inflated " + quoted(path) + " in " + dir;
        return false;
    }
    if (cut && total == 0) {
        *error = quoted(path) + " is damaged or cut short before its first line";
        return false;
    }
    M_ended_early = cut;
    // Given the copy's path, mapPlain() makes the scratch file the plain source.
    return total == 0 || mapPlain(out.fd(), total, copy, error);
}

bool LogText::assign(std::string text, const std::string & name, std::string * error)
{
    clear();
    M_owned = std::move(text);
    M_text = M_owned;
    return split(name, error);
}

bool LogText::split(const std::string & name, std::string * error)
{
    if (M_text.empty()) {
        *error = quoted(name) + " is empty";
        return false;
    }
    const std::size_t last_newline = M_text.rfind('\n');
    // "(init l ok)\n(hea" is 16 bytes with its last newline at 11, so 12 are kept and the log
    // counts as ending early. Without any newline nothing is kept.
    const std::size_t kept = (last_newline == std::string::npos ? 0 : last_newline + 1);
    if (kept < M_text.size()) {
        M_text = M_text.substr(0, kept);
        M_ended_early = true;
    }

    std::size_t begin = 0;
    while (begin < M_text.size()) {
        // This always finds a newline, since the text was cut to end with one; the loop relies on
        // that to advance.
        const std::size_t end = M_text.find('\n', begin);
        if (end > begin) {
            M_lines.push_back(M_text.substr(begin, end - begin));
        }
        begin = end + 1;
    }

    // Only the first line is checked. "abc" without a newline leaves no lines and M_ended_early
    // set, so the error speaks of an incomplete first line; a text of newlines alone gets the
    // other message.
    if (M_lines.empty() || !isServerMessage(M_lines.front())) {
        *error = quoted(name)
            + (M_lines.empty() && M_ended_early ? " ends before its first line is complete"
                                                : " is not a coach's offline client log");
        M_lines.clear();
        return false;
    }
    return true;
}

} // namespace vorsk_report
