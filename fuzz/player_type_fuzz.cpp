// Any bytes as player_type messages, one per line: "1" first for the named form (protocol
// 8 and later), "0" for the positional form. The types go into a fresh context's set, and
// every quantity the policy and the type analyzer later ask of a type is computed.
#include "fuzz_support.h"
#include "queries.h"

#include <vorsk/common/agent_context.h>
#include <vorsk/common/player_type.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    vorsk_fuzz::quietStreams();
    unsigned char selector = 0;
    if (!vorsk_fuzz::takeSelector(data, size, &selector)) {
        return 0;
    }
    const double version = (selector & 1) ? 14.0 : 7.0;

    vorsk::AgentContext context;
    vorsk::PlayerTypeSet & set = context.playerTypes();
    for (const std::string & line : vorsk_fuzz::split(vorsk_fuzz::asText(data, size), '\n')) {
        const vorsk::PlayerType type(context.serverParam(), line.c_str(), version);
        vorsk_fuzz::askType(type);
        set.insert(type);
    }
    for (const auto & entry : set.playerTypeMap()) {
        if (entry.first != entry.second.id()) {
            std::abort();
        }
    }
    vorsk_fuzz::askType(set.dummyType());
    set.print(std::cout);
    return 0;
}
