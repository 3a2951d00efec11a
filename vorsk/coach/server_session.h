// The coach's standing with the server: registering, the eye, compression, the goodbye and
// how the run ended.
#ifndef VORSK_COACH_SERVER_SESSION_H
#define VORSK_COACH_SERVER_SESSION_H

#include <vorsk/coach/coach_registration.h>
#include <vorsk/coach/coach_run_lines.h>
#include <vorsk/reporter.h>
#include <vorsk/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace vorsk {

class CoachConfig;
struct CommandReply;

/*!
  What the coach knows of its session with the server and what follows from it: whether
  the server has taken the coach (the init command asked again while the server is silent
  or its team is not there yet, within config().registerWaitSeconds(); see
  CoachRegistration), whether the eye and the compression asked for are known to be on,
  whether the goodbye was said, and why the run ended. It decides; the agent sends, logs
  and leaves. It reports the registration's own lines (unit "coach_agent"); the lines that
  carry the world model's time are the agent's.

  The configuration is read at each step and must outlive the session. Times come from the
  caller, so that a test drives the session without waiting. Not thread-safe.
*/
class ServerSession {
public:
    using Clock = CoachRegistration::Clock;

    //! What the agent does after an answer to its init command, or a time-out before one.
    enum class Step {
        WAIT, //!< nothing (or the answer was said): wait for the next
        REGISTERED, //!< the server took the coach
        ASK_AGAIN, //!< send the init command again
        LEAVE, //!< the server took the coach as a player (said): say goodbye and end
        UNEXPECTED, //!< an init reply of no known form, for the agent to say: end
        END, //!< registering failed (said): end
    };

private:
    const CoachConfig & M_config;
    ReporterSlot M_reporter;
    bool M_alive;
    RunEnd M_end;
    std::optional<CoachRegistration> M_registration;
    bool M_registered;
    bool M_eye_confirmed;
    int M_compression_requested;
    bool M_compression_confirmed;
    bool M_bye_said;

public:
    explicit ServerSession(const CoachConfig & config);

    void setReporter(Reporter * reporter) { M_reporter.set(reporter); }

    // ---- the run --------------------------------------------------------------------
    //! Whether the run goes on: true until the agent ends it.
    bool alive() const { return M_alive; }
    void setAlive(bool alive) { M_alive = alive; }
    //! Why the run ended; the first reason given holds.
    const RunEnd & end() const { return M_end; }
    void endAs(ExitStatus status, const std::string & why) { M_end.set(status, why); }
    //! "host:port" of the server, as the lines name it.
    std::string where() const;

    // ---- registering ----------------------------------------------------------------
    bool registered() const { return M_registered; }
    //! Whether an init command was sent (the answers to it are then read as such).
    bool registering() const { return M_registration.has_value(); }
    //! The init command left at now.
    void initSent(Clock::time_point now);
    /*!
      Reads an init reply ("(init ..."); *side gets the side the server took the coach on.
      WAIT for one that comes after registration or after the end (an ask made twice).
    */
    Step readInitReply(std::string_view msg, SideID * side);
    //! Reads an error or warning that answers the init command: WAIT (not yet) or END.
    Step readRefusal(std::string_view msg);
    //! At a loop time-out while registering: WAIT, ASK_AGAIN or END (given up).
    Step timeout(Clock::time_point now);
    //! Says how registering went when it took more than one ask or answer.
    void reportRegistered(SideID side);

    // ---- the eye and compression ----------------------------------------------------
    //! A view came: the eye is on, whatever became of the answer to "(eye on)".
    void viewSeen() { M_eye_confirmed = true; }
    //! What an answer to "(eye on)" tells; true when it must be asked for again.
    bool eyeAnswered(const CommandReply & reply);
    //! The compression configured, 1..9, or 0 when none is to be asked for.
    int compressionToAsk() const;
    void compressionAsked(int level) { M_compression_requested = level; }
    /*!
      What an answer to the compression request tells, with the level commands go at now;
      true when it must be asked for again.
    */
    bool compressionAnswered(const CommandReply & reply, int current_level);
    /*!
      The server's messages come deflated: the level our commands must go at from now on, or
      0 when that is known already (nothing was asked, or commands go deflated).
    */
    int serverDeflates(int current_level);

    // ---- the goodbye ----------------------------------------------------------------
    //! Whether "(bye)" is still to be said; true once, the goodbye is taken as said then.
    bool sayBye();

private:
    CoachRegistration & registration();
};

} // namespace vorsk

#endif
