// Any bytes as a named parameter message (protocol 8 and later): "0" then a server_param
// message, "1" then a player_param message.
#include "param_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    vorsk_fuzz::applyParamMessage(data, size, 14.0);
    return 0;
}
