// A test of the coach of minimal_coach.h, driven by messages: no server, no socket, no
// waiting. It hands the coach what a server would send and looks at what the coach sends.
#include "minimal_coach.h"

#include <vorsk/common/command_sink.h>
#include <vorsk/reporter.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

//! Drops the library's reports: what a test leaves out of a match is no news.
class Quiet : public vorsk::Reporter {
public:
    void report(const vorsk::Report &) override { }
};

// In play on, once the server lets a coach talk, the coach tells its players the score.
bool saysTheScoreInPlayOn()
{
    MinimalCoach coach;
    Quiet quiet;
    coach.setReporter(&quiet);
    vorsk::CommandCapture sent; // keeps what the coach sends, in order
    coach.setCommandSink(&sent);
    for (const char * msg : { "(init l ok)", "(server_param (freeform_wait_period 20))",
             "(hear 0 referee kick_off_l)", "(hear 1 referee play_on)",
             "(see_global 25 ((g l) -52.5 0) ((g r) 52.5 0) ((b) 0 0 0 0))" }) {
        coach.receive(msg);
    }
    coach.decide();
    return sent.texts()
        == std::vector<std::string>({ "(eye on)", "(say (freeform \"score 0-0\"))" });
}

} // namespace

int main()
{
    const bool ok = saysTheScoreInPlayOn();
    std::cout << "minimal_coach_test: " << (ok ? "passed" : "FAILED") << std::endl;
    return ok ? 0 : 1;
}
