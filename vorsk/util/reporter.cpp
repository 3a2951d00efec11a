/*
 * Collects a report as streamed text and passes the finished line to a reporter when the
 * ReportLine holding it is destroyed. The text sits in one of a few reused per-thread buffers, or
 * in a heap buffer owned by the line when those are taken. Reports go to the installed process
 * reporter, or to the standard streams while none is set.
 */
#include <vorsk/reporter.h>

#include <vorsk/util/reused_text_buf.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

namespace vorsk {

namespace {

// Not owned: nothing here deletes it, so an installed reporter must outlive its use.
Reporter * g_process_reporter = nullptr;

StandardStreamReporter & standardReporter()
{
    static StandardStreamReporter s_standard;
    return s_standard;
}

} // namespace

void StandardStreamReporter::report(const Report & report)
{
    std::ostream & os = (report.stream_ == ReportStream::OUT ? std::cout : std::cerr);
    os << report.line_ << std::endl;
}

Reporter & processReporter()
{
    return g_process_reporter ? *g_process_reporter : standardReporter();
}

Reporter * setProcessReporter(Reporter * reporter)
{
    // Returning the old pointer lets a caller put it back later; passing null restores the
    // standard streams.
    Reporter * const before = g_process_reporter;
    g_process_reporter = reporter;
    return before;
}

//! A reused text and its stream, and whether a line holds them now.
class ReportLine::Buffer {
private:
    ReusedTextBuf M_text;
    std::ostream M_stream;

public:
    bool in_use_ = false;

    Buffer()
        : M_stream(&M_text)
    {
    }

    //! Empties the text and puts the default formatting back.
    void start()
    {
        M_text.reset();
        // An error state left by the last line would make the stream drop all further output.
        M_stream.clear();
        M_stream.flags(std::ios_base::dec | std::ios_base::skipws);
        M_stream.precision(6);
        M_stream.width(0);
        M_stream.fill(' ');
    }

    std::ostream & stream() { return M_stream; }
    const std::string & text() const { return M_text.text(); }
};

namespace {

//! Lines built at the same time on one thread: a report made while building another.
constexpr std::size_t REUSED_BUFFERS = 4;

ReportLine::Buffer * freeBuffer()
{
    // Each thread has its own array, so the in_use_ flags need no lock as long as a line ends on
    // the thread that began it.
    thread_local std::array<ReportLine::Buffer, REUSED_BUFFERS> s_buffers;
    for (ReportLine::Buffer & b : s_buffers) {
        if (!b.in_use_) {
            b.in_use_ = true;
            return &b;
        }
    }
    return nullptr;
}

} // namespace

ReportLine::ReportLine(Reporter & reporter, const char * unit, const Severity severity)
    : ReportLine(reporter, unit, severity,
        severity == Severity::INFO ? ReportStream::OUT : ReportStream::ERR)
{
}

ReportLine::ReportLine(
    Reporter & reporter, const char * unit, const Severity severity, const ReportStream stream)
    : M_reporter(reporter)
    , M_unit(unit)
    , M_severity(severity)
    , M_stream(stream)
    , M_buffer(freeBuffer())
{
    // With four lines already open on this thread, the fifth gets its own buffer.
    if (!M_buffer) {
        M_own_buffer = std::make_unique<Buffer>();
        M_buffer = M_own_buffer.get();
        M_buffer->in_use_ = true;
    }
    M_buffer->start();
}

ReportLine::ReportLine(ReportLine && other)
    : M_reporter(other.M_reporter)
    , M_unit(other.M_unit)
    , M_severity(other.M_severity)
    , M_stream(other.M_stream)
    , M_buffer(other.M_buffer)
    , M_own_buffer(std::move(other.M_own_buffer))
{
    // The moved-from line must not report, so that the text goes out once.
    other.M_buffer = nullptr;
}

ReportLine::~ReportLine()
{
    if (!M_buffer) {
        return;
    }
    M_reporter.report(Report { M_unit, M_severity, M_stream, M_buffer->text() });
    // Released only after report() returns: a line built inside it takes another buffer and leaves
    // this text intact.
    M_buffer->in_use_ = false;
}

std::ostream & ReportLine::text()
{
    return M_buffer->stream();
}

void reportErrno(const char * unit, const char * what)
{
    // Saved first, because building the line may itself change errno.
    const int err = errno;
    processReport(unit, Severity::ERROR) << what << ": " << std::strerror(err);
}

} // namespace vorsk
