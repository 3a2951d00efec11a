/*
 * Moves two teams and a ball through simplified match physics and prints the state as a see_global
 * message. In each step() the chasers are picked, decide() gives every player at most one kick,
 * tackle, turn or dash, and only then do the bodies move, collide and slow down. Kicks and dashes
 * merely add to an acceleration, which moveObject() uses up. All random choices draw from M_rand
 * in a fixed order, so adding, dropping or moving one draw changes the rest of the match for a
 * given seed.
 */
#include <support/match_simulator.h>

#include <vorsk/common/server_param.h>
#include <vorsk/geom/angle_deg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using vorsk::AngleDeg;
using vorsk::LEFT;
using vorsk::MAX_PLAYER;
using vorsk::NEUTRAL;
using vorsk::PlayerType;
using vorsk::RIGHT;
using vorsk::ServerParam;
using vorsk::SideID;
using vorsk::Vector2D;

namespace vorsk_test {

namespace {

constexpr double PITCH_HALF_LENGTH = 52.5;
constexpr double PITCH_HALF_WIDTH = 34.0;
constexpr double SET_PLAY_DISTANCE = 9.15;
constexpr double PI = 3.14159265358979323846;

//! Home positions of the left team; the right team mirrors them.
constexpr double HOME[MAX_PLAYER][2] = {
    { -50.0, 0.0 },
    { -36.0, -20.0 },
    { -37.0, -7.0 },
    { -37.0, 7.0 },
    { -36.0, 20.0 },
    { -22.0, -14.0 },
    { -21.0, 0.0 },
    { -22.0, 14.0 },
    { -10.0, -20.0 },
    { -11.0, 0.0 },
    { -10.0, 20.0 },
};

// Negating both coordinates turns the formation around the centre spot: player 2 stands at (-36,
// -20) on the left team and at (36, 20) on the right.
Vector2D homeOf(const SimPlayer & p)
{
    const Vector2D home(HOME[p.unum_ - 1][0], HOME[p.unum_ - 1][1]);
    return p.side_ == LEFT ? home : -home;
}

double clampTo(const double v, const double lo, const double hi)
{
    return std::max(lo, std::min(hi, v));
}

double directionTo(const Vector2D & from, const Vector2D & to)
{
    return (to - from).th().degree();
}

// Left players take slots 0 to 10 and right players 11 to 21. Numbers start at 1 and are not
// checked.
std::size_t indexOf(const SideID side, const int unum)
{
    return static_cast<std::size_t>((side == LEFT ? 0 : MAX_PLAYER) + unum - 1);
}

/*!
  Appends a number as the server prints it: six significant digits; or, for decimals > 0,
  rounded to that many decimals without trailing zeros, as views rebuilt from a game log
  come.
*/
void appendNumber(std::string & out, const double value, const int decimals)
{
    char buf[64];
    if (decimals <= 0) {
        const int n = std::snprintf(buf, sizeof(buf), " %g", value);
        out.append(buf, static_cast<std::size_t>(n));
        return;
    }
    // Trimming stops at the decimal point, so zeros of the whole part survive: with two decimals,
    // 10 becomes " 10.00", then " 10.", then " 10". A small negative such as -0.001 ends as " -0"
    // and loses its sign below.
    int n = std::snprintf(buf, sizeof(buf), " %.*f", decimals, value);
    while (n > 2 && buf[n - 1] == '0') {
        --n;
    }
    if (buf[n - 1] == '.') {
        --n;
    }
    std::string text(buf, static_cast<std::size_t>(n));
    if (text == " -0") {
        text = " 0";
    }
    out += text;
}

//! Appends an angle as the server prints it: rounded to whole degrees.
void appendDegrees(std::string & out, const double value)
{
    char buf[32];
    const int n = std::snprintf(buf, sizeof(buf), " %ld", std::lround(value));
    out.append(buf, static_cast<std::size_t>(n));
}

} // namespace

// ---- SimRandom -------------------------------------------------------------------

double SimRandom::uniform(const double lo, const double hi)
{
    // Dropping 11 bits of a 64-bit draw leaves 53, the precision of a double; dividing by 2^53
    // puts unit in [0, 1).
    const double unit = static_cast<double>(M_engine() >> 11) * (1.0 / 9007199254740992.0);
    return lo + (hi - lo) * unit;
}

// Both ends are included: lo 3 and hi 5 give modulus 3 and results 3 to 5. hi must not be below
// lo, since hi = lo - 1 would make the modulus zero.
int SimRandom::integer(const int lo, const int hi)
{
    return lo + static_cast<int>(M_engine() % static_cast<std::uint64_t>(hi - lo + 1));
}

Vector2D SimRandom::disc(const double radius)
{
    if (radius <= 0.0) {
        return Vector2D(0.0, 0.0);
    }
    // The square root spreads points evenly over the area: a quarter of the draws fall within half
    // the radius, which encloses a quarter of the disc. Without it they would crowd the centre.
    const double r = radius * std::sqrt(uniform(0.0, 1.0));
    const double a = uniform(-PI, PI);
    return Vector2D(r * std::cos(a), r * std::sin(a));
}

// ---- MatchSimulator ----------------------------------------------------------------

const ServerParam & MatchSimulator::serverParam() const
{
    // Reads the first type, so the list given to the constructor must not be empty.
    return M_types.front().serverParam();
}

MatchSimulator::MatchSimulator(std::vector<PlayerType> types, const std::uint64_t seed)
    : M_types(std::move(types))
    , M_rand(seed)
    , M_team_name_left("Left")
    , M_team_name_right("Right")
{
    // Side and number must be set before placeForKickOff(), as homeOf() uses the number to index
    // its table.
    for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
        for (const SideID side : { LEFT, RIGHT }) {
            SimPlayer & p = player(side, unum);
            p.side_ = side;
            p.unum_ = unum;
            p.goalie_ = (unum == 1);
        }
    }
    placeForKickOff();
}

