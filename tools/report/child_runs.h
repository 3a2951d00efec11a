// Running the report again in child processes, a few at a time: a replay uses the library's
// process-wide parameter sets, so two replays of different matches cannot share a process.
#ifndef VORSK_REPORT_CHILD_RUNS_H
#define VORSK_REPORT_CHILD_RUNS_H

#include <string>
#include <vector>

namespace vorsk_report {

//! One child: its arguments (without the program) and, once run, how it ended.
struct ChildRun {
    std::vector<std::string> args_;
    int status_ = -1; //!< the exit status; -1 when it could not run or was killed
    //! What it wrote on its standard error stream (its standard output is dropped).
    std::string err_;
};

/*!
  The program to run again: this process's own executable when it is vorsk_report, else
  the program as it was called (a test that runs the command in its own process names the
  built program as the first argument). Empty when neither will do.
*/
std::string reportProgram(const char * argv0);

/*!
  Runs every child with the program, at most `jobs` at once, and waits for all. False, with
  *error, when a child could not be started at all (the others still run).
*/
bool runChildren(
    const std::string & program, std::vector<ChildRun> & runs, int jobs, std::string * error);

//! The number of jobs to run by default: the processors this process may use, at least 1.
int defaultJobs();

} // namespace vorsk_report

#endif
