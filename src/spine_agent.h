// A stand-in agent that exercises the client spine until the coach agent takes its place.
#ifndef SPINE_AGENT_H
#define SPINE_AGENT_H

#include <vorsk/common/soccer_agent.h>

#include <string>

/*!
  Connects, registers, prints every message it receives and says goodbye; offline it
  replays an offline client log. Temporary: replaced by the team's coach.
*/
class SpineAgent : public vorsk::SoccerAgent {
private:
    std::string M_host = "localhost";
    int M_port = 6002;
    std::string M_team_name = "vorsk";
    int M_interval_msec = 50;
    int M_server_wait_msec = 5000;
    std::string M_offline_log;
    bool M_offline_mode = false;

public:
    //! Says goodbye while the server is alive and reports the end.
    void finalize();

protected:
    bool initImpl(vorsk::CmdLineParser & cmd_parser) override;
    bool handleStart() override;
    bool handleStartOffline() override;
    void handleMessage() override;
    void handleMessageOffline() override;
    void handleTimeout(const int timeout_count, const int waited_msec) override;
    void handleExit() override;
};

#endif
