// The look of the report's pages: one style sheet, with colours that people with a
// red-green (or blue-yellow) colour vision deficiency still tell apart, and text that keeps a
// contrast of at least 4.5:1 to what it stands on.
#ifndef VORSK_REPORT_PAGE_STYLE_H
#define VORSK_REPORT_PAGE_STYLE_H

#include <string>

namespace vorsk_report {

/*!
  The style sheet of the match pages and the index. Every rule that colours text names
  the colour the text stands on in a custom property --on (white when the rule has no
  background of its own), so that a test can compute each contrast from the sheet.
*/
const std::string & pageStyle();

//! The class of a type's bar ("ty-N") and of its label on it ("tyl-N"); -1: unknown.
std::string typeClass(int type);
std::string typeLabelClass(int type);

} // namespace vorsk_report

#endif
