// Access to the captured real-server messages in tests/data/real-server.
#ifndef VORSK_TESTS_SUPPORT_FIXTURE_LINES_H
#define VORSK_TESTS_SUPPORT_FIXTURE_LINES_H

#include <string>
#include <vector>

namespace vorsk_test {

//! Every line of tests/data/real-server/<file>, without line ends; empty if unreadable.
std::vector<std::string> realServerLines(const std::string & file);

//! The lines of that file that begin with prefix, in file order.
std::vector<std::string> realServerLinesStartingWith(
    const std::string & file, const std::string & prefix);

} // namespace vorsk_test

#endif
