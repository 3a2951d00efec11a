// The ball and the players as the coach's noise-free global view shows them.
#ifndef VORSK_COACH_GLOBAL_OBJECT_H
#define VORSK_COACH_GLOBAL_OBJECT_H

#include <vorsk/geom/angle_deg.h>
#include <vorsk/geom/vector_2d.h>
#include <vorsk/types.h>

#include <ostream>

namespace vorsk {

class PlayerType;
class PlayerTypeSet;

/*!
  Where something of the global view is and how it moves, with how finely the view wrote
  each number: the ball, and that part of a player.
*/
class GlobalMovingObject {
private:
    Vector2D M_pos;
    Vector2D M_vel;
    Vector2D M_pos_resolution = Vector2D(UNKNOWN_RESOLUTION, UNKNOWN_RESOLUTION);
    Vector2D M_vel_resolution = Vector2D(UNKNOWN_RESOLUTION, UNKNOWN_RESOLUTION);

public:
    //! A resolution not read from text; readers take the server's six significant digits.
    static constexpr double UNKNOWN_RESOLUTION = -1.0;

    //! At pos, at rest, its resolutions unknown.
    explicit GlobalMovingObject(const Vector2D & pos = Vector2D())
        : M_pos(pos)
        , M_vel(0.0, 0.0)
    {
    }

    const Vector2D & pos() const { return M_pos; }
    const Vector2D & vel() const { return M_vel; }
    /*!
      Per axis, how far the true position and velocity may lie from pos() and vel(): half
      a unit of the last digit each number was written with (see
      MessageCursor::writtenResolution); UNKNOWN_RESOLUTION when set without one.
    */
    const Vector2D & posResolution() const { return M_pos_resolution; }
    const Vector2D & velResolution() const { return M_vel_resolution; }

    void setPos(const double x, const double y)
    {
        M_pos.assign(x, y);
        M_pos_resolution.assign(UNKNOWN_RESOLUTION, UNKNOWN_RESOLUTION);
    }
    void setVel(const double vx, const double vy)
    {
        M_vel.assign(vx, vy);
        M_vel_resolution.assign(UNKNOWN_RESOLUTION, UNKNOWN_RESOLUTION);
    }
    void setPos(const Vector2D & pos, const Vector2D & resolution)
    {
        M_pos = pos;
        M_pos_resolution = resolution;
    }
    void setVel(const Vector2D & vel, const Vector2D & resolution)
    {
        M_vel = vel;
        M_vel_resolution = resolution;
    }
};

//! The ball of one global view.
class GlobalBallObject : public GlobalMovingObject {
public:
    GlobalBallObject() = default;
};

/*!
  One player on the field. The visual sensor fills a fresh record per player and message;
  the world model keeps one persistent record per player and lets it absorb each fresh one
  with update(), so that the pointing, tackle and charged counters count the consecutive
  observations in which that state was seen. The type, its record, the recovery and the
  card belong to the world model's bookkeeping and are never taken from an observation.
*/
class GlobalPlayerObject : public GlobalMovingObject {
private:
    SideID M_side;
    int M_unum;
    bool M_goalie;
    int M_type;
    const PlayerType * M_player_type; // not owned; lives in the player type set

    AngleDeg M_body;
    AngleDeg M_face; // body plus neck

    double M_recovery;

    int M_pointto_cycle;
    AngleDeg M_pointto_angle;
    bool M_kicked;
    int M_tackle_cycle;
    int M_charged_cycle;
    Card M_card;

public:
    /*!
      Nobody yet: neutral side, no number, unknown type, invalid position, the server's
      default initial recovery (ServerParam::DEFAULT_RECOVER_INIT; the world model gives a
      player it takes in the initial recovery of its own server parameters).
    */
    GlobalPlayerObject();

    SideID side() const { return M_side; }
    int unum() const { return M_unum; }
    bool goalie() const { return M_goalie; }
    int type() const { return M_type; }
    /*!
      The record of type() in the player type set it was looked up in (the world model's:
      its agent's), or null when the set does not hold it; valid until the set is cleared
      (types added later do not move it).
    */
    const PlayerType * playerTypePtr() const { return M_player_type; }
    const AngleDeg & body() const { return M_body; }
    const AngleDeg & face() const { return M_face; }
    double recovery() const { return M_recovery; }
    int pointtoCycle() const { return M_pointto_cycle; }
    const AngleDeg & pointtoAngle() const { return M_pointto_angle; }
    bool kicked() const { return M_kicked; }
    int tackleCycle() const { return M_tackle_cycle; }
    int chargedCycle() const { return M_charged_cycle; }
    Card card() const { return M_card; }

    bool isPointing() const { return M_pointto_cycle > 0; }
    bool isTackling() const { return M_tackle_cycle > 0; }
    bool isCharged() const { return M_charged_cycle > 0; }

    //! A goalie always plays the default type, so marking one also fixes its type id.
    void setTeam(SideID side, int unum, bool goalie);
    //! The face direction is body plus neck; both are normalised.
    void setAngle(double body, double neck);
    void setArm(double dir);
    void setKick(const bool on) { M_kicked = on; }
    void setTackle() { M_tackle_cycle = 1; }
    void setCharged() { M_charged_cycle = 1; }
    void setCard(const Card card) { M_card = card; }
    void setRecovery(const double value) { M_recovery = value; }

    /*!
      Stores the id and looks its record up in types: the dummy type for an unknown id (-1),
      null for an id the set does not hold (the set reports it).
    */
    void setPlayerType(int id, const PlayerTypeSet & types);
    //! The same in the set of AgentContext::process() (PlayerTypeSet::i()).
    void setPlayerType(int id);

    //! Absorbs a fresh observation of the same player (see the class comment).
    void update(const GlobalPlayerObject & observation);

    //! One line without a line break, e.g. "Player (l 1 g) (-52, -0.2) (0, 0) 45 45".
    std::ostream & print(std::ostream & os) const;
};

} // namespace vorsk

#endif
