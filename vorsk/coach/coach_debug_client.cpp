/*
 * Collects debug marks (targets, messages, shapes) and emits them as one text record to a viewer
 * over UDP, to a log file, or to both. connect() and open() each enable one output and set M_on;
 * while M_on is false the add and set methods do nothing. writeAll() finishes a record: toStr()
 * builds it in M_main_buffer, send() and write() both read that buffer, and clear() then empties
 * everything for the next one. close() ends both outputs and stops the collecting.
 */
#include <vorsk/coach/coach_debug_client.h>

#include <vorsk/coach/global_world_model.h>
#include <vorsk/net/udp_socket.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace vorsk {

namespace {

//! Coordinates go to the viewer in millimetres, so records stay short and comparable.
double roundMilli(const double v)
{
    // Scales to whole thousandths, rounds, and scales back: 12.34567 becomes 12345.67, then 12346,
    // then 12.346.
    return std::rint(v / 0.001) * 0.001;
}

} // namespace

std::string coachLogFilePath(
    const std::string & log_dir, const std::string & team_name, const std::string & ext)
{
    // For "/tmp", "VARTEN_base" and ".dcl" this gives "/tmp/VARTEN_base-coach.dcl". An empty
    // directory gets no slash, which would otherwise turn the path into one at the file system
    // root.
    std::string path = log_dir;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += team_name;
    path += "-coach";
    path += ext;
    return path;
}

CoachDebugClient::CoachDebugClient()
    : M_on(false)
    , M_connected(false)
    , M_write_mode(false)
    , M_target_unum(-1)
    , M_target_point(Vector2D::INVALIDATED)
{
    M_main_buffer.reserve(BUFFER_RESERVE);
    M_message.reserve(BUFFER_RESERVE);
    // The add methods stop at MAX_ELEMENTS, and clearing a vector keeps its capacity, so the shape
    // lists never reallocate after this.
    M_lines.reserve(MAX_ELEMENTS);
    M_triangles.reserve(MAX_ELEMENTS);
    M_rectangles.reserve(MAX_ELEMENTS);
    M_circles.reserve(MAX_ELEMENTS);
}

CoachDebugClient::~CoachDebugClient()
{
    close();
}

bool CoachDebugClient::connect(const std::string & hostname, const int port)
{
    M_socket = std::make_shared<UDPSocket>(hostname.c_str(), port);
    // UDP has no handshake, so success here means only that the socket was set up, not that a
    // viewer is listening.
    if (M_socket->fd() != -1) {
        M_on = true;
        M_connected = true;
        return true;
    }

    M_reporter.line("coach_debug_client", Severity::WARNING, ReportStream::OUT)
        << "coach_debug_client " << __LINE__ << ":cannot connect to the debug server host=["
        << hostname << "] port=[" << port << "]";
    // M_on is left as it was, so a log opened earlier goes on receiving records after a failed
    // connection.
    M_socket.reset();
    M_connected = false;
    return false;
}

bool CoachDebugClient::open(const std::string & log_dir, const std::string & teamname)
{
    // Write mode is dropped along with the old log, so a failed reopening below does not leave it
    // set without a file.
    if (M_server_log.is_open()) {
        M_server_log.close();
        M_write_mode = false;
    }

    // Drops error flags left by an earlier use of the stream before the new file is opened; an
    // existing file of that name is emptied.
    M_server_log.clear();
    M_server_log.open(coachLogFilePath(log_dir, teamname, ".dcl"), std::ios::out | std::ios::trunc);
    if (!M_server_log.is_open()) {
        return false;
    }
    M_on = true;
    M_write_mode = true;
    return true;
}

void CoachDebugClient::writeAll(const GlobalWorldModel & world)
{
    writeAll(world.time(), world.ourSide());
}

void CoachDebugClient::writeAll(const GameTime & time, const SideID our_side)
{
    if (!M_on) {
        return;
    }
    toStr(time, our_side);
    if (M_connected) {
        send();
    }
    // The viewer gets a record on every call, the log only when stopped() is 0.
    if (M_write_mode && time.stopped() == 0) {
        write(static_cast<long>(time.cycle()));
    }
    // Has to come last, as both outputs read the buffer it empties.
    clear();
}

void CoachDebugClient::clear()
{
    M_main_buffer.clear();
    M_message.clear();
    M_target_unum = -1;
    M_target_point = Vector2D::INVALIDATED;
    M_lines.clear();
    M_triangles.clear();
    M_rectangles.clear();
    M_circles.clear();
}

void CoachDebugClient::addMessage(const char * msg, ...)
{
    if (!M_on) {
        return;
    }
    // One byte more than the limit, for the terminating NUL that vsnprintf writes.
    char buf[MAX_MESSAGE_LENGTH + 1];
    va_list args;
    va_start(args, msg);
    const int n = std::vsnprintf(buf, sizeof(buf), msg, args);
    va_end(args);
    if (n < 0) {
        return;
    }
    // vsnprintf returns the length the whole text would have had, not what fitted, so it is capped
    // before reading buf. The slash closes each message: "a" and then "b" are stored as "a/b/".
    M_message.append(buf, std::min(static_cast<std::size_t>(n), MAX_MESSAGE_LENGTH));
    M_message += '/';
}

