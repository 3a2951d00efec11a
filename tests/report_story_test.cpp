// What the report makes of a match's records: each opponent's namings, withdrawals and
// restarts judged against the truth, the touches of the ball and the goals' scorers, who
// dominated each half, and what the coach's commands were as their answers tell.
#include <coach_actions.h>
#include <match_play.h>
#include <opponent_story.h>
#include <truth_file.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace vorsk_report;
using Mode = vorsk::GameMode;

namespace {

//! Views of cycles 0..n in play on, every step analysed.
MatchRecord playOn(const std::int64_t n)
{
    MatchRecord rec;
    for (std::int64_t c = 0; c <= n; ++c) {
        ViewSample v;
        v.cycle_ = c;
        v.mode_ = Mode::PlayOn;
        rec.views_.push_back(v);
    }
    rec.facts_.our_side_ = vorsk::LEFT;
    return rec;
}

void announce(MatchRecord & rec, const int unum, const std::size_t view)
{
    Substitution s;
    s.ours_ = false;
    s.unum_ = unum;
    s.cycle_ = rec.views_[view].cycle_;
    s.views_before_ = view;
    rec.substitutions_.push_back(s);
}

void event(MatchRecord & rec, const int unum, const TypeEvent::Kind kind, const int type,
    const std::size_t view)
{
    TypeEvent e;
    e.unum_ = unum;
    e.kind_ = kind;
    e.type_ = type;
    e.cycle_ = rec.views_[view].cycle_;
    e.views_before_ = view;
    rec.type_events_.push_back(e);
}

TruthFile truthOf(const std::string & json)
{
    TruthFile truth;
    std::string error;
    EXPECT_TRUE(truth.parse(json, "truth.json", &error)) << error;
    return truth;
}

TEST(ReportStory, EveryNamingWithdrawalAndRestartJudgedAtItsCycle)
{
    // #4 substituted at 10 to type 7, named 5 (wrong) at 20, given up at 30, every type ruled
    // out at 35, named 7 (right) at 50; substituted again at 80 to 12 and never named.
    MatchRecord rec = playOn(100);
    announce(rec, 4, 10);
    event(rec, 4, TypeEvent::NAMED, 5, 20);
    event(rec, 4, TypeEvent::WITHDRAWN, 5, 30);
    event(rec, 4, TypeEvent::RESTARTED, -1, 35);
    event(rec, 4, TypeEvent::NAMED, 7, 50);
    announce(rec, 4, 80);
    rec.final_candidates_[3] = { 3, 12 };
    const TruthFile truth = truthOf(R"({"opponent_types": {"4": [[0, 0], [10, 7], [80, 12]]}})");
    const auto stories = opponentStories(rec, &truth, 101);
    const OpponentStory & s = stories[3];

    EXPECT_EQ(s.announced_, (std::vector<std::int64_t> { 10, 80 }));
    ASSERT_EQ(s.namings_.size(), 2u);
    EXPECT_EQ(s.namings_[0].verdict_, Verdict::WRONG);
    EXPECT_EQ(s.namings_[0].truth_, 7);
    // The steps into views 10..20: the one into the first view after the announcement counts.
    EXPECT_EQ(s.namings_[0].analysed_, 11u);
    EXPECT_TRUE(s.namings_[0].withdrawn_);
    EXPECT_EQ(s.namings_[0].until_, 30);
    EXPECT_EQ(s.namings_[1].verdict_, Verdict::RIGHT);
    EXPECT_EQ(s.namings_[1].analysed_, 20u); // from the withdrawal on: views 31..50
    EXPECT_FALSE(s.namings_[1].withdrawn_);
    EXPECT_EQ(s.namings_[1].until_, 80); // superseded by the next substitution
    EXPECT_EQ(s.withdrawals_, (std::vector<std::int64_t> { 30 }));
    EXPECT_EQ(s.restarts_, (std::vector<std::int64_t> { 35 }));
    EXPECT_EQ(s.wrong_namings_, 1);
    EXPECT_EQ(s.first_right_cycle_, 50);
    const AnalysisTotals totals = totalsOf(stories);
    EXPECT_EQ(totals.wrong_, 1);
    EXPECT_EQ(totals.namings_, 2);
    EXPECT_EQ(totals.withdrawals_, 1u);
    EXPECT_EQ(totals.restarts_, 1u);
    EXPECT_EQ(totals.named_at_end_, 0);

    std::vector<std::string> states;
    for (const TypeState & t : s.states_) {
        states.push_back(std::to_string(t.from_) + "-" + std::to_string(t.to_) + ":"
            + std::to_string(t.kind_) + "/" + std::to_string(t.type_) + "/"
            + std::to_string(static_cast<int>(t.verdict_)));
    }
    EXPECT_EQ(states,
        (std::vector<std::string> { "0-10:0/0/0", "10-20:1/-1/0", "20-30:2/5/2", "30-50:1/-1/0",
            "50-80:2/7/1", "80-101:1/-1/0" }));
    EXPECT_EQ(s.end().kind_, TypeState::SEARCHING);
    EXPECT_EQ(s.candidates_, (std::vector<int> { 3, 12 }));
    // Never substituted, never named: the default type, right when he has it.
    EXPECT_EQ(stories[0].end().kind_, TypeState::DEFAULT);
    EXPECT_EQ(stories[0].end().verdict_, Verdict::UNJUDGED);
}

TEST(ReportStory, TheFlatTruthJudgesOnlyWhatFollowsTheLastSubstitution)
{
    MatchRecord rec = playOn(100);
    announce(rec, 2, 10);
    event(rec, 2, TypeEvent::NAMED, 7, 20);
    announce(rec, 2, 60);
    event(rec, 2, TypeEvent::NAMED, 12, 70);
    const TruthFile truth = truthOf(R"({"opponent_types": {"1": 3, "2": 12}})");
    const auto stories = opponentStories(rec, &truth, 101);
    ASSERT_EQ(stories[1].namings_.size(), 2u);
    EXPECT_EQ(stories[1].namings_[0].verdict_, Verdict::UNJUDGED);
    EXPECT_EQ(stories[1].namings_[0].truth_, -1);
    EXPECT_EQ(stories[1].namings_[1].verdict_, Verdict::RIGHT);
    // The goalie was substituted unheard: holding the default type is wrong.
    EXPECT_EQ(stories[0].end().verdict_, Verdict::WRONG);
    const auto unjudged = opponentStories(rec, nullptr, 101);
    EXPECT_EQ(unjudged[1].namings_[1].verdict_, Verdict::UNJUDGED);
}

TEST(ReportStory, AnOpponentWhoseSubstitutionWentUnheard)
{
    // No announcement: the default type is given up when he moves unlike it, then he is named.
    MatchRecord rec = playOn(60);
    event(rec, 6, TypeEvent::WITHDRAWN, 0, 25);
    event(rec, 6, TypeEvent::NAMED, 9, 40);
    const TruthFile truth = truthOf(R"({"opponent_types": {"6": [[0, 9]]}})");
    const auto stories = opponentStories(rec, &truth, 61);
    const OpponentStory & s = stories[5];
    EXPECT_TRUE(s.announced_.empty());
    ASSERT_EQ(s.states_.size(), 3u);
    EXPECT_EQ(s.states_[0].kind_, TypeState::DEFAULT);
    EXPECT_EQ(s.states_[0].to_, 25);
    EXPECT_EQ(s.end().kind_, TypeState::NAMED);
    EXPECT_EQ(s.end().verdict_, Verdict::RIGHT);
    EXPECT_EQ(s.namings_[0].analysed_, 15u);
}

// ---- the play --------------------------------------------------------------------

//! A view with the ball and one player of each side where given.
ViewSample playView(const std::int64_t cycle, const double bx, const double by, const double bvx,
    const double ours_x, const double theirs_x, const Mode::Type mode = Mode::PlayOn)
{
    ViewSample v;
    v.cycle_ = cycle;
    v.mode_ = mode;
    v.ball_x_ = float(bx);
    v.ball_y_ = float(by);
    v.ball_vx_ = float(bvx);
    v.players_[8] = PlayerSpot { true, float(ours_x), float(by) }; // our #9
    v.players_[TEAM_SIZE + 3] = PlayerSpot { true, float(theirs_x), float(by) }; // their #4
    return v;
}

TEST(ReportPlay, TouchesGoalsAndScorers)
{
    MatchRecord rec;
    rec.facts_.our_side_ = vorsk::LEFT;
    rec.facts_.ball_decay_ = 0.94;
    // The ball rolls (each move 0.94 of the last; the velocity seen is 0.94 of the move) until
    // our #9, beside it, kicks it on at cycle 3 (seen at 4); their #4 is far away. Then the
    // referee places it for the kick-off.
    double x = 28.0;
    double move = 1.0;
    for (std::int64_t c = 1; c <= 7; ++c) {
        if (c > 1) {
            move = (c == 4) ? 2.5 : 0.94 * move;
            x += move;
        }
        rec.views_.push_back(playView(c, x, 2.0, 0.94 * move, x - 0.6, -20.0));
    }
    rec.views_.push_back(playView(8, 0.0, 0.0, 0.0, -10.0, 10.0, Mode::AfterGoal_));
    RefereeCall kick_off;
    kick_off.cycle_ = 0;
    kick_off.word_ = "kick_off_l";
    RefereeCall goal;
    goal.cycle_ = 8;
    goal.kind_ = RefereeCall::GOAL;
    goal.side_ = vorsk::LEFT;
    goal.word_ = "goal_l_1";
    goal.score_left_ = 1;
    rec.calls_ = { kick_off, goal };

    const std::vector<Kick> kicks = kicksOf(rec);
    ASSERT_EQ(kicks.size(), 1u);
    EXPECT_EQ(kicks[0].cycle_, 4);
    EXPECT_EQ(kicks[0].side_, vorsk::LEFT);
    EXPECT_EQ(kicks[0].unum_, 9);
    const std::vector<Goal> goals = goalsOf(rec, kicks);
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_TRUE(goals[0].scorer_known_);
    EXPECT_FALSE(goals[0].ownGoal());
    EXPECT_EQ(goals[0].scorer_unum_, 9);
    EXPECT_EQ(goals[0].shot_cycle_, 4);
    EXPECT_NEAR(goals[0].x_, rec.views_[2].ball_x_, 1e-5);

    // Had the goal been the other side's, our #9 would have scored it into his own.
    rec.calls_[1].side_ = vorsk::RIGHT;
    EXPECT_TRUE(goalsOf(rec, kicks)[0].ownGoal());
    // A touch before the last kick-off is no scorer.
    rec.calls_[0].cycle_ = 6;
    EXPECT_FALSE(goalsOf(rec, kicks)[0].scorer_known_);
}

TEST(ReportPlay, WhoDominatedEachHalf)
{
    MatchRecord rec;
    rec.facts_.our_side_ = vorsk::RIGHT;
    // Half 1 (cycles 1..10): the ball in the left third for 4 views, the middle 6.
    for (std::int64_t c = 1; c <= 14; ++c) {
        rec.views_.push_back(playView(c,
            c <= 4        ? -30.0
                : c <= 10 ? 0.0
                          : 30.0,
            0.0, 0.0, 0, 0, c == 12 ? Mode::KickIn_ : Mode::PlayOn));
    }
    // Our team (right) touched at 2, theirs (left) at 6; the kick-in stops play at 12.
    const std::vector<Kick> kicks
        = { Kick { 2, vorsk::RIGHT, 9, 0, 0 }, Kick { 6, vorsk::LEFT, 4, 0, 0 } };
    const std::tuple<const char *, vorsk::SideID, RefereeCall::Kind> calls[]
        = { { "kick_in_l", vorsk::LEFT, RefereeCall::PLAY_MODE },
              { "foul_charge_r", vorsk::RIGHT, RefereeCall::FOUL },
              { "yellow_card_r_4", vorsk::RIGHT, RefereeCall::YELLOW_CARD },
              { "corner_kick_r", vorsk::RIGHT, RefereeCall::PLAY_MODE },
              { "free_kick_fault_l", vorsk::LEFT, RefereeCall::PLAY_MODE },
              { "offside_l", vorsk::LEFT, RefereeCall::PLAY_MODE },
              { "indirect_free_kick_r", vorsk::RIGHT, RefereeCall::PLAY_MODE } };
    for (const auto & [word, side, kind] : calls) {
        RefereeCall c;
        c.cycle_ = 5;
        c.word_ = word;
        c.side_ = side;
        c.kind_ = kind;
        rec.calls_.push_back(c);
    }
    const std::vector<HalfPlay> halves = halfPlays(rec, kicks, 10);
    ASSERT_EQ(halves.size(), 2u);
    const HalfPlay & h = halves[0];
    EXPECT_EQ(h.play_on_views_, 10);
    EXPECT_EQ(h.ball_thirds_, (std::array<int, 3> { 4, 6, 0 }));
    EXPECT_EQ(h.possession_, (std::array<int, 2> { 5, 4 })); // left from 6, right 2..5
    EXPECT_EQ(h.calls_[0].kick_ins_, 1);
    EXPECT_EQ(h.calls_[0].offsides_, 1);
    EXPECT_EQ(h.calls_[0].free_kicks_, 0); // a free kick fault is no free kick
    EXPECT_EQ(h.calls_[1].fouls_, 1);
    EXPECT_EQ(h.calls_[1].yellow_cards_, 1);
    EXPECT_EQ(h.calls_[1].corner_kicks_, 1);
    EXPECT_EQ(h.calls_[1].free_kicks_, 1);
    // Their touch holds into half 2 up to the kick-in; nobody touched the ball after it.
    EXPECT_EQ(halves[1].play_on_views_, 3);
    EXPECT_EQ(halves[1].possession_, (std::array<int, 2> { 1, 0 }));
    EXPECT_EQ(halves[1].ball_thirds_[2], 3);
}

TEST(ReportPlay, CommandsAsTheirAnswersTellThem)
{
    MatchRecord rec;
    const std::pair<const char *, bool> answers[] = { { "(ok change_player_type 4 7)", true },
        { "(ok say)", true }, { "(ok team_graphic 3 5)", true }, { "(ok eye on)", true },
        { "(warning cannot_sub_while_playon)", false },
        { "(error cannot_say_freeform_while_playon)", false },
        { "(warning only_before_kick_off)", false }, { "(error odd_thing 3)", false },
        { "(ok check_ball 12 in_field)", true } };
    for (const auto & [reply, ok] : answers) {
        rec.answers_.push_back(Answer { 9, 0, ok, reply });
    }
    const std::vector<CoachAction> actions = coachActions(rec);
    ASSERT_EQ(actions.size(), std::size(answers));
    const std::pair<CoachAction::Kind, const char *> expected[] = { { CoachAction::SUBSTITUTION,
                                                                        "#4 to type 7" },
        { CoachAction::FREEFORM, "a free-form message (its text is not in the log)" },
        { CoachAction::LOGO, "logo tile (3, 5)" }, { CoachAction::EYE, "eye on" },
        { CoachAction::SUBSTITUTION, "a substitution" },
        { CoachAction::FREEFORM, "a free-form message" }, { CoachAction::LOGO, "a logo tile" },
        { CoachAction::OTHER, "a command" }, { CoachAction::OTHER, "check_ball" } };
    for (std::size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i].kind_, expected[i].first) << actions[i].reply_;
        EXPECT_EQ(actions[i].command_, expected[i].second) << actions[i].reply_;
    }
    EXPECT_EQ(actions[4].reason_, "cannot_sub_while_playon");
    EXPECT_EQ(actions[7].reason_, "odd_thing");
    const ActionCounts counts = countActions(actions);
    EXPECT_EQ(counts.refusedTotal(), 4);
    EXPECT_EQ(counts.accepted_[CoachAction::SUBSTITUTION], 1);
    EXPECT_EQ(counts.refused_[CoachAction::SUBSTITUTION], 1);
}

} // namespace
