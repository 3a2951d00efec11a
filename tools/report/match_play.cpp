/*
 * Rebuilds the play from the recorded views and referee calls. Touches are found first, by
 * comparing neighbouring views; goals then search those touches backwards for a scorer, and the
 * half statistics walk them alongside the views to tell which side had the ball last. Both later
 * steps therefore need the kicks of the same record, in the order kicksOf() gives them. Nothing is
 * kept between calls.
 */
#include "match_play.h"

#include "match_stats.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace vorsk_report {

namespace {

//! A ball further than this from where its own velocity puts it was placed by the referee.
constexpr double PLACED_BALL = 0.5;
//! The ball's own noise grows with its speed.
constexpr double NOISE_SHARE = 0.15;

double length(const double x, const double y)
{
    return std::hypot(x, y);
}

//! The player nearest to (x, y) in the view and within reach, or false.
bool nearestPlayer(
    const ViewSample & v, const vorsk::SideID our_side, const double x, const double y, Kick * kick)
{
    // Starting at the reach limit lets one comparison test both reach and nearness, since each
    // accepted player tightens it. Of two equally near players the later index wins.
    double best = TOUCH_REACH;
    bool found = false;
    for (std::size_t i = 0; i < v.players_.size(); ++i) {
        const PlayerSpot & p = v.players_[i];
        const double d = length(double(p.x_) - x, double(p.y_) - y);
        if (!p.seen_ || !(d <= best)) {
            continue;
        }
        best = d;
        found = true;
        const bool ours = i < static_cast<std::size_t>(TEAM_SIZE);
        const vorsk::SideID their_side = our_side == vorsk::LEFT ? vorsk::RIGHT : vorsk::LEFT;
        // While our side is unknown we count as right and they as left, so the two teams still get
        // different sides.
        kick->side_ = ours ? (our_side == vorsk::NEUTRAL ? vorsk::RIGHT : our_side) : their_side;
        // Index 13 gives 13 % 11 + 1 = 3, the opponents' number 3.
        kick->unum_ = static_cast<int>(i % TEAM_SIZE) + 1;
    }
    return found;
}

} // namespace

std::vector<Kick> kicksOf(const MatchRecord & record)
{
    std::vector<Kick> kicks;
    const std::vector<ViewSample> & views = record.views_;
    // The velocities are divided by this below, so a decay near or below zero gives way to the
    // default.
    const double decay = record.facts_.ball_decay_ > 0.01 ? record.facts_.ball_decay_ : 0.94;
    for (std::size_t k = 1; k < views.size(); ++k) {
        const ViewSample & prev = views[k - 1];
        const ViewSample & cur = views[k];
        // Views of the same cycle (a stopped clock) or with a gap between them do not show the
        // move of exactly one cycle.
        if (cur.cycle_ - prev.cycle_ != 1) {
            continue;
        }
        // The reported velocity is the move times the decay: the move before the decay.
        const double move_x = cur.ball_vx_ / decay;
        const double move_y = cur.ball_vy_ / decay;
        const double off
            = length(cur.ball_x_ - prev.ball_x_ - move_x, cur.ball_y_ - prev.ball_y_ - move_y);
        const double accel = length(move_x - prev.ball_vx_, move_y - prev.ball_vy_);
        const double speed = length(prev.ball_vx_, prev.ball_vy_);
        // With decay 0.94, a ball at x 0 with speed 1 that is next seen at x 2 with speed 1.88
        // moved 2.0: it is off by 0, and the change of 1.0 exceeds 0.2 + 0.15 * 1 = 0.35, so it
        // was touched. The negated tests also drop NaN values.
        if (!(off <= PLACED_BALL) || !(accel > TOUCH_ACCEL + NOISE_SHARE * speed)) {
            continue;
        }
        Kick kick;
        kick.cycle_ = cur.cycle_;
        kick.x_ = prev.ball_x_;
        kick.y_ = prev.ball_y_;
        if (nearestPlayer(prev, record.facts_.our_side_, prev.ball_x_, prev.ball_y_, &kick)) {
            kicks.push_back(kick);
        }
    }
    return kicks;
}

