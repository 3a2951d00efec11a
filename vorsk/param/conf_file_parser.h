// Reader of option settings from a line-oriented configuration file.
#ifndef VORSK_PARAM_CONF_FILE_PARSER_H
#define VORSK_PARAM_CONF_FILE_PARSER_H

#include <vorsk/param/param_parser.h>

#include <string>
#include <vector>

namespace vorsk {

class ParamEntity;
class ParamMap;

/*!
  Applies a configuration file to a ParamMap, one "name value" setting per line.

  - Lines that are blank or begin with '#', ';' or "//" are comments.
  - The first character of a line that is one of the delimiters (e.g. ":=") separates
    the name from the value like white space does.
  - With a namespace, only lines of the form "namespace::name value" are read.
  - Names are matched against long option names; bad values are reported with their line
    number and skipped. Parsed against one map, unknown names are skipped silently (another
    map may know them); parsed against all the maps at once, each name none of them knows is
    reported, with the name meant where one is close.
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

    /*!
      Reads the whole file once; each name goes to the first map that knows it. A name none
      knows is reported to processReporter() in one warning line ("***WARNING*** FILE:LINE:
      unknown option tema_name: did you mean team_name?") and skipped. The maps are read
      during the call only; a null one is skipped. False only when the file cannot be opened.
    */
    bool parse(const std::vector<ParamMap *> & param_maps);

private:
    bool parseFile(const std::vector<ParamMap *> & param_maps, bool report_unknown);
    //! Strips a "namespace::" prefix; false when the line belongs to no or another namespace.
    bool stripNamespace(std::string & line) const;
    //! The setting's name and value, or false for a line without a name.
    bool splitLine(std::string & line, std::string * name, std::string * value) const;
    void applyValue(ParamEntity & param, const std::string & name, const std::string & value,
        const int line_no) const;
    void reportUnknown(const std::string & name, const std::vector<ParamMap *> & param_maps,
        const int line_no) const;
};

} // namespace vorsk

#endif
