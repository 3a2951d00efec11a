// The text debug log: free text and simple drawings, each tagged with a topic.
#ifndef VORSK_COMMON_LOGGER_H
#define VORSK_COMMON_LOGGER_H

#include <vorsk/game_time.h>
#include <vorsk/geom/angle_deg.h>
#include <vorsk/geom/vector_2d.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace vorsk {

class Circle2D;
class Rect2D;
class Sector2D;
class Triangle2D;

/*!
  Lines are stamped with the attached clock's cycle and the topic level as
  given, collected in memory and written in blocks by flush(). Every add...
  returns at once unless a file is open, one of the level's bits is enabled
  and a clock is attached, so disabled topics cost three tests.

  Drawing colours come in two forms: a name the viewer understands (may be
  null) or red, green and blue components in 0..255. Closed shapes are drawn
  filled when fill is true (upper-case shape letter in the line).

  Texts given (formats, messages, colour names) are read during the call only;
  a null text writes an empty one. Write errors are not reported. Not
  thread-safe: the pending lines and the format buffer are shared by every
  Logger in the process, so a program uses the one dlog.
*/
class Logger {
public:
    static constexpr std::int32_t LEVEL_00 = 0;
    static constexpr std::int32_t LEVEL_01 = 1;
    static constexpr std::int32_t LEVEL_02 = 1 << 1;
    static constexpr std::int32_t LEVEL_03 = 1 << 2;
    static constexpr std::int32_t LEVEL_04 = 1 << 3;
    static constexpr std::int32_t LEVEL_05 = 1 << 4;
    static constexpr std::int32_t LEVEL_06 = 1 << 5;
    static constexpr std::int32_t LEVEL_07 = 1 << 6;
    static constexpr std::int32_t LEVEL_08 = 1 << 7;
    static constexpr std::int32_t LEVEL_09 = 1 << 8;
    static constexpr std::int32_t LEVEL_10 = 1 << 9;
    static constexpr std::int32_t LEVEL_11 = 1 << 10;
    static constexpr std::int32_t LEVEL_12 = 1 << 11;
    static constexpr std::int32_t LEVEL_13 = 1 << 12;
    static constexpr std::int32_t LEVEL_14 = 1 << 13;
    static constexpr std::int32_t LEVEL_15 = 1 << 14;
    static constexpr std::int32_t LEVEL_16 = 1 << 15;
    static constexpr std::int32_t LEVEL_17 = 1 << 16;
    static constexpr std::int32_t LEVEL_18 = 1 << 17;
    static constexpr std::int32_t LEVEL_19 = 1 << 18;
    static constexpr std::int32_t LEVEL_20 = 1 << 19;
    static constexpr std::int32_t LEVEL_21 = 1 << 20;
    static constexpr std::int32_t LEVEL_22 = 1 << 21;
    static constexpr std::int32_t LEVEL_23 = 1 << 22;
    static constexpr std::int32_t LEVEL_24 = 1 << 23;
    static constexpr std::int32_t LEVEL_25 = 1 << 24;
    static constexpr std::int32_t LEVEL_26 = 1 << 25;
    static constexpr std::int32_t LEVEL_27 = 1 << 26;
    static constexpr std::int32_t LEVEL_28 = 1 << 27;
    static constexpr std::int32_t LEVEL_29 = 1 << 28;
    static constexpr std::int32_t LEVEL_30 = 1 << 29;
    static constexpr std::int32_t LEVEL_31 = 1 << 30;
    //! The sign bit.
    static constexpr std::int32_t LEVEL_32 = INT32_MIN;
    static constexpr std::int32_t LEVEL_ANY = -1;