void MatchSimulator::setTeamNames(const std::string & left, const std::string & right)
{
    M_team_name_left = left;
    M_team_name_right = right;
}

// type is an index into M_types, not checked here; typeOf() relies on it being in range.
void MatchSimulator::setType(const SideID side, const int unum, const int type)
{
    player(side, unum).type_ = type;
}

SimPlayer & MatchSimulator::player(const SideID side, const int unum)
{
    return M_players[indexOf(side, unum)];
}

const SimPlayer & MatchSimulator::player(const SideID side, const int unum) const
{
    return M_players[indexOf(side, unum)];
}

const PlayerType & MatchSimulator::typeOf(const SimPlayer & p) const
{
    return M_types[static_cast<std::size_t>(p.type_)];
}

// Left player 10 starts at (-3, 0.5) instead of its home (-11, 0), whichever side kicks off.
// Types, kick flags and a running tackle count are left as they are, so a player caught in a
// tackle stays idle after the restart.
void MatchSimulator::placeForKickOff()
{
    M_ball = SimBall();
    for (SimPlayer & p : M_players) {
        p.pos_ = homeOf(p);
        if (p.side_ == LEFT && p.unum_ == 10) {
            p.pos_.assign(-3.0, 0.5);
        }
        p.vel_.assign(0.0, 0.0);
        p.accel_.assign(0.0, 0.0);
        p.body_ = (p.side_ == LEFT ? 0.0 : 180.0);
        p.neck_ = 0.0;
        // With the target on the spot where it stands, a field player that has not moved draws a
        // new one as soon as decide() gets that far.
        p.target_ = p.pos_;
    }
}

// A fresh SimBall drops the old motion. pos must not refer to the ball's own position, which is
// overwritten before pos is read.
void MatchSimulator::placeBall(const Vector2D & pos)
{
    M_ball = SimBall();
    M_ball.pos_ = pos;
}

bool MatchSimulator::ballOut() const
{
    return M_ball.pos_.absX() > PITCH_HALF_LENGTH || M_ball.pos_.absY() > PITCH_HALF_WIDTH;
}

