// A complete coach on the vorsk library: it follows the match, prints the score and the
// ball once per cycle, gives its field players the fastest player types before kick-off,
// tells its players the score once in every window in which the server lets a coach talk
// during play, and says what the server refused. Its options are those of sample_coach
// (--help).
#include <vorsk/coach/coach_agent.h>
#include <vorsk/coach/substitution_planner.h>
#include <vorsk/common/basic_client.h>
#include <vorsk/common/say_message_parser.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

class MinimalCoach : public vorsk::CoachAgent {
private:
    bool M_window_open = false;
    bool M_types_given = false;
    vorsk::SubstitutionPlanner M_planner;

public:
    MinimalCoach()
    {
        // No say items are decoded by default; with this parser the recovery our players
        // report reaches the world model (world().teammate(unum)->recovery()).
        addSayMessageParser(std::make_shared<vorsk::RecoveryMessageParser>(world().audioMemory()));
    }

protected:
    // Called once per game time, with the world model up to date.
    void actionImpl() override
    {
        const vorsk::GlobalWorldModel & wm = world();
        // The server takes only letters, digits, blanks and ( ) . + - * / ? < > _ as text.
        const std::string score = std::to_string(wm.gameMode().scoreLeft()) + "-"
            + std::to_string(wm.gameMode().scoreRight());
        std::cout << wm.time() << ' ' << wm.teamNameLeft() << ' ' << score << ' '
                  << wm.teamNameRight() << " ball " << wm.ball().pos() << '\n';

        // During play on the server takes free-form text only in short windows, and only so
        // many messages a match; canSendFreeform() knows both. One message per window.
        const bool open = wm.gameMode().type() == vorsk::GameMode::PlayOn && wm.canSendFreeform();
        if (open && !M_window_open) {
            doSayFreeform("score " + score);
        }
        M_window_open = open;

        // Before kick-off, once every player has had time to connect.
        if (!M_types_given && !wm.kickedOff() && wm.time().stopped() > 10) {
            giveFastestTypes();
            M_types_given = true;
        }
    }

    // Called once for every command the server answers, refused or lost.
    void handleReply(const vorsk::CommandReply & reply) override
    {
        if (!reply.accepted()) {
            std::cout << world().time() << " not taken: " << reply.command_ << ' '
                      << (reply.lost() ? "(no answer)" : reply.reason_) << '\n';
        }
    }

private:
    void giveFastestTypes()
    {
        M_planner.firstCandidates();
        M_planner.removeCandidate(vorsk::Hetero_Default); // the server's choice for the goalie
        for (int unum = 2; unum <= 11; ++unum) {
            const int type = M_planner.takeFastest();
            if (type >= 0
                && vorsk::SubstitutionPlanner::check(world(), unum, type)
                    == vorsk::SubstitutionPlanner::ALLOWED) {
                doChangePlayerType(unum, type);
            }
        }
    }
};

// The client loop and the agent live as long as the process.
MinimalCoach agent;

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void recordStopSignal(int sig)
{
    stop_signal = sig;
}

} // namespace

int main(int argc, char ** argv)
{
    // The handler only records the signal: the client loop stops on it, and the goodbye
    // to the server is said here, outside the handler.
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &recordStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int sig : { SIGINT, SIGTERM, SIGHUP }) {
        if (::sigaction(sig, &action, nullptr) != 0) {
            std::perror("minimal_coach: sigaction");
            return 1;
        }
    }

    vorsk::BasicClient client;
    client.setStopFlag(&stop_signal);
    // The status says how the run ended: 0 only after a match coached to its end (see
    // vorsk::ExitStatus), so that a start script can tell a coached match from no coach.
    if (!agent.init(&client, argc, argv)) {
        return agent.exitStatus();
    }
    client.run(&agent);
    if (stop_signal) {
        agent.finalize();
        return 1;
    }
    return agent.exitStatus();
}
