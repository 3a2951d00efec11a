#include "log_text.h"

#include <zlib.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vorsk_report {

namespace {

//! What the server sends a coach, by its opening; the first line must be one of them.
constexpr std::string_view SERVER_MESSAGES[] = { "(init ", "(server_param ", "(player_param ",
    "(player_type ", "(see_global ", "(hear ", "(think)", "(change_player_type ", "(ok ", "(error ",
    "(warning ", "(score ", "(clang ", "(include " };

constexpr unsigned CHUNK = 1u << 20;

std::string quoted(const std::string & name)
{
    return name.empty() ? std::string("the log") : name;
}

//! Opens the file for gzread (which reads plain files as they are); null with *error set.
gzFile openLog(const std::string & path, std::string * error)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        *error = quoted(path) + ": " + std::strerror(errno);
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        *error = quoted(path) + " is a directory, not a coach's offline client log";
        return nullptr;
    }
    gzFile in = ::gzopen(path.c_str(), "rb");
    if (!in) {
        *error = quoted(path) + ": " + (errno != 0 ? std::strerror(errno) : "cannot be opened");
    }
    return in;
}

} // namespace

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
    gzFile in = openLog(path, error);
    if (!in) {
        return false;
    }
    std::string text;
    bool cut = false;
    for (;;) {
        if (text.size() >= MAX_BYTES) {
            ::gzclose(in);
            *error
                = quoted(path) + " holds more than 1 GiB of text: not a coach's offline client log";
            return false;
        }
        const std::size_t old_size = text.size();
        text.resize(old_size + CHUNK);
        const int n = ::gzread(in, &text[old_size], CHUNK);
        text.resize(old_size + static_cast<std::size_t>(n > 0 ? n : 0));
        if (n < 0) {
            // A compressed stream that stops in the middle (or turns to garbage) still gives
            // what came before it.
            cut = true;
            break;
        }
        if (n == 0) {
            break;
        }
    }
    // An end of input in the middle of a compressed stream reads as an end, with an error.
    int gz_error = Z_OK;
    ::gzerror(in, &gz_error);
    cut = cut || (gz_error != Z_OK && gz_error != Z_STREAM_END);
    ::gzclose(in);
    if (cut && text.empty()) {
        *error = quoted(path) + " is damaged or cut short before its first line";
        return false;
    }
    const bool ok = assign(std::move(text), path, error);
    M_ended_early = M_ended_early || cut;
    return ok;
}

bool LogText::assign(std::string text, const std::string & name, std::string * error)
{
    M_text = std::move(text);
    M_lines.clear();
    M_ended_early = false;
    return split(name, error);
}

bool LogText::split(const std::string & name, std::string * error)
{
    if (M_text.empty()) {
        *error = quoted(name) + " is empty";
        return false;
    }
    const std::size_t last_newline = M_text.rfind('\n');
    const std::size_t kept = (last_newline == std::string::npos ? 0 : last_newline + 1);
    if (kept < M_text.size()) {
        M_text.resize(kept);
        M_ended_early = true;
    }

    std::size_t begin = 0;
    while (begin < M_text.size()) {
        const std::size_t end = M_text.find('\n', begin);
        if (end > begin) {
            M_lines.emplace_back(M_text.data() + begin, end - begin);
        }
        begin = end + 1;
    }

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
