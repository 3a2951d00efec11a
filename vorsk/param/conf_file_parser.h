// Reader of option settings from a line-oriented configuration file.
#ifndef VORSK_PARAM_CONF_FILE_PARSER_H
#define VORSK_PARAM_CONF_FILE_PARSER_H

#include <vorsk/param/param_parser.h>

#include <string>

namespace vorsk {

class ParamMap;

/*!
  Applies a configuration file to a ParamMap, one "name value" setting per line.

  - Lines that are blank or begin with '#', ';' or "//" are comments.
  - The first character of a line that is one of the delimiters (e.g. ":=") separates
    the name from the value like white space does.
  - With a namespace, only lines of the form "namespace::name value" are read.
  - Names are matched against long option names; unknown names are skipped silently,
    bad values are reported with their line number and skipped.
*/
class ConfFileParser : public ParamParser {
private:
    const std::string M_file_path;
    const std::string M_delimiters;
    const std::string M_namespace;

public:
    ConfFileParser(const std::string & file_path, const std::string & delim,
        const std::string & name_space = "");

    //! Reads the whole file. False only when it cannot be opened (reported to processReporter()).
    bool parse(ParamMap & param_map) override;

private:
    //! Strips a "namespace::" prefix; false when the line belongs to no or another namespace.
    bool stripNamespace(std::string & line) const;
    void parseLine(ParamMap & param_map, std::string & line, const int line_no) const;
};

} // namespace vorsk

#endif
