/*
 * Holds the soccer server's settings: starts them at built-in defaults, overwrites them from the
 * server's parameter message, and answers small questions computed from them, such as half length
 * in cycles or how well a dash works in a direction. Construction fills the members and then binds
 * server-side names to their addresses, so that a later message is decoded straight into them.
 * Several values are derived from others and are recomputed after the defaults and after each
 * parse. The query methods at the end read only the current members, so their answers change once
 * a message has been parsed.
 */
#include <vorsk/common/server_param.h>

#include <vorsk/common/agent_context.h>
#include <vorsk/param/param_map.h>
#include <vorsk/param/rcss_param_parser.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vorsk {

// The initializer list gives the two catch values their start at 0.0, because setDefaultParam()
// does not assign them. Like the other registered settings they can then be changed by name
// through the map.
ServerParam::ServerParam()
    : M_param_map(new ParamMap("server_param"))
    , M_min_catch_probability(0.0)
    , M_reliable_catch_area_l(0.0)
{
    setDefaultParam();
    // Registers addresses of this object's members, not copies of their values. What is parsed
    // through the map therefore lands in this very object, and the map is good only as long as the
    // object stays where it is.
    createMap();
}

// Defaulted in the source file, where ParamMap is a complete type at the point the members are
// destroyed.
ServerParam::~ServerParam() = default;

// Hands out the object owned by the process context instead of keeping a static one here. An agent
// with a context of its own can have different parameters, so code that works for a given agent
// should take them from that agent's context.
ServerParam & ServerParam::instance()
{
    return AgentContext::process().serverParam();
}

