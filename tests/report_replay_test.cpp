// The match report's replay of hand-made offline client logs through the coach agent, and
// the numbers worked out from it: distances and top speeds, mean positions, where the ball
// was, what our players said, substitutions, refusals, referee calls and the types the
// analysis had left for a substituted opponent.
#include <support/fixture_lines.h>
#include <support/real_server_params.h>
#include <support/world_feed.h>

#include <log_text.h>
#include <match_replay.h>
#include <match_stats.h>
#include <report_page.h>

#include <vorsk/common/audio_codec.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace vorsk_report;
using vorsk::Vector2D;
using vorsk_test::seeGlobalText;
using vorsk_test::ViewBall;
using vorsk_test::ViewPlayer;

namespace {

ViewPlayer player(
    const vorsk::SideID side, const int unum, const Vector2D & pos, const std::string & flags = "")
{
    return ViewPlayer { side, unum, pos, Vector2D(), 0.0, flags, false };
}

//! A log as the coach writes it: the real server's init reply, parameters and types first.
class HandLog {
private:
    std::vector<std::string> M_lines = vorsk_test::realServerLines("init-and-params.txt");

public:
    HandLog & add(const std::string & line)
    {
        M_lines.push_back(line);
        return *this;
    }
    //! A view and the coach's decision on it.
    HandLog & see(
        const std::int64_t cycle, const ViewBall & ball, const std::vector<ViewPlayer> & players)
    {
        return add(seeGlobalText(cycle, ball, players)).add("(think)");
    }
    std::string text() const
    {
        std::string t;
        for (const std::string & l : M_lines) {
            t += l + '\n';
        }
        return t;
    }
};

class ReportReplayTest : public testing::Test {
protected:
    vorsk_test::RealServerParams params;

    void SetUp() override { ASSERT_TRUE(params.typeSetHoldsThem()); }

