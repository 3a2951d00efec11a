// The simulator server's parameters: field, physics, stamina, sensing, timing and the
// server's own settings, with the fixed field geometry and a few derived quantities.
#ifndef VORSK_COMMON_SERVER_PARAM_H
#define VORSK_COMMON_SERVER_PARAM_H

#include <cstdint>
#include <memory>
#include <string>

namespace vorsk {

// Holds the simulator server's settings as private members and hands them out through const
// accessors, so readers cannot alter them. A set begins with the defaults. parse() then overwrites
// members, by name through the bound option map or by position for older protocols, and afterwards
// refreshes the stored derived values. A few other quantities, such as the stamina thresholds, are
// calculated on each call from the current members instead of being stored. Field geometry stands
// apart as compile-time constants that need no object. Code that reads a parameter before the
// message has been applied gets the default, so results cached from it have to be refreshed after
// parse().
class ParamMap;

/*!
  A set of server parameters. Every value is the server's default until the server's
  parameter message is applied through parse(). The values describing the default player
  type are read through accessors with the prefix "default". Each agent owns one in its
  AgentContext and hands it to what reads it; i() and instance() reach the one of
  AgentContext::process(), for coaches written against a single process-wide set. Not
  thread-safe: apply a message while nobody else reads.
*/
class ServerParam {
public:
    // Field geometry the server does not send; no message changes it.
    static constexpr int DEFAULT_MAX_PLAYER = 11;
    // Half of this is 52.5, the distance from the centre spot to a goal line; half of the width
    // below is 34.0, the distance to a touch line. The penalty and goal areas are measured inward
    // from the goal line, so their positions follow from these two values.
    static constexpr double DEFAULT_PITCH_LENGTH = 105.0;
    static constexpr double DEFAULT_PITCH_WIDTH = 68.0;
    // The strip outside the lines, on both sides of the pitch: the whole surface is 105 + 2 * 5 =
    // 115 long and 68 + 2 * 5 = 78 wide.
    static constexpr double DEFAULT_PITCH_MARGIN = 5.0;
    static constexpr double DEFAULT_CENTER_CIRCLE_R = 9.15;
    // Measured from the goal line into the field, so the front edge lies 52.5 - 16.5 = 36.0 from
    // the halfway line. The width that follows is the full one: the area extends 40.32 / 2 = 20.16
    // to either side of the goal's centre.
    static constexpr double DEFAULT_PENALTY_AREA_LENGTH = 16.5;
    static constexpr double DEFAULT_PENALTY_AREA_WIDTH = 40.32;
    // The centre of this circle is the penalty spot, 11.0 from the goal line, not the edge of the
    // area. It reaches 11.0 + 9.15 = 20.15 from the goal line and so sticks out 3.65 beyond the
    // 16.5 deep penalty area.
    static constexpr double DEFAULT_PENALTY_CIRCLE_R = 9.15;
    static constexpr double DEFAULT_PENALTY_SPOT_DIST = 11.0;
    // As with the penalty area, the length runs inward and the width is the full one: the front
    // edge is 52.5 - 5.5 = 47.0 from the halfway line and the sides are 9.16 from the goal's
    // centre.
    static constexpr double DEFAULT_GOAL_AREA_LENGTH = 5.5;
    static constexpr double DEFAULT_GOAL_AREA_WIDTH = 18.32;
    // Runs outward from the goal line, so the back of the goal is at 52.5 + 2.44 = 54.94 from the
    // halfway line, still inside the margin, which ends at 57.5.
    static constexpr double DEFAULT_GOAL_DEPTH = 2.44;
    static constexpr double DEFAULT_CORNER_ARC_R = 1.0;
    static constexpr double DEFAULT_GOAL_POST_RADIUS = 0.06;
    static constexpr double DEFAULT_WIND_WEIGHT = 10000.0;
    //! The server's default recover_init: a player's recovery before anything is known.
    static constexpr double DEFAULT_RECOVER_INIT = 1.0;

private:
    // Owned by this object and bound to the members below. Being declared first, it is constructed
    // before them and destroyed after them, so its destructor must not read or write through those
    // bindings.
    std::unique_ptr<ParamMap> M_param_map;

