/*
 * Turns a test's option list into the argc and argv form that the command line parser and the
 * agent expect. Both functions put a program name first, then either parse into a bare config or
 * pass everything to the agent's init.
 */
#include <support/coach_options.h>

#include <support/report_capture.h>

#include <vorsk/common/basic_client.h>
#include <vorsk/common/soccer_agent.h>
#include <vorsk/param/cmd_line_parser.h>
#include <vorsk/param/param_map.h>

#include <optional>

namespace vorsk_test {

namespace {

// The pointers borrow from args, which must outlive the result and stay unchanged; callers
// therefore finish the list first.
std::vector<const char *> argvOf(const std::vector<std::string> & args)
{
    std::vector<const char *> argv;
    for (const std::string & a : args) {
        argv.push_back(a.c_str());
    }
    return argv;
}

} // namespace

vorsk::CoachConfig coachConfigWith(const std::vector<std::string> & options)
{
    std::vector<std::string> args = { "coach" };
    args.insert(args.end(), options.begin(), options.end());
    const std::vector<const char *> argv = argvOf(args);
    vorsk::CoachConfig config;
    vorsk::ParamMap map("Coach options");
    config.createParamMap(map);
    vorsk::CmdLineParser(static_cast<int>(argv.size()), argv.data()).parse(map);
    return config;
}

bool initCoach(vorsk::SoccerAgent & agent, vorsk::BasicClient & client,
    const std::vector<std::string> & options, const bool online, const int port,
    const bool hide_banner)
{
    std::vector<std::string> args = { "coach" };
    if (online) {
        args.insert(
            args.end(), { "--host", "127.0.0.1", "--port", std::to_string(port), "-t", "Lefties" });
    }
    args.insert(args.end(), options.begin(), options.end());
    const std::vector<const char *> argv = argvOf(args);
    // Hiding starts only when the optional is filled and lasts until the function returns, so it
    // covers the whole of init.
    std::optional<ProcessOutputHidden> banner;
    if (hide_banner) {
        banner.emplace();
    }
    return agent.init(&client, static_cast<int>(argv.size()), argv.data());
}

} // namespace vorsk_test
