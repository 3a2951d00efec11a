#include <vorsk/coach/global_visual_sensor.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <system_error>

namespace vorsk {

namespace {

//! Start of every diagnostic: this unit's name and the reporting line.
std::ostream & errorAt(const int line)
{
    return std::cerr << "global_visual_sensor " << line << ' ';
}

bool isSpace(const char c)
{
    return c == ' ' || ('\t' <= c && c <= '\r');
}

//! How a number came out of the text.
enum class NumberRead {
    NONE, //!< no number here
    IN_RANGE,
    OUT_OF_RANGE, //!< a number, but too large or too small for a double
};

//! A word of the message, with the quotes of a team name still on.
constexpr std::size_t MAX_TEAM_WORD = 31;

} // namespace

/*!
  A cursor over the message that never moves past its end. Its readers follow the text
  conventions of the server's messages: white space between tokens may be any run of blanks
  (or none), numbers are written as the C library reads them.
*/
class GlobalVisualSensor::Reader {
private:
    const char * M_pos;
    const char * const M_end;

public:
    explicit Reader(const std::string_view text)
        : M_pos(text.data())
        , M_end(text.data() + text.size())
    {
    }

    bool atEnd() const { return M_pos == M_end; }
    //! The current character, NUL at the end of the text.
    char peek() const { return atEnd() ? '\0' : *M_pos; }
    const char * mark() const { return M_pos; }

    //! The text from an earlier mark to the end.
    std::string_view from(const char * mark) const
    {
        return std::string_view(mark, static_cast<std::size_t>(M_end - mark));
    }

    void advance()
    {
        if (!atEnd()) {
            ++M_pos;
        }
    }

    void skipSpace()
    {
        while (!atEnd() && isSpace(*M_pos)) {
            ++M_pos;
        }
    }

