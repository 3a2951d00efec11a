#include <vorsk/coach/player_type_analyzer.h>

#include <vorsk/coach/player_type_rules.h>
#include <vorsk/common/agent_context.h>
#include <vorsk/common/logger.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>
#include <vorsk/geom/angle_deg.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorsk {

namespace {

using type_analysis::posRounding;
using type_analysis::rounding;
using type_analysis::sixDigitRounding;
using type_analysis::velRounding;

bool isValidUnum(const int unum)
{
    return 1 <= unum && unum <= MAX_PLAYER;
}

/*!
  The source lines these reports have always named. People and scripts read a report's text:
  it stays the same when the code around the report moves.
*/
enum ReportedLine {
    LINE_RESET_UNUM = 244,
    LINE_DECIDE_UNUM = 1074,
};

// Field geometry of the referee's and the posts' neighbourhood: the server's fixed
// geometry, not values it may send.
constexpr double PITCH_HALF_LENGTH = ServerParam::DEFAULT_PITCH_LENGTH * 0.5;
constexpr double PITCH_HALF_WIDTH = ServerParam::DEFAULT_PITCH_WIDTH * 0.5;
constexpr double PENALTY_AREA_X
    = PITCH_HALF_LENGTH - ServerParam::DEFAULT_PENALTY_AREA_LENGTH - 2.0;
constexpr double PENALTY_AREA_Y = 2.0 + ServerParam::DEFAULT_PENALTY_AREA_WIDTH * 0.5;
constexpr double GOAL_POST_X = PITCH_HALF_LENGTH - ServerParam::DEFAULT_GOAL_POST_RADIUS;

} // namespace

// ---- Data ------------------------------------------------------------------------

PlayerTypeAnalyzer::Data::Data()
    : turned_(false)
    , kicked_(false)
    , tackling_(false)
    , maybe_referee_(false)
    , maybe_collide_(false)
    , maybe_kick_(false)
    , pos_(Vector2D::INVALIDATED)
    , vel_(0.0, 0.0)
    , pos_rounding_(0.0, 0.0)
    , vel_rounding_(0.0, 0.0)
    , body_(UNKNOWN_BODY)
    , decay_lo_(-std::numeric_limits<double>::infinity())
    , decay_hi_(std::numeric_limits<double>::infinity())
    , decay_moves_(0)
    , lost_judged_(false)
    , type_(Hetero_Default)
    , withdrawn_(false)
    , contradictions_(0)
    , last_contradiction_(0)
{
}

void PlayerTypeAnalyzer::Data::setUnknownType()
{
    std::fill(invalid_flags_.begin(), invalid_flags_.end(), 0);
    type_ = Hetero_Unknown;
    contradictions_ = 0;
    clearDecayWindow();
}

void PlayerTypeAnalyzer::Data::setDefaultType()
{
    std::fill(invalid_flags_.begin(), invalid_flags_.end(), 0);
    type_ = Hetero_Default;
    contradictions_ = 0;
    clearDecayWindow();
}

void PlayerTypeAnalyzer::Data::clearDecayWindow()
{
    decay_lo_ = -std::numeric_limits<double>::infinity();
    decay_hi_ = std::numeric_limits<double>::infinity();
    decay_moves_ = 0;
}

void PlayerTypeAnalyzer::Data::narrowDecayWindow(const double lo, const double hi)
{
    if (std::max(decay_lo_, lo) <= std::min(decay_hi_, hi)) {
        decay_lo_ = std::max(decay_lo_, lo);
        decay_hi_ = std::min(decay_hi_, hi);
        ++decay_moves_;
    } else {
        decay_lo_ = lo;
        decay_hi_ = hi;
        decay_moves_ = 1;
    }
}

namespace {
//! Moves that agree on a player's decay before it is held against a lost type: a single
//! push can look like any decay along one axis, three agreeing ones hardly.
constexpr int PINNING_MOVES = 3;
} // namespace

bool PlayerTypeAnalyzer::Data::decayPinned() const
{
    return decay_moves_ >= PINNING_MOVES;
}

// ---- PlayerTypeAnalyzer ------------------------------------------------------------

PlayerTypeAnalyzer::PlayerTypeAnalyzer()
    : PlayerTypeAnalyzer(AgentContext::process())
{
}

