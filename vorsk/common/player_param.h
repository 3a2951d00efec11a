// The server's player parameters: how many player types exist, substitution limits, and
// the ranges the server draws its heterogeneous types from.
#ifndef VORSK_COMMON_PLAYER_PARAM_H
#define VORSK_COMMON_PLAYER_PARAM_H

#include <vorsk/types.h>

#include <memory>

namespace vorsk {

class ParamMap;

/*!
  A set of player parameters: the server's defaults until its player_param message is
  applied through parse(). Each agent owns one in its AgentContext and hands it to what
  reads it; i() and instance() reach the one of AgentContext::process(), for coaches
  written against a single process-wide set. Not thread-safe.
*/
class PlayerParam {
public:
    static constexpr int DEFAULT_PLAYER_TYPES = 7;
    static constexpr int DEFAULT_SUBS_MAX = 3;
    static constexpr int DEFAULT_PT_MAX = 3;
    static constexpr bool DEFAULT_ALLOW_MULT_DEFAULT_TYPE = true;

    //! No team can use one type more often than it has players.
    static constexpr int MAX_PT_MAX = MAX_PLAYER;
    //! The server carries the number of types in 16 bits.
    static constexpr int MAX_PLAYER_TYPES = 65535;

    static constexpr double DEFAULT_PLAYER_SPEED_MAX_DELTA_MIN = 0.0;
    static constexpr double DEFAULT_PLAYER_SPEED_MAX_DELTA_MAX = 0.0;
    static constexpr double DEFAULT_STAMINA_INC_MAX_DELTA_FACTOR = 0.0;
    static constexpr double DEFAULT_PLAYER_DECAY_DELTA_MIN = 0.0;
    static constexpr double DEFAULT_PLAYER_DECAY_DELTA_MAX = 0.2;
    static constexpr double DEFAULT_INERTIA_MOMENT_DELTA_FACTOR = 25.0;
    static constexpr double DEFAULT_DASH_POWER_RATE_DELTA_MIN = 0.0;
    static constexpr double DEFAULT_DASH_POWER_RATE_DELTA_MAX = 0.0;
    static constexpr double DEFAULT_PLAYER_SIZE_DELTA_FACTOR = -100.0;
    static constexpr double DEFAULT_KICKABLE_MARGIN_DELTA_MIN = 0.0;
    static constexpr double DEFAULT_KICKABLE_MARGIN_DELTA_MAX = 0.2;
    static constexpr double DEFAULT_KICK_RAND_DELTA_FACTOR = 0.5;
    static constexpr double DEFAULT_EXTRA_STAMINA_DELTA_MIN = 0.0;
    static constexpr double DEFAULT_EXTRA_STAMINA_DELTA_MAX = 100.0;
    static constexpr double DEFAULT_EFFORT_MAX_DELTA_FACTOR = -0.002;
    static constexpr double DEFAULT_EFFORT_MIN_DELTA_FACTOR = -0.002;
    static constexpr int DEFAULT_RANDOM_SEED = -1;
    static constexpr double DEFAULT_NEW_DASH_POWER_RATE_DELTA_MIN = 0.0;
    static constexpr double DEFAULT_NEW_DASH_POWER_RATE_DELTA_MAX = 0.002;
    static constexpr double DEFAULT_NEW_STAMINA_INC_MAX_DELTA_FACTOR = -10000.0;
    static constexpr double DEFAULT_KICK_POWER_RATE_DELTA_MIN = 0.0;
    static constexpr double DEFAULT_KICK_POWER_RATE_DELTA_MAX = 0.0;
    static constexpr double DEFAULT_FOUL_DETECT_PROBABILITY_DELTA_FACTOR = 0.0;
    static constexpr double DEFAULT_CATCHABLE_AREA_L_STRETCH_MIN = 1.0;
    static constexpr double DEFAULT_CATCHABLE_AREA_L_STRETCH_MAX = 1.3;

private:
    std::unique_ptr<ParamMap> M_param_map;

    int M_player_types;
    int M_subs_max;
    int M_pt_max;
    bool M_allow_mult_default_type;

    double M_player_speed_max_delta_min;
    double M_player_speed_max_delta_max;
    double M_stamina_inc_max_delta_factor;
    double M_player_decay_delta_min;
    double M_player_decay_delta_max;
    double M_inertia_moment_delta_factor;
    double M_dash_power_rate_delta_min;
    double M_dash_power_rate_delta_max;
    double M_player_size_delta_factor;
    double M_kickable_margin_delta_min;
    double M_kickable_margin_delta_max;
    double M_kick_rand_delta_factor;
    double M_extra_stamina_delta_min;
    double M_extra_stamina_delta_max;
    double M_effort_max_delta_factor;
    double M_effort_min_delta_factor;

