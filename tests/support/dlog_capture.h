// What the process-wide debug log writes while a piece of test code runs.
#ifndef VORSK_TESTS_SUPPORT_DLOG_CAPTURE_H
#define VORSK_TESTS_SUPPORT_DLOG_CAPTURE_H

#include <cstdint>
#include <functional>
#include <string>

namespace vorsk_test {

/*!
  Runs body with the debug log writing the given topics to a temporary file, stamped with
  cycle 77, and returns the lines written. Afterwards every topic is off again and the log
  writes to /dev/null.
*/
std::string dlogLines(std::int32_t topics, const std::function<void()> & body);

} // namespace vorsk_test

#endif