    //! The log replayed with the default analysis (or the precise one).
    MatchRecord replay(const HandLog & hand, const bool precise = false)
    {
        LogText log;
        std::string error;
        EXPECT_TRUE(log.assign(hand.text(), "hand-made", &error)) << error;
        const ReplayFile file(log, ourTeamNameIn(log), &error);
        EXPECT_TRUE(file.ok()) << error;
        MatchRecord record;
        EXPECT_TRUE(replayLog(file, precise, &record, &error)) << error;
        return record;
    }
};

const ViewBall BALL_AT_30_20 { Vector2D(30.0, 20.0), Vector2D(0.0, 0.0) };

TEST_F(ReportReplayTest, RunningShapeBallAndEventsOfAShortMatch)
{
    const char s = vorsk::AudioCodec::i().encodePercentageToChar(0.5);
    const char r = vorsk::AudioCodec::i().encodePercentageToChar(0.25);
    // Our #2 runs 1, 1, 1.2, 0.8 m, is placed 10 m on (not running) and runs 1 m more;
    // our #3 stands at y 5 for three views of play on and at y 7 for four.
    const double x2[] = { 0.0, 1.0, 2.0, 3.2, 4.0, 14.0, 15.0 };
    HandLog hand;
    hand.see(0, BALL_AT_30_20, { player(vorsk::LEFT, 2, Vector2D(-20, 0)) });
    hand.add("(hear 1 referee play_on)");
    for (int c = 1; c <= 7; ++c) {
        hand.see(c, BALL_AT_30_20,
            { player(vorsk::LEFT, 2, Vector2D(x2[c - 1], 0)),
                player(vorsk::LEFT, 3, Vector2D(-10, c <= 3 ? 5 : 7)),
                player(vorsk::RIGHT, 9, Vector2D(20, -10)) });
        if (c == 2) {
            hand.add("(change_player_type 4 7)").add("(ok change_player_type 4 7)");
        }
        if (c == 3) {
            hand.add(std::string("(hear 3 (p \"Us\" 4) \"s") + s + "r" + r + "\")");
            hand.add(std::string("(hear 3 (p \"Them\" 4) \"s") + s + "\")");
        }
        if (c == 5) {
            hand.add("(warning no_such_player)");
        }
    }
    hand.add("(hear 8 referee foul_charge_r)")
        .add("(hear 8 referee yellow_card_r_9)")
        .add("(hear 8 referee free_kick_l)");
    hand.see(8, BALL_AT_30_20, { player(vorsk::LEFT, 2, Vector2D(25, 0)) });
    hand.add("(hear 9 referee goal_l_1)");
    hand.see(9, BALL_AT_30_20, { player(vorsk::LEFT, 2, Vector2D(25, 0)) });
    hand.add("(hear 10 referee time_up)");
    hand.see(10, BALL_AT_30_20, { player(vorsk::LEFT, 2, Vector2D(40, 0)) }); // after the end

    const MatchRecord rec = replay(hand);

    // The coach stops at time over, so does the report.
    ASSERT_EQ(rec.views_.size(), 10u);
    EXPECT_EQ(rec.views_.back().cycle_, 9);
    EXPECT_TRUE(rec.facts_.time_over_);
    EXPECT_EQ(rec.facts_.last_cycle_, 10);
    EXPECT_EQ(rec.facts_.score_left_, 1);
    EXPECT_EQ(rec.facts_.score_right_, 0);
    EXPECT_EQ(rec.facts_.our_name_, "Us");
    EXPECT_EQ(rec.facts_.their_name_, "Them");
    EXPECT_EQ(rec.facts_.decisions_, 10);
    EXPECT_EQ(rec.facts_.player_types_, 18);

    const std::array<RunningFigures, ALL_PLAYERS> run = runningFigures(rec.views_);
    EXPECT_NEAR(run[1].distance_, 5.0, 1e-5);
    EXPECT_NEAR(run[1].top_speed_, 1.2, 1e-5);
    EXPECT_EQ(run[1].steps_, 5);
    EXPECT_EQ(run[1].top_speed_type_, 0);
    EXPECT_EQ(run[TEAM_SIZE + 8].distance_, 0.0); // their #9 stood still
    EXPECT_EQ(run[TEAM_SIZE + 8].steps_, 6);

    const std::vector<HalfPicture> halves = halfPictures(rec.views_, rec.facts_.half_cycles_);
    ASSERT_EQ(halves.size(), 1u);
    EXPECT_EQ(halves[0].views_, 7);
    EXPECT_EQ(halves[0].first_cycle_, 1);
    EXPECT_EQ(halves[0].last_cycle_, 7);
    EXPECT_NEAR(halves[0].mean_y_[2], (3 * 5.0 + 4 * 7.0) / 7.0, 1e-6);
    EXPECT_NEAR(halves[0].mean_x_[2], -10.0, 1e-6);
    EXPECT_EQ(halves[0].seen_[3], 0); // our #4 never in view
    EXPECT_EQ(halves[0].ball_cells_[static_cast<std::size_t>(heatCell(30.0, 20.0))], 7);

    // Only our own player is heard; recovery as the coach takes it.
    ASSERT_EQ(rec.heard_.size(), 1u);
    EXPECT_EQ(rec.heard_[0].unum_, 4);
    EXPECT_EQ(rec.heard_[0].cycle_, 3);
    EXPECT_NEAR(rec.heard_[0].stamina_, vorsk::AudioCodec::i().decodeCharToPercentage(s), 1e-6);
    const vorsk::ServerParam & sp = params.serverParam();
    EXPECT_NEAR(rec.heard_[0].recovery_,
        sp.recoverMin()
            + (sp.recoverInit() - sp.recoverMin())
                * vorsk::AudioCodec::i().decodeCharToPercentage(r),
        1e-6);

    ASSERT_EQ(rec.substitutions_.size(), 1u);
    EXPECT_TRUE(rec.substitutions_[0].ours_);
    EXPECT_EQ(rec.substitutions_[0].cycle_, 2);
    EXPECT_EQ(rec.substitutions_[0].unum_, 4);
    EXPECT_EQ(rec.substitutions_[0].type_, 7);
    const std::vector<Span> types4 = ourTypeSpans(rec.views_, 4);
    ASSERT_EQ(types4.size(), 2u);
    EXPECT_EQ(types4[0].value_, 0);
    EXPECT_EQ(types4[1].value_, 7);
    EXPECT_EQ(types4[1].from_, 3); // the first view after the change

    ASSERT_EQ(rec.refusals_.size(), 1u);
    EXPECT_EQ(rec.refusals_[0].cycle_, 5);
    EXPECT_EQ(rec.refusals_[0].reply_, "(warning no_such_player)");

    std::vector<std::string> kinds;
    for (const RefereeCall & c : rec.calls_) {
        kinds.push_back(c.word_ + "/" + std::to_string(c.kind_) + "/" + std::to_string(c.side_)
            + "/" + std::to_string(c.unum_) + "/" + std::to_string(c.score_left_));
    }
    EXPECT_EQ(kinds,
        (std::vector<std::string> { "play_on/0/0/0/0", "foul_charge_r/2/-1/0/0",
            "yellow_card_r_9/3/-1/9/0", "free_kick_l/0/1/0/0", "goal_l_1/1/1/0/1",
            "time_up/0/0/0/1" }));
}

TEST_F(ReportReplayTest, TypesLeftForASubstitutedOpponentAfterAKickFromAfar)
{
    // Their #5 kicks a ball 1.1 m away: every type that cannot reach so far is ruled out.
    const Vector2D kicker(10.0, 0.0);
    const Vector2D ball(11.1, 0.0);
    HandLog hand;
    hand.add("(change_player_type 5)");
    const ViewPlayer far_teammate = player(vorsk::LEFT, 1, Vector2D(-50, 0));
    hand.see(0, { ball, Vector2D() }, { far_teammate, player(vorsk::RIGHT, 5, kicker) });
    hand.add("(hear 1 referee play_on)");
    hand.see(1, { ball, Vector2D() }, { far_teammate, player(vorsk::RIGHT, 5, kicker) });
    hand.see(2, { Vector2D(12.1, 0.0), Vector2D(0.94, 0.0) },
        { far_teammate, player(vorsk::RIGHT, 5, kicker, "k") });
    hand.see(3, { Vector2D(13.0, 0.0), Vector2D(0.88, 0.0) },
        { far_teammate, player(vorsk::RIGHT, 5, kicker) });

    int reach = 0;
    for (const auto & entry : params.playerTypes().playerTypeMap()) {
        reach += (ball.dist(kicker) > entry.second.kickableArea() + 0.001) ? 0 : 1;
    }
    ASSERT_GT(reach, 1);
    ASSERT_LT(reach, 18);

    const MatchRecord rec = replay(hand);
    ASSERT_EQ(rec.views_.size(), 4u);
    EXPECT_EQ(rec.views_[0].candidates_[4], 18); // reset by the substitution, nothing ruled out
    EXPECT_EQ(rec.views_[2].candidates_[4], reach);
    EXPECT_EQ(rec.views_[3].candidates_[4], reach); // standing still rules nothing out
    EXPECT_EQ(rec.views_[3].candidates_[3], 1); // never substituted: the default type

    const std::vector<CandidateRun> runs = candidateRuns(rec);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].unum_, 5);
    EXPECT_EQ(runs[0].start_cycle_, 0);
    // The first view of play on is no step of analysis; the next two are.
    EXPECT_EQ(runs[0].counts_, (std::vector<int> { reach, reach }));
    EXPECT_EQ(runs[0].named_type_, -1);
}

