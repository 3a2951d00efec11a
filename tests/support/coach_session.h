// A coach agent driven by hand against a loopback peer that plays the server, for tests of
// a whole coach on the wire (an agent's own tests drive it in memory: coach_driver.h).
#ifndef VORSK_TESTS_SUPPORT_COACH_SESSION_H
#define VORSK_TESTS_SUPPORT_COACH_SESSION_H

#include <support/coach_options.h>
#include <support/param_guard.h>
#include <support/server_messages.h>
#include <support/stream_capture.h>
#include <support/udp_peer.h>

#include <vorsk/common/basic_client.h>
#include <vorsk/common/logger.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/server_param.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vorsk_test {

/*!
  One coach agent with its client and a peer playing the server. The test drives the
  client's loop by hand: each deliver() sends datagrams and then runs one drain, so that
  what arrives "in the same drain" is exactly what one deliver() sends, and time-outs are
  given with the waited time the test chooses.

  Coach must make handleStart, handleMessage and handleTimeout public.
*/
template <typename Coach> class CoachSession {
public:
    // The agent applies parameter messages to the process-wide sets; put them back after.
    ParamGuard<vorsk::ServerParam> server_param_guard { vorsk::ServerParam::instance() };
    ParamGuard<vorsk::PlayerParam> player_param_guard { vorsk::PlayerParam::instance() };
    UdpPeer server;
    vorsk::BasicClient client;
    Coach coach;
    bool init_ok = false;
    //! The banner and the start line are not what most tests look at: they go nowhere.
    const bool hide_banner;

    //! Starts the agent with the given options (the server's address comes first).
    explicit CoachSession(
        const std::vector<std::string> & options, const bool online = true, const bool quiet = true)
        : hide_banner(quiet)
    {
        init_ok = initCoach(coach, client, options, online, server.port(), quiet);
    }

    ~CoachSession() { resetDebugLog(); }

    static void resetDebugLog()
    {
        vorsk::dlog.setLogFlag(nullptr, vorsk::Logger::LEVEL_ANY, false);
    }

    //! handleStart and the init command it sends; empty when nothing came.
    std::string start()
    {
        std::ostringstream start_line;
        std::streambuf * const saved = hide_banner ? std::cout.rdbuf(start_line.rdbuf()) : nullptr;
        const bool started = coach.handleStart();
        if (saved) {
            std::cout.rdbuf(saved);
        }
        if (!started) {
            return "";
        }
        return server.receive(2000).value_or("");
    }

    //! Starts, answers the registration from a fresh port and drains the answer.
    void registerAs(const std::string & reply = "(init l ok)")
    {
        ASSERT_NE(start(), "");
        ASSERT_TRUE(server.moveToFreshPort());
        deliver({ reply });
    }

    void deliver(const std::vector<std::string> & texts)
    {
        for (const std::string & t : texts) {
            ASSERT_TRUE(server.sendText(t));
        }
        drain();
    }

    void deliverRaw(const std::vector<std::string> & datagrams)
    {
        for (const std::string & d : datagrams) {
            ASSERT_TRUE(server.sendRaw(d));
        }
        drain();
    }

    void drain()
    {
        // Loopback delivers within the send call; the pause only guards against a busy host.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        coach.handleMessage();
    }

    void timeout(const int waited_msec) { coach.handleTimeout(waited_msec / 10, waited_msec); }

    //! Every command the agent has sent and the peer has not read yet, as text.
    std::vector<std::string> sent(const int wait_ms = 30)
    {
        std::vector<std::string> texts;
        while (std::optional<std::string> t = server.receiveText(wait_ms)) {
            texts.push_back(*t);
        }
        return texts;
    }
};

} // namespace vorsk_test

#endif