// Goalies and tackling players are passed over, so the result is null when no field player of the
// side is free. On equal distances the lower number wins.
const SimPlayer * MatchSimulator::chaserOf(const SideID side) const
{
    const SimPlayer * best = nullptr;
    double best_d2 = 1.0e10;
    for (const SimPlayer & p : M_players) {
        if (p.side_ != side || p.goalie_ || p.tackle_left_ > 0) {
            continue;
        }
        const double d2 = p.pos_.dist2(M_ball.pos_);
        if (d2 < best_d2) {
            best_d2 = d2;
            best = &p;
        }
    }
    return best;
}

void MatchSimulator::step(const Play play, const SideID setplay_side)
{
    M_ball_touched = false;
    for (SimPlayer & p : M_players) {
        p.pushed_ = false;
    }

    // In a set play only the taking side gets a chaser; the other side's null keeps its players
    // from running to the ball.
    const SimPlayer * chaser_left
        = (play == Play::PLAY_ON || setplay_side == LEFT) ? chaserOf(LEFT) : nullptr;
    const SimPlayer * chaser_right
        = (play == Play::PLAY_ON || setplay_side == RIGHT) ? chaserOf(RIGHT) : nullptr;

    // Nobody moves until all have decided, so every player judges the same positions whatever its
    // place in the array.
    for (SimPlayer & p : M_players) {
        decide(p, play, setplay_side, p.side_ == LEFT ? chaser_left : chaser_right);
    }
    for (SimPlayer & p : M_players) {
        move(p);
    }
    moveBall();
    collide();

    for (SimPlayer & p : M_players) {
        // Players may run up to 5 beyond the lines, to 57.5 and 39. One held back there is marked
        // as pushed, because its new position no longer follows from its velocity.
        const Vector2D inside(clampTo(p.pos_.x, -PITCH_HALF_LENGTH - 5.0, PITCH_HALF_LENGTH + 5.0),
            clampTo(p.pos_.y, -PITCH_HALF_WIDTH - 5.0, PITCH_HALF_WIDTH + 5.0));
        if (inside != p.pos_) {
            p.pos_ = inside;
            p.pushed_ = true;
        }
        // Decay comes after the move, so the velocity shown in the view is lower than the one that
        // produced the new position.
        p.vel_ *= typeOf(p).playerDecay();
    }

    // Once the taker has touched the ball, the opponents are no longer kept away.
    if (play == Play::SET_PLAY && !M_ball_touched) {
        clearAround(setplay_side == LEFT ? RIGHT : LEFT);
    }
}

