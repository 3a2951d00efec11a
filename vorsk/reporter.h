// The one way the library tells about faults and its own status: every line it would print
// goes to a Reporter, which a coach may replace to route or silence them.
#ifndef VORSK_REPORTER_H
#define VORSK_REPORTER_H

#include <memory>
#include <ostream>
#include <string_view>

namespace vorsk {

//! The standard stream a line goes to when nobody routes it elsewhere.
enum class ReportStream {
    OUT, //!< informational replies and status lines
    ERR, //!< errors and warnings
};

//! How bad the reported event is.
enum class Severity {
    INFO,
    WARNING,
    ERROR,
};

/*!
  One finished report. line_ is its text without the newline that ends it; a few reports
  (the help text, the copyright banner, the logo's limits) span several lines. unit_ names the
  reporting part ("coach_agent", "global_world_model", "param_map", ...), a static string.
  Both views are valid only during Reporter::report(): copy what you keep.
*/
struct Report {
    const char * unit_;
    Severity severity_;
    ReportStream stream_;
    std::string_view line_;
};

/*!
  Receives the library's reports. report() is called on the thread that made the report,
  once per report, and must not throw. The library never takes ownership of a Reporter:
  whoever installs one keeps it alive while it is installed.
*/
class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void report(const Report & report) = 0;
};

/*!
  Writes each report to its standard stream followed by a newline and flushes it: exactly
  the bytes and order the library printed before reports existed.
*/
class StandardStreamReporter : public Reporter {
public:
    void report(const Report & report) override;
};

/*!
  The process-wide reporter, used by code that has no owner to ask (geometry, the parameter
  sets, the parsers, the codecs, the socket) and by every owner given none. Never null: when
  nothing is installed it is a StandardStreamReporter.
*/
Reporter & processReporter();

/*!
  Installs reporter as the process-wide one, or restores the standard streams with null.
  Returns the one installed before (null when it was the standard one), so that a scope can
  put it back. Not thread-safe: install before other threads report.
*/
Reporter * setProcessReporter(Reporter * reporter);

/*!
  Collects one report piece by piece and hands it over when it goes out of scope, normally
  at the end of the statement that made it:
      ReportLine(processReporter(), "unit", Severity::ERROR) << "bad value " << v;
  The text is built in a buffer the thread reuses, so that once a line of that length has
  been reported, reporting again allocates nothing (a few lines may be built at once; more
  at the same time get buffers of their own). Each line starts with the default formatting.
*/
class ReportLine {
public:
    class Buffer;

private:
    Reporter & M_reporter;
    const char * M_unit;
    Severity M_severity;
    ReportStream M_stream;
    //! The reused buffer, or null once moved from: then the new holder reports the line.
    Buffer * M_buffer;
    //! A buffer of its own when all reused ones are taken.
    std::unique_ptr<Buffer> M_own_buffer;
    std::ostream & text();

public:
    //! Errors and warnings go to ERR, other reports to OUT unless stream says otherwise.
    ReportLine(Reporter & reporter, const char * unit, Severity severity);
    ReportLine(Reporter & reporter, const char * unit, Severity severity, ReportStream stream);
    ~ReportLine();

    ReportLine(ReportLine && other);
    ReportLine(const ReportLine &) = delete;
    ReportLine & operator=(const ReportLine &) = delete;
    ReportLine & operator=(ReportLine &&) = delete;

    //! The stream the line is built in, for printers that take a std::ostream.
    std::ostream & stream() { return text(); }

    template <typename T> ReportLine & operator<<(const T & value)
    {
        text() << value;
        return *this;
    }
    ReportLine & operator<<(std::ostream & (*manip)(std::ostream &))
    {
        text() << manip;
        return *this;
    }
};

/*!
  The reporter a part of the library reports to: the one it was given, or the process-wide
  one (as it is at each report) while it was given none. Does not own what it is given.
*/
class ReporterSlot {
private:
    Reporter * M_reporter = nullptr;

public:
    void set(Reporter * reporter) { M_reporter = reporter; }
    Reporter & get() const { return M_reporter ? *M_reporter : processReporter(); }
    ReportLine line(const char * unit, Severity severity) const
    {
        return ReportLine(get(), unit, severity);
    }
    ReportLine line(const char * unit, Severity severity, ReportStream stream) const
    {
        return ReportLine(get(), unit, severity, stream);
    }
};

//! A ReportLine to the process-wide reporter.
inline ReportLine processReport(const char * unit, const Severity severity)
{
    return ReportLine(processReporter(), unit, severity);
}

//! To the process-wide reporter, what perror(what) prints: what, ": " and errno's text.
void reportErrno(const char * unit, const char * what);

} // namespace vorsk

#endif