// Assigns the values that hold until the server says otherwise. A setting missing from a message
// keeps what is written here, so a wrong number stays unnoticed until a server leaves it out.
// Running it again would discard the parsed values of the members it assigns.
void ServerParam::setDefaultParam()
{
    M_goal_width = 14.02;
    M_inertia_moment = 5.0;
    M_player_size = 0.3;
    M_player_decay = 0.4;
    M_player_rand = 0.05;
    M_player_weight = 60.0;
    M_player_speed_max = 1.2;
    M_player_accel_max = 1.0;
    M_stamina_max = 4000.0;
    M_stamina_inc_max = 45.0;
    // Taken from a named constant, unlike its neighbours, so change it at the constant's
    // definition and not here.
    M_recover_init = DEFAULT_RECOVER_INIT;
    M_recover_dec_thr = 0.3;
    M_recover_min = 0.5;
    M_recover_dec = 0.002;
    M_effort_init = 1.0;
    M_effort_dec_thr = 0.3;
    M_effort_min = 0.6;
    M_effort_dec = 0.005;
    M_effort_inc_thr = 0.6;
    M_effort_inc = 0.01;
    M_kick_rand = 0.0;
    M_player_rand_factor_l = 1.0;
    M_player_rand_factor_r = 1.0;
    M_kick_rand_factor_l = 1.0;
    M_kick_rand_factor_r = 1.0;
    M_ball_size = 0.085;
    M_ball_decay = 0.94;
    M_ball_rand = 0.05;
    M_ball_weight = 0.2;
    M_ball_speed_max = 2.7;
    M_ball_accel_max = 2.7;
    M_dash_power_rate = 0.006;
    M_kick_power_rate = 0.027;
    M_kickable_margin = 0.7;
    M_control_radius = 2.0;
    M_max_power = 100.0;
    M_min_power = -100.0;
    M_max_moment = 180.0;
    M_min_moment = -180.0;
    M_max_neck_moment = 180.0;
    M_min_neck_moment = -180.0;
    M_max_neck_angle = 90.0;
    M_min_neck_angle = -90.0;
    M_visible_angle = 90.0;
    M_visible_distance = 3.0;
    M_wind_dir = 0.0;
    M_wind_force = 0.0;
    M_wind_angle = 0.0;
    M_wind_rand = 0.0;
    M_catch_area_l = 2.0;
    M_catch_area_w = 1.0;
    M_catch_probability = 1.0;
    M_corner_kick_margin = 1.0;
    M_offside_active_area_size = 2.5;
    M_offside_kick_margin = 9.15;
    M_audio_cut_dist = 50.0;
    // The server's name for this one is quantize_step, while quantize_step_l belongs to the
    // landmark step on the next line. The members ending in _l and _r further down are separate
    // settings that have no name in the map.
    M_dist_quantize_step = 0.1;
    M_landmark_dist_quantize_step = 0.01;
    M_slowness_on_top_for_left_team = 1.0;
    M_slowness_on_top_for_right_team = 1.0;
    M_tackle_dist = 2.0;
    M_tackle_back_dist = 0.5;
    M_tackle_width = 1.0;
    M_tackle_exponent = 6.0;
    M_tackle_power_rate = 0.027;
    M_stopped_ball_vel = 0.01;
    M_keepaway_length = 20.0;
    M_keepaway_width = 20.0;
    M_pen_dist_x = 42.5;
    M_pen_max_goalie_dist_x = 14.0;
    M_ball_stuck_area = 3.0;
    M_max_tackle_power = 100.0;
    M_max_back_tackle_power = 50.0;
    M_player_speed_max_min = 0.8;
    M_extra_stamina = 0.0;
    M_stamina_capacity = -1.0;
    // With both dash angle limits at zero, normalizeDashAngle() turns any direction into 0, and
    // dashDirRate() then gives 1.0. Sideways and backward directions count only after a server has
    // widened these limits.
    M_max_dash_angle = 0.0;
    M_min_dash_angle = 0.0;
    M_dash_angle_step = 180.0;
    // The rate at 90 degrees to either side; the next one is the rate at 180. dashDirRate()
    // interpolates between 1.0 straight ahead, this value and the back rate.
    M_side_dash_rate = 0.25;
    M_back_dash_rate = 0.5;
    // Kept apart from M_max_power: this limit is the one that bounds normalizeDashPower() and
    // enters the top speed in setAdditionalParam(). The old positional message carries no dash
    // power limits, so under that protocol these two stay as they were.
    M_max_dash_power = 100.0;
    M_min_dash_power = -100.0;
    M_tackle_rand_factor = 2.0;
    M_foul_detect_probability = 0.5;
    M_foul_exponent = 10.0;
    M_goalie_max_moves = 2;
    M_coach_say_count_max = 128;
    M_coach_say_msg_size = 128;
    M_clang_win_size = 300;
    M_clang_define_win = 1;
    M_clang_meta_win = 1;
    M_clang_advice_win = 1;
    M_clang_info_win = 1;
    M_clang_mess_delay = 50;
    M_clang_mess_per_cycle = 1;
    // In seconds, not cycles. actualHalfTime() and normalTimeCycles() multiply it by a fixed 10,
    // whatever M_simulator_step says, so 300 gives 3000 cycles.
    M_half_time = 300;
    M_simulator_step = 100;
    M_send_step = 150;
    M_recv_step = 10;
    M_sense_body_step = 100;
    M_player_say_msg_size = 10;
    M_player_hear_max = 1;
    M_player_hear_inc = 1;
    M_player_hear_decay = 1;
    M_catch_ban_cycle = 5;
    M_slow_down_factor = 1;
    M_start_goal_l = 0;
    M_start_goal_r = 0;
    M_drop_ball_time = 200;
    M_synch_offset = 60;
    M_synch_micro_sleep = 1;
    M_point_to_ban = 5;
    M_point_to_duration = 20;
    M_player_port = 6000;
    // The server calls this port coach_port, and the online coach's port olcoach_port; the two are
    // easily swapped when editing the map.
    M_trainer_port = 6001;
    M_online_coach_port = 6002;
    M_coach_send_vi_step = 100;
    M_game_log_version = 3;
    M_text_log_compression = 0;
    M_game_log_compression = 0;
    M_tackle_cycles = 10;
    M_freeform_wait_period = 600;
    M_freeform_send_period = 20;
    M_max_goal_kicks = 3;
    M_clang_del_win = 1;
    M_clang_rule_win = 1;
    M_kick_off_wait = 100;
    M_connect_wait = 300;
    M_game_over_wait = 100;
    M_keepaway_start = -1;
    M_nr_normal_halfs = 2;
    M_nr_extra_halfs = 2;
    M_pen_before_setup_wait = 30;
    M_pen_setup_wait = 100;
    M_pen_ready_wait = 50;
    M_pen_taken_wait = 200;
    M_pen_nr_kicks = 5;
    M_pen_max_extra_kicks = 10;
    M_synch_see_offset = 30;
    M_max_monitors = -1;
    M_extra_half_time = 100;
    M_foul_cycles = 5;
    M_random_seed = -1;
    M_team_actuator_noise = false;
    M_use_offside = true;
    // Registered as forbid_kick_off_offside, so true means that the server's flag of that name is
    // on.
    M_kickoff_offside = true;
    M_fullstate_l = false;
    M_fullstate_r = false;
    M_synch_mode = false;
    M_verbose_mode = false;
    M_send_comms = false;
    M_text_logging = true;
    M_game_logging = true;
    M_use_text_log_fixed = false;
    M_use_game_log_fixed = false;
    M_use_text_log_dated = true;
    M_use_game_log_dated = true;
    M_log_times = false;
    M_record_message = false;
    M_use_profile = false;
    M_free_kick_faults = true;
    M_back_passes = true;
    M_proper_goal_kicks = false;
    M_auto_mode = false;
    M_keepaway_mode = false;
    M_keepaway_logging = true;
    M_keepaway_log_fixed = false;
    M_keepaway_log_dated = true;
    M_penalty_shoot_outs = true;
    M_pen_random_winner = false;
    M_pen_allow_mult_kicks = true;
    M_pen_coach_moves_players = true;
    M_golden_goal = true;
    M_wind_none = false;
    M_use_wind_random = false;
    M_coach_mode = false;
    M_coach_with_referee_mode = false;
    M_use_old_coach_hear = false;
    M_replay_file = "";
    M_landmark_file = "~/.rcssserver-landmark.xml";
    M_text_log_dir = "./";
    M_game_log_dir = "./";
    M_text_log_fixed_name = "rcssserver";
    M_game_log_fixed_name = "rcssserver";
    M_log_date_format = "%Y%m%d%H%M-";
    M_team_l_start = "";
    M_team_r_start = "";
    M_keepaway_log_dir = "./";
    M_keepaway_log_fixed_name = "rcssserver";
    M_module_dir = "";
    M_coach_msg_file = "";

    // The settings of this last group have no entry in the name map. From a message they can be
    // filled only by parseV7(), which reads them by position. The first two are also derived
    // values, so setAdditionalParam() replaces whatever was assigned or read for them.
    M_control_radius_width = 1.7;
    M_kickable_area = 1.085;
    M_lcm_step = 300;
    M_dir_quantize_step = 0.1;
    M_dist_quantize_step_l = 0.1;
    M_dist_quantize_step_r = 0.1;
    M_landmark_dist_quantize_step_l = 0.01;
    M_landmark_dist_quantize_step_r = 0.01;
    M_dir_quantize_step_l = 0.1;
    M_dir_quantize_step_r = 0.1;

    // Must come last, since it computes from the members assigned above. With these defaults it
    // arrives at the same 1.7 and 1.085 for the control radius width and kickable area, and it
    // gives the catchable area and real top speed their first values.
    setAdditionalParam();
}

