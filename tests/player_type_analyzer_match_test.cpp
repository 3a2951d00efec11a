// The type analyzer judged by what it exists for: naming the opponents' types in a match
// whose players move by the server's movement rules.
#include <support/match_simulator.h>
#include <support/real_server_params.h>
#include <support/report_capture.h>

#include <vorsk/coach/global_visual_sensor.h>
#include <vorsk/coach/global_world_model.h>
#include <vorsk/coach/player_type_analyzer.h>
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

//! How a match is set up.
struct MatchSetup {
    int version_ = 14;
    bool precise_ = false;
    /*!
      As the server does it: the goalie keeps the default type and nobody is told; the
      others get distinct types other than the default. Otherwise all eleven get distinct
      types of all kinds and are announced.
    */
    bool servers_kick_off_ = false;
    //! At a stoppage at least this many cycles after the last, one opponent is substituted.
    int substitution_every_ = 0;
    //! Those substitutions are not announced to the coach (the server's message was lost).
    bool substitutions_untold_ = false;
    //! Views rounded to so many decimals, as rebuilt from a game log; 0: as the server.
    int decimals_ = 0;
};

//! One opponent's type from its substitution on: what the analyzer made of it.
struct Episode {
    int unum_ = 0;
    int truth_ = Hetero_Unknown;
    int named_ = Hetero_Unknown; //!< the analyzer's estimate at the end
    int wrong_ = Hetero_Unknown; //!< the first estimate that was not the truth
    long playon_cycles_ = -1; //!< cycles of play on until it was named
    long analysed_cycles_ = -1; //!< cycles in analysed modes until it was named
    long analysable_ = 0; //!< cycles in analysed modes so far
    long playon_ = 0;
    long moving_ = 0; //!< cycles in analysed modes in which the opponent moved visibly
    long moving_cycles_ = -1; //!< of those, until it was named
    bool substituted_ = false; //!< false for a goalie that kept the default type
    //! After an untold substitution, the name the player had before; -1 once given up.
    int stale_ = Hetero_Unknown;
    long stale_moving_ = -1; //!< cycles it moved until the stale name was given up
    int given_up_ = 0; //!< times the analysis ruled the true type out
    bool truth_out_ = false; //!< the true type is ruled out now
};

/*!
  A match from the coach's seat (left side): the simulator moves the players, the referee
  logic below switches between play on and set plays, and every cycle's view goes as text
  through the visual sensor into the world model, whose analyzer names the opponents.
*/
class AnalysisMatch {
private:
    const MatchSetup M_setup;
    MatchSimulator M_sim;
    SimRandom M_referee_rand;
    GlobalVisualSensor M_sensor;
    //! What the model and its analysis reported; outlives the model.
    vorsk_test::CaptureReporter M_said;
    GlobalWorldModel M_world;
    GameMode M_mode;
    GameTime M_time;
    std::string M_text;
    long M_last_substitution = 0;
    std::array<Episode, MAX_PLAYER> M_current;
    std::vector<Episode> M_episodes; //!< finished ones

public:
    //! Everything the model and its analysis reported so far.
    const vorsk_test::CaptureReporter & said() const { return M_said; }