PlayerTypeAnalyzer::PlayerTypeAnalyzer(const AgentContext & context)
    : M_context(&context)
    , M_now(nullptr)
    , M_updated_time(-1, 0)
    , M_playmode(PM_BeforeKickOff)
    , M_lost_type_count(0)
    , M_lost_types_set_size(std::numeric_limits<std::size_t>::max())
    , M_max_kickable_area2(0.0)
    , M_max_kickable_area2_types(0)
    , M_rules(&DefaultRules::instance())
    , M_type_limits_known(true)
{
    sizeFlags(typeCount());
}

void PlayerTypeAnalyzer::sizeFlags(const std::size_t n_types)
{
    for (Data & d : M_teammate_data) {
        d.invalid_flags_.resize(n_types, 0);
        d.cycle_flags_.resize(n_types, 0);
    }
    for (Data & d : M_opponent_data) {
        d.invalid_flags_.resize(n_types, 0);
        d.cycle_flags_.resize(n_types, 0);
    }
}

void PlayerTypeAnalyzer::update(const Picture & picture)
{
    const GameTime & time = picture.time_;
    if (time == M_updated_time) {
        return;
    }
    M_now = &picture;

    const std::size_t n_types = typeCount();
    sizeFlags(n_types);
    M_opponent_type_used_count.resize(n_types, 0);
    if (M_lost_types.size() != n_types
        || M_lost_types_set_size != playerTypes().playerTypeMap().size()) {
        countLostTypes();
    }

    // Movement is only comparable between two consecutive pictures.
    if (isNextStep(M_updated_time.cycle(), time.cycle())
        || isNextStep(M_updated_time.stopped(), time.stopped())) {
        M_updated_time = time;
        const PlayMode mode = picture.mode_.getServerPlayMode();
        if (mode == M_playmode) {
            // The first cycle of a new mode may still show the referee's hand.
            if (isAnalyzableMode(picture.mode_.type())) {
                analyze();
            }
        } else {
            M_playmode = mode;
        }
    } else {
        M_updated_time = time;
    }

    recordState();
    M_now = nullptr;
}

void PlayerTypeAnalyzer::reset(const int unum)
{
    if (!isValidUnum(unum)) {
        M_reporter.line("player_type_analyzer", Severity::ERROR)
            << "player_type_analyzer " << LINE_RESET_UNUM << " Illegal unum = " << unum;
        return;
    }
    M_opponent_data[static_cast<std::size_t>(unum - 1)].setUnknownType();
}

int PlayerTypeAnalyzer::playerTypeId(const int unum) const
{
    if (!isValidUnum(unum)) {
        M_reporter.line("player_type_analyzer", Severity::ERROR)
            << "PlayerTypeAnalyzer::playerTypeId() Illegal unum" << unum;
        return Hetero_Unknown;
    }
    return M_opponent_data[static_cast<std::size_t>(unum - 1)].type_;
}

void PlayerTypeAnalyzer::setPrecise(const bool on)
{
    M_rules = on ? static_cast<const Rules *>(&PreciseRules::instance())
                 : static_cast<const Rules *>(&DefaultRules::instance());
}

bool PlayerTypeAnalyzer::isPrecise() const
{
    return M_rules == &PreciseRules::instance();
}

bool PlayerTypeAnalyzer::isRuledOut(const int unum, const int type) const
{
    return isValidUnum(unum) && type >= 0
        && M_opponent_data[static_cast<std::size_t>(unum - 1)].isExcluded(
            static_cast<std::size_t>(type));
}

int PlayerTypeAnalyzer::possibleTypeCount(const int unum) const
{
    if (!isValidUnum(unum)) {
        return 0;
    }
    const Data & d = M_opponent_data[static_cast<std::size_t>(unum - 1)];
    if (d.type_ != Hetero_Unknown) {
        return 1;
    }
    int count = 0;
    const std::size_t n_types = typeCount();
    for (std::size_t id = 0; id < n_types; ++id) {
        count += d.isExcluded(id) ? 0 : 1;
    }
    return count;
}

const PlayerTypeAnalyzer::Data * PlayerTypeAnalyzer::opponentData(const int unum) const
{
    return isValidUnum(unum) ? &M_opponent_data[static_cast<std::size_t>(unum - 1)] : nullptr;
}

