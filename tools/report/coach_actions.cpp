/*
 * Turns the server's replies in a match record into a list of coach actions and counts them by
 * kind. For each answer, coachActions() strips the reply to its inner words and passes them to
 * describeOk() or describeRefusal(), which set the kind and a readable command. An accepted reply
 * repeats enough of the command to describe it, while a refusal gives only a reason, so the
 * command is looked up in REASONS. The order of CoachAction::Kind is shared by the name tables and
 * the count arrays, so a new kind must be added to all of them alike.
 */
#include "coach_actions.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace vorsk_report {

namespace {

//! A refusal's reason and the kind of command it answers, as the server words it.
struct ReasonKind {
    const char * reason_;
    CoachAction::Kind kind_;
    const char * command_;
};

// Reasons are matched as whole words and no two rows share one, so the order of rows does not
// matter. A reason without a row is still reported, as "a command" of kind OTHER.
constexpr ReasonKind REASONS[] = {
    { "cannot_sub_while_playon", CoachAction::SUBSTITUTION, "a substitution" },
    { "cannot_sub_while_penalty_shootouts", CoachAction::SUBSTITUTION, "a substitution" },
    { "no_subs_left", CoachAction::SUBSTITUTION, "a substitution" },
    { "out_of_range_player_type", CoachAction::SUBSTITUTION, "a substitution" },
    { "no_left_of_that_type", CoachAction::SUBSTITUTION, "a substitution" },
    { "no_such_player", CoachAction::SUBSTITUTION, "a substitution" },
    { "could_not_parse_say", CoachAction::FREEFORM, "a free-form message" },
    { "cannot_say_freeform_while_playon", CoachAction::FREEFORM, "a free-form message" },
    { "said_too_many_freeform_messages", CoachAction::FREEFORM, "a free-form message" },
    { "said_too_long_message", CoachAction::FREEFORM, "a free-form message" },
    { "only_before_kick_off", CoachAction::LOGO, "a logo tile" },
    { "invalid_tile_location", CoachAction::LOGO, "a logo tile" },
    { "invalid_xpm_data", CoachAction::LOGO, "a logo tile" },
    { "only_init_allowed_on_init_port", CoachAction::OTHER,
        "a command sent before the server's init reply" },
    { "unknown_command", CoachAction::OTHER, "a command the server does not know" },
    { "illegal_command_form", CoachAction::OTHER, "a command the server could not read" },
    { "message_not_null_terminated", CoachAction::OTHER,
        "a command without its ending NUL (still run)" },
};

//! The words of a reply after its opening, e.g. "change_player_type 4 7" of "(ok change_player_type
//! 4 7)".
std::string_view wordsOf(const std::string_view reply)
{
    const std::size_t space = reply.find(' ');
    // A reply of one word, such as "(ok)", has nothing after its opening. The result is otherwise
    // a view into the reply and must not outlive it.
    if (space == std::string_view::npos) {
        return std::string_view();
    }
    std::string_view rest = reply.substr(space + 1);
    if (!rest.empty() && rest.back() == ')') {
        rest.remove_suffix(1);
    }
    return rest;
}

bool startsWith(const std::string_view text, const std::string_view prefix)
{
    // substr() stops at the end of the text, so a text shorter than the prefix just compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

void describeOk(const std::string_view words, CoachAction * a)
{
    // sscanf() needs an ending NUL, which a view does not promise, so at most 95 characters are
    // copied and closed here. Only the two numeric forms read this copy; the other branches use
    // the full words.
    char text[96];
    const std::string_view head = words.substr(0, sizeof(text) - 1);
    std::memcpy(text, head.data(), head.size());
    text[head.size()] = '\0';
    int x = 0;
    int y = 0;
    // Both numbers must be read: "change_player_type 4 7" gives "#4 to type 7", while a reply with
    // only one number falls through to the last branch.
    if (std::sscanf(text, "change_player_type %d %d", &x, &y) == 2) {
        a->kind_ = CoachAction::SUBSTITUTION;
        a->command_ = "#" + std::to_string(x) + " to type " + std::to_string(y);
    } else if (std::sscanf(text, "team_graphic %d %d", &x, &y) == 2) {
        a->kind_ = CoachAction::LOGO;
        a->command_ = "logo tile (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    } else if (words == "say") {
        a->kind_ = CoachAction::FREEFORM;
        a->command_ = "a free-form message (its text is not in the log)";
    } else if (startsWith(words, "eye ")) {
        // The space in the prefix asks for an argument, so a bare "eye" ends up as OTHER.
        a->kind_ = CoachAction::EYE;
        a->command_ = std::string(words);
    } else if (startsWith(words, "compression ")) {
        a->kind_ = CoachAction::COMPRESSION;
        a->command_ = std::string(words);
    } else {
        a->kind_ = CoachAction::OTHER;
        // Only the first word is kept; without a space find() gives npos and substr() then takes
        // the whole text.
        a->command_ = std::string(words.substr(0, words.find(' ')));
    }
}

void describeRefusal(const std::string_view words, CoachAction * a)
{
    a->reason_ = std::string(words.substr(0, words.find(' ')));
    // These values stand when no row of the table has the reason.
    a->kind_ = CoachAction::OTHER;
    a->command_ = "a command";
    for (const ReasonKind & r : REASONS) {
        if (a->reason_ == r.reason_) {
            a->kind_ = r.kind_;
            a->command_ = r.command_;
        }
    }
}

} // namespace

const char * actionKindName(const CoachAction::Kind kind)
{
    // Indexed by the value of the kind without a range check, so the entries must follow the
    // enum's order.
    static const char * const NAMES[]
        = { "substitution", "free-form message", "logo tile", "eye", "compression", "other" };
    return NAMES[static_cast<int>(kind)];
}

const char * actionKindKey(const CoachAction::Kind kind)
{
    static const char * const KEYS[]
        = { "substitution", "freeform", "logo", "eye", "compression", "other" };
    return KEYS[static_cast<int>(kind)];
}

std::vector<CoachAction> coachActions(const MatchRecord & record)
{
    std::vector<CoachAction> actions;
    actions.reserve(record.answers_.size());
    for (const Answer & answer : record.answers_) {
        CoachAction a;
        a.cycle_ = answer.cycle_;
        a.stopped_ = answer.stopped_;
        a.accepted_ = answer.accepted_;
        a.reply_ = answer.reply_;
        // The words point into answer.reply_, which stays in place while the describing functions
        // copy what they need.
        const std::string_view words = wordsOf(answer.reply_);
        if (answer.accepted_) {
            describeOk(words, &a);
        } else {
            describeRefusal(words, &a);
        }
        actions.push_back(std::move(a));
    }
    return actions;
}

int ActionCounts::refusedTotal() const
{
    int n = 0;
    for (const int r : refused_) {
        n += r;
    }
    return n;
}

ActionCounts countActions(const std::vector<CoachAction> & actions)
{
    // The choice between the two arrays below yields a reference, so the increment lands in counts
    // itself: an accepted substitution raises accepted_[0]. Both arrays have KINDS entries, one
    // for each kind.
    ActionCounts counts;
    for (const CoachAction & a : actions) {
        (a.accepted_ ? counts.accepted_ : counts.refused_)[static_cast<std::size_t>(a.kind_)] += 1;
    }
    return counts;
}

} // namespace vorsk_report
