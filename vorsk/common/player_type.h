// Heterogeneous player types: one type's abilities with the quantities derived from
// them, and the set of the types the server offers.
#ifndef VORSK_COMMON_PLAYER_TYPE_H
#define VORSK_COMMON_PLAYER_TYPE_H

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace vorsk {

class AngleDeg;
class PlayerParam;
class ServerParam;
class Vector2D;

/*!
  One player type. The base parameters come from the server's player_type message (or
  from the server parameters for the default type); the derived quantities are computed
  once at construction so that per-cycle users only read fields. What else a type is asked
  (catch probability, kick rate, ...) reads the server parameters it was built with when
  asked: they must outlive the type and its copies.
*/
class PlayerType {
public:
    static constexpr int MAX_DASH_TABLE_SIZE = 50;

private:
    const ServerParam * M_server_param;
    int M_id;
    double M_player_speed_max;
    double M_stamina_inc_max;
    double M_player_decay;
    double M_inertia_moment;
    double M_dash_power_rate;
    double M_player_size;
    double M_kickable_margin;
    double M_kick_rand;
    double M_extra_stamina;
    double M_effort_max;
    double M_effort_min;
    double M_kick_power_rate;
    double M_foul_detect_probability;
    double M_catchable_area_l_stretch;

    // derived
    double M_kickable_area;
    double M_reliable_catchable_dist;
    double M_max_catchable_dist;
    double M_real_speed_max;
    double M_player_speed_max2;
    double M_real_speed_max2;
    int M_cycles_to_reach_max_speed; //!< -1: not within the simulated dashes
    std::vector<double> M_dash_distance_table;

public:
    //! The default type (id 0): the server's own player parameters.
    explicit PlayerType(const ServerParam & server_param);

    /*!
      A type read from a player_type message: the named form from protocol 8 on, the
      positional form before. msg (NUL-terminated, null taken as empty) is read during the
      call only. From the first value that cannot be read on, the defaults stay (the named
      form reports it to processReporter(), the positional one stops quietly); the id stays
      -1 when the head of the message cannot be read.
    */
    PlayerType(const ServerParam & server_param, const char * msg, const double & version);

    //! The same of the server parameters of AgentContext::process() (see ServerParam::i()).
    PlayerType();
    PlayerType(const char * msg, const double & version);

    //! The server parameters the type was built with and reads.
    const ServerParam & serverParam() const { return *M_server_param; }

    // clang-format off
    int id() const { return M_id; }
    double playerSpeedMax() const { return M_player_speed_max; }
    double staminaIncMax() const { return M_stamina_inc_max; }
    double playerDecay() const { return M_player_decay; }
    double inertiaMoment() const { return M_inertia_moment; }
    double dashPowerRate() const { return M_dash_power_rate; }
    double playerSize() const { return M_player_size; }
    double kickableMargin() const { return M_kickable_margin; }
    double kickRand() const { return M_kick_rand; }
    double extraStamina() const { return M_extra_stamina; }
    double effortMax() const { return M_effort_max; }
    double effortMin() const { return M_effort_min; }
    double kickPowerRate() const { return M_kick_power_rate; }
    double foulDetectProbability() const { return M_foul_detect_probability; }
    double catchAreaLengthStretch() const { return M_catchable_area_l_stretch; }

    double kickableArea() const { return M_kickable_area; }
    double maxCatchableDist() const { return M_max_catchable_dist; }
    double realSpeedMax() const { return M_real_speed_max; }
    double playerSpeedMax2() const { return M_player_speed_max2; }
    double realSpeedMax2() const { return M_real_speed_max2; }
    const std::vector<double> & dashDistanceTable() const { return M_dash_distance_table; }
    int cyclesToReachMaxSpeed() const { return M_cycles_to_reach_max_speed; }
    // clang-format on

    //! Dash power that holds the top speed against the decay, at most the server's maximum.
    double getDashPowerToKeepMaxSpeed(const double effort) const;
    double getDashPowerToKeepMaxSpeed() const { return getDashPowerToKeepMaxSpeed(M_effort_max); }
    //! Net stamina lost per cycle while running at top speed.
    double getOneStepStaminaComsumption() const;

    //! Largest distance of a certain catch; 0 when no catch is certain.
    double reliableCatchableDist() const;
    //! Largest distance at which a catch succeeds with at least prob.
    double reliableCatchableDist(const double prob) const;
    double getCatchProbability(const double dist) const;

    //! Full-power dashes from standstill needed to cover dist.
    int cyclesToReachDistance(const double dist) const;
    //! Dashes of dash_power from standstill until within 0.01 of the reachable top speed.
    int cyclesToReachMaxSpeed(const double dash_power) const;
    //! Dashes of dash_power possible before stamina falls to where recovery starts to drop.
    int getMaxDashCyclesSavingRecovery(
        const double dash_power, const double stamina, const double recovery) const;

    double kickRate(const double ball_dist, const double dir_diff) const;
    double dashRate(const double effort) const { return effort * M_dash_power_rate; }
    double dashRate(const double effort, const double rel_dir) const;

    /*!
      Shortens an acceleration that would take the player beyond its top speed so that it
      just reaches it. Returns false when the acceleration was within the limit.
    */
    bool normalizeAccel(
        const Vector2D & velocity, const AngleDeg & accel_angle, double * accel_mag) const;
    bool normalizeAccel(const Vector2D & velocity, Vector2D * accel) const;

    //! The message form: "(player_type (id N)(player_speed_max V)...)".
    std::string toStr() const;
    std::ostream & print(std::ostream & os) const;

private:
    void setDefaultParam();
    void parseV8(const char * msg);
    void parseV7(const char * msg);
    void initAdditionalParams();
    void simulateDashes();
    //! How far this type's catch area reaches beyond the server's (and falls short of it).
    double catchStretchLength() const;
};

/*!
  The player types an agent knows, by id. It starts with the default type under id 0;
  every type message adds one. Once all types arrived, the dummy type (assumed for a player
  whose type is unknown) becomes the fastest of them.
  Types are stored in a map: pointers and references to them stay valid until clear().
  It reads the server and player parameters it was built with, which must outlive it (an
  AgentContext holds all three). Not thread-safe.
*/
class PlayerTypeSet {
public:
    using PlayerTypeMap = std::map<int, PlayerType>;

private:
    const ServerParam * M_server_param;
    const PlayerParam * M_player_param;
    PlayerTypeMap M_player_type_map;
    PlayerType M_dummy_type;

protected:
    //! A set of the parameters of AgentContext::process(), for coaches that derive one.
    PlayerTypeSet();

public:
    PlayerTypeSet(const ServerParam & server_param, const PlayerParam & player_param);
    PlayerTypeSet(const PlayerTypeSet &) = delete;
    PlayerTypeSet & operator=(const PlayerTypeSet &) = delete;
    virtual ~PlayerTypeSet() = default;

    /*!
      The set of AgentContext::process(): with one agent alive, that agent's; with several,
      the newest one's; with none, the process's own. Kept for coaches that use it; a coach
      reads its own agent's through SoccerAgent::context().playerTypes(). The reference
      stays valid while that context lives (the process's own: as long as the process).
    */
    static PlayerTypeSet & instance();
    //! instance(), to read.
    static const PlayerTypeSet & i() { return instance(); }

    /*!
      Makes the dummy type the default type of the current server parameters (after each of
      their messages). The default type stored under id 0 is not replaced: it keeps the
      server parameters of when the set was built or last cleared.
    */
    void resetDefaultType();

    //! Forgets every type received: only the default type is left (a new server, or a test).
    void clear();

    /*!
      Adds a copy of type under its id. A type whose id is taken (id 0 always is), whose
      id could not be read, or that comes after the announced number of types is dropped;
      only the last is reported.
    */
    void insert(const PlayerType & type);

    const PlayerTypeMap & playerTypeMap() const { return M_player_type_map; }
    const PlayerType & dummyType() const { return M_dummy_type; }

    //! The type of this id; -1 gives the dummy type; an unknown id is reported and gives null.
    const PlayerType * get(const int id) const;

    std::ostream & print(std::ostream & os) const;

private:
    void createDummyType();
};

} // namespace vorsk

#endif