const PlayerTypeAnalyzer::Data * PlayerTypeAnalyzer::teammateData(const int unum) const
{
    return isValidUnum(unum) ? &M_teammate_data[static_cast<std::size_t>(unum - 1)] : nullptr;
}

bool PlayerTypeAnalyzer::isAnalyzableMode(const GameMode::Type type)
{
    return GameMode::kind(type).analysable_;
}

PlayerTypeAnalyzer::Data * PlayerTypeAnalyzer::teammateDataOf(const GlobalPlayerObject & p)
{
    return isValidUnum(p.unum()) ? &M_teammate_data[static_cast<std::size_t>(p.unum() - 1)]
                                 : nullptr;
}

PlayerTypeAnalyzer::Data * PlayerTypeAnalyzer::opponentDataOf(const GlobalPlayerObject & p)
{
    return isValidUnum(p.unum()) ? &M_opponent_data[static_cast<std::size_t>(p.unum() - 1)]
                                 : nullptr;
}

void PlayerTypeAnalyzer::recordState()
{
    M_prev_ball = now().ball_;

    const auto remember = [](Data * d, const GlobalPlayerObject & p) {
        if (d) {
            d->pos_ = p.pos();
            d->vel_ = p.vel();
            d->pos_rounding_ = posRounding(p);
            d->vel_rounding_ = velRounding(p);
            d->body_ = p.body().degree();
        }
    };
    for (const GlobalPlayerObject * p : now().teammates_) {
        remember(teammateDataOf(*p), *p);
    }
    for (const GlobalPlayerObject * p : now().opponents_) {
        remember(opponentDataOf(*p), *p);
    }
}

void PlayerTypeAnalyzer::analyze()
{
    checkTurn();
    checkTackle();
    checkReferee();
    checkCollisions();
    checkKick();
    M_rules->checkMoves(*this);
    checkPlayerDecay();
    checkPlayerSpeedMax();
    checkTurnMoment();
    M_rules->settle(*this);
    decide();
}

void PlayerTypeAnalyzer::countLostTypes()
{
    const std::size_t n_types = typeCount();
    M_lost_types.assign(n_types, 0);
    M_lost_type_count = 0;
    const PlayerTypeSet::PlayerTypeMap & types = playerTypes().playerTypeMap();
    for (std::size_t id = 0; id < n_types; ++id) {
        if (types.find(static_cast<int>(id)) == types.end()) {
            M_lost_types[id] = 1;
            ++M_lost_type_count;
        }
    }
    M_lost_types_set_size = playerTypes().playerTypeMap().size();
}

bool PlayerTypeAnalyzer::decayRange(double * lo, double * hi) const
{
    if (!M_type_limits_known) {
        return false;
    }
    const PlayerParam & PP = playerParam();
    const double base = serverParam().defaultPlayerDecay();
    *lo = base + std::min(PP.playerDecayDeltaMin(), PP.playerDecayDeltaMax());
    *hi = base + std::max(PP.playerDecayDeltaMin(), PP.playerDecayDeltaMax());
    return std::isfinite(*lo) && std::isfinite(*hi);
}

bool PlayerTypeAnalyzer::typeUsedUp(const std::size_t id) const
{
    return M_type_limits_known && M_rules->usedUp(*this, id);
}

bool PlayerTypeAnalyzer::typeHeldUp(const std::size_t id) const
{
    const PlayerParam & PP = playerParam();
    // Counted by the current estimates, so that a type comes free again when its player is
    // substituted; opponents never substituted (the goalie) still have the default type.
    // Only players seen count: a team that is not complete leaves numbers nobody plays.
    if (!M_type_limits_known || (id == Hetero_Default && PP.allowMultDefaultType())
        || PP.ptMax() <= 0) {
        return false;
    }
    int users = 0;
    for (const Data & d : M_opponent_data) {
        if (d.type_ == static_cast<int>(id) && d.pos_.isValid()) {
            ++users;
        }
    }
    return users >= PP.ptMax();
}

void PlayerTypeAnalyzer::excludeTypesHeldByOthers(Data & d) const
{
    // A restart must not start from nothing: what the other opponents hold now they hold.
    // (Unless they hold every type: then the limits are not what the server said.)
    const std::size_t n_types = std::min(typeCount(), d.invalid_flags_.size());
    std::size_t held = 0;
    for (std::size_t id = 0; id < n_types; ++id) {
        held += typeHeldUp(id) ? 1 : 0;
    }
    if (held == n_types) {
        return;
    }
    for (std::size_t id = 0; id < n_types; ++id) {
        if (typeHeldUp(id)) {
            d.exclude(id);
        }
    }
}

