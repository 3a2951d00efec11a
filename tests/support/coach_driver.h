// A coach agent driven by messages in memory: no socket and no waiting, the clock in the
// test's hand.
#ifndef VORSK_TESTS_SUPPORT_COACH_DRIVER_H
#define VORSK_TESTS_SUPPORT_COACH_DRIVER_H

#include <support/coach_options.h>
#include <support/message_queue.h>
#include <support/report_capture.h>

#include <vorsk/coach/coach_agent.h>
#include <vorsk/common/basic_client.h>
#include <vorsk/common/command_sink.h>
#include <vorsk/common/logger.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vorsk_test {

/*!
  One coach agent as a test drives it: each deliver() is one drain of the loop (the
  messages it hands over arrive together), each timeout() one time-out of the loop's wait
  with the waited time the test chooses, and time passes only by pass(). Online, what the
  coach sends is kept (sent() takes it); its BasicClient is never connected and only holds
  the loop's settings (the wait interval, the mode, whether the loop goes on). Offline the
  client replays a recorded log as it does for the program. The agent keeps the parameters
  its messages set (coach.context()): drivers side by side never see each other's.
*/
template <typename Coach> class CoachDriver {
public:
    //! Where the options say the server is.
    static constexpr int PORT = 6002;

    vorsk::BasicClient client;
    vorsk::CommandCapture commands;
    MessageQueue inbox;
    Coach coach;
    bool init_ok = false;
    //! The banner and the start line are not what most tests look at: they go nowhere.
    const bool hide_banner;
    //! The time of every call; only pass() moves it.
    vorsk::CoachAgent::Clock::time_point now = vorsk::CoachAgent::Clock::now();

    //! Starts the agent with the given options (online: the server's address comes first).
    explicit CoachDriver(
        const std::vector<std::string> & options, const bool online = true, const bool quiet = true)
        : hide_banner(quiet)
    {
        init_ok = initCoach(coach, client, options, online, PORT, quiet);
        if (online) {
            coach.setCommandSink(&commands);
        }
    }

    ~CoachDriver() { vorsk::dlog.setLogFlag(nullptr, vorsk::Logger::LEVEL_ANY, false); }

    //! The loop's start with a server: the init command the coach sent; empty when none.
    std::string start()
    {
        // As once connected.
        client.setServerAlive(true);
        client.setIntervalMSec(coach.config().intervalMSec());
        std::optional<ProcessOutputHidden> start_line;
        if (hide_banner) {
            start_line.emplace();
        }
        coach.start(now);
        start_line.reset();
        const std::vector<std::string> texts = commands.take();
        return texts.empty() ? std::string() : texts.front();
    }

    //! Starts and drains the server's answer to the registration.
    void registerAs(const std::string & reply = "(init l ok)")
    {
        ASSERT_NE(start(), "");
        deliver({ reply });
    }

    //! One drain in which these messages arrive, each as the server sends it (with its NUL).
    void deliver(const std::vector<std::string> & texts, const bool deflated = false)
    {
        for (const std::string & t : texts) {
            inbox.push(t + '\0', deflated);
        }
        coach.receiveAll(inbox, now);
    }

    //! One drain of messages the server deflated.
    void deliverDeflated(const std::vector<std::string> & texts) { deliver(texts, true); }

    //! One drain of datagrams exactly as given (no NUL added; an empty one ends the drain).
    void deliverRaw(const std::vector<std::string> & datagrams)
    {
        for (const std::string & d : datagrams) {
            inbox.push(d);
        }
        coach.receiveAll(inbox, now);
    }

    void timeout(const int waited_msec) { coach.timeout(waited_msec, now); }

    //! Time passes without anything happening.
    void pass(const int msec) { now += std::chrono::milliseconds(msec); }

    //! Every command the coach has sent since the last call, as text.
    std::vector<std::string> sent() { return commands.take(); }
};

} // namespace vorsk_test

#endif
