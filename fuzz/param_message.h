// The body shared by the two parameter-message targets.
#ifndef VORSK_FUZZ_PARAM_MESSAGE_H
#define VORSK_FUZZ_PARAM_MESSAGE_H

#include "fuzz_support.h"
#include "queries.h"

#include <vorsk/common/agent_context.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorsk_fuzz {

/*!
  Applies the input as one parameter message of the given protocol version to the server
  set (even first byte) or the player set (odd first byte) of a fresh context, so that every
  input starts from the same values. After a server message the coach rebuilds its default
  player type from the new values, so that runs here too.
*/
inline void applyParamMessage(const std::uint8_t * data, std::size_t size, const double version)
{
    quietStreams();
    unsigned char selector = 0;
    if (!takeSelector(data, size, &selector)) {
        return;
    }
    vorsk::AgentContext context;
    const std::string msg(asText(data, size));
    if (selector & 1) {
        context.playerParam().parse(msg.c_str(), version);
    } else {
        context.serverParam().parse(msg.c_str(), version);
        context.playerTypes().resetDefaultType();
        askServerParam(context.serverParam());
        askType(context.playerTypes().dummyType());
    }
}

} // namespace vorsk_fuzz

#endif