bool PlayerTypeAnalyzer::namable(const std::size_t id) const
{
    // A type whose description never arrived is named only when the precise evidence has
    // ruled out every received one, and only where the range of its decay is known.
    return !isLost(id) || M_rules->namesLostTypes(*this);
}

void PlayerTypeAnalyzer::checkTurn()
{
    for (Data & d : M_teammate_data) {
        d.turned_ = false;
    }
    for (Data & d : M_opponent_data) {
        d.turned_ = false;
    }

    // Bodies are printed in whole degrees: a change of one is a turn.
    const auto check = [](Data * d, const GlobalPlayerObject & p) {
        if (d && d->body_ != Data::UNKNOWN_BODY && std::fabs(p.body().degree() - d->body_) > 0.5) {
            d->turned_ = true;
        }
    };
    for (const GlobalPlayerObject * p : now().teammates_) {
        check(teammateDataOf(*p), *p);
    }
    for (const GlobalPlayerObject * p : now().opponents_) {
        check(opponentDataOf(*p), *p);
    }
}

void PlayerTypeAnalyzer::checkTackle()
{
    for (const GlobalPlayerObject * p : now().teammates_) {
        if (Data * d = teammateDataOf(*p)) {
            d->tackling_ = p->isTackling();
        }
    }
    for (const GlobalPlayerObject * p : now().opponents_) {
        if (Data * d = opponentDataOf(*p)) {
            d->tackling_ = p->isTackling();
        }
    }
}

void PlayerTypeAnalyzer::checkReferee()
{
    for (Data & d : M_opponent_data) {
        d.maybe_referee_ = false;
    }

    // At our set play the referee keeps opponents away from the ball (and, at our goal
    // kick, out of the penalty areas); players far outside the field were put back.
    const GameMode & mode = now().mode_;
    const bool our_set_play = mode.isOurSetPlay(now().our_side_);
    const bool our_goal_kick = our_set_play && mode.type() == GameMode::GoalKick_;
    const Vector2D & ball = now().ball_.pos();

    for (const GlobalPlayerObject * p : now().opponents_) {
        Data * d = opponentDataOf(*p);
        if (!d) {
            continue;
        }
        const Vector2D & pos = p->pos();
        if (our_set_play) {
            if (pos.dist2(ball) < 12.0 * 12.0) {
                d->maybe_referee_ = true;
            }
            if (our_goal_kick && pos.absX() > PENALTY_AREA_X && pos.absY() < PENALTY_AREA_Y) {
                d->maybe_referee_ = true;
            }
        }
        if (pos.absX() > PITCH_HALF_LENGTH + 3.0 || pos.absY() > PITCH_HALF_WIDTH + 3.0) {
            d->maybe_referee_ = true;
        }
    }
}

void PlayerTypeAnalyzer::checkCollisions()
{
    for (Data & d : M_opponent_data) {
        d.maybe_collide_ = false;
    }

    const ServerParam & SP = serverParam();
    const double ball_dist = SP.defaultPlayerSize() + SP.ballSize() + 0.02;
    const double player_dist = SP.defaultPlayerSize() * 2.0 + 0.02;
    const double post_dist = SP.defaultPlayerSize() + 0.06 + 2.0;
    const double post_y = SP.goalHalfWidth() + 0.06;
    const Vector2D & ball = now().ball_.pos();

    for (const GlobalPlayerObject * p : now().opponents_) {
        Data * d = opponentDataOf(*p);
        if (!d) {
            continue;
        }
        const Vector2D & pos = p->pos();
        if (pos.dist2(ball) < ball_dist * ball_dist) {
            d->maybe_collide_ = true;
        }
        for (const GlobalPlayerObject * o : now().opponents_) {
            if (o->unum() != p->unum() && pos.dist2(o->pos()) < player_dist * player_dist) {
                d->maybe_collide_ = true;
            }
        }
        for (const GlobalPlayerObject * t : now().teammates_) {
            if (pos.dist2(t->pos()) < player_dist * player_dist) {
                d->maybe_collide_ = true;
            }
        }
        const Vector2D to_post(pos.absX() - GOAL_POST_X, pos.absY() - post_y);
        if (to_post.r2() < post_dist * post_dist) {
            d->maybe_collide_ = true;
        }
        // The server leaves collided players a little beyond touching, up to about 0.7
        // apart, so distance alone misses some collisions; but a collision always reverses
        // the player's velocity, while an undisturbed player's velocity points along its
        // move.
        if (d->pos_.isValid() && p->vel().innerProduct(pos - d->pos_) < 0.0) {
            d->maybe_collide_ = true;
        }
    }
}

