// Runs a program in the background for whole-program tests, with bounded waits.
#ifndef VORSK_TEST_SUPPORT_CHILD_PROCESS_H
#define VORSK_TEST_SUPPORT_CHILD_PROCESS_H

#include <optional>
#include <string>
#include <vector>

namespace vorsk_test {

/*!
  A started program whose standard output and error go to temporary files, read back
  after it ends. A child still running when the object goes is killed.
*/
class ChildProcess {
private:
    int M_pid;
    std::string M_out_path;
    std::string M_err_path;
    int M_status; // -1 while running or unknown

public:
    //! argv[0] is the program's path; false from started() when fork or exec failed.
    explicit ChildProcess(const std::vector<std::string> & argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess & operator=(const ChildProcess &) = delete;

    bool started() const { return M_pid > 0; }
    int pid() const { return M_pid; }

    bool signal(int sig) const;

    //! The exit status if the program has ended, else nothing; never waits nor kills.
    std::optional<int> poll();

    /*!
      The exit status once the program ends within timeout_ms (128 + the signal number when
      a signal killed it), or nothing; a program that does not end in time is killed.
    */
    std::optional<int> wait(int timeout_ms = 5000);

    std::string out() const;
    std::string err() const;
};

//! The sample coach built next to the tests.
std::string sampleCoachPath();

} // namespace vorsk_test

#endif
