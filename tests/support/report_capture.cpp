/*
 * Copies reports into values of their own, so that tests can compare them after the reporting call
 * has returned. One capture is handed over as a plain reporter; the others install themselves
 * process-wide and put the saved reporter back at their end, so nested ones have to end in reverse
 * order of their start. The builders and the masking of line numbers prepare the two sides of a
 * comparison.
 */
#include <support/report_capture.h>

#include <cctype>
#include <utility>

namespace vorsk_test {

namespace {

const char * severityName(const vorsk::Severity severity)
{
    switch (severity) {
    case vorsk::Severity::INFO:
        return "INFO";
    case vorsk::Severity::WARNING:
        return "WARNING";
    case vorsk::Severity::ERROR:
        return "ERROR";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

const char * streamName(const vorsk::ReportStream stream)
{
    return stream == vorsk::ReportStream::OUT ? "out" : "err";
}

CapturedReport expected(std::string unit, const vorsk::Severity severity, std::string line)
{
    // As ReportLine decides when no stream is named.
    const vorsk::ReportStream stream
        = severity == vorsk::Severity::INFO ? vorsk::ReportStream::OUT : vorsk::ReportStream::ERR;
    return { std::move(unit), severity, stream, std::move(line) };
}

//! line with the digits after "unit", "unit:", "unit " or "unit: " shown as "#".
std::string maskSourceLine(const std::string & unit, std::string line)
{
    if (line.compare(0, unit.size(), unit) != 0) {
        return line;
    }
    std::size_t at = unit.size();
    if (at < line.size() && line[at] == ':') {
        ++at;
    }
    if (at < line.size() && line[at] == ' ') {
        ++at;
    }
    std::size_t end = at;
    // The cast is needed because isdigit() is undefined for a negative char, which a byte above
    // 127 may be.
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) {
        ++end;
    }
    // With unit "param_map" and line "param_map:123 x", at goes from 9 to 10 past the colon and
    // end stops at 13, giving "param_map:# x". Without digits end equals at and the line is
    // returned whole.
    return end == at ? line : line.replace(at, end - at, "#");
}

} // namespace

bool CapturedReport::operator==(const CapturedReport & other) const
{
    return unit_ == other.unit_ && severity_ == other.severity_ && stream_ == other.stream_
        && line_ == other.line_;
}

std::ostream & operator<<(std::ostream & os, const CapturedReport & report)
{
    return os << report.unit_ << ' ' << severityName(report.severity_) << ' '
              << streamName(report.stream_) << " [" << report.line_ << ']';
}

CapturedReport errorReport(std::string unit, std::string line)
{
    return expected(std::move(unit), vorsk::Severity::ERROR, std::move(line));
}

CapturedReport warningReport(std::string unit, std::string line)
{
    return expected(std::move(unit), vorsk::Severity::WARNING, std::move(line));
}

Reports errorReports(const std::string & unit, const std::vector<std::string> & lines)
{
    Reports reports;
    for (const std::string & line : lines) {
        reports.push_back(errorReport(unit, line));
    }
    return reports;
}

Reports maskSourceLines(Reports reports)
{
    for (CapturedReport & r : reports) {
        r.line_ = maskSourceLine(r.unit_, std::move(r.line_));
    }
    return reports;
}

void CaptureReporter::report(const vorsk::Report & report)
{
    // The line gets a string of its own because the kept report outlives this call.
    M_reports.push_back(
        { report.unit_, report.severity_, report.stream_, std::string(report.line_) });
}

Reports CaptureReporter::take()
{
    Reports taken;
    // The swap hands over the kept reports without copying them and leaves the member empty for
    // the next step.
    taken.swap(M_reports);
    return taken;
}

std::string CaptureReporter::text() const
{
    std::string all;
    for (const CapturedReport & r : M_reports) {
        all += r.line_;
        all += '\n';
    }
    return all;
}

std::vector<std::string> CaptureReporter::units() const
{
    std::vector<std::string> names;
    for (const CapturedReport & r : M_reports) {
        names.push_back(r.unit_);
    }
    return names;
}

bool CaptureReporter::contains(const std::string_view part) const
{
    // An empty part is found in the first report's line, so the answer is then whether anything
    // was reported at all.
    for (const CapturedReport & r : M_reports) {
        if (r.line_.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

ProcessReportCapture::ProcessReportCapture()
    : M_saved(vorsk::setProcessReporter(this))
{
}

ProcessReportCapture::~ProcessReportCapture()
{
    vorsk::setProcessReporter(M_saved);
}

// M_next has to be read before this object is installed, and the members are declared in that
// order. The other way round it would refer to this object, and report() would call itself without
// end.
ProcessOutputHidden::ProcessOutputHidden()
    : M_next(vorsk::processReporter())
    , M_saved(vorsk::setProcessReporter(this))
{
}

ProcessOutputHidden::~ProcessOutputHidden()
{
    vorsk::setProcessReporter(M_saved);
}

void ProcessOutputHidden::report(const vorsk::Report & report)
{
    // The stream decides, not the severity: an INFO report sent to the error stream is still
    // passed on.
    if (report.stream_ != vorsk::ReportStream::OUT) {
        M_next.report(report);
    }
}

void ReportedOutput::start()
{
    // A running capture ends first. Otherwise M_saved would become M_capture itself, and stop()
    // could no longer bring back the reporter from before.
    stop();
    M_capture.clear();
    M_saved = vorsk::setProcessReporter(&M_capture);
    M_on = true;
}

void ReportedOutput::stop()
{
    // The flag lets the destructor follow an explicit stop() without installing the saved reporter
    // a second time. The kept reports stay readable after the stop.
    if (M_on) {
        vorsk::setProcessReporter(M_saved);
        M_on = false;
    }
}

std::string ReportedOutput::lines(const vorsk::ReportStream stream) const
{
    std::string text;
    for (const CapturedReport & r : M_capture.reports()) {
        if (r.stream_ == stream) {
            text += r.line_;
            text += '\n';
        }
    }
    return text;
}

} // namespace vorsk_test

namespace vorsk {

void PrintTo(const Severity severity, std::ostream * os)
{
    *os << vorsk_test::severityName(severity);
}

void PrintTo(const ReportStream stream, std::ostream * os)
{
    *os << vorsk_test::streamName(stream);
}

} // namespace vorsk