    //! A match of the types and the parameters of context, which must outlive it.
    AnalysisMatch(const vorsk::AgentContext & context, const std::vector<PlayerType> & types,
        const std::uint64_t seed, const MatchSetup & setup)
        : M_setup(setup)
        , M_sim(types, seed)
        , M_referee_rand(seed ^ 0x5eedU)
        , M_world(context)
        , M_time(0, 0)
    {
        M_world.setReporter(&M_said);
        M_sim.setTeamNames("Us", "Them");
        M_sim.setDecimals(setup.decimals_);
        M_world.init(LEFT, setup.version_);
        M_world.setServerParam();
        M_world.setPlayerParam();
        M_world.setPreciseTypeAnalysis(setup.precise_);

        // Both teams get distinct types (one use of each per team), drawn by the seed.
        for (const SideID side : { LEFT, RIGHT }) {
            std::vector<int> ids;
            for (int id = setup.servers_kick_off_ ? 1 : 0; id < static_cast<int>(types.size());
                 ++id) {
                ids.push_back(id);
            }
            for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
                int type = Hetero_Default;
                if (!setup.servers_kick_off_ || unum != 1) {
                    const int pick = M_referee_rand.integer(0, static_cast<int>(ids.size()) - 1);
                    type = ids[static_cast<std::size_t>(pick)];
                    ids.erase(ids.begin() + pick);
                }
                M_sim.setType(side, unum, type);
                if (side == RIGHT) {
                    Episode & e = M_current[static_cast<std::size_t>(unum - 1)];
                    e.unum_ = unum;
                    e.truth_ = type;
                }
            }
        }
    }

    const GlobalWorldModel & world() const { return M_world; }

    //! Every substituted opponent's episode, the finished and the current ones.
    std::vector<Episode> episodes() const
    {
        std::vector<Episode> all = M_episodes;
        for (const Episode & e : M_current) {
            if (e.substituted_) {
                all.push_back(e);
            }
        }
        return all;
    }

    //! Before kick-off: views while the clock stands, the opponents' substitutions, kick-off.
    void kickOff()
    {
        view();
        for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
            M_world.setPlayerType(LEFT, unum, M_sim.player(LEFT, unum).type_);
            if (!M_setup.servers_kick_off_ || unum != 1) {
                M_world.setPlayerType(RIGHT, unum, Hetero_Unknown); // the server does not tell
                M_current[static_cast<std::size_t>(unum - 1)].substituted_ = true;
            }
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
            const bool analysable = isAnalysable(M_mode.type());
            const SideID setplay_side = M_mode.side();
            std::array<Vector2D, MAX_PLAYER> before;
            for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
                before[static_cast<std::size_t>(unum - 1)] = M_sim.player(RIGHT, unum).pos_;
            }
            M_sim.step(play_on ? MatchSimulator::Play::PLAY_ON : MatchSimulator::Play::SET_PLAY,
                setplay_side);
            referee(play_on);
            view();
            record(play_on, analysable, before);
        }
    }

