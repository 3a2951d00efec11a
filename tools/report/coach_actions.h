// What our coach did, as far as the server's answers in the log tell it: the log holds what
// the coach received, not what it sent, so each command is named from its answer.
#ifndef VORSK_REPORT_COACH_ACTIONS_H
#define VORSK_REPORT_COACH_ACTIONS_H

#include "match_record.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorsk_report {

//! One command of ours and the server's answer to it.
struct CoachAction {
    enum Kind {
        SUBSTITUTION,
        FREEFORM,
        LOGO,
        EYE,
        COMPRESSION,
        OTHER,
    };
    static constexpr int KINDS = OTHER + 1;

    std::int64_t cycle_ = 0;
    std::int64_t stopped_ = 0;
    Kind kind_ = OTHER;
    bool accepted_ = true;
    //! The command as the answer tells it, e.g. "#4 to type 7", "logo tile (3, 5)".
    std::string command_;
    //! For a refusal, the server's reason in its own word, e.g. "cannot_sub_while_playon".
    std::string reason_;
    std::string reply_;
};

//! The name of a kind of command for the page: "substitution", "free-form message", ...
const char * actionKindName(CoachAction::Kind kind);
//! The same as a data file's key: "substitution", "freeform", "logo", ...
const char * actionKindKey(CoachAction::Kind kind);

//! Every answer of the record as an action, in order.
std::vector<CoachAction> coachActions(const MatchRecord & record);

//! How many of each kind were accepted and refused.
struct ActionCounts {
    std::array<int, CoachAction::KINDS> accepted_ {};
    std::array<int, CoachAction::KINDS> refused_ {};
    int refusedTotal() const;
};

ActionCounts countActions(const std::vector<CoachAction> & actions);

} // namespace vorsk_report

#endif
