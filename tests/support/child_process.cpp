/*
 * Runs a program with its output and error redirected to temporary files and collects how it
 * ended. The constructor forks, poll() reaps the child without blocking and keeps the outcome in
 * M_status, and wait() repeats poll() until a deadline. While M_status is -1 the child has not
 * been reaped, so signal() and the destructor test it before they use the pid, which the system
 * may reuse after reaping.
 */
#include <support/child_process.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace vorsk_test {

namespace {

std::string makeTempFile(const char * tag)
{
    // mkstemp overwrites the X's in place and creates the file, which the child later opens
    // without O_CREAT. An empty path keeps the constructor from forking.
    std::string path = "/tmp/vorsk_child_" + std::string(tag) + "_XXXXXX";
    const int fd = ::mkstemp(&path[0]);
    if (fd == -1) {
        return std::string();
    }
    ::close(fd);
    return path;
}

std::string readAll(const std::string & path)
{
    std::ifstream in(path);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string> & argv)
    : M_pid(-1)
    , M_out_path(makeTempFile("out"))
    , M_err_path(makeTempFile("err"))
    , M_status(-1)
{
    if (argv.empty() || M_out_path.empty() || M_err_path.empty()) {
        return;
    }
    // Built before the fork, so the child allocates nothing. The pointers borrow argv's strings,
    // and execv needs the closing null.
    std::vector<char *> args;
    for (const std::string & a : argv) {
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(M_out_path.c_str(), O_WRONLY | O_TRUNC);
        const int err = ::open(M_err_path.c_str(), O_WRONLY | O_TRUNC);
        const int in = ::open("/dev/null", O_RDONLY);
        // A failed redirection ends the child with 126, a failed execv with 127; both reach the
        // caller as ordinary exit statuses.
        if (out == -1 || err == -1 || in == -1 || ::dup2(out, 1) == -1 || ::dup2(err, 2) == -1
            || ::dup2(in, 0) == -1) {
            ::_exit(126);
        }
        // Signals ignored or blocked by the test runner must not be inherited.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : { SIGINT, SIGTERM, SIGHUP }) {
            ::signal(sig, SIG_DFL);
        }
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    M_pid = static_cast<int>(pid);
}

ChildProcess::~ChildProcess()
{
    if (M_pid > 0 && M_status == -1) {
        ::kill(M_pid, SIGKILL);
        ::waitpid(M_pid, nullptr, 0);
    }
    if (!M_out_path.empty()) {
        ::unlink(M_out_path.c_str());
    }
    if (!M_err_path.empty()) {
        ::unlink(M_err_path.c_str());
    }
}

bool ChildProcess::signal(const int sig) const
{
    return M_pid > 0 && M_status == -1 && ::kill(M_pid, sig) == 0;
}

std::optional<int> ChildProcess::poll()
{
    if (M_pid <= 0) {
        return std::nullopt;
    }
    if (M_status == -1) {
        int status = 0;
        if (::waitpid(M_pid, &status, WNOHANG) != M_pid) {
            return std::nullopt;
        }
        // Reaping works only once, so the result is kept for later calls. Death by SIGKILL (9)
        // gives 128 + 9 = 137.
        M_status = WIFEXITED(status) ? WEXITSTATUS(status)
            : WIFSIGNALED(status)    ? 128 + WTERMSIG(status)
                                     : 255;
    }
    return M_status;
}

std::optional<int> ChildProcess::wait(const int timeout_ms)
{
    if (M_pid <= 0) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
        // Polling comes before the deadline test, so even a timeout of 0 notices a child that has
        // already ended.
        if (const std::optional<int> status = poll()) {
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(M_pid, SIGKILL);
    int status = 0;
    ::waitpid(M_pid, &status, 0);
    // Marks the killed child as reaped: this call returns nothing, but a later poll() gives 255.
    M_status = 255;
    return std::nullopt;
}

std::string ChildProcess::out() const
{
    return readAll(M_out_path);
}

std::string ChildProcess::err() const
{
    return readAll(M_err_path);
}

std::string sampleCoachPath()
{
    return VORSK_BINARY_DIR "/bin/sample_coach";
}

} // namespace vorsk_test