void PlayerTypeAnalyzer::updateMaxKickableArea()
{
    const PlayerTypeSet::PlayerTypeMap & types = playerTypes().playerTypeMap();
    if (types.size() == M_max_kickable_area2_types) {
        return;
    }
    M_max_kickable_area2 = 0.0;
    for (const auto & entry : types) {
        const double area = entry.second.kickableArea();
        M_max_kickable_area2 = std::max(M_max_kickable_area2, area * area);
    }
    M_max_kickable_area2_types = types.size();
}

bool PlayerTypeAnalyzer::ballWasKicked() const
{
    const ServerParam & SP = serverParam();
    const GlobalBallObject & before = M_prev_ball;
    const GlobalBallObject & after = now().ball_;
    const Vector2D & p = before.pos();
    const Vector2D & v = before.vel();
    const Vector2D & q = after.pos();
    const Vector2D & w = after.vel();
    const Vector2D p_rounding = rounding(p, before.posResolution());
    const Vector2D v_rounding = rounding(v, before.velResolution());
    const Vector2D q_rounding = rounding(q, after.posResolution());
    const Vector2D w_rounding = rounding(w, after.velResolution());
    const double decay = SP.ballDecay();

    // A slow ball's noise is smaller than the rounding of its numbers.
    const double noise = v.r() * SP.ballRand() + v_rounding.r() * (1.0 + SP.ballRand());
    return std::fabs(w.x - decay * v.x) > noise * decay + w_rounding.x
        || std::fabs(w.y - decay * v.y) > noise * decay + w_rounding.y
        || std::fabs(q.x - (p.x + v.x)) > noise + q_rounding.x + p_rounding.x;
}

bool PlayerTypeAnalyzer::withinAnyKickableArea(const Data & d) const
{
    // A player whose previous position is unknown may have stood anywhere.
    return !d.pos_.isValid() || d.pos_.dist2(M_prev_ball.pos()) <= M_max_kickable_area2;
}

bool PlayerTypeAnalyzer::ballMayHaveBeenPushed() const
{
    const ServerParam & SP = serverParam();
    const Vector2D & ball = now().ball_.pos();
    const Vector2D & prev_ball = M_prev_ball.pos();
    // The ball bounces off a player it runs into, and a tackle moves it without a kick.
    const double touch = SP.defaultPlayerSize() + SP.ballSize() + 0.02;
    const double tackle_reach = SP.tackleDist() + 1.0;
    for (const GlobalPlayerObject * p : now().players_) {
        if (p->pos().dist2(ball) < touch * touch) {
            return true;
        }
        if (p->isTackling() && p->pos().dist2(prev_ball) < tackle_reach * tackle_reach) {
            return true;
        }
    }
    return false;
}

