#include <vorsk/common/soccer_agent.h>

#include <vorsk/common/basic_client.h>
#include <vorsk/param/cmd_line_parser.h>
#include <vorsk/version.h>

#include <cassert>
#include <string_view>

namespace vorsk {

SoccerAgent::SoccerAgent()
    : M_client(nullptr)
    , M_context(AgentContext::Role::AGENT)
    , M_exit_status(static_cast<int>(ExitStatus::MATCH_OVER))
{
}

SoccerAgent::~SoccerAgent() = default;

bool SoccerAgent::init(BasicClient * client, const int argc, const char * const * argv)
{
    assert(client);
    if (!client) {
        setExitStatus(ExitStatus::STOPPED);
        return false;
    }
    M_client = client;

    CmdLineParser cmd_parser(argc, argv);
    const bool taken = initImpl(cmd_parser);
    // Only now, after the last map, is an option nobody took known to be nobody's.
    if (!taken || cmd_parser.reportLeftOptions() > 0) {
        if (taken || M_exit_status == static_cast<int>(ExitStatus::MATCH_OVER)) {
            setExitStatus(taken ? ExitStatus::BAD_CONFIGURATION : ExitStatus::STOPPED);
        }
        M_client->setServerAlive(false);
        return false;
    }

    if (!quiet()) {
        // The banner ends with its newline; a report is given without it.
        std::string_view banner = copyright();
        banner.remove_suffix(banner.empty() || banner.back() != '\n' ? 0 : 1);
        ReportLine(reporter(), "soccer_agent", Severity::INFO) << banner;
    }
    return true;
}

} // namespace vorsk
