// Numbers as the page and the data files write them: short, without trailing zeros.
#ifndef VORSK_REPORT_NUMBER_TEXT_H
#define VORSK_REPORT_NUMBER_TEXT_H

#include <string>

namespace vorsk_report {

/*!
  Appends value with at most that many decimals, trailing zeros and a lone "-0" dropped.
  False, with nothing appended, for a value that is not finite.
*/
bool appendDecimal(double value, int decimals, std::string * out);

} // namespace vorsk_report

#endif
