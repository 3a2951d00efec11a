/*
 * Reads a settings file line by line and hands each name and value text to the first option map
 * that has the name. A line passes the comment test, then loses its namespace prefix, then is
 * split, and a line that drops out at one stage is not seen by the next. Converting the text is
 * left to the option itself, so a bad value costs only its own line. Both public parse() calls
 * share one loop and differ in whether an unmatched name is reported.
 */
#include <vorsk/param/conf_file_parser.h>

#include <vorsk/param/param_map.h>
#include <vorsk/reporter.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vorsk {

namespace {

constexpr std::size_t MAX_NAMESPACE_LENGTH = 255;

const char * const ERROR_HEAD = "***ERROR*** ConfFileParser. ";

//! The position of the first character at or after pos that is not white space.
std::size_t skipSpaces(const std::string & s, const std::size_t pos)
{
    // The clamp turns "nothing found" into the line's length, a position that compare() and
    // erase() accept; npos would make them throw.
    return std::min(s.find_first_not_of(" \t\n\v\f\r", pos), s.size());
}

bool isComment(const std::string & line)
{
    // A marker counts only as the first thing on the line: "size 3#x" gives the value "3#x".
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return true; // only blanks
    }
    return line[first] == '#' || line[first] == ';' || line.compare(first, 2, "//") == 0;
}

} // namespace

ConfFileParser::ConfFileParser(
    const std::string & file_path, const std::string & delim, const std::string & name_space)
    : M_file_path(file_path)
    , M_delimiters(delim)
    , M_namespace(name_space)
{
}

bool ConfFileParser::parse(ParamMap & param_map)
{
    return parseFile(std::vector<ParamMap *> { &param_map }, false);
}

bool ConfFileParser::parse(const std::vector<ParamMap *> & param_maps)
{
    return parseFile(param_maps, true);
}

bool ConfFileParser::parseFile(
    const std::vector<ParamMap *> & param_maps, const bool report_unknown)
{
    std::ifstream fin(M_file_path.c_str());
    if (!fin.is_open()) {
        processReport("conf_file_parser", Severity::ERROR)
            << ERROR_HEAD << "Failed to open config file [" << M_file_path << "]";
        return false;
    }

    int line_no = 0;
    std::string line;
    std::string name;
    std::string value;
    while (std::getline(fin, line)) {
        ++line_no;
        if (isComment(line)) {
            continue;
        }
        // The prefix has to go before splitLine(), which would otherwise take the first ':' of
        // "::" for a delimiter when ':' is one.
        if (!M_namespace.empty() && !stripNamespace(line)) {
            continue;
        }
        if (!splitLine(line, &name, &value)) {
            continue;
        }
        ParamPtr param;
        for (const ParamMap * map : param_maps) {
            // A map without the name assigns null, so param is still null after the loop when no
            // map knows it.
            if (map && (param = map->findLongName(name))) {
                break;
            }
        }
        if (param) {
            applyValue(*param, name, value, line_no);
        } else if (report_unknown) {
            reportUnknown(name, param_maps, line_no);
        }
    }

    // A read error also ends the getline loop, but without the end-of-file flag. It is reported,
    // yet the result stays true because the settings read so far have been applied.
    if (!fin.eof()) {
        processReport("conf_file_parser", Severity::ERROR)
            << ERROR_HEAD << "Parser did not reach the end of file. [" << M_file_path << "]";
    }
    return true;
}

bool ConfFileParser::stripNamespace(std::string & line) const
{
    const std::size_t word_begin = skipSpaces(line, 0);
    const std::size_t word_end = line.find_first_of(" :", word_begin);
    if (word_end == std::string::npos || word_end == word_begin
        || word_end - word_begin > MAX_NAMESPACE_LENGTH) {
        return false;
    }

    // Spaces may surround the "::". For the namespace "player", "player::size = 3" has its word at
    // 0 to 6 and the colons at 6, so 8 characters go and "size = 3" remains. A refused line is
    // left unchanged.
    const std::size_t colons = skipSpaces(line, word_end);
    if (line.compare(colons, 2, "::") != 0
        || line.compare(word_begin, word_end - word_begin, M_namespace) != 0) {
        return false;
    }

    line.erase(0, skipSpaces(line, colons + 2));
    return true;
}

bool ConfFileParser::splitLine(std::string & line, std::string * name, std::string * value) const
{
    const std::size_t delim = line.find_first_of(M_delimiters);
    if (delim != std::string::npos) {
        line[delim] = ' '; // only the first delimiter separates; later ones are data
    }

    std::istringstream words(line);
    // The strings are reused from line to line, and an extraction at the end of the text leaves
    // its target alone. Without clearing, a name with no value would inherit the previous line's
    // value.
    name->clear();
    value->clear();
    words >> *name >> *value;
    return !name->empty();
}

void ConfFileParser::applyValue(ParamEntity & param, const std::string & name,
    const std::string & value, const int line_no) const
{
    // An empty value is passed on too: a switch turns on, a string becomes empty, and numbers and
    // booleans refuse it.
    if (!param.analyze(value)) {
        processReport("conf_file_parser", Severity::ERROR)
            << ERROR_HEAD << "Parse error at line " << line_no << " name=[" << name << "] value=["
            << value << "]";
    }
}

void ConfFileParser::reportUnknown(
    const std::string & name, const std::vector<ParamMap *> & param_maps, const int line_no) const
{
    std::vector<std::string> known;
    for (const ParamMap * map : param_maps) {
        if (!map) {
            continue;
        }
        for (const ParamPtr & param : map->parameters()) {
            known.push_back(param->longName());
        }
    }
    // The report line is kept in a variable so that the hint can be added to the same message.
    ReportLine line = processReport("conf_file_parser", Severity::WARNING);
    line << "***WARNING*** " << M_file_path << ':' << line_no << ": unknown option " << name;
    const std::string meant = closestOptionName(name, known);
    if (!meant.empty()) {
        line << ": did you mean " << meant << '?';
    }
}

} // namespace vorsk