// Ties each name used in the server's message to the member that receives it. The names are the
// protocol's and must match it exactly; they often differ from the member, as with prand_factor_l,
// maxneckang or ckick_margin. The pointer's type (double, int, bool or string) goes with the
// entry, so changing a member's type changes how its text is read. Five flags are wrapped in
// BoolSwitch instead of being given as plain pointers. A new setting needs a default as well as an
// entry here.
void ServerParam::createMap()
{
    // clang-format off
    M_param_map->add()
        ("goal_width", "", &M_goal_width)
        ("inertia_moment", "", &M_inertia_moment)
        ("player_size", "", &M_player_size)
        ("player_decay", "", &M_player_decay)
        ("player_rand", "", &M_player_rand)
        ("player_weight", "", &M_player_weight)
        ("player_speed_max", "", &M_player_speed_max)
        ("player_accel_max", "", &M_player_accel_max)
        ("stamina_max", "", &M_stamina_max)
        ("stamina_inc_max", "", &M_stamina_inc_max)
        ("recover_init", "", &M_recover_init)
        ("recover_dec_thr", "", &M_recover_dec_thr)
        ("recover_min", "", &M_recover_min)
        ("recover_dec", "", &M_recover_dec)
        ("effort_init", "", &M_effort_init)
        ("effort_dec_thr", "", &M_effort_dec_thr)
        ("effort_min", "", &M_effort_min)
        ("effort_dec", "", &M_effort_dec)
        ("effort_inc_thr", "", &M_effort_inc_thr)
        ("effort_inc", "", &M_effort_inc)
        ("kick_rand", "", &M_kick_rand)
        ("prand_factor_l", "", &M_player_rand_factor_l)
        ("prand_factor_r", "", &M_player_rand_factor_r)
        ("kick_rand_factor_l", "", &M_kick_rand_factor_l)
        ("kick_rand_factor_r", "", &M_kick_rand_factor_r)
        ("ball_size", "", &M_ball_size)
        ("ball_decay", "", &M_ball_decay)
        ("ball_rand", "", &M_ball_rand)
        ("ball_weight", "", &M_ball_weight)
        ("ball_speed_max", "", &M_ball_speed_max)
        ("ball_accel_max", "", &M_ball_accel_max)
        ("dash_power_rate", "", &M_dash_power_rate)
        ("kick_power_rate", "", &M_kick_power_rate)
        ("kickable_margin", "", &M_kickable_margin)
        ("control_radius", "", &M_control_radius)
        ("maxpower", "", &M_max_power)
        ("minpower", "", &M_min_power)
        ("maxmoment", "", &M_max_moment)
        ("minmoment", "", &M_min_moment)
        ("maxneckmoment", "", &M_max_neck_moment)
        ("minneckmoment", "", &M_min_neck_moment)
        ("maxneckang", "", &M_max_neck_angle)
        ("minneckang", "", &M_min_neck_angle)
        ("visible_angle", "", &M_visible_angle)
        ("visible_distance", "", &M_visible_distance)
        ("wind_dir", "", &M_wind_dir)
        ("wind_force", "", &M_wind_force)
        ("wind_ang", "", &M_wind_angle)
        ("wind_rand", "", &M_wind_rand)
        ("catchable_area_l", "", &M_catch_area_l)
        ("catchable_area_w", "", &M_catch_area_w)
        ("catch_probability", "", &M_catch_probability)
        ("ckick_margin", "", &M_corner_kick_margin)
        ("offside_active_area_size", "", &M_offside_active_area_size)
        ("offside_kick_margin", "", &M_offside_kick_margin)
        ("audio_cut_dist", "", &M_audio_cut_dist)
        ("quantize_step", "", &M_dist_quantize_step)
        ("quantize_step_l", "", &M_landmark_dist_quantize_step)
        ("slowness_on_top_for_left_team", "", &M_slowness_on_top_for_left_team)
        ("slowness_on_top_for_right_team", "", &M_slowness_on_top_for_right_team)
        ("tackle_dist", "", &M_tackle_dist)
        ("tackle_back_dist", "", &M_tackle_back_dist)
        ("tackle_width", "", &M_tackle_width)
        ("tackle_exponent", "", &M_tackle_exponent)
        ("tackle_power_rate", "", &M_tackle_power_rate)
        ("stopped_ball_vel", "", &M_stopped_ball_vel)
        ("keepaway_length", "", &M_keepaway_length)
        ("keepaway_width", "", &M_keepaway_width)
        ("pen_dist_x", "", &M_pen_dist_x)
        ("pen_max_goalie_dist_x", "", &M_pen_max_goalie_dist_x)
        ("ball_stuck_area", "", &M_ball_stuck_area)
        ("max_tackle_power", "", &M_max_tackle_power)
        ("max_back_tackle_power", "", &M_max_back_tackle_power)
        ("player_speed_max_min", "", &M_player_speed_max_min)
        ("extra_stamina", "", &M_extra_stamina)
        ("stamina_capacity", "", &M_stamina_capacity)
        ("max_dash_angle", "", &M_max_dash_angle)
        ("min_dash_angle", "", &M_min_dash_angle)
        ("dash_angle_step", "", &M_dash_angle_step)
        ("side_dash_rate", "", &M_side_dash_rate)
        ("back_dash_rate", "", &M_back_dash_rate)
        ("max_dash_power", "", &M_max_dash_power)
        ("min_dash_power", "", &M_min_dash_power)
        ("tackle_rand_factor", "", &M_tackle_rand_factor)
        ("foul_detect_probability", "", &M_foul_detect_probability)
        ("foul_exponent", "", &M_foul_exponent)
        ("min_catch_probability", "", &M_min_catch_probability)
        ("reliable_catch_area_l", "", &M_reliable_catch_area_l)
        ("goalie_max_moves", "", &M_goalie_max_moves)
        ("say_coach_cnt_max", "", &M_coach_say_count_max)
        ("say_coach_msg_size", "", &M_coach_say_msg_size)
        ("clang_win_size", "", &M_clang_win_size)
        ("clang_define_win", "", &M_clang_define_win)
        ("clang_meta_win", "", &M_clang_meta_win)
        ("clang_advice_win", "", &M_clang_advice_win)
        ("clang_info_win", "", &M_clang_info_win)
        ("clang_mess_delay", "", &M_clang_mess_delay)
        ("clang_mess_per_cycle", "", &M_clang_mess_per_cycle)
        ("half_time", "", &M_half_time)
        ("simulator_step", "", &M_simulator_step)
        ("send_step", "", &M_send_step)
        ("recv_step", "", &M_recv_step)
        ("sense_body_step", "", &M_sense_body_step)
        ("say_msg_size", "", &M_player_say_msg_size)
        ("hear_max", "", &M_player_hear_max)
        ("hear_inc", "", &M_player_hear_inc)
        ("hear_decay", "", &M_player_hear_decay)
        ("catch_ban_cycle", "", &M_catch_ban_cycle)
        ("slow_down_factor", "", &M_slow_down_factor)
        ("start_goal_l", "", &M_start_goal_l)
        ("start_goal_r", "", &M_start_goal_r)
        ("drop_ball_time", "", &M_drop_ball_time)
        ("synch_offset", "", &M_synch_offset)
        ("synch_micro_sleep", "", &M_synch_micro_sleep)
        ("point_to_ban", "", &M_point_to_ban)
        ("point_to_duration", "", &M_point_to_duration)
        ("port", "", &M_player_port)
        ("coach_port", "", &M_trainer_port)
        ("olcoach_port", "", &M_online_coach_port)
        ("send_vi_step", "", &M_coach_send_vi_step)
        ("game_log_version", "", &M_game_log_version)
        ("text_log_compression", "", &M_text_log_compression)
        ("game_log_compression", "", &M_game_log_compression)
        ("tackle_cycles", "", &M_tackle_cycles)
        ("freeform_wait_period", "", &M_freeform_wait_period)
        ("freeform_send_period", "", &M_freeform_send_period)
        ("max_goal_kicks", "", &M_max_goal_kicks)
        ("clang_del_win", "", &M_clang_del_win)
        ("clang_rule_win", "", &M_clang_rule_win)
        ("kick_off_wait", "", &M_kick_off_wait)
        ("connect_wait", "", &M_connect_wait)
        ("game_over_wait", "", &M_game_over_wait)
        ("keepaway_start", "", &M_keepaway_start)
        ("nr_normal_halfs", "", &M_nr_normal_halfs)
        ("nr_extra_halfs", "", &M_nr_extra_halfs)
        ("pen_before_setup_wait", "", &M_pen_before_setup_wait)
        ("pen_setup_wait", "", &M_pen_setup_wait)
        ("pen_ready_wait", "", &M_pen_ready_wait)
        ("pen_taken_wait", "", &M_pen_taken_wait)
        ("pen_nr_kicks", "", &M_pen_nr_kicks)
        ("pen_max_extra_kicks", "", &M_pen_max_extra_kicks)
        ("synch_see_offset", "", &M_synch_see_offset)
        ("max_monitors", "", &M_max_monitors)
        ("extra_half_time", "", &M_extra_half_time)
        ("foul_cycles", "", &M_foul_cycles)
        ("random_seed", "", &M_random_seed)
        ("team_actuator_noise", "", &M_team_actuator_noise)
        ("use_offside", "", &M_use_offside)
        ("forbid_kick_off_offside", "", &M_kickoff_offside)
        ("fullstate_l", "", &M_fullstate_l)
        ("fullstate_r", "", &M_fullstate_r)
        ("synch_mode", "", &M_synch_mode)
        ("verbose", "", &M_verbose_mode)
        ("send_comms", "", &M_send_comms)
        ("text_logging", "", &M_text_logging)
        ("game_logging", "", &M_game_logging)
        ("text_log_fixed", "", &M_use_text_log_fixed)
        ("game_log_fixed", "", &M_use_game_log_fixed)
        ("text_log_dated", "", &M_use_text_log_dated)
        ("game_log_dated", "", &M_use_game_log_dated)
        ("log_times", "", &M_log_times)
        ("record_messages", "", &M_record_message)
        ("profile", "", &M_use_profile)
        ("free_kick_faults", "", &M_free_kick_faults)
        ("back_passes", "", &M_back_passes)
        ("proper_goal_kicks", "", &M_proper_goal_kicks)
        ("auto_mode", "", &M_auto_mode)
        ("keepaway", "", &M_keepaway_mode)
        ("keepaway_logging", "", &M_keepaway_logging)
        ("keepaway_log_fixed", "", &M_keepaway_log_fixed)
        ("keepaway_log_dated", "", &M_keepaway_log_dated)
        ("penalty_shoot_outs", "", &M_penalty_shoot_outs)
        ("pen_random_winner", "", &M_pen_random_winner)
        ("pen_allow_mult_kicks", "", &M_pen_allow_mult_kicks)
        ("pen_coach_moves_players", "", &M_pen_coach_moves_players)
        ("golden_goal", "", &M_golden_goal)
        ("wind_none", "", BoolSwitch(&M_wind_none))
        ("wind_random", "", BoolSwitch(&M_use_wind_random))
        ("coach", "", BoolSwitch(&M_coach_mode))
        ("coach_w_referee", "", BoolSwitch(&M_coach_with_referee_mode))
        ("old_coach_hear", "", BoolSwitch(&M_use_old_coach_hear))
        ("replay", "", &M_replay_file)
        ("landmark_file", "", &M_landmark_file)
        ("text_log_dir", "", &M_text_log_dir)
        ("game_log_dir", "", &M_game_log_dir)
        ("text_log_fixed_name", "", &M_text_log_fixed_name)
        ("game_log_fixed_name", "", &M_game_log_fixed_name)
        ("log_date_format", "", &M_log_date_format)
        ("team_l_start", "", &M_team_l_start)
        ("team_r_start", "", &M_team_r_start)
        ("keepaway_log_dir", "", &M_keepaway_log_dir)
        ("keepaway_log_fixed_name", "", &M_keepaway_log_fixed_name)
        ("module_dir", "", &M_module_dir)
        ("coach_msg_file", "", &M_coach_msg_file);
    // clang-format on
}

