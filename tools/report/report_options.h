// The command line of vorsk_report.
#ifndef VORSK_REPORT_REPORT_OPTIONS_H
#define VORSK_REPORT_REPORT_OPTIONS_H

#include <string>
#include <vector>

namespace vorsk_report {

extern const char * const USAGE;
extern const char * const HELP;

struct Options {
    std::vector<std::string> logs_; //!< one log, or with --summary logs and folders
    std::string output_ = "report.html"; //!< the page, or with --summary the folder
    bool output_given_ = false;
    std::string json_;
    //! The bare data of one match, for the run that reports a log of several.
    std::string match_json_;
    std::string truth_;
    std::string team_;
    int match_ = 0; //!< only this match of the log (1-based); 0: all
    int jobs_ = 0; //!< runs at once; 0: one per processor
    bool summary_ = false;
    bool help_ = false;
};

//! Reads the command line; an empty result means it was fine, else the one fault.
std::string parseOptions(int argc, const char * const * argv, Options * opt);

} // namespace vorsk_report

#endif
