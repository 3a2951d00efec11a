// Reporters that keep what the library reports, so that tests assert reports, not streams.
#ifndef VORSK_TESTS_SUPPORT_REPORT_CAPTURE_H
#define VORSK_TESTS_SUPPORT_REPORT_CAPTURE_H

#include <vorsk/reporter.h>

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
};

//! Keeps every report it is given, in order.
class CaptureReporter : public vorsk::Reporter {
private:
    std::vector<CapturedReport> M_reports;

public:
    void report(const vorsk::Report & report) override;

    const std::vector<CapturedReport> & reports() const { return M_reports; }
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

#endif
