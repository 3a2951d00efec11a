/*
 * Runs a program many times as child processes, keeping a limited number alive and collecting how
 * each one ended. runChildren() fills the free places through start(), then polls its own children
 * and refills the places of those that ended. Each child writes its errors to a scratch file of
 * its own, which is read and deleted once the child is gone. The other two functions supply the
 * program to start and a default limit.
 */
#include "child_runs.h"

#include "output_files.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

extern char ** environ;

namespace vorsk_report {

namespace {

const char * const PROGRAM_NAME = "vorsk_report";

std::string readAndRemove(const std::string & path)
{
    std::string text = readWhole(path);
    std::remove(path.c_str());
    return text;
}

//! Starts one child with its error stream into err_path; its pid, or -1.
pid_t start(const std::string & program, const ChildRun & run, const std::string & err_path)
{
    // The pointers lead into program and run.args_, which outlive the spawn call; the list must
    // end with a null pointer.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string & a : run.args_) {
        argv.push_back(const_cast<char *>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The open does not create the file, so err_path must exist before the child starts.
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_TRUNC, 0600);
    pid_t pid = -1;
    const bool by_path = program.find('/') == std::string::npos;
    const int rc = by_path
        ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
        : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn returns an error number and leaves pid unspecified, so rc decides.
    return rc == 0 ? pid : -1;
}

} // namespace

std::string reportProgram(const char * argv0)
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n > 0) {
        // readlink() writes no ending NUL; the size passed to it keeps one byte free for this.
        self[n] = '\0';
        if (baseName(self) == PROGRAM_NAME) {
            return self;
        }
    }
    return argv0 && *argv0 ? std::string(argv0) : std::string();
}

int defaultJobs()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts the processors this process is allowed to use, which can be fewer
    // than those online.
    if (::sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) {
        return CPU_COUNT(&set);
    }
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

bool runChildren(
    const std::string & program, std::vector<ChildRun> & runs, const int jobs, std::string * error)
{
    std::map<pid_t, std::pair<std::size_t, std::string>> running;
    bool all_started = true;
    std::size_t next = 0;
    // With a limit of 0 no child would ever start and the outer loop would never end.
    const std::size_t most = static_cast<std::size_t>(jobs < 1 ? 1 : jobs);
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && running.size() < most) {
            ChildRun & run = runs[next];
            const std::string err_path = scratchPath(error);
            const pid_t pid = err_path.empty() ? -1 : start(program, run, err_path);
            // Without a scratch path the message is left to scratchPath(), which was given the
            // same error pointer.
            if (pid < 0) {
                if (!err_path.empty()) {
                    std::remove(err_path.c_str());
                    *error = "cannot run " + program + " again for "
                        + (run.args_.empty() ? std::string() : run.args_.front());
                }
                run.status_ = -1;
                all_started = false;
            } else {
                running[pid] = { next, err_path };
            }
            ++next;
        }
        if (running.empty()) {
            continue;
        }
        // Only our own children are waited for: the process may have others.
        bool reaped = false;
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            const pid_t done = ::waitpid(it->first, &status, WNOHANG);
            // Zero means the child still runs; an interrupted call is simply repeated in the next
            // round.
            if (done == 0 || (done < 0 && errno == EINTR)) {
                ++it;
                continue;
            }
            ChildRun & run = runs[it->second.first];
            // Any other waitpid() failure also ends the entry with -1, or it would stay in the map
            // and keep the loop going forever.
            run.status_ = (done > 0 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
            run.err_ = readAndRemove(it->second.second);
            it = running.erase(it);
            reaped = true;
        }
        if (!reaped) {
            ::usleep(2000);
        }
    }
    // True says only that each child was started; whether it succeeded is in its status_.
    return all_started;
}

} // namespace vorsk_report