TEST_F(ReportReplayTest, ALogEndingBeforeAnyViewGivesFactsOnly)
{
    HandLog hand;
    const MatchRecord rec = replay(hand);
    EXPECT_TRUE(rec.views_.empty());
    EXPECT_FALSE(rec.facts_.time_over_);
    EXPECT_EQ(rec.facts_.player_types_, 18);
    EXPECT_EQ(rec.facts_.real_speed_max_.size(), 18u);
    EXPECT_GT(rec.facts_.real_speed_max_[0], 0.5);
}

TEST_F(ReportReplayTest, NumbersFarOutsideTheFieldStillGiveAPage)
{
    HandLog hand;
    hand.add("(hear 1 referee play_on)");
    const ViewBall far_ball { Vector2D(1e300, -1e300), Vector2D(1e300, 1e300) };
    for (int c = 1; c <= 3; ++c) {
        hand.see(c, far_ball,
            { player(vorsk::LEFT, 2, Vector2D(-1e300 * c, 1e300)),
                player(vorsk::RIGHT, 2, Vector2D(c, 0)) });
    }
    hand.add("(hear 922337203685477580 referee time_up)");
    const MatchRecord rec = replay(hand);
    ASSERT_EQ(rec.views_.size(), 3u);
    EXPECT_GT(rec.views_[0].ball_x_, 1e5f); // taken in, within a float
    EXPECT_EQ(heatCell(rec.views_[0].ball_x_, rec.views_[0].ball_y_), HEAT_COLS - 1);
    ReportInput in;
    in.main_ = &rec;
    in.precise_ = &rec;
    const std::string page = reportPage(in);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

TEST_F(ReportReplayTest, MutatedLogsStillGiveAPage)
{
    // The match's messages with bytes changed at random: referee calls, substitutions,
    // views and replies the report reads itself must all survive it.
    HandLog hand;
    const std::size_t params_end = hand.text().size();
    hand.add("(change_player_type 5)").add("(hear 1 referee play_on)");
    for (int c = 1; c <= 6; ++c) {
        hand.see(c, BALL_AT_30_20,
            { player(vorsk::LEFT, 2, Vector2D(c, 0)), player(vorsk::RIGHT, 5, Vector2D(-c, 3)) });
        hand.add("(hear " + std::to_string(c) + " referee yellow_card_r_5)")
            .add("(change_player_type 3 12)");
        hand.add("(warning no_such_player)")
            .add("(hear " + std::to_string(c) + " (p \"Us\" 4) \"s_r_\")");
    }
    const std::string original = hand.text();
    const char alphabet[] = "()\" _-0123456789e.\n\0\xff";
    std::mt19937 rng(11);
    for (int round = 0; round < 25; ++round) {
        std::string text = original;
        for (int k = 0; k < 12; ++k) {
            const std::size_t at = params_end + rng() % (text.size() - params_end);
            text[at] = alphabet[rng() % (sizeof(alphabet) - 1)];
        }
        LogText log;
        std::string error;
        ASSERT_TRUE(log.assign(text, "mutated", &error)) << error;
        const ReplayFile file(log, ourTeamNameIn(log), &error);
        ASSERT_TRUE(file.ok()) << error;
        MatchRecord rec;
        ASSERT_TRUE(replayLog(file, round % 2 == 1, &rec, &error)) << error;
        ReportInput in;
        in.main_ = &rec;
        in.precise_ = &rec;
        const std::string page = reportPage(in);
        ASSERT_EQ(page.substr(page.size() - 8), "</html>\n") << round;
    }
}

TEST(ReportReplayFile, TeamNamesAServerCouldGive)
{
    struct Case {
        const char * name;
        bool usable;
    };
    const Case cases[]
        = { { "VARTEN_base", true }, { "team-2", true }, { "", false }, { "-t", false },
              { "a/b", false }, { "..", false }, { "with space", false }, { "quote\"d", false },
              { "0123456789012345678901234567890123456789012345678901234567890123456789", false } };
    for (const Case & c : cases) {
        EXPECT_EQ(ReplayFile::usableTeamName(c.name), c.usable) << c.name;
    }
}

TEST(ReportReplayFile, ReadsTheLogWhereItLiesInMemory)
{
    LogText log;
    std::string error;
    ASSERT_TRUE(log.assign("(init l ok)\n\n(think)\n", "two lines", &error)) << error;
    const ReplayFile file(log, "a/b", &error);
    ASSERT_TRUE(file.ok()) << error;
    EXPECT_FALSE(file.teamUsable());
    EXPECT_EQ(file.team(), "unnamed");
    EXPECT_EQ(file.lines(), 2u);
    // No copy: the replay reads the log's own text.
    EXPECT_EQ(file.text(), log.text());
    EXPECT_EQ(file.text().data(), log.text().data());
}

} // namespace