    //! Consumes the literal if the text continues with it.
    bool match(const std::string_view literal)
    {
        if (static_cast<std::size_t>(M_end - M_pos) < literal.size()
            || std::memcmp(M_pos, literal.data(), literal.size()) != 0) {
            return false;
        }
        M_pos += literal.size();
        return true;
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

    //! Moves to the next blank or ')', whichever comes first.
    void skipWord()
    {
        while (!atEnd() && !isSpace(*M_pos) && *M_pos != ')') {
            ++M_pos;
        }
    }

    //! Up to max characters other than a blank (tabs and parentheses included).
    std::string_view readWord(const std::size_t max)
    {
        const char * const start = M_pos;
        while (!atEnd() && *M_pos != ' ' && static_cast<std::size_t>(M_pos - start) < max) {
            ++M_pos;
        }
        return std::string_view(start, static_cast<std::size_t>(M_pos - start));
    }

    //! A decimal integer after optional white space and sign; huge values saturate.
    bool readInt(int & value)
    {
        const char * const p = numberStart();
        if (!p) {
            return false;
        }
        const std::from_chars_result r = std::from_chars(p, M_end, value);
        if (r.ec == std::errc::invalid_argument) {
            return false;
        }
        if (r.ec == std::errc::result_out_of_range) {
            value = (*p == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max());
        }
        M_pos = r.ptr;
        return true;
    }

    /*!
      A floating-point number after optional white space, in any form the C library reads
      (sign, exponent, inf, nan). A value beyond the range of a double comes out as the C
      library gives it (infinite or zero) and is flagged.
    */
    NumberRead readDouble(double & value)
    {
        const char * const p = numberStart();
        if (!p) {
            return NumberRead::NONE;
        }
        if (const char * const q = readPlainDecimal(p, value)) {
            M_pos = q;
            return NumberRead::IN_RANGE;
        }
        const std::from_chars_result r = std::from_chars(p, M_end, value);
        if (r.ec == std::errc::invalid_argument) {
            return NumberRead::NONE;
        }
        if (r.ec == std::errc::result_out_of_range) {
            // Rare enough for a copy: the C library knows which way the value overflowed.
            const std::string text(M_pos, r.ptr);
            value = std::strtod(text.c_str(), nullptr);
            M_pos = r.ptr;
            return NumberRead::OUT_OF_RANGE;
        }
        M_pos = r.ptr;
        return NumberRead::IN_RANGE;
    }

private:
    /*!
      Skips white space and a plus sign, which the conversions below do not take; null for
      a plus followed by a minus, which is no number.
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
    const char * readPlainDecimal(const char * p, double & value) const
    {
        static constexpr double POW10[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
            1e11, 1e12, 1e13, 1e14, 1e15 };
        constexpr int MAX_DIGITS = 15;

        const bool negative = (p != M_end && *p == '-');
        if (negative) {
            ++p;
        }
        std::uint64_t mantissa = 0;
        int digits = 0;
        int fraction = 0;
        for (; p != M_end && '0' <= *p && *p <= '9' && digits <= MAX_DIGITS; ++p, ++digits) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        }
        if (p != M_end && *p == '.') {
            ++p;
            for (; p != M_end && '0' <= *p && *p <= '9' && digits <= MAX_DIGITS;
                 ++p, ++digits, ++fraction) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
            }
        }
        if (digits == 0 || digits > MAX_DIGITS
            || (p != M_end && (*p == 'e' || *p == 'E' || ('0' <= *p && *p <= '9')))) {
            return nullptr;
        }
        const double whole = static_cast<double>(mantissa);
        const double magnitude = (fraction == 0 ? whole : whole / POW10[fraction]);
        value = (negative ? -magnitude : magnitude);
        return p;
    }
};

GlobalVisualSensor::GlobalVisualSensor()
    : M_time(-1, 0)
{
    M_players.reserve(MAX_PLAYERS);
}

void GlobalVisualSensor::parse(std::string_view msg, const int version, const GameTime & current)
{
    M_time = current;
    M_players.clear();

    // The server ends each message with a NUL; nothing after one belongs to the message.
    msg = msg.substr(0, msg.find('\0'));

    const bool newer = (version >= 7);
    Reader in(msg);

    // Keyword and time hold no ')'; each of the two goal entries ends with "))".
    bool head_ok = in.skipPast(' ');
    for (int i = 0; head_ok && i < 4; ++i) {
        head_ok = in.skipPast(')');
    }
    if (!head_ok) {
        errorAt(__LINE__) << "***ERROR*** invalide message(1) [" << msg << "]\n";
        return;
    }

    if (!parseBall(in, newer)) {
        return;
    }
    parsePlayers(in, newer);
}

bool GlobalVisualSensor::parseBall(Reader & in, const bool newer)
{
    const char * const start = in.mark();
    in.skipSpace();
    double v[4];
    int n = 0;
    if (in.match(newer ? "((b)" : "((ball)")) {
        while (n < 4 && in.readDouble(v[n]) != NumberRead::NONE) {
            ++n;
        }
    }
    if (n < 4) {
        errorAt(__LINE__) << "***ERROR*** invalide message(2) " << in.from(start) << "]\n";
        return false;
    }
    M_ball.setPos(v[0], v[1]);
    M_ball.setVel(v[2], v[3]);
    if (in.match(")")) {
        in.skipSpace();
    }
    return true;
}

void GlobalVisualSensor::parsePlayers(Reader & in, const bool newer)
{
    // The first team name of this message plays on the left, the second on the right.
    std::string_view first_name;
    std::string_view second_name;

    while (in.skipTo('(')) {
        const char * const entry = in.mark();
        if (M_players.size() >= MAX_PLAYERS) {
            errorAt(__LINE__) << "***ERROR*** invalide message(6) [" << in.from(entry) << "]\n";
            break;
        }

        GlobalPlayerObject player;

        std::string_view name;
        int unum = 0;
        bool id_ok = in.match(newer ? "((p" : "((player");
        if (id_ok) {
            in.skipSpace();
            name = in.readWord(MAX_TEAM_WORD);
            id_ok = !name.empty() && in.readInt(unum);
        }
        if (!id_ok) {
            errorAt(__LINE__) << "***ERROR*** invalide message(3) [" << in.from(entry) << "]\n";
            break;
        }
        in.skipSpace();

        SideID side = NEUTRAL;
        if (name == first_name) {
            side = LEFT;
        } else if (name == second_name) {
            side = RIGHT;
        } else if (first_name.empty()) {
            first_name = name;
            side = LEFT;
        } else if (second_name.empty()) {
            second_name = name;
            side = RIGHT;
        } else {
            errorAt(__LINE__) << "***ERROR*** invalide message(4) [" << in.from(entry) << "]\n";
            break;
        }

        // "g" or "goalie": the goalie mark comes right after the number.
        player.setTeam(side, unum, in.peek() == 'g');
        in.skipPast(')');

        const char * const numbers = in.mark();
        double v[6];
        int n = 0;
        while (n < 6 && in.readDouble(v[n]) != NumberRead::NONE) {
            ++n;
        }
        if (n < 6) {
            errorAt(__LINE__) << "***ERROR*** invalide message(5) [" << in.from(numbers) << "]\n";
            break;
        }
        in.skipSpace();
        player.setPos(v[0], v[1]);
        player.setVel(v[2], v[3]);
        player.setAngle(v[4], v[5]);

        if (newer) {
            readFlags(in, player);
        }
        M_players.push_back(player);

        // Past the entry's own ')' and the message's final one after the last player.
        if (in.peek() == ')') {
            in.advance();
        } else {
            in.skipPast(')');
        }
        while (in.peek() == ')') {
            in.advance();
        }
    }

    // Names seen before a fault count too; the quotes come off, and a name is never replaced.
    if (M_team_name_left.empty() && first_name.size() > 2) {
        M_team_name_left.assign(first_name.substr(1, first_name.size() - 2));
    }
    if (M_team_name_right.empty() && second_name.size() > 2) {
        M_team_name_right.assign(second_name.substr(1, second_name.size() - 2));
    }
}

void GlobalVisualSensor::readFlags(Reader & in, GlobalPlayerObject & player)
{
    while (!in.atEnd() && in.peek() != ')') {
        in.skipSpace();
        switch (in.peek()) {
        case '\0':
        case ')':
            return;
        case 'k':
            player.setKick(true);
            break;
        case 't':
            player.setTackle();
            break;
        case 'f':
            player.setCharged();
            break;
        case 'y':
            player.setCard(YELLOW);
            break;
        case 'r':
            player.setCard(RED);
            break;
        default: {
            // Anything else may only be the pointing direction; otherwise the flags end.
            double dir = 0.0;
            if (in.readDouble(dir) != NumberRead::IN_RANGE || !std::isfinite(dir)) {
                return;
            }
            player.setArm(dir);
            break;
        }
        }
        in.skipWord();
    }
}

std::ostream & GlobalVisualSensor::print(std::ostream & os) const
{
    os << "Coach Visual " << M_time << " ball: " << M_ball.pos() << ' ' << M_ball.vel() << '\n';
    for (const GlobalPlayerObject & p : M_players) {
        p.print(os) << '\n';
    }
    return os << std::flush;
}

} // namespace vorsk