void MatchSimulator::decide(
    SimPlayer & p, const Play play, const SideID setplay_side, const SimPlayer * chaser)
{
    // A kick may show for a second step: kick() sets the linger flag at random, and it is used up
    // here unless the player kicks again.
    p.kick_flag_ = p.kick_linger_;
    p.kick_linger_ = false;
    if (M_rand.chance(0.1)) {
        p.neck_ = clampTo(p.neck_ + M_rand.uniform(-40.0, 40.0), -90.0, 90.0);
    }
    // With 10 tackle cycles the count shows as 10 down to 1 in ten views. The player idles for the
    // ten steps after the tackle, and in the last of them the count is already 0.
    if (p.tackle_left_ > 0) {
        --p.tackle_left_; // a tackling player can do nothing else
        return;
    }

    const Vector2D & ball = M_ball.pos_;
    const PlayerType & type = typeOf(p);
    const double own_goal_x = (p.side_ == LEFT ? -PITCH_HALF_LENGTH : PITCH_HALF_LENGTH);

    if (p.goalie_) {
        // The goalie keeps to x = 50.4 before its own goal and follows a fifth of the ball's y: a
        // ball at y 20 draws it to 4, one at 34 to the limit of 6.
        const Vector2D target(own_goal_x * 0.96, clampTo(ball.y * 0.2, -6.0, 6.0));
        goTo(p, target, 50.0, 1.0);
        return;
    }

    const double ball_dist = p.pos_.dist(ball);
    if (chaser == &p) {
        if (ball_dist <= type.kickableArea()) {
            kick(p);
            return;
        }
        if (play == Play::PLAY_ON && ball_dist < 2.0 && M_rand.chance(0.05)) {
            tackle(p);
            return;
        }
        // Tolerance 0 means the chaser never counts as arrived and keeps running until the ball is
        // kickable.
        goTo(p, ball, M_rand.chance(0.7) ? 100.0 : M_rand.uniform(40.0, 100.0), 0.0);
        return;
    }

    if (ball_dist < 25.0 && M_rand.chance(0.004)) {
        kick(p); // an attempt from too far: flagged, without effect
        return;
    }
    if (M_rand.chance(0.03)) {
        turn(p, M_rand.uniform(-90.0, 90.0));
        return;
    }

    // The formation shifts with the ball. For left player 7, at home on (-21, 0), a ball at (40,
    // 20) gives x = -21 + 14 = -7 and y = 5 before the random spread and the limits.
    if (M_rand.chance(0.01) || p.target_.dist(p.pos_) < 0.5) {
        const Vector2D home = homeOf(p);
        p.target_.assign(clampTo(home.x + ball.x * 0.35 + M_rand.uniform(-12.0, 12.0), -50.0, 50.0),
            clampTo(home.y + ball.y * 0.25 + M_rand.uniform(-10.0, 10.0), -32.0, 32.0));
    }
    // Changed only in this copy, so the player returns to its own target once the set play is
    // over. A target closer than 10.15 to the ball moves out to 11.15 along the same line from it.
    Vector2D target = p.target_;
    if (play == Play::SET_PLAY && setplay_side != p.side_
        && target.dist(ball) < SET_PLAY_DISTANCE + 1.0) {
        target = ball + (target - ball).setLengthVector(SET_PLAY_DISTANCE + 2.0);
    }
    // Some players stand and only look around.
    if (M_rand.chance(0.2)) {
        if (M_rand.chance(0.1)) {
            turn(p, M_rand.uniform(-40.0, 40.0));
        }
        return;
    }
    goTo(p, target, M_rand.chance(0.5) ? 100.0 : M_rand.uniform(20.0, 100.0), 0.7);
}

void MatchSimulator::goTo(
    SimPlayer & p, const Vector2D & target, const double power, const double tolerance)
{
    const double dist = p.pos_.dist(target);
    // The comparison is strict, so tolerance 0 never stops the player here.
    if (dist < tolerance) {
        if (M_rand.chance(0.05)) {
            turn(p, M_rand.uniform(-30.0, 30.0));
        }
        return;
    }
    const double diff = AngleDeg::normalize_angle(directionTo(p.pos_, target) - p.body_);
    if (std::fabs(diff) > 15.0) {
        // Real teams also dash sideways and backwards instead of turning first.
        if (M_rand.chance(0.3)) {
            dash(p, power, std::round(diff));
            return;
        }
        // Scaling up cancels the division in turn(): with inertia 5 and speed 0.4 the factor is 3,
        // so a difference of 30 asks for moment 90 and turns the body by 30, give or take the
        // noise. Past the moment limit the turn falls short and goes on in later cycles.
        turn(p, diff * (1.0 + typeOf(p).inertiaMoment() * p.vel_.r()));
        return;
    }
    dash(p, power, 0.0);
}

void MatchSimulator::turn(SimPlayer & p, const double moment)
{
    const ServerParam & SP = serverParam();
    double actual = clampTo(moment, SP.minMoment(), SP.maxMoment());
    actual *= 1.0 + M_rand.uniform(-SP.playerRand(), SP.playerRand());
    p.body_ = AngleDeg::normalize_angle(
        p.body_ + actual / (1.0 + typeOf(p).inertiaMoment() * p.vel_.r()));
}

