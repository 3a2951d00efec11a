/*
 * Turns the command line into report pages and data files, and returns the exit status.
 * reportCommand reads the log once and splits it into matches; a single or chosen match goes to
 * reportMatch, which replays it twice, derives the findings from both records and writes the page.
 * A log of several matches goes to reportMatches, which starts a run per match with --match, so
 * that each takes the reportMatch path, and then joins their data in match order. What a run hands
 * back is its scratch file, its error text and its status.
 */
#include "report_command.h"

#include "child_runs.h"
#include "log_matches.h"
#include "log_text.h"
#include "match_replay.h"
#include "output_files.h"
#include "report_json.h"
#include "report_options.h"
#include "report_page.h"
#include "summary_command.h"
#include "truth_file.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vorsk_report {

namespace {

//! The log, its matches and the true types, read once.
struct Inputs {
    // Must stay alive during a report, as the replay file is built from this log and a slice of
    // it.
    LogText log_;
    TruthFile truth_;
    std::vector<MatchSlice> matches_;
};

//! The pages of all matches of the log, by file name (the first is -o itself).
std::vector<std::string> pageNames(const std::string & output, const std::size_t matches)
{
    std::vector<std::string> names;
    for (std::size_t k = 1; k <= matches; ++k) {
        names.push_back(baseName(pagePath(output, static_cast<int>(k))));
    }
    return names;
}

/*!
  Replays match k of the log (1-based) and writes its page, and its data where asked.
  Returns the exit status.
*/
int reportMatch(
    const Options & opt, Inputs & in, const int k, std::ostream & out, std::ostream & err)
{
    const MatchSlice & slice = in.matches_[static_cast<std::size_t>(k - 1)];
    const bool last = static_cast<std::size_t>(k) == in.matches_.size();
    std::string error;
    // A team given as an option wins; otherwise the name is looked up within this match's slice,
    // since another match of the log may have other teams.
    const std::string team = opt.team_.empty() ? ourTeamNameIn(in.log_, &slice) : opt.team_;
    const ReplayFile file(in.log_, team, &error, &slice);
    MatchRecord main_record;
    MatchRecord precise_record;
    // The steps run left to right and stop at the first failure, whose text is then in error. Both
    // replays must succeed, because the findings use both records.
    if (!file.ok() || !replayLog(file, false, &main_record, &error)
        || !replayLog(file, true, &precise_record, &error)) {
        err << "vorsk_report: " << error << std::endl;
        return 1;
    }
    // The true types are applied to the first match alone. For a later match the page is told that
    // they belong to another one.
    const bool truth_here = !opt.truth_.empty() && k == 1;
    // The types can be compared only once the log has delivered the player types; otherwise the
    // check is skipped and the report goes on.
    if (truth_here && main_record.facts_.receipt_.knows(ParamReceipt::PLAYER_TYPES)) {
        error = in.truth_.checkTypes(main_record.facts_.player_types_, opt.truth_);
        if (!error.empty()) {
            err << "vorsk_report: " << error << std::endl;
            return 1;
        }
    }
    ReportInput input;
    // The input holds pointers to these local records, so it must not outlive this function.
    input.main_ = &main_record;
    input.precise_ = &precise_record;
    input.truth_ = truth_here ? &in.truth_ : nullptr;
    input.truth_of_other_match_ = !opt.truth_.empty() && k > 1;
    input.log_name_ = opt.logs_.front();
    // A log that breaks off cuts its last match; the earlier ones lie before the break and are
    // complete.
    input.ended_early_ = in.log_.endedEarly() && last;
    input.unheard_ = !file.teamUsable();
    input.match_index_ = k;
    if (in.matches_.size() > 1) {
        input.match_pages_ = pageNames(opt.output_, in.matches_.size());
    }
    const MatchFindings findings = findingsOf(input);
    const std::string page_path = pagePath(opt.output_, in.matches_.size() > 1 ? k : 1);
    const std::string match = matchJson(input, findings, baseName(page_path), slice);
    // Written in the order page, log data, match data, stopping at the first failure. Files
    // already written then stay, though the status is 1.
    if (!writeWhole(page_path, reportPage(input, findings))
        || (!opt.json_.empty() && !writeWhole(opt.json_, logJson(opt.logs_.front(), { match })))
        || (!opt.match_json_.empty() && !writeWhole(opt.match_json_, match))) {
        err << "vorsk_report: cannot write " << page_path << (opt.json_.empty() ? "" : " or ")
            << opt.json_ << std::endl;
        return 1;
    }
    if (input.ended_early_) {
        err << "vorsk_report: " << opt.logs_.front() << " ends early, at cycle "
            << main_record.facts_.last_cycle_ << "; the report shows what could be read"
            << std::endl;
    }
    out << "vorsk_report: wrote " << page_path << std::endl;
    return 0;
}

/*!
  A log of several matches: each is reported by a run of its own (the replays' parameters
  are the process's), the data files joined into one.
*/
int reportMatches(const Options & opt, const Inputs & in, const char * argv0, std::ostream & out,
    std::ostream & err)
{
    const std::string program = reportProgram(argv0);
    std::vector<ChildRun> runs;
    std::vector<std::string> parts;
    std::string error;
    for (std::size_t k = 1; k <= in.matches_.size(); ++k) {
        // A scratch file per match, at the same index as its run; the loop after the runs relies
        // on that pairing.
        parts.push_back(scratchPath(&error));
        if (parts.back().empty()) {
            err << "vorsk_report: " << error << std::endl;
            return 1;
        }
        ChildRun run;
        // The joined --json file is not asked of the runs: each writes its match's data to its
        // scratch file, and this process joins them. All get the same -o, from which each derives
        // its own page path by the match number.
        run.args_ = { opt.logs_.front(), "--match", std::to_string(k), "-o", opt.output_,
            "--match-json", parts.back() };
        for (const auto & [flag, value] :
            { std::make_pair("--truth", &opt.truth_), std::make_pair("--team", &opt.team_) }) {
            if (!value->empty()) {
                run.args_.insert(run.args_.end(), { flag, *value });
            }
        }
        runs.push_back(run);
    }
    const bool started = runChildren(program, runs, opt.jobs_, &error);
    int status = started ? 0 : 1;
    std::vector<std::string> matches;
    std::vector<std::string> written;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        // Error texts come out in match order, whichever run finished first.
        err << runs[k].err_;
        // Once 1, the status stays 1: a later success does not hide an earlier failure.
        status = runs[k].status_ == 0 ? status : 1;
        if (runs[k].status_ == 0) {
            matches.push_back(readWhole(parts[k]));
            written.push_back(pagePath(opt.output_, static_cast<int>(k + 1)));
        }
        // Removed for failed runs too, after the data of a successful one has been read.
        std::remove(parts[k].c_str());
    }
    if (!started) {
        err << "vorsk_report: " << error << std::endl;
    }
    // Written even when some runs failed, with the matches that succeeded; the status still tells
    // of the failure.
    if (!opt.json_.empty() && !writeWhole(opt.json_, logJson(opt.logs_.front(), matches))) {
        err << "vorsk_report: cannot write " << opt.json_ << std::endl;
        status = 1;
    }
    out << "vorsk_report: " << opt.logs_.front() << " holds " << in.matches_.size()
        << " matches; wrote";
    for (std::size_t i = 0; i < written.size(); ++i) {
        out << (i == 0 ? " " : ", ") << written[i];
    }
    out << std::endl;
    return status;
}

} // namespace