    static constexpr std::int32_t SYSTEM = LEVEL_01;
    static constexpr std::int32_t SENSOR = LEVEL_02;
    static constexpr std::int32_t WORLD = LEVEL_03;
    static constexpr std::int32_t ACTION = LEVEL_04;
    static constexpr std::int32_t INTERCEPT = LEVEL_05;
    static constexpr std::int32_t KICK = LEVEL_06;
    static constexpr std::int32_t HOLD = LEVEL_07;
    static constexpr std::int32_t DRIBBLE = LEVEL_08;
    static constexpr std::int32_t PASS = LEVEL_09;
    static constexpr std::int32_t CROSS = LEVEL_10;
    static constexpr std::int32_t SHOOT = LEVEL_11;
    static constexpr std::int32_t CLEAR = LEVEL_12;
    static constexpr std::int32_t BLOCK = LEVEL_13;
    static constexpr std::int32_t MARK = LEVEL_14;
    static constexpr std::int32_t POSITIONING = LEVEL_15;
    static constexpr std::int32_t ROLE = LEVEL_16;
    static constexpr std::int32_t PLAN = LEVEL_17;
    static constexpr std::int32_t TEAM = LEVEL_18;
    static constexpr std::int32_t COMMUNICATION = LEVEL_19;
    static constexpr std::int32_t ANALYZER = LEVEL_20;
    static constexpr std::int32_t ACTION_CHAIN = LEVEL_21;

private:
    const GameTime * M_time;
    std::FILE * M_fout;
    std::int32_t M_flags;

public:
    Logger();
    ~Logger();

    Logger(const Logger &) = delete;
    Logger & operator=(const Logger &) = delete;

    /*!
      Attaches the clock (also when switching off) and switches the bits of level on or off.
      The logger only points to the clock, which must live while it is attached: its owner
      detaches it (detachClock) before it goes. With no clock attached nothing is logged.
    */
    void setLogFlag(const GameTime * time, std::int32_t level, bool on);
    //! Detaches time if it is the attached clock (otherwise nothing changes); flags are kept.
    void detachClock(const GameTime * time);

    /*!
      Opens (truncates) the file, first flushing and closing one already open; false, with
      no report, when it cannot be opened (then nothing is logged).
    */
    bool open(const std::string & filepath);
    bool isOpen() const { return M_fout != nullptr; }

    //! Whether a line of this level would be written now.
    bool isEnabled(const std::int32_t level) const
    {
        return M_fout && (level & M_flags) != 0 && M_time;
    }

    //! Writes the pending lines to the file; without a file they are dropped.
    void flush();
    //! Drops the pending lines unwritten.
    void clear();