    // Real-valued parameters
    double M_goal_width;
    // None of the numeric and boolean members has an initializer in the class, so construction has
    // to give each a value. A member added here and forgotten there would hold an indeterminate
    // value until a message happened to set it.
    double M_inertia_moment;
    // Feeds two stored values. Going from 0.3 to 0.4 with a control radius of 2.0 takes
    // M_control_radius_width from 1.7 to 1.6, and it lengthens M_kickable_area by 0.1. Both are
    // wrong until setAdditionalParam() has run again.
    double M_player_size;
    double M_player_decay;
    double M_player_rand;
    double M_player_weight;
    double M_player_speed_max;
    double M_player_accel_max;
    // Also the base of the recovery and effort thresholds: halving it halves the three absolute
    // thresholds while the stored ratios stay as they are.
    double M_stamina_max;
    double M_stamina_inc_max;
    // Can be changed by a message, unlike the constant DEFAULT_RECOVER_INIT. Once the parameters
    // have been received, this is the value to use; the two agree only as long as the server keeps
    // its default.
    double M_recover_init;
    // A fraction of M_stamina_max, not an amount of stamina. Compare a player's stamina with
    // recoverDecThrValue(), which does the multiplication; the effort thresholds below are
    // fractions too.
    double M_recover_dec_thr;
    double M_recover_min;
    double M_recover_dec;
    double M_effort_init;
    double M_effort_dec_thr;
    double M_effort_min;
    double M_effort_dec;
    double M_effort_inc_thr;
    double M_effort_inc;
    double M_kick_rand;
    // The suffixes l and r in this group stand for the left and right team. Code that works for
    // one team has to choose the member by the side that team plays on.
    double M_player_rand_factor_l;
    double M_player_rand_factor_r;
    double M_kick_rand_factor_l;
    double M_kick_rand_factor_r;
    double M_ball_size;
    double M_ball_decay;
    double M_ball_rand;
    double M_ball_weight;
    double M_ball_speed_max;
    double M_ball_accel_max;
    double M_dash_power_rate;
    double M_kick_power_rate;
    // A margin on top of the two bodies, not the distance from which a player can kick. That
    // distance is M_kickable_area, which adds the sizes of the ball and the player.
    double M_kickable_margin;
    double M_control_radius;
    double M_max_power;
    double M_min_power;
    double M_max_moment;
    double M_min_moment;
    double M_max_neck_moment;
    double M_min_neck_moment;
    double M_max_neck_angle;
    double M_min_neck_angle;
    double M_visible_angle;
    double M_visible_distance;
    double M_wind_dir;
    double M_wind_force;
    double M_wind_angle;
    double M_wind_rand;
    // One of the two inputs of M_catchable_area, together with M_catch_area_w; changing either
    // calls for setAdditionalParam().
    double M_catch_area_l;
    double M_catch_area_w;
    double M_catch_probability;
    double M_corner_kick_margin;
    double M_offside_active_area_size;
    double M_offside_kick_margin;
    double M_audio_cut_dist;
    // A named parameter, separate from the M_dist_quantize_step_l and M_dist_quantize_step_r
    // members further down. A message that names its parameters can change this one and leaves
    // those two as they were.
    double M_dist_quantize_step;
    double M_landmark_dist_quantize_step;
    double M_slowness_on_top_for_left_team;
    double M_slowness_on_top_for_right_team;
    double M_tackle_dist;
    double M_tackle_back_dist;
    double M_tackle_width;
    double M_tackle_exponent;
    double M_tackle_power_rate;
    double M_stopped_ball_vel;
    double M_keepaway_length;
    double M_keepaway_width;
    double M_pen_dist_x;
    double M_pen_max_goalie_dist_x;
    double M_ball_stuck_area;
    double M_max_tackle_power;
    double M_max_back_tackle_power;
    double M_player_speed_max_min;
    double M_extra_stamina;
    double M_stamina_capacity;
    double M_max_dash_angle;
    double M_min_dash_angle;
    // The spacing of the directions that discretizeDashAngle() rounds to. With a step of 45, a
    // direction of 50 becomes 45. The halfway cases go to the even multiple: 22.5 is 0.5 steps and
    // becomes 0, while 67.5 is 1.5 steps and becomes 90.
    double M_dash_angle_step;
    double M_side_dash_rate;
    double M_back_dash_rate;
    double M_max_dash_power;
    double M_min_dash_power;
    double M_tackle_rand_factor;
    double M_foul_detect_probability;
    double M_foul_exponent;
    double M_min_catch_probability;
    double M_reliable_catch_area_l;

