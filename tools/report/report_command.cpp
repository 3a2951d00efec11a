#include "report_command.h"

#include "log_text.h"
#include "match_replay.h"
#include "report_page.h"
#include "truth_file.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace vorsk_report {

namespace {

const char * const USAGE = "usage: vorsk_report LOG [-o report.html] [--truth FILE] [--team NAME]";

struct Options {
    std::string log_;
    std::string output_ = "report.html";
    std::string truth_;
    std::string team_;
    bool help_ = false;
};

//! Reads the command line; an empty result means it was fine.
std::string parseOptions(const int argc, const char * const * argv, Options * opt)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string * target = nullptr;
        std::string value;
        bool has_value = false;
        for (const auto & [flag, field] :
            { std::pair<const char *, std::string *> { "-o", &opt->output_ },
                { "--output", &opt->output_ }, { "--truth", &opt->truth_ },
                { "--team", &opt->team_ } }) {
            if (arg == flag) {
                target = field;
            } else if (arg.rfind(std::string(flag) + "=", 0) == 0 && flag[1] == '-') {
                target = field;
                value = arg.substr(std::string(flag).size() + 1);
                has_value = true;
            }
        }
        if (arg == "-h" || arg == "--help") {
            opt->help_ = true;
        } else if (target) {
            if (!has_value) {
                if (i + 1 >= argc) {
                    return arg + " needs a value";
                }
                value = argv[++i];
            }
            *target = value;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return "unknown option " + arg;
        } else if (opt->log_.empty()) {
            opt->log_ = arg;
        } else {
            return "one log at a time (also given: " + arg + ")";
        }
    }
    if (!opt->help_ && opt->log_.empty()) {
        return "no log named";
    }
    if (!opt->help_ && opt->output_.empty()) {
        return "-o needs a file name";
    }
    return std::string();
}

bool writePage(const std::string & path, const std::string & page)
{
    // Written beside the target and moved over it, so that a failure leaves no half page.
    const std::string part = path + ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(page.data(), static_cast<std::streamsize>(page.size()));
    out.close();
    if (out.fail() || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

} // namespace

int reportCommand(const int argc, const char * const * argv, std::ostream & out, std::ostream & err)
{
    Options opt;
    const std::string usage_fault = parseOptions(argc, argv, &opt);
    if (!usage_fault.empty()) {
        err << "vorsk_report: " << usage_fault << "; " << USAGE << std::endl;
        return 2;
    }
    if (opt.help_) {
        out << USAGE << "\nWrites a coach's offline client log (plain or gzip) as one HTML page.\n";
        return 0;
    }

    std::string error;
    LogText log;
    TruthFile truth;
    if (!log.read(opt.log_, &error) || (!opt.truth_.empty() && !truth.read(opt.truth_, &error))) {
        err << "vorsk_report: " << error << std::endl;
        return 1;
    }
    const std::string team = opt.team_.empty() ? ourTeamNameIn(log) : opt.team_;
    const ReplayFile file(log, team, &error);
    MatchRecord main_record;
    MatchRecord precise_record;
    if (!file.ok() || !replayLog(file, false, &main_record, &error)
        || !replayLog(file, true, &precise_record, &error)) {
        err << "vorsk_report: " << error << std::endl;
        return 1;
    }

    ReportInput in;
    in.main_ = &main_record;
    in.precise_ = &precise_record;
    in.truth_ = opt.truth_.empty() ? nullptr : &truth;
    in.log_name_ = opt.log_;
    in.ended_early_ = log.endedEarly();
    in.unheard_ = !file.teamUsable();
    if (!writePage(opt.output_, reportPage(in))) {
        err << "vorsk_report: cannot write " << opt.output_ << std::endl;
        return 1;
    }
    if (log.endedEarly()) {
        err << "vorsk_report: " << opt.log_ << " ends early, at cycle "
            << main_record.facts_.last_cycle_ << "; the report shows what could be read"
            << std::endl;
    }
    out << "vorsk_report: wrote " << opt.output_ << std::endl;
    return 0;
}

} // namespace vorsk_report