// Picks the decoder by protocol version: from 8.0 on the message holds names with values and goes
// through the map, while anything lower, such as 7.0, is a bare list of values read by position.
// The result is the decoder's own verdict.
bool ServerParam::parse(const char * msg, const double & version)
{
    const bool result = version >= 8.0 ? RCSSParamParser(msg).parse(*M_param_map) : parseV7(msg);
    // Runs whether or not decoding succeeded, so that the derived values agree with whatever the
    // members hold now. It has to follow the decoding: before it, the kickable area and the others
    // would still reflect the old sizes.
    setAdditionalParam();
    return result;
}

// Reads the values one after another into the members in the order listed, with no names to check
// against. Adding, dropping or swapping a single entry would shift all later values into the wrong
// members. The mix of types matters too: M_team_actuator_noise, a flag, sits between the numbers
// M_kick_rand and M_player_rand_factor_l. Settings outside this list, such as the tackle and
// penalty ones, keep their previous values. Success is asked for once, after the whole chain.
bool ServerParam::parseV7(const char * msg)
{
    // The order is the old protocol's; it is not the registration order.
    PositionalParamReader read(msg);
    // clang-format off
    read
        (M_goal_width)
        (M_inertia_moment)
        (M_player_size)
        (M_player_decay)
        (M_player_rand)
        (M_player_weight)
        (M_player_speed_max)
        (M_player_accel_max)
        (M_stamina_max)
        (M_stamina_inc_max)
        (M_recover_init)
        (M_recover_dec_thr)
        (M_recover_min)
        (M_recover_dec)
        (M_effort_init)
        (M_effort_dec_thr)
        (M_effort_min)
        (M_effort_dec)
        (M_effort_inc_thr)
        (M_effort_inc)
        (M_kick_rand)
        (M_team_actuator_noise)
        (M_player_rand_factor_l)
        (M_player_rand_factor_r)
        (M_kick_rand_factor_l)
        (M_kick_rand_factor_r)
        (M_ball_size)
        (M_ball_decay)
        (M_ball_rand)
        (M_ball_weight)
        (M_ball_speed_max)
        (M_ball_accel_max)
        (M_dash_power_rate)
        (M_kick_power_rate)
        (M_kickable_margin)
        (M_control_radius)
        (M_control_radius_width)
        (M_max_power)
        (M_min_power)
        (M_max_moment)
        (M_min_moment)
        (M_max_neck_moment)
        (M_min_neck_moment)
        (M_max_neck_angle)
        (M_min_neck_angle)
        (M_visible_angle)
        (M_visible_distance)
        (M_wind_dir)
        (M_wind_force)
        (M_wind_angle)
        (M_wind_rand)
        (M_kickable_area)
        (M_catch_area_l)
        (M_catch_area_w)
        (M_catch_probability)
        (M_goalie_max_moves)
        (M_corner_kick_margin)
        (M_offside_active_area_size)
        (M_wind_none)
        (M_use_wind_random)
        (M_coach_say_count_max)
        (M_coach_say_msg_size)
        (M_clang_win_size)
        (M_clang_define_win)
        (M_clang_meta_win)
        (M_clang_advice_win)
        (M_clang_info_win)
        (M_clang_mess_delay)
        (M_clang_mess_per_cycle)
        (M_half_time)
        (M_simulator_step)
        (M_send_step)
        (M_recv_step)
        (M_sense_body_step)
        (M_lcm_step)
        (M_player_say_msg_size)
        (M_player_hear_max)
        (M_player_hear_inc)
        (M_player_hear_decay)
        (M_catch_ban_cycle)
        (M_slow_down_factor)
        (M_use_offside)
        (M_kickoff_offside)
        (M_offside_kick_margin)
        (M_audio_cut_dist)
        (M_dist_quantize_step)
        (M_landmark_dist_quantize_step)
        (M_dir_quantize_step)
        (M_dist_quantize_step_l)
        (M_dist_quantize_step_r)
        (M_landmark_dist_quantize_step_l)
        (M_landmark_dist_quantize_step_r)
        (M_dir_quantize_step_l)
        (M_dir_quantize_step_r)
        (M_coach_mode)
        (M_coach_with_referee_mode)
        (M_use_old_coach_hear)
        (M_coach_send_vi_step)
        (M_start_goal_l)
        (M_start_goal_r)
        (M_fullstate_l)
        (M_fullstate_r)
        (M_drop_ball_time);
    // clang-format on
    return read.ok();
}

