/*
 * Turns text and drawing calls into lines gathered in one pending string, which flush() writes to
 * the open file. A call first passes isEnabled(), then the start of its line is built in a Header
 * and the line is appended whole, ending in a newline. The cycle is read through the attached
 * clock, so it may be asked for only after isEnabled() has found one. Only addText() looks at how
 * much is pending: drawings gather until a later text passes the limit, or until flush(), open()
 * or the destructor writes them.
 */
#include <vorsk/common/logger.h>

#include <vorsk/geom/circle_2d.h>
#include <vorsk/geom/rect_2d.h>
#include <vorsk/geom/sector_2d.h>
#include <vorsk/geom/triangle_2d.h>

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <initializer_list>

namespace vorsk {

namespace {

//! Free text pushing the pending lines past this many characters is written at once.
constexpr std::size_t FLUSH_SIZE = 24576;
// Leaves 8192 characters above FLUSH_SIZE. A text line takes at most 127 + 2047 + 1, so the one
// that passes the limit still fits without reallocation, unless drawings have piled up in between.
constexpr std::size_t PENDING_RESERVE = 32768;
constexpr std::size_t FORMAT_SIZE = 2048;
constexpr std::size_t HEADER_SIZE = 128;

// Shared by every Logger (there is only dlog). Defined before dlog so that they
// outlive it: its destructor still writes the pending lines.
std::string s_pending_text;
char s_format_buffer[FORMAT_SIZE];

//! The start of a line, built piece by piece and cut at HEADER_SIZE - 1 characters.
class Header {
private:
    char M_buf[HEADER_SIZE];
    // Characters held, without the NUL; never more than HEADER_SIZE - 1, so M_buf + M_len is
    // always a valid place to write.
    std::size_t M_len = 0;

public:
    Header() { M_buf[0] = '\0'; }

#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    void
    print(const char * format, ...)
    {
        // At 127 characters only the NUL's place is left, so further pieces are dropped whole.
        if (M_len + 1 >= HEADER_SIZE) {
            return;
        }
        va_list args;
        va_start(args, format);
        // The return value is the length the piece needed, not what was stored. With 120
        // characters held and a piece of 20, it returns 20 though only 7 fit; the minimum below
        // then sets the length to 127 instead of 140.
        const int n = std::vsnprintf(M_buf + M_len, HEADER_SIZE - M_len, format, args);
        va_end(args);
        if (n > 0) {
            M_len = std::min(M_len + static_cast<std::size_t>(n), HEADER_SIZE - 1);
        }
    }

