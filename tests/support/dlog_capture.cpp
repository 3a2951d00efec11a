/*
 * Points the process-wide log at a temporary file while a callback runs, then reads that file back
 * and deletes it.
 */
#include <support/dlog_capture.h>

#include <vorsk/common/logger.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace vorsk_test {

std::string dlogLines(const std::int32_t topics, const std::function<void()> & body)
{
    // Static, so the address handed to the logger stays valid after this function returns.
    static const vorsk::GameTime s_clock(77, 0);
    // One file per process: the test runner runs test cases side by side.
    const std::string path
        = testing::TempDir() + "vorsk_dlog_capture_" + std::to_string(::getpid()) + ".log";
    vorsk::dlog.open(path);
    vorsk::dlog.setLogFlag(&s_clock, topics, true);
    body();
    // Flushed before the file is read, so that buffered lines are not missed.
    vorsk::dlog.flush();
    vorsk::dlog.setLogFlag(&s_clock, vorsk::Logger::LEVEL_ANY, false);
    vorsk::dlog.open("/dev/null");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    return text.str();
}

} // namespace vorsk_test