    // Integer parameters
    int M_goalie_max_moves;
    int M_coach_say_count_max;
    int M_coach_say_msg_size;
    int M_clang_win_size;
    int M_clang_define_win;
    int M_clang_meta_win;
    int M_clang_advice_win;
    int M_clang_info_win;
    int M_clang_mess_delay;
    int M_clang_mess_per_cycle;
    // Not a number of cycles. Comparing the current cycle with it directly gives wrong results;
    // actualHalfTime() makes the conversion and limits the result to the range of an int.
    int M_half_time;
    int M_simulator_step;
    int M_send_step;
    int M_recv_step;
    int M_sense_body_step;
    int M_player_say_msg_size;
    int M_player_hear_max;
    int M_player_hear_inc;
    int M_player_hear_decay;
    int M_catch_ban_cycle;
    int M_slow_down_factor;
    int M_start_goal_l;
    int M_start_goal_r;
    int M_drop_ball_time;
    int M_synch_offset;
    int M_synch_micro_sleep;
    int M_point_to_ban;
    int M_point_to_duration;
    int M_player_port;
    int M_trainer_port;
    int M_online_coach_port;
    int M_coach_send_vi_step;
    int M_game_log_version;
    int M_text_log_compression;
    int M_game_log_compression;
    int M_tackle_cycles;
    int M_freeform_wait_period;
    int M_freeform_send_period;
    int M_max_goal_kicks;
    int M_clang_del_win;
    int M_clang_rule_win;
    int M_kick_off_wait;
    int M_connect_wait;
    int M_game_over_wait;
    int M_keepaway_start;
    // Counts the halves that normalTimeCycles() covers; extra halves are not part of that length.
    // Two halves of 3000 cycles, for example, make 6000 cycles of normal time.
    int M_nr_normal_halfs;
    int M_nr_extra_halfs;
    int M_pen_before_setup_wait;
    int M_pen_setup_wait;
    int M_pen_ready_wait;
    int M_pen_taken_wait;
    int M_pen_nr_kicks;
    int M_pen_max_extra_kicks;
    int M_synch_see_offset;
    int M_max_monitors;
    int M_extra_half_time;
    int M_foul_cycles;
    int M_random_seed;

    // Boolean parameters
    bool M_team_actuator_noise;
    bool M_use_offside;
    bool M_kickoff_offside;
    bool M_fullstate_l;
    bool M_fullstate_r;
    bool M_synch_mode;
    bool M_verbose_mode;
    bool M_send_comms;
    bool M_text_logging;
    bool M_game_logging;
    bool M_use_text_log_fixed;
    bool M_use_game_log_fixed;
    bool M_use_text_log_dated;
    bool M_use_game_log_dated;
    bool M_log_times;
    bool M_record_message;
    bool M_use_profile;
    bool M_free_kick_faults;
    bool M_back_passes;
    bool M_proper_goal_kicks;
    bool M_auto_mode;
    bool M_keepaway_mode;
    bool M_keepaway_logging;
    bool M_keepaway_log_fixed;
    bool M_keepaway_log_dated;
    bool M_penalty_shoot_outs;
    bool M_pen_random_winner;
    bool M_pen_allow_mult_kicks;
    bool M_pen_coach_moves_players;
    bool M_golden_goal;

    // Switch parameters (an empty value means on)
    bool M_wind_none;
    bool M_use_wind_random;
    bool M_coach_mode;
    bool M_coach_with_referee_mode;
    bool M_use_old_coach_hear;

    // Text parameters
    std::string M_replay_file;
    std::string M_landmark_file;
    std::string M_text_log_dir;
    std::string M_game_log_dir;
    std::string M_text_log_fixed_name;
    std::string M_game_log_fixed_name;
    std::string M_log_date_format;
    std::string M_team_l_start;
    std::string M_team_r_start;
    std::string M_keepaway_log_dir;
    std::string M_keepaway_log_fixed_name;
    std::string M_module_dir;
    std::string M_coach_msg_file;