    //! A free text line, printf-style, cut to 2047 characters.
    void addText(std::int32_t level, const char * msg, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;

    void addPoint(std::int32_t level, double x, double y, const char * color);
    void addPoint(std::int32_t level, double x, double y, int r, int g, int b);
    void addPoint(std::int32_t level, const Vector2D & pos, const char * color)
    {
        addPoint(level, pos.x, pos.y, color);
    }
    void addPoint(std::int32_t level, const Vector2D & pos, int r, int g, int b)
    {
        addPoint(level, pos.x, pos.y, r, g, b);
    }

    void addLine(
        std::int32_t level, double x1, double y1, double x2, double y2, const char * color);
    void addLine(
        std::int32_t level, double x1, double y1, double x2, double y2, int r, int g, int b);
    void addLine(
        std::int32_t level, const Vector2D & start, const Vector2D & end, const char * color)
    {
        addLine(level, start.x, start.y, end.x, end.y, color);
    }
    void addLine(
        std::int32_t level, const Vector2D & start, const Vector2D & end, int r, int g, int b)
    {
        addLine(level, start.x, start.y, end.x, end.y, r, g, b);
    }

    //! An arc from start_angle sweeping span_angle degrees towards increasing degree.
    void addArc(std::int32_t level, double x, double y, double radius, const AngleDeg & start_angle,
        double span_angle, const char * color);
    void addArc(std::int32_t level, double x, double y, double radius, const AngleDeg & start_angle,
        double span_angle, int r, int g, int b);
    void addArc(std::int32_t level, const Vector2D & center, double radius,
        const AngleDeg & start_angle, double span_angle, const char * color)
    {
        addArc(level, center.x, center.y, radius, start_angle, span_angle, color);
    }
    void addArc(std::int32_t level, const Vector2D & center, double radius,
        const AngleDeg & start_angle, double span_angle, int r, int g, int b)
    {
        addArc(level, center.x, center.y, radius, start_angle, span_angle, r, g, b);
    }

    void addCircle(std::int32_t level, double x, double y, double radius, const char * color,
        bool fill = false);
    void addCircle(std::int32_t level, double x, double y, double radius, int r, int g, int b,
        bool fill = false);
    void addCircle(std::int32_t level, const Vector2D & center, double radius, const char * color,
        bool fill = false)
    {
        addCircle(level, center.x, center.y, radius, color, fill);
    }
    void addCircle(std::int32_t level, const Vector2D & center, double radius, int r, int g, int b,
        bool fill = false)
    {
        addCircle(level, center.x, center.y, radius, r, g, b, fill);
    }
    void addCircle(
        std::int32_t level, const Circle2D & circle, const char * color, bool fill = false);
    void addCircle(
        std::int32_t level, const Circle2D & circle, int r, int g, int b, bool fill = false);

    void addTriangle(std::int32_t level, double x1, double y1, double x2, double y2, double x3,
        double y3, const char * color, bool fill = false);
    void addTriangle(std::int32_t level, double x1, double y1, double x2, double y2, double x3,
        double y3, int r, int g, int b, bool fill = false);
    void addTriangle(std::int32_t level, const Vector2D & p1, const Vector2D & p2,
        const Vector2D & p3, const char * color, bool fill = false)
    {
        addTriangle(level, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, color, fill);
    }
    void addTriangle(std::int32_t level, const Vector2D & p1, const Vector2D & p2,
        const Vector2D & p3, int r, int g, int b, bool fill = false)
    {
        addTriangle(level, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, r, g, b, fill);
    }
    void addTriangle(
        std::int32_t level, const Triangle2D & tri, const char * color, bool fill = false);
    void addTriangle(
        std::int32_t level, const Triangle2D & tri, int r, int g, int b, bool fill = false);

    //! An axis-aligned rectangle from its corner of smallest x and y and its extents.
    void addRect(std::int32_t level, double left, double top, double length, double width,
        const char * color, bool fill = false);
    void addRect(std::int32_t level, double left, double top, double length, double width, int r,
        int g, int b, bool fill = false);
    void addRect(std::int32_t level, const Rect2D & rect, const char * color, bool fill = false);
    void addRect(std::int32_t level, const Rect2D & rect, int r, int g, int b, bool fill = false);

    //! A ring sector from start_angle sweeping span_angle degrees towards increasing degree.
    void addSector(std::int32_t level, double x, double y, double min_radius, double max_radius,
        const AngleDeg & start_angle, double span_angle, const char * color, bool fill = false);
    void addSector(std::int32_t level, double x, double y, double min_radius, double max_radius,
        const AngleDeg & start_angle, double span_angle, int r, int g, int b, bool fill = false);
    void addSector(std::int32_t level, const Vector2D & center, double min_radius,
        double max_radius, const AngleDeg & start_angle, double span_angle, const char * color,
        bool fill = false)
    {
        addSector(level, center.x, center.y, min_radius, max_radius, start_angle, span_angle, color,
            fill);
    }
    void addSector(std::int32_t level, const Vector2D & center, double min_radius,
        double max_radius, const AngleDeg & start_angle, double span_angle, int r, int g, int b,
        bool fill = false)
    {
        addSector(level, center.x, center.y, min_radius, max_radius, start_angle, span_angle, r, g,
            b, fill);
    }
    void addSector(
        std::int32_t level, const Sector2D & sector, const char * color, bool fill = false);
    void addSector(
        std::int32_t level, const Sector2D & sector, int r, int g, int b, bool fill = false);

    //! A text placed at a point.
    void addMessage(std::int32_t level, double x, double y, const char * msg, const char * color);
    void addMessage(std::int32_t level, double x, double y, const char * msg, int r, int g, int b);
    void addMessage(std::int32_t level, const Vector2D & pos, const char * msg, const char * color)
    {
        addMessage(level, pos.x, pos.y, msg, color);
    }
    void addMessage(std::int32_t level, const Vector2D & pos, const char * msg, int r, int g, int b)
    {
        addMessage(level, pos.x, pos.y, msg, r, g, b);
    }

private:
    std::int64_t cycle() const
    {
        return M_time->cycle();
    }
};

//! The process-wide debug log.
extern Logger dlog;

} // namespace vorsk

#endif
