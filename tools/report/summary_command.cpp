/*
 * Turns the given logs and folders into a list of logs with unique page names, hands one run of
 * the report program per log to runChildren(), and builds an index from the data files those runs
 * write. summaryCommand() drives this: summaryLogs() walks the folders, truthBeside() looks for
 * true types, and summaryOf() reads the results back. The list of logs, the runs and the summary
 * entries are matched by position, so their order must stay the same throughout. A log that fails
 * sets the exit status to 1, but the index is still written.
 */
#include "summary_command.h"

#include "child_runs.h"
#include "output_files.h"
#include "summary_page.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace vorsk_report {

namespace {

constexpr int MOST_DEPTH = 8;

bool endsWith(const std::string & text, const std::string & end)
{
    return text.size() >= end.size()
        && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isLogName(const std::string & name)
{
    return endsWith(name, ".ocl") || endsWith(name, ".ocl.gz");
}

//! The name without ".gz" and then ".ocl".
std::string stem(std::string name)
{
    // The order matters: "m.ocl.gz" loses ".gz", then ".ocl", and becomes "m". The other way
    // round, ".ocl" would stay.
    for (const char * ext : { ".gz", ".ocl" }) {
        if (endsWith(name, ext)) {
            name.resize(name.size() - std::strlen(ext));
        }
    }
    return name;
}

bool isDirectory(const std::string & path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string & path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

//! Every log under dir, with its path below root.
void collect(const std::string & dir, const std::string & below, const int depth,
    std::vector<std::pair<std::string, std::string>> * found)
{
    DIR * d = ::opendir(dir.c_str());
    // The folder given has depth 0, so levels 0 to 8 are read. stat() follows symbolic links, so
    // this limit also ends a loop of links.
    if (!d || depth > MOST_DEPTH) {
        if (d) {
            ::closedir(d);
        }
        return;
    }
    std::vector<std::string> names;
    while (const dirent * e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(d);
    // readdir() promises no order; sorting keeps the list, and the numbers given to clashing
    // names, the same from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string & name : names) {
        const std::string path = dir + "/" + name;
        const std::string rel = below.empty() ? name : below + "/" + name;
        if (isDirectory(path)) {
            collect(path, rel, depth + 1, found);
        } else if (isLogName(name) && isFile(path)) {
            found->emplace_back(path, rel);
        }
    }
}

//! A name for files of our own: letters, digits, "-", "_" and "." only.
std::string fileNameOf(const std::string & rel)
{
    std::string name = stem(rel);
    for (char & c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '_' || c == '.';
        c = ok ? c : '_';
    }
    // "a/m.ocl" becomes "a_m". A log named just ".ocl" has an empty stem and becomes "log"; a
    // leading dot gets "log" before it, so the page is not a hidden file.
    return name.empty() || name[0] == '.' ? "log" + name : name;
}

} // namespace

std::string truthBeside(const std::string & log)
{
    const std::size_t slash = log.rfind('/');
    // The slash stays on dir, so a log named without a folder gives candidates in the current
    // folder.
    const std::string dir = slash == std::string::npos ? std::string() : log.substr(0, slash + 1);
    for (const std::string & candidate :
        { dir + stem(baseName(log)) + ".truth.json", dir + "truth.json" }) {
        if (isFile(candidate)) {
            return candidate;
        }
    }
    return std::string();
}

std::vector<std::pair<std::string, std::string>> summaryLogs(
    const std::vector<std::string> & args, std::string * error)
{
    std::vector<std::pair<std::string, std::string>> found;
    for (const std::string & arg : args) {
        if (isDirectory(arg)) {
            collect(arg, std::string(), 0, &found);
        } else {
            found.emplace_back(arg, baseName(arg));
        }
    }
    if (found.empty()) {
        *error = "no offline client logs (*.ocl, *.ocl.gz) in the folders given";
    }
    std::set<std::string> taken;
    for (auto & [path, name] : found) {
        const std::string base = fileNameOf(name);
        name = base;
        // "a/b.ocl" and "a_b.ocl" both give "a_b", so the second becomes "a_b-2". The number goes
        // on base, not on the last try, and a name already taken is stepped over.
        for (int n = 2; !taken.insert(name).second; ++n) {
            name = base + "-" + std::to_string(n);
        }
    }
    return found;
}

int summaryCommand(const Options & opt, const char * argv0, std::ostream & out, std::ostream & err)
{
    std::string error;
    const std::vector<std::pair<std::string, std::string>> logs = summaryLogs(opt.logs_, &error);
    if (logs.empty()) {
        err << "vorsk_report: " << error << std::endl;
        return 1;
    }
    const std::string & dir = opt.output_;
    if (::mkdir(dir.c_str(), 0777) != 0 && !(errno == EEXIST && isDirectory(dir))) {
        err << "vorsk_report: cannot make the folder " << dir << ": " << std::strerror(errno)
            << std::endl;
        return 1;
    }
    std::vector<ChildRun> runs;
    for (const auto & [path, name] : logs) {
        ChildRun run;
        // The path of the data file must stay at position 4, where the loop after the runs reads
        // it back. Each run gets one job because opt.jobs_ already spreads the runs themselves.
        run.args_ = { path, "-o", dir + "/" + name + ".html", "--json", dir + "/" + name + ".json",
            "--jobs", "1" };
        const std::string truth = truthBeside(path);
        if (!truth.empty()) {
            run.args_.insert(run.args_.end(), { "--truth", truth });
        }
        runs.push_back(run);
    }
    const bool started = runChildren(reportProgram(argv0), runs, opt.jobs_, &error);
    std::vector<SummaryLog> summary;
    int status = started ? 0 : 1;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SummaryLog s;
        s.log_ = logs[i].first;
        s.json_ = runs[i].args_[4];
        s.ok_ = runs[i].status_ == 0;
        s.err_ = runs[i].err_;
        // Trailing newlines go, so that the text fits in the index and exactly one newline follows
        // it on err.
        while (!s.err_.empty() && s.err_.back() == '\n') {
            s.err_.pop_back();
        }
        if (!s.ok_ && s.err_.empty()) {
            s.err_ = "vorsk_report: " + s.log_ + " could not be reported";
        }
        err << s.err_ << (s.err_.empty() ? "" : "\n");
        status = s.ok_ ? status : 1;
        summary.push_back(s);
    }
    const SummaryOutput made = summaryOf(summary);
    for (const std::string & fault : made.faults_) {
        err << "vorsk_report: " << fault << std::endl;
        status = 1;
    }
    if (!writeWhole(dir + "/index.html", made.index_html_)
        || !writeWhole(dir + "/summary.csv", made.csv_)) {
        err << "vorsk_report: cannot write the index in " << dir << std::endl;
        return 1;
    }
    out << "vorsk_report: wrote " << dir << "/index.html: " << made.matches_
        << (made.matches_ == 1 ? " match from " : " matches from ") << logs.size()
        << (logs.size() == 1 ? " log" : " logs") << std::endl;
    return status;
}

} // namespace vorsk_report