void MatchSimulator::dash(SimPlayer & p, const double power, const double dir)
{
    const ServerParam & SP = serverParam();
    const PlayerType & type = typeOf(p);
    const double used = clampTo(power, SP.minDashPower(), SP.maxDashPower());
    // Full along the body, falling to the side rate at 90 degrees and the back rate at 180.
    const double off = std::fabs(dir);
    // With side rate 0.4 and back rate 0.6, a dash at 45 degrees gets 0.7 and one at 135 degrees
    // gets 0.5.
    const double dir_rate = off <= 90.0
        ? 1.0 - (1.0 - SP.sideDashRate()) * off / 90.0
        : SP.sideDashRate() + (SP.backDashRate() - SP.sideDashRate()) * (off - 90.0) / 90.0;
    const double accel
        = std::min(used * dir_rate * type.dashPowerRate() * type.effortMax(), SP.playerAccelMax());
    // Added before the body may swerve below, so this dash still goes in the direction asked for.
    p.accel_ += Vector2D::polar2vector(accel, p.body_ + dir);
    // The server turns the body of a tenth of the dashing players by a few degrees (as
    // measured over a whole real match).
    if (M_rand.chance(0.1)) {
        p.body_ = AngleDeg::normalize_angle(
            p.body_ + (M_rand.chance(0.5) ? 1.0 : -1.0) * M_rand.uniform(1.0, 5.0));
    }
}

void MatchSimulator::kick(SimPlayer & p)
{
    const ServerParam & SP = serverParam();
    const PlayerType & type = typeOf(p);
    // Set before the range check, so that a miss is shown in the view too.
    p.kick_flag_ = true;
    p.kick_linger_ = M_rand.chance(0.3);

    const double dist = p.pos_.dist(M_ball.pos_);
    if (dist > type.kickableArea()) {
        return; // missed: the flag shows the attempt all the same
    }

    const double goal_x = (p.side_ == LEFT ? PITCH_HALF_LENGTH : -PITCH_HALF_LENGTH);
    const Vector2D target(goal_x, M_rand.uniform(-25.0, 25.0));
    const double power = M_rand.uniform(30.0, 100.0);
    const double dir_diff
        = std::fabs(AngleDeg::normalize_angle(directionTo(p.pos_, M_ball.pos_) - p.body_));
    const double gap = std::max(0.0, dist - type.playerSize() - SP.ballSize());
    // Full power needs the ball straight ahead and touching. A ball right behind costs a quarter,
    // and a gap as wide as the kickable margin another quarter, leaving half when both apply.
    const double rate = type.kickPowerRate()
        * (1.0 - 0.25 * dir_diff / 180.0 - 0.25 * gap / type.kickableMargin());
    const double accel = std::min(power * rate, SP.ballAccelMax());
    // The kick adds to the motion the ball already has, so a moving ball does not leave exactly
    // towards the target.
    M_ball.accel_ += Vector2D::polar2vector(accel, directionTo(p.pos_, target));
    M_ball_touched = true;
}

void MatchSimulator::tackle(SimPlayer & p)
{
    const ServerParam & SP = serverParam();
    p.tackle_left_ = SP.tackleCycles();
    // Half of the tackles push the ball along the tackler's body direction; the others only cost
    // the player its time.
    if (M_rand.chance(0.5)) {
        M_ball.accel_ += Vector2D::polar2vector(1.0, p.body_);
        M_ball_touched = true;
    }
}

// The cap comes before the noise, so the final speed can exceed speed_max by up to the fraction
// rand. With a limit of 1.0, velocity 0.8 plus acceleration 0.6 in line gives 1.4, cut to 1.0.
// Clearing accel keeps one step's kicks and dashes out of the next. Decay is left to the callers,
// since players lose speed only after colliding.
void MatchSimulator::moveObject(
    Vector2D & pos, Vector2D & vel, Vector2D & accel, const double speed_max, const double rand)
{
    vel += accel;
    const double speed = vel.r();
    if (speed > speed_max) {
        vel *= speed_max / speed;
    }
    vel += M_rand.disc(rand * vel.r());
    pos += vel;
    accel.assign(0.0, 0.0);
}

void MatchSimulator::move(SimPlayer & p)
{
    moveObject(p.pos_, p.vel_, p.accel_, typeOf(p).playerSpeedMax(), serverParam().playerRand());
}

void MatchSimulator::moveBall()
{
    const ServerParam & SP = serverParam();
    moveObject(M_ball.pos_, M_ball.vel_, M_ball.accel_, SP.ballSpeedMax(), SP.ballRand());
    M_ball.vel_ *= SP.ballDecay();
}

