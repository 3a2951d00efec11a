// The type analyzer judged by what it exists for: naming the opponents' types in a match
// whose players move by the server's movement rules.
#include <support/match_simulator.h>
#include <support/real_server_params.h>

#include <vorsk/coach/global_visual_sensor.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/game_mode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace vorsk;
using vorsk_test::MatchSimulator;
using vorsk_test::RealServerParams;
using vorsk_test::SimRandom;

namespace {

//! What became of one substituted opponent.
struct Outcome {
    int truth_ = Hetero_Unknown;
    int named_ = Hetero_Unknown; //!< the analyzer's estimate at the end
    long playon_cycles_ = -1; //!< cycles of play on until it was named
};

/*!
  A match from the coach's seat (left side): the simulator moves the players, the referee
  logic below switches between play on and set plays, and every cycle's view goes as text
  through the visual sensor into the world model, whose analyzer names the opponents.
*/
class AnalysisMatch {
private:
    MatchSimulator M_sim;
    SimRandom M_referee_rand;
    GlobalVisualSensor M_sensor;
    GlobalWorldModel M_world;
    GameMode M_mode;
    GameTime M_time;
    int M_version;
    std::string M_text;
    long M_playon_cycles = 0;
    std::array<Outcome, MAX_PLAYER> M_outcomes;

public:
    AnalysisMatch(
        const std::vector<PlayerType> & types, const std::uint64_t seed, const int version)
        : M_sim(types, seed)
        , M_referee_rand(seed ^ 0x5eedU)
        , M_time(0, 0)
        , M_version(version)
    {
        M_sim.setTeamNames("Us", "Them");
        M_world.init(LEFT, version);
        M_world.setServerParam();
        M_world.setPlayerParam();

        // Both teams get distinct types (one use of each per team), drawn by the seed.
        for (const SideID side : { LEFT, RIGHT }) {
            std::vector<int> ids;
            for (int id = 0; id < static_cast<int>(types.size()); ++id) {
                ids.push_back(id);
            }
            for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
                const int pick = M_referee_rand.integer(0, static_cast<int>(ids.size()) - 1);
                const int type = ids[static_cast<std::size_t>(pick)];
                ids.erase(ids.begin() + pick);
                M_sim.setType(side, unum, type);
                if (side == RIGHT) {
                    M_outcomes[static_cast<std::size_t>(unum - 1)].truth_ = type;
                }
            }
        }
    }

    const GlobalWorldModel & world() const { return M_world; }
    const std::array<Outcome, MAX_PLAYER> & outcomes() const { return M_outcomes; }

    //! Before kick-off: views while the clock stands, the opponents' substitutions, kick-off.
    void kickOff()
    {
        view();
        for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
            M_world.setPlayerType(LEFT, unum, M_sim.player(LEFT, unum).type_);
            M_world.setPlayerType(RIGHT, unum, Hetero_Unknown); // the server does not tell
        }
        for (int s = 1; s <= 3; ++s) {
            M_time.assign(0, s);
            view();
        }
        announce("kick_off_l");
    }

    //! cycles running cycles of play, with set plays whenever the ball leaves the field.
    void play(const int cycles)
    {
        for (int i = 0; i < cycles; ++i) {
            M_time.assign(M_time.cycle() + 1, 0);
            const bool play_on = M_mode.type() == GameMode::PlayOn;
            const SideID setplay_side = M_mode.side();
            M_sim.step(play_on ? MatchSimulator::Play::PLAY_ON : MatchSimulator::Play::SET_PLAY,
                setplay_side);
            referee(play_on);
            view();
            if (M_mode.type() == GameMode::PlayOn) {
                ++M_playon_cycles;
            }
            record();
        }
    }

private:
    void announce(const char * mode)
    {
        M_mode.update(mode, M_time);
        M_world.updateGameMode(M_mode, M_time);
    }

    void view()
    {
        M_sim.render(M_time.cycle(), M_version, M_text);
        M_sensor.parse(M_text, M_version, M_time);
        M_world.updateAfterSeeGlobal(M_sensor, M_time);
    }

    void referee(const bool was_play_on)
    {
        if (!was_play_on) {
            if (M_sim.ballTouched()) {
                announce("play_on");
            }
            return;
        }
        const Vector2D ball = M_sim.ball().pos_;
        if (ball.absY() > 34.0) {
            const bool left = M_referee_rand.chance(0.5);
            M_sim.placeBall(
                Vector2D(std::max(-52.0, std::min(52.0, ball.x)), ball.y > 0 ? 34.0 : -34.0));
            announce(left ? "kick_in_l" : "kick_in_r");
        } else if (ball.absX() > 52.5) {
            const bool left = ball.x < 0.0;
            M_sim.placeBall(Vector2D(left ? -47.0 : 47.0, ball.y > 0 ? 9.16 : -9.16));
            announce(left ? "goal_kick_l" : "goal_kick_r");
        } else if (M_referee_rand.chance(0.003)) {
            const bool left = M_referee_rand.chance(0.5);
            M_sim.placeBall(ball);
            announce(left ? "free_kick_l" : "free_kick_r");
        }
    }

    void record()
    {
        for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
            Outcome & o = M_outcomes[static_cast<std::size_t>(unum - 1)];
            const int named = M_world.playerTypeAnalyzer().playerTypeId(unum);
            if (named != Hetero_Unknown && o.named_ == Hetero_Unknown) {
                o.playon_cycles_ = M_playon_cycles;
            }
            o.named_ = named;
        }
    }
};

