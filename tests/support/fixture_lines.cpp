/*
 * Loads a captured text file from below VORSK_TEST_DATA_DIR line by line and can filter the lines
 * by prefix.
 */
#include <support/fixture_lines.h>

#include <fstream>

namespace vorsk_test {

std::vector<std::string> realServerLines(const std::string & file)
{
    std::vector<std::string> lines;
    std::ifstream in(std::string(VORSK_TEST_DATA_DIR) + "/real-server/" + file);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> realServerLinesStartingWith(
    const std::string & file, const std::string & prefix)
{
    std::vector<std::string> selected;
    for (const std::string & line : realServerLines(file)) {
        // An empty prefix selects every line; a line shorter than the prefix never matches.
        if (line.compare(0, prefix.size(), prefix) == 0) {
            selected.push_back(line);
        }
    }
    return selected;
}

} // namespace vorsk_test
