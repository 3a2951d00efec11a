/*
 * Follows the exchange that registers a coach with the server and turns its answers into verdicts
 * and report texts. It neither sends nor reads a clock: the caller passes the time in, calls sent
 * for an ask and read for an answer, and between them consults dueAgain, silenceNote and overdue,
 * until a verdict settles the matter or giveUp words the failure. M_answered and M_unanswered,
 * kept by sent and read, tell silence from a refusal. The paths that fail also leave a short
 * result in M_outcome.
 */
#include <vorsk/coach/coach_registration.h>

#include <vorsk/message_cursor.h>

#include <algorithm>
#include <sstream>

namespace vorsk {

namespace {

//! An answer is quoted in the lines up to this length: a hostile one must not make a huge line.
constexpr std::size_t MAX_QUOTED = 120;

// A message of 120 characters is kept whole; one of 121 becomes its first 120 and three dots.
std::string quoted(const std::string_view msg)
{
    return std::string(msg.substr(0, MAX_QUOTED)) + (msg.size() > MAX_QUOTED ? "..." : "");
}

} // namespace

// A wait of zero or less is raised to one second. The two send times mean nothing until sent has
// run, which is why the methods that use them test M_attempts first.
CoachRegistration::CoachRegistration(const std::string & team, const std::string & host,
    const int port, const double version, const int wait_seconds)
    : M_team(team)
    , M_host(host)
    , M_port(port)
    , M_version(version)
    , M_wait(std::chrono::seconds(std::max(wait_seconds, 1)))
    , M_attempts(0)
    , M_answered(false)
    , M_unanswered(0)
    , M_silence_said(false)
{
}

std::string CoachRegistration::where() const
{
    return M_host + ':' + std::to_string(M_port);
}

std::string CoachRegistration::head(const char * severity) const
{
    return M_team + " coach: " + severity + ' ';
}

std::string CoachRegistration::waitText() const
{
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(M_wait).count());
}

// M_first_sent is set once, so the bound runs from the first ask and repeats do not extend it.
// M_unanswered counts asks that were still unanswered when the next one went out: ask, silence,
// ask makes it 1. M_answered must therefore be tested before it is reset below.
void CoachRegistration::sent(const Clock::time_point now)
{
    if (M_attempts == 0) {
        M_first_sent = now;
    } else if (!M_answered) {
        ++M_unanswered;
    }
    ++M_attempts;
    M_last_sent = now;
    M_answered = false;
}

// With a RETRY_AFTER of one second and a wait of 5, asks can go out at 0, 1, 2, 3 and 4 seconds;
// at 5 the limit of 4.5 has passed, and overdue turns true.
bool CoachRegistration::dueAgain(const Clock::time_point now) const
{
    // The last ask leaves at least half a second before the bound, for its answer.
    return M_attempts > 0 && now - M_last_sent >= RETRY_AFTER
        && now + std::chrono::milliseconds(RETRY_AFTER) / 2 <= M_first_sent + M_wait;
}

bool CoachRegistration::overdue(const Clock::time_point now) const
{
    return M_attempts > 0 && now >= M_first_sent + M_wait;
}

// Gives its text at most once, and an empty string otherwise. When a repeat is due, call this
// before sent: sent restarts M_last_sent, and the silence would then never seem to last
// RETRY_AFTER.
std::string CoachRegistration::silenceNote(const Clock::time_point now)
{
    if (M_silence_said || M_answered || M_attempts == 0 || now - M_last_sent < RETRY_AFTER) {
        return std::string();
    }
    M_silence_said = true;
    return head("***WARNING***") + "no answer from " + where()
        + " yet; asking again every second for up to " + waitText() + " s";
}

// Compares the shortened quotes, so answers that differ only after MAX_QUOTED characters count as
// one. The list also tells giveUp whether the server ever answered with something other than an
// init reply.
bool CoachRegistration::firstTime(const std::string & answer)
{
    if (std::find(M_answers_seen.begin(), M_answers_seen.end(), answer) != M_answers_seen.end()) {
        return false;
    }
    M_answers_seen.push_back(answer);
    return true;
}

CoachRegistration::Reading CoachRegistration::read(const std::string_view msg)
{
    M_answered = true;
    // Set before the branch, because both readers build their texts from it.
    M_last_answer = quoted(msg);
    return msg.substr(0, 5) == "(init" ? readInit(msg) : readRefusal(msg);
}

