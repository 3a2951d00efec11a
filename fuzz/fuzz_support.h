// What the fuzz targets share: quiet diagnostics that are still fully formatted, the
// input as text, and a scratch file for the parsers that read files.
#ifndef VORSK_FUZZ_FUZZ_SUPPORT_H
#define VORSK_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace vorsk_fuzz {

/*!
  A stream buffer that copies everything written into a small array and forgets it. The
  copy is the point: a diagnostic that prints bytes past the end of its text is read here
  under the address sanitizer, where a null buffer would skip the read.
*/
class SinkBuf : public std::streambuf {
private:
    char M_area[1024];

public:
    SinkBuf() { setp(M_area, M_area + sizeof(M_area)); }

protected:
    int_type overflow(int_type c) override
    {
        setp(M_area, M_area + sizeof(M_area));
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
};

//! Sends the library's diagnostics (standard error and output) into the sink, once.
inline void quietStreams()
{
    static SinkBuf err_sink;
    static SinkBuf out_sink;
    static const bool done = [] {
        std::cerr.rdbuf(&err_sink);
        std::cout.rdbuf(&out_sink);
        std::clog.rdbuf(&err_sink);
        return true;
    }();
    (void)done;
}

inline std::string_view asText(const std::uint8_t * data, const std::size_t size)
{
    return std::string_view(reinterpret_cast<const char *>(data), size);
}

/*!
  Splits the first byte off as a selector (mode, version...) and returns the rest as text.
  False for empty input. Corpus files begin with a printable selector character.
*/
inline bool takeSelector(const std::uint8_t *& data, std::size_t & size, unsigned char * selector)
{
    if (size == 0) {
        return false;
    }
    *selector = data[0];
    ++data;
    --size;
    return true;
}

//! The text split at the separator, empty pieces kept.
inline std::vector<std::string> split(std::string_view text, const char separator)
{
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find(separator, begin);
        pieces.emplace_back(text.substr(begin, end == std::string_view::npos ? end : end - begin));
        if (end == std::string_view::npos) {
            return pieces;
        }
        begin = end + 1;
    }
}

/*!
  One file of the given name in a private directory of its own, made once per process and
  rewritten for every input. The directory is TMPDIR if set, otherwise memory-backed
  /dev/shm where there is one, as a file is written for every input.
*/
class ScratchFile {
private:
    std::string M_dir;
    std::string M_path;

public:
    explicit ScratchFile(const std::string & name = "input")
    {
        const char * tmp = std::getenv("TMPDIR");
        std::string templ = (tmp && *tmp                              ? std::string(tmp)
                                    : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                                      : "/tmp")
            + "/vorsk-fuzz-XXXXXX";
        if (!::mkdtemp(&templ[0])) {
            std::perror("mkdtemp");
            std::abort();
        }
        M_dir = templ;
        M_path = M_dir + "/" + name;
    }
    ~ScratchFile()
    {
        ::unlink(M_path.c_str());
        ::rmdir(M_dir.c_str());
    }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile & operator=(const ScratchFile &) = delete;

    const std::string & dir() const { return M_dir; }
    const std::string & path() const { return M_path; }

    void write(std::string_view content) const
    {
        std::FILE * f = std::fopen(M_path.c_str(), "wb");
        if (!f) {
            std::perror("fopen");
            std::abort();
        }
        if (!content.empty()
            && std::fwrite(content.data(), 1, content.size(), f) != content.size()) {
            std::perror("fwrite");
            std::abort();
        }
        std::fclose(f);
    }
};

} // namespace vorsk_fuzz

#endif
