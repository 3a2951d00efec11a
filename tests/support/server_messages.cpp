/*
 * Builds coach messages from captured lines, replacing the cycle where the caller names one.
 */
#include <support/server_messages.h>

#include <support/fixture_lines.h>

namespace vorsk_test {

std::vector<std::string> fixtureParams()
{
    std::vector<std::string> msgs;
    for (const std::string & line : realServerLines("init-and-params.txt")) {
        if (line.rfind("(init ", 0) != 0) {
            msgs.push_back(line);
        }
    }
    return msgs;
}

std::string seeGlobal(const long cycle)
{
    static const std::string sample
        = realServerLinesStartingWith("see_global-samples.txt", "(see_global 0 ").front();
    // The search starts at index 12, just past "(see_global ", so it finds the space after the old
    // cycle number and keeps everything from there.
    return "(see_global " + std::to_string(cycle) + sample.substr(sample.find(' ', 12));
}

std::string hearReferee(const long cycle, const std::string & mode)
{
    return "(hear " + std::to_string(cycle) + " referee " + mode + ")";
}

} // namespace vorsk_test
