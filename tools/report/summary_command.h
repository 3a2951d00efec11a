// vorsk_report --summary: a page and data per log, and an index across all their matches.
#ifndef VORSK_REPORT_SUMMARY_COMMAND_H
#define VORSK_REPORT_SUMMARY_COMMAND_H

#include "report_options.h"

#include <ostream>
#include <string>
#include <vector>

namespace vorsk_report {

/*!
  Reports every log (and every *.ocl or *.ocl.gz under each folder) in runs of its own, a
  few at a time, into the folder -o, then writes index.html and summary.csv there. Returns
  the exit status: 0 when every log was reported, 1 when any was not (the index still
  lists them) or the index could not be written.
*/
int summaryCommand(const Options & opt, const char * argv0, std::ostream & out, std::ostream & err);

/*!
  The logs named: files as given, and under each folder (to a depth of 8) the files named
  *.ocl or *.ocl.gz, in order of their paths. Paired with the name of their page in the
  summary folder: the path below the folder (or the file's name), without ".gz" and
  ".ocl", "/" made "_", made unique.
*/
std::vector<std::pair<std::string, std::string>> summaryLogs(
    const std::vector<std::string> & args, std::string * error);

//! The file of true types for a log: NAME.truth.json beside it (NAME its file name without
//! ".gz" and ".ocl"), else truth.json in its folder; empty when there is none.
std::string truthBeside(const std::string & log);

} // namespace vorsk_report

#endif
