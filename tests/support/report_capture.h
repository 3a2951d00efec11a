// Reporters that keep what the library reports, so that tests assert reports, not streams.
#ifndef VORSK_TESTS_SUPPORT_REPORT_CAPTURE_H
#define VORSK_TESTS_SUPPORT_REPORT_CAPTURE_H

#include <vorsk/reporter.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vorsk_test {

//! One kept report, copied out of the reporter's call.
struct CapturedReport {
    std::string unit_;
    vorsk::Severity severity_;
    vorsk::ReportStream stream_;
    std::string line_;

    bool operator==(const CapturedReport & other) const;
    bool operator!=(const CapturedReport & other) const { return !(*this == other); }
};

using Reports = std::vector<CapturedReport>;

//! "unit ERROR err [line]": how a failed comparison shows a report, with every tag.
std::ostream & operator<<(std::ostream & os, const CapturedReport & report);

//! The report a test expects, on the stream ReportLine picks for the severity.
CapturedReport errorReport(std::string unit, std::string line);
CapturedReport warningReport(std::string unit, std::string line);
//! Error reports of one unit, one a line.
Reports errorReports(const std::string & unit, const std::vector<std::string> & lines);

/*!
  The reports with the source line number some units write after their name
  ("param_map:123 ...", "team_graphic 93: ...", "audio_codec: 88 ...") shown as "#", so
  that a test compares the rest exactly. A report without such a number stays as it is.
*/
Reports maskSourceLines(Reports reports);

//! Keeps every report it is given, in order.
class CaptureReporter : public vorsk::Reporter {
private:
    Reports M_reports;

public:
    void report(const vorsk::Report & report) override;

    const Reports & reports() const { return M_reports; }
    //! The reports so far, forgotten here: each step of a test sees only its own.
    Reports take();
    //! The reports' lines, each with a newline: what the standard reporter would have written.
    std::string text() const;
    //! The units that reported, in order, one entry per report.
    std::vector<std::string> units() const;
    //! Whether some report's line contains part.
    bool contains(std::string_view part) const;
    void clear() { M_reports.clear(); }
};

//! A CaptureReporter installed as the process-wide reporter while it lives.
class ProcessReportCapture : public CaptureReporter {
private:
    vorsk::Reporter * const M_saved;

public:
    ProcessReportCapture();
    ~ProcessReportCapture() override;
    ProcessReportCapture(const ProcessReportCapture &) = delete;
    ProcessReportCapture & operator=(const ProcessReportCapture &) = delete;
};

} // namespace vorsk_test

namespace vorsk {

//! How a failed comparison shows a report's tags (found by gtest in the tags' namespace).
void PrintTo(Severity severity, std::ostream * os);
void PrintTo(ReportStream stream, std::ostream * os);

} // namespace vorsk

#endif
