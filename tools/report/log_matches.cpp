/*
 * Cuts a coach's log into matches and settles the protocol version each is read with. One pass
 * over the lines opens a new slice at a record or init reply that cannot belong to the current
 * registration. A second pass goes over the finished slices: a usable recorded version is marked
 * as such, otherwise the form of the server's messages within the slice decides. The slices hold
 * line indexes, not text, so they mean something only together with the LogText they came from.
 */
#include "log_matches.h"

#include "log_text.h"
#include "number_text.h"

#include <cstdlib>

namespace vorsk_report {

namespace {

constexpr std::string_view RECORD = "(offline_log ";
//! The range of versions the coach agent registers with.
constexpr double LOWEST_VERSION = 1.0;
constexpr double BEYOND_VERSION = 15.0;

// A text shorter than the prefix compares unequal, because substr stops at the end of the text.
bool startsWith(const std::string_view text, const std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool isInitReply(const std::string_view line)
{
    return startsWith(line, "(init l ok") || startsWith(line, "(init r ok");
}

std::string_view skipSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return text;
}

/*!
  Without a record, the server's messages still tell the older protocols apart: before 8 the
  parameters come as bare values in a fixed order, and before 7 the view names the ball
  "(ball)" instead of "(b)". From 8 on nothing in the messages a coach keeps tells one
  version from another for sure.
*/
ProtocolVersion inferred(const LogText & log, const MatchSlice & slice)
{
    int positional = -1; // unknown
    int short_ball = -1;
    for (std::size_t i = slice.first_; i < slice.end_ && (positional < 0 || short_ball < 0); ++i) {
        const std::string_view line = log.lines()[i];
        if (positional < 0 && startsWith(line, "(server_param ")) {
            // 14 is the length of "(server_param ". What follows tells the form: "(server_param
            // 14.02 ..." gives 1, "(server_param (goal_width 14.02) ..." gives 0.
            const std::string_view rest = skipSpaces(line.substr(14));
            positional = (!rest.empty() && rest.front() != '(') ? 1 : 0;
        } else if (short_ball < 0 && startsWith(line, "(see_global ")) {
            // A view showing neither form leaves the answer unknown, so a later view can still
            // settle it.
            short_ball = line.find("((b)") != std::string_view::npos ? 1
                : line.find("((ball)") != std::string_view::npos     ? 0
                                                                     : -1;
        }
    }
    ProtocolVersion p;
    if (positional == 1 && short_ball == 1) {
        p.source_ = ProtocolVersion::INFERRED;
        p.version_ = 7.0;
        p.note_ = "not recorded; 7 by the form of the server's parameters and views";
    } else if (positional == 1 && short_ball == 0) {
        // 5 and 6 are read alike.
        p.source_ = ProtocolVersion::INFERRED;
        p.version_ = 6.0;
        p.note_ = "not recorded; 5 or 6 by the form of the server's parameters and views, read "
                  "as 6";
    } else if (positional == 1) {
        // source_ stays ASSUMED here and in the branches below, since the version is picked from a
        // range.
        p.version_ = 7.0;
        p.note_ = "not recorded; before 8 by the form of the server's parameters, read as 7";
    } else if (positional == 0) {
        p.note_ = "not recorded; 8 or later by the form of the server's parameters, read as "
            + versionText(ProtocolVersion::DEFAULT);
    } else {
        p.note_ = "not recorded, and the log holds no parameters to tell it by; read as "
            + versionText(ProtocolVersion::DEFAULT);
    }
    return p;
}

} // namespace

double recordedVersion(const std::string_view line)
{
    if (!startsWith(line, RECORD)) {
        return 0.0;
    }
    std::string_view rest = skipSpaces(line.substr(RECORD.size()));
    if (!startsWith(rest, "(version ")) {
        return 0.0;
    }
    rest = skipSpaces(rest.substr(9));
    // close is also the length of the number, so "(version )" gives 0 and is refused, as is
    // anything longer than 32 characters.
    const std::size_t close = rest.find(')');
    if (close == std::string_view::npos || close == 0 || close > 32) {
        return 0.0;
    }
    const std::string number(rest.substr(0, close));
    char * end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    const bool whole_number = end != number.c_str() && skipSpaces(end).empty();
    // The upper bound is excluded: 14.9 passes, 15 gives 0. "14x" is refused for the text left
    // over, and "nan" fails both comparisons.
    return (whole_number && v >= LOWEST_VERSION && v < BEYOND_VERSION) ? v : 0.0;
}

std::string versionText(const double version)
{
    std::string text;
    appendDecimal(version, 3, &text);
    return text;
}

std::string_view MatchSlice::text(const LogText & log) const
{
    if (lines() == 0) {
        return std::string_view();
    }
    // Empty lines are absent from lines() but stay inside this span. For "(a)\n\n(b)\n" the last
    // line starts at 5, so the length is 5 + 3 + 1 = 9.
    const std::string_view first = log.lines()[first_];
    const std::string_view last = log.lines()[end_ - 1];
    // The lines lie in order in the text, each followed by its newline.
    return std::string_view(
        first.data(), static_cast<std::size_t>(last.data() - first.data()) + last.size() + 1);
}

bool MatchSlice::whole(const LogText & log) const
{
    return first_ == 0 && end_ == log.lines().size();
}

std::vector<MatchSlice> matchesIn(const LogText & log)
{
    const std::vector<std::string_view> & lines = log.lines();
    std::vector<MatchSlice> matches;
    MatchSlice current;
    bool registered = false;
    bool played = false;
    const auto startAt = [&](const std::size_t i) {
        if (i > current.first_) {
            current.end_ = i;
            matches.push_back(current);
        }
        current = MatchSlice();
        current.first_ = i;
        registered = false;
        played = false;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (startsWith(line, RECORD)) {
            // Records before the init reply are of the same registration; the last holds.
            if (registered) {
                // Must come before the version is stored below, since startAt replaces current,
                // protocol_ included.
                startAt(i);
            }
            current.protocol_.version_ = recordedVersion(line);
        } else if (isInitReply(line)) {
            // Lines record, init, hear, init give the slices [0, 3) and [3, 4); without the hear,
            // the second init stays in the first slice.
            if (registered && played) {
                startAt(i);
            }
            registered = true;
        } else if (startsWith(line, "(see_global ") || startsWith(line, "(hear ")) {
            played = true;
        }
    }
    if (lines.size() > current.first_) {
        current.end_ = lines.size();
        matches.push_back(current);
    }
    for (MatchSlice & m : matches) {
        // Needed beside the version, because a slice without a record still carries the default
        // 14, which would pass for a recorded one.
        bool has_record = false;
        for (std::size_t i = m.first_; i < m.end_ && !isInitReply(lines[i]); ++i) {
            has_record = has_record || startsWith(lines[i], RECORD);
        }
        if (has_record && m.protocol_.version_ > 0.0) {
            m.protocol_.source_ = ProtocolVersion::RECORDED;
            m.protocol_.note_ = "recorded in the log";
            continue;
        }
        m.protocol_ = inferred(log, m);
        if (has_record) {
            // Keeps what follows the "; " in the note from inferred(), so "not recorded; 7 by the
            // form ..." ends up as "... register with; 7 by the form ...". Any new note there
            // needs a "; " too: without one, find gives npos and npos + 2 wraps round to 1.
            m.protocol_.note_ = "the log's record names no version the coach can register with; "
                + m.protocol_.note_.substr(m.protocol_.note_.find(';') + 2);
        }
    }
    return matches;
}

} // namespace vorsk_report
