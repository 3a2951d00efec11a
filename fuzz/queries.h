// The questions the policy, the type analyzer and the world model later ask of the values
// a message set: after a hostile message they must still be answered without a fault.
#ifndef VORSK_FUZZ_QUERIES_H
#define VORSK_FUZZ_QUERIES_H

#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>
#include <vorsk/geom/angle_deg.h>
#include <vorsk/geom/vector_2d.h>

#include <iostream>

namespace vorsk_fuzz {

inline void askType(const vorsk::PlayerType & t)
{
    t.getDashPowerToKeepMaxSpeed();
    t.getOneStepStaminaComsumption();
    t.reliableCatchableDist();
    t.reliableCatchableDist(0.5);
    t.getCatchProbability(1.0);
    t.cyclesToReachDistance(10.0);
    t.cyclesToReachDistance(200.0);
    t.cyclesToReachMaxSpeed(100.0);
    t.getMaxDashCyclesSavingRecovery(100.0, 8000.0, 1.0);
    t.kickRate(0.5, 30.0);
    t.dashRate(1.0, 90.0);
    double mag = 1.0;
    t.normalizeAccel(vorsk::Vector2D(1.0, 0.5), vorsk::AngleDeg(30.0), &mag);
    vorsk::Vector2D accel(1.0, -1.0);
    t.normalizeAccel(vorsk::Vector2D(0.5, 0.5), &accel);
    t.toStr();
    t.print(std::cout);
}

inline void askServerParam(const vorsk::ServerParam & sp)
{
    sp.actualHalfTime();
    sp.goalHalfWidth();
    sp.recoverDecThrValue();
    sp.effortDecThrValue();
    sp.effortIncThrValue();
    sp.normalizeDashPower(100.0);
    sp.normalizeDashAngle(-90.0);
    sp.discretizeDashAngle(45.0);
    for (const double dir : { 0.0, 45.0, 90.0, 135.0, 180.0 }) {
        sp.dashDirRate(dir);
    }
}

} // namespace vorsk_fuzz

#endif
