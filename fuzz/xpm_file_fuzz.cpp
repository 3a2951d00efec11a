// Any bytes as an XPM logo file; what is accepted must be a complete, printable image.
#include "fuzz_support.h"

#include <vorsk/common/team_graphic.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    vorsk_fuzz::quietStreams();
    static const vorsk_fuzz::ScratchFile file;
    file.write(vorsk_fuzz::asText(data, size));

    vorsk::TeamGraphic graphic;
    if (graphic.readXpmFile(file.path())) {
        if (!graphic.isValid()) {
            std::abort();
        }
        graphic.print(std::cout);
    } else if (!graphic.tiles().empty() || !graphic.colors().empty()) {
        std::abort(); // a refused file leaves the image as it was
    }
    return 0;
}