    int M_random_seed;

    double M_new_dash_power_rate_delta_min;
    double M_new_dash_power_rate_delta_max;
    double M_new_stamina_inc_max_delta_factor;
    double M_kick_power_rate_delta_min;
    double M_kick_power_rate_delta_max;
    double M_foul_detect_probability_delta_factor;
    double M_catchable_area_l_stretch_min;
    double M_catchable_area_l_stretch_max;

public:
    //! The server's defaults.
    PlayerParam();
    ~PlayerParam();
    PlayerParam(const PlayerParam &) = delete;
    PlayerParam & operator=(const PlayerParam &) = delete;

    /*!
      The set of AgentContext::process(): with one agent alive, that agent's; with several,
      the newest one's; with none, the process's own. Kept for coaches that use it; a coach
      reads its own agent's through SoccerAgent::context().playerParam(). The reference
      stays valid while that context lives (the process's own: as long as the process).
    */
    static PlayerParam & instance();
    //! instance(), to read.
    static const PlayerParam & i() { return instance(); }

    /*!
      Applies one player_param message (NUL-terminated, read during the call only): named
      pairs from protocol 8 on, before that a fixed list of 19 values. Failure shows as for
      ServerParam::parse: a named message that cannot be split is applied not at all
      (false), while unknown names and bad values are reported and skipped (still true); the
      positional form is false at its first unreadable value, the ones before it kept. A
      pt_max above MAX_PT_MAX or a player_types above MAX_PLAYER_TYPES is lowered to that
      bound, with one error report to processReporter() for each, since lists are sized by
      them.
    */
    bool parse(const char * msg, const double & version);

    //! The option map bound to the parameters, e.g. for listing their values.
    const ParamMap & paramMap() const { return *M_param_map; }

    // clang-format off
    int playerTypes() const { return M_player_types; }
    int subsMax() const { return M_subs_max; }
    int ptMax() const { return M_pt_max; }
    bool allowMultDefaultType() const { return M_allow_mult_default_type; }

    double playerSpeedMaxDeltaMin() const { return M_player_speed_max_delta_min; }
    double playerSpeedMaxDeltaMax() const { return M_player_speed_max_delta_max; }
    double staminaIncMaxDeltaFactor() const { return M_stamina_inc_max_delta_factor; }
    double playerDecayDeltaMin() const { return M_player_decay_delta_min; }
    double playerDecayDeltaMax() const { return M_player_decay_delta_max; }
    double inertiaMomentDeltaFactor() const { return M_inertia_moment_delta_factor; }
    double dashPowerRateDeltaMin() const { return M_dash_power_rate_delta_min; }
    double dashPowerRateDeltaMax() const { return M_dash_power_rate_delta_max; }
    double playerSizeDeltaFactor() const { return M_player_size_delta_factor; }
    double kickableMarginDeltaMin() const { return M_kickable_margin_delta_min; }
    double kickableMarginDeltaMax() const { return M_kickable_margin_delta_max; }
    double kickRandDeltaFactor() const { return M_kick_rand_delta_factor; }
    double extraStaminaDeltaMin() const { return M_extra_stamina_delta_min; }
    double extraStaminaDeltaMax() const { return M_extra_stamina_delta_max; }
    double effortMaxDeltaFactor() const { return M_effort_max_delta_factor; }
    double effortMinDeltaFactor() const { return M_effort_min_delta_factor; }

    int randomSeed() const { return M_random_seed; }

    double newDashPowerRateDeltaMin() const { return M_new_dash_power_rate_delta_min; }
    double newDashPowerRateDeltaMax() const { return M_new_dash_power_rate_delta_max; }
    double newStaminaIncMaxDeltaFactor() const { return M_new_stamina_inc_max_delta_factor; }
    double kickPowerRateDeltaMin() const { return M_kick_power_rate_delta_min; }
    double kickPowerRateDeltaMax() const { return M_kick_power_rate_delta_max; }
    double foulDetectProbabilityDeltaFactor() const { return M_foul_detect_probability_delta_factor; }
    // clang-format on

private:
    void setDefaultParam();
    void createMap();
    bool parseV7(const char * msg);
    void boundCounts();
};

} // namespace vorsk

#endif