private:
    static bool isAnalysable(const GameMode::Type type)
    {
        return type == GameMode::PlayOn || type == GameMode::KickIn_ || type == GameMode::FreeKick_
            || type == GameMode::CornerKick_ || type == GameMode::GoalKick_;
    }

    void announce(const char * mode)
    {
        M_mode.update(mode, M_time);
        M_world.updateGameMode(M_mode, M_time);
    }

    void view()
    {
        M_sim.render(M_time.cycle(), M_setup.version_, M_text);
        M_sensor.parse(M_text, M_setup.version_, M_time);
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
        } else {
            return;
        }
        substituteAtStoppage();
    }

    //! Their coach changes a field player to a type no one of theirs has.
    void substituteAtStoppage()
    {
        if (M_setup.substitution_every_ <= 0
            || M_time.cycle() - M_last_substitution < M_setup.substitution_every_) {
            return;
        }
        M_last_substitution = M_time.cycle();
        const int unum = M_referee_rand.integer(2, MAX_PLAYER);
        std::vector<int> free;
        for (int id = 0; id < static_cast<int>(M_sim.types().size()); ++id) {
            bool used = false;
            for (int u = 1; u <= MAX_PLAYER; ++u) {
                used = used || M_sim.player(RIGHT, u).type_ == id;
            }
            if (!used) {
                free.push_back(id);
            }
        }
        const int type = free[static_cast<std::size_t>(
            M_referee_rand.integer(0, static_cast<int>(free.size()) - 1))];
        M_sim.setType(RIGHT, unum, type);
        if (!M_setup.substitutions_untold_) {
            M_world.setPlayerType(RIGHT, unum, Hetero_Unknown);
        }

        Episode & e = M_current[static_cast<std::size_t>(unum - 1)];
        M_episodes.push_back(e);
        e = Episode();
        e.unum_ = unum;
        e.truth_ = type;
        e.substituted_ = true;
        if (M_setup.substitutions_untold_) {
            e.stale_ = M_world.playerTypeAnalyzer().playerTypeId(unum);
            e.named_ = e.stale_;
        }
    }

    void record(
        const bool play_on, const bool analysable, const std::array<Vector2D, MAX_PLAYER> & before)
    {
        for (Episode & e : M_current) {
            e.playon_ += play_on ? 1 : 0;
            e.analysable_ += analysable ? 1 : 0;
            const Vector2D & now = M_sim.player(RIGHT, e.unum_).pos_;
            e.moving_
                += analysable && now.dist(before[static_cast<std::size_t>(e.unum_ - 1)]) >= 0.1;
            const int named = M_world.playerTypeAnalyzer().playerTypeId(e.unum_);
            // While the old name stands every other type is ruled out, the new one too.
            const bool truth_out = e.stale_ == Hetero_Unknown && e.truth_ >= 0
                && (M_world.playerTypeAnalyzer().isRuledOut(e.unum_, e.truth_)
                    || (named != Hetero_Unknown && named != e.truth_));
            e.given_up_ += (truth_out && !e.truth_out_) ? 1 : 0;
            e.truth_out_ = truth_out;
            if (e.stale_ != Hetero_Unknown) {
                if (named == e.stale_) {
                    continue; // the name of the player who went off, until it is given up
                }
                e.stale_ = Hetero_Unknown;
                e.stale_moving_ = e.moving_;
                e.named_ = Hetero_Unknown;
            }
            if (named != Hetero_Unknown && e.named_ == Hetero_Unknown) {
                e.playon_cycles_ = e.playon_;
                e.analysed_cycles_ = e.analysable_;
                e.moving_cycles_ = e.moving_;
            }
            if (named != Hetero_Unknown && named != e.truth_ && e.wrong_ == Hetero_Unknown) {
                e.wrong_ = named;
            }
            e.named_ = named;
        }
    }
};

//! Figures over several matches.
struct Tally {
    int opponents_ = 0;
    int named_ = 0;
    int wrong_ = 0;
    int undetermined_ = 0;
    int restarts_ = 0;
    int given_up_ = 0; //!< times a true type was ruled out
    std::ostringstream given_up_list_;
    std::vector<long> cycles_; //!< of play on, to each correct name
    std::vector<long> analysed_; //!< in analysed modes, to each correct name
    std::vector<long> moving_; //!< of those, the cycles in which the opponent moved
    //! Opponents not named within this many analysed cycles in which they moved.
    long deadline_ = 30;
    int late_ = 0;
    //! After untold substitutions: moving cycles until the old name was given up, and the
    //! opponents who kept it while moving more than the deadline.
    std::vector<long> withdrawn_;
    int kept_stale_ = 0;
    std::ostringstream wrong_list_;
    std::ostringstream late_list_;