void PlayerTypeAnalyzer::checkKick()
{
    for (Data & d : M_teammate_data) {
        d.kicked_ = d.maybe_kick_ = false;
    }
    for (Data & d : M_opponent_data) {
        d.kicked_ = d.maybe_kick_ = false;
    }
    updateMaxKickableArea();

    const bool kicked = ballWasKicked();
    const Vector2D & prev_ball = M_prev_ball.pos();
    int count = 0;
    Data * kicker = nullptr;

    if (now().client_version_ >= 13) {
        // The view flags kick attempts, also those that missed the ball, and keeps the flag
        // up for a while after a kick. Far from the ball it proves nothing: not that the
        // player kicked, nor that it did not dash.
        const auto flag = [this, &count](Data * d, const GlobalPlayerObject & p) {
            if (!d) {
                return false;
            }
            d->kicked_ = d->maybe_kick_ = p.kicked() && withinAnyKickableArea(*d);
            if (d->maybe_kick_) {
                ++count;
            }
            return d->maybe_kick_;
        };
        for (const GlobalPlayerObject * p : now().teammates_) {
            flag(teammateDataOf(*p), *p);
        }
        for (const GlobalPlayerObject * p : now().opponents_) {
            Data * d = opponentDataOf(*p);
            if (flag(d, *p)) {
                kicker = d;
            }
        }
    } else {
        // Without flags: anybody who stood still enough and near enough to the ball may have.
        const double area2 = M_max_kickable_area2;
        const auto maybe = [&count, &prev_ball, area2](Data * d) {
            if (d && !d->turned_ && !d->tackling_ && d->pos_.isValid()
                && d->pos_.dist2(prev_ball) < area2) {
                d->maybe_kick_ = true;
                ++count;
                return true;
            }
            return false;
        };
        for (const GlobalPlayerObject * p : now().teammates_) {
            maybe(teammateDataOf(*p));
        }
        for (const GlobalPlayerObject * p : now().opponents_) {
            Data * d = opponentDataOf(*p);
            if (maybe(d)) {
                kicker = d;
            }
        }
    }

    if (!kicked || count != 1 || !kicker || kicker->maybe_collide_ || !kicker->pos_.isValid()) {
        return;
    }
    if (ballMayHaveBeenPushed()) {
        return;
    }

    // The kicker reached the ball from where it stood: types with a shorter reach are out.
    const double dist = prev_ball.dist(kicker->pos_)
        - (rounding(prev_ball, M_prev_ball.posResolution()) + kicker->pos_rounding_).r();
    ruleOut(
        *kicker, [dist](const PlayerType & type) { return dist > type.kickableArea() + 0.001; });
}

void PlayerTypeAnalyzer::checkPlayerDecay()
{
    const double rand = serverParam().playerRand();

    for (const GlobalPlayerObject * p : now().opponents_) {
        Data * d = opponentDataOf(*p);
        // Only a player who did not dash shows its decay undisturbed.
        if (!d || d->maybe_collide_ || d->maybe_referee_
            || !(d->turned_ || d->kicked_ || d->tackling_)) {
            continue;
        }
        if (!d->pos_.isValid() || p->pos().dist2(d->pos_) < 0.01 * 0.01) {
            continue;
        }
        const double noise = d->vel_.r() * rand;
        if (noise < 0.00001) {
            continue;
        }

        const Vector2D & vel = p->vel();
        const Vector2D & prev_vel = d->vel_;
        const Vector2D move = p->pos() - d->pos_;
        const double vel_rounding = velRounding(*p).r();
        const double prev_vel_rounding = d->vel_rounding_.r();
        const double move_dist = move.r();
        // The server turns a dashing player's body now and then by a few degrees: a body
        // change does not prove that no dash moved the player. Only a move that the noise
        // alone explains shows the decay undisturbed.
        if ((move - prev_vel).r() + (posRounding(*p) + d->pos_rounding_).r() + prev_vel_rounding
            > noise) {
            continue;
        }
        ruleOut(*d, [&](const PlayerType & type) {
            const double decay = type.playerDecay();
            Vector2D rest = vel - prev_vel * decay;
            double rounding = 0.0;
            if (std::fabs(decay) > 0.000001) {
                rest /= decay;
                rounding = (vel_rounding + sixDigitRounding(decay) * move_dist) / decay
                    + (1.0 + rand) * prev_vel_rounding;
            }
            return rest.r() > noise + 0.0000001 + rounding;
        });
    }
}

bool PlayerTypeAnalyzer::decayContradicts(const GlobalPlayerObject & p, const Data & d) const
{
    if (d.maybe_collide_ || d.maybe_referee_ || !d.pos_.isValid()) {
        return false;
    }
    const PlayerTypeSet::PlayerTypeMap & types = playerTypes().playerTypeMap();
    const PlayerTypeSet::PlayerTypeMap::const_iterator named = types.find(d.type_);
    if (named == types.end() || movesWithDecayOf(named->second, p, d)) {
        return false;
    }
    // A move that fits no type at all was a push nobody saw, not a new player.
    for (const auto & entry : types) {
        if (entry.first >= 0 && static_cast<std::size_t>(entry.first) < typeCount()
            && movesWithDecayOf(entry.second, p, d)) {
            return true;
        }
    }
    return false;
}

