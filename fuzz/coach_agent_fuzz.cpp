// Any bytes as the messages of a recorded match: every line is one server message, handed to
// a fresh coach agent (receive) exactly as a replay hands it one, with the world model, the
// sensors and its own parameter sets behind it. Each "(think)" line asks for a decision, which
// runs a small policy that asks the world model what a team's coach asks and issues commands
// from it (they go nowhere, as in any replay, but through all their checks).
#include "fuzz_support.h"

#include <vorsk/coach/coach_agent.h>
#include <vorsk/coach/coach_config.h>
#include <vorsk/coach/coach_log_files.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/common/agent_context.h>
#include <vorsk/common/command_sink.h>
#include <vorsk/common/offline_log_reader.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

/*!
  The parameters as a coach holds them after the real server's greeting (its parameters and
  18 player types), put into a fresh agent's own context: no input sees what an earlier one
  left, and a crash reproduces from its input alone.
*/
void greetedByTheRealServer(vorsk::AgentContext & context)
{
    static const std::vector<std::string> greeting = [] {
        std::vector<std::string> lines;
        std::ifstream in(VORSK_TEST_DATA_DIR "/real-server/init-and-params.txt");
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(line);
        }
        return lines;
    }();
    vorsk::PlayerTypeSet & types = context.playerTypes();
    for (const std::string & line : greeting) {
        if (line.rfind("(server_param ", 0) == 0) {
            context.serverParam().parse(line.c_str(), 14.0);
            types.resetDefaultType(); // as the agent does on the message
        } else if (line.rfind("(player_param ", 0) == 0) {
            context.playerParam().parse(line.c_str(), 14.0);
        } else if (line.rfind("(player_type ", 0) == 0) {
            types.insert(vorsk::PlayerType(context.serverParam(), line.c_str(), 14.0));
        }
    }
    if (types.playerTypeMap().size() != 18) {
        std::fprintf(stderr, "the real server's 18 player types could not be read\n");
        std::abort();
    }
}

class FuzzCoach : public vorsk::CoachAgent {
public:
    FuzzCoach() { greetedByTheRealServer(mutableContext()); }

protected:
    void actionImpl() override
    {
        const vorsk::GlobalWorldModel & wm = world();
        wm.print(std::cout);
        wm.existKickablePlayer();
        wm.getPlayerNearestTo(wm.ball().pos());
        const std::vector<int> & types = wm.availablePlayerTypeId();
        for (int unum = 1; unum <= 11; ++unum) {
            wm.theirPlayerTypeId(unum);
            wm.isOpponentYellowCarded(unum);
            const int type
                = types.empty() ? unum : types[static_cast<std::size_t>(unum) % types.size()];
            if (wm.canSubstitute(unum, type)) {
                doChangePlayerType(unum, type);
            }
        }
        if (wm.canSendFreeform()) {
            doSayFreeform("(fuzz)");
        }
        doCheckBall();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    vorsk_fuzz::quietStreams();
    const std::string_view text = vorsk_fuzz::asText(data, size);

    // A replay plays at the version the log's record names, when it names one to speak.
    vorsk::CoachConfig config;
    config.setTeamName("Fuzz");
    config.setOfflineClientMode(true);
    double recorded = 0.0;
    if (vorsk::CoachLogFiles::recordedVersionIn(text, &recorded) && 1.0 <= recorded
        && recorded < 15.0) {
        config.setVersion(recorded);
    }
    vorsk::NullCommandSink nowhere;
    FuzzCoach coach;
    coach.setCommandSink(&nowhere);
    if (!coach.configure(config)) {
        std::abort();
    }

    vorsk::OfflineLogReader log(text);
    while (coach.running() && log.recvMessage() > 0) {
        coach.receive(log.message());
        if (coach.decisionAsked()) {
            coach.decide();
        }
    }
    coach.finalize();
    return 0;
}
