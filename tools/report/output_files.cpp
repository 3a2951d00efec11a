/*
 * Writes, reads and names the report's files; a write goes to a neighbouring ".part" file that is
 * renamed into place, so the target path keeps its old content until the new text is complete.
 */
#include "output_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vorsk_report {

bool writeWhole(const std::string & path, const std::string_view text)
{
    const std::string part = path + ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so a full disk may show up only here; that is why
    // fail() is asked afterwards.
    out.close();
    if (out.fail() || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

std::string readWhole(const std::string & path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string scratchPath(std::string * error)
{
    const char * const tmp = std::getenv("TMPDIR");
    const std::string dir = tmp && *tmp ? tmp : "/tmp";
    std::string path = dir + "/vorsk_report.XXXXXX";
    // mkstemp fills in the X's in place and creates the file, which is left for the caller to
    // remove.
    const int fd = ::mkstemp(&path[0]);
    if (fd < 0) {
        *error = "cannot make a scratch file in " + dir + ": " + std::strerror(errno);
        return std::string();
    }
    ::close(fd);
    return path;
}

std::string baseName(const std::string & path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string pagePath(const std::string & output, const int k)
{
    if (k <= 1) {
        return output;
    }
    const std::size_t slash = output.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    // This may be a dot in a folder's name: in "out.d/page" it lies before name, so the result is
    // "out.d/page-2".
    const std::size_t dot = output.rfind('.');
    // A leading dot starts a name, not an extension.
    const bool has_ext = dot != std::string::npos && dot > name;
    const std::string suffix = "-" + std::to_string(k);
    return has_ext ? output.substr(0, dot) + suffix + output.substr(dot) : output + suffix;
}

} // namespace vorsk_report