bool PlayerTypeAnalyzer::movesWithDecayOf(
    const PlayerType & type, const GlobalPlayerObject & p, const Data & d)
{
    // After every move the server reports the velocity that moved the player, decayed.
    const Vector2D move = p.pos() - d.pos_;
    const Vector2D move_rounding = posRounding(p) + d.pos_rounding_;
    const Vector2D & vel = p.vel();
    const Vector2D vel_rounding = velRounding(p);
    const double decay = type.playerDecay();
    const double decay_rounding = sixDigitRounding(decay);
    const auto fits = [decay, decay_rounding](const double v, const double v_rounding,
                          const double m, const double m_rounding) {
        return std::fabs(v - decay * m)
            <= v_rounding + decay * m_rounding + decay_rounding * std::fabs(m) + 1.0e-9;
    };
    return fits(vel.x, vel_rounding.x, move.x, move_rounding.x)
        && fits(vel.y, vel_rounding.y, move.y, move_rounding.y);
}

void PlayerTypeAnalyzer::checkPlayerSpeedMax()
{
    for (const GlobalPlayerObject * p : now().opponents_) {
        Data * d = opponentDataOf(*p);
        if (!d || d->turned_ || d->kicked_ || d->tackling_ || d->maybe_referee_ || d->maybe_collide_
            || !d->pos_.isValid()) {
            continue;
        }
        checkSpeed(*d, *p);
    }
}

void PlayerTypeAnalyzer::checkSpeed(Data & d, const GlobalPlayerObject & p)
{
    const ServerParam & SP = serverParam();
    const double rand = SP.playerRand();
    if (rand < 0.0 || rand >= 1.0) {
        return;
    }
    const Vector2D move = p.pos() - d.pos_;
    const double rounding = (posRounding(p) + d.pos_rounding_).r() + d.vel_rounding_.r();
    const double move_dist = move.r();
    const double accel = (move - d.vel_).r();
    const double prev_speed = d.vel_.r() + d.vel_rounding_.r();
    // The noise is drawn around the velocity the move was made with, of at most rand times
    // its length; that velocity is at most move / (1 - rand).
    const double noise_max = (move_dist + rounding) * rand / (1.0 - rand);
    // On the top half (y < 0) the server divides a team's dashes by its slowness there,
    // which a server may set below 1.
    const double slowness = (now().our_side_ == LEFT ? SP.slownessOnTopForRightTeam()
                                                     : SP.slownessOnTopForLeftTeam());
    const bool on_top = d.pos_.y < d.pos_rounding_.y;
    const double boost = (on_top && slowness > 0.0 && slowness < 1.0) ? 1.0 / slowness : 1.0;

    ruleOut(d, [&](const PlayerType & type) {
        const double accel_max
            = std::min(type.effortMax() * type.dashPowerRate() * SP.maxDashPower() * boost,
                SP.playerAccelMax());
        const double speed_max = type.playerSpeedMax();
        // Capping the speed can take the velocity a little further from where it was than
        // the dash alone, when the player was faster than its dash.
        const double uncapped = prev_speed + accel_max;
        double reach = accel_max;
        if (uncapped > speed_max && prev_speed > accel_max) {
            reach += (1.0 - speed_max / uncapped) * (prev_speed - accel_max);
        }
        if (accel > noise_max + reach + rounding + 0.0001) {
            return true;
        }
        return move_dist > (1.0 + rand) * std::min(speed_max, uncapped) + rounding + 0.0001;
    });
}

void PlayerTypeAnalyzer::checkTurnMoment()
{
    const ServerParam & SP = serverParam();
    const double max_moment = std::max(std::fabs(SP.maxMoment()), std::fabs(SP.minMoment()));
    const double rand = SP.playerRand();

    for (const GlobalPlayerObject * p : now().opponents_) {
        Data * d = opponentDataOf(*p);
        if (!d || !d->turned_) {
            continue;
        }
        const double turn = std::fabs(AngleDeg::normalize_angle(p->body().degree() - d->body_));
        // The faster, the less a type turns: the exact speed may be a little lower.
        const double speed = std::max(0.0, d->vel_.r() - d->vel_rounding_.r());
        ruleOut(*d, [&](const PlayerType & type) {
            return turn > max_moment / (1.0 + type.inertiaMoment() * speed) * (1.0 + rand) + 1.0001;
        });
    }
}