void CoachDebugClient::setTarget(const int unum)
{
    if (M_on) {
        M_target_unum = unum;
    }
}

void CoachDebugClient::setTarget(const Vector2D & point)
{
    if (M_on) {
        M_target_point = point;
    }
}

void CoachDebugClient::addLine(const Vector2D & from, const Vector2D & to)
{
    // Lines past the limit are dropped silently and the earliest ones stay. Each kind of shape has
    // its own count.
    if (M_on && M_lines.size() < MAX_ELEMENTS) {
        M_lines.emplace_back(from, to);
    }
}

void CoachDebugClient::addTriangle(const Triangle2D & tri)
{
    if (M_on && M_triangles.size() < MAX_ELEMENTS) {
        M_triangles.push_back(tri);
    }
}

void CoachDebugClient::addRectangle(const Rect2D & rect)
{
    if (M_on && M_rectangles.size() < MAX_ELEMENTS) {
        M_rectangles.push_back(rect);
    }
}

void CoachDebugClient::addCircle(const Circle2D & circle)
{
    if (M_on && M_circles.size() < MAX_ELEMENTS) {
        M_circles.push_back(circle);
    }
}

void CoachDebugClient::appendf(const char * format, ...)
{
    // Every piece is a few numbers; a longer one (a message) goes through append directly.
    char buf[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    if (n > 0) {
        // A 300-character result returns 300 while buf holds 255 and the NUL, so 255 are appended.
        M_main_buffer.append(buf, std::min(static_cast<std::size_t>(n), sizeof(buf) - 1));
    }
}

void CoachDebugClient::toStr(const GameTime & time, const SideID our_side)
{
    // "%g" writes a double exactly as a text stream does by default (six significant digits).
    M_main_buffer.clear();
    appendf("((debug (format-version 3)) (time %lld)", static_cast<long long>(time.cycle()));
    M_main_buffer += (our_side == LEFT ? " (s l c)" : " (s r c)");

    // -1 marks an unset target, the value the constructor and clear() store.
    if (M_target_unum != -1) {
        appendf(" (target-teammate %d)", M_target_unum);
    }
    // One coordinate equal to ERROR_VALUE is enough to leave the point out.
    if (M_target_point.x != Vector2D::ERROR_VALUE && M_target_point.y != Vector2D::ERROR_VALUE) {
        appendf(" (target-point %g %g)", M_target_point.x, M_target_point.y);
    }
    if (!M_message.empty()) {
        M_main_buffer += " (message \"";
        M_main_buffer += M_message;
        M_main_buffer += "\")";
    }

    for (const Segment2D & l : M_lines) {
        appendf(" (line %g %g %g %g)", roundMilli(l.origin().x), roundMilli(l.origin().y),
            roundMilli(l.terminal().x), roundMilli(l.terminal().y));
    }
    for (const Triangle2D & t : M_triangles) {
        appendf(" (tri %g %g %g %g %g %g)", roundMilli(t.a().x), roundMilli(t.a().y),
            roundMilli(t.b().x), roundMilli(t.b().y), roundMilli(t.c().x), roundMilli(t.c().y));
    }
    for (const Rect2D & r : M_rectangles) {
        // The viewer gets two opposite corners, not a size: left -10, top -5, length 20 and width
        // 10 become "(rect -10 -5 10 5)".
        appendf(" (rect %g %g %g %g)", roundMilli(r.left()), roundMilli(r.top()),
            roundMilli(r.left() + r.size().length()), roundMilli(r.top() + r.size().width()));
    }
    for (const Circle2D & c : M_circles) {
        appendf(" (circle %g %g %g)", roundMilli(c.center().x), roundMilli(c.center().y),
            roundMilli(c.radius()));
    }
    M_main_buffer += ')';
}

void CoachDebugClient::send()
{
    if (!M_connected || !M_socket) {
        return;
    }
    // The viewer expects the record's terminating NUL as part of the datagram.
    if (M_socket->send(M_main_buffer.c_str(), M_main_buffer.size() + 1) == -1) {
        M_reporter.line("coach_debug_client", Severity::ERROR) << "debug server send error";
    }
}

void CoachDebugClient::write(const long & cycle)
{
    if (!M_server_log.is_open()) {
        return;
    }
    char step[64];
    // The format needs four percent signs to print two, so cycle 12 gives "%% step 12". The next
    // record line goes through the stream, where two are written as they are.
    const int n = std::snprintf(step, sizeof(step), "%%%% step %ld\n", cycle);
    M_server_log.write(step, n);
    // std::endl flushes each record, so those already written survive if the program ends
    // abruptly.
    M_server_log << "%% debug [" << M_main_buffer << "]" << std::endl;
}

void CoachDebugClient::close()
{
    if (M_connected) {
        M_socket.reset();
        M_connected = false;
    }
    if (M_server_log.is_open()) {
        M_server_log.flush();
        M_server_log.close();
    }
    // Clearing both flags makes later add, set and writeAll() calls do nothing until connect() or
    // open() succeeds again. The destructor may therefore follow an explicit close() and find
    // nothing left to do.
    M_write_mode = false;
    M_on = false;
}

} // namespace vorsk
