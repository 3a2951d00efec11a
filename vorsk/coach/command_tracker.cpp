/*
 * Reads server messages with a cursor and settles entries in a fixed table of sent commands.
 * sent() copies a command and its numbers into a free entry; answer() and expireOne() find the
 * entry to close and pass it to fill(), which builds the outcome in the one shared M_reply and
 * frees the entry. A caller therefore has to take reply() after each DELIVER, or each true from
 * expireOne(), before the next call. The ring of refusals, filled by rememberRefusal() and
 * searched by refusedBefore(), is separate and does not touch the waiting entries.
 */
#include <vorsk/coach/command_tracker.h>

#include <vorsk/message_cursor.h>

#include <cstdint>

namespace vorsk {

namespace {

// Answers are read with the white space the server puts in them: blanks, tabs, line ends.
bool isAnswerSpace(const char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool answerLiteral(MessageCursor & in, const std::string_view w)
{
    in.skipWhile(isAnswerSpace);
    return in.literal(w);
}

//! Characters up to white space or a parenthesis; empty when there are none.
std::string_view answerWord(MessageCursor & in)
{
    in.skipWhile(isAnswerSpace);
    return in.takeWhile([](const char c) { return !isAnswerSpace(c) && c != '(' && c != ')'; });
}

//! A small decimal integer: at most 9 digits, optionally negative; a longer one is none.
bool answerInteger(MessageCursor & in, int * value)
{
    in.skipWhile(isAnswerSpace);
    const MessageCursor start = in;
    const bool negative = in.literal("-");
    const std::string_view digits = in.takeWhile(MessageCursor::isDigit);
    // Nine digits reach at most 999999999, which a 32-bit int holds, so the loop below cannot
    // overflow. On failure the cursor goes back to before the sign and value stays untouched.
    if (digits.empty() || digits.size() > 9) {
        in = start;
        return false;
    }
    int v = 0;
    for (const char d : digits) {
        v = v * 10 + (d - '0');
    }
    *value = negative ? -v : v;
    return true;
}

bool answerAtClose(MessageCursor & in)
{
    in.skipWhile(isAnswerSpace);
    return in.peek() == ')';
}

//! The command keyword a refusal belongs to; empty when any command may be refused so.
struct RefusalKind {
    std::string_view reason_;
    std::string_view keyword_;
};

// A reason listed here narrows a refusal to waiting commands of that keyword. A reason missing
// from the table is charged to the oldest waiting command of any kind, so a word that belongs to
// one command needs its row.
constexpr RefusalKind REFUSAL_KINDS[] = {
    { "no_left_of_that_type", "change_player_type" },
    { "no_subs_left", "change_player_type" },
    { "cannot_sub_while_playon", "change_player_type" },
    { "cannot_sub_while_penalty_shootouts", "change_player_type" },
    { "no_such_player", "change_player_type" },
    { "out_of_range_player_type", "change_player_type" },
    { "could_not_parse_say", "say" },
    { "cannot_say_freeform_while_playon", "say" },
    { "said_too_many_freeform_messages", "say" },
    { "said_too_long_message", "say" },
    { "only_before_kick_off", "team_graphic" },
    { "invalid_xpm_data", "team_graphic" },
};

/*!
  Warnings that come beside an answer rather than as one: the command still runs and is
  answered after them.
*/
bool isSideRemark(const std::string_view reason)
{
    return reason == "message_not_null_terminated" || reason == "invalid_tile_location";
}

std::string_view keywordOf(const std::string_view text)
{
    if (text.empty() || text[0] != '(') {
        return std::string_view();
    }
    std::size_t end = 1;
    // "(say (freeform" stops at the blank and gives "say"; "(done)" stops at the parenthesis and
    // gives "done".
    while (end < text.size() && text[end] != ' ' && text[end] != '(' && text[end] != ')') {
        ++end;
    }
    return text.substr(1, end - 1);
}

//! The two numbers after the keyword of a command ("(change_player_type 3 5)").
void readKeys(const std::string_view text, const std::string_view keyword, int * k1, int * k2)
{
    MessageCursor c(text);
    answerLiteral(c, "(");
    answerLiteral(c, keyword);
    // A tile's numbers stand inside a second parenthesis, as in "(team_graphic (3 5"; without this
    // step the integer read would stop there and leave the keys unset.
    if (keyword == "team_graphic") {
        answerLiteral(c, "(");
    }
    int a = -1;
    int b = -1;
    // Both numbers or neither: for a command such as "say" the caller's -1 values stay.
    if (answerInteger(c, &a) && answerInteger(c, &b)) {
        *k1 = a;
        *k2 = b;
    }
}

bool elapsed(const CommandTracker::Moment & sent, const CommandTracker::Moment & now)
{
    // Either bound is enough: a command sent at decision 10 expires at decision 12, or sooner if a
    // second has passed.
    return now.decision_ - sent.decision_ >= CommandTracker::ANSWER_DECISIONS
        || now.clock_ - sent.clock_ >= CommandTracker::ANSWER_WAIT;
}

} // namespace

CommandTracker::CommandTracker()
    : M_next_serial(0)
    , M_next_refusal(0)
{
    for (Entry & e : M_entries) {
        e.text_.reserve(MAX_TEXT);
    }
    for (Refusal & r : M_refusals) {
        r.text_.reserve(MAX_TEXT);
        r.reason_.reserve(64);
    }
    reserve(M_reply);
}

void CommandTracker::reserve(CommandReply & reply)
{
    // Keyword and reason get full room too, since a command or an answer may be one long word.
    reply.command_.reserve(MAX_TEXT);
    reply.keyword_.reserve(MAX_TEXT);
    reply.answer_.reserve(MAX_TEXT);
    reply.reason_.reserve(MAX_TEXT);
}

bool CommandTracker::expectsAnswer(const std::string_view text)
{
    const std::string_view kw = keywordOf(text);
    return !kw.empty() && kw != "init" && kw != "done" && kw != "bye";
}

CommandTracker::Match CommandTracker::sent(const std::string_view text, const Moment & now)
{
    if (!expectsAnswer(text)) {
        return NOT_AN_ANSWER;
    }
    Entry * slot = nullptr;
    for (Entry & e : M_entries) {
        if (!e.active_) {
            slot = &e;
            break;
        }
    }
    Match result = NOT_AN_ANSWER;
    if (!slot) {
        // Too many unanswered commands: the oldest has certainly waited long enough.
        slot = oldest(std::string_view(), true, -1, -1);
        // This has to come before the entry is refilled below, because the reply takes the text,
        // keys and sending time of the command given up.
        fill(*slot, CommandReply::LOST, std::string_view(), std::string_view(), now);
        result = DELIVER;
    }
    Entry & e = *slot;
    e.active_ = true;
    e.confirmed_ = false;
    e.text_.assign(text.data(), text.size());
    e.keyword_len_ = keywordOf(text).size();
    // Entries are reused and readKeys() may write nothing, so without this reset a "say" could
    // keep the numbers of an earlier substitution.
    e.key1_ = -1;
    e.key2_ = -1;
    readKeys(e.text_, e.keyword(), &e.key1_, &e.key2_);
    e.sent_ = now;
    // The serial carries the age of a command; its place in the array does not, as freed places
    // are filled again in any order.
    e.serial_ = M_next_serial++;
    return result;
}

CommandTracker::Entry * CommandTracker::oldest(
    const std::string_view keyword, const bool any_keyword, const int key1, const int key2)
{
    Entry * best = nullptr;
    for (Entry & e : M_entries) {
        // active_ is tested first because keyword() calls substr(1), which throws on the empty
        // text of an entry not used yet.
        if (!e.active_ || (!any_keyword && e.keyword() != keyword)) {
            continue;
        }
        // A negative key1 means the numbers do not matter, as for "(ok eye on)". Otherwise both
        // must fit, so that an answer for 3 5 does not settle a substitution 3 7.
        if (key1 >= 0 && (e.key1_ != key1 || e.key2_ != key2)) {
            continue;
        }
        if (!best || e.serial_ < best->serial_) {
            best = &e;
        }
    }
    return best;
}

void CommandTracker::fill(Entry & e, const CommandReply::Status status,
    const std::string_view answer, const std::string_view reason, const Moment & now)
{
    M_reply.status_ = status;
    M_reply.command_.assign(e.text_);
    M_reply.keyword_.assign(e.keyword());
    M_reply.answer_.assign(answer.data(), answer.size());
    M_reply.reason_.assign(reason.data(), reason.size());
    M_reply.sent_time_ = e.sent_.time_;
    M_reply.time_ = now.time_;
    // The keys of a tile are its column and row, so they must not be handed out as a player and
    // type.
    const bool substitution = M_reply.keyword_ == "change_player_type";
    M_reply.unum_ = substitution ? e.key1_ : -1;
    M_reply.type_ = substitution ? e.key2_ : -1;
    e.active_ = false;
}

CommandTracker::Match CommandTracker::answerConfirmation(const std::string_view msg, const int unum,
    const int type, const bool final, const Moment & now)
{
    // For "(change_player_type 3 5)" the announcement delivers ACCEPTED and sets confirmed_; the
    // "(ok" then returns SETTLED and frees the entry. If the "(ok" comes first, it delivers and
    // frees at once, and the announcement after it is UNMATCHED unless the same change was sent
    // twice.
    Entry * e = oldest("change_player_type", false, unum, type);
    if (!e) {
        return UNMATCHED;
    }
    if (e->confirmed_) {
        // The second confirmation of a change taken already.
        if (final) {
            e->active_ = false;
        }
        return SETTLED;
    }
    fill(*e, CommandReply::ACCEPTED, msg, std::string_view(), now);
    if (!final) {
        // Keep waiting quietly for the "(ok", so that it settles nothing a second time.
        e->active_ = true;
        e->confirmed_ = true;
    }
    return DELIVER;
}

CommandTracker::Match CommandTracker::answer(const std::string_view msg, const Moment & now)
{
    MessageCursor c(msg);
    if (answerLiteral(c, "(change_player_type")) {
        int unum = -1;
        int type = -1;
        // "(change_player_type U)" tells of the other team.
        if (!answerInteger(c, &unum) || !answerInteger(c, &type) || !answerAtClose(c)) {
            return NOT_AN_ANSWER;
        }
        return answerConfirmation(msg, unum, type, false, now);
    }
    if (answerLiteral(c, "(ok")) {
        const std::string_view kw = answerWord(c);
        int k1 = -1;
        int k2 = -1;
        if (kw == "change_player_type" || kw == "team_graphic") {
            // Without both numbers the answer does not say which command it means, so none is
            // settled by guesswork.
            if (!answerInteger(c, &k1) || !answerInteger(c, &k2)) {
                return UNMATCHED;
            }
            if (kw == "change_player_type") {
                return answerConfirmation(msg, k1, k2, true, now);
            }
        }
        Entry * e = oldest(kw, false, k1, k2);
        if (!e || e->confirmed_) {
            return UNMATCHED;
        }
        fill(*e, CommandReply::ACCEPTED, msg, std::string_view(), now);
        return DELIVER;
    }

    const bool warning = answerLiteral(c, "(warning");
    if (!warning && !answerLiteral(c, "(error")) {
        return NOT_AN_ANSWER;
    }
    const std::string_view reason = answerWord(c);
    if (reason.empty()) {
        return UNMATCHED;
    }
    // No entry is touched, so the command goes on waiting for its real answer.
    if (isSideRemark(reason)) {
        return SETTLED;
    }
    std::string_view keyword;
    for (const RefusalKind & k : REFUSAL_KINDS) {
        if (k.reason_ == reason) {
            keyword = k.keyword_;
        }
    }
    // A refusal that names no kind refuses whatever was sent first.
    Entry * e = nullptr;
    // oldest() would not do here, as it also returns confirmed entries: a substitution already
    // reported ACCEPTED must not be refused afterwards. With serial 4 confirmed and serial 6
    // waiting, "(error no_subs_left)" goes to 6.
    for (Entry & cand : M_entries) {
        if (cand.active_ && !cand.confirmed_ && (keyword.empty() || cand.keyword() == keyword)
            && (!e || cand.serial_ < e->serial_)) {
            e = &cand;
        }
    }
    if (!e) {
        return UNMATCHED;
    }
    fill(*e, CommandReply::REFUSED, msg, reason, now);
    return DELIVER;
}

bool CommandTracker::expireOne(const Moment & now)
{
    // Goes by place in the array, not by age, and stops at the first loss because M_reply holds
    // one outcome. Confirmed entries that ran out are freed on the way without being returned.
    for (Entry & e : M_entries) {
        if (!e.active_ || !elapsed(e.sent_, now)) {
            continue;
        }
        if (e.confirmed_) {
            // Announced, only its "(ok" lost: the change stands.
            e.active_ = false;
            continue;
        }
        fill(e, CommandReply::LOST, std::string_view(), std::string_view(), now);
        return true;
    }
    return false;
}

void CommandTracker::rememberRefusal(const CommandReply & reply, const Situation & situation)
{
    // The records form a ring: after the last place the index returns to 0, and the seventeenth
    // refusal overwrites the first.
    Refusal & r = M_refusals[M_next_refusal];
    M_next_refusal = (M_next_refusal + 1) % REFUSALS;
    r.text_.assign(reply.command_.data(), reply.command_.size());
    r.reason_.assign(reply.reason_.data(), reply.reason_.size());
    r.situation_ = situation;
    r.reported_ = false;
}

std::string_view CommandTracker::refusedBefore(
    const std::string_view text, const Situation & situation, bool * first)
{
    *first = false;
    for (Refusal & r : M_refusals) {
        // Empty texts mark records not used yet. The reason is returned at every match, but first
        // is true just once for each record.
        if (!r.text_.empty() && r.situation_ == situation && std::string_view(r.text_) == text) {
            *first = !r.reported_;
            r.reported_ = true;
            return r.reason_;
        }
    }
    return std::string_view();
}

bool CommandTracker::waiting(const std::string_view text) const
{
    for (const Entry & e : M_entries) {
        // Confirmed entries count here, so a substitution's text is still waiting between its
        // announcement and its "(ok".
        if (e.active_ && std::string_view(e.text_) == text) {
            return true;
        }
    }
    return false;
}

bool CommandTracker::substitutionWaiting(const int unum) const
{
    for (const Entry & e : M_entries) {
        // Once announced, a substitution no longer counts as waiting for its player, unlike in
        // waiting().
        if (e.active_ && !e.confirmed_ && e.keyword() == "change_player_type" && e.key1_ == unum) {
            return true;
        }
    }
    return false;
}

std::size_t CommandTracker::waitingCount() const
{
    std::size_t n = 0;
    for (const Entry & e : M_entries) {
        // Confirmed entries are left out although they still hold a place, so the table can be
        // full while this is below CAPACITY.
        n += (e.active_ && !e.confirmed_) ? 1 : 0;
    }
    return n;
}

} // namespace vorsk
