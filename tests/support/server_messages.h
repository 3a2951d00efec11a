// Messages a coach gets from the server, built from the real server's captures.
#ifndef VORSK_TESTS_SUPPORT_SERVER_MESSAGES_H
#define VORSK_TESTS_SUPPORT_SERVER_MESSAGES_H

#include <string>
#include <vector>

namespace vorsk_test {

//! The real server's parameter messages in arrival order (server, player, 18 types).
std::vector<std::string> fixtureParams();

//! A real global view of the kick-off position, renumbered to the given cycle.
std::string seeGlobal(long cycle);

std::string hearReferee(long cycle, const std::string & mode);

} // namespace vorsk_test

#endif
