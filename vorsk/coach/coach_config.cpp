/*
 * Gives the coach's settings their defaults and ties each one to a named option. The constructor
 * fills the fields through setDefaultParam(); the two createParamMap-style methods of CoachConfig
 * then hand the fields' addresses to a ParamMap, so parsing writes straight into the object and an
 * option that is not given keeps its default. CoachSystemOptions does the same for the two options
 * that are needed before the settings themselves.
 */
#include <vorsk/coach/coach_config.h>

#include <vorsk/param/param_map.h>

namespace vorsk {

// Defaults are in place before a map can be bound to the fields, so no later call is needed to
// make the object usable.
CoachConfig::CoachConfig()
{
    setDefaultParam();
}

// The fields have no initializers in the class, so a number or flag left out here would hold an
// indeterminate value. A new setting needs a line here as well as its option below.
void CoachConfig::setDefaultParam()
{
    M_team_name = "VARTEN_base";
    M_coach_name = "Coach_base";
    M_version = 14.0;
    M_use_coach_name = false;

    // The units differ: the interval is in milliseconds, while both waits are in seconds.
    M_interval_msec = 50;
    M_server_wait_seconds = 5;
    M_register_wait_seconds = 30;

    M_rcssserver_host = "localhost";
    M_rcssserver_port = 6002;

    M_compression = -1;

    M_use_eye = true;
    M_hear_say = true;
    M_analyze_player_type = true;
    M_use_advise = true;
    M_use_freeform = true;
    M_use_hetero = true;

    M_use_team_graphic = false;
    M_team_graphic_file = "";
    M_max_team_graphic_per_cycle = 32;

    M_quiet = false;

    M_debug = false;
    M_log_dir = "/tmp";

    M_debug_server_connect = false;
    M_debug_server_logging = false;
    // The debug server has a host and port of its own, so changing the "host" option does not move
    // it.
    M_debug_server_host = "localhost";
    M_debug_server_port = 6032;

    M_offline_logging = false;
    // The extension includes its dot; coachLogFilePath() likewise appends its ext argument as it
    // stands, without adding one.
    M_offline_log_ext = ".ocl";
    M_offline_client_mode = false;

    M_debug_log_ext = ".log";

    // All topics start off, and each has its own option, separate from the general "debug" one.
    M_debug_system = false;
    M_debug_sensor = false;
    M_debug_world = false;
    M_debug_action = false;
    M_debug_intercept = false;
    M_debug_kick = false;
    M_debug_hold = false;
    M_debug_dribble = false;
    M_debug_pass = false;
    M_debug_cross = false;
    M_debug_shoot = false;
    M_debug_clear = false;
    M_debug_block = false;
    M_debug_mark = false;
    M_debug_positioning = false;
    M_debug_role = false;
    M_debug_plan = false;
    M_debug_team = false;
    M_debug_communication = false;
    M_debug_analyzer = false;
    M_debug_action_chain = false;

    M_precise_type_analysis = false;
}

// Each entry gives the long name, a short name that is "" where there is none, and the address of
// the field. The pointer's type has to match the setting, which is why strings, numbers and flags
// can share one list. The fields wrapped in BoolSwitch all default to false; flags that default to
// true, such as use_eye, are bound directly.
void CoachConfig::createParamMap(ParamMap & param_map)
{
    // clang-format off
    param_map.add()
        ("team_name", "t", &M_team_name)
        ("version", "v", &M_version)
        ("coach_name", "", &M_coach_name)
        ("use_coach_name", "", &M_use_coach_name)
        ("interval_msec", "", &M_interval_msec)
        ("server_wait_seconds", "", &M_server_wait_seconds)
        ("register_wait_seconds", "", &M_register_wait_seconds)
        ("host", "h", &M_rcssserver_host)
        ("port", "p", &M_rcssserver_port)
        ("compression", "", &M_compression)
        ("use_eye", "", &M_use_eye)
        ("hear_say", "", &M_hear_say)
        ("analyze_player_type", "", &M_analyze_player_type)
        ("use_advise", "", &M_use_advise)
        ("use_freeform", "", &M_use_freeform)
        ("use_hetero", "", &M_use_hetero)
        ("use_team_graphic", "", &M_use_team_graphic)
        ("team_graphic_file", "", &M_team_graphic_file)
        ("max_team_graphic_per_cycle", "", &M_max_team_graphic_per_cycle)
        ("quiet", "", BoolSwitch(&M_quiet))
        ("debug", "", BoolSwitch(&M_debug))
        ("log_dir", "", &M_log_dir)
        ("debug_server_connect", "", BoolSwitch(&M_debug_server_connect))
        ("debug_server_logging", "", BoolSwitch(&M_debug_server_logging))
        ("debug_server_host", "", &M_debug_server_host)
        ("debug_server_port", "", &M_debug_server_port)
        ("offline_logging", "", BoolSwitch(&M_offline_logging))
        ("offline_log_ext", "", &M_offline_log_ext)
        ("offline_client_mode", "", BoolSwitch(&M_offline_client_mode))
        ("debug_log_ext", "", &M_debug_log_ext)
        ("debug_system", "", BoolSwitch(&M_debug_system))
        ("debug_sensor", "", BoolSwitch(&M_debug_sensor))
        ("debug_world", "", BoolSwitch(&M_debug_world))
        ("debug_action", "", BoolSwitch(&M_debug_action))
        ("debug_intercept", "", BoolSwitch(&M_debug_intercept))
        ("debug_kick", "", BoolSwitch(&M_debug_kick))
        ("debug_hold", "", BoolSwitch(&M_debug_hold))
        ("debug_dribble", "", BoolSwitch(&M_debug_dribble))
        ("debug_pass", "", BoolSwitch(&M_debug_pass))
        ("debug_cross", "", BoolSwitch(&M_debug_cross))
        ("debug_shoot", "", BoolSwitch(&M_debug_shoot))
        ("debug_clear", "", BoolSwitch(&M_debug_clear))
        ("debug_block", "", BoolSwitch(&M_debug_block))
        ("debug_mark", "", BoolSwitch(&M_debug_mark))
        ("debug_positioning", "", BoolSwitch(&M_debug_positioning))
        ("debug_role", "", BoolSwitch(&M_debug_role))
        ("debug_plan", "", BoolSwitch(&M_debug_plan))
        ("debug_team", "", BoolSwitch(&M_debug_team))
        ("debug_communication", "", BoolSwitch(&M_debug_communication))
        ("debug_analyzer", "", BoolSwitch(&M_debug_analyzer))
        ("debug_action_chain", "", BoolSwitch(&M_debug_action_chain));
    // clang-format on
}

// Kept apart from createParamMap() so that the caller can place it in a map of its own group. A
// program that calls only the other method does not register precise_type_analysis.
void CoachConfig::createAnalysisParamMap(ParamMap & param_map)
{
    param_map.add()("precise_type_analysis", "", BoolSwitch(&M_precise_type_analysis),
        "a faster, stricter analysis of opponent types.");
}

// The map points at this object's fields, so the object has to outlive the parsing. The path has
// to be known before the configuration file can be read, hence a separate, earlier map. Note the
// hyphen in "coach-config", where the settings use underscores.
void CoachSystemOptions::createParamMap(ParamMap & param_map)
{
    param_map.add()("help", "", BoolSwitch(&help_), "print help message.")(
        "coach-config", "", &coach_config_file_, "specifies coach config file.");
}

} // namespace vorsk
