// A small match of 22 players moved by the server's movement rules, rendered as the
// server's global view, for tests that judge the coach by what it makes of real movement.
#ifndef VORSK_TESTS_SUPPORT_MATCH_SIMULATOR_H
#define VORSK_TESTS_SUPPORT_MATCH_SIMULATOR_H

#include <vorsk/common/player_type.h>
#include <vorsk/geom/vector_2d.h>
#include <vorsk/types.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vorsk_test {

/*!
  A random source that gives the same numbers with every compiler and standard library
  (the library's distributions may differ between them; the engine does not).
*/
class SimRandom {
private:
    std::mt19937_64 M_engine;

public:
    explicit SimRandom(const std::uint64_t seed)
        : M_engine(seed)
    {
    }

    //! Uniform in [lo, hi).
    double uniform(double lo, double hi);
    bool chance(const double p) { return uniform(0.0, 1.0) < p; }
    //! Uniform in lo..hi.
    int integer(int lo, int hi);
    //! A vector uniform in the disc of the given radius.
    vorsk::Vector2D disc(double radius);
};

//! One player as the simulator knows it: exact state, not rounded.
struct SimPlayer {
    vorsk::SideID side_ = vorsk::NEUTRAL;
    int unum_ = 0;
    bool goalie_ = false;
    int type_ = vorsk::Hetero_Default;
    vorsk::Vector2D pos_;
    vorsk::Vector2D vel_;
    vorsk::Vector2D accel_;
    double body_ = 0.0; //!< degrees
    double neck_ = 0.0;
    bool kick_flag_ = false; //!< shown as "k": a kick attempt this cycle
    bool kick_linger_ = false; //!< the flag stays for the next cycle too
    int tackle_left_ = 0; //!< cycles the "t" flag is still shown; no action meanwhile
    bool pushed_ = false; //!< moved by a collision or the referee in the last cycle
    vorsk::Vector2D target_;
};

struct SimBall {
    vorsk::Vector2D pos_;
    vorsk::Vector2D vel_;
    vorsk::Vector2D accel_;
};

/*!
  22 players and the ball on the field, moved cycle by cycle as the simulator server moves
  them: a turn changes the body at once by moment × (1 + noise) / (1 + inertia × speed); a
  dash accelerates by power × dash_power_rate × effort in its direction from the body (less
  to the side and back) and now and then turns the body a few degrees; then every object's
  velocity gets its acceleration, is capped at its maximum speed and gets a noise vector
  uniform in a disc of radius rand × |velocity|; the position moves by the velocity, and
  the velocity decays. Overlapping players are pushed apart a little beyond touching and
  bounce. The view prints numbers with six significant digits and angles in whole degrees,
  as the server does.

  The players chase the ball, kick it when they reach it, now and then tackle or try a kick
  from too far, turn, stand or run to roaming points at random powers.

  The parameters are the types given at construction and the server parameters they were
  read by, which must outlive the simulator.
*/
class MatchSimulator {
public:
    enum class Play {
        PLAY_ON, //!< everybody plays
        SET_PLAY, //!< the ball stands; the defending side is kept 9.15 away from it
    };

private:
    std::vector<vorsk::PlayerType> M_types;
    SimRandom M_rand;
    std::array<SimPlayer, 2 * vorsk::MAX_PLAYER> M_players;
    SimBall M_ball;
    std::string M_team_name_left;
    std::string M_team_name_right;

public:
    //! types[i] must have id i; there must be one at least.
    MatchSimulator(std::vector<vorsk::PlayerType> types, std::uint64_t seed);

    //! The server parameters the types were read by: the physics of the match.
    const vorsk::ServerParam & serverParam() const;

    const std::vector<vorsk::PlayerType> & types() const { return M_types; }

    void setTeamNames(const std::string & left, const std::string & right);
    //! The player's true type from now on.
    void setType(vorsk::SideID side, int unum, int type);
    SimPlayer & player(vorsk::SideID side, int unum);
    const SimPlayer & player(vorsk::SideID side, int unum) const;
    SimBall & ball() { return M_ball; }
    const SimBall & ball() const { return M_ball; }

    //! Everybody at home, still, facing the other goal; the ball on the centre spot.
    void placeForKickOff();

    /*!
      One running cycle. At a set play the ball stands until a player of setplay_side
      reaches and kicks it (then the caller switches to play on), and the other side is
      cleared from the ball's surroundings as the referee does.
    */
    void step(Play play, vorsk::SideID setplay_side);

    //! Whether the last cycle's ball was kicked or tackled by someone.
    bool ballTouched() const { return M_ball_touched; }
    //! Whether the ball is outside the field.
    bool ballOut() const;
    //! The ball stands at pos for a set play of setplay_side.
    void placeBall(const vorsk::Vector2D & pos);

    /*!
      The global view of this state at that cycle, as the server sends it to a coach of
      the given protocol version (kick flags from 13 on). out is overwritten.
    */
    void render(std::int64_t cycle, int version, std::string & out) const;
    //! From now on render() rounds positions and velocities to so many decimals; 0: as the
    //! server, six significant digits.
    void setDecimals(const int decimals) { M_decimals = decimals; }

private:
    bool M_ball_touched = false;
    int M_decimals = 0;

    const vorsk::PlayerType & typeOf(const SimPlayer & p) const;
    void decide(SimPlayer & p, Play play, vorsk::SideID setplay_side, const SimPlayer * chaser);
    void goTo(SimPlayer & p, const vorsk::Vector2D & target, double power, double tolerance);
    void turn(SimPlayer & p, double moment);
    //! dir: relative to the body, degrees.
    void dash(SimPlayer & p, double power, double dir);
    void kick(SimPlayer & p);
    void tackle(SimPlayer & p);
    //! Velocity plus acceleration, capped, with noise; then the move. Decay is the caller's.
    void moveObject(vorsk::Vector2D & pos, vorsk::Vector2D & vel, vorsk::Vector2D & accel,
        double speed_max, double rand);
    void move(SimPlayer & p);
    void moveBall();
    void collide();
    void clearAround(vorsk::SideID defending_side);
    const SimPlayer * chaserOf(vorsk::SideID side) const;
};

} // namespace vorsk_test

#endif