    void add(const AnalysisMatch & match, const std::string & printed, const std::uint64_t seed)
    {
        for (const Episode & e : match.episodes()) {
            ++opponents_;
            if (e.given_up_ > 0) {
                given_up_ += e.given_up_;
                given_up_list_ << " seed " << seed << " opponent " << e.unum_ << " (type "
                               << e.truth_ << ") " << e.given_up_ << " times;";
            }
            if (e.stale_moving_ >= 0) {
                withdrawn_.push_back(e.stale_moving_);
            }
            if (e.stale_ != Hetero_Unknown) {
                kept_stale_ += e.moving_ > deadline_ ? 1 : 0;
                continue;
            }
            if (e.wrong_ != Hetero_Unknown) {
                ++wrong_;
                wrong_list_ << " seed " << seed << " opponent " << e.unum_ << " is " << e.truth_
                            << ", named " << e.wrong_ << ';';
                continue;
            }
            // A player standing still shows nothing of its type: count the cycles it moved.
            const bool late = e.moving_cycles_ > deadline_
                || (e.named_ == Hetero_Unknown && e.moving_ > deadline_);
            if (late) {
                ++late_;
                late_list_ << " seed " << seed << " opponent " << e.unum_ << " (type " << e.truth_
                           << "): "
                           << (e.named_ == Hetero_Unknown ? "not named in " : "named after ")
                           << (e.named_ == Hetero_Unknown ? e.analysable_ : e.analysed_cycles_)
                           << " analysed cycles ("
                           << (e.named_ == Hetero_Unknown ? e.moving_ : e.moving_cycles_)
                           << " moving);";
            }
            if (e.named_ == Hetero_Unknown) {
                ++undetermined_;
                continue;
            }
            ++named_;
            cycles_.push_back(e.playon_cycles_);
            analysed_.push_back(e.analysed_cycles_);
            moving_.push_back(e.moving_cycles_);
        }
        std::size_t pos = 0;
        while ((pos = printed.find("restart analysis.", pos)) != std::string::npos) {
            ++restarts_;
            ++pos;
        }
    }

    static long median(const std::vector<long> & values)
    {
        if (values.empty()) {
            return -1;
        }
        std::vector<long> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }

    static long worst(const std::vector<long> & values)
    {
        return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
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

    Tally runMatches(const MatchSetup & setup, const std::uint64_t first_seed, const int matches,
        const int cycles)
    {
        Tally tally;
        for (int m = 0; m < matches; ++m) {
            const std::uint64_t seed = first_seed + static_cast<std::uint64_t>(m);
            AnalysisMatch match(M_params.context(), M_params.types(), seed, setup);
            match.kickOff();
            match.play(cycles);
            tally.add(match, match.said().text(), seed);
        }
        return tally;
    }

    Tally runMatches(
        const int version, const std::uint64_t first_seed, const int matches, const int cycles)
    {
        MatchSetup setup;
        setup.version_ = version;
        return runMatches(setup, first_seed, matches, cycles);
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
              << " substituted opponents named, " << tally.wrong_ << " wrong, " << tally.given_up_
              << " true types given up, " << tally.undetermined_ << " undetermined, "
              << tally.restarts_ << " restarts; cycles of play on to the name: median "
              << Tally::median(tally.cycles_) << ", worst " << Tally::worst(tally.cycles_)
              << "; analysed cycles: median " << Tally::median(tally.analysed_) << ", worst "
              << Tally::worst(tally.analysed_) << ", of them moving: median "
              << Tally::median(tally.moving_) << ", worst " << Tally::worst(tally.moving_)
              << std::endl;
}

TEST_F(PlayerTypeAnalyzerMatch, NamesOpponentsOnlyWithTheirTrueTypes)
{
    const Tally tally = runMatches(14, 1, matchCount(4), 3000);
    report("protocol 14, kick flags", tally);

    EXPECT_EQ(tally.wrong_, 0) << tally.wrong_list_.str();
    EXPECT_EQ(tally.given_up_, 0) << tally.given_up_list_.str();
    // Most opponents show their type within a match; near twins may stay undetermined.
    EXPECT_GE(tally.named_, tally.opponents_ * 3 / 4);
}

TEST_F(PlayerTypeAnalyzerMatch, NamesOpponentsWithoutKickFlagsToo)
{
    const Tally tally = runMatches(12, 1001, matchCount(2), 3000);
    report("protocol 12, kicks by position", tally);

    EXPECT_EQ(tally.wrong_, 0) << tally.wrong_list_.str();
    EXPECT_EQ(tally.given_up_, 0) << tally.given_up_list_.str();
    EXPECT_GE(tally.named_, tally.opponents_ * 3 / 4);
}

/*!
  Matches as the server runs them: the goalie keeps the default type unannounced, the
  others are announced at kick-off, and their coach substitutes someone at stoppages.
*/
MatchSetup serversMatch(const int version, const bool precise)
{
    MatchSetup setup;
    setup.version_ = version;
    setup.precise_ = precise;
    setup.servers_kick_off_ = true;
    setup.substitution_every_ = 150;
    return setup;
}

TEST_F(PlayerTypeAnalyzerMatch, PreciseModeNamesEveryOpponentWithinThirtyCyclesOfMovement)
{
    struct Case {
        int version;
        std::uint64_t first_seed;
    };
    const Case cases[] = { { 14, 2001 }, { 12, 3001 } };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.version);
        const Tally tally
            = runMatches(serversMatch(c.version, true), c.first_seed, matchCount(2), 1500);
        report(c.version >= 13 ? "precise, protocol 14" : "precise, protocol 12", tally);

        EXPECT_EQ(tally.wrong_, 0) << tally.wrong_list_.str();
        EXPECT_EQ(tally.given_up_, 0) << tally.given_up_list_.str();
        EXPECT_EQ(tally.given_up_, 0) << tally.given_up_list_.str();
        EXPECT_EQ(tally.late_, 0) << tally.late_list_.str();
        EXPECT_EQ(tally.restarts_, 0);
        EXPECT_GE(tally.opponents_, 2 * 10);
    }
}

