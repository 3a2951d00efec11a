// The matches a coach's offline client log holds, one after another, and the protocol
// version each is to be read with.
#ifndef VORSK_REPORT_LOG_MATCHES_H
#define VORSK_REPORT_LOG_MATCHES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorsk_report {

class LogText;

//! The protocol version a match is read with, and how the report came by it.
struct ProtocolVersion {
    enum Source {
        RECORDED, //!< the log's own record of the version the coach registered with
        INFERRED, //!< from the form of the server's messages, which tells it exactly
        ASSUMED, //!< nothing in the log tells it exactly
    };
    //! What the coach registers with unless told otherwise.
    static constexpr double DEFAULT = 14.0;

    Source source_ = ASSUMED;
    double version_ = DEFAULT;
    //! How it was found, for the page: e.g. "not recorded; 8 or later by its parameter messages".
    std::string note_;
};

/*!
  One match of a log: its lines [first_, end_) of LogText::lines(). A match begins with
  the record of the coach's protocol version (in logs that have it) or, without one, with
  the server's init reply; an init reply repeated before any view or referee message is
  the same registration.
*/
struct MatchSlice {
    std::size_t first_ = 0;
    std::size_t end_ = 0;
    ProtocolVersion protocol_;

    std::size_t lines() const { return end_ - first_; }
    //! The slice's lines as one text, each with its newline.
    std::string_view text(const LogText & log) const;
    //! Whether it is all of the log.
    bool whole(const LogText & log) const;
};

//! The matches in the log, at least one for a log with any line.
std::vector<MatchSlice> matchesIn(const LogText & log);

/*!
  The version named by a record "(offline_log (version V) ...)", extra fields after it
  allowed; 0 when the line is no such record or V is no version a coach can register with.
*/
double recordedVersion(std::string_view line);

//! The version as the page and the replay's option write it: 7, 14, 13.5.
std::string versionText(double version);

} // namespace vorsk_report

#endif
