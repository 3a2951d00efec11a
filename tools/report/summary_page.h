// The index of many matches: one row per match with links to the match pages, the naming
// accuracy and speed of each analysis, the types seen per opponent team, refused commands;
// and the same rows as CSV. Made from the matches' own data files.
#ifndef VORSK_REPORT_SUMMARY_PAGE_H
#define VORSK_REPORT_SUMMARY_PAGE_H

#include <string>
#include <vector>

namespace vorsk_report {

//! One log of the summary, as its child run left it.
struct SummaryLog {
    std::string log_; //!< as given
    std::string json_; //!< its data file (written by the child)
    bool ok_ = false; //!< the child wrote its page and data
    //! The child's complaints, one line each (a log that ends early, a failure).
    std::string err_;
};

struct SummaryOutput {
    std::string index_html_;
    std::string csv_;
    int matches_ = 0;
    //! One line per data file that could not be read.
    std::vector<std::string> faults_;
};

SummaryOutput summaryOf(const std::vector<SummaryLog> & logs);

} // namespace vorsk_report

#endif