TEST_F(PlayerTypeAnalyzerMatch, AnOpponentSubstitutedUntoldLosesHisOldNameAndGetsNoWrongOne)
{
    // The server's announcement of their substitution is lost: the coach still names the
    // player who went off, until the movement of the new one rules that type out.
    for (const bool precise : { false, true }) {
        SCOPED_TRACE(precise);
        MatchSetup setup = serversMatch(14, precise);
        setup.substitutions_untold_ = true;
        const Tally tally = runMatches(setup, 4001, matchCount(2), 1500);
        std::cout << "[ figures  ] untold substitutions, " << (precise ? "precise" : "default")
                  << ": " << tally.withdrawn_.size()
                  << " old names given up, moving cycles: median "
                  << Tally::median(tally.withdrawn_) << ", worst " << Tally::worst(tally.withdrawn_)
                  << "; " << tally.kept_stale_ << " kept" << std::endl;

        EXPECT_EQ(tally.wrong_, 0) << tally.wrong_list_.str();
        EXPECT_EQ(tally.given_up_, 0) << tally.given_up_list_.str();
        EXPECT_EQ(tally.given_up_, 0) << tally.given_up_list_.str();
        EXPECT_GE(tally.withdrawn_.size(), 4u);
        EXPECT_EQ(tally.kept_stale_, 0);
        EXPECT_LE(Tally::worst(tally.withdrawn_), 30);
    }
}

TEST_F(PlayerTypeAnalyzerMatch, ViewsRoundedToFourDecimalsCostNoTrueType)
{
    // The allowances follow the digits each number was written with.
    for (const bool precise : { false, true }) {
        SCOPED_TRACE(precise);
        MatchSetup setup = serversMatch(14, precise);
        setup.decimals_ = 4;
        const Tally tally = runMatches(setup, 5001, matchCount(2), 1500);
        report(precise ? "precise, rounded views" : "default, rounded views", tally);

        EXPECT_EQ(tally.wrong_, 0) << tally.wrong_list_.str();
        EXPECT_EQ(tally.given_up_, 0) << tally.given_up_list_.str();
        EXPECT_EQ(tally.restarts_, 0);
        if (precise) {
            EXPECT_GE(tally.named_, tally.opponents_ * 3 / 4);
        }
    }
}

TEST_F(PlayerTypeAnalyzerMatch, DefaultModeNeverNamesAWrongTypeInTheServersMatches)
{
    const Tally tally = runMatches(serversMatch(14, false), 2001, matchCount(2), 1500);
    report("default, protocol 14", tally);

    EXPECT_EQ(tally.wrong_, 0) << tally.wrong_list_.str();
    EXPECT_EQ(tally.given_up_, 0) << tally.given_up_list_.str();
}

} // namespace
