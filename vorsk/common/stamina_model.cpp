/*
 * Tracks a player's stamina state and forecasts it cycle by cycle. The state is set by init or
 * overwritten by the update methods, and the simulate methods then advance it in place, with every
 * step ending in simulateWait. A caller that only wants a forecast must therefore work on a copy.
 * getSafetyDashPower reads the state without changing it.
 */
#include <vorsk/common/stamina_model.h>

#include <vorsk/common/agent_context.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>

#include <algorithm>
#include <cmath>

namespace vorsk {

namespace {

//! Backward dashes cost twice their power.
double dashConsumption(const double dash_power)
{
    // A power of -50 costs 100 stamina, a power of 50 costs 50.
    return dash_power >= 0.0 ? dash_power : -2.0 * dash_power;
}

} // namespace

StaminaModel::StaminaModel()
    : M_stamina(4000.0)
    , M_effort(1.0)
    , M_recovery(1.0)
    , M_capacity(-1.0)
{
}

void StaminaModel::init(const PlayerType & type)
{
    const ServerParam & sp = type.serverParam();
    M_stamina = sp.staminaMax();
    M_effort = type.effortMax();
    M_recovery = sp.recoverInit();
    M_capacity = sp.staminaCapacity();
}

void StaminaModel::simulateWait(const PlayerType & type)
{
    const ServerParam & sp = type.serverParam();
    const double stamina_max = sp.staminaMax();
    const double start = M_stamina;

    // The thresholds are tested against stamina at the start of the step, and a recovery lowered
    // here already shrinks this step's increment. Nothing in this method raises recovery again.
    if (start <= sp.recoverDecThrValue() && M_recovery > sp.recoverMin()) {
        M_recovery = std::max(sp.recoverMin(), M_recovery - sp.recoverDec());
    }

    if (start <= sp.effortDecThrValue() && M_effort > type.effortMin()) {
        M_effort = std::max(type.effortMin(), M_effort - sp.effortDec());
    } else if (start >= sp.effortIncThrValue() && M_effort < type.effortMax()) {
        M_effort = std::min(type.effortMax(), M_effort + sp.effortInc());
    }

    // Stamina above the maximum (as sensed) is not an increment to take from the capacity.
    const double inc
        = std::max(0.0, std::min(type.staminaIncMax() * M_recovery, stamina_max - start));

    // A negative capacity means this model has no capacity to limit, whatever the server says.
    if (sp.staminaCapacity() >= 0.0 && M_capacity >= 0.0) {
        // With capacity 30 and an increment of 45, stamina 2000 becomes 2030 and the capacity ends
        // at 0.
        M_stamina = std::min(stamina_max, start + std::min(M_capacity, inc));
        M_capacity = std::max(0.0, M_capacity - inc);
    } else {
        M_stamina = std::min(stamina_max, start + inc);
    }
}

void StaminaModel::simulateDash(const PlayerType & type, const double dash_power)
{
    // The cost comes off first, so simulateWait judges its thresholds by the lowered stamina: 1050
    // before a dash of 100 is tested as 950.
    M_stamina = std::max(0.0, M_stamina - dashConsumption(dash_power));
    simulateWait(type);
}

void StaminaModel::simulateWaits(const PlayerType & type, const int n_wait)
{
    for (int i = 0; i < n_wait; ++i) {
        simulateWait(type);
    }
}

void StaminaModel::simulateDashes(
    const PlayerType & type, const int n_dash, const double dash_power)
{
    for (int i = 0; i < n_dash; ++i) {
        simulateDash(type, dash_power);
    }
}

void StaminaModel::simulate(
    const PlayerType & type, const int n_wait, const int n_dash, const double dash_power)
{
    simulateWaits(type, n_wait);
    simulateDashes(type, n_dash, dash_power);
}

void StaminaModel::updateByFullstate(
    const double stamina, const double effort, const double recovery, const double capacity)
{
    M_stamina = stamina;
    M_effort = effort;
    M_recovery = recovery;
    M_capacity = capacity;
}

void StaminaModel::updateBySenseBody(
    const double stamina, const double effort, const double capacity, const GameTime & current)
{
    updateBySenseBody(stamina, effort, capacity, current, AgentContext::process().serverParam());
}

void StaminaModel::updateBySenseBody(const double stamina, const double effort,
    const double capacity, const GameTime & current, const ServerParam & sp)
{
    M_stamina = stamina;
    M_effort = effort;
    M_capacity = capacity;

    const std::int64_t half_cycles = sp.actualHalfTime();
    const std::int64_t normal_halfs = sp.nrNormalHalfs();
    // With two normal halves of 3000 cycles, cycles 1 and 3001 reset recovery, while 6001 lies
    // past them and does not. The positive length is tested first because the remainder would
    // otherwise divide by zero.
    if (half_cycles > 0 && normal_halfs >= 0 && current.cycle() < normal_halfs * half_cycles
        && current.cycle() % half_cycles == 1) {
        M_recovery = sp.recoverInit();
    }
}

double StaminaModel::getSafetyDashPower(const PlayerType & type, const double dash_power) const
{
    const ServerParam & sp = type.serverParam();
    const double power = sp.normalizeDashPower(dash_power);
    const double required = dashConsumption(power);

    // With the capacity used up the extra stamina is all that is left to spend.
    const double threshold
        = capacityIsEmpty() ? -type.extraStamina() : sp.recoverDecThrValue() + 1.0;
    // The normal threshold is one above the level at which simulateWait lowers recovery. If that
    // level is 1000, stamina 1041 leaves 40 to spend; a power of -50 requires 100, so the result
    // is 40 * -0.5 = -20.
    const double available = std::max(0.0, M_stamina - threshold);

    double result = std::min(available, required);
    if (power < 0.0) {
        result *= -0.5;
    }
    return std::fabs(power) < std::fabs(result) ? power : result;
}

} // namespace vorsk
