#include <vorsk/common/soccer_agent.h>

#include <vorsk/common/basic_client.h>
#include <vorsk/param/cmd_line_parser.h>
#include <vorsk/version.h>

#include <cassert>
#include <string_view>

namespace vorsk {

SoccerAgent::SoccerAgent()
    : M_client(nullptr)
{
}

SoccerAgent::~SoccerAgent() = default;

bool SoccerAgent::init(BasicClient * client, const int argc, const char * const * argv)
{
    // The banner ends with its newline; a report is given without it.
    std::string_view banner = copyright();
    banner.remove_suffix(banner.empty() || banner.back() != '\n' ? 0 : 1);
    ReportLine(reporter(), "soccer_agent", Severity::INFO) << banner;

    assert(client);
    if (!client) {
        return false;
    }
    M_client = client;

    CmdLineParser cmd_parser(argc, argv);
    if (!initImpl(cmd_parser)) {
        M_client->setServerAlive(false);
        return false;
    }
    return true;
}

} // namespace vorsk
