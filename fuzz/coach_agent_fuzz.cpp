// Any bytes as an offline client log: every line is one server message, routed by the
// coach agent to its analysis exactly as a received datagram is, with the world model, the
// sensors and the parameter sets behind it. Each recorded "(think)" runs a small policy
// that asks the world model what a team's coach asks and issues commands from it (offline,
// the commands go through all their checks but are not sent).
#include "fuzz_support.h"
#include "param_message.h"

#include <vorsk/coach/coach_agent.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/common/basic_client.h>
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
  Once: the real server's parameters and its 18 player types, as a coach holds them after
  the server's greeting. Each input then starts from them (the parameters are written
  back; the type set cannot shrink, so a type an input adds beyond the announced count
  stays for later inputs).
*/
void primeWithRealServer()
{
    static const bool done = [] {
        std::ifstream in(VORSK_TEST_DATA_DIR "/real-server/init-and-params.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("(server_param ", 0) == 0) {
                vorsk::ServerParam::instance().parse(line.c_str(), 14.0);
                vorsk::PlayerTypeSet::instance().resetDefaultType();
            } else if (line.rfind("(player_param ", 0) == 0) {
                vorsk::PlayerParam::instance().parse(line.c_str(), 14.0);
            } else if (line.rfind("(player_type ", 0) == 0) {
                vorsk::PlayerTypeSet::instance().insert(vorsk::PlayerType(line.c_str(), 14.0));
            }
        }
        if (vorsk::PlayerTypeSet::i().playerTypeMap().size() != 18) {
            std::fprintf(stderr, "the real server's 18 player types could not be read\n");
            std::abort();
        }
        return true;
    }();
    (void)done;
}

class FuzzCoach : public vorsk::CoachAgent {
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
    primeWithRealServer();
    vorsk_fuzz::quietStreams();
    static const vorsk_fuzz::ScratchFile log("Fuzz-coach.ocl");
    vorsk_fuzz::restoreParams(vorsk::ServerParam::instance());
    vorsk_fuzz::restoreParams(vorsk::PlayerParam::instance());
    log.write(vorsk_fuzz::asText(data, size));

    const char * const argv[]
        = { "coach", "--offline_client_mode", "--log_dir", log.dir().c_str(), "-t", "Fuzz" };
    vorsk::BasicClient client;
    FuzzCoach coach;
    if (!coach.init(&client, static_cast<int>(sizeof(argv) / sizeof(argv[0])), argv)) {
        std::abort();
    }
    client.run(&coach);
    return 0;
}
