// Readers of the server's parameter messages: the named form of protocol 8 and later,
// and the positional form of older protocols.
#ifndef VORSK_PARAM_RCSS_PARAM_PARSER_H
#define VORSK_PARAM_RCSS_PARAM_PARSER_H

#include <vorsk/param/param_parser.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vorsk {

class MessageCursor;
class ParamMap;

/*!
  Splits a message of the form "(server_param (name value)(name value)...)" into name
  and value texts and applies them by long name to a ParamMap. The parser knows no
  parameter: names and types come from the map. A message that cannot be split is
  rejected as a whole; names the map does not know are reported one by one.
*/
class RCSSParamParser : public ParamParser {
public:
    using StrPair = std::pair<std::string, std::string>;

private:
    std::string M_param_name; //!< the message's leading word, e.g. "server_param"
    std::vector<StrPair> M_str_pairs;

public:
    explicit RCSSParamParser(const char * msg);

    //! Applies every pair; false only when the message had no (or no readable) pairs.
    bool parse(ParamMap & param_map) override;

    const std::string & paramName() const { return M_param_name; }
    const std::vector<StrPair> & strPairs() const { return M_str_pairs; }

    /*!
      Removes one level of matching single or double quotes and unescapes the quote
      character inside; any other text is returned as it is.
    */
    static std::string cleanString(std::string str);

private:
    bool init(const char * msg);
    //! One "(name value)" from its opening parenthesis on; false after reporting a fault.
    bool readPair(MessageCursor & in);
};

/*!
  Reads the positional parameter messages of protocols before 8: the first word (the
  opening parenthesis and the message name) is skipped, then values are read in a fixed
  order into the members given to operator(). Reading stops at the first value that
  cannot be read; members before it keep their new values, the others stay untouched.
*/
class PositionalParamReader {
private:
    std::istringstream M_in;
    bool M_ok;

public:
    explicit PositionalParamReader(const char * msg);

    template <typename T> PositionalParamReader & operator()(T & member)
    {
        if (M_ok) {
            T value {}; // a failed read writes 0, so read aside and keep the old member
            if (M_in >> value) {
                member = value;
            } else {
                M_ok = false;
            }
        }
        return *this;
    }

    //! True while every value so far was read.
    bool ok() const { return M_ok; }
};

} // namespace vorsk

#endif