    // Members without a parameter name of their own. The quantize steps and the lcm step
    // change only through the positional format of old protocols.
    double M_control_radius_width; //!< derived: control_radius - player_size
    // The sum counts both bodies, so it is to be compared with the distance between the centres of
    // player and ball. A margin of 0.7, a ball of 0.085 and a player of 0.3 give 1.085.
    double M_kickable_area; //!< derived: kickable_margin + ball_size + player_size
    int M_lcm_step;
    double M_dir_quantize_step;
    // With a protocol that names its parameters, this and the other quantize steps of this group
    // keep their defaults for the whole life of the object, whatever the message says about the
    // named steps above.
    double M_dist_quantize_step_l;
    double M_dist_quantize_step_r;
    double M_landmark_dist_quantize_step_l;
    double M_landmark_dist_quantize_step_r;
    double M_dir_quantize_step_l;
    double M_dir_quantize_step_r;
    double M_catchable_area; //!< derived from catchable_area_l and catchable_area_w
    // Differs in meaning from M_player_speed_max, which is a parameter in its own right: this is
    // the speed that dashing reaches, so it is the one to use when estimating how fast a default
    // player covers ground.
    double M_real_speed_max; //!< derived: the default type's top speed by full-power dashes

public:
    //! The server's defaults.
    ServerParam();
    // Has to be defined where ParamMap is a complete type, because destroying the unique_ptr
    // deletes the map. Defaulting it here would make every file that destroys a ServerParam fail
    // to compile with the forward declaration alone.
    ~ServerParam();
    // A copy could not share the map, since the map is bound to the members of one particular
    // object: names applied through it would change the original and not the copy. With copying
    // deleted and no move operations declared, moving is ruled out too, so pass the set by
    // reference.
    ServerParam(const ServerParam &) = delete;
    ServerParam & operator=(const ServerParam &) = delete;

    /*!
      The set of AgentContext::process(): with one agent alive, that agent's; with several,
      the newest one's; with none, the process's own. Kept for coaches that use it; a coach
      reads its own agent's through SoccerAgent::context().serverParam(). The reference
      stays valid while that context lives (the process's own: as long as the process).
    */
    static ServerParam & instance();
    //! instance(), to read.
    static const ServerParam & i() { return instance(); }

    /*!
      Applies one server_param message (NUL-terminated, read during the call only). From
      protocol 8 on the message names its parameters: one that cannot be split into pairs
      is applied not at all (false); unknown names and bad values are reported one by one
      and skipped while the rest is applied (true). Before protocol 8 it is a fixed list of
      values: false at the first unreadable one, the values before it kept. The derived
      values are recomputed in every case; faults go to processReporter().
    */
    bool parse(const char * msg, const double & version);

    //! The option map bound to the parameters, e.g. for listing their values.
    const ParamMap & paramMap() const { return *M_param_map; }

    // Fixed geometry
    static constexpr int maxPlayer() { return DEFAULT_MAX_PLAYER; }
    // These accessors are static and constexpr, so they work without an object and in constant
    // expressions. They return by value, which also lets the result be bound to a reference, as in
    // std::min, without needing a definition of the constant before C++17.
    static constexpr double pitchLength() { return DEFAULT_PITCH_LENGTH; }
    static constexpr double pitchWidth() { return DEFAULT_PITCH_WIDTH; }
    static constexpr double pitchMargin() { return DEFAULT_PITCH_MARGIN; }
    static constexpr double centerCircleR() { return DEFAULT_CENTER_CIRCLE_R; }
    static constexpr double penaltyAreaLength() { return DEFAULT_PENALTY_AREA_LENGTH; }
    static constexpr double penaltyAreaWidth() { return DEFAULT_PENALTY_AREA_WIDTH; }
    static constexpr double penaltyCircleR() { return DEFAULT_PENALTY_CIRCLE_R; }
    static constexpr double penaltySpotDist() { return DEFAULT_PENALTY_SPOT_DIST; }
    static constexpr double goalAreaLength() { return DEFAULT_GOAL_AREA_LENGTH; }
    static constexpr double goalAreaWidth() { return DEFAULT_GOAL_AREA_WIDTH; }
    static constexpr double goalDepth() { return DEFAULT_GOAL_DEPTH; }
    static constexpr double cornerArcR() { return DEFAULT_CORNER_ARC_R; }
    static constexpr double goalPostRadius() { return DEFAULT_GOAL_POST_RADIUS; }
    static constexpr double windWeight() { return DEFAULT_WIND_WEIGHT; }

    // clang-format off

