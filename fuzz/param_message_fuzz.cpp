// Any bytes as a server_param, player_param or player_type message, in the named and the
// positional forms; the sanitizers watch every read.
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    // The parsers' reports would drown the fuzzer's own; a stream without a buffer drops them.
    static std::streambuf * const saved = std::cerr.rdbuf(nullptr);
    (void)saved;

    if (size == 0) {
        return 0;
    }
    // The first byte picks the message kind and the protocol form, the rest is the message.
    const double version = (data[0] & 1) ? 14.0 : 7.0;
    const std::string msg(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch ((data[0] >> 1) % 3) {
    case 0:
        vorsk::ServerParam::instance().parse(msg.c_str(), version);
        break;
    case 1:
        vorsk::PlayerParam::instance().parse(msg.c_str(), version);
        break;
    default: {
        const vorsk::PlayerType type(msg.c_str(), version);
        (void)type.cyclesToReachDistance(10.0);
        break;
    }
    }
    return 0;
}