// Recomputes the values that follow from other settings. Any code that changes one of the inputs
// must call this afterwards, or the derived members go stale. None of the four results feeds
// another, so their order is free.
void ServerParam::setAdditionalParam()
{
    // The distance between the two centres at which the ball can still be kicked: the margin is
    // counted from edge to edge, so both radii are added. By default 0.7 + 0.085 + 0.3 = 1.085.
    M_kickable_area = M_kickable_margin + M_ball_size + M_player_size;
    // The distance from the goalie to a far corner of the catch rectangle, which reaches the full
    // length ahead but only half the width to each side. By default the square root of 2.0 squared
    // plus 0.5 squared, about 2.06.
    M_catchable_area = std::sqrt(std::pow(M_catch_area_l, 2) + std::pow(0.5 * M_catch_area_w, 2));
    M_control_radius_width = M_control_radius - M_player_size;
    // A player dashing at full power gains the same acceleration every cycle and keeps only the
    // decay share of the old speed, so the speed settles at acceleration / (1 - decay). By default
    // 100 * 0.006 * 1.0 / (1 - 0.4) = 1.0, which is below the permitted 1.2 and is therefore the
    // real limit. A decay of exactly 1 makes the quotient infinite for a positive acceleration,
    // and the permitted maximum wins.
    M_real_speed_max = std::min(M_player_speed_max,
        M_max_dash_power * M_dash_power_rate * M_effort_init / (1.0 - M_player_decay));
}

