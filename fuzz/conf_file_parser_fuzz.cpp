// Any bytes as a configuration file, applied to the coach's options with the coach's
// delimiters; the first byte chooses between no namespace and a "coach" namespace.
#include "fuzz_support.h"
#include "option_maps.h"

#include <vorsk/param/conf_file_parser.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    vorsk_fuzz::quietStreams();
    static const vorsk_fuzz::ScratchFile file;

    unsigned char selector = 0;
    if (!vorsk_fuzz::takeSelector(data, size, &selector)) {
        return 0;
    }
    file.write(vorsk_fuzz::asText(data, size));

    vorsk_fuzz::OptionMaps maps;
    vorsk::ConfFileParser parser(file.path(), ":=", (selector & 1) ? "coach" : "");
    for (vorsk::ParamMap * map : maps.maps) {
        if (!parser.parse(*map)) {
            std::abort(); // the file exists, so only a refusal to read it could fail
        }
        map->printValues(std::cout);
    }
    // Against every map at once: names none knows are told, with the one meant.
    if (!parser.parse(std::vector<vorsk::ParamMap *>(std::begin(maps.maps), std::end(maps.maps)))) {
        std::abort();
    }
    return 0;
}
