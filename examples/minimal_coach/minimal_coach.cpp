// A complete coach on the vorsk library: the coach of minimal_coach.h, run against a server
// until the match is over. Its options are those of sample_coach (--help).
#include "minimal_coach.h"

#include <vorsk/common/basic_client.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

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
