#include <vorsk/message_cursor.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace vorsk {

namespace {

//! c in either case, for a lower-case letter.
bool isLetter(const char c, const char lower)
{
    return c == lower || c == static_cast<char>(lower - 'a' + 'A');
}

bool isHexDigit(const char c)
{
    return MessageCursor::isDigit(c) || ('a' <= c && c <= 'f') || ('A' <= c && c <= 'F');
}

/*!
  The end of the characters a formatted scan of a double collects from p on (a sign
  already passed), or null when what it collects cannot be a number. The scan decides on
  what it collected, not on the longest number there: a dangling exponent mark or sign
  stays in ("1e+" is read whole, as 1), a point after "0x" counts ("0x." is 0).
*/
class ScannedNumberExtent {
private:
    const char * M_p;
    const char * const M_end;

public:
    ScannedNumberExtent(const char * p, const char * end)
        : M_p(p)
        , M_end(end)
    {
    }

    const char * end()
    {
        if (is('n')) {
            return letters("nan") ? M_p : nullptr;
        }
        if (is('i')) {
            if (!letters("inf")) {
                return nullptr;
            }
            // "inf" may go on to "infinity", but only all the way.
            return !is('i') || letters("inity") ? M_p : nullptr;
        }
        bool hex = false;
        bool got_digit = false;
        if (M_p != M_end && *M_p == '0') {
            ++M_p;
            hex = is('x');
            got_digit = !hex;
            M_p += hex ? 1 : 0;
        }
        const char * const after_prefix = M_p;
        collect(hex, got_digit);
        return (hex && M_p == after_prefix) ? nullptr : M_p;
    }

private:
    bool is(const char lower) const { return M_p != M_end && isLetter(*M_p, lower); }

    bool letters(const char * lower)
    {
        for (; *lower != '\0'; ++lower, ++M_p) {
            if (!is(*lower)) {
                return false;
            }
        }
        return true;
    }

    //! Digits, one point and one exponent (its mark only after a digit), in scan order.
    void collect(const bool hex, bool got_digit)
    {
        const char mark = hex ? 'p' : 'e';
        bool got_exponent = false;
        bool got_point = false;
        bool after_mark = false;
        for (; M_p != M_end; ++M_p) {
            const char c = *M_p;
            const bool was_after_mark = after_mark;
            after_mark = false;
            if (MessageCursor::isDigit(c) || (hex && !got_exponent && isHexDigit(c))) {
                got_digit = true;
            } else if (was_after_mark && (c == '+' || c == '-')) {
            } else if (got_digit && !got_exponent && isLetter(c, mark)) {
                got_exponent = got_point = after_mark = true;
            } else if (!got_point && c == '.') {
                got_point = true;
            } else {
                return;
            }
        }
    }
};

} // namespace

bool MessageCursor::scannedNumber(double * value)
{
    skipSpace();
    const char * p = M_pos;
    if (p != M_end && (*p == '+' || *p == '-')) {
        ++p;
    }
    const char * const end = ScannedNumberExtent(p, M_end).end();
    if (!end) {
        return false;
    }
    // The conversion needs a terminated copy; a real number fits the buffer on the stack.
    const std::size_t length = static_cast<std::size_t>(end - M_pos);
    std::array<char, 64> buffer;
    std::string long_copy;
    const char * copy = buffer.data();
    if (length < buffer.size()) {
        std::memcpy(buffer.data(), M_pos, length);
        buffer[length] = '\0';
    } else {
        long_copy.assign(M_pos, length);
        copy = long_copy.c_str();
    }
    // What was collected must begin with a number ("." or a lone sign does not).
    char * converted_end = nullptr;
    const double v = std::strtod(copy, &converted_end);
    if (converted_end == copy) {
        return false;
    }
    *value = v;
    M_pos = end;
    return true;
}

double MessageCursor::writtenResolution(const char * p, const char * const end)
{
    if (p != end && (*p == '-' || *p == '+')) {
        ++p;
    }
    bool digits = false;
    for (; p != end && isDigit(*p); ++p) {
        digits = true;
    }
    long fraction = 0;
    if (p != end && *p == '.') {
        for (++p; p != end && isDigit(*p); ++p) {
            digits = true;
            ++fraction;
        }
    }
    if (!digits) {
        return std::numeric_limits<double>::infinity(); // inf or nan
    }
    long exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = (p != end && *p == '-');
        if (p != end && (*p == '-' || *p == '+')) {
            ++p;
        }
        // Far beyond any double's exponent the answer no longer changes: stop counting.
        for (; p != end && isDigit(*p) && exponent < 100000; ++p) {
            exponent = exponent * 10 + (*p - '0');
        }
        exponent = negative ? -exponent : exponent;
    }
    fraction = std::min(fraction, 100000L);
    // 0.5 × 10^k by steps of eight decimals: the last bit does not matter for a tolerance,
    // and tiny numbers (a still goalie's velocity) come every cycle.
    static constexpr double POW10[]
        = { 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7 };
    long k = std::max(-400L, std::min(400L, exponent - fraction));
    double half = 0.5;
    for (; k <= -8; k += 8) {
        half *= 1e-8;
    }
    for (; k >= 8; k -= 8) {
        half *= 1e8;
    }
    return half * POW10[k + 7];
}

} // namespace vorsk
