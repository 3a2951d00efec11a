// One bounded reading position in a server message, with the readers every layer needs.
#ifndef VORSK_MESSAGE_CURSOR_H
#define VORSK_MESSAGE_CURSOR_H

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace vorsk {

/*!
  A reading position in one message of the server, bounded by the message's end: no reader
  looks at a character past it, so the text needs no terminator. Copies are cheap; a copy
  is a saved position (for a diagnostic that shows the text from there, or to try a reading
  and go back).

  The readers follow the conventions of the server's texts: white space is the six
  characters a formatted scan skips, and where a reader skips white space before its item,
  any run of it (or none) will do. Numbers too large for their type are saturated, never
  wrapped around. A reader that fails has consumed at most the white space before its
  item, and leaves its output arguments as they were; callers give up the message then.

  The cursor copies nothing: the text must outlive it and every view it returns (text(),
  rest(), since(), token(), until(), takeWhile(), quoted()). Reports nothing.
*/
class MessageCursor {
public:
    static constexpr std::size_t ANY_LENGTH = std::numeric_limits<std::size_t>::max();

    //! How a floating-point number came out of the text.
    enum class Number {
        NONE, //!< no number here
        IN_RANGE,
        OUT_OF_RANGE, //!< a number, but too large or too small for a double
    };

private:
    const char * M_begin;
    const char * M_pos;
    const char * M_end;

public:
    //! At the start of text; a C string (never null) converts, its terminator ending the message.
    explicit MessageCursor(const std::string_view text)
        : M_begin(text.data())
        , M_pos(text.data())
        , M_end(text.data() + text.size())
    {
    }

    // ---- where it stands ----------------------------------------------------------
    bool atEnd() const { return M_pos == M_end; }
    //! The current character, NUL at the end of the text.
    char peek() const { return atEnd() ? '\0' : *M_pos; }
    //! Characters read so far.
    std::size_t consumed() const { return static_cast<std::size_t>(M_pos - M_begin); }
    //! The whole message.
    std::string_view text() const
    {
        return std::string_view(M_begin, static_cast<std::size_t>(M_end - M_begin));
    }
    //! The text from here to the end.
    std::string_view rest() const
    {
        return std::string_view(M_pos, static_cast<std::size_t>(M_end - M_pos));
    }
    //! The text read since an earlier copy of this cursor.
    std::string_view since(const MessageCursor & earlier) const
    {
        return std::string_view(earlier.M_pos, static_cast<std::size_t>(M_pos - earlier.M_pos));
    }
    void advance()
    {
        if (!atEnd()) {
            ++M_pos;
        }
    }

    // ---- white space and skipping --------------------------------------------------
    static bool isSpace(const char c) { return c == ' ' || ('\t' <= c && c <= '\r'); }
    static bool isDigit(const char c) { return static_cast<unsigned>(c - '0') <= 9U; }

    void skipSpace()
    {
        while (!atEnd() && isSpace(*M_pos)) {
            ++M_pos;
        }
    }

    //! Moves over the characters for which in(c) holds.
    template <typename Pred> void skipWhile(Pred in)
    {
        while (!atEnd() && in(*M_pos)) {
            ++M_pos;
        }
    }

    //! Up to max characters for which in(c) holds; empty when there is none.
    template <typename Pred> std::string_view takeWhile(Pred in, const std::size_t max = ANY_LENGTH)
    {
        const char * const start = M_pos;
        while (!atEnd() && in(*M_pos) && static_cast<std::size_t>(M_pos - start) < max) {
            ++M_pos;
        }
        return std::string_view(start, static_cast<std::size_t>(M_pos - start));
    }

    //! Moves onto the next c; false (at the end) when there is none.
    bool skipTo(const char c)
    {
        const void * p = std::memchr(M_pos, c, static_cast<std::size_t>(M_end - M_pos));
        M_pos = (p ? static_cast<const char *>(p) : M_end);
        return p != nullptr;
    }

    //! Moves past the next c; false (at the end) when there is none.
    bool skipPast(const char c)
    {
        if (!skipTo(c)) {
            return false;
        }
        ++M_pos;
        return true;
    }

    // ---- literal text ---------------------------------------------------------------
    //! Exactly these characters, right here; nothing is consumed when they do not follow.
    bool literal(const std::string_view lit)
    {
        if (static_cast<std::size_t>(M_end - M_pos) < lit.size()
            || std::memcmp(M_pos, lit.data(), lit.size()) != 0) {
            return false;
        }
        M_pos += lit.size();
        return true;
    }

    //! White space, then exactly these characters.
    bool word(const std::string_view w)
    {
        skipSpace();
        return literal(w);
    }

    /*!
      The literal text of a formatted scan's pattern: each blank in it matches any run of
      white space, none included; every other character matches only itself.
    */
    bool pattern(const std::string_view p)
    {
        for (const char c : p) {
            if (isSpace(c)) {
                skipSpace();
            } else if (atEnd() || *M_pos != c) {
                return false;
            } else {
                ++M_pos;
            }
        }
        return true;
    }

    // ---- tokens and text -------------------------------------------------------------
    //! Any one character, white space included.
    bool character(char * c)
    {
        if (atEnd()) {
            return false;
        }
        *c = *M_pos++;
        return true;
    }

    //! White space, then 1..max characters up to the next white space; empty when none.
    std::string_view token(const std::size_t max)
    {
        skipSpace();
        return takeWhile([](const char c) { return !isSpace(c); }, max);
    }

    //! Right here, 1..max characters other than stop; empty when none.
    std::string_view until(const char stop, const std::size_t max)
    {
        return takeWhile([stop](const char c) { return c != stop; }, max);
    }

    /*!
      White space, a double quote, at most max characters other than one, and the closing
      quote; `content` views what lies between the quotes. On failure nothing but the white
      space is consumed.
    */
    bool quoted(std::string_view * content, const std::size_t max = ANY_LENGTH)
    {
        skipSpace();
        const MessageCursor start = *this;
        if (!literal("\"")) {
            return false;
        }
        const std::string_view inside = until('"', max);
        if (!literal("\"")) {
            *this = start;
            return false;
        }
        *content = inside;
        return true;
    }

    // ---- numbers ---------------------------------------------------------------------
    /*!
      White space, an optional sign and at least one decimal digit; a value beyond the
      type's range is its largest magnitude with the sign (for 64 bits, of the negative
      side too: -(2^63 - 1)).
    */
    bool integer(std::int64_t * value)
    {
        bool negative = false;
        std::uint64_t magnitude = 0;
        if (!decimal(&negative, &magnitude)) {
            return false;
        }
        constexpr std::uint64_t LIMIT = std::numeric_limits<std::int64_t>::max();
        const std::int64_t v = static_cast<std::int64_t>(magnitude < LIMIT ? magnitude : LIMIT);
        *value = negative ? -v : v;
        return true;
    }

    bool integer(int * value)
    {
        std::int64_t v = 0;
        if (!integer(&v)) {
            return false;
        }
        constexpr std::int64_t MAX = std::numeric_limits<int>::max();
        constexpr std::int64_t MIN = std::numeric_limits<int>::min();
        *value = static_cast<int>(v > MAX ? MAX : (v < MIN ? MIN : v));
        return true;
    }

    /*!
      A floating-point number after optional white space, as the server writes its
      coordinates: an optional sign (a plus not followed by a minus), digits with a decimal
      point, an exponent, inf or nan; no hexadecimal form. A value beyond the range of a
      double comes out as the C library's conversion gives it (infinite or zero) and is
      flagged.
    */
    Number number(double * value)
    {
        // Not number(value, &resolution) with the resolution dropped: the readers of most
        // numbers do not want it, and working it out costs a replayed match 4 % more time.
        const char * const p = numberStart();
        if (!p) {
            return Number::NONE;
        }
        int fraction = 0;
        if (const char * const q = plainDecimal(p, value, &fraction)) {
            M_pos = q;
            return Number::IN_RANGE;
        }
        return generalNumber(p, value);
    }

    /*!
      number(), and how far the true value may lie from the one read as far as its text can
      tell: half a unit of the last digit written ("12.3457" 0.00005, "-0.5" 0.05, "180" 0.5,
      "2.22893e-15" 0.5e-20). A writer that drops trailing zeros makes this wider than its
      rounding was, never narrower. Infinite for inf and nan, which tell nothing.
    */
    Number number(double * value, double * resolution)
    {
        const char * const p = numberStart();
        if (!p) {
            return Number::NONE;
        }
        // The quick path knows its digits after the point: no second look at the text.
        int fraction = 0;
        if (const char * const q = plainDecimal(p, value, &fraction)) {
            M_pos = q;
            *resolution = halfUnitOfDecimal(fraction);
            return Number::IN_RANGE;
        }
        const Number n = generalNumber(p, value);
        if (n != Number::NONE) {
            *resolution = writtenResolution(p, M_pos);
        }
        return n;
    }

    /*!
      Half a unit of the last digit of the number written in [begin, end): its digits after
      the point, shifted by its exponent.
    */
    static double writtenResolution(const char * begin, const char * end);

    /*!
      A floating-point number as a formatted scan of a double reads it: white space, a sign,
      then "nan", "inf" or "infinity" in any case, a hexadecimal number ("0x1.8p3") or a
      decimal one. The scan takes a dangling exponent mark or sign along ("1e" is 1, "1e+x"
      leaves "x"), and the part after "nan" in "nan(...)" stays unread.
    */
    bool scannedNumber(double * value);

private:
    //! A number the quick path leaves: exponents, inf, nan, long numbers.
    Number generalNumber(const char * const p, double * value)
    {
        const std::from_chars_result r = std::from_chars(p, M_end, *value);
        if (r.ec == std::errc::invalid_argument) {
            return Number::NONE;
        }
        if (r.ec == std::errc::result_out_of_range) {
            // Rare enough for a copy: the C library knows which way the value overflowed.
            const std::string copy(M_pos, r.ptr);
            *value = std::strtod(copy.c_str(), nullptr);
            M_pos = r.ptr;
            return Number::OUT_OF_RANGE;
        }
        M_pos = r.ptr;
        return Number::IN_RANGE;
    }

    //! White space, a sign, digits: the magnitude saturated at 2^64 - 1.
    bool decimal(bool * negative, std::uint64_t * magnitude)
    {
        skipSpace();
        const char * p = M_pos;
        *negative = (p != M_end && *p == '-');
        if (p != M_end && (*p == '-' || *p == '+')) {
            ++p;
        }
        if (p == M_end || !isDigit(*p)) {
            return false;
        }
        constexpr std::uint64_t LIMIT = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t v = 0;
        for (; p != M_end && isDigit(*p); ++p) {
            const unsigned d = static_cast<unsigned>(*p - '0');
            v = v > (LIMIT - d) / 10 ? LIMIT : v * 10 + d;
        }
        *magnitude = v;
        M_pos = p;
        return true;
    }

    /*!
      Skips white space and a plus sign, which the conversions of number() do not take;
      null for a plus followed by a minus, which is no number.
    */
    const char * numberStart()
    {
        skipSpace();
        const char * p = M_pos;
        if (p != M_end && *p == '+') {
            ++p;
            if (p != M_end && *p == '-') {
                return nullptr;
            }
        }
        return p;
    }

    /*!
      The server writes nearly every number as a short plain decimal ("-0.960923", "180").
      With at most 15 digits the digits make an exact integer and the power of ten is exact
      too, so one division rounds exactly as the general conversion would, at a fraction of
      its cost. Returns the end of the number, or null to leave the text to the general
      conversion (exponents, inf, nan, long numbers, no digits).
    */
    const char * plainDecimal(const char * p, double * value, int * fraction_digits) const
    {
        static constexpr double POW10[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
            1e11, 1e12, 1e13, 1e14, 1e15 };
        constexpr int MAX_DIGITS = 15;

        const char * const end = M_end;
        const bool negative = (p != end && *p == '-');
        if (negative) {
            ++p;
        }
        std::uint64_t mantissa = 0;
        int digits = 0;
        int fraction = 0;
        for (; p != end && isDigit(*p) && digits <= MAX_DIGITS; ++p, ++digits) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        }
        if (p != end && *p == '.') {
            ++p;
            for (; p != end && isDigit(*p) && digits <= MAX_DIGITS; ++p, ++digits, ++fraction) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
            }
        }
        if (digits == 0 || digits > MAX_DIGITS
            || (p != end && (*p == 'e' || *p == 'E' || isDigit(*p)))) {
            return nullptr;
        }
        const double whole = static_cast<double>(mantissa);
        const double magnitude = (fraction == 0 ? whole : whole / POW10[fraction]);
        *value = (negative ? -magnitude : magnitude);
        *fraction_digits = fraction;
        return p;
    }

    //! 0.5 × 10^-fraction for 0 <= fraction <= 15, the digits the quick path reads.
    static double halfUnitOfDecimal(const int fraction)
    {
        static constexpr double HALF_UNIT[] = { 0.5, 0.5e-1, 0.5e-2, 0.5e-3, 0.5e-4, 0.5e-5, 0.5e-6,
            0.5e-7, 0.5e-8, 0.5e-9, 0.5e-10, 0.5e-11, 0.5e-12, 0.5e-13, 0.5e-14, 0.5e-15 };
        return HALF_UNIT[fraction];
    }
};

} // namespace vorsk

#endif
