/*
 * Connects a client to the server, registers a team and echoes what it receives to standard output
 * until the server falls silent or the run ends. initImpl() fills the option members that the
 * start handlers and handleTimeout() read later, and chooses between a live connection and a
 * replayed log. The client's server-alive flag ties the rest together: handleTimeout() clears it
 * after too long a silence, and finalize() says goodbye only while it is still set.
 */
#include "spine_agent.h"

#include <vorsk/common/basic_client.h>
#include <vorsk/param/cmd_line_parser.h>
#include <vorsk/param/param_map.h>

#include <iostream>
#include <string>

bool SpineAgent::initImpl(vorsk::CmdLineParser & cmd_parser)
{
    bool help = false;
    vorsk::ParamMap options("Spine options");
    options.add()("help", "", vorsk::BoolSwitch(&help), "print help message.")(
        "host", "h", &M_host, "server host name.")("port", "p", &M_port, "server port.")(
        "team", "t", &M_team_name, "team name sent at registration.")(
        "interval-msec", "", &M_interval_msec, "wait time-out of the loop in milliseconds.")(
        "server-wait-msec", "", &M_server_wait_msec, "give up after this long without a message.")(
        "offline-log", "", &M_offline_log, "offline client log to record (online) or replay.")(
        "offline", "", vorsk::BoolSwitch(&M_offline_mode), "replay the offline client log.");

    cmd_parser.parse(options);
    if (help) {
        help = false; // show defaults, not this run's values
        std::cout << "Usage: sample_coach [options ... ]\n";
        options.printHelp(std::cout);
        return false;
    }
    // Options that could not be parsed only cause a warning; the start goes on with the rest.
    if (cmd_parser.failed()) {
        std::cerr << "***WARNING*** unsupported options: ";
        cmd_parser.print(std::cerr) << std::endl;
    }
    if (M_offline_mode) {
        M_client->setClientMode(vorsk::BasicClient::OFFLINE);
    }
    return true;
}

bool SpineAgent::handleStart()
{
    if (!M_client->connectTo(M_host.c_str(), M_port, M_interval_msec)) {
        return false;
    }
    // Online the log is only a recording, so failing to open it is reported and the session
    // continues; in handleStartOffline() it is the input, and the same failure ends the start.
    if (!M_offline_log.empty() && !M_client->openOfflineLog(M_offline_log)) {
        std::cerr << "spine: could not open the offline client log [" << M_offline_log << "]"
                  << std::endl;
    }
    const std::string init = "(init " + M_team_name + " (version 14))";
    return M_client->sendMessage(init.c_str()) > 0;
}

bool SpineAgent::handleStartOffline()
{
    if (!M_client->openOfflineLog(M_offline_log)) {
        std::cerr << "spine: could not open the offline client log [" << M_offline_log << "]"
                  << std::endl;
        return false;
    }
    // A replay never calls connectTo(), so the flag is set by hand here.
    M_client->setServerAlive(true);
    return true;
}

void SpineAgent::handleMessage()
{
    while (M_client->recvMessage() > 0) {
        std::cout << M_client->message() << '\n';
    }
    // One flush after the whole burst, not one for each message.
    std::cout << std::flush;
}

void SpineAgent::handleMessageOffline()
{
    if (M_client->recvMessage() > 0) {
        std::cout << M_client->message() << '\n' << std::flush;
    }
}

void SpineAgent::handleTimeout(const int timeout_count, const int waited_msec)
{
    // The first quiet wait after a burst of messages is where a decision would be taken.
    if (timeout_count == 1) {
        M_client->printOfflineThink();
    }
    // With the default limit of 5000, a wait of 4950 ms passes and one of 5000 gives up.
    if (waited_msec >= M_server_wait_msec) {
        std::cerr << "spine: the server has been silent for " << waited_msec << " ms." << std::endl;
        M_client->setServerAlive(false);
    }
}

void SpineAgent::handleExit()
{
    finalize();
}

void SpineAgent::finalize()
{
    // Clearing the flag after the goodbye keeps a second call from sending it again.
    if (M_client && M_client->isServerAlive()) {
        M_client->sendMessage("(bye)");
        M_client->setServerAlive(false);
    }
    std::cout << "spine: finished." << std::endl;
}
