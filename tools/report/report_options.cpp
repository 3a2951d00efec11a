/*
 * Turns the command line into an Options, or into one sentence that names the fault.
 * parseOptions() walks the arguments once; valueField() and isNumberOption() tell whether an
 * option takes a value, and takeValue() checks and stores it. Whether the options fit together is
 * judged by checkCombination() after the walk, so they may come in any order.
 */
#include "report_options.h"

#include "child_runs.h"

#include <cstdlib>
#include <utility>

namespace vorsk_report {

const char * const USAGE
    = "usage: vorsk_report LOG [-o report.html] [--json FILE] [--truth FILE] [--team NAME] "
      "[--match K]; vorsk_report --summary -o DIR [--jobs N] LOG_OR_FOLDER...";

const char * const HELP
    = "Writes a coach's offline client log (plain or gzip) as one HTML page per match, and with "
      "--json its data.\n--summary writes a page and data per log into DIR, an index.html "
      "across all matches and summary.csv; a folder is searched for *.ocl and *.ocl.gz.\n";

namespace {

constexpr int MOST_JOBS = 256;
constexpr int MOST_MATCHES = 1000000;

//! A whole number in [1, most]; 0 when the text is none.
int positive(const std::string & text, const int most)
{
    // strtol() stops at the first character it cannot use, so "3x" fails the test for the end of
    // the text. A number too big for long comes back as the largest long, which exceeds most. With
    // most 256, "256" gives 256 and "257" gives 0.
    char * end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return (!text.empty() && end && *end == '\0' && v >= 1 && v <= most) ? static_cast<int>(v) : 0;
}

//! The option's field for a value, or null when it takes none.
std::string * valueField(const std::string & flag, Options * opt)
{
    // The pointers lead into opt itself, so writing through the result sets the option.
    const std::pair<const char *, std::string *> fields[]
        = { { "-o", &opt->output_ }, { "--output", &opt->output_ }, { "--json", &opt->json_ },
              { "--match-json", &opt->match_json_ }, { "--truth", &opt->truth_ },
              { "--team", &opt->team_ } };
    for (const auto & [name, field] : fields) {
        if (flag == name) {
            return field;
        }
    }
    return nullptr;
}

// These two fill an int and so cannot stand in valueField(). Another numeric option needs an entry
// here and a branch in takeValue().
bool isNumberOption(const std::string & flag)
{
    return flag == "--match" || flag == "--jobs";
}

//! Takes one option with its value; a fault, or empty.
std::string takeValue(const std::string & flag, const std::string & value, Options * opt)
{
    // Any flag but these two must be known to valueField(), whose result is written through
    // untested. parseOptions() ensures that by calling only when takes_value holds.
    if (flag == "--match" || flag == "--jobs") {
        const int n = positive(value, flag == "--match" ? MOST_MATCHES : MOST_JOBS);
        if (n == 0) {
            return flag + " needs a whole number from 1, not \"" + value.substr(0, 20) + "\"";
        }
        (flag == "--match" ? opt->match_ : opt->jobs_) = n;
        return std::string();
    }
    *valueField(flag, opt) = value;
    // output_ has a default, so its text cannot show whether the user chose it. This flag can, and
    // --summary insists on it.
    opt->output_given_ = opt->output_given_ || flag == "-o" || flag == "--output";
    return std::string();
}

//! What the options ask for does not go together; a fault, or empty.
std::string checkCombination(const Options & opt)
{
    if (opt.help_) {
        return std::string();
    }
    if (opt.logs_.empty()) {
        return opt.summary_ ? "no logs named" : "no log named";
    }
    // The default is not empty, so this is reached only by an empty value, as in "--output=".
    if (opt.output_.empty()) {
        return "-o needs a file name";
    }
    if (!opt.summary_) {
        return opt.logs_.size() > 1 ? "one log at a time (also given: " + opt.logs_[1] + ")"
                                    : std::string();
    }
    if (!opt.output_given_) {
        return "--summary needs -o DIR, the folder for its pages";
    }
    // Reports the first of these that was given. An empty text counts as not given.
    for (const auto & [name, given] : { std::make_pair("--json", !opt.json_.empty()),
             std::make_pair("--truth", !opt.truth_.empty()),
             std::make_pair("--team", !opt.team_.empty()),
             std::make_pair("--match", opt.match_ > 0) }) {
        if (given) {
            return std::string(name)
                + " goes with one log; --summary finds each log's true types beside it";
        }
    }
    return std::string();
}

} // namespace

std::string parseOptions(const int argc, const char * const * argv, Options * opt)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        // Only long options are split at the equals sign: "--jobs=4" gives the flag "--jobs" and
        // the value "4", while "-o=x" stays whole and ends as an unknown option.
        const std::string flag
            = (arg.rfind("--", 0) == 0 && eq != std::string::npos) ? arg.substr(0, eq) : arg;
        const bool takes_value = valueField(flag, opt) || isNumberOption(flag);
        if (arg == "-h" || arg == "--help") {
            opt->help_ = true;
        } else if (arg == "--summary") {
            opt->summary_ = true;
        } else if (takes_value) {
            std::string value;
            if (flag != arg) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < argc) {
                // The next argument is taken whatever it looks like, and the increment keeps the
                // loop from reading it again.
                value = argv[++i];
            } else {
                return arg + " needs a value";
            }
            const std::string fault = takeValue(flag, value, opt);
            if (!fault.empty()) {
                return fault;
            }
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return "unknown option " + arg;
        } else {
            // A lone "-" and an empty argument also land here as log names.
            opt->logs_.push_back(arg);
        }
    }
    // takeValue() refuses 0, so a 0 here can only mean that --jobs was not given.
    if (opt->jobs_ == 0) {
        opt->jobs_ = defaultJobs();
    }
    return checkCombination(*opt);
}

} // namespace vorsk_report
