// The team's coach at work through a simulated full match, replayed from an offline client
// log: every cycle's global view parsed, the world model and the opponents' type analysis
// updated, every player's say message heard, and the decision taken on "(think)".
//
// BM_MatchCycle times everything the coach does for one cycle, BM_Decision only the
// decision. Each iteration is one cycle of the match; at the end of the match a fresh coach
// starts it again. Besides the mean, the counters give the median (p50_us), the 99th
// percentile and the slowest cycle of the run in microseconds.
#include <sample_coach.h>

#include <vorsk/common/basic_client.h>

#include <support/match_feed.h>
#include <support/null_streams.h>
#include <support/real_server_params.h>
#include <support/scratch_dir.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using vorsk_test::MatchFeed;

//! A half of the real server's default length (the captured parameters have a short one).
constexpr int HALF_TIME = 300;
//! From here on three players say they are tired: the late stoppages replace them.
constexpr std::int64_t TIRED_FROM_CYCLE = 5000;

/*!
  The match as the coach's offline client log records it in synchronous mode, written once
  per process into a scratch directory, with the number of messages before each "(think)".
*/
class MatchLog {
private:
    vorsk_test::RealServerParams M_params;
    vorsk_test::ScratchDir M_dir;
    int M_setup_lines = 0;
    std::vector<int> M_lines_before_think;
    bool M_ok = false;

    MatchLog()
    {
        std::ofstream out(M_dir.path() + "/" + MatchFeed::OUR_TEAM + "-coach.ocl");
        MatchFeed feed(M_params.types(), 77, HALF_TIME, TIRED_FROM_CYCLE);
        std::vector<std::string> step = feed.setup();
        for (const std::string & line : step) {
            out << line << '\n';
        }
        M_setup_lines = static_cast<int>(step.size());
        while (feed.next(step)) {
            for (const std::string & line : step) {
                out << line << '\n';
            }
            M_lines_before_think.push_back(static_cast<int>(step.size()) - 1);
        }
        out.flush();
        M_ok = out.good() && !M_lines_before_think.empty();
    }

public:
    static const MatchLog & instance()
    {
        static const MatchLog log;
        return log;
    }

    bool ok() const { return M_ok; }
    const std::string & dir() const { return M_dir.path(); }
    //! The init reply, parameters and types before the first step.
    int setupLines() const { return M_setup_lines; }
    //! Per step, the messages before its "(think)".
    const std::vector<int> & linesBeforeThink() const { return M_lines_before_think; }
};

class ReplayingCoach : public SampleCoach {
public:
    //! Each replay is a match of its own, with its own first substitution.
    ReplayingCoach() { S_first_substituted = false; }

    using vorsk::CoachAgent::handleMessageOffline;
    using vorsk::CoachAgent::handleStartOffline;
};

//! A fresh coach replaying the match step by step.
class Replay {
private:
    const MatchLog & M_log;
    vorsk::BasicClient M_client;
    ReplayingCoach M_coach;
    std::size_t M_step = 0;

public:
    explicit Replay(const MatchLog & log)
        : M_log(log)
    {
    }

    bool start()
    {
        const char * const argv[] = { "sample_coach", "--offline_client_mode", "--log_dir",
            M_log.dir().c_str(), "-t", MatchFeed::OUR_TEAM };
        if (!M_coach.init(&M_client, 6, argv) || !M_coach.handleStartOffline()) {
            return false;
        }
        for (int i = 0; i < M_log.setupLines(); ++i) {
            M_coach.handleMessageOffline();
        }
        return true;
    }

    bool finished() const
    {
        return M_step >= M_log.linesBeforeThink().size() || !M_client.isServerAlive();
    }

    //! The messages of the step before its "(think)".
    void receive()
    {
        for (int i = 0; i < M_log.linesBeforeThink()[M_step]; ++i) {
            M_coach.handleMessageOffline();
        }
    }

    //! The "(think)" and the decision on it.
    void decide()
    {
        M_coach.handleMessageOffline();
        ++M_step;
    }
};

double percentile(std::vector<double> & v, const double p)
{
    if (v.empty()) {
        return 0.0;
    }
    const std::size_t k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

void replayCycles(benchmark::State & state, const bool decision_only)
{
    const MatchLog & log = MatchLog::instance();
    if (!log.ok()) {
        state.SkipWithError("the match could not be written (tests/data readable? TMPDIR?)");
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> seconds;
    seconds.reserve(static_cast<std::size_t>(state.max_iterations));
    std::unique_ptr<Replay> replay;
    {
        vorsk_test::NullStreams quiet; // what the coach prints is not what is measured
        for (auto _ : state) {
            if (!replay || replay->finished()) {
                replay.reset();
                replay = std::make_unique<Replay>(log);
                if (!replay->start()) {
                    state.SkipWithError("the coach did not start its replay");
                    break;
                }
            }
            Clock::time_point start = Clock::now();
            replay->receive();
            if (decision_only) {
                start = Clock::now();
            }
            replay->decide();
            const double s = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(s);
            seconds.push_back(s);
        }
    }
    state.counters["p50_us"] = percentile(seconds, 0.5) * 1e6;
    state.counters["p99_us"] = percentile(seconds, 0.99) * 1e6;
    state.counters["max_us"] = percentile(seconds, 1.0) * 1e6;
}

void BM_MatchCycle(benchmark::State & state)
{
    replayCycles(state, false);
}
BENCHMARK(BM_MatchCycle)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Decision(benchmark::State & state)
{
    replayCycles(state, true);
}
BENCHMARK(BM_Decision)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
