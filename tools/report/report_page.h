// The match report as one self-contained HTML page: inline CSS and SVG, no script, nothing
// fetched from anywhere (but links to the pages of the other matches of the same log).
#ifndef VORSK_REPORT_REPORT_PAGE_H
#define VORSK_REPORT_REPORT_PAGE_H

#include "match_findings.h"

#include <string>

namespace vorsk_report {

/*!
  The page. Stable hooks for tools that read it: sections #match, #our-team,
  #opponent-types, #pitch, #running; the time line #timeline (a .goal-marker per goal);
  #goals, #protocol, #dominance, #events, #actions, #naming-strip, #naming-history,
  #opponent-summary; one .candidate-chart per substituted opponent; per half one .shape svg
  with a .shape-marker per player seen and one .heatmap svg; #goal-pitch; #ended-early when
  the log ends early, #lost-parameters when parameter messages are missing, #matches on a
  log of several matches.
*/
std::string reportPage(const ReportInput & in);
//! The same with the findings already worked out.
std::string reportPage(const ReportInput & in, const MatchFindings & findings);

} // namespace vorsk_report

#endif