std::vector<Goal> goalsOf(const MatchRecord & record, const std::vector<Kick> & kicks)
{
    std::vector<Goal> goals;
    std::int64_t kick_off = 0; // the last kick-off before the goal
    for (const RefereeCall & c : record.calls_) {
        if (c.word_.rfind("kick_off_", 0) == 0) {
            kick_off = c.cycle_;
        }
        if (c.kind_ != RefereeCall::GOAL) {
            continue;
        }
        Goal g;
        g.cycle_ = c.cycle_;
        g.side_ = c.side_;
        g.score_left_ = c.score_left_;
        g.score_right_ = c.score_right_;
        // The latest touch is met first. With a kick-off at 100, touches at 90, 150 and 180 and a
        // goal at 182, the one at 180 scores; with only the touch at 90 the scorer stays unknown.
        for (auto it = kicks.rbegin(); it != kicks.rend(); ++it) {
            if (it->cycle_ <= c.cycle_ && it->cycle_ >= kick_off) {
                g.scorer_known_ = true;
                g.scorer_side_ = it->side_;
                g.scorer_unum_ = it->unum_;
                g.shot_cycle_ = it->cycle_;
                g.x_ = it->x_;
                g.y_ = it->y_;
                break;
            }
        }
        goals.push_back(g);
    }
    return goals;
}

namespace {

//! Counts a call for the side it names, by the referee's word.
void countCall(const RefereeCall & c, std::array<SideCalls, 2> & calls)
{
    // sideIndex() gives 0 for anything but right, so a call naming no side would otherwise count
    // for the left.
    if (c.side_ == vorsk::NEUTRAL) {
        return;
    }
    SideCalls & s = calls[sideIndex(c.side_)];
    switch (c.kind_) {
    case RefereeCall::GOAL:
        ++s.goals_;
        return;
    case RefereeCall::FOUL:
        ++s.fouls_;
        return;
    case RefereeCall::YELLOW_CARD:
        ++s.yellow_cards_;
        return;
    case RefereeCall::RED_CARD:
        ++s.red_cards_;
        return;
    case RefereeCall::PLAY_MODE:
        break;
    }
    using Mode = vorsk::GameMode;
    // Only plain play modes get here; the kinds above have returned, so no call is counted twice.
    switch (Mode::kindOfWord(c.word_).first) {
    case Mode::KickIn_:
        ++s.kick_ins_;
        break;
    case Mode::FreeKick_:
    case Mode::IndFreeKick_:
        ++s.free_kicks_;
        break;
    case Mode::CornerKick_:
        ++s.corner_kicks_;
        break;
    case Mode::GoalKick_:
        ++s.goal_kicks_;
        break;
    case Mode::OffSide_:
        ++s.offsides_;
        break;
    default:
        break;
    }
}

int thirdOf(const double x)
{
    // A ball exactly on either line is in the middle third.
    return x < -THIRD_LINE ? 0 : x > THIRD_LINE ? 2 : 1;
}

} // namespace

std::vector<HalfPlay> halfPlays(
    const MatchRecord & record, const std::vector<Kick> & kicks, const std::int64_t half_cycles)
{
    std::map<int, HalfPlay> halves;
    const auto half = [&halves, half_cycles](const std::int64_t cycle) -> HalfPlay & {
        const int h = halfOf(cycle, half_cycles);
        // The first use of a half creates its zeroed entry, and the map keeps the halves in order
        // whichever of views or calls comes first.
        HalfPlay & p = halves[h];
        p.half_ = h;
        return p;
    };
    std::size_t next_kick = 0;
    int holder = -1; // the side that touched the ball last, -1 none since a stoppage
    for (const ViewSample & v : record.views_) {
        HalfPlay & p = half(v.cycle_);
        // Touches up to this view are taken in before it is counted. With left touching at 10 and
        // right at 14, play-on views 10 to 16 give left 4 and right 3.
        while (next_kick < kicks.size() && kicks[next_kick].cycle_ <= v.cycle_) {
            holder = static_cast<int>(sideIndex(kicks[next_kick].side_));
            ++next_kick;
        }
        if (v.mode_ != vorsk::GameMode::PlayOn) {
            // A set play restarts with a touch of the side that takes it.
            holder = -1;
            continue;
        }
        ++p.play_on_views_;
        ++p.ball_thirds_[static_cast<std::size_t>(thirdOf(v.ball_x_))];
        if (holder >= 0) {
            ++p.possession_[static_cast<std::size_t>(holder)];
        }
    }
    for (const RefereeCall & c : record.calls_) {
        // The entry is made before the call's side is looked at, so even a call for neither side
        // gives its half an entry.
        countCall(c, half(c.cycle_).calls_);
    }
    std::vector<HalfPlay> out;
    for (const auto & entry : halves) {
        out.push_back(entry.second);
    }
    return out;
}

} // namespace vorsk_report
