// Any bytes as the server's team-graphic messages, one tile per line, gathered into one
// image; a refused line must leave the image as it was.
#include "fuzz_support.h"

#include <vorsk/common/team_graphic.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    vorsk_fuzz::quietStreams();
    vorsk::TeamGraphic graphic;
    for (const std::string & line : vorsk_fuzz::split(vorsk_fuzz::asText(data, size), '\n')) {
        const std::size_t tiles = graphic.tiles().size();
        const std::size_t colors = graphic.colors().size();
        const int width = graphic.width();
        const int height = graphic.height();
        if (!graphic.parse(line)
            && (graphic.tiles().size() != tiles || graphic.colors().size() != colors
                || graphic.width() != width || graphic.height() != height)) {
            std::abort();
        }
    }
    graphic.isValid();
    graphic.print(std::cout);
    return 0;
}