//! Figures over several matches.
struct Tally {
    int opponents_ = 0;
    int named_ = 0;
    int wrong_ = 0;
    int restarts_ = 0;
    std::vector<long> cycles_;
    std::ostringstream wrong_list_;

    void add(const AnalysisMatch & match, const std::string & printed, const std::uint64_t seed)
    {
        for (std::size_t i = 0; i < match.outcomes().size(); ++i) {
            const Outcome & o = match.outcomes()[i];
            ++opponents_;
            if (o.named_ == Hetero_Unknown) {
                continue;
            }
            if (o.named_ != o.truth_) {
                ++wrong_;
                wrong_list_ << " seed " << seed << " opponent " << i + 1 << " is " << o.truth_
                            << ", named " << o.named_ << ';';
                continue;
            }
            ++named_;
            cycles_.push_back(o.playon_cycles_);
        }
        std::size_t pos = 0;
        while ((pos = printed.find("restart analysis.", pos)) != std::string::npos) {
            ++restarts_;
            ++pos;
        }
    }

    long median() const
    {
        if (cycles_.empty()) {
            return -1;
        }
        std::vector<long> sorted = cycles_;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }

    long worst() const
    {
        return cycles_.empty() ? -1 : *std::max_element(cycles_.begin(), cycles_.end());
    }
};

class PlayerTypeAnalyzerMatch : public testing::Test {
protected:
    RealServerParams M_params;

    void SetUp() override
    {
        ASSERT_EQ(M_params.types().size(), 18u);
        ASSERT_TRUE(M_params.typeSetHoldsThem())
            << "the process-wide player type set holds other types than the real server's";
    }

    Tally runMatches(
        const int version, const std::uint64_t first_seed, const int matches, const int cycles)
    {
        Tally tally;
        for (int m = 0; m < matches; ++m) {
            const std::uint64_t seed = first_seed + static_cast<std::uint64_t>(m);
            AnalysisMatch match(M_params.types(), seed, version);
            testing::internal::CaptureStdout();
            match.kickOff();
            match.play(cycles);
            const std::string printed = testing::internal::GetCapturedStdout();
            tally.add(match, printed, seed);
        }
        return tally;
    }
};

//! Matches per protocol; VORSK_TYPE_ANALYSIS_MATCHES asks for more, for measuring.
int matchCount(const int normal)
{
    const char * env = std::getenv("VORSK_TYPE_ANALYSIS_MATCHES");
    return env && std::atoi(env) > 0 ? std::atoi(env) : normal;
}

void report(const char * what, const Tally & tally)
{
    std::cout << "[ figures  ] " << what << ": " << tally.named_ << " of " << tally.opponents_
              << " substituted opponents named, " << tally.wrong_ << " wrong, " << tally.restarts_
              << " restarts; cycles of play on to the name: median " << tally.median() << ", worst "
              << tally.worst() << std::endl;
}

TEST_F(PlayerTypeAnalyzerMatch, NamesOpponentsOnlyWithTheirTrueTypes)
{
    const Tally tally = runMatches(14, 1, matchCount(4), 3000);
    report("protocol 14, kick flags", tally);

    EXPECT_EQ(tally.wrong_, 0) << tally.wrong_list_.str();
    // Most opponents show their type within a match; near twins may stay undetermined.
    EXPECT_GE(tally.named_, tally.opponents_ * 3 / 4);
}

TEST_F(PlayerTypeAnalyzerMatch, NamesOpponentsWithoutKickFlagsToo)
{
    const Tally tally = runMatches(12, 1001, matchCount(2), 3000);
    report("protocol 12, kicks by position", tally);

    EXPECT_EQ(tally.wrong_, 0) << tally.wrong_list_.str();
    EXPECT_GE(tally.named_, tally.opponents_ * 3 / 4);
}

} // namespace
