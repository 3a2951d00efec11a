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

/*!
  While it lives, what code without an owner and agents given no reporter of their own
  report for the standard output goes nowhere (a banner, a start line); everything else goes
  on to the process-wide reporter installed before.
*/
class ProcessOutputHidden : public vorsk::Reporter {
private:
    vorsk::Reporter & M_next;
    vorsk::Reporter * const M_saved;

public:
    ProcessOutputHidden();
    ~ProcessOutputHidden() override;
    ProcessOutputHidden(const ProcessOutputHidden &) = delete;
    ProcessOutputHidden & operator=(const ProcessOutputHidden &) = delete;

    void report(const vorsk::Report & report) override;
};

/*!
  What the library reports on each standard stream while it is on, asked as a capture of
  the streams is asked: on from construction, start() forgets what was kept and starts
  again, stop() ends it. It keeps the reports of code without an owner and of every agent
  given no reporter of its own, in order, and lets nothing reach the streams.
*/
class ReportedOutput {
private:
    CaptureReporter M_capture;
    vorsk::Reporter * M_saved = nullptr;
    bool M_on = false;

    std::string lines(vorsk::ReportStream stream) const;

public:
    ReportedOutput() { start(); }
    ~ReportedOutput() { stop(); }
    ReportedOutput(const ReportedOutput &) = delete;
    ReportedOutput & operator=(const ReportedOutput &) = delete;

    void start();
    void stop();
    //! The lines reported for the standard output, each with a newline.
    std::string out() const { return lines(vorsk::ReportStream::OUT); }
    //! The lines reported for the standard error, each with a newline.
    std::string err() const { return lines(vorsk::ReportStream::ERR); }
    const Reports & reports() const { return M_capture.reports(); }
};

} // namespace vorsk_test

namespace vorsk {

//! How a failed comparison shows a report's tags (found by gtest in the tags' namespace).
void PrintTo(Severity severity, std::ostream * os);
void PrintTo(ReportStream stream, std::ostream * os);

} // namespace vorsk

#endif
