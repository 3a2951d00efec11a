// Registering an online coach: the init command asked again while the server is silent or
// the team is not there yet, within a bound, and what each answer means.
#ifndef VORSK_COACH_COACH_REGISTRATION_H
#define VORSK_COACH_COACH_REGISTRATION_H

#include <vorsk/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace vorsk {

/*!
  The coach's side of registering with the server. The server takes an online coach only
  once a player of its team has connected (before that it answers no_such_team), and a
  datagram may be lost: so the init command is asked again every second while the server is
  silent or says the team is not there yet, until the bound has passed. Any other refusal
  cannot turn into a success in this match (a coach's place is not given back, not even
  when the coach holding it has died) and ends the registration at once; so does a player's
  init reply, which means the coach reached a player port and took a player's place.

  It decides and words; the agent sends, reports and leaves. Each distinct answer, and the
  first silence, is worded once. Times come from the caller, so that it can be driven by
  hand. Not thread-safe.
*/
class CoachRegistration {
public:
    using Clock = std::chrono::steady_clock;

    //! Asked again this long after an ask that got no answer or no_such_team.
    static constexpr std::chrono::seconds RETRY_AFTER { 1 };

    //! What an answer to the init command means.
    enum class Verdict {
        REGISTERED, //!< "(init l ok)" or "(init r ok)"
        NOT_YET, //!< no_such_team: no player of the team has connected yet
        REFUSED, //!< any other refusal: it stays for this match
        PLAYER_PORT, //!< a player's init reply: the server took the coach as a player
        UNEXPECTED, //!< an init reply of no known form
    };

    //! One answer read.
    struct Reading {
        Verdict verdict_ = Verdict::UNEXPECTED;
        //! The coach's side (REGISTERED, PLAYER_PORT); NEUTRAL otherwise.
        SideID side_ = NEUTRAL;
        //! The line to report (a warning for NOT_YET, an error for the ends), empty when the
        //! same answer was reported before or the agent words it itself (REGISTERED, UNEXPECTED).
        std::string note_;
    };

    /*!
      team, host and port name where the coach registers, version the protocol it asks for;
      wait_seconds bounds the asking (below 1 counts as 1, so that one answer can come).
    */
    CoachRegistration(const std::string & team, const std::string & host, int port, double version,
        int wait_seconds);

    //! An init command left at now.
    void sent(Clock::time_point now);

    //! At a time-out: whether to ask again now (a second since an unanswered or no_such_team
    //! ask, and half a second still left before the bound).
    bool dueAgain(Clock::time_point now) const;

    //! At a time-out: the bound has passed without registration.
    bool overdue(Clock::time_point now) const;

    /*!
      The line for the first ask that a second passed without any answer, once; empty
      otherwise.
    */
    std::string silenceNote(Clock::time_point now);

    //! Reads an answer: a message beginning "(init ", "(error " or "(warning ".
    Reading read(std::string_view msg);

    //! Gives up an overdue registration: the error line (what failed, where, the server's word).
    std::string giveUp();

    /*!
      Why the coach is not registered, for the end of the run: "not registered: HOST:PORT
      refused team T (error already_have_coach)", "... no answer from HOST:PORT in 30 s", ...
      What the last answer read or the bound made of it.
    */
    const std::string & outcome() const { return M_outcome; }

    int attempts() const { return M_attempts; }
    //! Whether the server has answered at all.
    bool heardFrom() const { return !M_answers_seen.empty(); }
    //! Whether registering took more than one answer or ask: worth a line when it succeeds.
    bool wasSlow() const { return M_attempts > 1 || !M_answers_seen.empty(); }

    //! host:port as written in the lines.
    std::string where() const;

private:
    std::string M_team;
    std::string M_host;
    int M_port;
    double M_version;
    Clock::duration M_wait;
    Clock::time_point M_first_sent;
    Clock::time_point M_last_sent;
    int M_attempts;
    //! Whether an answer came since the last ask.
    bool M_answered;
    //! Asks that got no answer before the next one.
    int M_unanswered;
    bool M_silence_said;
    std::string M_last_answer;
    std::vector<std::string> M_answers_seen;
    std::string M_outcome;

    Reading readInit(std::string_view msg);
    Reading readRefusal(std::string_view msg);
    //! What the server's word means for this coach, or empty.
    std::string explain(std::string_view word) const;
    //! True the first time this answer is seen.
    bool firstTime(const std::string & answer);
    std::string head(const char * severity) const;
    std::string waitText() const;
};

} // namespace vorsk

#endif
