// Process entry: one agent, one client, and a clean end on INT, TERM and HUP. The exit
// status tells a start script how the run ended (vorsk::ExitStatus).
#include "sample_coach.h"

#include <vorsk/common/basic_client.h>
#include <vorsk/version.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

namespace {

SampleCoach agent;

// Set by the handler, acted on by main when the loop returns: finishing the agent sends
// and prints, which is not safe inside a signal handler.
volatile std::sig_atomic_t stop_signal = 0;

extern "C" void recordStopSignal(int sig)
{
    stop_signal = sig;
}

bool installSignalHandler(const int sig)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &recordStopSignal;
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    return ::sigaction(sig, &action, nullptr) == 0;
}

int exitKilled()
{
    std::cerr << "Killed. Exiting..." << std::endl;
    agent.finalize();
    return 1;
}

} // namespace

int main(int argc, char ** argv)
{
    if (!installSignalHandler(SIGINT) || !installSignalHandler(SIGTERM)
        || !installSignalHandler(SIGHUP)) {
        std::cerr << "main_coach: " << __LINE__
                  << ": could not set signal handler: " << std::strerror(errno) << std::endl;
        return 1;
    }

    vorsk::BasicClient client;
    client.setStopFlag(&stop_signal);

    if (!agent.init(&client, argc, argv)) {
        return stop_signal ? exitKilled() : agent.exitStatus();
    }
    if (stop_signal) {
        return exitKilled();
    }

    if (!agent.config().quiet()) {
        std::cout << "*****************************************************************\n"
                     " sample_coach: an online coach for the 2D soccer simulator\n"
                     " built on vorsk "
                  << vorsk::version()
                  << "\n"
                     " Copyright 2026 the vorsk developers.\n"
                     "*****************************************************************"
                  << std::endl;
    }

    client.run(&agent);
    if (stop_signal) {
        return exitKilled();
    }
    // 0 only after a match coached to its end (or a replay read to its end): see ExitStatus.
    return agent.exitStatus();
}
