#include <vorsk/param/cmd_line_parser.h>

#include <vorsk/param/param_map.h>
#include <vorsk/reporter.h>

#include <algorithm>
#include <iterator>

namespace vorsk {

namespace {

bool isLongOption(const std::string & token)
{
    return token.compare(0, 2, "--") == 0;
}

//! "-x" and longer; a lone "-" is an ordinary argument (e.g. standard input).
bool isShortOption(const std::string & token)
{
    return token.size() >= 2 && token[0] == '-';
}

/*!
  "--name=value" and "-n=value" become two tokens. Anything else stays whole: no '=' at a
  splittable place, not an option, or a quote before the '=' (the '=' belongs to a quoted
  text, not to the option syntax).
*/
void tokenise(const std::string & arg, std::list<std::string> & tokens)
{
    if (arg == "=") {
        return;
    }
    const std::string::size_type pos = arg.find('=');
    if (pos == std::string::npos || pos == 0 || pos == arg.size() - 1 || arg[0] != '-'
        || arg.find_first_of("'\"") < pos) {
        tokens.push_back(arg);
        return;
    }
    tokens.push_back(arg.substr(0, pos));
    tokens.push_back(arg.substr(pos + 1));
}

} // namespace

CmdLineParser::CmdLineParser(const int argc, const char * const * argv)
{
    for (int i = 1; argv && i < argc; ++i) {
        if (argv[i]) {
            tokenise(argv[i], M_args);
        }
    }
}

CmdLineParser::CmdLineParser(const std::list<std::string> & args)
    : M_args(args)
{
}

namespace {

//! The words a bool option takes, as its parser reads them.
bool isBoolWord(const std::string & token)
{
    static const char * const WORDS[] = { "true", "on", "1", "yes", "false", "off", "0", "no" };
    return std::find(std::begin(WORDS), std::end(WORDS), token) != std::end(WORDS);
}

} // namespace

bool CmdLineParser::parse(ParamMap & param_map)
{
    for (const ParamPtr & param : param_map.parameters()) {
        M_known_long_names.push_back(param->longName());
        if (!param->shortName().empty()) {
            M_known_short_names.push_back(param->shortName());
        }
    }

    auto it = M_args.begin();
    while (it != M_args.end()) {
        std::string name;
        ParamPtr param;
        if (isLongOption(*it)) {
            name = it->substr(2);
            param = param_map.findLongName(name);
        } else if (isShortOption(*it)) {
            name = it->substr(1);
            param = param_map.findShortName(name);
        } else {
            ++it;
            continue;
        }

        if (name.empty()) {
            processReport("cmd_line_parser", Severity::ERROR)
                << "***ERROR*** CmdLineParser. Empty parameter name";
            ++it;
            continue;
        }

        if (!param) {
            // Left for another map.
            ++it;
            continue;
        }

        if (param->isSwitch()) {
            // "--switch off" means off: a bool word right after a switch is its value. Any
            // other next token is not (a switch's presence alone switches it on).
            const auto next = std::next(it);
            const bool valued = next != M_args.end() && isBoolWord(*next);
            param->analyze(valued ? *next : std::string());
            it = M_args.erase(it, valued ? std::next(next) : next);
            M_parsed_option_names.push_back(param->longName());
            continue;
        }

        const auto value = std::next(it);
        if (value == M_args.end()) {
            processReport("cmd_line_parser", Severity::ERROR)
                << "***ERROR*** CmdLineParser. No value for [--" << name << "]";
            ++it;
            continue;
        }

        // The next token is the value whatever it looks like, so "-5" works.
        if (param->analyze(*value)) {
            it = M_args.erase(it, std::next(value));
            M_parsed_option_names.push_back(param->longName());
        } else {
            processReport("cmd_line_parser", Severity::ERROR)
                << "***ERROR*** CmdLineParser. Invalid value. name=[" << name << "] value=["
                << *value << "]";
            ++it;
        }
    }

    M_positional_options.clear();
    for (const std::string & token : M_args) {
        if (!isLongOption(token) && !isShortOption(token)) {
            M_positional_options.push_back(token);
        }
    }

    return M_args.empty();
}

std::size_t CmdLineParser::count(const std::string & long_name) const
{
    return static_cast<std::size_t>(
        std::count(M_parsed_option_names.begin(), M_parsed_option_names.end(), long_name));
}

std::size_t CmdLineParser::reportLeftOptions() const
{
    const auto known = [](const std::vector<std::string> & names, const std::string & name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    std::size_t left = 0;
    for (const std::string & token : M_args) {
        const bool long_option = isLongOption(token);
        if (!long_option && !isShortOption(token)) {
            continue; // a positional argument
        }
        ++left;
        const std::string name = token.substr(long_option ? 2 : 1);
        if (name.empty() || known(long_option ? M_known_long_names : M_known_short_names, name)) {
            continue; // reported when it was parsed
        }
        ReportLine line = processReport("cmd_line_parser", Severity::ERROR);
        line << "***ERROR*** unknown option " << token;
        const std::string meant = closestOptionName(name, M_known_long_names);
        if (!meant.empty()) {
            line << ": did you mean --" << meant << '?';
        }
    }
    return left;
}

std::ostream & CmdLineParser::print(std::ostream & os) const
{
    for (const std::string & token : M_args) {
        os << token << ' ';
    }
    return os << std::flush;
}

} // namespace vorsk
