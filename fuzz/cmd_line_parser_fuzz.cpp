// Any bytes as a command line: arguments are the NUL-separated pieces of the input,
// parsed against the coach's option groups in turn, then shown in help and value lists.
#include "fuzz_support.h"
#include "option_maps.h"

#include <vorsk/param/cmd_line_parser.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    vorsk_fuzz::quietStreams();

    const std::vector<std::string> args = vorsk_fuzz::split(vorsk_fuzz::asText(data, size), '\0');
    std::vector<const char *> argv;
    argv.push_back("sample_coach");
    for (const std::string & a : args) {
        argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);

    vorsk_fuzz::OptionMaps maps;
    vorsk::CmdLineParser parser(static_cast<int>(argv.size() - 1), argv.data());
    for (vorsk::ParamMap * map : maps.maps) {
        parser.parse(*map);
    }
    // The remaining tokens are either positional or option-like, never both.
    if (parser.positionalOptions().size() > parser.args().size()
        || (parser.failed() && parser.args().size() == parser.positionalOptions().size())) {
        std::abort();
    }
    parser.count("help");
    parser.print(std::cerr);
    // Every option token left is counted, and each unknown one named with the one meant.
    if (parser.reportLeftOptions() != parser.args().size() - parser.positionalOptions().size()) {
        std::abort();
    }
    for (const vorsk::ParamMap * map : maps.maps) {
        map->printHelp(std::cout, true);
        map->printValues(std::cout);
    }
    return 0;
}