void MatchSimulator::collide()
{
    const ServerParam & SP = serverParam();
    for (std::size_t i = 0; i < M_players.size(); ++i) {
        for (std::size_t j = i + 1; j < M_players.size(); ++j) {
            SimPlayer & a = M_players[i];
            SimPlayer & b = M_players[j];
            const double need = typeOf(a).playerSize() + typeOf(b).playerSize();
            const double dist = a.pos_.dist(b.pos_);
            if (dist >= need) {
                continue;
            }
            // Players on the same spot have no direction between them; a random one avoids
            // dividing by zero.
            const Vector2D unit = dist < 1.0e-9
                ? Vector2D::polar2vector(1.0, M_rand.uniform(-180.0, 180.0))
                : (b.pos_ - a.pos_) / dist;
            // Pushed apart a little beyond touching, as the server leaves them.
            const double push = (need + M_rand.uniform(0.02, 0.10) - dist) * 0.5;
            a.pos_ -= unit * push;
            b.pos_ += unit * push;
            for (SimPlayer * q : { &a, &b }) {
                q->vel_ *= -0.1;
                q->pushed_ = true;
            }
        }
    }
    // Runs once the players have settled, and only the ball gives way, out to exactly touching
    // distance. A bounce does not count as a touch, so it does not end a set play.
    for (SimPlayer & p : M_players) {
        const double need = typeOf(p).playerSize() + SP.ballSize();
        const double dist = p.pos_.dist(M_ball.pos_);
        if (1.0e-9 < dist && dist < need) {
            M_ball.pos_ = p.pos_ + (M_ball.pos_ - p.pos_) * (need / dist);
            M_ball.vel_ *= -0.1;
        }
    }
}

void MatchSimulator::clearAround(const SideID defending_side)
{
    for (SimPlayer & p : M_players) {
        if (p.side_ != defending_side) {
            continue;
        }
        const double dist = p.pos_.dist(M_ball.pos_);
        if (dist >= SET_PLAY_DISTANCE) {
            continue;
        }
        // A defender right on the ball has no direction away from it and is sent towards its own
        // goal line.
        const Vector2D away = dist < 1.0e-9 ? Vector2D(p.side_ == LEFT ? -1.0 : 1.0, 0.0)
                                            : (p.pos_ - M_ball.pos_) / dist;
        // The extra 0.05 leaves it at 9.2, clear of the limit, so rounding cannot put it back
        // inside.
        p.pos_ = M_ball.pos_ + away * (SET_PLAY_DISTANCE + 0.05);
        p.pushed_ = true;
    }
}

void MatchSimulator::render(const std::int64_t cycle, const int version, std::string & out) const
{
    out.clear();
    char head[64];
    const int n = std::snprintf(head, sizeof(head),
        "(see_global %lld ((g r) 52.5 0) ((g l) -52.5 0)", static_cast<long long>(cycle));
    out.append(head, static_cast<std::size_t>(n));

    out += " ((b)";
    appendNumber(out, M_ball.pos_.x, M_decimals);
    appendNumber(out, M_ball.pos_.y, M_decimals);
    appendNumber(out, M_ball.vel_.x, M_decimals);
    appendNumber(out, M_ball.vel_.y, M_decimals);
    out += ')';

    // Array order puts the left team first, each side by number.
    for (const SimPlayer & p : M_players) {
        out += " ((p \"";
        out += (p.side_ == LEFT ? M_team_name_left : M_team_name_right);
        out += "\" ";
        out += std::to_string(p.unum_);
        out += (p.goalie_ ? " goalie)" : ")");
        appendNumber(out, p.pos_.x, M_decimals);
        appendNumber(out, p.pos_.y, M_decimals);
        appendNumber(out, p.vel_.x, M_decimals);
        appendNumber(out, p.vel_.y, M_decimals);
        appendDegrees(out, AngleDeg::normalize_angle(p.body_));
        appendDegrees(out, p.neck_);
        // A tackle hides a kick flag, and views before version 13 carry no kick mark.
        if (p.tackle_left_ > 0) {
            out += " t";
        } else if (p.kick_flag_ && version >= 13) {
            out += " k";
        }
        out += ')';
    }
    out += ')';
}

} // namespace vorsk_test
