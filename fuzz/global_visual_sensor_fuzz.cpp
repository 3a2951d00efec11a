// Any bytes as a global view, in both grammars; the sanitizers watch every read.
#include "fuzz_support.h"

#include <vorsk/coach/global_visual_sensor.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    static vorsk::GlobalVisualSensor sensor;
    // The sensor's reports are formatted (so every byte they show is read) and dropped.
    vorsk_fuzz::quietStreams();

    if (size == 0) {
        return 0;
    }
    // The first byte picks the grammar, the rest is the message.
    const int version = (data[0] & 1) ? 14 : 6;
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    sensor.parse(text, version, vorsk::GameTime(1, 0));
    if (sensor.players().size() > vorsk::GlobalVisualSensor::MAX_PLAYERS) {
        std::abort();
    }
    return 0;
}
