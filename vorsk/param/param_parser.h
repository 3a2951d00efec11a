// The common face of everything that fills a ParamMap from text.
#ifndef VORSK_PARAM_PARAM_PARSER_H
#define VORSK_PARAM_PARAM_PARSER_H

namespace vorsk {

class ParamMap;

/*!
  A source of (option name, value text) pairs: the command line, a configuration file,
  the server's parameter messages. Each parse hands the values the map knows to its
  entities and leaves the rest.
*/
class ParamParser {
protected:
    ParamParser() = default;

public:
    ParamParser(const ParamParser &) = delete;
    ParamParser & operator=(const ParamParser &) = delete;
    virtual ~ParamParser() = default;

    /*!
      Sets the options of the map found in this source. What false means is each source's
      own (see there); none of them fails on a single bad value, which is reported instead.
    */
    virtual bool parse(ParamMap & param_map) = 0;
};

} // namespace vorsk

#endif
