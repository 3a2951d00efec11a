/*
 * Holds the set of player parameters and fills it from a server message. Construction gives each
 * member its default and then binds the members to their protocol names in the option map. parse()
 * picks the reader by protocol version, by name through that map or by position, and finally
 * bounds the two counts that size lists elsewhere. Values a message does not mention keep what
 * they had, so a second message changes the set rather than starting from the defaults.
 */
#include <vorsk/common/player_param.h>

#include <vorsk/common/agent_context.h>
#include <vorsk/param/param_map.h>
#include <vorsk/param/rcss_param_parser.h>
#include <vorsk/reporter.h>

namespace vorsk {

namespace {

// Caps an int that came from a message and reports it. The bound itself is allowed: with a bound
// of 65535, a value of 65535 passes silently and 70000 becomes 65535. There is no lower bound, so
// zero and negative values pass unchanged.
void lowerTo(const int bound, const char * name, const char * why, int * value)
{
    if (*value <= bound) {
        return;
    }
    // The report must come before the assignment, since it prints the value as it was received.
    processReport("player_param", Severity::ERROR) << "player_param: " << name << ' ' << *value
                                                   << " is " << why << "; " << bound << " is used";
    *value = bound;
}

} // namespace

// createMap() hands the addresses of this object's members to the map, so the object must stay
// where it was built; the deleted copy operations ensure that.
PlayerParam::PlayerParam()
    : M_param_map(new ParamMap("player_param"))
{
    setDefaultParam();
    createMap();
}

// Defined here because the header only forward-declares ParamMap, and the unique_ptr needs the
// complete type to delete it.
PlayerParam::~PlayerParam() = default;

PlayerParam & PlayerParam::instance()
{
    return AgentContext::process().playerParam();
}

// The members have no initializers in the class, so a new parameter needs a line here or it holds
// an indeterminate value until a message sets it.
void PlayerParam::setDefaultParam()
{
    M_player_types = DEFAULT_PLAYER_TYPES;
    M_subs_max = DEFAULT_SUBS_MAX;
    M_pt_max = DEFAULT_PT_MAX;
    M_allow_mult_default_type = DEFAULT_ALLOW_MULT_DEFAULT_TYPE;

    M_player_speed_max_delta_min = DEFAULT_PLAYER_SPEED_MAX_DELTA_MIN;
    M_player_speed_max_delta_max = DEFAULT_PLAYER_SPEED_MAX_DELTA_MAX;
    M_stamina_inc_max_delta_factor = DEFAULT_STAMINA_INC_MAX_DELTA_FACTOR;
    M_player_decay_delta_min = DEFAULT_PLAYER_DECAY_DELTA_MIN;
    M_player_decay_delta_max = DEFAULT_PLAYER_DECAY_DELTA_MAX;
    M_inertia_moment_delta_factor = DEFAULT_INERTIA_MOMENT_DELTA_FACTOR;
    M_dash_power_rate_delta_min = DEFAULT_DASH_POWER_RATE_DELTA_MIN;
    M_dash_power_rate_delta_max = DEFAULT_DASH_POWER_RATE_DELTA_MAX;
    M_player_size_delta_factor = DEFAULT_PLAYER_SIZE_DELTA_FACTOR;
    M_kickable_margin_delta_min = DEFAULT_KICKABLE_MARGIN_DELTA_MIN;
    M_kickable_margin_delta_max = DEFAULT_KICKABLE_MARGIN_DELTA_MAX;
    M_kick_rand_delta_factor = DEFAULT_KICK_RAND_DELTA_FACTOR;
    M_extra_stamina_delta_min = DEFAULT_EXTRA_STAMINA_DELTA_MIN;
    M_extra_stamina_delta_max = DEFAULT_EXTRA_STAMINA_DELTA_MAX;
    M_effort_max_delta_factor = DEFAULT_EFFORT_MAX_DELTA_FACTOR;
    M_effort_min_delta_factor = DEFAULT_EFFORT_MIN_DELTA_FACTOR;

    M_random_seed = DEFAULT_RANDOM_SEED;

    M_new_dash_power_rate_delta_min = DEFAULT_NEW_DASH_POWER_RATE_DELTA_MIN;
    M_new_dash_power_rate_delta_max = DEFAULT_NEW_DASH_POWER_RATE_DELTA_MAX;
    M_new_stamina_inc_max_delta_factor = DEFAULT_NEW_STAMINA_INC_MAX_DELTA_FACTOR;
    M_kick_power_rate_delta_min = DEFAULT_KICK_POWER_RATE_DELTA_MIN;
    M_kick_power_rate_delta_max = DEFAULT_KICK_POWER_RATE_DELTA_MAX;
    M_foul_detect_probability_delta_factor = DEFAULT_FOUL_DETECT_PROBABILITY_DELTA_FACTOR;
    M_catchable_area_l_stretch_min = DEFAULT_CATCHABLE_AREA_L_STRETCH_MIN;
    M_catchable_area_l_stretch_max = DEFAULT_CATCHABLE_AREA_L_STRETCH_MAX;
}

// The strings are the names looked up in a message from protocol 8 on, so they must match the
// server's spelling. A parameter added to the class but not here would be treated as an unknown
// name.
void PlayerParam::createMap()
{
    // clang-format off
    M_param_map->add()
        ("player_types", "", &M_player_types)
        ("subs_max", "", &M_subs_max)
        ("pt_max", "", &M_pt_max)
        ("allow_mult_default_type", "", &M_allow_mult_default_type)
        ("player_speed_max_delta_min", "", &M_player_speed_max_delta_min)
        ("player_speed_max_delta_max", "", &M_player_speed_max_delta_max)
        ("stamina_inc_max_delta_factor", "", &M_stamina_inc_max_delta_factor)
        ("player_decay_delta_min", "", &M_player_decay_delta_min)
        ("player_decay_delta_max", "", &M_player_decay_delta_max)
        ("inertia_moment_delta_factor", "", &M_inertia_moment_delta_factor)
        ("dash_power_rate_delta_min", "", &M_dash_power_rate_delta_min)
        ("dash_power_rate_delta_max", "", &M_dash_power_rate_delta_max)
        ("player_size_delta_factor", "", &M_player_size_delta_factor)
        ("kickable_margin_delta_min", "", &M_kickable_margin_delta_min)
        ("kickable_margin_delta_max", "", &M_kickable_margin_delta_max)
        ("kick_rand_delta_factor", "", &M_kick_rand_delta_factor)
        ("extra_stamina_delta_min", "", &M_extra_stamina_delta_min)
        ("extra_stamina_delta_max", "", &M_extra_stamina_delta_max)
        ("effort_max_delta_factor", "", &M_effort_max_delta_factor)
        ("effort_min_delta_factor", "", &M_effort_min_delta_factor)
        ("random_seed", "", &M_random_seed)
        ("new_dash_power_rate_delta_min", "", &M_new_dash_power_rate_delta_min)
        ("new_dash_power_rate_delta_max", "", &M_new_dash_power_rate_delta_max)
        ("new_stamina_inc_max_delta_factor", "", &M_new_stamina_inc_max_delta_factor)
        ("kick_power_rate_delta_min", "", &M_kick_power_rate_delta_min)
        ("kick_power_rate_delta_max", "", &M_kick_power_rate_delta_max)
        ("foul_detect_probability_delta_factor", "", &M_foul_detect_probability_delta_factor)
        ("catchable_area_l_stretch_min", "", &M_catchable_area_l_stretch_min)
        ("catchable_area_l_stretch_max", "", &M_catchable_area_l_stretch_max);
    // clang-format on
}

bool PlayerParam::parse(const char * msg, const double & version)
{
    // Version 8.0 itself already uses the named form.
    const bool ok = (version >= 8.0 ? RCSSParamParser(msg).parse(*M_param_map) : parseV7(msg));
    // Runs even after a failed parse: the positional form keeps the values read before the
    // failure, so an excessive count may already be stored.
    boundCounts();
    return ok;
}

// Bounds from above only. A negative player_types stays as it is, and PlayerTypeSet::insert()
// treats it as 0.
void PlayerParam::boundCounts()
{
    // Lists hold one entry per type and use: a hostile count would exhaust the memory.
    lowerTo(MAX_PT_MAX, "pt_max", "more than any team can use", &M_pt_max);
    lowerTo(MAX_PLAYER_TYPES, "player_types", "more than a server can announce", &M_player_types);
}

// The values carry no names here, so swapping two lines would put numbers into the wrong members
// without an error. allow_mult_default_type, random_seed and the parameters after it are not in
// this list and keep their current values.
bool PlayerParam::parseV7(const char * msg)
{
    // The order is the old protocol's: the counts, then the ranges up to the effort factors.
    PositionalParamReader read(msg);
    // clang-format off
    read
        (M_player_types)
        (M_subs_max)
        (M_pt_max)
        (M_player_speed_max_delta_min)
        (M_player_speed_max_delta_max)
        (M_stamina_inc_max_delta_factor)
        (M_player_decay_delta_min)
        (M_player_decay_delta_max)
        (M_inertia_moment_delta_factor)
        (M_dash_power_rate_delta_min)
        (M_dash_power_rate_delta_max)
        (M_player_size_delta_factor)
        (M_kickable_margin_delta_min)
        (M_kickable_margin_delta_max)
        (M_kick_rand_delta_factor)
        (M_extra_stamina_delta_min)
        (M_extra_stamina_delta_max)
        (M_effort_max_delta_factor)
        (M_effort_min_delta_factor);
    // clang-format on
    return read.ok();
}

} // namespace vorsk
