// The command line of vorsk_report: reading the log, replaying it twice, writing the page.
#ifndef VORSK_REPORT_REPORT_COMMAND_H
#define VORSK_REPORT_REPORT_COMMAND_H

#include <ostream>

namespace vorsk_report {

/*!
  vorsk_report LOG [-o report.html] [--truth FILE] [--team NAME]

  Writes the report of LOG and says where on out. Every failure is one line on err,
  beginning "vorsk_report: ". Returns the exit status: 0 when the page was written (also
  for a log that ends early, which err mentions), 1 when the log, the truth file or the
  page could not be read or written, 2 for a bad command line.
*/
int reportCommand(int argc, const char * const * argv, std::ostream & out, std::ostream & err);

} // namespace vorsk_report

#endif