    void appendTo(std::string & out) const
    {
        out.append(M_buf, M_len);
    }
};

//! A drawing colour: a viewer's colour name (may be null) or red, green and blue.
struct Colour {
    // Borrowed from the caller and copied into the pending text before the add call returns.
    const char * name_;
    // Chooses the form: when true the components count and the name is ignored, otherwise the
    // reverse.
    bool rgb_;
    int r_;
    int g_;
    int b_;
};

Colour named(const char * name)
{
    return Colour { name, false, 0, 0, 0 };
}

Colour rgb(const int r, const int g, const int b)
{
    return Colour { nullptr, true, r, g, b };
}

char shapeLetter(const char letter, const bool fill)
{
    // Works for lower-case letters only: 'c' is 2 past 'a' and becomes 'C', 2 past 'A'.
    return fill ? static_cast<char>(letter - 'a' + 'A') : letter;
}

/*!
  "<cycle> <level> <letter>", each value with four decimals, then either
  " #rrggbb" inside the header or a blank followed by the colour name, which
  is not cut.
*/
void appendShape(const std::int64_t cycle, const std::int32_t level, const char letter,
    const std::initializer_list<double> values, const Colour & colour)
{
    // A filled circle at (1, 2) of radius 3 in red, level 4, cycle 100, gives "100 4 C 1.0000
    // 2.0000 3.0000 #ff0000"; by name the line ends in " red" instead.
    Header header;
    header.print("%" PRId64 " %d %c", cycle, static_cast<int>(level), letter);
    // A value such as -52.5000 takes nine characters with its blank, so six of them leave ample
    // room. Very large magnitudes can fill the header, and then the later values and a hex colour
    // are cut.
    for (const double v : values) {
        header.print(" %.4f", v);
    }
    if (colour.rgb_) {
        header.print(" #%02x%02x%02x", colour.r_, colour.g_, colour.b_);
    } else {
        // Written for a null name too, so such a line ends in a blank.
        header.print(" ");
    }
    header.appendTo(s_pending_text);
    if (!colour.rgb_ && colour.name_) {
        s_pending_text += colour.name_;
    }
    s_pending_text += '\n';
}

void appendMessage(const std::int64_t cycle, const std::int32_t level, const double x,
    const double y, const char * msg, const Colour & colour)
{
    // The colour comes before the text, as in "(c red) hello", because the text runs to the end of
    // the line. With a null name the whole group is left out. Only the part up to the position is
    // subject to the header's limit; the message itself is not cut.
    Header header;
    header.print("%" PRId64 " %d m %.4f %.4f ", cycle, static_cast<int>(level), x, y);
    header.appendTo(s_pending_text);
    if (colour.rgb_) {
        char hex[8];
        // Seven characters and the NUL fill the buffer exactly for components in 0..255; %02x pads
        // to two digits but does not limit to two.
        std::snprintf(hex, sizeof(hex), "#%02x%02x%02x", colour.r_, colour.g_, colour.b_);
        s_pending_text += "(c ";
        s_pending_text += hex;
        s_pending_text += ") ";
    } else if (colour.name_) {
        s_pending_text += "(c ";
        s_pending_text += colour.name_;
        s_pending_text += ") ";
    }
    if (msg) {
        s_pending_text += msg;
    }
    s_pending_text += '\n';
}

} // namespace

Logger dlog;

Logger::Logger()
    : M_time(nullptr)
    , M_fout(nullptr)
    , M_flags(0)
{
    // Uses the shared string at construction already, so that string must be defined above dlog
    // for this end of its life as well.
    s_pending_text.reserve(PENDING_RESERVE);
    s_format_buffer[0] = '\0';
}

Logger::~Logger()
{
    // Lines got their cycle when they were added, so writing them here does not touch the clock,
    // which may be gone by now.
    if (M_fout) {
        flush();
        std::fclose(M_fout);
        M_fout = nullptr;
    }
}

void Logger::setLogFlag(const GameTime * time, const std::int32_t level, const bool on)
{
    // Replaced on every call, so the last clock given serves all topics, and a null one silences
    // the log although the flags stay set.
    M_time = time;
    if (on) {
        // Levels are bit masks and may be combined: switching on 6 and then off 2 leaves 4.
        // LEVEL_ANY has every bit set and so switches all topics at once.
        M_flags |= level;
    } else {
        M_flags &= ~level;
    }
}

void Logger::detachClock(const GameTime * time)
{
    // An owner going away late must not cut off a clock that another has attached since.
    if (M_time == time) {
        M_time = nullptr;
    }
}

bool Logger::open(const std::string & filepath)
{
    // The pending lines belong to the old file, so they are written before it is closed. Flags and
    // clock are kept, and logging goes on in the new file with the same topics.
    if (M_fout) {
        flush();
        std::fclose(M_fout);
    }
    // On failure this stores null over the pointer just closed, which turns isEnabled() false and
    // keeps the destructor from closing the old file twice.
    M_fout = std::fopen(filepath.c_str(), "w");
    return isOpen();
}

void Logger::flush()
{
    if (M_fout && !s_pending_text.empty()) {
        std::fwrite(s_pending_text.data(), 1, s_pending_text.size(), M_fout);
        // Hands the block on from the stdio buffer, so a later crash loses only the lines still
        // pending.
        std::fflush(M_fout);
    }
    s_pending_text.clear();
}

void Logger::clear()
{
    s_pending_text.clear();
}

void Logger::addText(const std::int32_t level, const char * msg, ...)
{
    // Tested before any formatting, so a disabled topic pays only for the evaluation of its
    // arguments.
    if (!isEnabled(level)) {
        return;
    }

    // Emptied first, since the buffer still holds the previous text and a null msg would repeat
    // it.
    s_format_buffer[0] = '\0';
    if (msg) {
        va_list args;
        va_start(args, msg);
        // Negative means a formatting error, and what was stored so far is discarded. A text that
        // is too long returns a large positive number and is kept, cut.
        if (std::vsnprintf(s_format_buffer, FORMAT_SIZE, msg, args) < 0) {
            s_format_buffer[0] = '\0';
        }
        va_end(args);
    }

    Header header;
    // Upper-case M marks free text; lower-case m is a message placed at a point.
    header.print("%" PRId64 " %d M ", cycle(), static_cast<int>(level));
    header.appendTo(s_pending_text);
    // Added outside the header, which would cut it at 127 characters. A newline inside the text is
    // kept, and what follows it stands on a line without cycle and level.
    s_pending_text += s_format_buffer;
    s_pending_text += '\n';

    // Writes the drawings gathered before this text too, in the order they were added.
    if (s_pending_text.size() > FLUSH_SIZE) {
        flush();
    }
}

void Logger::addPoint(const std::int32_t level, const double x, const double y, const char * color)
{
    if (isEnabled(level)) {
        appendShape(cycle(), level, 'p', { x, y }, named(color));
    }
}

void Logger::addPoint(
    const std::int32_t level, const double x, const double y, const int r, const int g, const int b)
{
    if (isEnabled(level)) {
        appendShape(cycle(), level, 'p', { x, y }, rgb(r, g, b));
    }
}

void Logger::addLine(const std::int32_t level, const double x1, const double y1, const double x2,
    const double y2, const char * color)
{
    if (isEnabled(level)) {
        appendShape(cycle(), level, 'l', { x1, y1, x2, y2 }, named(color));
    }
}

void Logger::addLine(const std::int32_t level, const double x1, const double y1, const double x2,
    const double y2, const int r, const int g, const int b)
{
    if (isEnabled(level)) {
        appendShape(cycle(), level, 'l', { x1, y1, x2, y2 }, rgb(r, g, b));
    }
}

void Logger::addArc(const std::int32_t level, const double x, const double y, const double radius,
    const AngleDeg & start_angle, const double span_angle, const char * color)
{
    if (isEnabled(level)) {
        // The angles go out in degrees: the start first, then the sweep, not the end angle.
        appendShape(
            cycle(), level, 'a', { x, y, radius, start_angle.degree(), span_angle }, named(color));
    }
}

void Logger::addArc(const std::int32_t level, const double x, const double y, const double radius,
    const AngleDeg & start_angle, const double span_angle, const int r, const int g, const int b)
{
    if (isEnabled(level)) {
        appendShape(
            cycle(), level, 'a', { x, y, radius, start_angle.degree(), span_angle }, rgb(r, g, b));
    }
}

void Logger::addCircle(const std::int32_t level, const double x, const double y,
    const double radius, const char * color, const bool fill)
{
    if (isEnabled(level)) {
        appendShape(cycle(), level, shapeLetter('c', fill), { x, y, radius }, named(color));
    }
}

void Logger::addCircle(const std::int32_t level, const double x, const double y,
    const double radius, const int r, const int g, const int b, const bool fill)
{
    if (isEnabled(level)) {
        appendShape(cycle(), level, shapeLetter('c', fill), { x, y, radius }, rgb(r, g, b));
    }
}

// The overloads taking a geometry object do not test the level themselves; the one they call does,
// so a disabled topic still costs the getters.
void Logger::addCircle(
    const std::int32_t level, const Circle2D & circle, const char * color, const bool fill)
{
    addCircle(level, circle.center().x, circle.center().y, circle.radius(), color, fill);
}

void Logger::addCircle(const std::int32_t level, const Circle2D & circle, const int r, const int g,
    const int b, const bool fill)
{
    addCircle(level, circle.center().x, circle.center().y, circle.radius(), r, g, b, fill);
}

void Logger::addTriangle(const std::int32_t level, const double x1, const double y1,
    const double x2, const double y2, const double x3, const double y3, const char * color,
    const bool fill)
{
    if (isEnabled(level)) {
        appendShape(
            cycle(), level, shapeLetter('t', fill), { x1, y1, x2, y2, x3, y3 }, named(color));
    }
}

void Logger::addTriangle(const std::int32_t level, const double x1, const double y1,
    const double x2, const double y2, const double x3, const double y3, const int r, const int g,
    const int b, const bool fill)
{
    if (isEnabled(level)) {
        appendShape(
            cycle(), level, shapeLetter('t', fill), { x1, y1, x2, y2, x3, y3 }, rgb(r, g, b));
    }
}

void Logger::addTriangle(
    const std::int32_t level, const Triangle2D & tri, const char * color, const bool fill)
{
    addTriangle(level, tri.a(), tri.b(), tri.c(), color, fill);
}

void Logger::addTriangle(const std::int32_t level, const Triangle2D & tri, const int r, const int g,
    const int b, const bool fill)
{
    addTriangle(level, tri.a(), tri.b(), tri.c(), r, g, b, fill);
}

// The line carries the extents, not the opposite corner: left 10, top 5, length 20, width 8 gives
// "10.0000 5.0000 20.0000 8.0000".
void Logger::addRect(const std::int32_t level, const double left, const double top,
    const double length, const double width, const char * color, const bool fill)
{
    if (isEnabled(level)) {
        appendShape(
            cycle(), level, shapeLetter('r', fill), { left, top, length, width }, named(color));
    }
}

void Logger::addRect(const std::int32_t level, const double left, const double top,
    const double length, const double width, const int r, const int g, const int b, const bool fill)
{
    if (isEnabled(level)) {
        appendShape(
            cycle(), level, shapeLetter('r', fill), { left, top, length, width }, rgb(r, g, b));
    }
}

void Logger::addRect(
    const std::int32_t level, const Rect2D & rect, const char * color, const bool fill)
{
    addRect(level, rect.left(), rect.top(), rect.size().length(), rect.size().width(), color, fill);
}

void Logger::addRect(const std::int32_t level, const Rect2D & rect, const int r, const int g,
    const int b, const bool fill)
{
    addRect(
        level, rect.left(), rect.top(), rect.size().length(), rect.size().width(), r, g, b, fill);
}

// Six values in this order: centre, inner radius, outer radius, start angle, sweep.
void Logger::addSector(const std::int32_t level, const double x, const double y,
    const double min_radius, const double max_radius, const AngleDeg & start_angle,
    const double span_angle, const char * color, const bool fill)
{
    if (isEnabled(level)) {
        appendShape(cycle(), level, shapeLetter('s', fill),
            { x, y, min_radius, max_radius, start_angle.degree(), span_angle }, named(color));
    }
}

void Logger::addSector(const std::int32_t level, const double x, const double y,
    const double min_radius, const double max_radius, const AngleDeg & start_angle,
    const double span_angle, const int r, const int g, const int b, const bool fill)
{
    if (isEnabled(level)) {
        appendShape(cycle(), level, shapeLetter('s', fill),
            { x, y, min_radius, max_radius, start_angle.degree(), span_angle }, rgb(r, g, b));
    }
}

void Logger::addSector(
    const std::int32_t level, const Sector2D & sector, const char * color, const bool fill)
{
    addSector(level, sector.center(), sector.radiusMin(), sector.radiusMax(),
        sector.angleLeftStart(), sector.spanDegree(), color, fill);
}

void Logger::addSector(const std::int32_t level, const Sector2D & sector, const int r, const int g,
    const int b, const bool fill)
{
    addSector(level, sector.center(), sector.radiusMin(), sector.radiusMax(),
        sector.angleLeftStart(), sector.spanDegree(), r, g, b, fill);
}

// Unlike in addText(), msg is no format: a percent sign is written as it stands. A null msg still
// gives a line with its position and colour.
void Logger::addMessage(
    const std::int32_t level, const double x, const double y, const char * msg, const char * color)
{
    if (isEnabled(level)) {
        appendMessage(cycle(), level, x, y, msg, named(color));
    }
}

void Logger::addMessage(const std::int32_t level, const double x, const double y, const char * msg,
    const int r, const int g, const int b)
{
    if (isEnabled(level)) {
        appendMessage(cycle(), level, x, y, msg, rgb(r, g, b));
    }
}

} // namespace vorsk