namespace {
//! Analysed cycles contradicting a named type before it is given up...
constexpr int CONTRADICTIONS_TO_WITHDRAW = 3;
//! ...within so many cycles of each other.
constexpr std::int64_t CONTRADICTION_MEMORY = 100;
} // namespace

bool PlayerTypeAnalyzer::takeWithdrawn(const int unum)
{
    if (!isValidUnum(unum)) {
        return false;
    }
    Data & d = M_opponent_data[static_cast<std::size_t>(unum - 1)];
    const bool withdrawn = d.withdrawn_;
    d.withdrawn_ = false;
    return withdrawn;
}

void PlayerTypeAnalyzer::withdrawIfContradicted(const GlobalPlayerObject & p, Data & d)
{
    // A determined opponent is still held to his type: if he keeps moving as it cannot, he
    // is not that player any more (a substitution whose announcement was lost), and a name
    // that may be wrong is worse than none. One such cycle alone proves little: the checks
    // leave the true type standing nearly always, not always.
    // The decay of every undisturbed move tells in both modes: the surest sign of a new
    // player, where the other checks may take long to see one.
    if (d.type_ < 0) {
        return;
    }
    const std::size_t named = static_cast<std::size_t>(d.type_);
    // The default checks allow for the server's noise but pin nothing: only the precise
    // evidence of a cycle, which another type fits, and the decay of a move tell of a new
    // player. A default check that fails the named type alone was a push nobody saw.
    const bool excluded = M_rules->heldToRuledOutName() && d.isExcluded(named);
    d.readmit(named);
    if (!excluded && !decayContradicts(p, d)) {
        return;
    }
    const std::int64_t cycle = now().time_.cycle();
    d.contradictions_
        = cycle - d.last_contradiction_ > CONTRADICTION_MEMORY ? 1 : d.contradictions_ + 1;
    d.last_contradiction_ = cycle;
    if (d.contradictions_ < CONTRADICTIONS_TO_WITHDRAW) {
        return;
    }
    M_reporter.line("player_type_analyzer", Severity::INFO)
        << now().time_ << ' ' << now().our_team_name_ << " Coach: opponent " << p.unum()
        << " moves unlike type " << d.type_ << ". restart analysis.";
    if (named < M_opponent_type_used_count.size() && M_opponent_type_used_count[named] > 0) {
        --M_opponent_type_used_count[named];
    }
    d.setUnknownType();
    excludeTypesHeldByOthers(d);
    d.withdrawn_ = true;
}

void PlayerTypeAnalyzer::decide()
{
    const std::size_t n_types = typeCount();
    if (n_types == 0) {
        return;
    }

    for (const GlobalPlayerObject * p : now().opponents_) {
        Data * d = opponentDataOf(*p);
        if (!d) {
            M_reporter.line("player_type_analyzer", Severity::ERROR)
                << "player_type_analyzer " << LINE_DECIDE_UNUM << " Illegal uniform number "
                << p->unum();
            continue;
        }
        if (d->maybe_referee_) {
            continue;
        }
        if (d->type_ != Hetero_Unknown) {
            withdrawIfContradicted(*p, *d);
            continue;
        }

        std::size_t n_excluded = 0;
        std::size_t remaining = 0;
        for (std::size_t id = 0; id < n_types; ++id) {
            if (d->isExcluded(id)) {
                ++n_excluded;
            } else {
                remaining = id;
            }
        }

        if (n_excluded == n_types) {
            M_reporter.line("player_type_analyzer", Severity::INFO)
                << now().time_ << ' ' << now().our_team_name_
                << " Coach: no player type for opponent " << p->unum() << ". restart analysis.";
            d->setUnknownType();
            excludeTypesHeldByOthers(*d);
        } else if (n_excluded + 1 == n_types && namable(remaining)) {
            M_reporter.line("player_type_analyzer", Severity::INFO)
                << now().time_ << ' ' << now().our_team_name_ << " Coach: determined opponent "
                << p->unum() << " type = " << remaining;
            d->type_ = static_cast<int>(remaining);
            ++M_opponent_type_used_count[remaining];
            // With pt_max reached, no other opponent can have this type any more.
            if (typeUsedUp(remaining)) {
                for (Data & other : M_opponent_data) {
                    if (other.type_ == Hetero_Unknown) {
                        other.exclude(remaining);
                    }
                }
            }
        }
    }
}

} // namespace vorsk
