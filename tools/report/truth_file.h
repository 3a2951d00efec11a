// The true types of the opponents, from a JSON file such as the stand-in's truth.json.
#ifndef VORSK_REPORT_TRUTH_FILE_H
#define VORSK_REPORT_TRUTH_FILE_H

#include "match_record.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorsk_report {

class JsonValue;

/*!
  Reads {"opponent_types": {...}}, uniform number (1..11, as a string key) to either
  - a type id: the type he had at the end of the match (the flat form), or
  - his types over the match, stamped with the cycle from which each held: a list of
    [cycle, type] pairs or of {"cycle": C, "type": T} objects, e.g. [[0, 7], [3120, 12]].
  Other keys, anywhere, are ignored; numbers not listed stay unknown. A UTF-8 byte-order
  mark before the text is skipped.
*/
class TruthFile {
public:
    static constexpr int UNKNOWN = -1;
    //! More than any such file needs; a guard against reading a huge file by mistake.
    static constexpr std::size_t MAX_BYTES = 1 << 20;
    //! (cycle from which it held, type), in the order of cycles.
    using History = std::vector<std::pair<std::int64_t, int>>;

private:
    std::array<History, TEAM_SIZE> M_types;
    //! Per opponent: given with cycles (a history), not as his type at the end.
    std::array<bool, TEAM_SIZE> M_stamped {};

public:
    //! False with a one-line *error naming the file and the fault.
    bool read(const std::string & path, std::string * error);
    bool parse(const std::string & text, const std::string & name, std::string * error);

    //! The true type of opponent unum at the end, UNKNOWN when not given.
    int type(int unum) const;
    /*!
      His true type at that cycle: the last one stamped at or before it (UNKNOWN before the
      first); in the flat form, his type at the end.
    */
    int typeAt(int unum, std::int64_t cycle) const;
    //! Whether his types were given with cycles.
    bool stamped(int unum) const;
    const History & history(int unum) const;
    bool any() const;

    /*!
      Empty when every type given is one of the match's (0 .. types - 1); otherwise one line
      naming the file, the opponent and the type.
    */
    std::string checkTypes(int types, const std::string & name) const;

private:
    void clear();
    //! One opponent's entry; a fault (with its byte) when it is neither form.
    std::string take(const std::string & key, const JsonValue & value);
};

} // namespace vorsk_report

#endif