    // Real-valued parameters
    double goalWidth() const { return M_goal_width; }
    // The prefix warns that the value belongs to the default player type. A calculation about a
    // player of another type needs that type's own value; this one would be right only where the
    // two happen to agree.
    double defaultInertiaMoment() const { return M_inertia_moment; }
    double defaultPlayerSize() const { return M_player_size; }
    double defaultPlayerDecay() const { return M_player_decay; }
    double playerRand() const { return M_player_rand; }
    double playerWeight() const { return M_player_weight; }
    double defaultPlayerSpeedMax() const { return M_player_speed_max; }
    double playerAccelMax() const { return M_player_accel_max; }
    double staminaMax() const { return M_stamina_max; }
    double defaultStaminaIncMax() const { return M_stamina_inc_max; }
    double recoverInit() const { return M_recover_init; }
    double recoverDecThr() const { return M_recover_dec_thr; }
    double recoverMin() const { return M_recover_min; }
    double recoverDec() const { return M_recover_dec; }
    double effortInit() const { return M_effort_init; }
    double effortDecThr() const { return M_effort_dec_thr; }
    double effortMin() const { return M_effort_min; }
    double effortDec() const { return M_effort_dec; }
    double effortIncThr() const { return M_effort_inc_thr; }
    double effortInc() const { return M_effort_inc; }
    double defaultKickRand() const { return M_kick_rand; }
    double playerRandFactorL() const { return M_player_rand_factor_l; }
    double playerRandFactorR() const { return M_player_rand_factor_r; }
    double kickRandFactorL() const { return M_kick_rand_factor_l; }
    double kickRandFactorR() const { return M_kick_rand_factor_r; }
    double ballSize() const { return M_ball_size; }
    double ballDecay() const { return M_ball_decay; }
    double ballRand() const { return M_ball_rand; }
    double ballWeight() const { return M_ball_weight; }
    double ballSpeedMax() const { return M_ball_speed_max; }
    double ballAccelMax() const { return M_ball_accel_max; }
    double defaultDashPowerRate() const { return M_dash_power_rate; }
    double kickPowerRate() const { return M_kick_power_rate; }
    double defaultKickableMargin() const { return M_kickable_margin; }
    double controlRadius() const { return M_control_radius; }
    // This limit and maxDashPower() are separate parameters that a message can set independently,
    // and the same holds for the two minimums. Do not use one pair in place of the other; for
    // dashes, normalizeDashPower() applies the limits.
    double maxPower() const { return M_max_power; }
    double minPower() const { return M_min_power; }
    double maxMoment() const { return M_max_moment; }
    double minMoment() const { return M_min_moment; }
    double maxNeckMoment() const { return M_max_neck_moment; }
    double minNeckMoment() const { return M_min_neck_moment; }
    double maxNeckAngle() const { return M_max_neck_angle; }
    double minNeckAngle() const { return M_min_neck_angle; }
    double visibleAngle() const { return M_visible_angle; }
    double visibleDistance() const { return M_visible_distance; }
    double windDir() const { return M_wind_dir; }
    double windForce() const { return M_wind_force; }
    double windAngle() const { return M_wind_angle; }
    double windRand() const { return M_wind_rand; }
    double catchAreaL() const { return M_catch_area_l; }
    double catchAreaW() const { return M_catch_area_w; }
    double catchProbability() const { return M_catch_probability; }
    double cornerKickMargin() const { return M_corner_kick_margin; }
    double offsideActiveAreaSize() const { return M_offside_active_area_size; }
    double offsideKickMargin() const { return M_offside_kick_margin; }
    double audioCutDist() const { return M_audio_cut_dist; }
    // A single step for both teams. The variants for the left and right side are read through
    // distQuantizeStepL() and distQuantizeStepR() and do not follow this value when a message
    // names it.
    double distQuantizeStep() const { return M_dist_quantize_step; }
    double landmarkDistQuantizeStep() const { return M_landmark_dist_quantize_step; }
    double slownessOnTopForLeftTeam() const { return M_slowness_on_top_for_left_team; }
    double slownessOnTopForRightTeam() const { return M_slowness_on_top_for_right_team; }
    double tackleDist() const { return M_tackle_dist; }
    double tackleBackDist() const { return M_tackle_back_dist; }
    double tackleWidth() const { return M_tackle_width; }
    double tackleExponent() const { return M_tackle_exponent; }
    double tacklePowerRate() const { return M_tackle_power_rate; }
    double stoppedBallVel() const { return M_stopped_ball_vel; }
    double keepawayLength() const { return M_keepaway_length; }
    double keepawayWidth() const { return M_keepaway_width; }
    double penDistX() const { return M_pen_dist_x; }
    double penMaxGoalieDistX() const { return M_pen_max_goalie_dist_x; }
    double ballStuckArea() const { return M_ball_stuck_area; }
    double maxTacklePower() const { return M_max_tackle_power; }
    double maxBackTacklePower() const { return M_max_back_tackle_power; }
    double playerSpeedMaxMin() const { return M_player_speed_max_min; }
    double defaultExtraStamina() const { return M_extra_stamina; }
    double staminaCapacity() const { return M_stamina_capacity; }
    double maxDashAngle() const { return M_max_dash_angle; }
    double minDashAngle() const { return M_min_dash_angle; }
    // Rounding and limiting are separate operations: discretizeDashAngle() brings a direction to
    // this step, normalizeDashAngle() keeps it between minDashAngle() and maxDashAngle().
    double dashAngleStep() const { return M_dash_angle_step; }
    double sideDashRate() const { return M_side_dash_rate; }
    double backDashRate() const { return M_back_dash_rate; }
    double maxDashPower() const { return M_max_dash_power; }
    double minDashPower() const { return M_min_dash_power; }
    double tackleRandFactor() const { return M_tackle_rand_factor; }
    double foulDetectProbability() const { return M_foul_detect_probability; }
    double foulExponent() const { return M_foul_exponent; }
    double minCatchProbability() const { return M_min_catch_probability; }
    double reliableCatchAreaL() const { return M_reliable_catch_area_l; }

