// Per-cycle drawings of the coach for a debug viewer and a debug file.
#ifndef VORSK_COACH_COACH_DEBUG_CLIENT_H
#define VORSK_COACH_COACH_DEBUG_CLIENT_H

#include <vorsk/game_time.h>
#include <vorsk/geom/circle_2d.h>
#include <vorsk/geom/rect_2d.h>
#include <vorsk/geom/segment_2d.h>
#include <vorsk/geom/triangle_2d.h>
#include <vorsk/geom/vector_2d.h>
#include <vorsk/reporter.h>
#include <vorsk/types.h>

#include <cstddef>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vorsk {

class GlobalWorldModel;
class UDPSocket;

/*!
  A log file of the coach: log_dir, a "/" unless log_dir is empty or already ends with
  one, team_name, "-coach" and ext. With an empty log_dir the file is in the working
  directory.
*/
std::string coachLogFilePath(
    const std::string & log_dir, const std::string & team_name, const std::string & ext);

/*!
  Collects a few drawing elements and a text during one decision cycle, renders them with
  the time and side into one record, and at the end of the cycle sends the record to a
  debug viewer over UDP and/or appends it to a debug file; then forgets them.

  Off until connect() or open() succeeds; while off, and beyond MAX_ELEMENTS of a kind,
  additions are dropped silently. Records of stopped cycles are sent but not written to
  the file, so the file holds one record per cycle of the match.
*/
class CoachDebugClient {
public:
    //! Elements of one kind kept per cycle.
    static constexpr std::size_t MAX_ELEMENTS = 50;
    //! Room reserved for the record and the message text.
    static constexpr std::size_t BUFFER_RESERVE = 8192;
    //! One formatted message is cut to this many characters.
    static constexpr std::size_t MAX_MESSAGE_LENGTH = 32767;

private:
    bool M_on;
    bool M_connected;
    std::shared_ptr<UDPSocket> M_socket;
    std::ofstream M_server_log;
    bool M_write_mode;

    std::string M_main_buffer;

    int M_target_unum;
    Vector2D M_target_point;
    std::string M_message;

    std::vector<Segment2D> M_lines;
    std::vector<Triangle2D> M_triangles;
    std::vector<Rect2D> M_rectangles;
    std::vector<Circle2D> M_circles;

    ReporterSlot M_reporter;

public:
    CoachDebugClient();
    ~CoachDebugClient();
    CoachDebugClient(const CoachDebugClient &) = delete;
    CoachDebugClient & operator=(const CoachDebugClient &) = delete;

    //! Where failures are reported; not owned, must outlive the client; null: processReporter().
    void setReporter(Reporter * reporter) { M_reporter.set(reporter); }

    //! Opens a UDP socket to the debug viewer; a failure is a warning report (standard output).
    bool connect(const std::string & hostname, const int port);

    //! Opens (truncates) log_dir/teamname-coach.dcl; false, silently, when it cannot.
    bool open(const std::string & log_dir, const std::string & teamname);

    //! The end of a cycle: renders, sends, writes unless stopped, and clears.
    void writeAll(const GlobalWorldModel & world);
    //! The same for a given time and coach side.
    void writeAll(const GameTime & time, const SideID our_side);

    //! Forgets everything collected in the cycle.
    void clear();

    //! Appends a printf-style message; the messages of a cycle are each followed by "/".
    void addMessage(const char * msg, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    void setTarget(const int unum);
    void setTarget(const Vector2D & point);

    void addLine(const Vector2D & from, const Vector2D & to);
    void addTriangle(const Triangle2D & tri);
    void addTriangle(const Vector2D & a, const Vector2D & b, const Vector2D & c)
    {
        addTriangle(Triangle2D(a, b, c));
    }
    void addRectangle(const Rect2D & rect);
    void addCircle(const Circle2D & circle);
    void addCircle(const Vector2D & center, const double radius)
    {
        addCircle(Circle2D(center, radius));
    }

    bool isOn() const
    {
        return M_on;
    }
    bool isConnected() const
    {
        return M_connected;
    }
    bool isWriteMode() const
    {
        return M_write_mode;
    }

    //! The record built by the last toStr; clear() empties it.
    const std::string & mainBuffer() const
    {
        return M_main_buffer;
    }

    //! Builds the record of the current cycle into mainBuffer().
    void toStr(const GameTime & time, const SideID our_side);

private:
    void send();
    void write(const long & cycle);
    void close();

    void appendf(const char * format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
};

} // namespace vorsk

#endif
