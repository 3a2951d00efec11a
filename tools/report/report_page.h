// The match report as one self-contained HTML page: inline CSS and SVG, no script, nothing
// fetched from anywhere.
#ifndef VORSK_REPORT_REPORT_PAGE_H
#define VORSK_REPORT_REPORT_PAGE_H

#include "match_record.h"

#include <string>

namespace vorsk_report {

class TruthFile;

struct ReportInput {
    //! The replay with the default type analysis; everything but the precise search.
    const MatchRecord * main_ = nullptr;
    //! The replay of the same log with the precise type analysis.
    const MatchRecord * precise_ = nullptr;
    //! The opponents' true types, when known.
    const TruthFile * truth_ = nullptr;
    std::string log_name_;
    //! The log was cut short (a partial last line or compressed stream).
    bool ended_early_ = false;
    //! Our players' messages could not be matched (a team name unusable for the replay).
    bool unheard_ = false;
};

/*!
  The page. Stable hooks for tools that read it: sections #match, #our-team,
  #opponent-types, #pitch, #running; the time line #timeline; one .candidate-chart per
  substituted opponent; per half one .shape svg with a .shape-marker per player seen and
  one .heatmap svg; #ended-early when the log ends early.
*/
std::string reportPage(const ReportInput & in);

} // namespace vorsk_report

#endif
