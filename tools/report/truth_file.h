// The true types of the opponents, from a JSON file such as the stand-in's truth.json.
#ifndef VORSK_REPORT_TRUTH_FILE_H
#define VORSK_REPORT_TRUTH_FILE_H

#include "match_record.h"

#include <array>
#include <string>

namespace vorsk_report {

/*!
  Reads {"opponent_types": {"2": 7, "3": 0, ...}}: uniform number (1..11, as a string
  key) to type id. Other keys, anywhere, are ignored; numbers not listed stay unknown.
*/
class TruthFile {
public:
    static constexpr int UNKNOWN = -1;
    //! More than any such file needs; a guard against reading a huge file by mistake.
    static constexpr std::size_t MAX_BYTES = 1 << 20;

private:
    std::array<int, TEAM_SIZE> M_types;

public:
    TruthFile() { M_types.fill(UNKNOWN); }

    //! False with a one-line *error naming the file and the fault.
    bool read(const std::string & path, std::string * error);
    bool parse(const std::string & text, const std::string & name, std::string * error);

    //! The true type of opponent unum, UNKNOWN when not given.
    int type(int unum) const;
    bool any() const;
};

} // namespace vorsk_report

#endif
