// The files the report writes: whole or not at all, and named after the page asked for.
#ifndef VORSK_REPORT_OUTPUT_FILES_H
#define VORSK_REPORT_OUTPUT_FILES_H

#include <string>
#include <string_view>

namespace vorsk_report {

//! Writes text beside path and moves it over path, so that a failure leaves no half file.
bool writeWhole(const std::string & path, std::string_view text);

//! The whole file; empty when it cannot be read.
std::string readWhole(const std::string & path);

//! A fresh empty file in the scratch folder ($TMPDIR or /tmp); empty with *error if none.
std::string scratchPath(std::string * error);

//! The last part of a path.
std::string baseName(const std::string & path);

/*!
  The page of match k of a log: the page asked for itself for the first, then its name
  with "-k" before the extension ("report.html", "report-2.html", ...).
*/
std::string pagePath(const std::string & output, int k);

} // namespace vorsk_report

#endif
