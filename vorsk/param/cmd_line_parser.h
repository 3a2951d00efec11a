// Command-line options, parsed against several option maps in turn.
#ifndef VORSK_PARAM_CMD_LINE_PARSER_H
#define VORSK_PARAM_CMD_LINE_PARSER_H

#include <vorsk/param/param_parser.h>

#include <cstddef>
#include <list>
#include <ostream>
#include <string>
#include <vector>

namespace vorsk {

/*!
  Holds the argument tokens not yet taken by any map. Each parse takes the options its
  map knows (with their values) and leaves everything else for the next map, so that
  what is left after the last map is what nobody supports.
*/
class CmdLineParser : public ParamParser {
private:
    std::list<std::string> M_args;
    std::vector<std::string> M_positional_options;
    std::vector<std::string> M_parsed_option_names;
    // The names of every map parsed against so far, to tell an unknown option from a known
    // one whose value was refused, and to name the option meant.
    std::vector<std::string> M_known_long_names;
    std::vector<std::string> M_known_short_names;

public:
    /*!
      Tokenises the process arguments (copied; a null argv or entry is skipped);
      "--name=value" and "-n=value" give two tokens.
    */
    CmdLineParser(const int argc, const char * const * argv);

    //! Takes the given tokens as they are.
    explicit CmdLineParser(const std::list<std::string> & args);

    /*!
      Takes the options param_map knows, with their values. One without a value, or with
      a value the option refuses, is reported to processReporter() and left. True when no
      token at all is left.
    */
    bool parse(ParamMap & param_map) override;

    const std::list<std::string> & args() const { return M_args; }
    const std::vector<std::string> & positionalOptions() const { return M_positional_options; }
    const std::vector<std::string> & parsedOptionNames() const { return M_parsed_option_names; }

    //! True when some option-like token has not been taken by any parse so far.
    bool failed() const { return M_args.size() != M_positional_options.size(); }

    //! How often the option with this long name has been taken.
    std::size_t count(const std::string & long_name) const;

    //! The tokens left, each followed by a space.
    std::ostream & print(std::ostream & os) const;

    /*!
      Reports to processReporter() every option token left that none of the maps parsed so
      far knows, one line each, with the long option meant where one is close
      ("***ERROR*** unknown option --team: did you mean --team_name?"). Options a map knows
      but left (a missing or refused value) were reported when parsed. Returns how many
      option tokens are left, both kinds; positional arguments do not count. Call it after
      the last map: until then a later map may still take a token.
    */
    std::size_t reportLeftOptions() const;
};

} // namespace vorsk

#endif
