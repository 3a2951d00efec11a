// Reading the heads of server messages without a formatted scan.
#ifndef VORSK_COACH_MESSAGE_SCANNER_H
#define VORSK_COACH_MESSAGE_SCANNER_H

#include <cstddef>
#include <cstdint>
#include <limits>

namespace vorsk {

/*!
  Reads the head of a server message the way a formatted scan would (white space in the
  pattern matches any run of it, numbers may be signed, tokens end at white space), but
  never beyond the terminator, and with numbers too large for their type saturated instead
  of wrapped around. Unlike a formatted scan it does not measure the whole message first,
  which matters for the long messages the coach reads every cycle.
*/
class MessageScanner {
private:
    const char * M_begin;
    const char * M_pos;

public:
    explicit MessageScanner(const char * text)
        : M_begin(text)
        , M_pos(text)
    {
    }

    static bool isSpace(const char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    std::size_t consumed() const { return static_cast<std::size_t>(M_pos - M_begin); }

    void skipSpace()
    {
        while (isSpace(*M_pos)) {
            ++M_pos;
        }
    }

    //! White space, then exactly these characters.
    bool word(const char * w)
    {
        skipSpace();
        for (; *w != '\0'; ++w, ++M_pos) {
            if (*M_pos != *w) {
                return false;
            }
        }
        return true;
    }

    //! White space, an optional sign and at least one decimal digit.
    bool integer(std::int64_t * value)
    {
        skipSpace();
        const bool negative = *M_pos == '-';
        if (*M_pos == '-' || *M_pos == '+') {
            ++M_pos;
        }
        if (*M_pos < '0' || '9' < *M_pos) {
            return false;
        }
        constexpr std::int64_t LIMIT = std::numeric_limits<std::int64_t>::max();
        std::int64_t v = 0;
        for (; '0' <= *M_pos && *M_pos <= '9'; ++M_pos) {
            const int d = *M_pos - '0';
            v = v > (LIMIT - d) / 10 ? LIMIT : v * 10 + d;
        }
        *value = negative ? -v : v;
        return true;
    }

    //! White space, then 1..width characters up to the next white space, into buf[width + 1].
    bool token(char * buf, const std::size_t width)
    {
        skipSpace();
        std::size_t n = 0;
        while (n < width && *M_pos != '\0' && !isSpace(*M_pos)) {
            buf[n++] = *M_pos++;
        }
        buf[n] = '\0';
        return n > 0;
    }
};

} // namespace vorsk

#endif