// Returns 2 for a fault in the options, 1 when reading, replaying or writing fails, and 0
// otherwise. Help and the summary are settled before a log is read here.
int reportCommand(const int argc, const char * const * argv, std::ostream & out, std::ostream & err)
{
    Options opt;
    const std::string usage_fault = parseOptions(argc, argv, &opt);
    if (!usage_fault.empty()) {
        err << "vorsk_report: " << usage_fault << "; " << USAGE << std::endl;
        return 2;
    }
    if (opt.help_) {
        out << USAGE << "\n" << HELP;
        return 0;
    }
    if (opt.summary_) {
        return summaryCommand(opt, argc > 0 ? argv[0] : nullptr, out, err);
    }
    Inputs in;
    std::string error;
    if (!in.log_.read(opt.logs_.front(), &error)
        || (!opt.truth_.empty() && !in.truth_.read(opt.truth_, &error))) {
        err << "vorsk_report: " << error << std::endl;
        return 1;
    }
    in.matches_ = matchesIn(in.log_);
    const int count = static_cast<int>(in.matches_.size());
    // Tested before reportMatch, which uses the number as an index without a check of its own:
    // --match 4 on a log of three matches ends here.
    if (opt.match_ > count) {
        err << "vorsk_report: " << opt.logs_.front() << " holds " << count
            << (count == 1 ? " match" : " matches") << "; there is no match " << opt.match_
            << std::endl;
        return 1;
    }
    // A chosen match is reported in this process even when the log holds several. The runs started
    // by reportMatches depend on this, as they would otherwise start runs themselves without end.
    if (opt.match_ > 0) {
        return reportMatch(opt, in, opt.match_, out, err);
    }
    if (count == 1) {
        return reportMatch(opt, in, 1, out, err);
    }
    return reportMatches(opt, in, argc > 0 ? argv[0] : nullptr, out, err);
}

} // namespace vorsk_report
