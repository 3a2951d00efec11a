// A stream buffer for text that is built again and again: the agent's commands, reports.
#ifndef VORSK_UTIL_REUSED_TEXT_BUF_H
#define VORSK_UTIL_REUSED_TEXT_BUF_H

#include <cstddef>
#include <streambuf>
#include <string>

namespace vorsk {

/*!
  Writes into one string that keeps its capacity between uses, so that building a text
  costs no allocation once the longest one has been seen.
*/
class ReusedTextBuf : public std::streambuf {
private:
    std::string M_text;

public:
    explicit ReusedTextBuf(const std::size_t reserve = 0) { M_text.reserve(reserve); }

    void reset() { M_text.clear(); }
    const std::string & text() const { return M_text; }

protected:
    int_type overflow(int_type ch) override
    {
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            M_text.push_back(traits_type::to_char_type(ch));
        }
        return traits_type::not_eof(ch);
    }

    std::streamsize xsputn(const char * s, std::streamsize n) override
    {
        M_text.append(s, static_cast<std::size_t>(n));
        return n;
    }
};

} // namespace vorsk

#endif