// "(init l ok)" gives REGISTERED on the left side, "(init r 7 before_kick_off)" gives PLAYER_PORT
// on the right side, and all else is UNEXPECTED, which leaves only M_outcome and no note.
CoachRegistration::Reading CoachRegistration::readInit(const std::string_view msg)
{
    Reading reading;
    MessageCursor in(msg);
    char side = '?';
    in.literal("(init");
    in.skipSpace();
    const bool known_side = in.character(&side) && (side == 'l' || side == 'r');
    reading.side_ = (side == 'l' ? LEFT : side == 'r' ? RIGHT : NEUTRAL);
    if (known_side && in.pattern(" ok)")) {
        reading.verdict_ = Verdict::REGISTERED;
        return reading;
    }
    // A player's reply: side, uniform number and play mode.
    std::int64_t unum = 0;
    const auto mode_letter = [](const char c) { return c == '_' || ('a' <= c && c <= 'z'); };
    // The comma expression skips the spaces after the number only once a number was read; its own
    // value is dropped and the test is on the mode word.
    if (known_side && in.integer(&unum)
        && (in.skipSpace(), !in.takeWhile(mode_letter, 64).empty())) {
        reading.verdict_ = Verdict::PLAYER_PORT;
        M_outcome = "not registered: " + where() + " is a player port";
        reading.note_ = head("***ERROR***") + "this is a player port: " + where() + " took team "
            + M_team + "'s coach as player " + std::to_string(unum) + " of the "
            + (reading.side_ == LEFT ? "left" : "right") + " side " + M_last_answer
            + "; leaving it with (bye). The online coach's port is 6002 unless the server was "
              "told otherwise";
        return reading;
    }
    // A valid side letter may have been read before the rest failed, as in "(init l)", and must
    // not pass for a side the server gave.
    reading.side_ = NEUTRAL;
    reading.verdict_ = Verdict::UNEXPECTED;
    M_outcome = "not registered: unexpected answer from " + where() + ": " + M_last_answer;
    return reading;
}

// The word is what stands between the first space and the closing parenthesis: "(error
// no_such_team)" gives no_such_team. Only that word is worth asking again, as a player may still
// connect; any other ends in REFUSED.
CoachRegistration::Reading CoachRegistration::readRefusal(const std::string_view msg)
{
    Reading reading;
    MessageCursor in(msg);
    in.skipPast(' ');
    const std::string word(in.until(')', MAX_QUOTED));
    if (word == "no_such_team") {
        reading.verdict_ = Verdict::NOT_YET;
        M_outcome = "not registered: " + where() + " answered " + M_last_answer;
        // The same answer can come back after each repeat, so its note is given only the first
        // time.
        if (firstTime(M_last_answer)) {
            reading.note_ = head("***WARNING***") + where() + " answers " + M_last_answer + ": "
                + explain(word) + "; asking again every second for up to " + waitText() + " s";
        }
        return reading;
    }
    reading.verdict_ = Verdict::REFUSED;
    // Called only to put the answer on the list; the result is not needed.
    firstTime(M_last_answer);
    M_outcome = "not registered: " + where() + " refused team " + M_team + ' ' + M_last_answer;
    const std::string why = explain(word);
    reading.note_ = head("***ERROR***") + where() + " refused team " + M_team + ' ' + M_last_answer
        + (why.empty() ? std::string() : ": " + why);
    // If the first ask got no answer and the second gets this one, M_unanswered is 1 and the coach
    // holding the place may be this one.
    if (word == "already_have_coach" && M_unanswered > 0) {
        reading.note_ += " (or an earlier registration of this coach was taken and its answer "
                         "lost)";
    }
    return reading;
}

// An unknown word gives an empty string, and readRefusal then leaves out the colon and the reason.
std::string CoachRegistration::explain(const std::string_view word) const
{
    if (word == "no_such_team") {
        return "no player of team " + M_team + " has connected yet";
    }
    if (word == "already_have_coach") {
        return "team " + M_team
            + " has an online coach in this match already (one that left without (bye) keeps "
              "its place)";
    }
    if (word == "connection_failed") {
        return "team " + M_team + "'s coach has left this match and cannot come back in it";
    }
    if (word == "illegal_client_version") {
        // A stream prints version 15 as 15, where std::to_string would add six decimals.
        std::ostringstream version;
        version << M_version;
        return "the server does not take protocol version " + version.str();
    }
    if (word == "illegal_command_form") {
        return "the server did not understand the registration (the team name?)";
    }
    if (word == "connected_offline_coach_without_coach_mode") {
        return where() + " is the offline coach's port";
    }
    return std::string();
}

// Meant for the end of the wait. The second text blames missing players, so it fits only when the
// answers so far were no_such_team.
std::string CoachRegistration::giveUp()
{
    if (M_answers_seen.empty()) {
        M_outcome = "not registered: no answer from " + where() + " in " + waitText() + " s";
        return head("***ERROR***") + "no answer from " + where() + " to the registration of team "
            + M_team + " in " + waitText() + " seconds. server down??";
    }
    M_outcome
        = "not registered: " + where() + " answered " + M_last_answer + " for " + waitText() + " s";
    return head("***ERROR***") + "not registered: " + where() + " answered " + M_last_answer
        + " for " + waitText() + " seconds: no player of team " + M_team + " connected";
}

} // namespace vorsk