    // Integer parameters
    int goalieMaxMoves() const { return M_goalie_max_moves; }
    // Nothing in these accessors tells a default from a received value. Code that depends on the
    // server's actual setting has to make sure itself that the message has been applied first.
    int coachSayCountMax() const { return M_coach_say_count_max; }
    int coachSayMsgSize() const { return M_coach_say_msg_size; }
    int clangWinSize() const { return M_clang_win_size; }
    int clangDefineWin() const { return M_clang_define_win; }
    int clangMetaWin() const { return M_clang_meta_win; }
    int clangAdviceWin() const { return M_clang_advice_win; }
    int clangInfoWin() const { return M_clang_info_win; }
    int clangMessDelay() const { return M_clang_mess_delay; }
    int clangMessPerCycle() const { return M_clang_mess_per_cycle; }
    // The value as the server states it; use actualHalfTime() for anything compared with a cycle
    // number.
    int halfTime() const { return M_half_time; }
    int simulatorStep() const { return M_simulator_step; }
    int sendStep() const { return M_send_step; }
    int recvStep() const { return M_recv_step; }
    int senseBodyStep() const { return M_sense_body_step; }
    int playerSayMsgSize() const { return M_player_say_msg_size; }
    int playerHearMax() const { return M_player_hear_max; }
    int playerHearInc() const { return M_player_hear_inc; }
    int playerHearDecay() const { return M_player_hear_decay; }
    int catchBanCycle() const { return M_catch_ban_cycle; }
    int slowDownFactor() const { return M_slow_down_factor; }
    int startGoalL() const { return M_start_goal_l; }
    int startGoalR() const { return M_start_goal_r; }
    int dropBallTime() const { return M_drop_ball_time; }
    int synchOffset() const { return M_synch_offset; }
    int synchMicroSleep() const { return M_synch_micro_sleep; }
    int pointToBan() const { return M_point_to_ban; }
    int pointToDuration() const { return M_point_to_duration; }
    int playerPort() const { return M_player_port; }
    int trainerPort() const { return M_trainer_port; }
    int onlineCoachPort() const { return M_online_coach_port; }
    int coachSendViStep() const { return M_coach_send_vi_step; }
    int gameLogVersion() const { return M_game_log_version; }
    int textLogCompression() const { return M_text_log_compression; }
    int gameLogCompression() const { return M_game_log_compression; }
    int tackleCycles() const { return M_tackle_cycles; }
    int freeformWaitPeriod() const { return M_freeform_wait_period; }
    int freeformSendPeriod() const { return M_freeform_send_period; }
    int maxGoalKicks() const { return M_max_goal_kicks; }
    int clangDelWin() const { return M_clang_del_win; }
    int clangRuleWin() const { return M_clang_rule_win; }
    int kickOffWait() const { return M_kick_off_wait; }
    int connectWait() const { return M_connect_wait; }
    int gameOverWait() const { return M_game_over_wait; }
    int keepawayStart() const { return M_keepaway_start; }
    // For the length of normal time use normalTimeCycles() rather than multiplying this by the
    // half time: it works in 64 bits, where an int product could overflow, and it covers the case
    // of a game without halves.
    int nrNormalHalfs() const { return M_nr_normal_halfs; }
    int nrExtraHalfs() const { return M_nr_extra_halfs; }
    int penBeforeSetupWait() const { return M_pen_before_setup_wait; }
    int penSetupWait() const { return M_pen_setup_wait; }
    int penReadyWait() const { return M_pen_ready_wait; }
    int penTakenWait() const { return M_pen_taken_wait; }
    int penNrKicks() const { return M_pen_nr_kicks; }
    int penMaxExtraKicks() const { return M_pen_max_extra_kicks; }
    int synchSeeOffset() const { return M_synch_see_offset; }
    int maxMonitors() const { return M_max_monitors; }
    int extraHalfTime() const { return M_extra_half_time; }
    int foulCycles() const { return M_foul_cycles; }
    int randomSeed() const { return M_random_seed; }

