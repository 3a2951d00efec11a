#include <support/report_capture.h>

namespace vorsk_test {

void CaptureReporter::report(const vorsk::Report & report)
{
    M_reports.push_back(
        { report.unit_, report.severity_, report.stream_, std::string(report.line_) });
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

} // namespace vorsk_test
