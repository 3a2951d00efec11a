// Any bytes as a positional parameter message of the protocols before 8: "0" then a
// server_param message, "1" then a player_param message.
#include "param_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    vorsk_fuzz::applyParamMessage(data, size, 7.0);
    return 0;
}
