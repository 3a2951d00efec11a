// A match's report as data: everything the page shows, as JSON (the schema is in the
// README's "The match report"), for scripts over many matches and for the index.
#ifndef VORSK_REPORT_REPORT_JSON_H
#define VORSK_REPORT_REPORT_JSON_H

#include "match_findings.h"

#include <string>
#include <vector>

namespace vorsk_report {

//! The format's name and version, written at the top of every file.
constexpr const char * JSON_FORMAT = "vorsk_report match data";
constexpr int JSON_VERSION = 1;

//! One match as a JSON object; page is the file name of its page.
std::string matchJson(const ReportInput & in, const MatchFindings & findings,
    const std::string & page, const MatchSlice & slice);

//! The file of one log: its name and the objects of its matches, in order.
std::string logJson(const std::string & log_name, const std::vector<std::string> & matches);

} // namespace vorsk_report

#endif