// The length of one half in cycles, ten for each second: 300 gives 3000. A negative setting is not
// turned into zero here, so -1 gives -10, whereas normalTimeCycles() returns 0 for it.
int ServerParam::actualHalfTime() const
{
    // Widened before multiplying, because the product of an int and 10 can exceed an int, and
    // signed overflow is undefined.
    const std::int64_t cycles = static_cast<std::int64_t>(M_half_time) * 10;
    // A setting of 300000000 would need 3000000000 cycles and comes back as the largest int
    // instead. The template argument is spelled out because the limits are ints while cycles is 64
    // bits wide, and std::clamp could not deduce a single type from them.
    return static_cast<int>(std::clamp<std::int64_t>(
        cycles, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The cycles of all normal halves together, without extra time: 300 seconds and 2 halves give
// 6000. The result is 64 bits wide and is not cut to the range of an int, so callers must not
// narrow it unchecked.
std::int64_t ServerParam::normalTimeCycles() const
{
    // A half length or count of zero or less means no normal time at all. It also keeps two
    // negative settings from multiplying into a positive length, and leaves only positive factors
    // for the overflow case below.
    if (M_half_time <= 0 || M_nr_normal_halfs <= 0) {
        return 0;
    }
    // Two ints multiply within 64 bits; the seconds-to-cycles factor may not.
    std::int64_t cycles = 0;
    // The builtin multiplies and returns true when the exact product does not fit the target. Two
    // largest ints give about 4.6e18, which still fits, but ten times that does not.
    if (__builtin_mul_overflow(
            static_cast<std::int64_t>(M_half_time) * M_nr_normal_halfs, 10, &cycles)) {
        // Saturates at the top: both factors are positive here, so an overflow can only be
        // upwards, and a comparison with a cycle count still comes out the right way round.
        return std::numeric_limits<std::int64_t>::max();
    }
    return cycles;
}

// Limits a dash power to the server's range, by default -100 to 100, so 150 becomes 100. Negative
// powers are legal and keep their sign. Should the limits ever be crossed, the minimum wins,
// because it is applied last.
double ServerParam::normalizeDashPower(const double power) const
{
    return std::max(M_min_dash_power, std::min(M_max_dash_power, power));
}

// Limits a direction in degrees to the allowed range. It does not wrap around: with limits of -180
// and 180, an input of 270 becomes 180, not -90, so callers should pass an angle that is already
// normalized.
double ServerParam::normalizeDashAngle(const double dir) const
{
    return std::max(M_min_dash_angle, std::min(M_max_dash_angle, dir));
}

// Rounds a direction to the nearest multiple of the server's angle step. With a step of 45, 100
// becomes 90 and -30 becomes -45. The limits are not applied here, which is why dashDirRate()
// clamps the direction first.
double ServerParam::discretizeDashAngle(const double dir) const
{
    // A step of zero, or a negative one, means no rounding; the test also avoids a division by
    // zero.
    if (M_dash_angle_step < 1.0e-10) {
        return dir;
    }
    // In the usual rounding mode std::rint sends ties to the even multiple, so with a step of 180
    // a direction of exactly 90 becomes 0, while 100 becomes 180.
    return std::rint(dir / M_dash_angle_step) * M_dash_angle_step;
}

// Tells which share of a dash's effect is left in a given direction, for the direction the server
// would really use after limiting and rounding it. The result lies between 1.0e-5 and 1.0.
double ServerParam::dashDirRate(const double dir) const
{
    // The sign is dropped because left and right are equally effective; only the angle away from
    // straight ahead matters.
    const double a = std::fabs(discretizeDashAngle(normalizeDashAngle(dir)));
    // Two straight lines that meet at the side rate at 90 degrees. With rates of 0.25 and 0.5, 0
    // gives 1.0, 45 gives 0.625, 90 gives 0.25, 135 gives 0.375 and 180 gives 0.5. Straight back
    // is thus better than sideways, and the rate does not simply fall with the angle.
    const double r = a > 90.0
        ? M_back_dash_rate - (M_back_dash_rate - M_side_dash_rate) * (1.0 - (a - 90.0) / 90.0)
        : M_side_dash_rate + (1.0 - M_side_dash_rate) * (1.0 - a / 90.0);
    // The lower bound keeps the rate positive even if the server sets a side or back rate of zero,
    // so dividing by it stays possible. The upper bound stops a configured rate above 1 from
    // making a dash stronger than one straight ahead.
    return r > 1.0e-5 ? std::min(r, 1.0) : 1.0e-5;
}

} // namespace vorsk