    // Boolean parameters
    bool teamActuatorNoise() const { return M_team_actuator_noise; }
    bool useOffside() const { return M_use_offside; }
    bool kickoffOffside() const { return M_kickoff_offside; }
    // Applies to the left team only; a client has to pick this or fullstateR() by the side it
    // plays on.
    bool fullstateL() const { return M_fullstate_l; }
    bool fullstateR() const { return M_fullstate_r; }
    bool synchMode() const { return M_synch_mode; }
    bool verboseMode() const { return M_verbose_mode; }
    bool sendComms() const { return M_send_comms; }
    bool textLogging() const { return M_text_logging; }
    bool gameLogging() const { return M_game_logging; }
    bool useTextLogFixed() const { return M_use_text_log_fixed; }
    bool useGameLogFixed() const { return M_use_game_log_fixed; }
    bool useTextLogDated() const { return M_use_text_log_dated; }
    bool useGameLogDated() const { return M_use_game_log_dated; }
    bool logTimes() const { return M_log_times; }
    bool recordMessage() const { return M_record_message; }
    bool useProfile() const { return M_use_profile; }
    bool freeKickFaults() const { return M_free_kick_faults; }
    bool backPasses() const { return M_back_passes; }
    bool properGoalKicks() const { return M_proper_goal_kicks; }
    bool autoMode() const { return M_auto_mode; }
    bool keepawayMode() const { return M_keepaway_mode; }
    bool keepawayLogging() const { return M_keepaway_logging; }
    bool keepawayLogFixed() const { return M_keepaway_log_fixed; }
    bool keepawayLogDated() const { return M_keepaway_log_dated; }
    bool penaltyShootOuts() const { return M_penalty_shoot_outs; }
    bool penRandomWinner() const { return M_pen_random_winner; }
    bool penAllowMultKicks() const { return M_pen_allow_mult_kicks; }
    bool penCoachMovesPlayers() const { return M_pen_coach_moves_players; }
    bool goldenGoal() const { return M_golden_goal; }

    // Switch parameters (an empty value means on)
    bool windNone() const { return M_wind_none; }
    // The rule about an empty value concerns the text of the message. Here the switch has already
    // become a plain bool, so callers need no special case.
    bool useWindRandom() const { return M_use_wind_random; }
    bool coachMode() const { return M_coach_mode; }
    bool coachWithRefereeMode() const { return M_coach_with_referee_mode; }
    bool useOldCoachHear() const { return M_use_old_coach_hear; }

    // Text parameters
    const std::string & replayFile() const { return M_replay_file; }
    // The text accessors return references to the members. They stay valid as long as this object,
    // but parse() may change the text behind them, and a pointer obtained from c_str() may then
    // dangle. Copy the string if the old value has to survive a message.
    const std::string & landmarkFile() const { return M_landmark_file; }
    const std::string & textLogDir() const { return M_text_log_dir; }
    const std::string & gameLogDir() const { return M_game_log_dir; }
    const std::string & textLogFixedName() const { return M_text_log_fixed_name; }
    const std::string & gameLogFixedName() const { return M_game_log_fixed_name; }
    const std::string & logDateFormat() const { return M_log_date_format; }
    const std::string & teamLStart() const { return M_team_l_start; }
    const std::string & teamRStart() const { return M_team_r_start; }
    const std::string & keepawayLogDir() const { return M_keepaway_log_dir; }
    const std::string & keepawayLogFixedName() const { return M_keepaway_log_fixed_name; }
    const std::string & moduleDir() const { return M_module_dir; }
    const std::string & coachMsgFile() const { return M_coach_msg_file; }

