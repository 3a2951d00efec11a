/*
 * Turns what is heard from the server into the agent's next step: first registration, through init
 * replies, refusals and time-outs, then the answers about the eye and compression, and last the
 * goodbye. Once a reason for the end is known, the methods that read registration messages answer
 * WAIT and leave the state alone. The flags for registration, eye, compression and goodbye go from
 * false to true and stay so, which keeps a late or lost answer from undoing what is known.
 */
#include <vorsk/coach/server_session.h>

#include <vorsk/coach/coach_config.h>
#include <vorsk/coach/command_reply.h>

namespace vorsk {

ServerSession::ServerSession(const CoachConfig & config)
    : M_config(config)
    , M_alive(true)
    , M_registered(false)
    , M_eye_confirmed(false)
    , M_compression_requested(0)
    , M_compression_confirmed(false)
    , M_bye_said(false)
{
}

std::string ServerSession::where() const
{
    return M_config.host() + ':' + std::to_string(M_config.port());
}

CoachRegistration & ServerSession::registration()
{
    // Made at the first use: a replay takes its version before.
    if (!M_registration) {
        // Built once and kept, so that the asks and answers of a run add up in one object.
        M_registration.emplace(M_config.teamName(), M_config.host(), M_config.port(),
            M_config.version(), M_config.registerWaitSeconds());
    }
    return *M_registration;
}

void ServerSession::initSent(const Clock::time_point now)
{
    registration().sent(now);
}

ServerSession::Step ServerSession::readInitReply(const std::string_view msg, SideID * side)
{
    if (M_registered || M_end.known()) {
        return Step::WAIT; // the answer to an ask made twice, or after the end
    }
    const CoachRegistration::Reading reading = registration().read(msg);
    switch (reading.verdict_) {
    case CoachRegistration::Verdict::REGISTERED:
        M_registered = true;
        *side = reading.side_;
        return Step::REGISTERED;
    case CoachRegistration::Verdict::PLAYER_PORT:
        // The server keeps that player until he says goodbye.
        M_reporter.line("coach_agent", Severity::ERROR) << reading.note_;
        M_end.set(ExitStatus::NOT_REGISTERED, registration().outcome());
        return Step::LEAVE;
    default:
        M_end.set(ExitStatus::NOT_REGISTERED, registration().outcome());
        return Step::UNEXPECTED;
    }
}

ServerSession::Step ServerSession::readRefusal(const std::string_view msg)
{
    if (M_end.known()) {
        return Step::WAIT;
    }
    const CoachRegistration::Reading reading = registration().read(msg);
    // Not yet leaves the registration open for timeout() to ask again; any other verdict here ends
    // the run.
    if (reading.verdict_ == CoachRegistration::Verdict::NOT_YET) {
        if (!reading.note_.empty()) {
            M_reporter.line("coach_agent", Severity::WARNING) << reading.note_;
        }
        return Step::WAIT;
    }
    M_reporter.line("coach_agent", Severity::ERROR) << reading.note_;
    M_end.set(ExitStatus::NOT_REGISTERED, registration().outcome());
    return Step::END;
}

ServerSession::Step ServerSession::timeout(const Clock::time_point now)
{
    // Before the first init command there is nothing to time, and after the end no further ask may
    // go out.
    if (!M_registration || M_end.known() || !M_alive) {
        return Step::WAIT;
    }
    // The limit is tested before a new ask: when both are due at the same time-out, the run ends.
    if (M_registration->overdue(now)) {
        M_reporter.line("coach_agent", Severity::ERROR) << M_registration->giveUp();
        M_end.set(ExitStatus::NOT_REGISTERED, M_registration->outcome());
        return Step::END;
    }
    const std::string silence = M_registration->silenceNote(now);
    if (!silence.empty()) {
        M_reporter.line("coach_agent", Severity::WARNING) << silence;
    }
    return M_registration->dueAgain(now) ? Step::ASK_AGAIN : Step::WAIT;
}

void ServerSession::reportRegistered(const SideID side)
{
    // A session that sent no init command has no registration to tell of.
    if (M_registration && M_registration->wasSlow()) {
        M_reporter.line("coach_agent", Severity::INFO)
            << M_config.teamName() << " coach: registered with " << where() << " after "
            << M_registration->attempts() << " attempts, " << (side == LEFT ? "left" : "right")
            << " side";
    }
}

bool ServerSession::eyeAnswered(const CommandReply & reply)
{
    // Confirmation is kept: if a view came first and the answer is then lost, the eye is not asked
    // for again. A refusal does not ask again either.
    M_eye_confirmed = M_eye_confirmed || reply.accepted();
    // Without the eye there is no view and, in synchronous mode, no "(think)" at all.
    return reply.lost() && !M_eye_confirmed && M_config.useEye();
}

int ServerSession::compressionToAsk() const
{
    const int level = M_config.compression();
    // A configured 0, -1 or 12 all give 0, so no request goes out.
    return (1 <= level && level <= 9) ? level : 0;
}

bool ServerSession::compressionAnswered(const CommandReply & reply, const int current_level)
{
    M_compression_confirmed = M_compression_confirmed || reply.accepted();
    return reply.lost() && !M_compression_confirmed && current_level == 0;
}

int ServerSession::serverDeflates(const int current_level)
{
    if (M_compression_requested <= 0 || current_level > 0) {
        return 0;
    }
    // Deflated messages prove the request was taken, even if its answer is lost. With 6 asked for
    // and commands at level 0 this returns 6, and compressionAnswered() then no longer asks again.
    M_compression_confirmed = true;
    return M_compression_requested;
}

bool ServerSession::sayBye()
{
    if (M_bye_said) {
        return false;
    }
    M_bye_said = true;
    return true;
}

} // namespace vorsk
