// A coach's options as tests give them: the settings they make, and an agent started on them.
#ifndef VORSK_TESTS_SUPPORT_COACH_OPTIONS_H
#define VORSK_TESTS_SUPPORT_COACH_OPTIONS_H

#include <vorsk/coach/coach_config.h>

#include <string>
#include <vector>

namespace vorsk {
class BasicClient;
class SoccerAgent;
} // namespace vorsk

namespace vorsk_test {

//! The coach's settings after its command line parsed these options (no program name).
vorsk::CoachConfig coachConfigWith(const std::vector<std::string> & options);

/*!
  agent.init with client and the options after a program name: online, with the address of
  the server (127.0.0.1:port) and the team Lefties first. The library banner is hidden when
  hide_banner (most tests do not look at it).
*/
bool initCoach(vorsk::SoccerAgent & agent, vorsk::BasicClient & client,
    const std::vector<std::string> & options, bool online, int port, bool hide_banner);

} // namespace vorsk_test

#endif