    // Members without a parameter name, and the derived values
    double controlRadiusWidth() const { return M_control_radius_width; }
    // Read from the stored sum and not calculated here, so it is as current as the last run of
    // setAdditionalParam().
    double defaultKickableArea() const { return M_kickable_area; }
    int lcmStep() const { return M_lcm_step; }
    double dirQuantizeStep() const { return M_dir_quantize_step; }
    double distQuantizeStepL() const { return M_dist_quantize_step_l; }
    double distQuantizeStepR() const { return M_dist_quantize_step_r; }
    double landmarkDistQuantizeStepL() const { return M_landmark_dist_quantize_step_l; }
    double landmarkDistQuantizeStepR() const { return M_landmark_dist_quantize_step_r; }
    double dirQuantizeStepL() const { return M_dir_quantize_step_l; }
    double dirQuantizeStepR() const { return M_dir_quantize_step_r; }
    double catchableArea() const { return M_catchable_area; }
    double defaultRealSpeedMax() const { return M_real_speed_max; }
    // clang-format on

    // Auxiliary computations
    //! The half time in cycles; a half time too long for an int in cycles gives the int's limit.
    int actualHalfTime() const;
    //! Cycles of normal time (every normal half); 0 when the server plays without halves. A
    //! length past any cycle saturates at the largest int64, which no cycle reaches.
    std::int64_t normalTimeCycles() const;
    // Can be static and constexpr because the pitch size is fixed: the result is 52.5, and 34.0
    // for the width below.
    static constexpr double pitchHalfLength() { return 0.5 * DEFAULT_PITCH_LENGTH; }
    static constexpr double pitchHalfWidth() { return 0.5 * DEFAULT_PITCH_WIDTH; }
    // Needs an object, unlike the pitch halves, because the goal width is a server parameter. A
    // width of 14.02 gives 7.01, the distance from the goal's centre to the inside of either post.
    double goalHalfWidth() const { return 0.5 * M_goal_width; }
    // Turns the ratio into an amount of stamina: 0.3 of a maximum of 8000 is 2400. Since the
    // product is formed on each call, it follows both parameters at once and needs no refresh
    // after a message.
    double recoverDecThrValue() const { return M_recover_dec_thr * M_stamina_max; }
    double effortDecThrValue() const { return M_effort_dec_thr * M_stamina_max; }
    // The effort has two thresholds, one for falling and one for rising. With ratios of 0.3 and
    // 0.6 and a maximum of 8000 they lie at 2400 and 4800, so stamina between the two is past
    // neither.
    double effortIncThrValue() const { return M_effort_inc_thr * M_stamina_max; }

    //! The power limited to what the server accepts.
    double normalizeDashPower(const double power) const;
    //! The direction (degrees) limited to what the server accepts.
    double normalizeDashAngle(const double dir) const;
    //! The direction rounded to the server's dash-angle step (ties to even).
    double discretizeDashAngle(const double dir) const;
    //! How effective a dash in direction dir (degrees, relative to the body) is, in (0, 1].
    double dashDirRate(const double dir) const;

private:
    // The defaults have to be in place before the derived values are calculated, as those read the
    // members. A message may leave out parameters, and these keep whatever was set here.
    void setDefaultParam();
    // Ties parameter names to members. A new parameter therefore needs more than a member and an
    // accessor: without its entry in the map, the name counts as unknown, is reported and skipped,
    // and the member stays at its default.
    void createMap();
    // Handles the list without names, where position alone decides which member takes a value. The
    // reading order is thus part of the format: one value added, dropped or swapped would shift
    // what follows into the wrong members. On failure the members already read keep their new
    // values.
    bool parseV7(const char * msg);
    // Has to run after the last change to the parameters, even when a message was read only in
    // part, because the values taken before the failure are kept. If player_size had become 0.4
    // and this were skipped, a margin of 0.7 and a ball of 0.085 would still show a kickable area
    // of 1.085 instead of 1.185.
    void setAdditionalParam();
};

} // namespace vorsk

#endif
