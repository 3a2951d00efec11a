// The team's coach at work through a simulated full match, replayed from its offline client
// log held in memory: every cycle's global view parsed, the world model and the opponents'
// type analysis updated, every player's say message heard, and the decision taken on
// "(think)". The coach is driven by messages, as vorsk_report replays a log: each recorded
// line read and handed to receive(), decide() where the log has a "(think)".
//
// BM_MatchCycle times everything the coach does for one cycle, BM_Decision only the
// decision. Each iteration is one cycle of the match; at the end of the match a fresh coach
// starts it again. Besides the mean, the counters give the median (p50_us), the 99th
// percentile and the slowest cycle of the run in microseconds.
#include <sample_coach.h>

#include <vorsk/coach/coach_config.h>
#include <vorsk/common/command_sink.h>
#include <vorsk/common/offline_log_reader.h>

#include <support/match_feed.h>
#include <support/null_streams.h>
#include <support/real_server_params.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using vorsk_test::MatchFeed;

//! A half of the real server's default length (the captured parameters have a short one).
constexpr int HALF_TIME = 300;
//! From here on three players say they are tired: the late stoppages replace them.
constexpr std::int64_t TIRED_FROM_CYCLE = 5000;
//! The server's cycle: the time between two steps of the match, as the coach is told it.
constexpr std::chrono::milliseconds CYCLE(100);

/*!
  The match as the coach's offline client log records it in synchronous mode, made once
  per process in memory, with the number of messages before each "(think)".
*/
class MatchLog {
private:
    vorsk_test::RealServerParams M_params;
    std::string M_text;
    int M_setup_lines = 0;
    std::vector<int> M_lines_before_think;

    void append(const std::vector<std::string> & lines)
    {
        for (const std::string & line : lines) {
            M_text += line;
            M_text += '\n';
        }
    }

    MatchLog()
    {
        MatchFeed feed(M_params.types(), 77, HALF_TIME, TIRED_FROM_CYCLE);
        std::vector<std::string> step = feed.setup();
        append(step);
        M_setup_lines = static_cast<int>(step.size());
        while (feed.next(step)) {
            append(step);
            M_lines_before_think.push_back(static_cast<int>(step.size()) - 1);
        }
    }

public:
    static const MatchLog & instance()
    {
        static const MatchLog log;
        return log;
    }

    bool ok() const { return !M_lines_before_think.empty(); }
    const std::string & text() const { return M_text; }
    //! The init reply, parameters and types before the first step.
    int setupLines() const { return M_setup_lines; }
    //! Per step, the messages before its "(think)".
    const std::vector<int> & linesBeforeThink() const { return M_lines_before_think; }
};

//! A fresh coach replaying the match step by step.
class Replay {
private:
    const MatchLog & M_log;
    vorsk::OfflineLogReader M_reader;
    //! A replay sends nothing: its commands go nowhere.
    vorsk::NullCommandSink M_nowhere;
    SampleCoach M_coach;
    std::size_t M_step = 0;
    //! The time the coach is told: one cycle more at each step, whatever the bench takes.
    vorsk::CoachAgent::Clock::time_point M_now;

    //! The next recorded message, handed to the coach.
    void receiveOne()
    {
        if (M_reader.recvMessage() > 0) {
            M_coach.receive(M_reader.message(), M_now);
        }
    }

public:
    explicit Replay(const MatchLog & log)
        : M_log(log)
        , M_reader(log.text())
    {
    }

    bool start()
    {
        vorsk::CoachConfig config;
        config.setOfflineClientMode(true);
        config.setTeamName(MatchFeed::OUR_TEAM);
        M_coach.setCommandSink(&M_nowhere);
        if (!M_coach.configure(config)) {
            return false;
        }
        for (int i = 0; i < M_log.setupLines(); ++i) {
            receiveOne();
        }
        return true;
    }

    bool finished() const
    {
        return M_step >= M_log.linesBeforeThink().size() || !M_coach.running();
    }

    //! The messages of the step before its "(think)".
    void receive()
    {
        M_now += CYCLE;
        for (int i = 0; i < M_log.linesBeforeThink()[M_step]; ++i) {
            receiveOne();
        }
    }

    //! The "(think)" and the decision on it.
    void decide()
    {
        receiveOne();
        if (M_coach.decisionAsked()) {
            M_coach.decide(M_now);
        }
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
        state.SkipWithError("the match could not be made (tests/data readable?)");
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
