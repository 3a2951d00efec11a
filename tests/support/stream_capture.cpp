/*
 * Wraps gtest's stream capture so that reading either text first ends the capture of both.
 */
#include <support/stream_capture.h>

#include <gtest/gtest.h>

namespace vorsk_test {

void Output::start()
{
    // gtest allows one capture per stream at a time, so a running one ends first.
    stop();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    M_on = true;
}

void Output::stop()
{
    if (M_on) {
        M_out = testing::internal::GetCapturedStdout();
        M_err = testing::internal::GetCapturedStderr();
        M_on = false;
    }
}

const std::string & Output::out()
{
    stop();
    return M_out;
}

const std::string & Output::err()
{
    stop();
    return M_err;
}

} // namespace vorsk_test
