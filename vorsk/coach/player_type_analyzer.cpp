#include <vorsk/coach/player_type_analyzer.h>

#include <vorsk/coach/global_world_model.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>
#include <vorsk/geom/angle_deg.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace vorsk {

namespace {

std::size_t typeCount()
{
    return static_cast<std::size_t>(std::max(0, PlayerParam::i().playerTypes()));
}

bool isValidUnum(const int unum)
{
    return 1 <= unum && unum <= MAX_PLAYER;
}

/*!
  Calls f(id, type) for every type of the set that has an id below the number of types and
  is not yet ruled out for this player. Types the set does not hold are never ruled out.
*/
template <typename F> void forCandidates(PlayerTypeAnalyzer::Data & d, F f)
{
    for (const auto & entry : PlayerTypeSet::i().playerTypeMap()) {
        const int id = entry.first;
        if (id < 0 || static_cast<std::size_t>(id) >= d.invalid_flags_.size()
            || d.isExcluded(static_cast<std::size_t>(id))) {
            continue;
        }
        if (f(entry.second)) {
            d.exclude(static_cast<std::size_t>(id));
        }
    }
}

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
    , body_(UNKNOWN_BODY)
    , invalid_flags_(typeCount(), 0)
    , type_(Hetero_Default)
{
}

void PlayerTypeAnalyzer::Data::setUnknownType()
{
    invalid_flags_.assign(typeCount(), 0);
    type_ = Hetero_Unknown;
}

void PlayerTypeAnalyzer::Data::setDefaultType()
{
    invalid_flags_.assign(typeCount(), 0);
    type_ = Hetero_Default;
}

// ---- PlayerTypeAnalyzer ------------------------------------------------------------

PlayerTypeAnalyzer::PlayerTypeAnalyzer(const GlobalWorldModel & world)
    : M_world(world)
    , M_updated_time(-1, 0)
    , M_playmode(PM_BeforeKickOff)
    , M_max_kickable_area2(0.0)
    , M_max_kickable_area2_types(0)
{
}

void PlayerTypeAnalyzer::update()
{
    const GameTime & now = M_world.time();
    if (now == M_updated_time) {
        return;
    }

    const std::size_t n_types = typeCount();
    for (Data & d : M_teammate_data) {
        d.invalid_flags_.resize(n_types, 0);
    }
    for (Data & d : M_opponent_data) {
        d.invalid_flags_.resize(n_types, 0);
    }
    M_opponent_type_used_count.resize(n_types, 0);

    // Movement is only comparable between two consecutive pictures.
    if (now.cycle() == M_updated_time.cycle() + 1
        || now.stopped() == M_updated_time.stopped() + 1) {
        M_updated_time = now;
        const PlayMode mode = M_world.gameMode().getServerPlayMode();
        if (mode == M_playmode) {
            // The first cycle of a new mode may still show the referee's hand.
            if (isAnalyzableMode(M_world.gameMode().type())) {
                analyze();
            }
        } else {
            M_playmode = mode;
        }
    } else {
        M_updated_time = now;
    }

    recordState();
}

void PlayerTypeAnalyzer::reset(const int unum)
{
    if (!isValidUnum(unum)) {
        std::cerr << "player_type_analyzer " << __LINE__ << " Illegal unum = " << unum << std::endl;
        return;
    }
    M_opponent_data[static_cast<std::size_t>(unum - 1)].setUnknownType();
}

int PlayerTypeAnalyzer::playerTypeId(const int unum) const
{
    if (!isValidUnum(unum)) {
        std::cerr << "PlayerTypeAnalyzer::playerTypeId() Illegal unum" << unum << std::endl;
        return Hetero_Unknown;
    }
    return M_opponent_data[static_cast<std::size_t>(unum - 1)].type_;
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
    switch (type) {
    case GameMode::PlayOn:
    case GameMode::KickIn_:
    case GameMode::FreeKick_:
    case GameMode::CornerKick_:
    case GameMode::GoalKick_:
        return true;
    default:
        return false;
    }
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
    M_prev_ball = M_world.ball();

    const auto remember = [](Data * d, const GlobalPlayerObject & p) {
        if (d) {
            d->pos_ = p.pos();
            d->vel_ = p.vel();
            d->body_ = p.body().degree();
        }
    };
    for (const GlobalPlayerObject * p : M_world.teammates()) {
        remember(teammateDataOf(*p), *p);
    }
    for (const GlobalPlayerObject * p : M_world.opponents()) {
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
    checkPlayerDecay();
    checkPlayerSpeedMax();
    checkTurnMoment();
    decide();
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
    for (const GlobalPlayerObject * p : M_world.teammates()) {
        check(teammateDataOf(*p), *p);
    }
    for (const GlobalPlayerObject * p : M_world.opponents()) {
        check(opponentDataOf(*p), *p);
    }
}

void PlayerTypeAnalyzer::checkTackle()
{
    for (const GlobalPlayerObject * p : M_world.teammates()) {
        if (Data * d = teammateDataOf(*p)) {
            d->tackling_ = p->isTackling();
        }
    }
    for (const GlobalPlayerObject * p : M_world.opponents()) {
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
    const GameMode & mode = M_world.gameMode();
    const bool our_set_play = mode.isOurSetPlay(M_world.ourSide());
    const bool our_goal_kick = our_set_play && mode.type() == GameMode::GoalKick_;
    const Vector2D & ball = M_world.ball().pos();

    for (const GlobalPlayerObject * p : M_world.opponents()) {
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

    const ServerParam & SP = ServerParam::i();
    const double ball_dist = SP.defaultPlayerSize() + SP.ballSize() + 0.02;
    const double player_dist = SP.defaultPlayerSize() * 2.0 + 0.02;
    const double post_dist = SP.defaultPlayerSize() + 0.06 + 2.0;
    const double post_y = SP.goalHalfWidth() + 0.06;
    const Vector2D & ball = M_world.ball().pos();

    for (const GlobalPlayerObject * p : M_world.opponents()) {
        Data * d = opponentDataOf(*p);
        if (!d) {
            continue;
        }
        const Vector2D & pos = p->pos();
        if (pos.dist2(ball) < ball_dist * ball_dist) {
            d->maybe_collide_ = true;
        }
        for (const GlobalPlayerObject * o : M_world.opponents()) {
            if (o->unum() != p->unum() && pos.dist2(o->pos()) < player_dist * player_dist) {
                d->maybe_collide_ = true;
            }
        }
        for (const GlobalPlayerObject * t : M_world.teammates()) {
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
    const PlayerTypeSet::PlayerTypeMap & types = PlayerTypeSet::i().playerTypeMap();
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
    const ServerParam & SP = ServerParam::i();
    const Vector2D & p = M_prev_ball.pos();
    const Vector2D & v = M_prev_ball.vel();
    const Vector2D & q = M_world.ball().pos();
    const Vector2D & w = M_world.ball().vel();
    const double noise = v.r() * SP.ballRand();
    const double decay = SP.ballDecay();

    return std::fabs(w.x - decay * v.x) > noise * decay
        || std::fabs(w.y - decay * v.y) > noise * decay || std::fabs(q.x - (p.x + v.x)) > noise;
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

    if (M_world.clientVersion() >= 13) {
        // The view flags the kicking players.
        const auto flag = [&count](Data * d, const GlobalPlayerObject & p) {
            if (d) {
                d->kicked_ = d->maybe_kick_ = p.kicked();
                if (p.kicked()) {
                    ++count;
                }
            }
        };
        for (const GlobalPlayerObject * p : M_world.teammates()) {
            flag(teammateDataOf(*p), *p);
        }
        for (const GlobalPlayerObject * p : M_world.opponents()) {
            Data * d = opponentDataOf(*p);
            flag(d, *p);
            if (d && p->kicked()) {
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
        for (const GlobalPlayerObject * p : M_world.teammates()) {
            maybe(teammateDataOf(*p));
        }
        for (const GlobalPlayerObject * p : M_world.opponents()) {
            Data * d = opponentDataOf(*p);
            if (maybe(d)) {
                kicker = d;
            }
        }
    }

    if (!kicked || count != 1 || !kicker || kicker->maybe_collide_ || !kicker->pos_.isValid()) {
        return;
    }

    // The kicker reached the ball from where it stood: types with a shorter reach are out.
    const double dist = prev_ball.dist(kicker->pos_);
    forCandidates(
        *kicker, [dist](const PlayerType & type) { return dist > type.kickableArea() + 0.001; });
}

void PlayerTypeAnalyzer::checkPlayerDecay()
{
    const double rand = ServerParam::i().playerRand();

    for (const GlobalPlayerObject * p : M_world.opponents()) {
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
        forCandidates(*d, [&](const PlayerType & type) {
            const double decay = type.playerDecay();
            Vector2D rest = vel - prev_vel * decay;
            if (std::fabs(decay) > 0.000001) {
                rest /= decay;
            }
            return rest.r() > noise + 0.0000001;
        });
    }
}

void PlayerTypeAnalyzer::checkPlayerSpeedMax()
{
    const ServerParam & SP = ServerParam::i();
    const double rand = SP.playerRand();

    for (const GlobalPlayerObject * p : M_world.opponents()) {
        Data * d = opponentDataOf(*p);
        if (!d || d->turned_ || d->kicked_ || d->tackling_ || d->maybe_referee_ || d->maybe_collide_
            || !d->pos_.isValid()) {
            continue;
        }

        const Vector2D move = p->pos() - d->pos_;
        const double accel = (move - d->vel_).r();
        const double speed = p->vel().r();
        const double move_dist = move.r();

        forCandidates(*d, [&](const PlayerType & type) {
            const double decay = type.playerDecay();
            const double accel_max = type.effortMax() * type.dashPowerRate() * SP.maxDashPower();
            if (accel > speed / decay * rand / (rand + 1.0) + accel_max + 0.0001) {
                return true;
            }
            return move_dist
                > (rand + 1.0) * (accel_max + type.realSpeedMax() * (rand + 1.0) * decay);
        });
    }
}

void PlayerTypeAnalyzer::checkTurnMoment()
{
    const ServerParam & SP = ServerParam::i();
    const double max_moment = std::max(std::fabs(SP.maxMoment()), std::fabs(SP.minMoment()));
    const double rand = SP.playerRand();

    for (const GlobalPlayerObject * p : M_world.opponents()) {
        Data * d = opponentDataOf(*p);
        if (!d || !d->turned_) {
            continue;
        }
        const double turn = std::fabs(AngleDeg::normalize_angle(p->body().degree() - d->body_));
        const double speed = d->vel_.r();
        forCandidates(*d, [&](const PlayerType & type) {
            return turn > max_moment / (1.0 + type.inertiaMoment() * speed) * (1.0 + rand) + 1.0001;
        });
    }
}

void PlayerTypeAnalyzer::decide()
{
    const std::size_t n_types = typeCount();
    if (n_types == 0) {
        return;
    }
    const int pt_max = PlayerParam::i().ptMax();

    for (const GlobalPlayerObject * p : M_world.opponents()) {
        Data * d = opponentDataOf(*p);
        if (!d) {
            std::cerr << "player_type_analyzer " << __LINE__ << " Illegal uniform number "
                      << p->unum() << std::endl;
            continue;
        }
        if (d->type_ != Hetero_Unknown || d->maybe_referee_) {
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
            std::cout << M_world.time() << ' ' << M_world.ourTeamName()
                      << " Coach: no player type for opponent " << p->unum()
                      << ". restart analysis." << std::endl;
            d->setUnknownType();
        } else if (n_excluded + 1 == n_types) {
            std::cout << M_world.time() << ' ' << M_world.ourTeamName()
                      << " Coach: determined opponent " << p->unum() << " type = " << remaining
                      << std::endl;
            d->type_ = static_cast<int>(remaining);
            // With pt_max reached, no other opponent can have this type any more.
            if (++M_opponent_type_used_count[remaining] >= pt_max) {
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
