#include <vorsk/common/player_type.h>

#include <vorsk/common/agent_context.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/server_param.h>
#include <vorsk/common/stamina_model.h>
#include <vorsk/geom/angle_deg.h>
#include <vorsk/geom/vector_2d.h>
#include <vorsk/message_cursor.h>
#include <vorsk/param/rcss_param_parser.h>
#include <vorsk/reporter.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace vorsk {

namespace {

//! A double count of cycles as an int; what does not fit means "never".
int toCycles(const double cycles)
{
    // Converting a double outside the int range is undefined, so NaN, infinities and huge values
    // of either sign are caught first and become the largest int.
    if (!std::isfinite(cycles) || cycles >= static_cast<double>(std::numeric_limits<int>::max())
        || cycles <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(cycles);
}

} // namespace

PlayerType::PlayerType(const ServerParam & server_param)
    : M_server_param(&server_param)
{
    setDefaultParam();
    // setDefaultParam() leaves the id at -1, which PlayerTypeSet::insert() refuses; the default
    // type is type 0.
    M_id = 0;
    initAdditionalParams();
}

PlayerType::PlayerType(const ServerParam & server_param, const char * msg, const double & version)
    : M_server_param(&server_param)
{
    setDefaultParam();
    if (version >= 8.0) {
        parseV8(msg ? msg : "");
    } else {
        parseV7(msg);
    }
    // Must follow the parsing, since the derived values depend on what was read. It also runs
    // after a parse that stopped early, so the tables match whatever values the type ended up
    // with.
    initAdditionalParams();
}

PlayerType::PlayerType()
    : PlayerType(AgentContext::process().serverParam())
{
}

PlayerType::PlayerType(const char * msg, const double & version)
    : PlayerType(AgentContext::process().serverParam(), msg, version)
{
}

// Gives the values that stand when a message omits them. The id of -1 marks a type whose head has
// not been read, and a stretch of 1.0 means no stretch of the catch area.
void PlayerType::setDefaultParam()
{
    const ServerParam & sp = *M_server_param;
    M_id = -1;
    M_player_speed_max = sp.defaultPlayerSpeedMax();
    M_stamina_inc_max = sp.defaultStaminaIncMax();
    M_player_decay = sp.defaultPlayerDecay();
    M_inertia_moment = sp.defaultInertiaMoment();
    M_dash_power_rate = sp.defaultDashPowerRate();
    M_player_size = sp.defaultPlayerSize();
    M_kickable_margin = sp.defaultKickableMargin();
    M_kick_rand = sp.defaultKickRand();
    M_extra_stamina = sp.defaultExtraStamina();
    M_effort_max = sp.effortInit();
    M_effort_min = sp.effortMin();
    M_kick_power_rate = sp.kickPowerRate();
    M_foul_detect_probability = sp.foulDetectProbability();
    M_catchable_area_l_stretch = 1.0;
}

// Reads the named form, such as "(player_type (id 1)(player_decay 0.4))". Reading stops at the
// first broken pair or unknown name: pairs before it are kept, later ones stay at their defaults,
// and the id remains valid.
void PlayerType::parseV8(const char * msg)
{
    // Names longer than 63 characters cannot be ours, and make the pair unreadable.
    constexpr std::size_t MAX_NAME = 63;
    MessageCursor in(msg);
    int id = -1;
    // The id goes into a local first, so an unreadable or negative one leaves M_id at -1.
    if (!in.pattern(" ( player_type ( ") || in.token(MAX_NAME).empty() || !in.integer(&id)
        || !in.pattern(" ) ") || id < 0) {
        processReport("player_type", Severity::ERROR) << "PlayerType id read error. " << msg;
        return;
    }
    M_id = id;

    struct Field {
        const char * name;
        double * value;
    };
    const Field fields[] = {
        { "player_speed_max", &M_player_speed_max },
        { "stamina_inc_max", &M_stamina_inc_max },
        { "player_decay", &M_player_decay },
        { "inertia_moment", &M_inertia_moment },
        { "dash_power_rate", &M_dash_power_rate },
        { "player_size", &M_player_size },
        { "kickable_margin", &M_kickable_margin },
        { "kick_rand", &M_kick_rand },
        { "extra_stamina", &M_extra_stamina },
        { "effort_max", &M_effort_max },
        { "effort_min", &M_effort_min },
        { "kick_power_rate", &M_kick_power_rate },
        { "foul_detect_probability", &M_foul_detect_probability },
        { "catchable_area_l_stretch", &M_catchable_area_l_stretch },
    };

    while (!in.atEnd() && in.peek() != ')') {
        // A copy of the position before the pair, because the cursor moves while reading and the
        // report should show the pair from its start.
        const MessageCursor pair = in;
        std::string_view name;
        double value = 0.0;
        if (!in.pattern(" ( ") || (name = in.token(MAX_NAME)).empty() || !in.scannedNumber(&value)
            || !in.pattern(" ) ")) {
            processReport("player_type", Severity::ERROR)
                << "PlayerType parameter read error: " << pair.rest();
            return;
        }

        const Field * f = std::find_if(
            std::begin(fields), std::end(fields), [&](const Field & x) { return name == x.name; });
        if (f == std::end(fields)) {
            processReport("player_type", Severity::ERROR)
                << "player_type: param name error " << in.rest();
            return;
        }
        *f->value = value;
    }
}

void PlayerType::parseV7(const char * msg)
{
    // The old form lists the id and eleven values; kick power rate, foul detection and
    // the catch-area stretch did not exist yet.
    PositionalParamReader read(msg);
    // clang-format off
    read
        (M_id)
        (M_player_speed_max)
        (M_stamina_inc_max)
        (M_player_decay)
        (M_inertia_moment)
        (M_dash_power_rate)
        (M_player_size)
        (M_kickable_margin)
        (M_kick_rand)
        (M_extra_stamina)
        (M_effort_max)
        (M_effort_min);
    // clang-format on
}

// The length by which the catch area may grow or shrink: a stretch of 1.3 on a length of 1.2 gives
// 0.36.
double PlayerType::catchStretchLength() const
{
    return (M_catchable_area_l_stretch - 1.0) * M_server_param->catchAreaL();
}

// Derives what the queries use from the base values, so it has to run again if one of those
// changes. simulateDashes() comes last because it compares speeds with M_real_speed_max.
void PlayerType::initAdditionalParams()
{
    const ServerParam & sp = *M_server_param;

    M_kickable_area = M_player_size + M_kickable_margin + sp.ballSize();

    const double l = sp.catchAreaL();
    const double half_w = 0.5 * sp.catchAreaW();
    const double s = catchStretchLength();
    // Both distances are diagonals to a front corner of the catch area, at its shortest and
    // longest. With length 1.2, width 1.0 and stretch 0.36 they are about 0.98 and 1.64.
    M_reliable_catchable_dist = std::sqrt(std::pow(l - s, 2) + std::pow(half_w, 2));
    M_max_catchable_dist = std::sqrt(std::pow(l + s, 2) + std::pow(half_w, 2));

    const double accel = sp.maxDashPower() * M_dash_power_rate * M_effort_max;
    // Under a constant acceleration the speed settles where decay takes away what a dash adds, at
    // accel / (1 - decay). With accel 0.6 and decay 0.4 that is 1.0, so a player_speed_max of 1.05
    // is never reached.
    M_real_speed_max = std::min(M_player_speed_max, accel / (1.0 - M_player_decay));
    M_player_speed_max2 = M_player_speed_max * M_player_speed_max;
    M_real_speed_max2 = M_real_speed_max * M_real_speed_max;

    simulateDashes();
}

// Simulates dashes at full power from rest; entry n - 1 of the table is the distance covered after
// n cycles. With accel 0.6 and decay 0.4 the speeds are 0.6, 0.84, 0.936 and the entries 0.6,
// 1.44, 2.376.
void PlayerType::simulateDashes()
{
    const ServerParam & sp = *M_server_param;

    double accel = sp.maxDashPower() * M_dash_power_rate * M_effort_max;
    double dash_power = sp.maxDashPower();
    double speed = 0.0;
    double distance = 0.0;

    // Stays -1 when stamina or the table size ends the loop before top speed; comparableCycles()
    // relies on that.
    M_cycles_to_reach_max_speed = -1;
    M_dash_distance_table.clear();
    M_dash_distance_table.reserve(MAX_DASH_TABLE_SIZE);

    StaminaModel stamina;
    stamina.init(*this);

    for (int n = 1; n <= MAX_DASH_TABLE_SIZE; ++n) {
        // The last dash before the limit only needs to make up the difference, and so do
        // all that follow.
        if (speed + accel > M_player_speed_max) {
            // With a limit of 0.9 in that example, the third dash adds only 0.564 and later ones
            // 0.54, which is what decay takes from 0.9. The power is worked out from the current
            // effort, so the stamina model is charged for the smaller dash.
            accel = M_player_speed_max - speed;
            dash_power
                = std::min(sp.maxDashPower(), accel / (M_dash_power_rate * stamina.effort()));
        }

        speed += accel;
        distance += speed;
        M_dash_distance_table.push_back(distance);

        // The speed only approaches its limit, hence the tolerance of 0.01.
        if (M_cycles_to_reach_max_speed < 0 && speed >= M_real_speed_max - 0.01) {
            M_cycles_to_reach_max_speed = n;
        }

        stamina.simulateDash(*this, dash_power);
        // Checked after the distance is stored, so the dash that used up the stamina still counts
        // and the table may end early.
        if (stamina.stamina() <= 0.0) {
            break;
        }
        speed *= M_player_decay;
    }
}

// Each cycle decay removes (1 - decay) of the speed, and the dash must restore it. With decay 0.4,
// maximum 1.05, rate 0.006 and effort 1.0 that takes 105, which is cut to a maximum power of 100.
double PlayerType::getDashPowerToKeepMaxSpeed(const double effort) const
{
    return std::min(M_server_param->maxDashPower(),
        (1.0 - M_player_decay) * M_player_speed_max / (effort * M_dash_power_rate));
}

// Negative when the player regains more in a cycle than the dash costs.
double PlayerType::getOneStepStaminaComsumption() const
{
    return getDashPowerToKeepMaxSpeed() - M_stamina_inc_max;
}

double PlayerType::reliableCatchableDist() const
{
    // If a catch can fail even close by, no distance counts as reliable.
    return M_server_param->catchProbability() < 1.0 ? 0.0 : M_reliable_catchable_dist;
}

// The inverse of getCatchProbability(): the distance up to which a catch succeeds with at least
// prob. A prob above 1 is reported and treated as certainty, a negative one is reported and gives
// the largest distance.
double PlayerType::reliableCatchableDist(const double prob) const
{
    if (prob > 1.0) {
        processReport("player_type", Severity::ERROR)
            << "internal error at PlayerType::reliableCatchableDist(): "
            << "probability " << prob << " too big";
        return reliableCatchableDist();
    }
    if (prob < 0.0) {
        processReport("player_type", Severity::ERROR)
            << "internal error at PlayerType::reliableCatchableDist(): "
            << "probability " << prob << " too small";
        return M_max_catchable_dist;
    }

    const ServerParam & sp = *M_server_param;
    const double catch_prob = sp.catchProbability();
    // A server that never lets a catch succeed leaves no distance reliable.
    if (catch_prob <= 0.0 || prob / catch_prob > 1.0) {
        return 0.0;
    }

    const double l = sp.catchAreaL();
    const double s = catchStretchLength();
    // Runs from l - s at the full catch probability to l + s at 0. With l 1.2, s 0.36, a catch
    // probability of 1.0 and prob 0.5, x is 1.2.
    const double x = (l - s) + 2.0 * s * (1.0 - prob / catch_prob);
    return std::sqrt(x * x + std::pow(0.5 * sp.catchAreaW(), 2));
}

double PlayerType::getCatchProbability(const double dist) const
{
    const ServerParam & sp = *M_server_param;
    if (dist < M_reliable_catchable_dist) {
        // A negative distance is reported but still answered as a close one.
        if (dist < 0.0) {
            processReport("player_type", Severity::ERROR)
                << "internal error at PlayerType::getCatchProbability(dist): "
                << "negative distance " << dist;
        }
        return sp.catchProbability();
    }
    if (dist > M_max_catchable_dist) {
        return 0.0;
    }

    // Without a stretch the reliable and the largest distance coincide: certain there.
    const double s = catchStretchLength();
    // Also keeps the division by 2 * s below from dividing by zero.
    if (s <= 0.0) {
        return sp.catchProbability();
    }
    // Turns the diagonal back into a length along the catch area. dist is at least the reliable
    // distance here, so the root's argument is not negative. The probability then falls linearly,
    // to half the server's value at x = catchAreaL().
    const double x = std::sqrt(dist * dist - std::pow(0.5 * sp.catchAreaW(), 2));
    return (1.0 - (x - (sp.catchAreaL() - s)) / (2.0 * s)) * sp.catchProbability();
}

int PlayerType::cyclesToReachDistance(const double dist) const
{
    if (dist <= 0.001) {
        return 0;
    }
    const auto it = std::find_if(M_dash_distance_table.begin(), M_dash_distance_table.end(),
        [dist](const double d) { return d >= dist - 0.001; });
    // Entry 0 is the distance after one dash, hence the + 1: with entries 0.6 and 1.44, a distance
    // of 1.0 takes 2 cycles.
    if (it != M_dash_distance_table.end()) {
        return static_cast<int>(it - M_dash_distance_table.begin()) + 1;
    }

    // Beyond the table the player keeps running at its top speed.
    const double last = M_dash_distance_table.empty() ? 0.0 : M_dash_distance_table.back();
    // A table of 50 entries ending at 48.0, with a top speed of 1.0, gives 50 + 3 = 53 cycles for
    // a distance of 50.5.
    return toCycles(M_dash_distance_table.size() + std::ceil((dist - last) / M_real_speed_max));
}

// Solves accel * (1 - decay^n) / (1 - decay) >= speed_max - 0.01 for n, leaving stamina out of
// account. Accel 0.6 and decay 0.4 give 6. Without the 0.01 the logarithm's argument would reach 0
// when accel sets the limit. Zero power yields an infinite result, which toCycles() turns into
// "never".
int PlayerType::cyclesToReachMaxSpeed(const double dash_power) const
{
    const double accel = std::fabs(dash_power) * M_dash_power_rate * M_effort_max;
    const double decay = M_player_decay;
    const double speed_max = std::min(M_player_speed_max, accel / (1.0 - decay));
    return toCycles(
        std::ceil(std::log(1.0 - (speed_max - 0.01) * (1.0 - decay) / accel) / std::log(decay)));
}

int PlayerType::getMaxDashCyclesSavingRecovery(
    const double dash_power, const double stamina, const double recovery) const
{
    const ServerParam & sp = *M_server_param;
    // A negative power, a dash backwards, costs twice its size in stamina.
    const double used = dash_power > 0.0 ? dash_power : -2.0 * dash_power;
    // One dash is set aside up front, because stamina must stay above the threshold right after a
    // dash, before any is regained. With stamina 8000, threshold 2000, power 100 and 45 regained
    // per cycle, 5899 / 55 gives 107 dashes.
    const double available = stamina - sp.recoverDecThrValue() - 1.0 - used;
    if (available < 0.0) {
        return 0;
    }
    // When the regained stamina covers every dash, recovery is never at risk.
    const double net = used - M_stamina_inc_max * recovery;
    if (net <= 0.0) {
        return std::numeric_limits<int>::max();
    }
    return toCycles(std::floor(available / net));
}

// The full rate applies to a ball touching the player straight ahead. Direction and distance each
// take off up to a quarter within the kickable area, so a ball directly behind at its edge gets
// half.
double PlayerType::kickRate(const double ball_dist, const double dir_diff) const
{
    const ServerParam & sp = *M_server_param;
    return M_kick_power_rate
        * (1.0 - 0.25 * std::fabs(dir_diff) / 180.0
            - 0.25 * (ball_dist - sp.ballSize() - M_player_size) / M_kickable_margin);
}

double PlayerType::dashRate(const double effort, const double rel_dir) const
{
    return dashRate(effort) * M_server_param->dashDirRate(rel_dir);
}

bool PlayerType::normalizeAccel(
    const Vector2D & velocity, const AngleDeg & accel_angle, double * accel_mag) const
{
    const Vector2D accel = Vector2D::polar2vector(*accel_mag, accel_angle);
    // The small tolerance keeps rounding from counting as excess when the speed is just at the
    // limit.
    if ((velocity + accel).r2() <= M_player_speed_max2 + 0.0001) {
        return false;
    }

    // In the frame of the acceleration: u along it, v across it.
    const Vector2D rel = velocity.rotatedVector(-accel_angle.degree());
    *accel_mag = std::sqrt(std::max(0.0, M_player_speed_max2 - rel.y * rel.y)) - rel.x;
    return true;
}

bool PlayerType::normalizeAccel(const Vector2D & velocity, Vector2D * accel) const
{
    if ((velocity + *accel).r2() <= M_player_speed_max2 + 0.0001) {
        return false;
    }

    const double mag = accel->r();
    // A vector this short has no usable direction, so it is left as it is; the result still tells
    // that the limit is exceeded.
    if (mag >= 1.0e-6) {
        double new_mag = mag;
        normalizeAccel(velocity, accel->th(), &new_mag);
        accel->setLength(new_mag);
    }
    return true;
}

// Writes the named form that parseV8() reads, with the stream's default of six significant digits,
// so reading it back may round values.
std::string PlayerType::toStr() const
{
    std::ostringstream os;
    os << "(player_type "
       << "(id " << M_id << ")"
       << "(player_speed_max " << M_player_speed_max << ")"
       << "(stamina_inc_max " << M_stamina_inc_max << ")"
       << "(player_decay " << M_player_decay << ")"
       << "(inertia_moment " << M_inertia_moment << ")"
       << "(dash_power_rate " << M_dash_power_rate << ")"
       << "(player_size " << M_player_size << ")"
       << "(kickable_margin " << M_kickable_margin << ")"
       << "(kick_rand " << M_kick_rand << ")"
       << "(extra_stamina " << M_extra_stamina << ")"
       << "(effort_max " << M_effort_max << ")"
       << "(effort_min " << M_effort_min << ")"
       << "(kick_power_rate " << M_kick_power_rate << ")"
       << "(foul_detect_probability " << M_foul_detect_probability << ")"
       << "(catchable_area_l_stretch " << M_catchable_area_l_stretch << ")"
       << ")";
    return os.str();
}

std::ostream & PlayerType::print(std::ostream & os) const
{
    return os << "player_type id : " << M_id //
              << "\n  player_speed_max : " << M_player_speed_max //
              << "\n  stamina_inc_max :  " << M_stamina_inc_max //
              << "\n  player_decay : " << M_player_decay //
              << "\n  inertia_moment : " << M_inertia_moment //
              << "\n  dash_power_rate : " << M_dash_power_rate //
              << "\n  player_size : " << M_player_size //
              << "\n  kickable_margin : " << M_kickable_margin //
              << "\n  kick_rand : " << M_kick_rand //
              << "\n  extra_stamina : " << M_extra_stamina //
              << "\n  effort_max : " << M_effort_max //
              << "\n  effort_min : " << M_effort_min << std::endl;
}

// ---------------------------------------------------------------------------------------

PlayerTypeSet::PlayerTypeSet(const ServerParam & server_param, const PlayerParam & player_param)
    : M_server_param(&server_param)
    , M_player_param(&player_param)
    , M_dummy_type(server_param)
{
    resetDefaultType();
}

PlayerTypeSet::PlayerTypeSet()
    : PlayerTypeSet(AgentContext::process().serverParam(), AgentContext::process().playerParam())
{
}

PlayerTypeSet & PlayerTypeSet::instance()
{
    return AgentContext::process().playerTypes();
}

void PlayerTypeSet::resetDefaultType()
{
    const PlayerType default_type(*M_server_param);
    // The default type takes one of the announced places under id 0.
    insert(default_type);
    M_dummy_type = default_type;
}

void PlayerTypeSet::clear()
{
    // Pointers obtained from get() for stored types dangle after this. The set is not left empty:
    // the default type is rebuilt from the current server parameters.
    M_player_type_map.clear();
    resetDefaultType();
}

void PlayerTypeSet::insert(const PlayerType & type)
{
    // The limit is read anew at each call, so player_param has to be applied before the types
    // arrive.
    const std::size_t n_types
        = static_cast<std::size_t>(std::max(0, M_player_param->playerTypes()));
    if (M_player_type_map.size() >= n_types) {
        processReport("player_type", Severity::ERROR) << "# of player type over flow";
        return;
    }
    // Its head was unreadable (already reported); it would only take a real type's place.
    if (type.id() < 0) {
        return;
    }

    // emplace keeps an existing entry, so a repeated id changes nothing and does not count towards
    // the total.
    M_player_type_map.emplace(type.id(), type);
    if (M_player_type_map.size() == n_types) {
        createDummyType();
    }
}

namespace {

//! Cycles to top speed for comparing types: "never" counts as more than any number.
int comparableCycles(const PlayerType & t)
{
    return t.cyclesToReachMaxSpeed() < 0 ? std::numeric_limits<int>::max()
                                         : t.cyclesToReachMaxSpeed();
}

} // namespace

void PlayerTypeSet::createDummyType()
{
    for (const auto & kv : M_player_type_map) {
        const PlayerType & t = kv.second;
        if (t.realSpeedMax() > M_dummy_type.realSpeedMax()) {
            M_dummy_type = t;
        } else if (std::fabs(t.realSpeedMax() - M_dummy_type.realSpeedMax()) < 0.01
            && comparableCycles(t) < comparableCycles(M_dummy_type)) {
            M_dummy_type = t;
        }
    }
}

const PlayerType * PlayerTypeSet::get(const int id) const
{
    if (id == -1) {
        return &M_dummy_type;
    }
    const auto it = M_player_type_map.find(id);
    if (it == M_player_type_map.end()) {
        processReport("player_type", Severity::ERROR)
            << "PlayerTypeSet: get : player type id error " << id;
        return nullptr;
    }
    return &it->second;
}

std::ostream & PlayerTypeSet::print(std::ostream & os) const
{
    os << "All Player Types: " << M_player_type_map.size() << '\n';
    for (const auto & kv : M_player_type_map) {
        kv.second.print(os);
    }
    return os;
}

} // namespace vorsk
